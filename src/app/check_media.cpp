/*
 * Collects the texts and sound clips that the JSON files under scenes and prefabs name, then holds
 * them against the fonts, sounds and icons of the same content folder. walk fills one list of
 * labels and one of sounds, and check_media reads both once all files are through. A fault is
 * appended to the caller's list and the run goes on, so one pass reports problems of every kind.
 */
#include "app/check_media.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/text_escape.h"
#include "screen/icon_atlas.h"
#include "screen/sound_file.h"
#include "screen/text_font.h"
#include "screen/ui_fonts.h"

namespace prowl {

namespace {

// where reads "scenes/menu.json: /Canvas/Title: Text" and goes into the fault line as it stands.
struct label_use {
  std::string where, text;
  float font_size;
};
struct sound_use {
  std::string where, clip;
};

// Texts and sounds named anywhere under an object of a scene or prefab file.
void walk(const nlohmann::json& o, const std::string& file, const std::string& parent,
          std::vector<label_use>& labels, std::vector<sound_use>& sounds) {
  if (!o.is_object()) return;
  // An object without a name goes by its prefab, and by "?" when it has neither, so the path keeps
  // one step per level.
  const std::string path = parent + "/" + o.value("name", o.value("prefab", std::string("?")));
  if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
    for (const auto& c : *cs) {
      if (!c.is_object()) continue;
      const std::string type = c.value("type", std::string());
      const std::string where = file + ": " + path + ": " + type;
      if (type == "Text" && c.contains("text") && c["text"].is_string()) {
        const auto size = c.find("font_size");
        // The size matters because the face is chosen by text and size together; a label that
        // gives no number counts as 36.
        labels.push_back({where, c["text"].get<std::string>(),
                          size != c.end() && size->is_number() ? size->get<float>() : 36.0F});
      }
      // Both keys are looked up on both component types. An empty string means no sound and is
      // left out.
      for (const char* key : {"clip", "sound"})
        if ((type == "AudioSource" || type == "Button") && c.contains(key) && c[key].is_string() &&
            !c[key].get<std::string>().empty())
          sounds.push_back({where + " " + key, c[key].get<std::string>()});
    }
  if (auto kids = o.find("children"); kids != o.end() && kids->is_array())
    for (const auto& k : *kids) walk(k, file, path, labels, sounds);
}

// Pads to at least four digits: 0xE9 gives U+00E9 and 0x1F600 gives U+1F600. Even eight digits fit
// the buffer.
std::string code_point_text(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  return hex;
}

}  // namespace

void check_media(const std::filesystem::path& content, std::vector<std::string>& faults) {
  std::vector<label_use> labels;
  std::vector<sound_use> sounds;
  for (const char* dir : {"scenes", "prefabs"}) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop here instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(content / dir, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the fault lines in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      nlohmann::json doc;
      try {
        doc = read_json_file(f.string());
      } catch (const load_error&) {
        continue;  // the scene checks name a file that does not read
      }
      const std::string rel = std::string(dir) + "/" + f.filename().string();
      if (doc.contains("objects") && doc["objects"].is_array())
        for (const auto& o : doc["objects"]) walk(o, rel, "", labels, sounds);
      if (doc.contains("root")) walk(doc["root"], rel, "", labels, sounds);
    }
  }

  // Fonts: each face loads, and has a glyph for each letter of the labels set in it. The game's
  // own texts are names, digits and the signs numbers are written with.
  const std::filesystem::path fonts = content / "fonts";
  interface_fonts faces;
  for (auto [slot, file] :
       {std::pair{&faces.text, text_font_file}, {&faces.display, display_font_file}}) {
    std::string why;
    *slot = text_font::load(fonts / file, why);
    // A face that fails to load leaves its slot null and costs one fault; the other is still
    // tried.
    if (!*slot) faults.push_back(why);
  }
  // Added after the scene labels, so a glyph missing from both is reported against the scene
  // object that shows it.
  labels.push_back({"the numbers the game writes", "0123456789 ,./:+-x%$", 60});
  // Keyed by face and letter: a letter missing from one face is told once, at the first label that
  // needs it, however many others use it.
  std::set<std::pair<const text_font*, char32_t>> missing;
  for (const label_use& l : labels) {
    const text_font* f = faces.for_label(l.text, l.font_size);
    if (!f) continue;
    // The loop has no step of its own, since next_code_point moves i past the bytes it reads.
    for (std::size_t i = 0; i < l.text.size();) {
      const char32_t cp = next_code_point(l.text, i);
      if (cp == U' ' || cp == U'\n' || cp == U'\t' || f->has_glyph(cp)) continue;
      if (!missing.insert({f, cp}).second) continue;
      faults.push_back((fonts / f->name()).string() + ": has no glyph for " + code_point_text(cp) +
                       ", which " + l.where + " shows (as a box)");
    }
  }

  // Sounds: every file decodes, and every sound a scene names has a file.
  const std::filesystem::path dir = content / "sounds";
  std::set<std::string> present;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".ogg" || e.path().extension() == ".wav") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string why;
    // Only files that decode enter present, under their name without extension, which is how
    // scenes name a clip.
    if (decode_sound_file(f, &why))
      present.insert(f.stem().string());
    else
      faults.push_back(escape_text(why));
  }
  std::set<std::string> told;
  for (const sound_use& s : sounds)
    if (!present.count(s.clip) && told.insert(s.where + s.clip).second) {
      // A file that is there but did not decode already has its fault from the loop above, so only
      // a clip with neither an .ogg nor a .wav is told here.
      const bool there = std::filesystem::exists(dir / (s.clip + ".ogg"), ec) ||
                         std::filesystem::exists(dir / (s.clip + ".wav"), ec);
      if (!there)
        faults.push_back(s.where + " '" + escape_text(s.clip.substr(0, 60)) +
                         "' names no sound in " + dir.string());
    }

  // The icon atlas: without it every screen is drawn without its icons.
  icon_atlas atlas;
  if (std::string why; !atlas.load(content / "icons", why)) faults.push_back(escape_text(why));
}

}  // namespace prowl
