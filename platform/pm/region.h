#pragma once
// Rectangles and regions made of disjoint rectangles: visible parts of
// windows, invalid areas and clip areas.
#include <platform/types.h>

#include <algorithm>
#include <vector>

namespace pm {

// Left and bottom edges included, right and top excluded.
struct Rect {
  LONG x0 = 0;
  LONG y0 = 0;
  LONG x1 = 0;
  LONG y1 = 0;

  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool Contains(LONG x, LONG y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  Rect Intersect(const Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  Rect Offset(LONG dx, LONG dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  Rect Union(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r) { Add(r); }

  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  Rect Bounds() const;
  bool Contains(LONG x, LONG y) const;

  void Add(const Rect& r);
  void Subtract(const Rect& r);
  void Subtract(const Region& other);
  void Intersect(const Rect& r);
  void Intersect(const Region& other);
  void Offset(LONG dx, LONG dy);
  void Clear() { rects_.clear(); }

 private:
  // Beyond this many pieces an area is kept as its bounding box: invalid
  // areas only ever need to cover what must be repainted.
  static constexpr size_t kMaxPieces = 64;
  std::vector<Rect> rects_;
};

}  // namespace pm
