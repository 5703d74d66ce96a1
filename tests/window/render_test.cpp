// Frames of the fixture scene drawn offscreen on the software renderer, checked by the colours of
// a few regions that must hold (not by a golden image).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/camera.h"
#include "engine/file_bytes.h"
#include "frontend/front_end.h"
#include "frontend/gl_program.h"
#include "frontend/ui_style.h"
#include "frontend/window_ads.h"
#include "screen/png.h"
#include "services/scratch_dir.h"
#include "window/png_read.h"
#include "window/sdl_input.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

constexpr int W = 960, H = 540;

struct color8 {
  int r, g, b;
};

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    win = open_offscreen(W, H, why);
    ASSERT_TRUE(win) << "no offscreen GL ES context: " << why;
    drawer = std::make_unique<frame_drawer>();
    load_window_fixture(w);
    w.graphics.sky_material = "#3366cc";
  }

  world_stats draw() {
    world_stats s = drawer->draw(w.eng, view, nullptr, nullptr);
    pixels = read_frame(W, H);
    return s;
  }
  // The pixel under a canvas point.
  color8 at_canvas(float cx, float cy) const {
    ui_rect r = view.to_window({cx, cy, 0, 0});
    return at_window(static_cast<int>(r.x), H - 1 - static_cast<int>(r.y));
  }
  color8 at_window(int x, int y_from_top) const {
    std::size_t i = (static_cast<std::size_t>(y_from_top) * W + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // Where a world point lands in the window (x, y from top).
  std::pair<int, int> project(vec3 p) const {
    view_setup v = choose_view(w.eng);
    mat4 vp = mat4::perspective(v.fov, static_cast<float>(W) / H, 0.1F, 100) *
              mat4::look_at(v.eye, v.target, {0, 1, 0});
    vec3 n = vp.transform_point(p);
    return {static_cast<int>((n.x + 1) * 0.5F * W), static_cast<int>((1 - n.y) * 0.5F * H)};
  }

  test_world w;
  std::unique_ptr<gl_window> win;
  std::unique_ptr<frame_drawer> drawer;
  canvas_view view = canvas_view::fit(W, H);
  std::vector<uint8_t> pixels;
};

vec3 rgb(ui_color c) { return {c.r, c.g, c.b}; }

void expect_near(color8 got, vec3 want, const char* where, int tolerance = 14) {
  EXPECT_NEAR(got.r, want.x * 255, tolerance) << where;
  EXPECT_NEAR(got.g, want.y * 255, tolerance) << where;
  EXPECT_NEAR(got.b, want.z * 255, tolerance) << where;
}

TEST_F(Render, SkyHudBarDialogAndButtonLooksHoldTheirColours) {
  for (int quality : {1, 3}) {
    SCOPED_TRACE(quality);
    w.graphics.quality_level = quality;
    draw();
    expect_near(at_canvas(960, 1060), {0.2F, 0.4F, 0.8F}, "sky");
    expect_near(at_canvas(100, 915), {0.9F, 0.1F, 0.1F}, "filled half of the health bar");
    expect_near(at_canvas(600, 915), {0.2F, 0.4F, 0.8F},
                "empty half of the health bar shows the sky");
    expect_near(at_canvas(950, 700), {0.1F, 0.2F, 0.7F}, "dialog panel");
    // Buttons take their role's colour: the dialog's OK is its primary action.
    expect_near(at_canvas(1130, 345), rgb(look_of(button_role::primary, button_state::normal).fill),
                "ok button");
    expect_near(at_canvas(1130, 500),
                rgb(look_of(button_role::primary, button_state::disabled).fill), "disabled button");
    expect_near(at_canvas(1130, 327), rgb(palette::primary_edge), "the ok button's raised lip");
    expect_near(at_canvas(250, 250), {0.95F, 0.95F, 0.95F}, "joystick stick");
    expect_near(at_canvas(250 + 90, 250), {0.6F, 0.6F, 0.6F}, "joystick base");
  }
  // The title's text is set in white on the panel.
  int white = 0;
  for (float x = 960; x < 1560; x += 4)
    for (float y = 700; y < 780; y += 4)
      if (color8 c = at_canvas(x, y); c.r > 200 && c.g > 200 && c.b > 200) ++white;
  EXPECT_GT(white, 40);
}

// A GPU draws the world of the lower qualities at a reduced size into a framebuffer of its own
// and stretches it over the frame: the picture matches the full-size one, a little coarser.
TEST_F(Render, ReducedSizeWorldIsStretchedOverTheWholeFrame) {
  w.graphics.quality_level = 1;
  ASSERT_TRUE(drawer->renderer().software()) << "this machine's GL is expected to be llvmpipe";
  draw();
  const std::vector<uint8_t> full = pixels;
  drawer->renderer().set_software(false);
  draw();
  double diff = 0;
  int samples = 0;
  for (int y = 5; y < H; y += H / 9)
    for (int x = 5; x < W; x += W / 16) {
      const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
      for (int c = 0; c < 3; ++c) diff += std::abs(int(full[i + c]) - int(pixels[i + c]));
      ++samples;
    }
  EXPECT_LT(diff / (samples * 3), 12) << "the stretched picture is not the scene";
  expect_near(at_canvas(960, 1060), {0.2F, 0.4F, 0.8F}, "sky at the top of the stretched frame");
  expect_near(at_canvas(100, 915), {0.9F, 0.1F, 0.1F}, "the interface is drawn over it");
}

// Texts share one atlas with the icons; once a stream of new texts fills it, it starts over and
// the text of the frame is still drawn, in one draw call.
TEST_F(Render, TextsKeepDrawingAfterTheAtlasFillsUp) {
  auto count_white = [&] {
    int white = 0;
    for (float x = 960; x < 1560; x += 4)
      for (float y = 700; y < 780; y += 4)
        if (color8 c = at_canvas(x, y); c.r > 200 && c.g > 200 && c.b > 200) ++white;
    return white;
  };
  auto& title = w.get<text_label>("/Canvas/Dialog/Title");
  title.font_size = 300;  // set large, then shrunk into its box: a few fill the atlas
  for (int i = 0; i < 30; ++i) {
    title.set_text("Hunt " + std::to_string(1000 + i) + " rabbits");
    draw();
    ASSERT_GT(count_white(), 40) << "frame " << i;
  }
  EXPECT_LE(drawer->last_draw_calls(), 2);
}

TEST_F(Render, PlayerIsLitFromBehindAndAboveAndSkyFollowsTheMaterial) {
  w.graphics.quality_level = 3;
  w.obj("/Canvas/Dialog").set_active(false);
  draw();
  auto [px, py] = project({0, 1.0F, -0.5F});  // the top edge of the player's back
  color8 top = at_window(px, py - 3);
  EXPECT_GT(top.r, top.g) << "the orange player";
  EXPECT_GT(top.g, top.b);
  // Turning the player turns the camera with it: the player stays at the centre of the frame.
  w.obj("/Player").set_euler_angles({0, 90, 0});
  draw();
  auto [qx, qy] = project({0, 1.0F, 0});
  EXPECT_NEAR(qx, W / 2, 2);
  color8 turned = at_window(qx, qy + 3);
  EXPECT_GT(turned.r, turned.b + 60);

  w.graphics.sky_material = "SnowSky";
  draw();
  expect_near(at_canvas(960, 1060), named_color("SnowSky", {}), "snow sky");
}

TEST_F(Render, QualityAndLayerDistancesDecideWhatIsDrawn) {
  auto [rx, ry] = project({0, 6, 120});  // the far rock
  w.graphics.quality_level = 3;
  world_stats high = draw();
  color8 rock = at_window(rx, ry);
  // The grey rock shows through the fog that thickens towards the draw distance.
  EXPECT_LT(rock.b - rock.r, (204 - 51) - 60) << "grey rock far away, greyer than the sky";
  EXPECT_GT(std::abs(rock.b - 204), 30) << "not the sky";

  w.graphics.quality_level = 1;
  world_stats low = draw();
  EXPECT_EQ(low.culled, high.culled + 1);
  expect_near(at_window(rx, ry), {0.2F, 0.4F, 0.8F},
              "low quality draws less far: sky where the rock was");

  // A layer limit (from the environment or the camera) drops the objects of that layer beyond it.
  w.graphics.quality_level = 3;
  w.graphics.layer_cull_distances[5] = 10;
  EXPECT_EQ(draw().culled, high.culled + 1);
  w.graphics.layer_cull_distances[5] = 0;
  w.get<camera>("/Cam").layer_cull_distances[5] = 10;
  EXPECT_EQ(draw().culled, high.culled + 1);
}

TEST_F(Render, ScrollingTextureMovesWithGameTime) {
  w.graphics.quality_level = 3;
  auto [x, y] = project({-4, 0.02F, 6});
  auto row = [&] {
    draw();
    std::vector<int> v;
    for (int dx = -20; dx <= 20; ++dx) v.push_back(at_window(x + dx, y).b);
    return v;
  };
  auto before = row();
  w.wait(0.25);  // half a stripe at the default speed
  auto after = row();
  EXPECT_NE(before, after);
}

TEST_F(Render, PressedButtonDarkensAndAdOverlaysCoverTheScreen) {
  window_ads ads;
  front_end input(w.eng, &ads);
  input.resize(W, H);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 1130 / 2;
  e.button.y = H - 345 / 2;
  handle_sdl_event(input, e);
  drawer->draw(w.eng, view, &input, &ads);
  pixels = read_frame(W, H);
  expect_near(at_canvas(1130, 345), rgb(look_of(button_role::primary, button_state::pressed).fill),
              "pressed ok button");
  // The mouse over a button with none held lights it.
  input.pointer_up(front_end::mouse, 10, 10);
  input.pointer_move(front_end::mouse, 1130 / 2.0F, H - 345 / 2.0F);
  EXPECT_EQ(input.hovered(), &w.obj("/Canvas/Dialog/OkBtn"));
  drawer->draw(w.eng, view, &input, &ads);
  pixels = read_frame(W, H);
  expect_near(at_canvas(1130, 345), rgb(look_of(button_role::primary, button_state::hover).fill),
              "hovered ok button");
  input.pointer_move(front_end::mouse, 10, 10);
  EXPECT_EQ(input.hovered(), nullptr);

  ads.show_banner_top();
  drawer->draw(w.eng, view, &input, &ads);
  pixels = read_frame(W, H);
  expect_near(
      at_canvas(20, 1070),
      {0.12F * 0.92F + 0.2F * 0.08F, 0.12F * 0.92F + 0.4F * 0.08F, 0.16F * 0.92F + 0.8F * 0.08F},
      "banner strip over the sky");

  ads.show_interstitial();
  ads.tick(3.5F);
  drawer->draw(w.eng, view, &input, &ads);
  pixels = read_frame(W, H);
  expect_near(at_canvas(100, 100), rgb(palette::primary), "interstitial covers the screen");
  ui_rect close = ads.close_button();
  expect_near(at_canvas(close.center().x + 30, close.center().y), rgb(palette::danger),
              "close button after 3 s");
}

TEST_F(Render, ShaderFaultsNameTheProgramAndWhatFailed) {
  const char* vs = "attribute vec3 a_pos; void main() { gl_Position = vec4(a_pos, 1.0); }";
  const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
  const gl_attribute at[] = {{0, "a_pos"}};
  GLuint p = build_gl_program("probe", vs, fs, at);
  EXPECT_NE(p, 0U);
  glDeleteProgram(p);
  struct fault {
    const char* vs;
    const char* fs;
    const char* says;
  };
  const fault faults[] = {
      {"void main() { gl_Position = nonsense; }", fs, "probe vertex shader: "},
      {vs, "precision mediump float; void main() { gl_FragColor = 1; }", "probe fragment shader: "},
      // The fragment stage reads a varying the vertex stage never writes.
      {vs,
       "precision mediump float; varying vec2 v_uv;"
       " void main() { gl_FragColor = vec4(v_uv, 0.0, 1.0); }",
       "probe shader program does not link"},
  };
  for (const fault& f : faults) {
    try {
      build_gl_program("probe", f.vs, f.fs, at);
      ADD_FAILURE() << "no error for: " << f.says;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(f.says, 0), 0U) << e.what();
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The whole window loop on SDL's offscreen driver (asked for by name): it opens, draws the first
// scene, and ends on the quit event with status 0.
TEST(Window, PlaysFramesUntilTheQuitEvent) {
  std::string why;
  ASSERT_TRUE(open_offscreen(64, 64, why)) << why;  // loads and keeps the driver (see lsan.supp)
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window_options opt;
  scratch_dir dir;
  opt.run.profile = dir / "window_loop.db";
  opt.run.content = window_content;
  opt.width = 320;
  opt.height = 180;
  std::stringstream err;
  EXPECT_EQ(run_window(opt, err, why), 0) << why << err.str();
  EXPECT_TRUE(std::filesystem::exists(opt.run.profile));
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The headless runner's screenshot command writes the frame as a PNG of 1280x720.
TEST(Screenshot, HeadlessCommandWritesThePng) {
  scratch_dir scratch;
  std::string dir = scratch.path().string();
  std::string script = dir + "/shot_script.txt", png = dir + "/shot.png";
  std::ofstream(script) << "frames 2\nscreenshot " << png << "\n";
  // Under the sanitizers the runner gets the same driver suppressions as this process.
  std::string cmd = "LSAN_OPTIONS=suppressions=" + std::string(PROWL_TEST_SOURCE_DIR) +
                    "/window/lsan.supp " + std::string(PROWL_BINARY) +
                    " run --headless --content " + window_content + " --profile " + dir +
                    "/shot.db --script " + script + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<unsigned char> bytes =
      read_file_bytes(png).value_or(std::vector<unsigned char>());
  ASSERT_GT(bytes.size(), 33U);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  png_image img = read_png(bytes);
  ASSERT_EQ(img.error, "");
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  EXPECT_GT(img.rgba[2], img.rgba[0]) << "bluish sky in the top-left corner";
  // Raw, the frame is 3.7 MB; deflated, a small part of that.
  EXPECT_LT(bytes.size(), 1'000'000U);
}

// Images read back exactly, whatever row filters the encoder picked; smooth pictures deflate to
// a small part of their raw size.
TEST(Png, ReadsBackExactlyAndCompresses) {
  struct image_case {
    const char* name;
    int w, h;
    std::function<uint8_t(int x, int y, int channel)> value;
  };
  for (const auto& c : std::vector<image_case>{
           {"one pixel", 1, 1, [](int, int, int ch) { return uint8_t(40 * ch + 3); }},
           {"gradient", 1280, 720,
            [](int x, int y, int ch) {
              return uint8_t(ch == 3 ? 255 : (x + 2 * y + 50 * ch) / 8);
            }},
           {"noise", 97, 31,
            [](int x, int y, int ch) {
              return uint8_t((x * 7919 + y * 104729 + ch * 31) * 2654435761U >> 24);
            }},
       }) {
    std::vector<uint8_t> px(static_cast<std::size_t>(c.w) * c.h * 4);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        for (int ch = 0; ch < 4; ++ch)
          px[(static_cast<std::size_t>(y) * c.w + x) * 4 + ch] = c.value(x, y, ch);
    auto bytes = encode_png(c.w, c.h, px);
    png_image back = read_png(bytes);
    ASSERT_EQ(back.error, "") << c.name;
    EXPECT_EQ(back.width, c.w) << c.name;
    EXPECT_EQ(back.height, c.h) << c.name;
    EXPECT_TRUE(back.rgba == px) << c.name;
    if (std::string(c.name) == "gradient") {
      EXPECT_LT(bytes.size(), px.size() / 20) << c.name;
    }
  }
}

}  // namespace
}  // namespace prowl::testing

namespace prowl::testing {
namespace {

// Without a display, `prowl` says so in one line naming the headless ways, then plays the
// autoplay of levels 1 to 3 on a scratch profile: the player's own profile is not created.
TEST(NoDisplay, SaysSoAndPlaysTheAutoplayOnAScratchProfile) {
  scratch_dir scratch;
  auto data = scratch / "data";
  std::string out = (scratch / "prowl-no-display.txt").string();
  std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + data.string() +
      " LSAN_OPTIONS=suppressions=" + std::string(PROWL_TEST_SOURCE_DIR) + "/window/lsan.supp " +
      std::string(PROWL_BINARY) + " > " + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(out);
  std::string first, line, last;
  std::getline(f, first);
  while (std::getline(f, line)) last = line;
  EXPECT_NE(first.find("no display"), std::string::npos) << first;
  EXPECT_NE(first.find("prowl autoplay"), std::string::npos) << first;
  EXPECT_NE(first.find("prowl run --headless"), std::string::npos) << first;
  EXPECT_NE(last.find("3 of 3 levels completed"), std::string::npos) << last;
  EXPECT_FALSE(std::filesystem::exists(data / "prowl" / "profile.db"));
}

}  // namespace
}  // namespace prowl::testing
