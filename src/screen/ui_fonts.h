#pragma once
// The interface's two faces: the text font for words and the display font for titles and
// numbers, both shipped in content/fonts. Which face a label is set in follows from its text and
// size alone, so the painter and the layout check always agree.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "screen/text_font.h"

namespace prowl {

inline constexpr const char* text_font_file = "Lato-Bold.ttf";
inline constexpr const char* display_font_file = "LeagueSpartan-Bold.otf";
// Labels this large are titles.
inline constexpr float display_title_size = 48;

// Numbers ("1,250", "3 / 10", "+500", "x2") and titles take the display font.
bool uses_display_font(std::string_view text, float font_size);

struct interface_fonts {
  std::unique_ptr<text_font> text, display;

  // From dir (a content folder's fonts/); PROWL_FONT, when set, replaces the text font. A face
  // that does not load is left null with the reason added to `why`.
  static interface_fonts load(const std::filesystem::path& dir, std::string& why);
  // The fonts folder of a content folder, else of the content this build ships.
  static std::filesystem::path folder_for(const std::filesystem::path& content_dir);

  // The face a label is set in; null when neither loaded.
  const text_font* for_label(std::string_view text, float font_size) const;
};

// The size a text is drawn at when the player asks for larger text: `size` times `scale`, less
// where the box (w x h, wrapped at w unless one_line) has no room for that, never below `size`.
// The face stays the one `size` chooses, so a word grown past a title's size keeps its face.
float grown_font_size(const text_font* face, std::string_view text, float size, float scale,
                      float w, float h, bool one_line);

}  // namespace prowl
