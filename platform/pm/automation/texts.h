#pragma once
// Texts between the window system's code page and the channel's UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace pm::automation {

std::string ToUtf8(std::string_view codePageText);
// Nothing when the text holds a NUL or a character the code page lacks.
std::optional<std::string> FromUtf8(std::string_view utf8);

}  // namespace pm::automation
