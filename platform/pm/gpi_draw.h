#pragma once
// The rasteriser's pieces that the drawing calls share. All run in the
// window manager's mutex; rectangles are in screen coordinates, points in
// the space's window's.
#include "fonts.h"
#include "windowmanager.h"

#include <optional>

namespace pm {

// A colour and how it meets the pixels under it (an FM_ mix).
struct Ink {
  ULONG color;
  LONG mix = FM_OVERPAINT;
};
uint32_t Mixed(uint32_t under, const Ink& ink);

// The space of a handle, a window's space brought up to date with it first.
PresentationSpace* FindSpaceLocked(HPS hps);
// A space made on a window's device context shows what it drew at once.
void PresentDirectLocked(const PresentationSpace& ps);
// The clip and origin of a space on a window's device context, as the
// window is now: its visible area less its children.
void FollowWindowLocked(PresentationSpace& ps);
// The space's clip has just been worked out afresh: it is cut to the clip
// region set in it.
void ApplyClipRegionLocked(PresentationSpace& ps);
// Copies the from rectangle of the source space (none when the raster
// operation takes no source) onto the to rectangle of the target, in their
// window coordinates, stretched to fit; the pattern in fore and back.
void BlitLocked(const PresentationSpace& target, const PresentationSpace* source, const Rect& to, const Rect& from, LONG rop,
                ULONG fore, ULONG back);
// RGN_NULL, RGN_RECT or RGN_COMPLEX.
LONG RegionComplexity(const Region& region);
// The region's area becomes this; false when there is no such region or it
// is a space's clip region.
bool SetRegionAreaLocked(HRGN hrgn, const Region& area);
// Sets the bitmap a memory space draws into (none when null): the one set
// before gets the surface's pixels back, opaque.
void SetSurfaceBitmapLocked(PresentationSpace& ps, Bitmap* bitmap);
// What the space draws into: the screen, or a memory space's own surface.
display::Framebuffer& SurfaceOf(const PresentationSpace& ps);
std::optional<ULONG> ColorOf(const PresentationSpace& ps, LONG color);
// The surface as it is at this moment: the display may have shrunk the
// screen since a space's clip was worked out.
Rect SurfaceBoundsLocked(const PresentationSpace& ps);
// Fills the area, in the surface's coordinates, inside the space's clip.
void FillLocked(const PresentationSpace& ps, const Rect& area, const Ink& ink);
// A line including both ends. Pixel k from the start is drawn where bit
// k % 16 of the style is set; skipFirst leaves out the start, which the line
// before drew.
void LineLocked(const PresentationSpace& ps, POINTL from, POINTL to, const Ink& ink, uint16_t style = 0xFFFF,
                bool skipFirst = false);
// Text with its baseline starting at (x, y) on the screen, inside limit,
// each character moving the pen by its advance (by advances[i] when given);
// returns the pen position after the last character.
LONG TextLocked(const PresentationSpace& ps, Font& font, LONG x, LONG y, const char* text, size_t length,
                ULONG color, const Rect& limit, const LONG* advances = nullptr);
// The line type as a mask of 16 pixels; the pattern's bit for a screen pixel.
uint16_t LineStyle(LONG lineType);
bool PatternSet(LONG pattern, LONG x, LONG y);

// The pixels x0 to x1, both included, of row y, in window coordinates.
struct Span {
  LONG y, x0, x1;
};
// Fills the spans in the space's pattern: its pixels set in the colour and
// mix, the clear ones in the back colour and back mix.
void FillSpansLocked(const PresentationSpace& ps, const std::vector<Span>& spans, const Ink& fore, const Ink& back);

// Runs the action on the space in the mutex; failed when there is no such space.
template <class Result, class Action>
Result WithSpace(HPS hps, Result failed, Action action) {
  std::lock_guard<std::mutex> guard(Wm().lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps) return failed;
  Result result = action(*ps);
  PresentDirectLocked(*ps);
  return result;
}

// A count of characters, or the length of a NUL-terminated text when negative.
size_t LengthOf(LONG count, const char* text);

}  // namespace pm
