#include "engine/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace prowl::testing
