#include "drawing/cobweb_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "drawing/clip.h"
#include "drawing/draw_kit.h"
#include "drawing/look/cobweb_view.h"

namespace mossbit {
namespace {

using kit::Cap;
using kit::Join;
using kit::Path;

// No cobweb is ever larger than this; a look beyond it is not drawn.
constexpr double kMaxSize = 4000;

QColor threadWhite() { return kit::rgb(1, 1, 1, 0.95); }
QColor threadGrey() { return kit::grey(0.2, 0.55); }

// Every thread is stroked twice: a grey shadow, then white over it.
void strokeThread(QPainter& p, const Path& path, double scale) {
  kit::stroke(p, path, threadGrey(), std::max(2.3 * scale, 1.8), Cap::round, Join::round);
  kit::stroke(p, path, threadWhite(), std::max(scale, 0.9), Cap::round, Join::round);
}

// A broken thread's loose end hanging from `from`, drifting by `dx`.
void dangle(Path& path, Point from, double dx, double h) {
  path.moveTo(from.x, from.y).quadTo(from.x + 1.6 * dx, from.y - 0.45 * h, from.x + dx, from.y - h);
}

void drawSpider(QPainter& p, const CobwebLook& web, const CobwebLayout& L, Point anchor) {
  const double c = web.scale;
  const Point top = anchor + (L.ring[2][2] + L.ring[2][3]) * 0.5;
  const Point body{top.x, top.y - CobwebLayout::spiderDrop(web)};
  const double w = std::max(c, 0.9);
  Path thread;
  thread.moveTo(top.x, top.y).lineTo(top.x, body.y + 3 * c);
  kit::stroke(p, thread, threadGrey(), w + 0.8, Cap::round, Join::round);
  kit::stroke(p, thread, threadWhite(), 0.8 * w, Cap::round, Join::round);

  Path legs;
  for (int n = 0; n < 4; ++n) {
    for (const double s : {-1.0, 1.0}) {
      legs.moveTo(body.x, body.y - 1.6 * n * c)
          .lineTo(body.x + s * 4.2 * c, body.y + (2.2 - 2 * n) * c)
          .lineTo(body.x + s * 6.2 * c, body.y - (1.2 + 2 * n) * c);
    }
  }
  Path parts;
  parts.addEllipse(body.x - 3.6 * c, body.y - 3 * c - 3.8 * c, 7.2 * c, 7.6 * c);
  parts.addEllipse(body.x - 2.4 * c, body.y + c - 2.2 * c, 4.8 * c, 4.4 * c);
  const QColor light = kit::grey(1, 0.55), dark = kit::rgb(0.12, 0.1, 0.14);
  const double legWidth = std::max(1.1 * c, 0.9);
  kit::stroke(p, legs, light, legWidth + 1.4, Cap::round, Join::round);
  kit::stroke(p, parts, light, 1.4, Cap::round, Join::round);
  kit::stroke(p, legs, dark, legWidth, Cap::round, Join::round);
  kit::fill(p, parts, dark);
  Path eyes;
  eyes.addCircle(body.x - c, body.y + 1.6 * c, 0.6 * c);
  eyes.addCircle(body.x + c, body.y + 1.6 * c, 0.6 * c);
  kit::fill(p, eyes, kit::rgb(1, 1, 1));
}

// The segments of ring `j` shown at `grow`: each ring comes in over 0.13 of
// the growth, one fifth of it per segment. The count is taken to a billionth
// of a segment, so that a growth that lands on a segment's start in decimal
// (0.58 ends the first ring) is not a rounding error short of it in binary.
int ringSegmentsShown(double grow, int j) {
  const double v = (grow - 0.45 - 0.13 * j) / 0.13;
  if (!(v >= 0)) return 0;
  return static_cast<int>(std::floor(std::min(v, 1.0) * (CobwebLayout::kSpokes - 1) + 1e-9));
}

bool usable(const CobwebLook& w) {
  return w.size > 0 && w.size <= kMaxSize && std::isfinite(w.grow) && std::isfinite(w.decay) && std::isfinite(w.alpha) &&
         std::isfinite(w.spiderPhase) && std::isfinite(w.scale) && w.scale >= 0 && w.scale <= 100 && std::isfinite(w.side);
}

}  // namespace

void paintCobweb(QPainter& p, const CobwebView& view, QSizeF viewSize) {
  if (!p.isActive() || !view.web) return;
  const CobwebLook& web = *view.web;
  if (!usable(web) || !(web.alpha > 0.01)) return;
  const Point anchor = view.anchor;
  if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return;
  const double vw = viewSize.width(), vh = viewSize.height();
  if (!(vw > 0 && vh > 0 && vw <= 2 * kMaxSize && vh <= 2 * kMaxSize)) return;

  kit::Saved saved(p);
  p.setRenderHint(QPainter::Antialiasing, true);
  kit::enterYUp(p, vh);
  if (!clipToVisible(p, view.holes, Rect(0, 0, vw, vh))) return;
  const double decay = std::clamp(web.decay, 0.0, 1.0);
  const double alpha = std::clamp(web.alpha, 0.0, 1.0) * std::min((1 - decay) / 0.15, 1.0);
  if (!(alpha > 0)) return;
  kit::setAlpha(p, alpha);

  const CobwebLayout L = CobwebLayout::of(web);
  const double s = web.size, grow = web.grow;
  const double spread = web.side < 0 ? 1 : -1;

  // Spokes, growing out together; a broken one is shorter and its end dangles.
  const double g = std::clamp(grow / 0.45, 0.0, 1.0);
  Path spokes;
  for (int k = 0; k < CobwebLayout::kSpokes; ++k) {
    const bool broken = L.spokeBreak[k] < decay;
    const Point end = anchor + L.direction[k] * (L.length[k] * g * (broken ? 0.45 : 1));
    spokes.moveTo(anchor.x, anchor.y).lineTo(end.x, end.y);
    if (broken) dangle(spokes, end, spread * s * 0.03, 0.3 * L.length[k] * std::min((decay - L.spokeBreak[k]) * 4, 1.0));
  }
  strokeThread(p, spokes, web.scale);

  // Rings, one segment after another from the top edge down.
  Path rings;
  for (int j = 0; j < CobwebLayout::kRings; ++j) {
    const int shown = ringSegmentsShown(grow, j);
    for (int i = 0; i < shown; ++i) {
      const Point a = anchor + L.ring[j][i], b = anchor + L.ring[j][i + 1];
      if (L.ringBreak[j][i] >= decay) {
        const Point control = anchor + ((a + b) * 0.5 - anchor) * 0.84;
        rings.moveTo(a.x, a.y).quadTo(control.x, control.y, b.x, b.y);
      } else {
        const double h = (0.5 + 0.5 * std::min((decay - L.ringBreak[j][i]) * 3, 1.0)) * 0.45 * (b - a).length();
        dangle(rings, a, 0.15 * (b.x - a.x), h);
        dangle(rings, b, 0.15 * (a.x - b.x), h);
      }
    }
  }
  if (!rings.isEmpty()) strokeThread(p, rings, web.scale);

  if (CobwebLayout::spiderShown(web)) drawSpider(p, web, L, anchor);
}

}  // namespace mossbit
