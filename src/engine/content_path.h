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

// For many files of one folder: the folder content_dir/folder resolved, when it lies inside the
// content once symlinks are followed (nullopt otherwise, or when it cannot be resolved).
std::optional<std::filesystem::path> resolved_content_folder(
    const std::filesystem::path& content_dir, std::string_view folder);
// Whether `name` in a folder resolved as above is no symlink (or is not there): then
// content_file(content_dir, folder/name) is plainly content_dir/folder/name. False means "ask
// content_file", which says why a path is refused.
bool plain_file_in(const std::filesystem::path& resolved_folder, std::string_view name);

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
