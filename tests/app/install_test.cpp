// `cmake --install` into a scratch prefix: the binary, the window library, the content with its
// sounds and fonts, the .desktop file and the icon land under it, and the installed prowl plays
// the bot from content found beside itself (with no PROWL_CONTENT and from another folder).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/file_bytes.h"
#include "services/scratch_dir.h"
#include "support/native_only.h"

namespace prowl::testing {
namespace {

namespace fs = std::filesystem;

std::pair<int, std::string> sh(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string read_text(const fs::path& p) { return read_file_bytes<std::string>(p).value_or(""); }

TEST(Install, PutsTheGameUnderThePrefixAndTheInstalledBotPlaysFromThere) {
  PROWL_NATIVE_ONLY("installs the native build and runs it");
  scratch_dir prefix;
  auto [rc, log] =
      sh("cmake --install " + std::string(PROWL_BUILD_DIR) + " --prefix " + prefix.path().string());
  ASSERT_EQ(rc, 0) << log;

  const fs::path content = prefix / "share/prowl/content";
  for (const fs::path& f :
       {prefix / "bin/prowl", prefix / "lib/prowl/prowl_window.so", content / "build.json",
        content / "scenes/main_menu.json", content / "sounds/menu_theme.ogg",
        prefix / "share/applications/prowl.desktop",
        prefix / "share/icons/hicolor/256x256/apps/prowl.png"})
    EXPECT_TRUE(fs::exists(f)) << f;
  bool font = false;
  for (const auto& e : fs::directory_iterator(content / "fonts"))
    font |= e.path().extension() == ".ttf" || e.path().extension() == ".otf";
  EXPECT_TRUE(font) << "no font under " << content / "fonts";
  EXPECT_FALSE(fs::exists(content / "tools")) << "the generators are not part of the game";
  std::string desktop = read_text(prefix / "share/applications/prowl.desktop");
  EXPECT_NE(desktop.find("Exec=prowl"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("Icon=prowl"), std::string::npos) << desktop;
  EXPECT_EQ(read_text(prefix / "share/icons/hicolor/256x256/apps/prowl.png").substr(1, 3), "PNG");

  // From another folder, with a scratch home and no content named: the content beside it.
  std::string env = "cd / && env -u PROWL_CONTENT HOME=" + (prefix / "home").string() +
                    " XDG_DATA_HOME=" + (prefix / "home/data").string() +
                    " LSAN_OPTIONS=" + "suppressions=" + std::string(PROWL_TEST_SOURCE_DIR) +
                    "/window/lsan.supp ";
  auto [played, out] = sh(env + (prefix / "bin/prowl").string() + " autoplay --levels 1-2");
  EXPECT_EQ(played, 0) << out;
  EXPECT_NE(out.find("2 of 2 levels completed"), std::string::npos) << out;
  // It is that content and no other: without its build list the installed game cannot start.
  fs::remove(content / "build.json");
  auto [broken, why] = sh(env + (prefix / "bin/prowl").string() + " autoplay --levels 1-1");
  EXPECT_NE(broken, 0);
  EXPECT_NE(why.find((prefix / "share/prowl/content").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace prowl::testing
