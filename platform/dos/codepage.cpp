#include "codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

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
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; valid && k <= extra; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      if ((t >> 6) != 2) valid = false;
      c = (c << 6) | (t & 0x3F);
    }
    if (!valid) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += extra + 1;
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
