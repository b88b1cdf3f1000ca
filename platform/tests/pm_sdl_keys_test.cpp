// SDL's keys and typed text as the window system's key events.
#include "codepage.h"
#include "keys.h"

#include <platform/pm.h>

#include <gtest/gtest.h>

namespace {

struct Key {
  uint16_t flags, character, virtualKey;
  bool operator==(const Key&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Key& k) {
  return out << std::hex << "{flags 0x" << k.flags << ", char 0x" << k.character << ", vk 0x" << k.virtualKey << "}";
}

Key Of(const display::InputEvent& e) { return {e.flags, e.character, e.virtualKey}; }

TEST(SdlKeys, KeysDownBecomeVirtualKeysOrWaitForTheirText) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    bool event;
    Key expected;
  } const cases[] = {
      {SDLK_RETURN, 0, true, {KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE}},
      {SDLK_KP_ENTER, 0, true, {KC_VIRTUALKEY | KC_CHAR, '\r', VK_ENTER}},
      {SDLK_TAB, KMOD_LSHIFT, true, {KC_VIRTUALKEY | KC_CHAR | KC_SHIFT, '\t', VK_TAB}},
      {SDLK_BACKSPACE, 0, true, {KC_VIRTUALKEY | KC_CHAR, '\b', VK_BACKSPACE}},
      {SDLK_ESCAPE, 0, true, {KC_VIRTUALKEY | KC_CHAR, 0x1B, VK_ESC}},
      {SDLK_LEFT, KMOD_RCTRL, true, {KC_VIRTUALKEY | KC_CTRL, 0, VK_LEFT}},
      {SDLK_DELETE, 0, true, {KC_VIRTUALKEY, 0, VK_DELETE}},
      {SDLK_F1, 0, true, {KC_VIRTUALKEY, 0, VK_F1}},
      {SDLK_F4, KMOD_LALT, true, {KC_VIRTUALKEY | KC_ALT, 0, USHORT(VK_F1 + 3)}},
      // Ctrl and Alt combinations type no text, so the key carries it.
      {SDLK_c, KMOD_LCTRL, true, {KC_CHAR | KC_CTRL, 'c', 0}},
      {SDLK_s, KMOD_LCTRL | KMOD_LSHIFT, true, {KC_CHAR | KC_CTRL | KC_SHIFT, 'S', 0}},
      {SDLK_f, KMOD_LALT, true, {KC_CHAR | KC_ALT, 'f', 0}},
      // Plain and shifted characters come as text.
      {SDLK_a, 0, false, {}},
      {SDLK_a, KMOD_LSHIFT, false, {}},
      {SDLK_SPACE, 0, false, {}},
      {SDLK_LSHIFT, KMOD_LSHIFT, false, {}},
  };
  for (const Case& c : cases) {
    display::InputEvent e{display::InputEvent::Key};
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    ASSERT_EQ(display::KeyDownEvent(c.key, c.modifiers, e), c.event);
    if (c.event) {
      EXPECT_EQ(Of(e), c.expected);
    }
  }
}

TEST(SdlKeys, TypedTextArrivesInTheSystemCodePage) {
  dos::CodePage page;
  ASSERT_TRUE(page.Load(850));
  struct Case {
    const char* utf8;
    Uint16 modifiers;
    std::vector<Key> expected;
  } const cases[] = {
      {"A", KMOD_LSHIFT, {{KC_CHAR, 'A', 0}}},
      {"ü ß", 0, {{KC_CHAR, 0x81, 0}, {KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE}, {KC_CHAR, 0xE1, 0}}},
      // Alt Gr keeps Alt; a character code page 850 lacks is dropped, not
      // typed as something else; an underscore is still one.
      {"€_", KMOD_RALT, {{KC_CHAR | KC_ALT, '_', 0}}},
      {"\xff", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<Key> keys;
    for (const display::InputEvent& e : display::TextEvents(page, c.utf8, c.modifiers)) keys.push_back(Of(e));
    EXPECT_EQ(keys, c.expected);
  }
}

}  // namespace
