/*
 * Checks each kind's files and icon against the content folder, collecting what is missing in a
 * list per kind and joining it into a single fault line. Kinds that lack nothing add no line.
 */
#include "app/check_kinds.h"

#include <system_error>

#include "engine/text_escape.h"
#include "screen/icon_atlas.h"

namespace prowl {

namespace {

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool is_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void check_kinds(const std::filesystem::path& content, std::span<const catalogue::kind_facts> kinds,
                 std::vector<std::string>& faults) {
  icon_atlas atlas;
  std::string why;
  const bool icons = atlas.load(content / "icons", why);  // check_media names a missing atlas
  for (const catalogue::kind_facts& k : kinds) {
    std::vector<std::string> lacks;
    auto need = [&](std::string_view what, std::string_view folder, std::string_view name,
                    std::string_view ext) {
      const std::string rel = std::string(folder) + "/" + std::string(name) + std::string(ext);
      if (name.empty())
        lacks.push_back("no " + std::string(what));
      else if (!is_file(content / rel))
        lacks.push_back("no " + std::string(what) + " (" + rel + ")");
    };
    need("prefab", "prefabs", k.prefab, ".json");
    need("model", "models", k.model, ".glb");
    // An empty icon name is a fault even without an atlas, but the lookup needs a loaded one;
    // otherwise one missing atlas would fault every kind that names an icon.
    if (k.icon.empty())
      lacks.push_back("no icon");
    else if (icons && !atlas.find(k.icon))
      lacks.push_back("no icon (" + std::string(k.icon) + " is not in the icon atlas)");
    need("death sound", "sounds", k.die_sound, ".ogg");
    // An attack sound is optional, so an empty name is skipped here, whereas need() would report
    // it.
    if (!k.attack_sound.empty()) need("attack sound", "sounds", k.attack_sound, ".ogg");
    if (lacks.empty()) continue;
    std::string line = "catalogue.json: kind " + std::string(k.kind) + " has ";
    for (std::size_t i = 0; i < lacks.size(); ++i) line += (i ? ", " : "") + lacks[i];
    faults.push_back(escape_text(line));
  }
}

}  // namespace prowl
