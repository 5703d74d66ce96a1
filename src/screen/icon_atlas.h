#pragma once
// The interface icons: one RGBA atlas image made by content/tools/icons, with the cell of each
// icon by name. Decoded on the CPU (stb_image) so every front end can upload it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

class icon_atlas {
 public:
  // The widest or tallest atlas image read (the shipped one is 1280 across).
  static constexpr int max_atlas_side = 4096;
  struct cell {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, rows top first
  };

  // Reads dir/icons.json and the image it names. False with the reason when either is missing
  // or damaged, or a cell lies outside the image.
  bool load(const std::filesystem::path& dir, std::string& why);

  bool loaded() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  // Lets the pixels go once a front end has uploaded them (the cells stay).
  void drop_pixels() { std::vector<uint8_t>().swap(rgba_); }
  // Null for a name the atlas does not have.
  const cell* find(std::string_view name) const;
  const std::map<std::string, cell, std::less<>>& cells() const { return cells_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  std::map<std::string, cell, std::less<>> cells_;
};

}  // namespace prowl
