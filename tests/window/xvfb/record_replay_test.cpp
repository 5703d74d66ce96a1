// A session played in a real window with `--record` replays headless to the state the window
// reached: the window's own end-state dump and the replay's are the same bytes, and a recording
// cut off mid-session (read while the window still ran, as a crash would leave it) replays to the
// state the window had at that frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/session_record.h"
#include "host/state_dump.h"
#include "window/xvfb/played_window.h"

namespace prowl::testing {
namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty when the dumps are the same bytes, else the first line that differs in each.
std::string first_difference(const std::string& want, const std::string& got) {
  if (want == got) return {};
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (la != lb || more_a != more_b)
      return "line " + std::to_string(n) + ": '" + la + "' against '" + lb + "'";
    if (!more_a) return "the same lines, other bytes";
  }
}

class RecordReplay : public played_window {
 protected:
  // A controller's button pressed and released over two frames.
  void pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    SDL_PushEvent(&e);
    frames(1);
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    frames(1);
  }
  // Replays `file` and returns its end-state dump; status and messages in the out-parameters.
  std::string replay(const std::filesystem::path& file, int& status, std::string& said) {
    replay_options o;
    o.file = file;
    o.content = PROWL_SOURCE_CONTENT;
    o.dump_file = (dir / (file.filename().string() + ".json")).string();
    std::stringstream out, err;
    status = run_replay(o, out, err);
    said = err.str();
    return read_all(o.dump_file);
  }
};

TEST_F(RecordReplay, AWindowSessionReplaysToItsOwnDumpAndACutOffOneToTheFrameItReached) {
  past_first_run();
  record_file = dir / "session.rec";
  dump_file = dir / "window.json";
  start();
  // Into level 1 by mouse, running by keys and a finger, a skill, the pause and back.
  click(menu_play);
  // Past the story (its Skip, then Begin) and the objective, however quickly they come.
  const std::string_view begin = "/Canvas/GameplayUI/StoryStart";
  const auto opening = [&]() -> std::string_view {
    for (std::string_view p : {story_skip, begin, objective_ok})
      if (shown(p)) return p;
    return {};
  };
  ASSERT_TRUE(until([&] { return !opening().empty(); }, 20));
  for (int i = 0; i < 6 && until([&] { return !opening().empty(); }, 3); ++i) {
    play(0.3);
    if (std::string_view p = opening(); !p.empty()) click(p);
  }
  ASSERT_TRUE(opening().empty()) << "the level's opening is past";
  key_down(SDLK_UP);
  key_down(SDLK_RIGHT);
  play(1.2);
  key_up(SDLK_RIGHT);
  play(0.4);
  key_up(SDLK_UP);
  frames(2);

  // What a crash now would leave: the frames written so far, and the state they reached.
  const std::string so_far = read_all(record_file);
  const std::string state_then = dump_text(game().game());
  ASSERT_EQ(so_far.back(), '\n') << "the last frame's records reach the file as it plays";

  swipe(300, 500, 80, -60, 0.6, 0.3);
  key(SDLK_1);
  pad(SDL_CONTROLLER_BUTTON_B);  // the pause, from a controller's Back button
  // However long a loaded machine takes to bring the card up: the frames it waits are recorded too.
  ASSERT_TRUE(until_shown(pause_card, 5));
  key(SDLK_ESCAPE);  // and on again
  play(0.5);
  ASSERT_NE(eng().active_scene().build_index(), 0) << "the session ends in a level";
  ASSERT_EQ(game().close(), 0);

  const std::string recorded = read_all(record_file);
  ASSERT_GT(recorded.size(), so_far.size());
  EXPECT_EQ(recorded.substr(recorded.size() - 4), "end\n");
  for (const char* input :
       {"down -1 ", "key-down up 0", "key-down 1 0", "down 7 ", "move 7 ", "pad-down b"})
    EXPECT_NE(recorded.find(input), std::string::npos) << "recorded: " << input;

  int status = 0;
  std::string said;
  const std::string window_end = read_all(dump_file);
  ASSERT_FALSE(window_end.empty());
  EXPECT_EQ(first_difference(window_end, replay(record_file, status, said)), "") << said;
  EXPECT_EQ(status, 0) << said;

  // Cut inside the next record, as a writer killed mid-line leaves it.
  const std::filesystem::path cut = dir / "cut.rec";
  std::ofstream(cut, std::ios::binary) << so_far << recorded.substr(so_far.size(), 7);
  EXPECT_EQ(first_difference(state_then, replay(cut, status, said)), "");
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("cut off"), std::string::npos) << said;
}

}  // namespace
}  // namespace prowl::testing
