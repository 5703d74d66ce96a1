/*
 * Runs the game in a real window on a private X server, plays it through SDL events and measures
 * the pixels it draws. The server starts on first use and SetUp() points SDL at it; start() then
 * writes the presets and opens the window, which the stepping, input and capture methods need.
 * Input goes into SDL's queue and takes effect on a later frame. capture() steps one frame and
 * copies its pixels, paint commands and object rectangles, so the measures work on a copy while
 * the game plays on. Positions pass between canvas units, drawable pixels and window points.
 */
#include "window/xvfb/played_window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/cli_profile.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "frontend/front_end.h"
#include "screen/png.h"
#include "window/window_support.h"

extern char** environ;

namespace prowl::testing {

namespace {

// One Xvfb for the process, on a display number it picks itself (-displayfd), so tests run in
// parallel each on their own server; stopped by its process id at exit.
struct x_server {
  // 0 means there is no child to stop; a failed start and stop() both put it back to 0.
  pid_t pid = 0;
  // An empty display marks a failed start, and why then holds the reason SetUp() prints.
  std::string display, why;

  x_server() {
    int fds[2];
    if (pipe(fds) != 0) {
      why = "no pipe for Xvfb";
      return;
    }
    // The child inherits the pipe's write end under the same number, so that number can go on its
    // command line.
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                     "1920x1200x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn; the null after them ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy has to go: while it is open, the read below would never see end of file if
    // Xvfb died without writing, and would wait for ever.
    close(fds[1]);
    // posix_spawnp returns its error code and may leave pid unset on failure, hence the reset
    // before the destructor can look at it.
    if (rc != 0) {
      pid = 0;
      close(fds[0]);
      why = "cannot start Xvfb (install it: scripts/setup.sh lists it in scripts/packages.txt)";
      return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    // Bytes are taken up to the newline or the end of the pipe: "99" and a newline give the
    // display ":99".
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      why = "Xvfb started but named no display";
      stop();
      return;
    }
    display = ":" + number;
  }
  ~x_server() { stop(); }
  void stop() {
    // kill() with a pid of 0 would signal the test's own process group, so this guard must stay
    // ahead of it. The wait afterwards reaps the child.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }
};

// Built on the first call and kept until exit. A failed start is not tried again: later tests in
// the process get the same empty display and reason.
x_server& server() {
  static x_server s;
  return s;
}

// Climbs from the object to its root, putting each name in front, which gives paths of the form
// "/Canvas/MainMenuItems/PlayBtn".
std::string path_of(const scene_object& o) {
  std::string p;
  for (const scene_object* at = &o; at; at = at->parent()) p = "/" + at->name() + p;
  return p;
}

std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : "window";
}

}  // namespace

rgb to_rgb(const ui_color& c) {
  // Adding a half before the cast rounds to the nearest step: 0.5 becomes 127.5, then 128. The
  // clamp keeps the result within 0 to 255.
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

pixel_rect captured_frame::to_pixels(const ui_rect& r) const {
  ui_rect w = view.to_window(r);
  // to_window counts y from the bottom and the pixel rows run from the top: in a frame 720 high, a
  // rectangle at y 100 and 50 high starts at row 570.
  pixel_rect p{static_cast<int>(w.x), static_cast<int>(static_cast<float>(height) - (w.y + w.h)),
               static_cast<int>(w.w), static_cast<int>(w.h)};
  // Kept to the frame.
  int x0 = std::max(p.x, 0), y0 = std::max(p.y, 0);
  int x1 = std::min(p.x + p.w, width), y1 = std::min(p.y + p.h, height);
  // A rectangle wholly outside the frame comes out with a width or height of 0 or less, which
  // empty() reports.
  return {x0, y0, x1 - x0, y1 - y0};
}

pixel_rect captured_frame::rect_of(std::string_view path) const {
  for (const auto& [p, r] : layout)
    if (p == path) return to_pixels(r);
  return {};
}

rgb captured_frame::pixel(int x, int y) const {
  // Four bytes a pixel, row by row: at width 1280, (3, 2) starts at byte (2 * 1280 + 3) * 4 =
  // 10252. The point must lie inside the frame, as those of a clipped rectangle do.
  auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           4;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

float captured_frame::share_near(const pixel_rect& r, rgb c, int tolerance) const {
  // Also keeps the division at the end from having a zero area.
  if (r.empty()) return 0;
  long near = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      rgb p = pixel(x, y);
      if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
          std::abs(p.b - c.b) <= tolerance)
        ++near;
    }
  return static_cast<float>(near) / static_cast<float>(r.w * r.h);
}

float captured_frame::ink(const pixel_rect& r, int tolerance) const {
  if (r.empty()) return 0;
  std::map<int, int> counts;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      rgb p = pixel(x, y);
      // Each channel drops to 32 levels so that near shades count together. (200, 100, 50) gives
      // levels 25, 12 and 6, and the face below takes the middle of each: (204, 100, 52).
      ++counts[(p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3)];
    }
  auto common = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                  return a.second < b.second;
                })->first;
  rgb face{((common >> 10) & 31) * 8 + 4, ((common >> 5) & 31) * 8 + 4, (common & 31) * 8 + 4};
  return 1 - share_near(r, face, tolerance);
}

// A command may stick out by one canvas unit on each side. The pointers lead into this frame's
// paint list, so they last no longer than it does.
std::vector<const paint_cmd*> captured_frame::paint_inside(std::string_view path,
                                                           paint_cmd::kind k) const {
  std::vector<const paint_cmd*> out;
  for (const auto& [p, r] : layout) {
    if (p != path) continue;
    for (const paint_cmd& c : paint)
      if (c.what == k && c.rect.x >= r.x - 1 && c.rect.y >= r.y - 1 &&
          c.rect.x + c.rect.w <= r.x + r.w + 1 && c.rect.y + c.rect.h <= r.y + r.h + 1)
        out.push_back(&c);
  }
  return out;
}

const paint_cmd* captured_frame::text(std::string_view s) const {
  for (const paint_cmd& c : paint)
    if (c.what == paint_cmd::kind::text && c.name == s) return &c;
  return nullptr;
}

const paint_cmd* captured_frame::face_under(const paint_cmd& t) const {
  const paint_cmd* face = nullptr;
  for (const paint_cmd& c : paint) {
    // The search ends at the command's own address, so t must be an element of this frame's paint
    // list and not a copy. Of the boxes before it, the latest match wins, being drawn on top.
    if (&c == &t) break;
    if (c.what == paint_cmd::kind::box && c.fill.a > 0.5F && c.rect.contains(t.rect.center()))
      face = &c;
  }
  return face;
}

bool captured_frame::texts_drawn(std::string_view path, float least) const {
  auto texts = paint_inside(path, paint_cmd::kind::text);
  // An object with no text in it fails the check instead of passing for want of anything to test.
  if (texts.empty()) return false;
  for (const paint_cmd* t : texts) {
    pixel_rect r = to_pixels(t->rect);
    if (share_near(r, to_rgb(t->fill), 24) < least) return false;
    // The face it is written on shows around it: a card faded out shows the world instead.
    if (const paint_cmd* face = face_under(*t); face && share_near(r, to_rgb(face->fill)) < 0.3F)
      return false;
  }
  return true;
}

void captured_frame::save(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  write_png(file.string(), width, height, pixels);
}

void played_window::SetUp() {
  x_server& x = server();
  ASSERT_FALSE(x.display.empty()) << x.why;
  // Replaces a DISPLAY already set, so the window opens on the test's server and not on a desktop.
  // SDL reads these variables as it starts, so they must be set before start().
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The X display's GL loader tries drivers and unloads the ones it does not take; what they keep
  // is reported with no library to name, so a window on X is left out of the leak check (the
  // offscreen window tests check the game's own allocations).
  paused_ = std::make_unique<leak_check_paused>();
}

void played_window::TearDown() {
  // Null when the test never opened a window or opening failed. The window goes first, while the
  // leak check is still paused.
  if (game_) {
    game_->close();
    game_.reset();
  }
  paused_.reset();
}

void played_window::preset(const std::string& key, const std::string& value) {
  // Only collected here; start() writes them in this order, so for a repeated key the later value
  // is written last.
  presets_.emplace_back(key, value);
}

void played_window::past_first_run() {
  for (auto [k, v] :
       {std::pair{"Tutorial", "1"}, {"MainMenuAnim", "1"}, {"Name", "Swift"}, {"Flag", "3"}})
    preset(k, v);
}

void played_window::start(int width, int height, bool menu) {
  std::filesystem::path db = dir / "profile.db";
  for (const auto& [k, v] : presets_) {
    std::stringstream out, err;
    profile_request r{profile_action::set, db.string(), k, v};
    ASSERT_EQ(run_profile_command(r, out, err), 0) << k << " " << v << ": " << err.str();
  }
  window_options opt;
  opt.run.profile = db;
  opt.run.content = PROWL_SOURCE_CONTENT;
  opt.width = width;
  opt.height = height;
  opt.record = record_file;
  opt.dump = dump_file;
  std::string why;
  std::stringstream err;
  int status = 0;
  game_ = window_game::open(opt, err, why, status);
  ASSERT_TRUE(game_) << why << err.str();
  pin_driver_libraries();
  // Zero for now(), and so for the time limits below; it has to be set before until() runs.
  opened_ticks_ = SDL_GetTicks64();
  if (!menu) return;
  // The opening plays before the menu; the play button takes presses once it is drawn.
  ASSERT_TRUE(until(
      [&] { return shown(menu_play) && hit_at(centre_of(menu_play)) == find(menu_play); }, 20))
      << "the main menu never took presses";
}

double played_window::now() const {
  return static_cast<double>(SDL_GetTicks64() - opened_ticks_) / 1000.0;
}

void played_window::frames(int n) {
  for (int i = 0; i < n; ++i) game_->frame();
}

// Runs by the clock, so the number of frames depends on the machine and the last may end a little
// late. With 0 seconds no frame is stepped.
void played_window::play(double seconds) {
  double end = now() + seconds;
  while (now() < end) game_->frame();
}

bool played_window::until(const std::function<bool()>& done, double seconds) {
  double end = now() + seconds;
  // The condition is tested before the first frame and again before the time limit, so one that
  // already holds costs no frame and one met by the last frame still counts.
  while (!done()) {
    if (now() >= end) return false;
    game_->frame();
  }
  return true;
}

bool played_window::until_shown(std::string_view path, double seconds) {
  return until([&] { return shown(path); }, seconds);
}

scene_object* played_window::find(std::string_view path) {
  return eng().has_scene() ? eng().active_scene().find(path) : nullptr;
}

bool played_window::shown(std::string_view path) {
  scene_object* o = find(path);
  return o && o->active_in_hierarchy();
}

SDL_FPoint played_window::centre_of(std::string_view path) {
  for (const ui_node& n : ui_draw_order(eng().active_scene()))
    if (n.object == find(path)) {
      const canvas_view& v = game_->input().view();
      ui_rect w = v.to_window(n.rect);
      float ppp = game_->input().pixels_per_point();
      vec2 c = w.center();
      // From pixels counted from the bottom to points counted from the top: with 2 pixels a point
      // and a view 1440 high, (640, 400) becomes (320, 520).
      return {c.x / ppp, (static_cast<float>(v.height) - c.y) / ppp};
    }
  // Marks the test failed but does not stop it: click() then still presses at (0, 0).
  ADD_FAILURE() << path << " is not drawn";
  return {0, 0};
}

scene_object* played_window::hit_at(SDL_FPoint at) {
  float ppp = game_->input().pixels_per_point();
  return hit_test(ui_draw_order(eng().active_scene()),
                  game_->input().view().to_canvas(at.x * ppp, at.y * ppp), shown_banner(eng()));
}

void played_window::push_mouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
  }
  SDL_PushEvent(&e);
}

void played_window::click_at(float x, float y) {
  push_mouse(SDL_MOUSEMOTION, x, y);
  // The pointer is moved first, so the press finds it in place, and a frame runs between press and
  // release so the game sees them apart.
  push_mouse(SDL_MOUSEBUTTONDOWN, x, y);
  frames(1);
  push_mouse(SDL_MOUSEBUTTONUP, x, y);
  frames(1);
}

void played_window::click_canvas(vec2 at) {
  const canvas_view& v = game_->input().view();
  // to_window takes a rectangle, so the point goes in as one without size.
  ui_rect w = v.to_window({at.x, at.y, 0, 0});
  float ppp = game_->input().pixels_per_point();
  click_at(w.x / ppp, (static_cast<float>(v.height) - w.y) / ppp);
}

void played_window::click(std::string_view path) {
  SDL_FPoint c = centre_of(path);
  click_at(c.x, c.y);
}

void played_window::swipe(float x, float y, float dx, float dy, double seconds, double hold) {
  const canvas_view& v = game_->input().view();
  float ppp = game_->input().pixels_per_point();
  auto finger = [&](Uint32 type, float px, float py) {
    SDL_Event e{};
    e.type = type;
    // One id ties the down, the moves and the lift together; the record and replay test looks for
    // it in the recording as "down 7" and "move 7".
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as a share of the window: 320 points at one pixel a point in a
    // view 1280 wide is 0.25.
    e.tfinger.x = px * ppp / static_cast<float>(v.width);
    e.tfinger.y = py * ppp / static_cast<float>(v.height);
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, x, y);
  frames(1);
  double begin = now();
  while (now() - begin < seconds) {
    // The clock moves on after the loop's test, so the share is capped at 1. With 0 seconds the
    // loop is skipped and nothing is divided by zero.
    auto t = static_cast<float>(std::min((now() - begin) / seconds, 1.0));
    finger(SDL_FINGERMOTION, x + dx * t, y + dy * t);
    frames(1);
  }
  // The loop's last move can fall short of the end; this one lands on it exactly.
  finger(SDL_FINGERMOTION, x + dx, y + dy);
  play(hold);
  finger(SDL_FINGERUP, x + dx, y + dy);
  frames(1);
}

void played_window::key_down(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  SDL_PushEvent(&e);
}

void played_window::key_up(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = k;
  SDL_PushEvent(&e);
}

void played_window::key(SDL_Keycode k) {
  key_down(k);
  frames(1);
  key_up(k);
  frames(1);
}

captured_frame played_window::capture() {
  // The frame is stepped before anything is read, so the pixels, paint and layout below belong
  // together.
  game_->frame(true);
  captured_frame f;
  f.seconds = now();
  f.width = game_->drawable_width();
  f.height = game_->drawable_height();
  f.pixels = game_->pixels();
  f.paint = game_->drawer().last_paint();
  f.view = game_->input().view();
  if (eng().has_scene()) f.banner = shown_banner(eng());
  if (eng().has_scene())
    for (const ui_node& n : ui_draw_order(eng().active_scene()))
      f.layout.emplace_back(path_of(*n.object), n.rect);
  return f;
}

std::vector<captured_frame> played_window::capture_over(double seconds, double every) {
  std::vector<captured_frame> out;
  double begin = now(), next = begin;
  while (now() - begin < seconds) {
    if (now() >= next) {
      out.push_back(capture());
      // Counted from the plan and not from the clock, so after a slow frame the captures follow
      // one another until they have caught up.
      next += every;
    } else {
      game_->frame();
    }
  }
  return out;
}

std::string played_window::keep(const captured_frame& f, const std::string& name) {
  std::filesystem::path file = std::filesystem::path(PROWL_BUILD_DIR) / "window-frames" /
                               (test_name() + "-" + name + ".png");
  f.save(file);
  return file.string();
}

}  // namespace prowl::testing
