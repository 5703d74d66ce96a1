// Files written to break the loader: each one, used as a scene, a prefab and the build list,
// gives one load error line, never a crash. Also the bounds the loader and the physics keep, and
// the one rule for content paths that the game and `prowl check` share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/check.h"
#include "engine/content_path.h"
#include "engine/physics.h"
#include "engine/scene_builder.h"
#include "engine/scene_loader.h"
#include "engine/text_escape.h"
#include "host/runtime.h"
#include "services/scratch_dir.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

namespace fs = std::filesystem;

// One object of a scene (or the root of a prefab) written to break the loader; `bom` starts the
// file with a byte-order mark, an empty object text stands for an empty file.
struct hostile {
  const char* name;
  std::string object;
  bool bom = false;

  std::string wrapped(const char* open, const char* close) const {
    if (object.empty()) return "";
    return (bom ? "\xef\xbb\xbf" : "") + std::string(open) + object + close;
  }
  std::string as_scene() const { return wrapped("{\"objects\": [", "]}"); }
  std::string as_prefab() const { return wrapped("{\"root\": ", "}"); }
};

std::string nested(std::size_t depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Objects nested `depth` deep through their children.
std::string deep_children(std::size_t depth) {
  std::string out;
  for (std::size_t i = 0; i < depth; ++i) out += R"({"name": "a", "children": [)";
  out += R"({"name": "b"})";
  for (std::size_t i = 0; i < depth; ++i) out += "]}";
  return out;
}

std::vector<hostile> hostile_files() {
  using namespace std::string_literals;
  return {
      {"number past the double range", R"({"name": "a", "position": [1e400, 0, 0]})"},
      {"negative number past the double range", R"({"name": "a", "layer": -1e400})"},
      {"integer past int64", R"({"name": "a", "layer": -99999999999999999999999})"},
      {"integer past uint64", R"({"name": "a", "layer": 18446744073709551616})"},
      {"float field past the float range",
       R"({"name": "a", "components": [{"type": "Text", "font_size": 1e300}]})"},
      {"deep nesting", R"({"name": "a", "tag": )" + nested(100000, "1") + "}"},
      {"children 20,000 deep", deep_children(20000)},
      {"deep nesting in a field",
       R"({"name": "a", "components": [{"type": "Text", "text": )" + nested(100000, "") + "}]}"},
      {"invalid UTF-8", "{\"name\": \"a\xff\xfe\"}"},
      {"lone surrogate", R"({"name": "a\ud800"})"},
      {"byte-order mark", R"({"nam": 1})", true},
      {"duplicate keys", R"({"name": "a", "name": "b"})"},
      {"NUL byte", "{\"name\": \"a\0\"}"s},
      {"truncated file", R"({"name": "a", "chil)"},
      {"empty file", ""},
      {"position far out", R"({"name": "a", "position": [1e30, 0, 0]})"},
      {"collider of 1e12",
       R"({"name": "a", "components": [{"type": "Collider", "size": [1e12, 1, 1]}]})"},
      {"name with a line break", R"({"name": "a\nb", "layer": 99})"},
  };
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string error_of(const std::function<void()>& load) {
  try {
    load();
  } catch (const load_error& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(HostileJson, EachFileAsSceneOrPrefabGivesOneLine) {
  scratch_dir dir;
  for (const hostile& h : hostile_files()) {
    SCOPED_TRACE(h.name);
    const fs::path file = dir / "prefabs" / "hostile.json";
    write_file(file, h.as_scene());
    test_world w;
    w.eng.set_content_dir(dir.path());
    const std::string as_scene =
        error_of([&] { build_scene(w.eng, read_json_file(file.string()), file.string(), "T", 0); });
    // As a prefab, the same object is the root of an instance.
    write_file(file, h.as_prefab());
    const std::string as_prefab = error_of([&] {
      build_scene(w.eng, nlohmann::json{{"objects", {{{"prefab", "hostile"}}}}}, "holder.json", "T",
                  0);
    });
    for (const std::string& line : {as_scene, as_prefab}) {
      EXPECT_NE(line, "(loaded)");
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      EXPECT_LT(line.size(), 400U) << line.substr(0, 400);
      EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
          << "no control bytes: " << line;
      EXPECT_NE(line.find("hostile.json"), std::string::npos) << line;
    }
    // The check reads the same file through each of its passes (models, labels, layout).
    for (const std::string& f : check_content(dir.path()))
      EXPECT_EQ(f.find('\n'), std::string::npos) << f;
  }
}

TEST(HostileJson, EachFileAsTheBuildListGivesOneLineToGameAndCheck) {
  scratch_dir dir;
  for (const hostile& h : hostile_files()) {
    SCOPED_TRACE(h.name);
    write_file(dir / "build.json", h.as_scene());
    runtime_options opt;
    opt.content = dir.path();
    opt.profile = ":memory:";
    const std::string line = error_of([&] { runtime rt(opt); });
    EXPECT_NE(line, "(loaded)");
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("build.json"), std::string::npos) << line;
    const std::vector<std::string> faults = check_content(dir.path());
    ASSERT_FALSE(faults.empty());
    for (const std::string& f : faults) EXPECT_EQ(f.find('\n'), std::string::npos) << f;
  }
}

// A wrong-typed field holding a huge value is named by its type and size, not dumped.
TEST(HostileJson, ErrorLinesShowAnExcerptOfTheValue) {
  test_world w;
  const nlohmann::json doc = parse_json_text(
      R"({"objects": [{"name": "L\u0001", "components": [{"type": "Text", "text": )" +
          nested(300, "") + "}]}]}",
      "t.json");
  const std::string line = error_of([&] { build_scene(w.eng, doc, "t.json", "T", 0); });
  EXPECT_NE(line.find("/L\\x01: Text field 'text' is not a string (got an array of 1)"),
            std::string::npos)
      << line;
}

// Contacts with boxes no level has (loaded in code, past the loader's bounds) stay finite work:
// the grid clamps them, counts their cells without overflow and allocates nothing for their size.
TEST(PhysicsBounds, HugeOrFarBoxesStillMeetTheirNeighbours) {
  test_world w;
  scene_builder b("T");
  b.object("Huge").add("Collider", {{"size", {1, 1, 1}}});
  b.object("Far").add("Collider", {{"size", {1, 1, 1}}});
  b.object("Probe").add("Collider", {{"size", {1, 1, 1}}});
  b.object("Broken").add("Collider", {{"size", {1, 1, 1}}});
  w.load(b);
  w.get<collider>("/Huge").size = {1e12F, 1e12F, 1e12F};
  w.obj("/Far").set_local_position({1e30F, -1e30F, 1e30F});
  w.get<collider>("/Far").size = {1e30F, 1, 1e30F};
  w.obj("/Broken").set_local_position({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  w.frames(3);
  // The probe at the origin is inside the huge box; the far box reaches the clamped edge only.
  EXPECT_EQ(w.eng.contacts().contact_count(), 1U);
}

TEST(ContentPaths, GameAndCheckRefuseTheSamePaths) {
  scratch_dir dir;
  const fs::path content = dir / "content";
  write_file(content / "scenes" / "x.json", R"({"objects": []})");
  write_file(dir / "outside" / "x.json", R"({"objects": []})");
  fs::create_directory_symlink(dir / "outside", content / "linked");
  struct row {
    std::string file;
    const char* why;  // null: sound
  };
  const row rows[] = {
      {"scenes/x.json", nullptr},
      {"./scenes/x.json", nullptr},
      {(content / "scenes" / "x.json").string(), "not a path inside the content"},
      {"scenes/../scenes/x.json", "not a path inside the content"},
      {"../outside/x.json", "not a path inside the content"},
      {"linked/x.json", "leads outside the content"},
      {"", "is empty"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    const nlohmann::json build = {
        {"scenes", {{{"name", "A"}, {"file", r.file}}, {{"name", "B"}, {"file", r.file}}}}};
    write_file(content / "build.json", build.dump());
    runtime_options opt;
    opt.content = content;
    opt.profile = ":memory:";
    const std::string game = error_of([&] { runtime rt(opt); });
    const std::vector<std::string> faults = check_content(content);
    bool check_says = false;
    for (const auto& f : faults)
      check_says = check_says || (r.why && f.find(r.why) != std::string::npos);
    if (r.why == nullptr) {
      EXPECT_EQ(game, "(loaded)");
    } else {
      EXPECT_NE(game.find(r.why), std::string::npos) << game;
      EXPECT_TRUE(check_says) << "check and game disagree";
    }
  }
  // A scene name that is not a string is one fault line, not an abort.
  write_file(content / "build.json", R"({"scenes": [{"name": 5, "file": "scenes/x.json"}]})");
  const std::vector<std::string> faults = check_content(content);
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.front().find("needs a \"name\""), std::string::npos) << faults.front();
}

// Prefab files go through the same rule; the folder is resolved once per engine, so each case
// is a fresh content folder with its own engine.
TEST(ContentPaths, PrefabLinksMayNotLeadOutOfTheContent) {
  scratch_dir dir;
  const std::string prefab = R"({"root": {"name": "P"}})";
  write_file(dir / "outside" / "x.json", prefab);
  struct row {
    const char* name;
    std::function<void(const fs::path& content)> lay_out;
    const char* why;  // null: loads
  };
  const row rows[] = {
      {"a plain file", [&](const fs::path& c) { write_file(c / "prefabs" / "x.json", prefab); },
       nullptr},
      {"a link to a file inside",
       [&](const fs::path& c) {
         write_file(c / "kept" / "x.json", prefab);
         fs::create_directories(c / "prefabs");
         fs::create_symlink(c / "kept" / "x.json", c / "prefabs" / "x.json");
       },
       nullptr},
      {"the folder a link to one inside",
       [&](const fs::path& c) {
         write_file(c / "kept" / "x.json", prefab);
         fs::create_directory_symlink(c / "kept", c / "prefabs");
       },
       nullptr},
      {"a link to a file outside",
       [&](const fs::path& c) {
         fs::create_directories(c / "prefabs");
         fs::create_symlink(dir / "outside" / "x.json", c / "prefabs" / "x.json");
       },
       "leads outside the content"},
      {"the folder a link to one outside",
       [&](const fs::path& c) {
         fs::create_directories(c);
         fs::create_directory_symlink(dir / "outside", c / "prefabs");
       },
       "leads outside the content"},
      {"missing", [&](const fs::path& c) { fs::create_directories(c / "prefabs"); },
       "no prefab named 'x'"},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path content = dir / ("content" + std::to_string(n++));
    r.lay_out(content);
    test_world w;
    w.eng.set_content_dir(content);
    const std::string line = error_of([&] {
      build_scene(w.eng, nlohmann::json{{"objects", {{{"prefab", "x"}}}}}, "holder.json", "T", 0);
    });
    if (r.why == nullptr)
      EXPECT_EQ(line, "(loaded)");
    else
      EXPECT_NE(line.find(r.why), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace prowl::testing
