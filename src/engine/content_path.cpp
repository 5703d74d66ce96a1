/*
 * Turns paths named by content data into files inside the content folder, and reads the build list
 * made of such paths. A path is judged by its text first, then resolved through symlinks and
 * compared with the resolved content folder. resolved_content_folder and plain_file_in split that
 * work, so many files of one folder share a single resolution.
 */
#include "engine/content_path.h"

#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/text_escape.h"

namespace prowl {

std::filesystem::path content_file(const std::filesystem::path& content_dir,
                                   std::string_view relative, const std::string& what) {
  // Errors show at most 200 bytes of the path, escaped, since it comes from data.
  const std::string shown = "'" + escape_text(relative.substr(0, 200)) + "'";
  if (relative.empty()) throw load_error(what + " is empty");
  if (relative.find('\0') != std::string_view::npos)
    throw load_error(what + " " + shown + " holds a NUL byte");
  const std::filesystem::path rel{std::string(relative)};
  // An absolute right side would replace base in base / rel. The root parts are tested on their
  // own because on Windows "C:x" and "\x" are not absolute yet still leave the folder.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    throw load_error(what + " " + shown + " is not a path inside the content");
  for (const auto& part : rel)
    if (part == "..") throw load_error(what + " " + shown + " is not a path inside the content");
  // Symlinks are followed before the test: a link inside the content may not lead out of it.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(content_dir, ec);
  if (ec) throw load_error(what + " " + shown + ": the content folder cannot be resolved");
  // A missing file passes, since weakly_canonical accepts a tail that does not exist; the reader
  // finds that out later.
  const std::filesystem::path full = std::filesystem::weakly_canonical(base / rel, ec);
  if (ec) throw load_error(what + " " + shown + " cannot be resolved");
  // Compared part by part, not as text: "/a/content2/x" begins with the text "/a/content", but its
  // part "content2" differs from "content".
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b, ++f)
    if (f == full.end() || *f != *b)
      throw load_error(what + " " + shown + " leads outside the content");
  return content_dir / rel;
}

std::optional<std::filesystem::path> resolved_content_folder(
    const std::filesystem::path& content_dir, std::string_view folder) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(content_dir, ec);
  if (ec) return std::nullopt;
  std::filesystem::path full = std::filesystem::weakly_canonical(base / folder, ec);
  if (ec) return std::nullopt;
  auto b = base.begin();
  auto f = full.begin();
  // No check of the text came before, so a folder with ".." or an absolute one is refused here if
  // it resolves to somewhere outside.
  for (; b != base.end(); ++b, ++f)
    if (f == full.end() || *f != *b) return std::nullopt;
  return full;
}

bool plain_file_in(const std::filesystem::path& resolved_folder, std::string_view name) {
  std::error_code ec;
  // symlink_status looks at the link itself and not at its target. A missing file may also set ec,
  // so not_found is tested before ec.
  const auto st = std::filesystem::symlink_status(resolved_folder / name, ec);
  if (st.type() == std::filesystem::file_type::not_found) return true;
  return !ec && st.type() != std::filesystem::file_type::symlink;
}

std::vector<build_entry> read_build_list(const std::filesystem::path& content_dir,
                                         std::vector<std::string>* faults) {
  const std::string label = (content_dir / "build.json").string();
  return parse_build_list(read_json_file(label), content_dir, label, faults);
}

std::vector<build_entry> parse_build_list(const nlohmann::json& build,
                                          const std::filesystem::path& content_dir,
                                          const std::string& label,
                                          std::vector<std::string>* faults) {
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array())
    throw load_error(escape_text(label) + ": needs a \"scenes\" array");
  std::vector<build_entry> out;
  int index = -1;
  for (const auto& s : build["scenes"]) {
    // Counted before the entry is checked, so one left out leaves a gap: with entry 1 of three
    // unusable, the others keep indexes 0 and 2.
    ++index;
    const std::string at = escape_text(label) + ": scene " + std::to_string(index);
    try {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
          !s["file"].is_string())
        throw load_error(at + " needs a \"name\" and a \"file\" string");
      out.push_back(
          {index, s["name"].get<std::string>(),
           content_file(content_dir, s["file"].get_ref<const std::string&>(), at + " file")});
    } catch (const load_error& e) {
      if (!faults) throw;
      faults->push_back(e.what());
    }
  }
  return out;
}

}  // namespace prowl
