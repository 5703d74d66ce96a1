#include "window/window.h"

#include <SDL_opengles2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "frontend/frame_pacer.h"
#include "frontend/front_end.h"
#include "frontend/multisample.h"
#include "frontend/session_record.h"
#include "frontend/window_ads.h"
#include "host/state_dump.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "profile/volume.h"
#include "screen/icon.h"
#include "screen/png.h"
#include "window/sdl_audio.h"
#include "window/sdl_input.h"

namespace prowl {

std::unique_ptr<gl_window> gl_window::open(const char* title, int width, int height, bool offscreen,
                                           std::string& why, int samples) {
  if (offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Without a desktop session there is nothing to open (a console user names a driver).
  if (!offscreen && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // GL ES through EGL on every desktop driver, the same API a phone has.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (!offscreen) {
    // SDL falls back to drawing nowhere when there is no display; only a user who asked for
    // such a driver gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
      why = "no display: SDL found only its " + driver + " video driver";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<gl_window> w(new gl_window);
  // High-density screens draw at their own pixels (the drawable), not at window points. The
  // window shows when its owner says so, once it is the one kept.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                 (offscreen ? 0 : SDL_WINDOW_RESIZABLE);
  // The sample count is part of the window's pixel format, so each try makes a new window.
  auto attempt = [&](int n) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, n > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, n);
    w->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) return true;
    why = SDL_GetError();
    if (w->window_) SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    return false;
  };
  const bool opened = open_with_fewer_samples(samples, attempt) >= 0;
  // Later windows (a screenshot's) ask for none unless they say so.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  if (!opened) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  why.clear();
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // What the driver gave, which may be more than was asked.
  GLint got = 0;
  glGetIntegerv(GL_SAMPLES, &got);
  w->samples_ = static_cast<int>(got);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  w->software_ = name && software_renderer(name);
  return w;
}

gl_window::~gl_window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void gl_window::drawable_size(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

float gl_window::pixels_per_point() const {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0F;
}

bool gl_window::set_fullscreen(bool on) {
  // Borderless at the desktop's own mode: no mode switch, quick to leave.
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return fullscreen();
}

bool gl_window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void gl_window::set_icon() {
  constexpr int size = 64;
  std::vector<uint8_t> px = draw_icon(size);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

std::vector<uint8_t> read_frame(int width, int height) {
  std::vector<uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL reads bottom row first.
  auto row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(
        px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
        px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
        px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

namespace {

struct offscreen_frame {
  std::unique_ptr<gl_window> window;
  std::unique_ptr<frame_drawer> drawer;
  // A framebuffer of the asked size, so a screenshot is not bound to the hidden window's.
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;

  bool bind(int width, int height, std::string& why) {
    // A multisampled window of the asked size is drawn into directly: its edges are smooth, as
    // the game's window draws them; other sizes and plain windows get a framebuffer.
    if (window->samples() > 0) {
      int ww = 0, wh = 0;
      window->drawable_size(ww, wh);
      if (ww == width && wh == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
      }
    }
    if (fbo && w == width && h == height) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      return true;
    }
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenTextures(1, &color);
      glGenRenderbuffers(1, &depth);
    }
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      why = "no offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
      return false;
    }
    w = width;
    h = height;
    return true;
  }
};

}  // namespace

bool write_screenshot(const engine& eng, const std::string& path, std::string& why, int w, int h) {
  // One offscreen context for the process, kept to its end: a script may take many screenshots,
  // and the GL driver is not torn down under static destructors.
  static auto& frame = *new offscreen_frame;
  if (!frame.window) {
    // Multisampled at medium and high quality whatever the renderer: a screenshot has no frame
    // rate to keep.
    frame.window = gl_window::open("Prowl", 1280, 720, true, why,
                                   window_samples(eng.graphics().quality_level, false));
    if (!frame.window) return false;
    try {
      frame.drawer = std::make_unique<frame_drawer>();
    } catch (const std::exception& e) {
      why = e.what();
      frame.window.reset();
      return false;
    }
  }
  if (!frame.bind(w, h, why)) return false;
  // The interface as the engine has laid it out; a canvas of another shape is letterboxed.
  frame.drawer->draw(eng, canvas_view::fit(w, h, eng.canvas().size), nullptr, nullptr);
  std::vector<uint8_t> px = read_frame(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!write_png(path, w, h, px)) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

window_game::window_game() = default;

window_game::~window_game() {
  // The game stops its sounds as its scene unloads, so the device outlives it.
  parts_.reset();
  input_.reset();
  drawer_.reset();
  rt_.reset();
  audio_.reset();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ads_.reset();
  win_.reset();
}

std::unique_ptr<window_game> window_game::open(const window_options& opt, std::ostream& err,
                                               std::string& why, int& status) {
  status = no_display;
  const char* title = "Prowl - a cheetah in the wild";
  std::unique_ptr<window_game> g(new window_game);
  g->opt_ = opt;
  g->win_ = gl_window::open(title, opt.width, opt.height, false, why);
  if (!g->win_) return nullptr;
  status = 1;
  g->ads_ = std::make_unique<window_ads>();
  std::filesystem::path content = opt.run.content.empty() ? default_content_dir() : opt.run.content;
  // The menu's sound setting and the volumes, read from the game once it is there.
  window_game* self = g.get();
  g->audio_ = std::make_unique<sdl_audio>(content / "sounds", [self] {
    return self->rt_ ? read_sound_gains(self->rt_->store()) : sound_gains{};
  });
  runtime_options ro = opt.run;
  ro.ads = g->ads_.get();
  ro.audio = g->audio_->open() ? g->audio_.get() : nullptr;
  try {
    g->rt_ = std::make_unique<runtime>(ro);
    if (!opt.record.empty()) {
      // The profile as the session finds it, before the first scene reads or writes it.
      std::string why_record;
      g->recorder_ = session_recorder::to_file(opt.record, why_record);
      if (!g->recorder_) {
        err << "prowl: " << why_record << "; nothing was played\n";
        return nullptr;
      }
      g->recorder_->start(*g->rt_);
    }
    g->rt_->read_settings();
    g->rt_->eng().open_scene(0);
  } catch (const std::exception& e) {
    err << "prowl: " << e.what() << "\n";
    return nullptr;
  }
  // Smooth edges at the qualities that ask for them. The quality is the profile's, known only
  // now, and the sample count belongs to the window, so a window that has them takes the first
  // one's place (nothing has been drawn in it yet); when none can be had the first one stays.
  const int samples = opt.samples >= 0
                          ? opt.samples
                          : window_samples(g->rt_->graphics().quality_level, g->win_->software());
  if (samples > 0) {
    std::string why_samples;
    auto smooth = gl_window::open(title, opt.width, opt.height, false, why_samples, samples);
    if (smooth && smooth->samples() > 0) {
      g->win_ = std::move(smooth);
    } else {
      smooth.reset();
      g->win_->make_current();
    }
  }
  g->win_->set_icon();
  g->win_->show();
  // Controllers on a real display (SDL's offscreen driver is for tests and benchmarks, which feed
  // controller events themselves); one plugged in later arrives as an event and is opened then.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && std::string_view(driver) != "offscreen" && !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(g->win_->sdl()), &mode) == 0)
    g->pacer_.set_rate(mode.refresh_rate);
  g->pacer_.set_vsync(opt.vsync && SDL_GL_SetSwapInterval(1) == 0);
  if (!opt.vsync) SDL_GL_SetSwapInterval(0);
  try {
    g->drawer_ = std::make_unique<frame_drawer>();
  } catch (const std::exception& e) {
    err << "prowl: " << e.what() << "\n";
    return nullptr;
  }
  if (std::string why_font; !g->drawer_->load_fonts(content, why_font))
    err << "prowl: no interface font: " << why_font << "; texts are not drawn\n";

  if (profile(g->rt_->store()).get(keys::Fullscreen) != 0) g->win_->set_fullscreen(true);
  g->input_ = std::make_unique<front_end>(g->rt_->eng(), g->ads_.get());
  g->input_->record_to(g->recorder_.get());
  g->parts_.reset(new frame_parts{*g->rt_, *g->input_, *g->drawer_, g->ads_.get()});
  g->parts_->update_audio = [self] { self->audio_->update(); };
  g->parts_->listener = g->audio_.get();
  g->parts_->report_fault = [self](const std::string& f) {
    if (self->err_) *self->err_ << "prowl: " << f << "\n";
  };
  g->fit();
  g->last_ = SDL_GetPerformanceCounter();
  // Counted from half a second in, past the first frames' shader and text set-up.
  g->settled_ = frame_pacer::clock::now() + std::chrono::milliseconds(500);
  status = 0;
  return g;
}

void window_game::fit() {
  win_->drawable_size(width_, height_);
  input_->resize(width_, height_, win_->pixels_per_point());
}

bool window_game::frame(bool capture) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    last_input_ = frame_pacer::clock::now();
    handle_sdl_event(*input_, e);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fit();
  }
  sync_text_input(*input_);
  if (input_->take_fullscreen_toggle()) {
    // Remembered in the settings for the next start.
    const bool on = win_->set_fullscreen(!win_->fullscreen());
    profile(rt_->store()).set(keys::Fullscreen, on ? 1 : 0);
    if (recorder_) recorder_->fullscreen(on);
    fit();
  }
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  prowl::frame(*parts_, dt);
  if (recorder_ && !recorder_->problem().empty() && !told_record_problem_) {
    if (err_) *err_ << "prowl: " << recorder_->problem() << "\n";
    told_record_problem_ = true;
  }
  if (capture) pixels_ = read_frame(width_, height_);
  SDL_GL_SwapWindow(win_->sdl());
  const engine& eng = rt_->eng();
  // The first scene of the build list is the menu; a paused level holds time at zero.
  const bool level_running =
      eng.has_scene() && eng.active_scene().build_index() != 0 && eng.time_scale() > 0;
  const double quiet =
      std::chrono::duration<double>(frame_pacer::clock::now() - last_input_).count();
  if (idle_rule::idle(quiet, drawer_->interface_unchanged(), level_running)) {
    ++idle_frames_;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(1000 / idle_rule::idle_fps));
  } else {
    pacer_.after_swap_sleeping();
  }
  if (started_)
    ++frames_;
  else if (frame_pacer::clock::now() >= settled_)
    started_ = frame_pacer::clock::now();
  return !input_->quit_requested();
}

engine& window_game::eng() { return rt_->eng(); }

int window_game::close() {
  if (closed_) return *closed_;
  if (opt_.report) {
    opt_.report->frames = frames_;
    opt_.report->seconds =
        started_ ? std::chrono::duration<double>(frame_pacer::clock::now() - *started_).count() : 0;
    opt_.report->fullscreen = win_->fullscreen();
    opt_.report->vsync = pacer_.vsync();
    opt_.report->samples = win_->samples();
    opt_.report->idle_frames = idle_frames_;
  }
  if (recorder_) recorder_->finish();
  int status = 0;
  if (!opt_.dump.empty()) {
    std::ofstream f(opt_.dump, std::ios::trunc);
    f << dump_text(*rt_);
    f.close();
    if (!f) {
      if (err_) *err_ << "prowl: could not write the dump to " << opt_.dump.string() << "\n";
      status = 1;
    }
  }
  closed_ = rt_->close() ? status : 1;
  return *closed_;
}

int run_window(const window_options& opt, std::ostream& err, std::string& why) {
  int status = 0;
  auto game = window_game::open(opt, err, why, status);
  if (!game) return status;
  game->report_to(err);
  while (game->frame()) {
  }
  return game->close();
}

}  // namespace prowl
