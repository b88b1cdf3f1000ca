#include "region.h"

namespace pm {

namespace {

// Appends the parts of r that lie outside cut (at most four bands).
void AppendOutside(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
  Rect c = r.Intersect(cut);
  if (c.Empty()) {
    out.push_back(r);
    return;
  }
  if (r.y0 < c.y0) out.push_back({r.x0, r.y0, r.x1, c.y0});
  if (c.y1 < r.y1) out.push_back({r.x0, c.y1, r.x1, r.y1});
  if (r.x0 < c.x0) out.push_back({r.x0, c.y0, c.x0, c.y1});
  if (c.x1 < r.x1) out.push_back({c.x1, c.y0, r.x1, c.y1});
}

}  // namespace

Rect Region::Bounds() const {
  Rect b;
  for (const Rect& r : rects_) b = b.Union(r);
  return b;
}

bool Region::Contains(LONG x, LONG y) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.Contains(x, y); });
}

void Region::Add(const Rect& r) {
  if (r.Empty()) return;
  std::vector<Rect> pieces{r};
  for (const Rect& have : rects_) {
    std::vector<Rect> next;
    for (const Rect& p : pieces) AppendOutside(p, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  if (rects_.size() > kMaxPieces) rects_.assign(1, Bounds());
}

void Region::Subtract(const Rect& r) {
  if (r.Empty() || rects_.empty()) return;
  std::vector<Rect> next;
  for (const Rect& have : rects_) AppendOutside(have, r, next);
  rects_.swap(next);
}

void Region::Subtract(const Region& other) {
  for (const Rect& r : other.rects_) Subtract(r);
}

void Region::Intersect(const Rect& r) {
  std::vector<Rect> next;
  for (const Rect& have : rects_) {
    Rect c = have.Intersect(r);
    if (!c.Empty()) next.push_back(c);
  }
  rects_.swap(next);
}

void Region::Intersect(const Region& other) {
  std::vector<Rect> next;
  for (const Rect& a : rects_)
    for (const Rect& b : other.rects_) {
      Rect c = a.Intersect(b);
      if (!c.Empty()) next.push_back(c);
    }
  rects_.swap(next);
}

void Region::Offset(LONG dx, LONG dy) {
  for (Rect& r : rects_) r = r.Offset(dx, dy);
}

}  // namespace pm
