#pragma once
// What a path named by content data may be: one rule for the game and for `prowl check`.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

// The file `relative` names inside `content_dir` (content_dir / relative). Throws load_error
// (naming `what`, e.g. "content/build.json: scene file") when it is empty, absolute, holds a NUL or
// a ".." part, or leads outside the content folder once symlinks are resolved.
std::filesystem::path content_file(const std::filesystem::path& content_dir,
                                   std::string_view relative, const std::string& what);
// content_dir with its symlinks resolved; nullopt when that fails.
std::optional<std::filesystem::path> resolved_content_dir(const std::filesystem::path& content_dir);
// The same as above for many files of one folder: `resolved` is resolved_content_dir(content_dir),
// worked out once by the caller (null: worked out here).
std::filesystem::path content_file(const std::filesystem::path& content_dir,
                                   const std::filesystem::path* resolved, std::string_view relative,
                                   const std::string& what);

struct build_entry {
  int index = 0;  // position in the list
  std::string name;
  std::filesystem::path file;
};

// The scenes of content_dir/build.json by build index. Throws load_error with one line for a
// build list that cannot be read at all; with `faults`, an entry that is unusable adds its line
// there and is left out, otherwise it throws.
std::vector<build_entry> read_build_list(const std::filesystem::path& content_dir,
                                         std::vector<std::string>* faults = nullptr);
// The same for a build list already parsed, named `label` in errors.
std::vector<build_entry> parse_build_list(const nlohmann::json& build,
                                          const std::filesystem::path& content_dir,
                                          const std::string& label,
                                          std::vector<std::string>* faults = nullptr);

}  // namespace prowl
