#pragma once
// `prowl check` on the animal kinds of content/catalogue.json: each kind needs its prefab, its
// model, its head in the icon atlas and its sounds in the content folder. A kind that lacks any is
// one fault line naming the kind and everything it lacks.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "profile/catalogue.h"

namespace prowl {

void check_kinds(const std::filesystem::path& content, std::span<const catalogue::kind_facts> kinds,
                 std::vector<std::string>& faults);

}  // namespace prowl
