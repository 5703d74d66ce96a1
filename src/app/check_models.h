#pragma once
// The models the content names: each must exist and load, keep within its budgets (an animal at
// most 2,000 triangles and 200 KB, at most 32 joints) and have every animation the clips of its
// animator name.
#include <filesystem>
#include <string>
#include <vector>

namespace prowl {

inline constexpr int model_triangle_budget = 2000;
inline constexpr std::size_t model_byte_budget = 200 * 1024;

// Appends one line per fault, each naming the file and object that names the model.
void check_models(const std::filesystem::path& content, std::vector<std::string>& faults);

}  // namespace prowl
