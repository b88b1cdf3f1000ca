#include "pictures.h"

#include "resources.h"

#include <platform/pm.h>

#include <cmath>
#include <vector>

namespace {

// 32 × 32 (the icon 16 × 16), top row first, 0xAARRGGBB.

constexpr uint32_t kFace = 0xFFD6D3CC, kLight = 0xFFFFFFFF, kDark = 0xFF6E6B66, kShadow = 0xFF404040;

class Picture {
 public:
  explicit Picture(LONG size) : size_(size), pixels_(size_t(size * size), 0) {}
  // In the window system's coordinates: from the bottom left.
  void Fill(LONG x0, LONG y0, LONG x1, LONG y1, uint32_t colour) {
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) Set(x, y, colour);
  }
  void Set(LONG x, LONG y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < size_ && y < size_) pixels_[size_t((size_ - 1 - y) * size_ + x)] = colour;
  }
  void Ring(double cx, double cy, double outer, double inner, uint32_t colour) {
    for (LONG y = 0; y < size_; ++y)
      for (LONG x = 0; x < size_; ++x) {
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= outer && d >= inner) Set(x, y, colour);
      }
  }
  void Greyed() {
    for (uint32_t& p : pixels_)
      if (p >> 24) {
        uint32_t grey = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 / 2 + 0x60;
        p = 0xFF000000 | grey << 16 | grey << 8 | grey;
      }
  }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  LONG size_;
  std::vector<uint32_t> pixels_;
};

enum class Glyph { Open, Save, Find };

void DrawGlyph(Picture& p, Glyph glyph, LONG dx, LONG dy) {
  switch (glyph) {
    case Glyph::Open:  // a folder
      p.Fill(6 + dx, 8 + dy, 26 + dx, 21 + dy, 0xFFE0B040);
      p.Fill(6 + dx, 21 + dy, 14 + dx, 24 + dy, 0xFFE0B040);
      p.Fill(8 + dx, 8 + dy, 28 + dx, 18 + dy, 0xFFF4D470);
      break;
    case Glyph::Save:  // a disk
      p.Fill(7 + dx, 7 + dy, 25 + dx, 25 + dy, 0xFF3060A8);
      p.Fill(11 + dx, 17 + dy, 21 + dx, 25 + dy, 0xFFF0F0F0);
      p.Fill(12 + dx, 8 + dy, 20 + dx, 13 + dy, 0xFF202020);
      break;
    case Glyph::Find:  // a magnifying glass
      p.Ring(14 + dx, 18 + dy, 7, 4.5, 0xFF303030);
      for (LONG i = 0; i < 8; ++i) p.Fill(18 + i + dx, 12 - i + dy, 21 + i + dx, 14 - i + dy, 0xFF7A4A20);
      break;
  }
}

// A raised face for up and disabled, a pressed one for down.
Picture Button(Glyph glyph, int state) {
  Picture p(32);
  p.Fill(0, 0, 32, 32, kFace);
  bool down = state == 2;
  p.Fill(0, 31, 32, 32, down ? kShadow : kLight);
  p.Fill(0, 0, 1, 32, down ? kShadow : kLight);
  p.Fill(0, 0, 32, 1, down ? kLight : kShadow);
  p.Fill(31, 0, 32, 32, down ? kLight : kShadow);
  p.Fill(1, 1, 31, 2, down ? kFace : kDark);
  p.Fill(30, 1, 31, 31, down ? kFace : kDark);
  DrawGlyph(p, glyph, down ? 1 : 0, down ? -1 : 0);
  if (state == 3) p.Greyed();
  return p;
}

// The program's icon: a page with lines of text.
Picture Icon() {
  Picture p(16);
  p.Fill(2, 0, 14, 16, kShadow);
  p.Fill(3, 1, 13, 15, kLight);
  for (LONG y = 3; y < 13; y += 3) p.Fill(5, y, 11, y + 1, 0xFF3060A8);
  return p;
}

}  // namespace

void RegisterNotepadPictures() {
  static std::vector<Picture> pictures;
  static std::vector<POINTERDATA> data;
  static std::vector<RESOURCE> resources;
  const Glyph glyphs[] = {Glyph::Open, Glyph::Save, Glyph::Find};
  const int first[] = {PTR_OPEN, PTR_SAVE, PTR_FIND};
  for (int g = 0; g < 3; ++g)
    for (int state = 1; state <= 3; ++state) pictures.push_back(Button(glyphs[g], state));
  pictures.push_back(Icon());
  for (const Picture& p : pictures) {
    LONG size = p.Pixels().size() == 32 * 32 ? 32 : 16;
    data.push_back({size, size, 0, 0, p.Pixels().data()});
  }
  for (int g = 0; g < 3; ++g)
    for (int state = 0; state < 3; ++state)
      resources.push_back({RT_POINTER, ULONG(first[g] + state), &data[size_t(g * 3 + state)]});
  resources.push_back({RT_ICON, ID_NOTEPAD, &data.back()});
  WinRegisterResources(NULLHANDLE, resources.data(), ULONG(resources.size()));
}
