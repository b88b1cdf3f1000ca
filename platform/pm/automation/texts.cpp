#include "texts.h"

#include "codepage.h"

namespace pm::automation {

namespace {

const dos::CodePage& Page() {
  // Never destroyed: the listener may still answer while the process exits.
  static const dos::CodePage* page = new dos::CodePage(dos::SystemCodePage());
  return *page;
}

}  // namespace

std::string ToUtf8(std::string_view codePageText) {
  // Most texts are plain ASCII, the same in both.
  for (char c : codePageText)
    if (static_cast<unsigned char>(c) >= 0x80) return Page().ToHost(codePageText);
  return std::string(codePageText);
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
  // Texts cross the window system NUL-terminated.
  if (utf8.find('\0') != std::string_view::npos) return std::nullopt;
  std::string text = Page().FromHost(utf8);
  // What the page lacks comes back as '_': only a text that converts back
  // unchanged is exact.
  if (Page().ToHost(text) != utf8) return std::nullopt;
  return text;
}

}  // namespace pm::automation
