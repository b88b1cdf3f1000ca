#pragma once
// What a person's keys and typed text mean to the window system: SDL's key
// codes as virtual keys, and typed text as characters of the system code
// page. Kept apart from the window so that it can be tested without one.
#include "display.h"

#include <SDL.h>

#include <vector>

namespace dos {
class CodePage;
}

namespace display {

// The key event for a key going down; false when the key has no virtual
// key and no Ctrl or Alt is held, since its character then comes as text.
bool KeyDownEvent(SDL_Keycode key, Uint16 modifiers, InputEvent& out);

// One key event per character of the typed UTF-8 text; characters the code
// page lacks are dropped. A space also carries its virtual key.
std::vector<InputEvent> TextEvents(const dos::CodePage& codePage, const char* utf8, Uint16 modifiers);

// True while Ctrl or the left Alt is held: the key-down event then carries
// the character, and SDL's text for it is not typed again.
bool CommandModifiers(Uint16 modifiers);

}  // namespace display
