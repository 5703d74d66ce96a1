/*
 * Registers the `art preview` command line, which fills one options struct and passes it to the
 * renderer through the window library's entry table, fetched only when the command runs.
 */
#include "app/art_command.h"

#include <iostream>
#include <memory>

#include "host/window_library.h"

namespace prowl {

CLI::App* add_art_command(CLI::App& app) {
  CLI::App* art = app.add_subcommand("art", "Look at the game's art without Blender");
  art->require_subcommand(1);
  // The options write into this struct during parsing, after this function has returned; the
  // callback's copy of the pointer keeps it alive until then.
  auto a = std::make_shared<art_preview_options>();
  CLI::App* preview = art->add_subcommand("preview", "Draw models in the game's renderer to a PNG");
  preview
      ->add_option("MODEL", a->models,
                   "Model name (content/models/NAME.glb) or .glb file; several, comma separated, "
                   "side by side")
      ->required();
  preview->add_option("--clip", a->clip, "Animation to pose (default: the bind pose)");
  preview->add_option("--time", a->time, "Seconds into the animation");
  preview->add_option("--coat", a->coats, "Coat or coats (comma separated), e.g. CheetahSnow");
  preview->add_option("--out", a->out, "PNG to write")->required();
  preview->add_option("--content", a->content, "Content folder");
  preview->add_option("--cell", a->cell_w, "Width of each cell in pixels");
  preview->callback([a] {
    std::string why;
    const window_entry* win = window_library(why);
    if (!win) {
      std::cerr << "prowl: art preview needs the window library: " << why << "\n";
      throw CLI::RuntimeError(1);
    }
    // The status leaves by exception even when it is 0, so code after the parse call is skipped
    // and whoever catches it must take the exit code from it.
    throw CLI::RuntimeError(win->art_preview(*a, std::cerr));
  });
  return art;
}

}  // namespace prowl
