#pragma once
// The gallery's web sheets: a cobweb through its ages, and the web strand
// from taut to loose, each cell at its panel's real size.

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "creature/web_state.h"
#include "drawing/cobweb_painter.h"
#include "drawing/look/cobweb_view.h"
#include "drawing/look/web_strand_view.h"
#include "drawing/web_strand_painter.h"

namespace mossbit::gallery {

inline QImage cobwebImage(const CobwebLook& look) {
  const Rect frame = CobwebWindow::frameFor(look, {0, 0});
  CobwebView v;
  v.web = look;
  v.anchor = Point{0, 0} - frame.origin;
  QImage img(static_cast<int>(frame.width() * 2), static_cast<int>(frame.height() * 2), QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(70, 76, 88));
  QPainter p(&img);
  p.scale(2, 2);
  paintCobweb(p, v, QSizeF(frame.width(), frame.height()));
  return img;
}

// A medium cobweb on a left corner through its life, then on a right corner
// and at the small and large sizes.
inline std::vector<std::pair<std::string, QImage>> cobwebCells() {
  struct Age {
    const char* label;
    double grow, decay, side, size;
    bool spider;
    double phase;
  };
  const Age ages[] = {
      {"grow 0.2: spokes", 0.2, 0, -1, 83.6, false, 0},    {"grow 0.45: spokes done", 0.45, 0, -1, 83.6, false, 0},
      {"grow 0.58: first ring", 0.58, 0, -1, 83.6, false, 0}, {"grow 0.8", 0.8, 0, -1, 83.6, false, 0},
      {"grow 0.97: all rings", 0.97, 0, -1, 83.6, false, 0},  {"grown, spider", 1, 0, -1, 83.6, true, 0},
      {"spider bobbing", 1, 0, -1, 83.6, true, 1.2},          {"decay 0.3", 1, 0.3, -1, 83.6, true, 0},
      {"decay 0.5: rings dangle", 1, 0.5, -1, 83.6, true, 0}, {"decay 0.8: spokes break", 1, 0.8, -1, 83.6, true, 0},
      {"decay 0.925: half faded", 1, 0.925, -1, 83.6, true, 0}, {"right corner", 1, 0, 1, 83.6, true, 0.6},
      {"small", 1, 0, -1, 60.8, true, 0},                     {"large", 1, 0, -1, 121.6, true, 0},
  };
  std::vector<std::pair<std::string, QImage>> cells;
  for (const Age& a : ages) {
    CobwebLook look;
    look.size = a.size;
    look.side = a.side;
    look.grow = a.grow;
    look.decay = a.decay;
    look.seed = 0x5EEDC0B;
    look.spider = a.spider;
    look.spiderPhase = a.phase;
    look.scale = a.size / 83.6;
    cells.emplace_back(a.label, cobwebImage(look));
  }
  return cells;
}

// A strand 200 points across and 160 down with the droop a swing's slack
// gives it, at the size of the panel that shows it. The last cell's slack is
// what the swing makes of a rope of no length with his hand at its anchor.
inline std::vector<std::pair<std::string, QImage>> strandCells() {
  const Point anchor{260, 220}, hand{60, 60};
  const double len = (anchor - hand).length();
  std::vector<std::pair<std::string, QImage>> cells;
  for (const auto& [label, slack] :
       std::vector<std::pair<std::string, double>>{{"taut", 0},
                                                   {"slack 0.25", 0.25},
                                                   {"slack 0.5", 0.5},
                                                   {"slack 1: loose", 1},
                                                   {"rope of 1 point or less", swingSlack(0, 0)}}) {
    const double droop = slack * len * 0.25;
    const Rect frame = WebStrandWindow::frameFor(anchor, hand, droop);
    WebStrandView v;
    v.anchor = anchor - frame.origin;
    v.end = hand - frame.origin;
    v.droop = droop;
    v.splat = 1;
    QImage img(static_cast<int>(frame.width() * 2), static_cast<int>(frame.height() * 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(70, 76, 88));
    QPainter p(&img);
    p.scale(2, 2);
    paintWebStrand(p, v, frame.height());
    cells.emplace_back(label, img);
  }
  return cells;
}

}  // namespace mossbit::gallery
