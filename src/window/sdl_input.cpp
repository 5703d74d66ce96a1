/*
 * Translates SDL events into calls on the front end, which sees only its own keys, pad buttons,
 * points and stick values. Mouse and fingers share the same three pointer calls, told apart by an
 * id. Apart from opening and closing controllers and switching text input, nothing is kept here:
 * the state lives in SDL and the front end.
 */
#include "window/sdl_input.h"

namespace prowl {

key key_from_sdl(const SDL_Keysym& k) {
  // Matches the symbol the layout gives, not the key's position, so the letters move with the
  // user's keyboard layout.
  switch (k.sym) {
    case SDLK_LEFT:
      return key::left;
    case SDLK_RIGHT:
      return key::right;
    case SDLK_UP:
      return key::up;
    case SDLK_DOWN:
      return key::down;
    case SDLK_a:
      return key::a;
    case SDLK_d:
      return key::d;
    case SDLK_s:
      return key::s;
    case SDLK_w:
      return key::w;
    case SDLK_e:
      return key::e;
    case SDLK_SPACE:
      return key::space;
    case SDLK_ESCAPE:
      return key::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Alt with either Enter key toggles fullscreen, as F11 does.
      return (k.mod & KMOD_ALT) ? key::fullscreen : key::enter;
    case SDLK_BACKSPACE:
      return key::backspace;
    case SDLK_F1:
      return key::f1;
    case SDLK_F11:
      return key::fullscreen;
    case SDLK_QUESTION:
      return key::question;
    case SDLK_SLASH:
      // "?" is Shift and the slash key on most layouts.
      return (k.mod & KMOD_SHIFT) ? key::question : key::other;
    case SDLK_1:
    case SDLK_KP_1:
      return key::digit1;
    case SDLK_2:
    case SDLK_KP_2:
      return key::digit2;
    case SDLK_3:
    case SDLK_KP_3:
      return key::digit3;
    case SDLK_4:
    case SDLK_KP_4:
      return key::digit4;
    case SDLK_5:
    case SDLK_KP_5:
      return key::digit5;
    default:
      // Unmapped keys still reach the front end as other, whereas unmapped pad buttons are
      // dropped.
      return key::other;
  }
}

void handle_sdl_event(front_end& fe, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      fe.request_quit();
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse event. Those are skipped here and below, or one tap
      // would press twice, once as a finger and once as the mouse. Real mouse positions are
      // already in window points and need no scaling.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        fe.pointer_down(front_end::mouse, static_cast<float>(e.button.x),
                        static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        fe.pointer_move(front_end::mouse, static_cast<float>(e.motion.x),
                        static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        fe.pointer_up(front_end::mouse, static_cast<float>(e.button.x),
                      static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come as fractions of the window; the front end takes points.
      const canvas_view& v = fe.view();
      // The view is measured in pixels, so the fraction becomes pixels first and points after: 0.5
      // of a 2560 pixel width is 1280 pixels, or 640 points at two pixels per point.
      float x = e.tfinger.x * static_cast<float>(v.width);
      float y = e.tfinger.y * static_cast<float>(v.height);
      float ppp = fe.pixels_per_point();
      x /= ppp;
      y /= ppp;
      // Clearing the top bit keeps the id from ever being negative.
      auto id = static_cast<int64_t>(e.tfinger.fingerId & 0x7FFFFFFFFFFFFFFF);
      if (e.type == SDL_FINGERDOWN)
        fe.pointer_down(id, x, y);
      else if (e.type == SDL_FINGERMOTION)
        fe.pointer_move(id, x, y);
      else
        fe.pointer_up(id, x, y);
      break;
    }
    case SDL_KEYDOWN:
      // Holding a key makes SDL send further key downs; the flag lets the front end tell these
      // from the first press.
      fe.key_down(key_from_sdl(e.key.keysym), e.key.repeat != 0);
      break;
    case SDL_KEYUP:
      fe.key_up(key_from_sdl(e.key.keysym));
      break;
    case SDL_TEXTINPUT:
      fe.text(e.text.text);
      break;
    // Here which is a device index, as the open call wants; in the removal, button and axis events
    // it is an instance id.
    case SDL_CONTROLLERDEVICEADDED:
      // Plugged in while the game runs, or there at the start: it plays from then on.
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Null when this controller was never opened, and then there is nothing to close.
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        SDL_GameControllerClose(c);
        fe.pad_stick(0, 0);  // a pad pulled out mid-run lets go of the stick
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = pad_button_from_sdl(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
          fe.pad_down(*b);
        else
          fe.pad_up(*b);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // Only the left stick steers; the right stick and the triggers are ignored.
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        break;
      // Both axes of the stick: the other one as the controller holds it now.
      SDL_GameController* c = SDL_GameControllerFromInstanceID(e.caxis.which);
      // The moved axis takes its value from the event, the other is asked of the controller, since
      // the front end wants both at once. Without an open controller the other axis counts as
      // centred.
      const auto read = [&](SDL_GameControllerAxis axis) {
        const Sint16 v = e.caxis.axis == axis ? e.caxis.value
                         : c                  ? SDL_GameControllerGetAxis(c, axis)
                                              : 0;
        // Full right or down, 32767, gives exactly 1; the far negative end, -32768, falls a hair
        // beyond -1.
        return static_cast<float>(v) / 32767.0F;
      };
      fe.pad_stick(read(SDL_CONTROLLER_AXIS_LEFTX), read(SDL_CONTROLLER_AXIS_LEFTY));
      break;
    }
    // Window events are passed over here; the frame loop handles a size change itself.
    default:
      break;
  }
}

std::optional<pad_button> pad_button_from_sdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return pad_button::a;
    case SDL_CONTROLLER_BUTTON_B:
      return pad_button::b;
    case SDL_CONTROLLER_BUTTON_X:
      return pad_button::x;
    case SDL_CONTROLLER_BUTTON_Y:
      return pad_button::y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return pad_button::back;
    case SDL_CONTROLLER_BUTTON_START:
      return pad_button::start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return pad_button::left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return pad_button::right_shoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return pad_button::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return pad_button::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return pad_button::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return pad_button::dpad_right;
    default:
      // An empty result makes the caller drop both the press and the release, so the front end
      // never sees half of a pair.
      return std::nullopt;
  }
}

void sync_text_input(const front_end& fe) {
  // SDL's own state is compared with what is wanted, so this can run every frame and calls SDL
  // only when the two differ.
  bool on = SDL_IsTextInputActive() == SDL_TRUE;
  if (fe.wants_text() && !on)
    SDL_StartTextInput();
  else if (!fe.wants_text() && on)
    SDL_StopTextInput();
}

}  // namespace prowl
