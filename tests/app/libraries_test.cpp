// The `prowl` binary itself needs no window, GL or font library: headless commands start without
// them, and the window library brings them in only when a window or a drawn frame is asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/native_only.h"

namespace {

std::string needed_libraries(const std::string& file) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("readelf -d " + file + " 2>&1").c_str(), "r"),
                                          pclose);
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p.get()))
    if (std::string line = buf; line.find("(NEEDED)") != std::string::npos) out += line;
  return out;
}

TEST(Libraries, TheBinaryNeedsNoWindowLibraryAndTheWindowLibraryDoes) {
  PROWL_NATIVE_ONLY("reads the native binary's libraries");
  std::string prowl = needed_libraries(PROWL_BINARY);
  ASSERT_NE(prowl.find("libc.so"), std::string::npos) << "readelf did not read the binary";
  for (const char* lib : {"libSDL2", "libGLESv2", "libEGL", "libfreetype", "libSDL2_ttf"})
    EXPECT_EQ(prowl.find(lib), std::string::npos) << lib << " in\n" << prowl;

  std::string bin = PROWL_BINARY;
  std::string window = needed_libraries(bin.substr(0, bin.rfind('/')) + "/prowl_window.so");
  EXPECT_NE(window.find("libSDL2"), std::string::npos) << window;
  EXPECT_NE(window.find("libGLESv2"), std::string::npos) << window;
}

}  // namespace
