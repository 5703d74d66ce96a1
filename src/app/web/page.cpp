// The game in a web page: a WebGL canvas filling the page at the device's pixel density, one
// frame each time the browser paints (none while the tab is hidden), touch, mouse and keys fed to
// the window's own front end, the profile kept in IndexedDB.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "app/web/browser_services.h"
#include "app/window/front_end.h"
#include "app/window/gl_renderer.h"
#include "app/window/ui_painter.h"
#include "app/window/window_ads.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {
namespace {

constexpr const char* canvas_id = "#canvas";
constexpr const char* profile_folder = "/profile";

struct page {
  window_ads ads;
  browser_links links;
  runtime* game = nullptr;
  browser_audio audio{[this] { return game && profile(game->store()).get(keys::Sound) != 0; }};
  profile_sync sync{profile_folder};
  std::unique_ptr<runtime> rt;
  std::unique_ptr<gl_renderer> gl;
  std::unique_ptr<ui_painter> ui;
  std::unique_ptr<front_end> input;
  int width = 0, height = 0;  // drawing-buffer pixels
  double dpr = 1;
  double last_ms = -1;
  // Figures the page reports: when the main menu was first drawn, how long frames take.
  double first_menu_ms = -1;
  long frames = 0;
  double work_ms_total = 0, interval_ms_total = 0;
  long intervals = 0;
  std::string reported_failure;
};

page* the_page = nullptr;

void push(const SDL_Event& e) {
  if (the_page && the_page->input) the_page->input->handle(e);
}

// Points of the canvas in CSS pixels (origin top left) as drawing-buffer pixels.
float to_buffer(double css) { return static_cast<float>(css * the_page->dpr); }

void fit_canvas() {
  page& p = *the_page;
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(canvas_id, &css_w, &css_h);
  p.dpr = emscripten_get_device_pixel_ratio();
  int w = std::max(1, static_cast<int>(std::lround(css_w * p.dpr)));
  int h = std::max(1, static_cast<int>(std::lround(css_h * p.dpr)));
  if (w == p.width && h == p.height) return;
  p.width = w;
  p.height = h;
  emscripten_set_canvas_element_size(canvas_id, w, h);
  p.input->resize(w, h);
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
// clang-format on

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
  prowl_js_first_touch();
  page& p = *the_page;
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(canvas_id, &css_w, &css_h);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    SDL_Event ev{};
    ev.type = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? SDL_FINGERDOWN
              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? SDL_FINGERMOTION
                                                   : SDL_FINGERUP;
    ev.tfinger.fingerId = t.identifier;
    ev.tfinger.x = static_cast<float>(t.targetX / std::max(css_w, 1.0));
    ev.tfinger.y = static_cast<float>(t.targetY / std::max(css_h, 1.0));
    push(ev);
  }
  (void)p;
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) prowl_js_first_touch();
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  SDL_Event ev{};
  ev.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? SDL_MOUSEBUTTONDOWN
            : type == EMSCRIPTEN_EVENT_MOUSEUP ? SDL_MOUSEBUTTONUP
                                               : SDL_MOUSEMOTION;
  // The front end's view is in drawing-buffer pixels.
  int x = static_cast<int>(std::lround(to_buffer(e->targetX)));
  int y = static_cast<int>(std::lround(to_buffer(e->targetY)));
  if (ev.type == SDL_MOUSEMOTION) {
    ev.motion.x = x;
    ev.motion.y = y;
  } else {
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = x;
    ev.button.y = y;
  }
  push(ev);
  return EM_TRUE;
}

// The keys the game knows, by the browser's key names.
SDL_Keycode key_code(const char* key) {
  struct named {
    const char* name;
    SDL_Keycode code;
  };
  static const named keys[] = {
      {"ArrowLeft", SDLK_LEFT},
      {"ArrowRight", SDLK_RIGHT},
      {"ArrowUp", SDLK_UP},
      {"ArrowDown", SDLK_DOWN},
      {"Escape", SDLK_ESCAPE},
      {"Enter", SDLK_RETURN},
      {"Backspace", SDLK_BACKSPACE},
      {"a", SDLK_a},
      {"A", SDLK_a},
      {"d", SDLK_d},
      {"D", SDLK_d},
      {"s", SDLK_s},
      {"S", SDLK_s},
      {"w", SDLK_w},
      {"W", SDLK_w},
  };
  for (const auto& k : keys)
    if (std::strcmp(key, k.name) == 0) return k.code;
  return SDLK_UNKNOWN;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) prowl_js_first_touch();
  SDL_Keycode k = key_code(e->key);
  // While the name field is edited the hidden text box takes the letters and Backspace; Enter and
  // Escape still reach the game.
  if (prowl_js_text_focused() && k != SDLK_RETURN && k != SDLK_ESCAPE) return EM_FALSE;
  if (k == SDLK_UNKNOWN) return EM_FALSE;
  SDL_Event ev{};
  ev.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.repeat = e->repeat ? 1 : 0;
  ev.key.keysym.sym = k;
  push(ev);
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

EM_BOOL frame(double now_ms, void*) {
  page& p = *the_page;
  double start = emscripten_get_now();
  fit_canvas();
  double dt = p.last_ms < 0 ? 0.0 : (now_ms - p.last_ms) / 1000.0;
  if (p.last_ms >= 0) {
    p.interval_ms_total += now_ms - p.last_ms;
    ++p.intervals;
  }
  p.last_ms = now_ms;
  dt = std::clamp(dt, 0.0, 0.1);  // a stalled tab is not a jump in game time
  p.input->tick(static_cast<float>(dt));
  p.audio.update();
  p.rt->step(dt);
  if (const std::string& f = p.rt->eng().load_failure(); !f.empty() && f != p.reported_failure) {
    emscripten_log(EM_LOG_ERROR, "prowl: %s", f.c_str());
    p.reported_failure = f;
  }
  canvas_view view = p.input->view();
  p.gl->draw_world(p.rt->eng(), view.width, view.height);
  p.ui->draw(p.rt->eng(), view, p.input.get(), &p.ads);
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

// The hidden text box changed: the difference reaches the focused field as typing and erasing.
extern "C" EMSCRIPTEN_KEEPALIVE void prowl_text_changed(const char* before, const char* after) {
  std::string a = before, b = after;
  std::size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  auto inside = [](const std::string& s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  while (same > 0 && (inside(a, same) || inside(b, same))) --same;  // whole UTF-8 letters
  for (std::size_t i = same; i < a.size(); ++i) {
    if ((static_cast<unsigned char>(a[i]) & 0xC0) == 0x80) continue;
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_BACKSPACE;
    push(ev);
  }
  std::string add = b.substr(same);
  // SDL's text events carry up to 31 bytes; longer pastes come in pieces at letter boundaries.
  while (!add.empty()) {
    std::size_t n = std::min<std::size_t>(add.size(), 31);
    while (n < add.size() && n > 0 && (static_cast<unsigned char>(add[n]) & 0xC0) == 0x80) --n;
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::memcpy(ev.text.text, add.data(), n);
    ev.text.text[n] = '\0';
    push(ev);
    add.erase(0, n);
  }
}

// The front end asks for text when a field takes the focus: the hidden text box takes it so a
// phone shows its keyboard.
extern "C" void SDL_StartTextInput() {
  std::string text;
  if (the_page && the_page->input)
    if (const scene_object* f = the_page->input->focused_field())
      if (auto* field = f->get_component<input_field>()) text = field->text;
  prowl_js_text_focus(1, text.c_str());
}
extern "C" void SDL_StopTextInput() { prowl_js_text_focus(0, ""); }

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
  out += ",\"scene\":\"" + json_escape(eng.has_scene() ? eng.active_scene().name() : "") + "\"";
  out += ",\"notice\":\"" + json_escape(p.rt->store().notice()) + "\"";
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
  if (!rt) return out.c_str();
  ui_rect w = p.input->view().to_window(rt->screen_rect());
  double d = p.dpr;
  out = std::to_string(w.x / d) + " " + std::to_string((p.height - w.y - w.h) / d) + " " +
        std::to_string(w.w / d) + " " + std::to_string(w.h / d);
  return out.c_str();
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
    p.rt->graphics().quality_level = profile(p.rt->store()).get(keys::Quality);
    p.rt->eng().open_scene(0);
    p.gl = std::make_unique<gl_renderer>();
    p.ui = std::make_unique<ui_painter>(*p.gl);
  } catch (const std::exception& e) {
    emscripten_log(EM_LOG_ERROR, "prowl: %s", e.what());
    return 1;
  }
  if (!p.rt->store().notice().empty())
    emscripten_log(EM_LOG_WARN, "%s", p.rt->store().notice().c_str());
  p.input = std::make_unique<front_end>(p.rt->eng(), &p.ads);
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
  emscripten_request_animation_frame_loop(frame, nullptr);
  return 0;
}
