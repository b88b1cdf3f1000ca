#pragma once
// Conversion of names between the system code page (single-byte, the program
// side) and UTF-8 (the host side), and case folding for matching names.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dos {

class CodePage {
 public:
  // Loads the table of a code page such as 850; false when the host cannot
  // convert it, leaving the page as plain ASCII.
  bool Load(unsigned number);

  std::string ToHost(std::string_view codePageText) const;
  // Characters the code page lacks (and invalid UTF-8) become '_'.
  std::string FromHost(std::string_view utf8) const;

 private:
  std::array<std::string, 128> upper_;  // UTF-8 of the bytes 0x80 to 0xFF
  std::unordered_map<char32_t, unsigned char> reverse_;
};

// The system code page: the one OS2_CODEPAGE names, else 850.
CodePage SystemCodePage();

// Decodes UTF-8 into code points; each byte of an invalid or overlong
// sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
// The key under which two names are equal without regard to case.
std::u32string FoldKey(std::string_view utf8);

}  // namespace dos
