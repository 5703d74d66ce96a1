/*
 * Turns a JSON index and the PNG it names into RGBA pixels in memory and a table of named
 * rectangles. Loading works on locals and replaces the members only after the last check, so a
 * failed load leaves the previous atlas as it was. The stb_image decoder is built in here without
 * stdio, so the file is read separately and decoded from memory.
 */
#include "app/window/icon_atlas.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/file_bytes.h"

#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace prowl {

bool icon_atlas::load(const std::filesystem::path& dir, std::string& why) {
  auto index_file = dir / "icons.json";
  std::ifstream in(index_file);
  if (!in) {
    why = "cannot read " + index_file.string();
    return false;
  }
  nlohmann::json index;
  try {
    in >> index;
  } catch (const std::exception& e) {
    why = index_file.string() + ": " + e.what();
    return false;
  }
  // The object test comes first because value() throws on other JSON types; a missing key yields
  // null and fails like a wrong type.
  if (!index.is_object() || !index.value("image", nlohmann::json()).is_string() ||
      !index.value("icons", nlohmann::json()).is_object()) {
    why = index_file.string() + ": needs \"image\" and \"icons\"";
    return false;
  }
  auto image_file = dir / index["image"].get<std::string>();
  const std::vector<unsigned char> bytes =
      read_file_bytes(image_file).value_or(std::vector<unsigned char>());
  int w = 0, h = 0, channels = 0;
  // The final 4 forces four channels whatever the PNG stores, which the size computed below relies
  // on.
  unsigned char* px = bytes.empty()
                          ? nullptr
                          : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                  &h, &channels, 4);
  if (!px) {
    why = "cannot decode " + image_file.string();
    return false;
  }
  // Copied and freed at once, so the early returns below have nothing to release.
  std::vector<uint8_t> rgba(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(px);
  std::map<std::string, cell, std::less<>> cells;
  for (const auto& [name, v] : index["icons"].items()) {
    if (!v.is_array() || v.size() != 4 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number_integer() || !v[3].is_number_integer()) {
      why = index_file.string() + ": icon '" + name + "' is not [x, y, w, h]";
      return false;
    }
    cell c{v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
    // Touching the edge is allowed: in a 64-wide image x=48, w=16 passes, w=17 fails.
    if (c.x < 0 || c.y < 0 || c.w <= 0 || c.h <= 0 || c.x + c.w > w || c.y + c.h > h) {
      why = index_file.string() + ": icon '" + name + "' lies outside the " + std::to_string(w) +
            "x" + std::to_string(h) + " image";
      return false;
    }
    cells.emplace(name, c);
  }
  width_ = w;
  height_ = h;
  rgba_ = std::move(rgba);
  cells_ = std::move(cells);
  return true;
}

// The pointer refers into cells_, so don't keep it across another successful load.
const icon_atlas::cell* icon_atlas::find(std::string_view name) const {
  auto it = cells_.find(name);
  return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace prowl
