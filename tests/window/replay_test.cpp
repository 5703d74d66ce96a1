// Replaying a recording without a window: the starting profile comes back as it was written, and a
// bad file is refused before anything plays, naming the file and the line.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "frontend/session_record.h"
#include "host/runtime.h"
#include "services/scratch_dir.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

class Replay : public ::testing::Test {
 protected:
  // Writes the text to s.rec in the scratch directory, in binary so that its line ends and escaped
  // bytes reach the file unchanged, and returns run_replay's status. `said` receives only the
  // error stream; `end` is filled from the dump only on status 0 and is otherwise left as it was.
  int replay(const std::string& text, std::string& said, nlohmann::json* end = nullptr) {
    std::filesystem::path file = dir / "s.rec";
    std::ofstream(file, std::ios::binary) << text;
    replay_options o;
    o.file = file;
    o.content = window_content;
    o.dump_file = (dir / "end.json").string();
    std::stringstream out, err;
    int status = run_replay(o, out, err);
    said = err.str();
    if (end && status == 0) *end = nlohmann::json::parse(std::ifstream(o.dump_file));
    return status;
  }
  scratch_dir dir;
};

TEST_F(Replay, TheRecordedProfileComesBackByteForByte) {
  // A name with every byte the format escapes, a float that is not a short decimal.
  const std::string name = "Swift \"Cat\" 100%\n\xC3\xA9\x01";
  // Declared outside the block so that the text outlives the recorder and the runtime, which are
  // both gone before the replay starts.
  std::string header;
  {
    runtime_options o;
    o.profile = ":memory:";
    o.content = window_content;
    o.seed = 42;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    runtime rt(o);
    rt.store().set_string("Name", name);
    rt.store().set_float("Distance2", 0.1F);
    rt.store().set_int("Flag", -3);
    // Started after the three values are stored, and read before any input, so the held text is
    // just the opening that the frames below are appended to.
    session_recorder r;
    r.start(rt);
    header = r.held();
  }
  std::string said;
  nlohmann::json end;
  ASSERT_EQ(replay(header + "size 640 360 1\nframe 0.25\nframe 0.05\nend\n", said, &end), 0)
      << said;
  EXPECT_EQ(end["profile"]["Name"], name);
  // Compared as a float, since 0.1F widened to a double is about 0.1000000015 and would not equal
  // a plain 0.1.
  EXPECT_EQ(end["profile"]["Distance2"].get<float>(), 0.1F);
  EXPECT_EQ(end["profile"]["Flag"], -3);
  EXPECT_EQ(end["frame"], 2);
  // The 0.25 frame counts as 0.1, and 0.05 more gives 0.15, where the unheld sum would be 0.30.
  EXPECT_NEAR(end["time"].get<double>(), 0.15, 1e-9) << "a frame is held to 0.1 s as it played";
  EXPECT_EQ(said, "");
}

TEST_F(Replay, ABadFileIsRefusedNamingItsLine) {
  const std::string head = "prowl-recording 1\nseed 1\nclock 5\n";
  struct bad {
    std::string text;
    int line;
    std::string says;
  };
  const bad cases[] = {
      {"recording 1\n", 1, "not a recording"},
      {"prowl-recording 2\nseed 1\n", 1, "version 2"},
      {head + "frame 0.1\njump 3\n", 5, "unknown record 'jump'"},
      {head + "frame fast\n", 4, "frame time 'fast' is not a number"},
      {head + "key-down tab 0\n", 4, "no key is named 'tab'"},
      {head + "pad-down z\n", 4, "no controller button is named 'z'"},
      {head + "down -1 10\n", 4, "usage: down|move|up ID X Y"},
      {head + "size 0 720 1\n", 4, "is not a screen's"},
      {head + "text unquoted\n", 4, "is not a quoted text"},
      {head + "frame 0.1\nprofile int Flag 1\n", 5, "belongs before the first input"},
      {"prowl-recording 1\nframe 0.1\n", 2, "before the header's seed and clock"},
      {head + "end\nframe 0.1\n", 5, "a record after the end"},
      {"", 1, "empty"},
  };
  for (const bad& c : cases) {
    std::string said;
    // Status 3 marks a file that was read but refused; the file that does not exist, below, gives
    // 1.
    EXPECT_EQ(replay(c.text, said), 3) << c.text;
    const std::string where = (dir / "s.rec").string() + ":" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only there, so the message has to begin with
    // the path and line.
    EXPECT_EQ(said.rfind(where, 0), 0U) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // Calls run_replay directly, because the fixture's helper would create the file first.
  std::stringstream out, err;
  replay_options missing;
  missing.file = dir / "none.rec";
  EXPECT_EQ(run_replay(missing, out, err), 1);
  EXPECT_NE(err.str().find("none.rec"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace prowl::testing
