#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <list>
#include <unordered_map>

namespace pm {

namespace {

enum class Family { Sans, Serif, Mono, Other };

// Removes a style word from the face name; true when it was there.
bool TakeStyleWord(std::string& face, const char* word) {
  std::string spaced = std::string(" ") + word;
  size_t at = face.find(spaced);
  if (at == std::string::npos) return false;
  face.erase(at, spaced.size());
  return true;
}


Family FamilyOf(const std::string& face) {
  if (face == "Helv" || face == "Helvetica") return Family::Sans;
  if (face == "Times New Roman" || face == "Times") return Family::Serif;
  if (face == "Courier" || face == "Courier New") return Family::Mono;
  return Family::Other;
}

// The face name as fontconfig is asked for it, so that its aliases give a
// face with the same widths ("Times New Roman" gets Liberation Serif). The
// system's own bitmap faces Helv, Tms Rmn and Courier have the widths of
// Helvetica, Times and Courier; they are asked for by the names of the
// outline faces made to those widths whose line height fits their boxes too
// (Helvetica itself is often matched with a face whose declared line is a
// mere em high, which shrinks every dialog and clips its entry fields).
const char* FontconfigFamily(const FontRequest& r) {
  if (r.face == "Helv") return "Arial";
  if (r.face == "Tms Rmn") return "Times New Roman";
  if (r.face == "Courier") return "Courier New";
  return r.face.c_str();
}

// The test faces: DejaVu as installed by its Debian package, whatever the
// face name, by kind.
std::string TestFontFile(const FontRequest& r) {
  static const char* const kDir = "/usr/share/fonts/truetype/dejavu/";
  static const char* const kSans[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};
  static const char* const kSerif[] = {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
                                       "DejaVuSerif-BoldItalic.ttf"};
  static const char* const kMono[] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                      "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};
  int style = (r.bold ? 1 : 0) + (r.italic ? 2 : 0);
  switch (FamilyOf(r.face)) {
    case Family::Serif: return std::string(kDir) + kSerif[style];
    case Family::Mono: return std::string(kDir) + kMono[style];
    default: return std::string(kDir) + kSans[style];
  }
}

class FreeTypeFont final : public Font {
 public:
  explicit FreeTypeFont(FT_Face face) : face_(face) {}
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  const Glyph& GlyphFor(uint32_t codepoint) override {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[codepoint];
    // Light automatic hinting whatever the font brings, so the same face
    // renders the same pixels everywhere.
    if (FT_Load_Char(face_, codepoint, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT) != 0)
      return g;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.width = bitmap.width;
    g.rows = bitmap.rows;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = int((slot->advance.x + 32) >> 6);  // 26.6 fixed point
    g.coverage.resize(size_t(g.width) * g.rows);
    for (int row = 0; row < g.rows; ++row)
      std::memcpy(g.coverage.data() + size_t(row) * g.width, bitmap.buffer + row * bitmap.pitch, g.width);
    return g;
  }

  int Ascender() const override { return int((face_->size->metrics.ascender + 63) >> 6); }
  int Descender() const override { return int((-face_->size->metrics.descender + 63) >> 6); }

 private:
  FT_Face face_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Loaded faces with their rendered glyphs are kept by font text, at most
// kCachedFonts of them: a program that goes through many sizes and faces
// gives up the one it used longest ago.
constexpr size_t kCachedFonts = 32;

struct CachedFont {
  std::string nameSize;
  std::unique_ptr<Font> font;
};

struct FontLibrary {
  FT_Library freetype = nullptr;
  bool testFonts = false;
  std::list<CachedFont> cache;  // the most recently used first
  std::unordered_map<std::string, std::list<CachedFont>::iterator> byName;

  void Forget() {
    byName.clear();
    cache.clear();
  }

  FontLibrary() {
    if (FT_Init_FreeType(&freetype) != 0) freetype = nullptr;
  }

  std::unique_ptr<Font> Open(const std::string& path, int index, int points) {
    FT_Face face;
    if (!freetype || FT_New_Face(freetype, path.c_str(), index, &face) != 0) return nullptr;
    if (FT_Set_Char_Size(face, 0, points * 64, 96, 96) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<FreeTypeFont>(face);
  }

  std::unique_ptr<Font> Load(const FontRequest& r) {
    if (testFonts) return Open(TestFontFile(r), 0, r.points);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FontconfigFamily(r)));
    FcPatternAddInteger(pattern, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    std::unique_ptr<Font> font;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      font = Open(reinterpret_cast<const char*>(file), index, r.points);
    }
    FcPatternDestroy(match);
    return font;
  }
};

FontLibrary& Library() {
  static FontLibrary* library = new FontLibrary;
  return *library;
}

std::array<uint32_t, 256> BuildCodePage() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 128; ++i) table[i] = i;
  iconv_t cd = iconv_open("UTF-32LE", "CP850");
  for (uint32_t i = 128; i < 256; ++i) {
    table[i] = '?';
    if (cd == iconv_t(-1)) continue;
    char in = static_cast<char>(i);
    uint32_t out = 0;
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1)) table[i] = out;
  }
  if (cd != iconv_t(-1)) iconv_close(cd);
  return table;
}

}  // namespace

FontRequest ParseFontName(const std::string& nameSize) {
  FontRequest request;
  size_t dot = nameSize.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= nameSize.size()) return request;
  int points = std::atoi(nameSize.substr(0, dot).c_str());
  if (points <= 0 || points > 400) return request;
  request.points = points;
  request.face = nameSize.substr(dot + 1);
  request.bold = TakeStyleWord(request.face, "Bold");
  request.italic = TakeStyleWord(request.face, "Italic");
  return request;
}

std::string FontName(const FontRequest& request) {
  return std::to_string(request.points) + "." + request.face + (request.bold ? " Bold" : "") +
         (request.italic ? " Italic" : "");
}

int Font::TextWidth(const char* text, size_t length) {
  int width = 0;
  for (size_t i = 0; i < length; ++i) width += GlyphFor(CodepointOf(static_cast<unsigned char>(text[i]))).advance;
  return width;
}

Font* FindFont(const std::string& nameSize) {
  FontLibrary& library = Library();
  if (auto it = library.byName.find(nameSize); it != library.byName.end()) {
    library.cache.splice(library.cache.begin(), library.cache, it->second);
    return it->second->font.get();
  }
  std::unique_ptr<Font> font = library.Load(ParseFontName(nameSize));
  if (!font && nameSize != "10.Helv") return FindFont("10.Helv");
  if (library.cache.size() >= kCachedFonts) {
    library.byName.erase(library.cache.back().nameSize);
    library.cache.pop_back();
  }
  library.cache.push_front({nameSize, std::move(font)});
  library.byName[nameSize] = library.cache.begin();
  return library.cache.front().font.get();
}

size_t LoadedFonts() { return Library().cache.size(); }

bool UseTestFontFiles() {
  FontLibrary& library = Library();
  if (access(TestFontFile({}).c_str(), R_OK) != 0) return false;
  if (!library.testFonts) library.Forget();
  library.testFonts = true;
  return true;
}

void UseMachineFontConfiguration() {
  FontLibrary& library = Library();
  if (library.testFonts) library.Forget();
  library.testFonts = false;
}

uint32_t CodepointOf(unsigned char byte) {
  static const std::array<uint32_t, 256> table = BuildCodePage();
  return table[byte];
}

}  // namespace pm
