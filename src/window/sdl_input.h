#pragma once
// SDL's events into the shared input rules of the front end.
#include <SDL.h>

#include <optional>

#include "frontend/front_end.h"

namespace prowl {

key key_from_sdl(const SDL_Keysym& k);
// A game controller's button in the standard layout; nothing for the ones the game leaves alone.
std::optional<pad_button> pad_button_from_sdl(Uint8 button);

// One event of SDL's queue; window points scale to the drawable through the front end.
void handle_sdl_event(front_end& fe, const SDL_Event& e);

// Turns SDL's text input on or off as the focused field asks; call after events and ticks.
void sync_text_input(const front_end& fe);

}  // namespace prowl
