/*
 * Draws every named model in every coat into one row of cells in an offscreen window, then reads
 * the row back and writes it as a PNG. Models load and the clip is checked against each of them
 * before a window is opened, so a bad name fails without needing GL. Problems go to err; the
 * result is 2 when no model is named, 1 for other failures and 0 on success.
 */
#include "window/art_preview.h"

#include <SDL_opengles2.h>

#include <memory>
#include <ostream>
#include <sstream>

#include "engine/model.h"
#include "frontend/gl_renderer.h"
#include "host/runtime.h"
#include "screen/png.h"
#include "window/window.h"

namespace prowl {

namespace {

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  // Empty parts are dropped: "a,,b," gives a and b, and an empty string gives an empty list.
  // Spaces are kept as part of a name.
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(part);
  return out;
}

}  // namespace

int run_art_preview(const art_preview_options& a, std::ostream& err) {
  std::filesystem::path content =
      a.content.empty() ? default_content_dir() : std::filesystem::path(a.content);
  std::vector<std::shared_ptr<const model>> models;
  for (const std::string& name : split(a.models)) {
    // A name ending in .glb is used as a path as it stands; "x" becomes models/x.glb under the
    // content directory.
    std::filesystem::path file =
        name.ends_with(".glb") ? std::filesystem::path(name) : content / "models" / (name + ".glb");
    try {
      models.push_back(load_model(file));
    } catch (const model_error& e) {
      err << "prowl: " << e.what() << "\n";
      return 1;
    }
  }
  if (models.empty()) {
    err << "prowl: art preview: name at least one model\n";
    return 2;
  }
  std::vector<std::string> coats = split(a.coats);
  if (coats.empty()) coats.push_back("default");
  if (!a.clip.empty())
    for (const auto& m : models)
      if (!m->find_animation(a.clip)) {
        err << "prowl: " << m->file << ": no animation '" << a.clip << "'\n";
        return 1;
      }
  // One cell per model and coat, in a row.
  int cells = static_cast<int>(models.size() * coats.size());
  int w = a.cell_w * cells, h = a.cell_h;
  std::string why;
  auto win = gl_window::open("Prowl art", w, h, true, why);
  if (!win) {
    err << "prowl: art preview: " << why << "\n";
    return 1;
  }
  try {
    // Declared after win, so it is destroyed while the GL context still exists.
    gl_renderer gl;
    int i = 0;
    for (const auto& m : models)
      for (const auto& c : coats) {
        gl.draw_model_preview(*m, a.clip, a.time, c, i * a.cell_w, 0, a.cell_w, a.cell_h,
                              {0.93F, 0.88F, 0.74F});
        ++i;
      }
    if (!write_png(a.out, w, h, read_frame(w, h))) {
      err << "prowl: cannot write " << a.out << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << "prowl: art preview: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace prowl
