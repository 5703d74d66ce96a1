// The game in a web page: a WebGL canvas filling the page at the device's pixel density, one
// frame each time the browser paints (none while the tab is hidden), touch, mouse and keys fed to
// the window's own front end, the profile kept in IndexedDB.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/animal_controller.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "frontend/frame.h"
#include "frontend/front_end.h"
#include "frontend/session_record.h"
#include "frontend/window_ads.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "profile/volume.h"
#include "web/browser_pads.h"
#include "web/browser_services.h"
#include "world/simple_joystick.h"

namespace prowl {
namespace {

constexpr const char* canvas_id = "#canvas";
constexpr const char* profile_folder = "/profile";

struct page {
  window_ads ads;
  browser_links links;
  runtime* game = nullptr;
  browser_audio audio{[this] { return game ? read_sound_gains(game->store()) : sound_gains{}; }};
  profile_sync sync{profile_folder};
  std::unique_ptr<runtime> rt;
  std::unique_ptr<frame_drawer> drawer;
  std::unique_ptr<front_end> input;
  std::unique_ptr<frame_parts> parts;
  // The session's recording, kept in memory while the page was opened with ?record.
  std::unique_ptr<session_recorder> recorder;
  int width = 0, height = 0;  // drawing-buffer pixels
  double dpr = 1;
  safe_insets insets;  // CSS px the device keeps clear (env(safe-area-inset-*))
  browser_pads pads;
  double last_ms = -1;
  // Figures the page reports: when the main menu was first drawn, how long frames take.
  double first_menu_ms = -1;
  long frames = 0;
  double work_ms_total = 0, interval_ms_total = 0;
  long intervals = 0;
  bool text_box = false;  // the hidden text box has the focus
};

page* the_page = nullptr;

// clang-format off
// The safe area's insets as the page's style has them: left, top, right, bottom.
EM_JS(void, prowl_js_safe_insets, (float* out), {
  var a = (typeof prowlPage !== 'undefined') ? prowlPage.safeInsets() : [0, 0, 0, 0];
  for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = a[i];
});
// clang-format on

void fit_canvas() {
  page& p = *the_page;
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(canvas_id, &css_w, &css_h);
  p.dpr = emscripten_get_device_pixel_ratio();
  int w = std::max(1, static_cast<int>(std::lround(css_w * p.dpr)));
  int h = std::max(1, static_cast<int>(std::lround(css_h * p.dpr)));
  float in[4] = {0, 0, 0, 0};
  prowl_js_safe_insets(in);
  const safe_insets insets{in[0], in[1], in[2], in[3]};
  if (w == p.width && h == p.height && insets.left == p.insets.left && insets.top == p.insets.top &&
      insets.right == p.insets.right && insets.bottom == p.insets.bottom)
    return;
  p.insets = insets;
  if (w != p.width || h != p.height) emscripten_set_canvas_element_size(canvas_id, w, h);
  p.width = w;
  p.height = h;
  // Events arrive in CSS pixels, the window points of a page.
  p.input->resize(w, h, static_cast<float>(p.dpr), insets);
}

// The front end takes the pads' changes as the desktop's controllers give them.
struct front_end_pads final : pad_events {
  front_end& fe;
  explicit front_end_pads(front_end& f) : fe(f) {}
  void down(pad_button b) override { fe.pad_down(b); }
  void up(pad_button b) override { fe.pad_up(b); }
  void stick(float x, float y) override { fe.pad_stick(x, y); }
};

// Every pad the browser lists, read once a frame (the Gamepad API has no button events).
void read_pads() {
  page& p = *the_page;
  std::vector<pad_reading> now;
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int n = std::min(emscripten_get_num_gamepads(), 8);
    for (int i = 0; i < n; ++i) {
      EmscriptenGamepadEvent g{};
      pad_reading r;
      if (emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS && g.connected) {
        // Other layouts are read as the standard one: most pads put A, B and the stick there.
        r.connected = true;
        for (int b = 0; b < static_cast<int>(r.buttons.size()) && b < g.numButtons; ++b)
          r.buttons[static_cast<std::size_t>(b)] = g.digitalButton[b] != 0;
        for (int a = 0; a < static_cast<int>(r.axes.size()) && a < g.numAxes; ++a)
          r.axes[static_cast<std::size_t>(a)] = static_cast<float>(g.axis[a]);
      }
      now.push_back(r);
    }
  }
  front_end_pads out(*p.input);
  p.pads.feed(now, out);
}

// clang-format off
EM_JS(void, prowl_js_first_touch, (), {
  if (typeof prowlPage !== 'undefined') prowlPage.firstTouch();
});
EM_JS(void, prowl_js_text_focus, (int on, const char* text), {
  if (typeof prowlPage !== 'undefined') prowlPage.textFocus(on !== 0, UTF8ToString(text));
});
EM_JS(int, prowl_js_text_focused, (), {
  return (typeof prowlPage !== 'undefined' && prowlPage.textFocused()) ? 1 : 0;
});
EM_JS(int, prowl_js_wants_reduced_motion, (), {
  return (window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});
EM_JS(int, prowl_js_wants_recording, (), {
  return new URLSearchParams(location.search).has('record') ? 1 : 0;
});
// clang-format on

// The hidden text box follows the focused field: a phone shows its keyboard only when a box takes
// the focus inside the player's touch, so this runs right after each press as well.
void sync_text_box(bool gesture = false) {
  page& p = *the_page;
  bool want = p.input->wants_text();
  // A phone may ignore a focus at the touch's start; its end asks again.
  if (want == p.text_box && !(gesture && want && !prowl_js_text_focused())) return;
  p.text_box = want;
  std::string text;
  if (const scene_object* f = p.input->focused_field())
    if (auto* field = f->get_component<input_field>()) text = field->text;
  prowl_js_text_focus(want ? 1 : 0, text.c_str());
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
  // Browsers let sound and fullscreen start from a touch's end, not its start.
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) prowl_js_first_touch();
  front_end& fe = *the_page->input;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    // Fingers keep their own ids, so the joystick and a button can be held at once.
    auto id = static_cast<int64_t>(t.identifier) & 0x7FFFFFFF;
    auto x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      fe.pointer_down(id, x, y);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
      fe.pointer_move(id, x, y);
    else
      fe.pointer_up(id, x, y);
  }
  sync_text_box(type == EMSCRIPTEN_EVENT_TOUCHEND);
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  front_end& fe = *the_page->input;
  auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    fe.pointer_down(front_end::mouse, x, y);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    prowl_js_first_touch();
    fe.pointer_up(front_end::mouse, x, y);
  } else {
    fe.pointer_move(front_end::mouse, x, y);
  }
  sync_text_box();
  return EM_TRUE;
}

// The keys the game knows, by the browser's key names (letters in either case).
key key_from_browser(const char* name) {
  struct named {
    const char* name;
    key k;
  };
  static const named keys[] = {
      {"ArrowLeft", key::left},
      {"ArrowRight", key::right},
      {"ArrowUp", key::up},
      {"ArrowDown", key::down},
      {"a", key::a},
      {"d", key::d},
      {"s", key::s},
      {"w", key::w},
      {"e", key::e},
      {" ", key::space},
      {"Escape", key::escape},
      {"Enter", key::enter},
      {"Backspace", key::backspace},
      {"F1", key::f1},
      {"?", key::question},
      {"1", key::digit1},
      {"2", key::digit2},
      {"3", key::digit3},
      {"4", key::digit4},
      {"5", key::digit5},
  };
  std::string n = name;
  if (n.size() == 1) n[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[0])));
  for (const auto& k : keys)
    if (n == k.name) return k.k;
  return key::other;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) prowl_js_first_touch();
  key k = key_from_browser(e->key);
  // While the name is typed the hidden text box takes letters and Backspace (its changes reach
  // the field); Enter and Escape still reach the game.
  if (prowl_js_text_focused() && k != key::enter && k != key::escape) return EM_FALSE;
  if (k == key::other) return EM_FALSE;
  front_end& fe = *the_page->input;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN)
    fe.key_down(k, e->repeat != 0);
  else
    fe.key_up(k);
  sync_text_box();
  return EM_TRUE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (!the_page) return EM_FALSE;
  if (e->hidden)
    the_page->sync.now();  // the tab may never come back
  else
    the_page->last_ms = -1;  // the time away is not game time
  return EM_FALSE;
}

EM_BOOL on_animation_frame(double now_ms, void*) {
  page& p = *the_page;
  double start = emscripten_get_now();
  fit_canvas();
  double dt = p.last_ms < 0 ? 0.0 : (now_ms - p.last_ms) / 1000.0;
  if (p.last_ms >= 0) {
    p.interval_ms_total += now_ms - p.last_ms;
    ++p.intervals;
  }
  p.last_ms = now_ms;
  sync_text_box();
  read_pads();
  frame(*p.parts, dt);
  p.sync.after_frame();
  ++p.frames;
  p.work_ms_total += emscripten_get_now() - start;
  if (p.first_menu_ms < 0 && p.rt->eng().has_scene() &&
      p.rt->eng().active_scene().name() == "MainMenu")
    p.first_menu_ms = emscripten_get_now();
  return EM_TRUE;
}

std::string json_escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    o += c;
  }
  return o;
}

}  // namespace
}  // namespace prowl

using namespace prowl;

// The hidden text box changed: the difference reaches the focused field as erasing and typing.
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_text_changed(const char* before, const char* after) {
  if (!the_page || !the_page->input) return;
  front_end& fe = *the_page->input;
  std::string a = before, b = after;
  auto inside = [](const std::string& s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  std::size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  while (same > 0 && (inside(a, same) || inside(b, same))) --same;  // whole UTF-8 letters
  for (std::size_t i = same; i < a.size(); ++i)
    if (!inside(a, i)) {
      fe.key_down(key::backspace);
      fe.key_up(key::backspace);
    }
  if (same < b.size()) fe.text(b.substr(same));
}

// A canvas rectangle in CSS pixels from the canvas's top left: "x y w h".
std::string css_rect(const ui_rect& canvas) {
  page& p = *the_page;
  ui_rect w = p.input->view().to_window(canvas);
  double d = p.dpr;
  return std::to_string(w.x / d) + " " + std::to_string((p.height - w.y - w.h) / d) + " " +
         std::to_string(w.w / d) + " " + std::to_string(w.h / d);
}

// What the page's test reads: the figures, the scene, and what a player sees of level play.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prowl_state() {
  static std::string out;
  page& p = *the_page;
  engine& eng = p.rt->eng();
  out = "{\"frames\":" + std::to_string(p.frames);
  out += ",\"first_menu_ms\":" + std::to_string(p.first_menu_ms);
  out += ",\"work_ms\":" + std::to_string(p.frames ? p.work_ms_total / p.frames : 0);
  out += ",\"interval_ms\":" + std::to_string(p.intervals ? p.interval_ms_total / p.intervals : 0);
  out += ",\"width\":" + std::to_string(p.width) + ",\"height\":" + std::to_string(p.height);
  out += ",\"dpr\":" + std::to_string(p.dpr);
  out += std::string(",\"reduced_motion\":") + (eng.graphics().reduced_motion ? "true" : "false");
  out += ",\"scene\":\"" + json_escape(eng.has_scene() ? eng.active_scene().name() : "") + "\"";
  out += ",\"music\":\"" + json_escape(p.audio.music()) + "\"";
  // What the game's heap holds now (the wasm memory only grows, to the most it ever held).
  out += ",\"heap_used\":" + std::to_string(mallinfo().uordblks);
  const sound_gains g = p.audio.sent();  // the volumes the mixer plays at
  out += ",\"volumes\":[" + std::to_string(g.music) + "," + std::to_string(g.effects) + "]";
  out += ",\"notice\":\"" + json_escape(p.rt->store().notice()) + "\"";
  // The save notice as the last frame painted it across the top, if it did.
  std::string save_notice;
  for (const paint_cmd& c : p.drawer->last_paint())
    if (c.what == paint_cmd::kind::text && c.rect.y < 100 &&
        c.name.find("progress is not being saved") != std::string::npos)
      save_notice = c.name;
  out += ",\"save_notice\":\"" + json_escape(save_notice) + "\"";
  out += ",\"levels\":" + std::to_string(profile(p.rt->store()).get(keys::totalLevels));
  std::string typing;
  if (const scene_object* f = p.input->focused_field())
    if (auto* field = f->get_component<input_field>()) typing = field->text;
  out += ",\"typing\":\"" + json_escape(typing) + "\"";
  // An ad overlay on show takes every touch; its close or skip button, once shown, ends it.
  const window_ads& ads = p.ads;
  ui_rect ad_button = ads.close_button().w > 0 ? ads.close_button() : ads.skip_button();
  out += std::string(",\"ad\":\"") +
         (ads.showing() == window_ads::overlay::none           ? "none"
          : ads.showing() == window_ads::overlay::interstitial ? "interstitial"
                                                               : "rewarded") +
         "\"";
  out += ",\"ad_button\":\"" + (ad_button.w > 0 ? css_rect(ad_button) : std::string()) + "\"";
  // The ground direction the stick's up stands for: the heading of the camera the cheetah's
  // controller reads the stick by (the camera turns after the cheetah).
  vec3 fwd{0, 0, 1};
  if (eng.has_scene())
    if (scene_object* me = eng.active_scene().find("/CheetahRig/Player"))
      if (auto* c = me->get_component<animal_controller>(); c && c->camera_ref) {
        vec3 f = c->camera_ref->forward();
        if (std::hypot(f.x, f.z) > 1e-6F) fwd = vec3{f.x, 0, f.z}.normalized();
      }
  out += ",\"stick_up\":[" + std::to_string(fwd.x) + "," + std::to_string(fwd.z) + "]";
  // The on-screen stick's axes as play reads them, and the pads the page has.
  float ax = 0, ay = 0;
  if (eng.has_scene())
    if (auto* joy = eng.find_component<SimpleJoystick>(); joy && joy->HorizintalAxis)
      ax = joy->HorizintalAxis->value(), ay = joy->VerticalAxis ? joy->VerticalAxis->value() : 0;
  out += ",\"axes\":[" + std::to_string(ax) + "," + std::to_string(ay) + "]";
  out += ",\"pads\":" + std::to_string(p.pads.connected());
  out += ",\"paused\":" + std::string(eng.time_scale() == 0 ? "true" : "false");
  out += ",\"things\":[";
  bool first = true;
  if (eng.has_scene())
    for (const auto& o : eng.active_scene().objects()) {
      if (o->destroyed() || !o->active_in_hierarchy()) continue;
      const std::string& tag = o->tag();
      if (tag.empty() || tag == "Untagged" || o->get_component<rect_transform>()) continue;
      vec3 at = o->position();
      bool dead = false;
      if (auto* a = o->get_component<animator>()) dead = a->get_bool("Dead");
      out += std::string(first ? "" : ",") + "{\"tag\":\"" + json_escape(tag) +
             "\",\"x\":" + std::to_string(at.x) + ",\"z\":" + std::to_string(at.z) +
             ",\"dead\":" + (dead ? "true" : "false") + "}";
      first = false;
    }
  out += "]}";
  return out.c_str();
}

// Where a shown interface object is drawn, in CSS pixels from the canvas's top left: "x y w h",
// empty when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prowl_rect(const char* path) {
  static std::string out;
  out.clear();
  page& p = *the_page;
  if (!p.rt->eng().has_scene()) return out.c_str();
  scene_object* o = p.rt->eng().active_scene().find(path);
  auto* rt = o && o->active_in_hierarchy() ? o->get_component<rect_transform>() : nullptr;
  if (rt) out = css_rect(rt->screen_rect());
  return out.c_str();
}

// The buttons a player can touch now, each with where it is drawn and the touch target it really
// has (CSS pixels from the canvas's top left): the extent through its centre, across and up,
// over which a touch presses it. A button something else covers at its centre is left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prowl_touch_targets() {
  static std::string out;
  page& p = *the_page;
  out = "[";
  if (!p.rt->eng().has_scene()) return (out += "]").c_str();
  const front_end& fe = *p.input;
  auto presses = [&](const scene_object* b, double x, double y) {
    return fe.touch_button_at(static_cast<float>(x), static_cast<float>(y)) == b;
  };
  bool first = true;
  for (const ui_node& n : ui_draw_order(p.rt->eng().active_scene())) {
    const scene_object* b = n.object;
    if (!b->get_component<button>()) continue;
    const ui_rect w = fe.view().to_window(n.rect);
    const double cx = (w.x + w.w / 2) / p.dpr, cy = (p.height - w.y - w.h / 2) / p.dpr;
    if (!presses(b, cx, cy)) continue;
    // A CSS pixel at a time out from the centre (to 150 px), then a tenth at a time.
    auto reach = [&](double dx, double dy) {
      double d = 0;
      while (d < 150 && presses(b, cx + dx * (d + 1), cy + dy * (d + 1))) d += 1;
      while (d < 150 && presses(b, cx + dx * (d + 0.1), cy + dy * (d + 0.1))) d += 0.1;
      return d;
    };
    const double left = reach(-1, 0), right = reach(1, 0), up = reach(0, -1), down = reach(0, 1);
    out += std::string(first ? "" : ",") + "{\"path\":\"" + json_escape(b->path()) +
           "\",\"rect\":\"" + css_rect(n.rect) + "\",\"across\":" + std::to_string(left + right) +
           ",\"high\":" + std::to_string(up + down) + "}";
    first = false;
  }
  out += "]";
  return out.c_str();
}

// The page's script says whether its last copy of the profile to the browser's storage worked:
// empty when it did, else why not. While it fails the player is told progress is not kept.
// Returns whether the game took it (not before its page is set up).
extern "C" EMSCRIPTEN_KEEPALIVE int prowl_storage_problem(const char* why) {
  if (!the_page || !the_page->parts) return 0;
  std::string w = why ? why : "";
  the_page->parts->device_save_problem =
      w.empty() ? std::string()
                : "profile: this browser does not keep the page's data (" + w +
                      "); progress is not being saved";
  return 1;
}

// The tab was hidden, or the phone is held upright under the "turn your phone" screen: a level
// that is running pauses (its pause dialog is there on return), as a player's Esc would pause
// it; the menu and a level already held are left as they are.
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_page_hidden() {
  if (!the_page || !the_page->input || !the_page->rt) return;
  const engine& eng = the_page->rt->eng();
  if (!eng.has_scene() || eng.active_scene().build_index() == 0 || eng.time_scale() == 0) return;
  the_page->input->key_down(key::escape);
  the_page->input->key_up(key::escape);
}

// The page's audio pulls the game's sound (the mixer's themes and effects), `frames` stereo frames
// at a time at the mixer's rate into `out` (16-bit, interleaved).
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_mix_sound(int16_t* out, int frames) {
  if (!the_page || !out || frames <= 0) return;
  the_page->audio.mix(out, static_cast<std::size_t>(frames));
}

// The page's script fetched another part of the content (models, effects, themes).
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_files_arrived() {
  if (the_page) the_page->audio.files_arrived();
}

// The session recorded so far (empty unless the page was opened with ?record), for the page's
// Save recording button; `prowl run --headless --replay` plays the file.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prowl_recording() {
  return the_page && the_page->recorder ? the_page->recorder->held().c_str() : "";
}

// The page's script calls this on pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_commit() {
  if (the_page && the_page->rt) {
    the_page->rt->store().commit();
    the_page->sync.now();
  }
}

int main() {
  the_page = new page;  // lives as long as the page
  page& p = *the_page;
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.alpha = EM_FALSE;
  attr.depth = EM_TRUE;
  attr.antialias = EM_TRUE;
  attr.preserveDrawingBuffer = EM_TRUE;  // the page's test reads frames back
  attr.majorVersion = 1;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas_id, &attr);
  if (ctx <= 0) {
    emscripten_log(EM_LOG_ERROR, "prowl: this browser gives no WebGL context");
    return 1;
  }
  emscripten_webgl_make_context_current(ctx);

  runtime_options ro;
  ro.profile = std::string(profile_folder) + "/profile.db";
  ro.content = "/content";
  ro.ads = &p.ads;
  ro.audio = &p.audio;
  ro.links = &p.links;
  try {
    p.rt = std::make_unique<runtime>(ro);
    p.game = p.rt.get();
    p.rt->read_settings();
    // Until the player chooses, the browser's wish for less motion holds.
    if (!p.rt->store().find(keys::ReducedMotion.text) && prowl_js_wants_reduced_motion())
      p.rt->graphics().reduced_motion = true;
    if (prowl_js_wants_recording()) {
      p.recorder = std::make_unique<session_recorder>();
      p.recorder->start(*p.rt);
    }
    p.rt->eng().open_scene(0);
    p.drawer = std::make_unique<frame_drawer>();
  } catch (const std::exception& e) {
    emscripten_log(EM_LOG_ERROR, "prowl: %s", e.what());
    return 1;
  }
  if (!p.rt->store().notice().empty())
    emscripten_log(EM_LOG_WARN, "%s", p.rt->store().notice().c_str());
  p.input = std::make_unique<front_end>(p.rt->eng(), &p.ads);
  p.input->record_to(p.recorder.get());
  p.parts.reset(new frame_parts{*p.rt, *p.input, *p.drawer, &p.ads});
  p.parts->update_audio = [&p] { p.audio.update(); };
  p.parts->listener = &p.audio;
  p.parts->report_fault = [](const std::string& f) {
    emscripten_log(EM_LOG_ERROR, "prowl: %s", f.c_str());
  };
  fit_canvas();

  emscripten_set_touchstart_callback(canvas_id, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchmove_callback(canvas_id, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchend_callback(canvas_id, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchcancel_callback(canvas_id, nullptr, EM_FALSE, on_touch);
  emscripten_set_mousedown_callback(canvas_id, nullptr, EM_FALSE, on_mouse);
  emscripten_set_mousemove_callback(canvas_id, nullptr, EM_FALSE, on_mouse);
  emscripten_set_mouseup_callback(canvas_id, nullptr, EM_FALSE, on_mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_key);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
  // The browser calls back once a paint, and not at all while the tab is hidden.
  emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
  return 0;
}
