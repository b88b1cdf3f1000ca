#pragma once
// The text of a multi-line entry field: a gap buffer of characters with an
// index of line starts. Line ends are stored as one LF; points are offsets
// into that text. Inserting where the last insertion ended (typing, or
// appending a file piece by piece) moves nothing, and growing the buffer
// reallocates in place where the allocator can.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

class MleText {
 public:
  MleText() = default;
  MleText(const MleText&) = delete;
  MleText& operator=(const MleText&) = delete;
  ~MleText();

  size_t Length() const { return capacity_ - (gapEnd_ - gapStart_); }
  // Lines are separated by LF; a text ending in LF has an empty last line,
  // and the empty text has one line.
  size_t LineCount() const { return lineStarts_.size(); }
  size_t LineStart(size_t line) const { return lineStarts_[line]; }
  // Characters of the line including its LF; line < LineCount().
  size_t LineLength(size_t line) const;
  // The line holding a point; the point just behind an LF begins the next.
  size_t LineOf(size_t point) const;
  char At(size_t point) const { return point < gapStart_ ? buffer_[point] : buffer_[point + gapEnd_ - gapStart_]; }
  std::string Substr(size_t point, size_t count) const;

  // Points are clamped to the text. False, changing nothing, when memory
  // for the text runs out.
  bool Insert(size_t point, std::string_view text);
  void Erase(size_t point, size_t count);

  // The first match lying wholly in [from, to).
  std::optional<size_t> Find(std::string_view needle, size_t from, size_t to, bool caseSensitive);

 private:
  void MoveGap(size_t point);
  bool Reserve(size_t extra);

  char* buffer_ = nullptr;  // malloc'd, so that growth can use realloc
  size_t capacity_ = 0;
  size_t gapStart_ = 0;
  size_t gapEnd_ = 0;
  std::vector<size_t> lineStarts_{0};
};

}  // namespace pm
