#include "mletext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pm {

MleText::~MleText() { std::free(buffer_); }

size_t MleText::LineLength(size_t line) const {
  size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : Length();
  return end - lineStarts_[line];
}

size_t MleText::LineOf(size_t point) const {
  auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), point);
  return static_cast<size_t>(after - lineStarts_.begin()) - 1;
}

std::string MleText::Substr(size_t point, size_t count) const {
  point = std::min(point, Length());
  count = std::min(count, Length() - point);
  std::string out(count, '\0');
  size_t before = point < gapStart_ ? std::min(count, gapStart_ - point) : 0;
  std::memcpy(out.data(), buffer_ + point, before);
  size_t gap = gapEnd_ - gapStart_;
  std::memcpy(out.data() + before, buffer_ + point + before + gap, count - before);
  return out;
}

void MleText::MoveGap(size_t point) {
  if (point < gapStart_) {
    size_t n = gapStart_ - point;
    std::memmove(buffer_ + gapEnd_ - n, buffer_ + point, n);
    gapStart_ -= n;
    gapEnd_ -= n;
  } else if (point > gapStart_) {
    size_t n = point - gapStart_;
    std::memmove(buffer_ + gapStart_, buffer_ + gapEnd_, n);
    gapStart_ += n;
    gapEnd_ += n;
  }
}

bool MleText::Reserve(size_t extra) {
  if (gapEnd_ - gapStart_ >= extra) return true;
  size_t tail = capacity_ - gapEnd_;
  // Half again as much as needed: appending stays cheap without doubling
  // the memory of a large text.
  size_t capacity = std::max<size_t>(4096, (Length() + extra) * 3 / 2);
  char* grown = static_cast<char*>(std::realloc(buffer_, capacity));
  if (!grown) return false;
  std::memmove(grown + capacity - tail, grown + gapEnd_, tail);
  buffer_ = grown;
  gapEnd_ = capacity - tail;
  capacity_ = capacity;
  return true;
}

bool MleText::Insert(size_t point, std::string_view text) {
  if (text.empty()) return true;
  point = std::min(point, Length());
  if (!Reserve(text.size())) return false;
  MoveGap(point);
  std::memcpy(buffer_ + gapStart_, text.data(), text.size());
  gapStart_ += text.size();

  size_t line = LineOf(point);
  for (size_t i = line + 1; i < lineStarts_.size(); ++i) lineStarts_[i] += text.size();
  std::vector<size_t> added;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') added.push_back(point + i + 1);
  lineStarts_.insert(lineStarts_.begin() + static_cast<std::ptrdiff_t>(line) + 1, added.begin(), added.end());
  return true;
}

void MleText::Erase(size_t point, size_t count) {
  point = std::min(point, Length());
  count = std::min(count, Length() - point);
  if (count == 0) return;
  MoveGap(point);
  gapEnd_ += count;

  // Lines that began inside the erased range are gone; later ones move up.
  auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), point);
  auto last = std::upper_bound(first, lineStarts_.end(), point + count);
  auto rest = lineStarts_.erase(first, last);
  for (; rest != lineStarts_.end(); ++rest) *rest -= count;
}

std::optional<size_t> MleText::Find(std::string_view needle, size_t from, size_t to, bool caseSensitive) {
  to = std::min(to, Length());
  if (needle.empty() || from >= to || to - from < needle.size()) return std::nullopt;
  // The search reads one contiguous text; the gap goes behind the range.
  if (gapStart_ < to) MoveGap(to);
  const char* begin = buffer_ + from;
  const char* end = buffer_ + to;
  const char* hit;
  if (caseSensitive) {
    hit = std::search(begin, end, needle.begin(), needle.end());
  } else {
    auto fold = [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    hit = std::search(begin, end, needle.begin(), needle.end(), fold);
  }
  if (hit == end) return std::nullopt;
  return static_cast<size_t>(hit - buffer_);
}

}  // namespace pm
