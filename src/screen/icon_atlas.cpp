/*
 * Reads a JSON index and the PNG it names into a buffer of RGBA pixels and a table of cells by
 * icon name. load checks the index, the image name, the file size and the claimed dimensions
 * before it decodes, then holds the cells against the decoded image. The members are assigned only
 * after the last check, so a failed load leaves the atlas as it was. find looks names up in that
 * table and does not need the pixels.
 */
#include "screen/icon_atlas.h"

#include <nlohmann/json.hpp>

#include "engine/file_bytes.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/text_escape.h"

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
  nlohmann::json index;
  try {
    index = read_json_file(index_file.string());  // bounded in size and depth
  } catch (const load_error& e) {
    why = e.what();
    return false;
  }
  // The is_object test comes first because value() throws on JSON that is not an object; a missing
  // key yields null, which fails the type tests.
  if (!index.is_object() || !index.value("image", nlohmann::json()).is_string() ||
      !index.value("icons", nlohmann::json()).is_object()) {
    why = index_file.string() + ": needs \"image\" and \"icons\"";
    return false;
  }
  const std::string image_name = index["image"].get<std::string>();
  // A name with a separator could climb out of dir, and an absolute one would replace dir in the
  // join below.
  if (image_name.empty() || image_name.find_first_of("/\\") != std::string::npos ||
      image_name == "." || image_name == "..") {
    why = index_file.string() + ": the image must be a file beside it, not '" +
          escape_text(image_name.substr(0, 80)) + "'";
    return false;
  }
  auto image_file = dir / image_name;
  bool too_large = false;
  const std::vector<unsigned char> bytes =
      read_file_bytes(image_file, max_image_file_bytes, &too_large)
          .value_or(std::vector<unsigned char>());
  if (too_large) {
    why = image_file.string() + " " + larger_than_text(max_image_file_bytes);
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The size first: a small file can claim an image of gigabytes.
  if (!bytes.empty() &&
      stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      (w > max_atlas_side || h > max_atlas_side)) {
    why = image_file.string() + ": a " + std::to_string(w) + "x" + std::to_string(h) +
          " image, at most " + std::to_string(max_atlas_side) + " a side";
    return false;
  }
  // The last argument asks for four channels whatever the file holds, so the copy below can count
  // on w * h * 4 bytes.
  unsigned char* px = bytes.empty()
                          ? nullptr
                          : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                  &h, &channels, 4);
  if (!px) {
    why = "cannot decode " + image_file.string() + (bytes.empty() ? "" : ": not a PNG image");
    return false;
  }
  std::vector<uint8_t> rgba(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(px);
  std::map<std::string, cell, std::less<>> cells;
  for (const auto& [name, v] : index["icons"].items()) {
    if (!v.is_array() || v.size() != 4 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number_integer() || !v[3].is_number_integer()) {
      why = index_file.string() + ": icon '" + name + "' is not [x, y, w, h]";
      return false;
    }
    // Compared wide: a cell of 2^40 must not wrap round into the image.
    const int64_t x = v[0].get<int64_t>(), y = v[1].get<int64_t>(), cw = v[2].get<int64_t>(),
                  ch = v[3].get<int64_t>();
    // The width is tested by subtraction, which cannot overflow since x is already known to lie in
    // 0 to w. In an image 1280 wide, x 1270 with width 16 fails because only 10 pixels remain.
    if (x < 0 || y < 0 || cw <= 0 || ch <= 0 || x > w || y > h || cw > w - x || ch > h - y) {
      why = index_file.string() + ": icon '" + name + "' lies outside the " + std::to_string(w) +
            "x" + std::to_string(h) + " image";
      return false;
    }
    cells.emplace(name, cell{static_cast<int>(x), static_cast<int>(y), static_cast<int>(cw),
                             static_cast<int>(ch)});
  }
  width_ = w;
  height_ = h;
  rgba_ = std::move(rgba);
  cells_ = std::move(cells);
  return true;
}

// The map's transparent comparison takes the string_view without building a string. The pointer is
// into cells_, so it must not be kept across a later successful load.
const icon_atlas::cell* icon_atlas::find(std::string_view name) const {
  auto it = cells_.find(name);
  return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace prowl
