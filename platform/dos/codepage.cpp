#include "codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace dos {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One decoder a thread, since a conversion descriptor keeps state.
iconv_t Utf8Decoder() {
  struct Decoder {
    iconv_t cd = iconv_open(std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE", "UTF-8");
    ~Decoder() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local Decoder decoder;
  return decoder.cd;
}

// Case mapping needs Unicode tables, which the "C" locale lacks.
locale_t UnicodeLocale() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

bool CodePage::Load(unsigned number) {
  for (auto& s : upper_) s.clear();
  reverse_.clear();
  std::string name = "CP" + std::to_string(number);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (unsigned b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inp = &in;
    size_t inLeft = 1;
    char* outp = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 4)
      continue;
    char32_t c = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    AppendUtf8(upper_[b - 0x80], c);
    reverse_.emplace(c, static_cast<unsigned char>(b));
  }
  iconv_close(cd);
  return true;
}

CodePage SystemCodePage() {
  CodePage page;
  const char* number = std::getenv("OS2_CODEPAGE");
  if (!number || !*number || !page.Load(static_cast<unsigned>(std::strtoul(number, nullptr, 10)))) page.Load(850);
  return page;
}

std::string CodePage::ToHost(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else if (!upper_[b - 0x80].empty())
      out += upper_[b - 0x80];
    else
      out += '_';
  }
  return out;
}

std::string CodePage::FromHost(std::string_view utf8) const {
  std::string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    auto it = reverse_.find(c);
    out += it == reverse_.end() ? '_' : static_cast<char>(it->second);
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t ascii = 0;
  while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) out += static_cast<char32_t>(s[ascii++]);
  if (ascii == s.size()) return out;

  // iconv refuses overlong forms, surrogates and every other invalid
  // sequence, so that no invalid input can pass for ASCII ("C0 AE" for "."):
  // each byte it refuses becomes U+FFFD.
  iconv_t cd = Utf8Decoder();
  char* in = const_cast<char*>(s.data() + ascii);
  size_t inLeft = s.size() - ascii;
  while (inLeft > 0) {
    char32_t chunk[256];
    char* outp = reinterpret_cast<char*>(chunk);
    size_t outLeft = sizeof chunk;
    bool refused = cd == reinterpret_cast<iconv_t>(-1) ||
                   (iconv(cd, &in, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG);
    out.append(chunk, (sizeof chunk - outLeft) / sizeof(char32_t));
    if (refused && inLeft > 0) {
      out += U'\uFFFD';
      ++in;
      --inLeft;
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::u32string FoldKey(std::string_view utf8) {
  std::u32string key = DecodeUtf8(utf8);
  locale_t locale = UnicodeLocale();
  for (char32_t& c : key) {
    if (c < 0x80)
      c = (c >= 'a' && c <= 'z') ? c - 32 : c;
    else if (locale != static_cast<locale_t>(nullptr))
      c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
  }
  return key;
}

}  // namespace dos
