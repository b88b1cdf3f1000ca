#include "keys.h"

#include "codepage.h"

#include <platform/pm.h>

#include <string>
#include <string_view>

namespace display {

namespace {

struct VirtualKey {
  SDL_Keycode key;
  uint16_t virtualKey;
  char character;  // what the key also types, or 0
};

constexpr VirtualKey kVirtualKeys[] = {
    {SDLK_BACKSPACE, VK_BACKSPACE, '\b'},
    {SDLK_TAB, VK_TAB, '\t'},
    {SDLK_RETURN, VK_NEWLINE, '\r'},
    {SDLK_KP_ENTER, VK_ENTER, '\r'},
    {SDLK_ESCAPE, VK_ESC, 0x1B},
    {SDLK_PAGEUP, VK_PAGEUP, 0},
    {SDLK_PAGEDOWN, VK_PAGEDOWN, 0},
    {SDLK_END, VK_END, 0},
    {SDLK_HOME, VK_HOME, 0},
    {SDLK_LEFT, VK_LEFT, 0},
    {SDLK_UP, VK_UP, 0},
    {SDLK_RIGHT, VK_RIGHT, 0},
    {SDLK_DOWN, VK_DOWN, 0},
    {SDLK_INSERT, VK_INSERT, 0},
    {SDLK_DELETE, VK_DELETE, 0},
};

uint16_t HeldFlags(Uint16 modifiers) {
  uint16_t flags = 0;
  if (modifiers & KMOD_SHIFT) flags |= KC_SHIFT;
  if (modifiers & KMOD_CTRL) flags |= KC_CTRL;
  if (modifiers & KMOD_ALT) flags |= KC_ALT;
  return flags;
}

}  // namespace

bool CommandModifiers(Uint16 modifiers) { return modifiers & (KMOD_CTRL | KMOD_LALT); }

bool KeyDownEvent(SDL_Keycode key, Uint16 modifiers, InputEvent& out) {
  out = InputEvent{InputEvent::Key};
  out.flags = HeldFlags(modifiers);
  for (const VirtualKey& v : kVirtualKeys) {
    if (v.key != key) continue;
    out.flags |= KC_VIRTUALKEY;
    out.virtualKey = v.virtualKey;
    if (v.character) {
      out.flags |= KC_CHAR;
      out.character = static_cast<unsigned char>(v.character);
    }
    return true;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    out.flags |= KC_VIRTUALKEY;
    out.virtualKey = static_cast<uint16_t>(VK_F1 + (key - SDLK_F1));
    return true;
  }
  // Ctrl and Alt combinations type no text; the key's own character says
  // which one it was (Ctrl+C, Alt+F).
  if (CommandModifiers(modifiers) && key >= 0x20 && key < 0x7F) {
    char c = static_cast<char>(key);
    if ((modifiers & KMOD_SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out.flags |= KC_CHAR;
    out.character = static_cast<unsigned char>(c);
    if (c == ' ') {
      out.flags |= KC_VIRTUALKEY;
      out.virtualKey = VK_SPACE;
    }
    return true;
  }
  return false;
}

std::vector<InputEvent> TextEvents(const dos::CodePage& codePage, const char* utf8, Uint16 modifiers) {
  std::vector<InputEvent> events;
  // Shift is part of what was typed; only Alt Gr combinations keep Alt.
  uint16_t held = HeldFlags(modifiers) & KC_ALT;
  std::string_view text = utf8 ? utf8 : "";
  for (size_t i = 0; i < text.size();) {
    // One character at a time, so that one the code page lacks is known by
    // its replacement.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    std::string_view one = text.substr(i, n);
    i += n;
    std::u32string decoded = dos::DecodeUtf8(one);
    if (decoded.size() != 1 || decoded[0] == 0xFFFD) continue;
    char32_t c = decoded[0];
    std::string local = codePage.FromHost(one);
    if (local.size() != 1 || (local[0] == '_' && c != '_') || static_cast<unsigned char>(local[0]) < 0x20) continue;
    InputEvent e{InputEvent::Key};
    e.flags = KC_CHAR | held;
    e.character = static_cast<unsigned char>(local[0]);
    if (c == ' ') {
      e.flags |= KC_VIRTUALKEY;
      e.virtualKey = VK_SPACE;
    }
    events.push_back(e);
  }
  return events;
}

}  // namespace display
