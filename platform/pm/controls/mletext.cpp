#include "mletext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pm {

MleText::~MleText() { std::free(buffer_); }

size_t MleText::LineLength(size_t line) const {
  size_t end = line + 1 < lineStarts_.size() ? LineStart(line + 1) : Length();
  return end - LineStart(line);
}

size_t MleText::LineOf(size_t point) const {
  auto holds = [&](size_t line) {
    return line < lineStarts_.size() && LineStart(line) <= point &&
           (line + 1 == lineStarts_.size() || point < LineStart(line + 1));
  };
  if (holds(lastLine_)) return lastLine_;
  if (holds(lastLine_ + 1)) return ++lastLine_;
  // The last line starting at or before the point.
  size_t low = 0, high = lineStarts_.size();
  while (high - low > 1) {
    size_t middle = low + (high - low) / 2;
    (LineStart(middle) <= point ? low : high) = middle;
  }
  lastLine_ = low;
  return low;
}

void MleText::MoveShift(size_t line) {
  line = std::min(line, lineStarts_.size());
  if (shiftBy_ != 0) {
    for (size_t i = shiftFrom_; i < line; ++i) lineStarts_[i] += shiftBy_;
    for (size_t i = line; i < shiftFrom_; ++i) lineStarts_[i] -= shiftBy_;
  }
  shiftFrom_ = line;
}

void MleText::CopyOut(size_t point, size_t count, char* out) const {
  if (count == 0) return;  // an empty text may have no buffer at all
  size_t before = point < gapStart_ ? std::min(count, gapStart_ - point) : 0;
  std::memcpy(out, buffer_ + point, before);
  std::memcpy(out + before, buffer_ + point + before + (gapEnd_ - gapStart_), count - before);
}

std::string MleText::Substr(size_t point, size_t count) const {
  point = std::min(point, Length());
  count = std::min(count, Length() - point);
  std::string out(count, '\0');
  CopyOut(point, count, out.data());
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

std::optional<size_t> MleText::Insert(size_t point, std::string_view text, bool crlf) {
  point = std::min(point, Length());
  if (!Reserve(text.size())) return std::nullopt;
  MoveGap(point);
  // One pass copies the text into the gap and finds its line ends.
  newStarts_.clear();
  const char* from = text.data();
  const char* end = from + text.size();
  while (from < end) {
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
    const char* upTo = lf ? lf : end;
    size_t n = size_t(upTo - from) - (crlf && lf && upTo > from && upTo[-1] == '\r' ? 1 : 0);
    std::memcpy(buffer_ + gapStart_, from, n);
    gapStart_ += n;
    if (!lf) break;
    buffer_[gapStart_++] = '\n';
    newStarts_.push_back(gapStart_);
    from = lf + 1;
  }
  size_t stored = gapStart_ - point;

  size_t line = LineOf(point);
  MoveShift(line + 1);
  shiftBy_ += stored;
  // New lines sit behind shiftFrom_ as well: stored without what they owe.
  for (size_t& start : newStarts_) start -= shiftBy_;
  lineStarts_.insert(lineStarts_.begin() + static_cast<std::ptrdiff_t>(line) + 1, newStarts_.begin(), newStarts_.end());
  return stored;
}

void MleText::Erase(size_t point, size_t count) {
  point = std::min(point, Length());
  count = std::min(count, Length() - point);
  if (count == 0) return;
  MoveGap(point);
  gapEnd_ += count;

  // Lines that began inside the erased range are gone; later ones move up.
  size_t first = LineOf(point) + 1;
  size_t last = LineOf(point + count) + 1;
  MoveShift(first);
  lineStarts_.erase(lineStarts_.begin() + static_cast<std::ptrdiff_t>(first),
                    lineStarts_.begin() + static_cast<std::ptrdiff_t>(last));
  shiftBy_ -= count;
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
