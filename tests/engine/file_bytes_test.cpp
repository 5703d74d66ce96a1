#include "engine/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

// Whole files, whatever their bytes or size across the read chunks; nothing for what is not one.
TEST(FileBytes, WholeFileOrNothing) {
  scratch_dir dir;
  std::string big(200000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i % 256);
  for (const std::string& bytes : {std::string(), std::string("a\0b\r\n\xff", 6), big}) {
    SCOPED_TRACE(bytes.size());
    const auto file = dir / "f.bin";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(read_file_bytes<std::string>(file), bytes);
    const auto as_vector = read_file_bytes(file);
    ASSERT_TRUE(as_vector);
    EXPECT_EQ(std::string(as_vector->begin(), as_vector->end()), bytes);
  }
  EXPECT_FALSE(read_file_bytes(dir / "missing"));
  EXPECT_FALSE(read_file_bytes(dir.path())) << "a folder is not read as an empty file";
}

// A file past its kind's limit is refused by its size before a byte is read, and one that says no
// size (a device of endless zeros) once it passes the limit; a scene names the limit.
TEST(FileBytes, FilesPastTheLimitAreRefusedBeforeTheyAreRead) {
  scratch_dir dir;
  const auto file = dir / "big.json";
  { std::ofstream(file, std::ios::binary); }
  std::filesystem::resize_file(file, 2'000'000'000);  // sparse: two gigabytes of zeros
  bool too_large = false;
  EXPECT_FALSE(read_file_bytes(file, max_json_file_bytes, &too_large));
  EXPECT_TRUE(too_large);
  try {
    read_json_file(file.string());
    ADD_FAILURE() << "read";
  } catch (const load_error& e) {
    EXPECT_EQ(std::string(e.what()), file.string() + ": is larger than 16 MB");
  }
  too_large = false;
  EXPECT_FALSE(read_file_bytes("/dev/zero", 1000, &too_large));
  EXPECT_TRUE(too_large);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "{}";
  EXPECT_EQ(read_file_bytes<std::string>(file, 2, &too_large), "{}")
      << "the limit itself is allowed";
  EXPECT_FALSE(too_large);
}

}  // namespace
}  // namespace prowl::testing
