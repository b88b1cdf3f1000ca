// Figures drawn from the current position: polylines, boxes, arcs, and
// single pixels, erasing and asking what the space can see.
#include "gpi_draw.h"

#include <cstdint>
#include <cmath>
#include <numbers>

namespace pm {

namespace {

// Arcs and rounded corners are worked out row by row; beyond this radius
// that stops being cheap, and no screen shows it whole anyway.
constexpr double kMaxRadius = 32767;

struct Inks {
  Ink line, fore, back;
};

// The space's colour with its mix, and its back colour for the pixels a
// pattern leaves clear; none when the space cannot show its colour.
std::optional<Inks> InksOf(const PresentationSpace& ps) {
  std::optional<ULONG> color = ColorOf(ps, ps.color);
  std::optional<ULONG> back = ColorOf(ps, ps.backColor);
  if (!color || !back) return std::nullopt;
  return Inks{{*color, ps.mix}, {*color, ps.mix}, {*back, ps.backMix}};
}

// The rows and columns of the space's window that can show anything, and
// one more each way so that an outline sees where a figure goes on.
Rect VisibleAroundLocked(const PresentationSpace& ps) {
  Rect r = ps.clip.Bounds().Intersect(SurfaceBoundsLocked(ps)).Offset(-ps.originX, -ps.originY);
  return {r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1};
}

LONG Clamp(int64_t v, LONG low, LONG high) { return LONG(std::clamp<int64_t>(v, low, high)); }

// A convex figure as one span a row, from its bottom row up.
struct Figure {
  std::vector<Span> rows;

  void Add(LONG y, double x0, double x1, const Rect& around) {
    LONG left = Clamp(int64_t(std::ceil(x0 - 1e-9)), around.x0, around.x1);
    LONG right = Clamp(int64_t(std::floor(x1 + 1e-9)), around.x0 - 1, around.x1);
    if (left <= right) rows.push_back({y, left, right});
  }
  // The pixels with a neighbour outside, each once: both ends of a row and
  // what of it the rows below and above leave uncovered.
  std::vector<Span> Outline() const {
    std::vector<Span> edges;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Span& row = rows[i];
      std::vector<std::pair<LONG, LONG>> runs{{row.x0, row.x0}, {row.x1, row.x1}};
      auto uncovered = [&](const Span* neighbour) {
        if (!neighbour) {
          runs.push_back({row.x0, row.x1});
          return;
        }
        if (neighbour->x0 > row.x0) runs.push_back({row.x0, std::min(row.x1, neighbour->x0 - 1)});
        if (neighbour->x1 < row.x1) runs.push_back({std::max(row.x0, neighbour->x1 + 1), row.x1});
      };
      uncovered(i > 0 && rows[i - 1].y == row.y - 1 ? &rows[i - 1] : nullptr);
      uncovered(i + 1 < rows.size() && rows[i + 1].y == row.y + 1 ? &rows[i + 1] : nullptr);
      std::sort(runs.begin(), runs.end());
      LONG drawnTo = row.x0 - 1;
      for (auto [from, to] : runs) {
        from = std::max(from, drawnTo + 1);
        if (from > to) continue;
        edges.push_back({row.y, from, to});
        drawnTo = to;
      }
    }
    return edges;
  }
};

void DrawFigureLocked(const PresentationSpace& ps, LONG control, const Figure& figure, const Inks& inks) {
  if (control & DRO_FILL) FillSpansLocked(ps, figure.rows, inks.fore, inks.back);
  if (control & DRO_OUTLINE)
    for (const Span& edge : figure.Outline())
      FillLocked(ps, Rect{edge.x0, edge.y, edge.x1 + 1, edge.y + 1}.Offset(ps.originX, ps.originY), inks.line);
}

// The rows of a box with corners rounded by a quarter of an ellipse with
// half-axes a and b (both 0 for square corners).
Figure BoxFigure(const PresentationSpace& ps, int64_t x0, int64_t y0, int64_t x1, int64_t y1, double a, double b) {
  const Rect around = VisibleAroundLocked(ps);
  Figure figure;
  for (int64_t y = std::max<int64_t>(y0, around.y0); y <= std::min<int64_t>(y1, around.y1); ++y) {
    double inset = 0;
    double d = y < y0 + b ? y0 + b - double(y) : y > y1 - b ? double(y) - (y1 - b) : 0;
    if (d > 0) inset = a - a * std::sqrt(std::max(0.0, 1 - (d / b) * (d / b)));
    figure.Add(LONG(y), double(x0) + inset, double(x1) - inset, around);
  }
  return figure;
}

// The pixels (x, y) about the centre for which (x, y) = u (P, S) + v (R, Q)
// with u² + v² at most m². Row by row that is a quadratic in x.
Figure EllipseFigure(const PresentationSpace& ps, double cx, double cy, const ARCPARAMS& arc, double m, double height) {
  const Rect around = VisibleAroundLocked(ps);
  const double p = arc.lP, q = arc.lQ, r = arc.lR, s = arc.lS, det = p * q - r * s;
  const double qa = q * q + s * s, area = m * m * det * det;
  Figure figure;
  for (int64_t y = std::max<int64_t>(int64_t(std::ceil(cy - height)), around.y0);
       y <= std::min<int64_t>(int64_t(std::floor(cy + height)), around.y1); ++y) {
    const double dy = double(y) - cy;
    const double qb = -2 * (q * r + s * p) * dy, qc = (r * r + p * p) * dy * dy - area;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) continue;
    const double root = std::sqrt(disc);
    figure.Add(LONG(y), cx + (-qb - root) / (2 * qa), cx + (-qb + root) / (2 * qa), around);
  }
  return figure;
}

// Points along a curve, each pixel once, in order: the outline of an arc.
void PlotLocked(const PresentationSpace& ps, const std::vector<std::pair<int64_t, int64_t>>& pixels, const Ink& ink) {
  const uint16_t style = LineStyle(ps.lineType);
  const Rect screen = SurfaceBoundsLocked(ps);
  for (size_t k = 0; k < pixels.size(); ++k) {
    if (!((style >> (k % 16)) & 1)) continue;
    int64_t x = pixels[k].first + ps.originX, y = pixels[k].second + ps.originY;
    if (x < screen.x0 || x >= screen.x1 || y < screen.y0 || y >= screen.y1) continue;
    FillLocked(ps, {LONG(x), LONG(y), LONG(x) + 1, LONG(y) + 1}, ink);
  }
}

std::optional<std::pair<LONG, LONG>> OnScreenLocked(const PresentationSpace& ps, const POINTL& pt) {
  int64_t x = int64_t{pt.x} + ps.originX, y = int64_t{pt.y} + ps.originY;
  if (!SurfaceBoundsLocked(ps).Contains(Clamp(x, -1, INT32_MAX), Clamp(y, -1, INT32_MAX))) return std::nullopt;
  if (!ps.clip.Contains(LONG(x), LONG(y))) return std::nullopt;
  return std::pair<LONG, LONG>{LONG(x), LONG(y)};
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

BOOL GpiSetCurrentPosition(HPS hps, const POINTL* pptlPoint) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (!pptlPoint) return FALSE;
    ps.position = *pptlPoint;
    return TRUE;
  });
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (!pptlPoint) return FALSE;
    *pptlPoint = ps.position;
    return TRUE;
  });
}

LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    std::optional<Inks> inks = InksOf(ps);
    if (!inks || lCount < 0 || (lCount > 0 && !aptlPoints)) return GPI_ERROR;
    for (LONG i = 0; i < lCount; ++i) {
      LineLocked(ps, ps.position, aptlPoints[i], inks->line, LineStyle(ps.lineType), i > 0);
      ps.position = aptlPoints[i];
    }
    return GPI_OK;
  });
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    std::optional<Inks> inks = InksOf(ps);
    if (!inks || !pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || lHRound < 0 || lVRound < 0)
      return GPI_ERROR;
    const int64_t x0 = std::min(ps.position.x, pptlPoint->x), x1 = std::max(ps.position.x, pptlPoint->x);
    const int64_t y0 = std::min(ps.position.y, pptlPoint->y), y1 = std::max(ps.position.y, pptlPoint->y);
    if (lHRound == 0 || lVRound == 0) {
      // Square corners draw with lines, so that the line type shows.
      if (lControl & DRO_FILL) DrawFigureLocked(ps, DRO_FILL, BoxFigure(ps, x0, y0, x1, y1, 0, 0), *inks);
      if (lControl & DRO_OUTLINE) {
        const uint16_t style = LineStyle(ps.lineType);
        auto line = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
          LineLocked(ps, {LONG(ax), LONG(ay)}, {LONG(bx), LONG(by)}, inks->line, style);
        };
        line(x0, y0, x1, y0);
        if (y1 > y0) line(x0, y1, x1, y1);
        if (y1 - y0 >= 2) {
          line(x0, y0 + 1, x0, y1 - 1);
          if (x1 > x0) line(x1, y0 + 1, x1, y1 - 1);
        }
      }
      return GPI_OK;
    }
    // FIXME: rounded outlines are solid whatever the line type.
    const double a = std::min<double>(std::min<double>(lHRound, double(x1 - x0)) / 2, kMaxRadius);
    const double b = std::min<double>(std::min<double>(lVRound, double(y1 - y0)) / 2, kMaxRadius);
    DrawFigureLocked(ps, lControl, BoxFigure(ps, x0, y0, x1, y1, a, b), *inks);
    return GPI_OK;
  });
}

LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    std::optional<Inks> inks = InksOf(ps);
    if (!inks || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || fxMultiplier < 0 ||
        fxMultiplier >= MAKEFIXED(256, 0))
      return GPI_ERROR;
    const ARCPARAMS& arc = ps.arcParams;
    const double m = fxMultiplier / 65536.0;
    const double width = m * std::hypot(double(arc.lP), double(arc.lR));
    const double height = m * std::hypot(double(arc.lS), double(arc.lQ));
    if (width > kMaxRadius || height > kMaxRadius) return GPI_ERROR;
    const double cx = ps.position.x, cy = ps.position.y;
    if (double(arc.lP) * arc.lQ == double(arc.lR) * arc.lS) {
      // Flattened to a line through the centre, as long as the figure is wide.
      const double ux = arc.lP != 0 || arc.lS != 0 ? arc.lP : arc.lR, uy = arc.lP != 0 || arc.lS != 0 ? arc.lS : arc.lQ;
      const double length = std::hypot(ux, uy), reach = m * std::hypot(std::hypot(double(arc.lP), double(arc.lS)),
                                                                        std::hypot(double(arc.lR), double(arc.lQ)));
      const double ex = length > 0 ? ux / length * reach : 0, ey = length > 0 ? uy / length * reach : 0;
      LineLocked(ps, {LONG(std::lround(cx - ex)), LONG(std::lround(cy - ey))},
                 {LONG(std::lround(cx + ex)), LONG(std::lround(cy + ey))}, inks->line);
      return GPI_OK;
    }
    DrawFigureLocked(ps, lControl, EllipseFigure(ps, cx, cy, arc, m, height), *inks);
    return GPI_OK;
  });
}

LONG GpiPointArc(HPS hps, const POINTL* aptlPoints) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    std::optional<Inks> inks = InksOf(ps);
    if (!inks || !aptlPoints) return GPI_ERROR;
    const double ax = ps.position.x, ay = ps.position.y;
    const double bx = aptlPoints[0].x, by = aptlPoints[0].y, cx = aptlPoints[1].x, cy = aptlPoints[1].y;
    const double cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const double d = 2 * cross;
    double ox = 0, oy = 0, radius = kMaxRadius + 1;
    if (cross != 0) {
      const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
      ox = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
      oy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
      radius = std::hypot(ax - ox, ay - oy);
    }
    if (radius > kMaxRadius) {
      // In a line, or so nearly that no pixel tells the arc from one.
      LineLocked(ps, ps.position, aptlPoints[0], inks->line, LineStyle(ps.lineType));
      LineLocked(ps, aptlPoints[0], aptlPoints[1], inks->line, LineStyle(ps.lineType), true);
    } else {
      // Counterclockwise when the middle point is left of the way from the
      // first to the last.
      const double start = std::atan2(ay - oy, ax - ox);
      double sweep = std::atan2(cy - oy, cx - ox) - start;
      if (cross > 0 && sweep < 0) sweep += 2 * std::numbers::pi;
      if (cross < 0 && sweep > 0) sweep -= 2 * std::numbers::pi;
      const int64_t steps = std::max<int64_t>(1, int64_t(std::ceil(std::abs(sweep) * radius * 2)));
      std::vector<std::pair<int64_t, int64_t>> pixels;
      for (int64_t k = 0; k <= steps; ++k) {
        const double t = start + sweep * double(k) / double(steps);
        std::pair<int64_t, int64_t> p{std::llround(ox + radius * std::cos(t)), std::llround(oy + radius * std::sin(t))};
        if (k == steps) p = {aptlPoints[1].x, aptlPoints[1].y};
        if (pixels.empty() || pixels.back() != p) pixels.push_back(p);
      }
      PlotLocked(ps, pixels, inks->line);
    }
    ps.position = aptlPoints[1];
    return GPI_OK;
  });
}

LONG GpiSetPel(HPS hps, const POINTL* pptlPoint) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    std::optional<Inks> inks = InksOf(ps);
    if (!inks || !pptlPoint) return GPI_ERROR;
    if (auto at = OnScreenLocked(ps, *pptlPoint)) FillLocked(ps, {at->first, at->second, at->first + 1, at->second + 1}, inks->line);
    return GPI_OK;
  });
}

LONG GpiQueryPel(HPS hps, const POINTL* pptlPoint) {
  return WithSpace(hps, LONG(CLR_NOINDEX), [&](PresentationSpace& ps) {
    auto at = pptlPoint ? OnScreenLocked(ps, *pptlPoint) : std::nullopt;
    if (!at) return LONG(CLR_NOINDEX);
    const display::Framebuffer& screen = SurfaceOf(ps);
    return ps.colors.Nearest(screen.Row(screen.Height() - 1 - at->second)[at->first] & 0xFFFFFF);
  });
}

BOOL GpiErase(HPS hps) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    const ULONG background = ps.colors.RgbMode() ? 0xFFFFFF : *ColorOf(ps, CLR_BACKGROUND);
    FillLocked(ps, ps.clip.Bounds(), Ink{background});
    return TRUE;
  });
}

LONG GpiPtVisible(HPS hps, const POINTL* pptlPoint) {
  return WithSpace(hps, PVIS_ERROR, [&](PresentationSpace& ps) {
    if (!pptlPoint) return PVIS_ERROR;
    return OnScreenLocked(ps, *pptlPoint) ? PVIS_VISIBLE : PVIS_INVISIBLE;
  });
}

}  // extern "C"
