#include "messagetext.h"

#include "hostfiles.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace quorvane {

std::unique_ptr<char[]> JoinedText(const char* head, const char* body) {
  size_t headLength = std::strlen(head);
  size_t bodyLength = std::strlen(body);
  std::unique_ptr<char[]> text(new (std::nothrow) char[headLength + bodyLength + 1]);
  if (!text) return nullptr;
  std::memcpy(text.get(), head, headLength);
  std::memcpy(text.get() + headLength, body, bodyLength + 1);
  return text;
}

FileText ReadFileText(const char* head, const char* file) {
  std::FILE* in = OpenTextFile(file);
  if (in == nullptr) return {};
  long length = -1;
  if (std::fseek(in, 0, SEEK_END) == 0) length = std::ftell(in);
  if (length < 0 || std::fseek(in, 0, SEEK_SET) != 0) {
    std::fclose(in);
    return {};
  }

  size_t headLength = head ? std::strlen(head) + 2 : 0;
  size_t size = headLength + static_cast<size_t>(length) + 1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
  if (!text) {
    std::fclose(in);
    return {};
  }
  if (head) {
    std::memcpy(text.get(), head, headLength - 2);
    std::memcpy(text.get() + headLength - 2, "\r\n", 2);
  }
  // Text mode may deliver fewer characters than the file has bytes.
  size_t read = std::fread(text.get() + headLength, 1, static_cast<size_t>(length), in);
  text[headLength + read] = '\0';
  std::fclose(in);
  bool holdsNul = std::memchr(text.get() + headLength, '\0', read) != nullptr;
  return {std::move(text), holdsNul};
}

bool CommandLine(char* command, int size, const char* verb, const char* argument) {
  if (argument == nullptr || std::strpbrk(argument, "\r\n") != nullptr) return false;
  int length = std::snprintf(command, static_cast<size_t>(size), "%s%s\r\n", verb, argument);
  return length >= 0 && length < size;
}

}  // namespace quorvane
