#pragma once
// Fonts for text drawing: faces found by fontconfig (or the test faces),
// rendered by FreeType, glyphs kept once rendered. Used under the window
// manager's mutex.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pm {

struct Glyph {
  int width = 0;
  int rows = 0;
  int left = 0;  // from the pen to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top row
  int advance = 0;
  std::vector<uint8_t> coverage;  // rows × width, top row first
};

class Font {
 public:
  virtual ~Font() = default;
  virtual const Glyph& GlyphFor(uint32_t codepoint) = 0;
  virtual int Ascender() const = 0;   // pixels above the baseline
  virtual int Descender() const = 0;  // pixels below it, not negative
  // Width of text in the system code page.
  int TextWidth(const char* text, size_t length);
};

// What a presentation-parameter font text asks for.
struct FontRequest {
  int points = 10;
  std::string face = "Helv";  // without the style words
  bool bold = false;
  bool italic = false;
};
// "10.Helv" or "12.Times New Roman Bold": point size at 96 dpi, a dot, the
// face name, with "Bold" and "Italic" choosing the style; the default 10.Helv
// for a text that is none of these.
FontRequest ParseFontName(const std::string& nameSize);
// And back: the font text of a request.
std::string FontName(const FontRequest& request);

// The font of a presentation-parameter font text such as "10.Helv" or
// "12.Times New Roman Bold": point size at 96 dpi, a dot, the face name, with
// "Bold" and "Italic" choosing the style. Null when no face can be loaded.
// The font stays valid until the next call, which may give it up.
Font* FindFont(const std::string& nameSize);
// How many fonts are kept loaded.
size_t LoadedFonts();

// From now on faces come from the DejaVu files by path instead of the
// machine's font configuration.
bool UseTestFontFiles();
// And from the machine's font configuration again.
void UseMachineFontConfiguration();

// The Unicode character of a byte of the system code page (850).
uint32_t CodepointOf(unsigned char byte);

}  // namespace pm
