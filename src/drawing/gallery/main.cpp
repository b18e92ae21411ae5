// mossbit-gallery OUTDIR: renders sheets of the creature (every mood in every
// face style, every pose, the bubble, steam, his moves on windows and the
// Dock, and the icons) at the three sizes and in each preset colour, his heat
// looks, and his name in lights, so that
// a person can look at him.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "drawing/candy_painter.h"
#include "drawing/shopping_painter.h"
#include "drawing/changing_screen_painter.h"
#include "drawing/creature_painter.h"
#include "drawing/gallery/web_sheets.h"
#include "drawing/gallery/pastimes.h"
#include "drawing/icon_painter.h"
#include "drawing/look/candy_view.h"
#include "drawing/look/shopping_view.h"
#include "drawing/look/changing_screen_view.h"
#include "drawing/look/marquee_view.h"
#include "drawing/look/pet_view.h"
#include "drawing/marquee_painter.h"
#include "settings/pet_values.h"

using namespace mossbit;

namespace {

// One body size in points. The name also becomes part of the sheets' file names, so two sizes with
// the same name would overwrite each other's files. viewHeight is the cell height for full views
// with room for bubbles and props; the mood sheets work out a lower cell from pad and height.
struct BodySize {
  const char* name;
  double width, height, pad, viewHeight;
};

// The figures in a row belong together: width is 0.9 of the height, pad 0.45 of it plus 4, and
// viewHeight 3.05 of it plus 8. For medium, 44 gives 39.6, 23.8 and 142.2. Whoever changes a
// height has to change the other three with it.
const BodySize kSizes[] = {
    {"small", 28.8, 32, 18.4, 105.6},
    {"medium", 39.6, 44, 23.8, 142.2},
    {"large", 57.6, 64, 32.8, 203.2},
};

// One picture of a sheet: the view, the size in points it is painted at, and the text under it.
// Sizes may differ within a sheet, as renderSheet makes its grid from the largest width and the
// largest height.
struct Cell {
  std::string label;
  PetView view;
  QSizeF size;
};

// Sheets are drawn at twice the point size so details can be seen.
constexpr double kZoom = 2;
// Height of the label strip under a cell, in points; at kZoom it takes 32 pixels of the sheet.
constexpr double kLabel = 16;

// Lays the cells out row by row, left to right, so the order of the list and the column count
// together decide what stands under what. The column count must be above zero, since both the row
// count and the positions divide by it.
QImage renderSheet(const std::vector<Cell>& cells, int columns, const QColor& background) {
  double cw = 0, ch = 0;
  for (const Cell& c : cells) {
    cw = std::max(cw, c.size.width());
    ch = std::max(ch, c.size.height());
  }
  // Division rounded up, so that a part-filled last row gets its space: the 34 poses in 6 columns
  // give (34 + 5) / 6 = 6 rows, the last holding 4.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  QImage sheet(static_cast<int>(columns * cw * kZoom), static_cast<int>(rows * (ch + kLabel) * kZoom),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(background);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  // From here the sheet's painter works in points, so positions, frames and the label font are
  // given at their unzoomed sizes and come out twice as large.
  p.scale(kZoom, kZoom);
  QFont labelFont;
  labelFont.setPixelSize(10);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // Remainder and quotient give column and row: with 6 columns, cell 8 lands in column 2 of row
    // 1, both counted from 0.
    const double x = static_cast<double>(i % columns) * cw;
    const double y = static_cast<double>(i / columns) * (ch + kLabel);
    // Each view on its own transparent image, as on his panel: whatever the
    // face erases shows the sheet through.
    QImage view(static_cast<int>(std::ceil(c.size.width() * kZoom)),
                static_cast<int>(std::ceil(c.size.height() * kZoom)), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the view's painter works in points and the image counts as c.size when
    // drawn. The sheet's own scale of 2 then brings it back to one image pixel per sheet pixel, so
    // nothing is resampled when the size is a whole number of pixels. It has to be set before the
    // painter below is opened.
    view.setDevicePixelRatio(kZoom);
    view.fill(Qt::transparent);
    {
      // The inner scope ends this painter before the image is drawn onto the sheet, so the
      // painting is finished when it is read.
      QPainter vp(&view);
      paintPetView(vp, c.view, c.size);
    }
    // Centred across the grid cell and resting on its bottom edge, so views of different heights
    // in one row would share a floor line.
    const QPointF at(x + (cw - c.size.width()) / 2, y + ch - c.size.height());
    // The faint frame goes down before the view, so his picture covers it where the two meet. The
    // pen is set again for the label, which would otherwise come out just as faint.
    p.setPen(QColor(0, 0, 0, 30));
    p.drawRect(QRectF(at, c.size));
    p.drawImage(at, view);
    p.setFont(labelFont);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(x, y + ch, cw, kLabel), Qt::AlignCenter, QString::fromStdString(c.label));
  }
  return sheet;
}

// Fills in the body's measures and the colour and leaves the rest of the view at its defaults.
// Callers make a new view for each cell, so what one pose sets cannot carry over into the next.
PetView viewFor(const BodySize& s, const PetColor& color) {
  PetView v;
  v.bodyWidth = s.width;
  v.bodyHeight = s.height;
  v.pad = s.pad;
  v.look.color = color;
  return v;
}

std::vector<std::pair<std::string, std::function<void(PetView::Look&)>>> poses() {
  using L = PetView::Look;
  // Each entry changes a default look and names just the fields that differ from it. The phases
  // are fixed numbers, not taken from a clock, so a pose is caught at the same moment on each run.
  // The last entry sets its own colour; as it is applied after viewFor, it replaces the preset on
  // every sheet.
  return {
      {"standing", [](L&) {}},
      {"facing left", [](L& l) { l.facing = -1; }},
      {"yaw 0.5", [](L& l) { l.yaw = 0.5; }},
      {"yaw -0.9", [](L& l) { l.yaw = -0.9; l.facing = -1; }},
      {"walk a", [](L& l) { l.walking = true; l.walkPhase = 0.9; }},
      {"walk b", [](L& l) { l.walking = true; l.walkPhase = 2.6; l.yaw = 0.3; }},
      {"climbing", [](L& l) { l.climbing = true; l.walkPhase = 1.2; l.mood = PetView::Mood::determined; }},
      {"sitting", [](L& l) { l.sitting = true; l.legSwing = 0.8; l.mood = PetView::Mood::content; }},
      {"web swing", [](L& l) { l.swinging = true; l.swing = 1; l.mood = PetView::Mood::excited; }},
      {"napping", [](L& l) { l.napping = true; l.napPhase = 0.6; }},
      {"dancing", [](L& l) { l.dancing = true; l.walkPhase = 1.3; l.mood = PetView::Mood::excited; }},
      {"dock peek", [](L& l) { l.peeking = true; l.dockHands = 1; l.mood = PetView::Mood::curious; }},
      {"skating", [](L& l) { l.skating = true; l.board = 1; l.boardTilt = 0.1; }},
      {"skate push", [](L& l) { l.skating = true; l.board = 1; l.push = 0.5; }},
      {"board flip", [](L& l) { l.skating = true; l.board = 1; l.boardFlip = 2.6; l.lift = 12; l.mood = PetView::Mood::excited; }},
      {"tumbling", [](L& l) { l.tumbling = true; l.roll = 0.8; l.mood = PetView::Mood::dizzy; }},
      {"squash", [](L& l) { l.squash = 0.6; }},
      {"stretch", [](L& l) { l.stretch = 0.8; l.mood = PetView::Mood::surprised; }},
      {"half inflated", [](L& l) { l.inflate = 0.5; l.holdingBreath = true; }},
      {"balloon", [](L& l) { l.inflate = 1; }},
      {"parachute", [](L& l) { l.parachute = 1; l.mood = PetView::Mood::worried; }},
      {"surfing", [](L& l) { l.surf = 1; l.flail = 0.5; l.armPhase = 1; l.mood = PetView::Mood::excited; }},
      {"cart arms", [](L& l) { l.cartArms = 1; l.walking = true; l.walkPhase = 0.5; }},
      {"fanning, hot", [](L& l) { l.fan = 1; l.mood = PetView::Mood::hot; l.sweat = 1; l.heatPhase = 0.3; l.flush = 0.6; }},
      {"steam", [](L& l) { l.steam = 1; l.heatPhase = 0.7; l.mood = PetView::Mood::angry; l.flush = 1; }},
      {"covering ears", [](L& l) { l.coverEars = 1; l.squeeze = true; }},
      {"cross-eyed", [](L& l) { l.crossEyed = 1; }},
      {"looking up-left", [](L& l) { l.eyeOffset = {-1, 1}; }},
      {"blink", [](L& l) { l.blink = true; }},
      {"chewing", [](L& l) { l.chew = 0.15; }},
      {"bubble", [](L& l) { l.bubble = "Hello!"; }},
      {"long bubble", [](L& l) { l.bubble = "What a lovely long day on the desktop this has been, really"; }},
      {"plain", [](L& l) { l.plain = true; l.feet = false; }},
      {"dark body", [](L& l) { l.color = {0.15, 0.15, 0.2}; }},
  };
}

// Every costume and held thing, each to be drawn on every pose that shows it.
std::vector<std::pair<std::string, std::function<void(PetView::Costume&)>>> costumes() {
  using C = PetView::Costume;
  using H = C::Horns;
  // These functions receive the costume alone, while the ones in costumePoses leave the costume
  // untouched, so a costume and a pose can be combined without one undoing the other. Each of the
  // 20 entries becomes a row of the costume sheet.
  return {
      {"devil, curved", [](C& c) { c.horns = H::curved; c.tail = true; c.swish = 1; }},
      {"devil, nubs", [](C& c) { c.horns = H::nubs; c.tail = true; }},
      {"devil, headband", [](C& c) { c.horns = H::headband; c.tail = true; c.swish = 2.5; }},
      {"devil, fork", [](C& c) { c.horns = H::curved; c.tail = true; c.fork = 1; }},
      {"fork turned down", [](C& c) { c.horns = H::curved; c.tail = true; c.fork = 1; c.forkAngle = 2.9; c.forkDrop = 6; }},
      {"marshmallow, raw", [](C& c) { c.horns = H::nubs; c.fork = 1; c.forkAngle = 0.75; c.marshmallow = 0; }},
      {"marshmallow, toasted", [](C& c) { c.horns = H::nubs; c.fork = 1; c.forkAngle = 0.75; c.marshmallow = 1; }},
      {"ears", [](C& c) { c.ears = true; }},
      {"mask", [](C& c) { c.mask = true; c.coveralls = true; }},
      {"mask, knife", [](C& c) { c.mask = true; c.coveralls = true; c.knife = 1; }},
      {"knife jab", [](C& c) { c.mask = true; c.coveralls = true; c.knife = 1; c.knifeJab = 1; }},
      {"mask lifted", [](C& c) { c.mask = true; c.coveralls = true; c.maskLift = 1; }},
      {"turkey", [](C& c) { c.turkey = true; }},
      {"turkey, fan spread", [](C& c) { c.turkey = true; c.fan = 1.1; c.flap = 1; c.flapPhase = 1; }},
      {"turkey, folded", [](C& c) { c.turkey = true; c.fan = 0; }},
      {"pilgrim hat", [](C& c) { c.turkey = true; c.pilgrimHat = true; }},
      {"pail, 3 candies", [](C& c) { c.horns = H::curved; c.tail = true; c.pail = 0.5; }},
      {"pail held out, full", [](C& c) { c.mask = true; c.coveralls = true; c.pail = 1; c.pailSide = 1; c.pailRaise = 1; }},
      {"snack", [](C& c) { c.horns = H::nubs; c.snack = C::Snack{0.6, 0.66, {0.55, 0.32, 0.85, 1}}; }},
      {"snack, eaten", [](C& c) { c.mask = true; c.maskLift = 1; c.snack = C::Snack{1, 0, {0.3, 0.75, 0.4, 1}}; }},
  };
}

// The poses a costume is seen in.
std::vector<std::pair<std::string, std::function<void(PetView::Look&)>>> costumePoses() {
  using L = PetView::Look;
  // The first label is empty on purpose: main puts the costume's name in its place, so the first
  // column names the row and the others name the pose. The length of this list is also the sheet's
  // column count, so a pose added here widens the sheet by itself.
  return {
      {"", [](L&) {}},
      {"left", [](L& l) { l.facing = -1; l.yaw = -0.5; }},
      {"yaw 0.5", [](L& l) { l.yaw = 0.5; }},
      {"walk", [](L& l) { l.walking = true; l.walkPhase = 0.9; l.yaw = 0.3; }},
      {"sitting", [](L& l) { l.sitting = true; l.legSwing = 0.8; l.mood = PetView::Mood::content; }},
      {"swing", [](L& l) { l.swinging = true; l.swing = 1; }},
      {"napping", [](L& l) { l.napping = true; l.napPhase = 0.6; }},
  };
}

// The signature a prop painter must have to be passed to renderProps: the painter, the view and
// the cell's size in points. Being a plain function pointer, it takes free functions such as
// paintCandy but no lambda with captures.
template <class View>
using PropPaint = void (*)(QPainter&, const View&, QSizeF);

// A sheet of prop views, each drawn on its own transparent image.
template <class View>
QImage renderProps(const std::vector<std::pair<std::string, View>>& cells, QSizeF size, int columns,
                   PropPaint<View> paint, const QColor& background) {
  // One size serves the whole sheet here, so there is no search for the largest cell as in
  // renderSheet; the rounding up to full rows is the same. The 16 cart views in 8 columns give (16
  // + 7) / 8 = 2.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  QImage sheet(static_cast<int>(columns * size.width() * kZoom),
               static_cast<int>(rows * (size.height() + kLabel) * kZoom), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(background);
  QPainter p(&sheet);
  p.scale(kZoom, kZoom);
  QFont labelFont;
  labelFont.setPixelSize(10);
  p.setFont(labelFont);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double x = static_cast<double>(i % columns) * size.width();
    const double y = static_cast<double>(i / columns) * (size.height() + kLabel);
    QImage view(static_cast<int>(std::ceil(size.width() * kZoom)), static_cast<int>(std::ceil(size.height() * kZoom)),
                QImage::Format_ARGB32_Premultiplied);
    // As in renderSheet, the ratio lets paint work in points while the image holds twice the
    // pixels, and it cancels against the sheet's scale when the image is drawn.
    view.setDevicePixelRatio(kZoom);
    view.fill(Qt::transparent);
    {
      QPainter vp(&view);
      // The painter is handed over with no render hint set, so smooth edges are up to the prop
      // painter. The image starts out transparent, so parts cut away by holes show the sheet's
      // background.
      paint(vp, cells[i].second, size);
    }
    p.setPen(QColor(0, 0, 0, 30));
    p.drawRect(QRectF(QPointF(x, y), size));
    p.drawImage(QPointF(x, y), view);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(x, y + size.height(), size.width(), kLabel), Qt::AlignCenter, QString::fromStdString(cells[i].first));
  }
  return sheet;
}

// His heat as the look builder shows it: flushed from the first warmth,
// sweating and hot past 0.55, fanning himself in bouts, steaming at worst.
std::vector<std::pair<std::string, std::function<void(PetView::Look&)>>> heatLooks() {
  using L = PetView::Look;
  // Turns one heat value from 0 to 1 into the three signs of it. At 0.5 the flush is 0.7 with no
  // sweat and the mood unchanged; at 0.75 the flush would be 1.05 and is capped at 1, the sweat is
  // 0.2 / 0.45, about 0.44, and the mood is hot. The sweat has no upper cap, so a heat above 1
  // would push it past 1.
  const auto heat = [](L& l, double h) {
    l.flush = std::min(1.4 * h, 1.0);
    l.sweat = std::max((h - 0.55) / 0.45, 0.0);
    if (h > 0.6) l.mood = PetView::Mood::hot;
  };
  // Each entry holds its own copy of heat, because the entries are called after this function has
  // returned. They call it first and then add the fan, steam or phase, which heat does not set.
  return {
      {"cool", [heat](L& l) { heat(l, 0); }},
      {"warming up", [heat](L& l) { heat(l, 0.3); }},
      {"flushed", [heat](L& l) { heat(l, 0.5); }},
      {"hot", [heat](L& l) { heat(l, 0.75); l.heatPhase = 0.4; }},
      {"fanning, right hand", [heat](L& l) { heat(l, 0.9); l.fan = 1; l.fanSide = 1; l.heatPhase = 0.3; }},
      {"fanning, left hand", [heat](L& l) { heat(l, 0.9); l.fan = 1; l.fanSide = -1; l.heatPhase = 0.55; }},
      {"fanning, sitting", [heat](L& l) { heat(l, 0.9); l.fan = 1; l.sitting = true; l.heatPhase = 0.8; }},
      {"steam", [heat](L& l) { heat(l, 1); l.steam = 1; l.heatPhase = 0.7; }},
      {"steam, fanning", [heat](L& l) { heat(l, 1); l.steam = 1; l.fan = 1; l.heatPhase = 1.9; }},
      {"steam rising", [heat](L& l) { heat(l, 1); l.steam = 0.5; l.heatPhase = 2.6; }},
  };
}

// Images in a grid with a label under each, on `background`.
QImage renderImages(const std::vector<std::pair<std::string, QImage>>& cells, int columns, const QColor& background) {
  // Works in image pixels throughout, with no scaled painter, since the pictures arrive already
  // zoomed. They must therefore have a device pixel ratio of 1: at 2, an image would be drawn at
  // half the size its width() reports and would sit off centre in its frame.
  int cw = 0, ch = 0;
  for (const auto& [label, img] : cells) {
    cw = std::max(cw, img.width());
    ch = std::max(ch, img.height());
  }
  // Scaled by hand because this painter is not: the label strip is 32 pixels high and the font 20,
  // matching what the other sheets get from 16 and 10 points.
  const int label = static_cast<int>(kLabel * kZoom);
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  QImage sheet(columns * cw, rows * (ch + label), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(background);
  QPainter p(&sheet);
  QFont labelFont;
  labelFont.setPixelSize(static_cast<int>(10 * kZoom));
  p.setFont(labelFont);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto& [text, img] = cells[i];
    const int x = static_cast<int>(i % static_cast<std::size_t>(columns)) * cw;
    const int y = static_cast<int>(i / static_cast<std::size_t>(columns)) * (ch + label);
    // Dividing by 2.0 keeps the half pixel: a 201-pixel image in a 300-pixel column starts at
    // 49.5, where whole-number division would give 49.
    const QPointF at(x + (cw - img.width()) / 2.0, y + ch - img.height());
    p.setPen(QColor(0, 0, 0, 30));
    p.drawRect(QRectF(at, QSizeF(img.width(), img.height())));
    p.drawImage(at, img);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(x, y + ch, cw, label), Qt::AlignCenter, QString::fromStdString(text));
  }
  return sheet;
}

// The candies in their five colours and their wrappers, turned, fading and
// cut by a covering window, at the three sizes.
QImage candySheet(const QColor& background) {
  std::vector<std::pair<std::string, CandyView>> cells;
  // Scale is the body height over the medium height of 44, so small is 32 / 44, about 0.73, and
  // large 64 / 44, about 1.45. The same ratios return in the screen, cart and present sheets.
  const std::pair<const char*, double> scales[] = {{"small", 32.0 / 44}, {"medium", 1}, {"large", 64.0 / 44}};
  for (const auto& [size, scale] : scales) {
    for (int colour = 0; colour < kCandyColourCount; ++colour) {
      // Plain candy and wrapper of one colour stand side by side, since the wrapper loop is the
      // inner one.
      for (const bool wrapper : {false, true}) {
        CandyView v;
        v.candy = CandyLook{colour, wrapper ? 0.4 : 0, 1, wrapper, scale};
        cells.push_back({std::string(size) + (wrapper ? " wrapper " : " candy ") + std::to_string(colour), v});
      }
    }
    CandyView turned;
    turned.candy = CandyLook{3, 1.2, 1, false, scale};
    cells.push_back({std::string(size) + " turned", turned});
    CandyView fading;
    fading.candy = CandyLook{1, 0, 0.4, false, scale};
    cells.push_back({std::string(size) + " fading", fading});
    CandyView covered;
    covered.candy = CandyLook{0, 0, 1, false, scale};
    // Covers the left 20 points of the 40-point cell over its full height, so the cut runs down
    // the middle.
    covered.holes = {Rect(0, 0, 20, 40)};
    cells.push_back({std::string(size) + " half covered", covered});
  }
  // Thirteen columns make one row per size: five colours, each with candy and wrapper, are ten
  // cells, and turned, fading and half covered add three. With another number of colours the
  // column count has to follow, or the sizes no longer start their own rows.
  return renderProps<CandyView>(cells, QSizeF(40, 40), 13, &paintCandy, background);
}

// The folding screen unfolding, every piece popping up and flying off,
// wobbling, folding and cut by a covering window.
QImage changingScreenSheet(const QColor& background) {
  std::vector<std::pair<std::string, ChangingScreenView>> cells;
  const QSizeF size(300, 170);
  // Adds one cell. The look begins as a fully open screen at medium size, set then changes what
  // the label speaks of, and the result is copied into the view afterwards, so a case need state
  // no more than its difference.
  const auto cell = [&](const std::string& label, const std::function<void(ChangingScreenLook&)>& set,
                        std::vector<Rect> holes = {}) {
    ChangingScreenView v;
    ChangingScreenLook look;
    // The medium screen: 77.22 is 1.95 times the body width of 39.6, and 61.6 is 1.4 times the
    // height of 44. The small and large cells below keep the same proportions to their own bodies.
    look.width = 77.22;
    look.height = 61.6;
    look.open = 1;
    set(look);
    v.look = look;
    // Halfway across the 300-point cell, which leaves room on both sides for the pieces that fly
    // off.
    v.base = Point{150, 6};
    v.holes = std::move(holes);
    cells.push_back({label, v});
  };
  // std::to_string writes six decimals, such as 0.200000, and the first three characters leave
  // 0.2. That fits values with one digit before the point. These four cells fill the first row.
  for (const double open : {0.2, 0.5, 0.8, 1.0}) cell("open " + std::to_string(open).substr(0, 3), [open](auto& l) { l.open = open; });
  const std::pair<const char*, ChangingPop> pieces[] = {{"horn", ChangingPop::horn}, {"tail", ChangingPop::tail},
                                                        {"hair", ChangingPop::hair}, {"mask", ChangingPop::mask},
                                                        {"sock", ChangingPop::sock}, {"feather", ChangingPop::feather},
                                                        {"hat", ChangingPop::hat}};
  // Two cells per piece, popping up and flying, so with four columns each row shows two pieces.
  // The lambdas copy piece because it changes with each turn of the loop.
  for (const auto& [name, piece] : pieces) {
    cell(std::string("pop ") + name, [piece](auto& l) { l.pop = ChangingScreenLook::Pop{piece, 0.8, 0.65}; });
    cell(std::string("flying ") + name, [piece](auto& l) {
      l.flying = ChangingScreenLook::Flying{piece, Point{-55, 95}, 2.2, 0.8};
      l.wobble = 0.04;
    });
  }
  cell("tail, left side", [](auto& l) { l.pop = ChangingScreenLook::Pop{ChangingPop::tail, 1, 0.2}; });
  cell("wobble", [](auto& l) {
    l.wobble = -0.045;
    l.pop = ChangingScreenLook::Pop{ChangingPop::hair, 0.5, 0.4};
  });
  cell("folding", [](auto& l) { l.open = 0.35; });
  // Width and height are not worked out from scale, so the three have to be given together: 56.16
  // and 44.8 are 1.95 and 1.4 times the small body's 28.8 and 32.
  cell("small", [](auto& l) {
    l.width = 56.16;
    l.height = 44.8;
    l.scale = 32.0 / 44;
    l.pop = ChangingScreenLook::Pop{ChangingPop::horn, 1, 0.5};
  });
  cell("large", [](auto& l) {
    l.width = 112.32;
    l.height = 89.6;
    l.scale = 64.0 / 44;
    l.pop = ChangingScreenLook::Pop{ChangingPop::feather, 1, 0.5};
  });
  // The hole begins 10 points to the right of the screen's base and runs to the cell's right edge
  // over its full height, so the left part stays in view.
  cell("behind a window", [](auto&) {}, {Rect(160, 0, 140, 170)});
  return renderProps<ChangingScreenView>(cells, size, 4, &paintChangingScreen, background);
}

// A fixed pile of six presents, one of each wrapping.
std::vector<Gift> galleryPile() {
  // Listed from the bottom up: three presents on layer 0, two on layer 1 and one on layer 2. The
  // order matters to cartSheet, whose "top slid off" cell removes the last entry and counts on it
  // being the topmost.
  const struct {
    int layer;
    double across;
  } spots[] = {{0, -0.65}, {0, 0}, {0, 0.65}, {1, -0.35}, {1, 0.4}, {2, 0.05}};
  std::vector<Gift> pile;
  int i = 0;
  for (const auto& spot : spots) {
    // Sizes and tilts come from the index, so the pile is uneven yet the same on each run. The
    // last present, i = 5, is 11 + 2 * 1.8 = 14.6 by 7.5 + 1 * 1.1 = 8.6 and tilted by 0.05. The
    // different remainders, 3 and 4, keep widths and heights from repeating in step.
    pile.push_back(Gift{i, 11 + (i % 3) * 1.8, 7.5 + (i % 4) * 1.1, spot.across, spot.layer, 0.05 * ((i % 3) - 1)});
    ++i;
  }
  return pile;
}

// The cart empty and piled, swaying, turning, wobbling, tipped, small and
// large, fading and behind a window.
QImage cartSheet(const QColor& background) {
  std::vector<std::pair<std::string, CartView>> cells;
  // Each cell starts from a full pile at full opacity, and set runs after that. This is why the
  // empty and crashed carts have to clear the gifts themselves.
  const auto cell = [&](const std::string& label, const std::function<void(CartLook&)>& set, std::vector<Rect> holes = {}) {
    CartView v;
    CartLook look;
    look.gifts = galleryPile();
    look.alpha = 1;
    set(look);
    v.cart = look;
    v.holes = std::move(holes);
    cells.push_back({label, v});
  };
  cell("empty", [](auto& l) { l.gifts.clear(); });
  cell("piled", [](auto&) {});
  cell("facing left", [](auto& l) { l.facing = -1; });
  cell("sway left", [](auto& l) { l.sway = -0.35; });
  cell("sway right", [](auto& l) { l.sway = 0.35; });
  cell("turning", [](auto& l) { l.turn = 0.3; });
  cell("side-on", [](auto& l) { l.turn = 0; });
  cell("wonky wheel", [](auto& l) {
    l.wonk = 1;
    l.wonkPhase = 0.9;
  });
  cell("wheels turned", [](auto& l) { l.wheelSpin = 1.2; });
  cell("tipping", [](auto& l) { l.tip = -0.6; });
  cell("crashed", [](auto& l) {
    // A quarter turn, where the tipping cell before it stops at -0.6, about 34 degrees. The gifts
    // are cleared, as the cart lies on its side by then.
    l.tip = -std::numbers::pi / 2;
    l.gifts.clear();
  });
  cell("top slid off", [](auto& l) { l.gifts.pop_back(); });
  cell("fading", [](auto& l) { l.alpha = 0.4; });
  cell("behind a window", [](auto&) {}, {Rect(50, 0, 46, 96)});
  cell("small", [](auto& l) { l.scale = 32.0 / 44; });
  cell("large", [](auto& l) { l.scale = 64.0 / 44; });
  return renderProps<CartView>(cells, QSizeF(140, 140), 8, &paintCart, background);
}

// Each wrapping as a loose present, spinning and fading; then the receipt
// unrolling: held up, piling behind him, hanging over an open end, let go.
QImage shoppingPropsSheet(const QColor& background) {
  std::vector<std::pair<std::string, GiftView>> gifts;
  for (int i = 0; i < kGiftWrapCount; ++i) {
    GiftView v;
    v.gift = GiftLook{Gift{i, 12, 9, 0, 0, 0}, 0, 1, 1};
    gifts.push_back({"present " + std::to_string(i), v});
  }
  GiftView spun;
  spun.gift = GiftLook{Gift{2, 14, 10, 0, 0, 0}, 0.7, 1, 1};
  gifts.push_back({"spinning", spun});
  GiftView fading;
  fading.gift = GiftLook{Gift{4, 12, 9, 0, 0, 0}, 0, 0.4, 1};
  gifts.push_back({"fading", fading});
  GiftView large;
  large.gift = GiftLook{Gift{5, 15, 11, 0, 0, 0}, 0, 1, 64.0 / 44};
  gifts.push_back({"large", large});
  // Nine columns put the presents on a single row: the six wrappings, then spinning, fading and
  // large. A new wrapping would push the last of them onto a second row unless the count is raised
  // too.
  const QImage giftSheet = renderProps<GiftView>(gifts, QSizeF(60, 60), 9, &paintGift, background);

  std::vector<std::pair<std::string, ReceiptView>> receipts;
  // Builds one receipt cell over a fixed edge and fixed feet. The hands are there from the start,
  // so a case without them has to reset them, as the last one does.
  const auto receipt = [&](const std::string& label, const std::function<void(ReceiptLook&)>& set) {
    ReceiptView v;
    ReceiptLook look;
    look.edgeAt = 60;
    // The second colour is the first with each channel times 0.55, so 0.98 becomes 0.539, while
    // alpha stays 1.
    look.hands = ReceiptLook::Hands{{0.98, 0.45, 0.40, 1}, {0.98 * 0.55, 0.45 * 0.55, 0.40 * 0.55, 1}};
    set(look);
    v.receipt = look;
    v.feet = Point{40, 110};
    receipts.push_back({label, v});
  };
  // The cells follow the paper's growth: held rises from 10 to 25, then pile to 60, which equals
  // edgeAt, and then hang is added. Each case states its values in full, because the look is built
  // anew and nothing carries over from the cell before.
  receipt("coming out", [](auto& l) { l.held = 10; });
  receipt("held up", [](auto& l) { l.held = 25; });
  receipt("piling", [](auto& l) {
    l.held = 25;
    l.pile = 24;
  });
  receipt("to the end", [](auto& l) {
    l.held = 25;
    l.pile = 60;
  });
  receipt("hanging over", [](auto& l) {
    l.held = 25;
    l.pile = 60;
    l.hang = 80;
  });
  receipt("let go", [](auto& l) {
    l.held = 12;
    l.pile = 60;
    l.hang = 80;
    l.hands.reset();
  });
  const QImage receiptSheet = renderProps<ReceiptView>(receipts, QSizeF(130, 160), 6, &paintReceipt, background);

  // The two strips are stacked, the wider one setting the width. Presents take 9 * 60 * 2 = 1080
  // by 152 pixels and receipts 6 * 130 * 2 = 1560 by 352, so the sheet is 1560 by 504. The fill
  // covers the 480 pixels left over beside the presents.
  QImage sheet(std::max(giftSheet.width(), receiptSheet.width()), giftSheet.height() + receiptSheet.height(),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(background);
  QPainter p(&sheet);
  p.drawImage(0, 0, giftSheet);
  p.drawImage(0, giftSheet.height(), receiptSheet);
  return sheet;
}

// The marquee's panel as it shows `name` at `time`, sized as the controller
// sizes it for a screen `screenWidth` points wide.
QImage marqueeImage(const std::string& name, double fontSize, double time, double opacity, double screenWidth) {
  MarqueeView v;
  // The name is cut to the screen first and the panel measured from the cut name, v.name.
  // Measuring the full name instead would leave a panel too wide for the text that is drawn.
  v.name = MarqueeView::fitName(name, fontSize, screenWidth);
  v.fontSize = fontSize;
  v.time = time;
  v.opacity = opacity;
  const Size s = MarqueeView::panelSize(MarqueeView::size(v.name, fontSize), fontSize);
  QImage img(static_cast<int>(s.width * kZoom), static_cast<int>(s.height * kZoom), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(kZoom);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintMarquee(p, v, s.width, s.height);
  }
  // Back to 1 once the painting is done, since renderImages reckons in pixels and would draw the
  // image at half size if the ratio stayed at 2.
  img.setDevicePixelRatio(1);
  return img;
}

// His moves on other windows and on the Dock, each as his controller poses
// it: on a window's side and round its corner, floating under the balloon,
// peeking over the Dock (the Dock as a hole across the lower view), riding
// a moving window, and the pointer's effects on him.
struct Move {
  // Unlike the poses, a move receives the whole view and not just its look, because the Dock cases
  // have to set the holes as well.
  const char* name;
  std::function<void(PetView&)> apply;
};

std::vector<Move> moves() {
  using Mood = PetView::Mood;
  constexpr double pi = 3.14159265358979323846;
  // The Dock's top lies this far above his soles at the height of a peek
  // (10 less the peek depth of 0.53 of his height); below it he is hidden.
  const auto behindDock = [](PetView& v, double rise) {
    // Heights count upward here, as the body's soles lie at pad. For medium with no rise, top is
    // 23.8 + 23.32 - 10 = 37.12. The hole starts 50 below the view and is top + 50 high, so it
    // ends exactly at top; across, it runs from -50 to 290 and so covers the 240-point cell with
    // room to spare.
    const double top = v.pad + v.bodyHeight * 0.53 - 10 + rise;
    v.holes = {Rect(-50, -50, 340, top + 50)};
  };
  return {
      {"up a left side", [](PetView& v) {
         auto& l = v.look;
         l.climbing = true, l.roll = pi / 2, l.walkPhase = 0.8, l.yaw = 0.45, l.eyeOffset = {0.3, 0.9};
         l.mood = Mood::determined;
       }},
      {"up a right side", [](PetView& v) {
         // The left side mirrored: facing, roll, yaw and the sideways eye offset change sign while
         // the upward look stays. The walk phase is merely another moment of the climb.
         auto& l = v.look;
         l.climbing = true, l.facing = -1, l.roll = -pi / 2, l.walkPhase = 2.2, l.yaw = -0.45;
         l.eyeOffset = {-0.3, 0.9}, l.mood = Mood::determined;
       }},
      {"round the corner", [](PetView& v) {
         auto& l = v.look;
         // An eighth of a turn, halfway between the quarter turn on the side and standing upright
         // on top.
         l.climbing = true, l.roll = pi / 4, l.walkPhase = 1.5, l.yaw = 0.45, l.eyeOffset = {0.3, 0.9};
         l.mood = Mood::determined;
       }},
      {"down a side", [](PetView& v) {
         auto& l = v.look;
         l.climbing = true, l.facing = 1, l.roll = -pi / 2, l.walkPhase = 0.4, l.yaw = 0.45;
         l.eyeOffset = {0.3, 0.9}, l.mood = Mood::determined;
       }},
      {"blowing up", [](PetView& v) {
         auto& l = v.look;
         l.inflate = 0.45, l.holdingBreath = true, l.eyeOffset = {0.5, 0.6};
       }},
      {"floating, drifting", [](PetView& v) {
         auto& l = v.look;
         l.inflate = 1, l.roll = -0.18, l.eyeOffset = {0.5, 0.6}, l.mood = Mood::determined;
       }},
      {"dock peek: hands up", [&](PetView& v) {
         behindDock(v, 0);
         auto& l = v.look;
         l.dockHands = 0.6, l.eyeOffset = {1, 0.1}, l.mood = Mood::shifty;
       }},
      {"dock peek: eyes over", [&](PetView& v) {
         behindDock(v, 0);
         auto& l = v.look;
         l.dockHands = 1, l.eyeOffset = {1, 0.1}, l.mood = Mood::shifty;
       }},
      {"dock peek: shifty", [&](PetView& v) {
         behindDock(v, 0);
         auto& l = v.look;
         l.dockHands = 1, l.eyeOffset = {-1, 0.25}, l.mood = Mood::shifty;
       }},
      {"caught peeking", [&](PetView& v) {
         // The edge stands 0.3 of his height farther up than in the peeks, 13.2 points at medium,
         // so less of him shows. The hands are left at their default.
         behindDock(v, v.bodyHeight * 0.3);
         auto& l = v.look;
         l.eyeOffset = {0, 0.4}, l.mood = Mood::surprised;
       }},
      {"riding a window", [](PetView& v) {
         auto& l = v.look;
         l.surf = 0.5, l.armPhase = 0.7, l.eyeOffset = {0.8, 0.1}, l.yaw = 0.2;
       }},
      {"surfing, leaning", [](PetView& v) {
         auto& l = v.look;
         l.surf = 1, l.wiggle = 0.35, l.armPhase = 2.1, l.flail = 0.2, l.yaw = 0.5, l.eyeOffset = {0.8, 0.1};
         l.mood = Mood::excited;
       }},
      {"teetering at an end", [](PetView& v) {
         auto& l = v.look;
         l.surf = 1, l.wiggle = -0.4, l.armPhase = 3.4, l.flail = 1, l.squash = 0.35, l.eyeOffset = {0.8, -0.6};
         l.mood = Mood::worried;
       }},
      {"shaken off", [](PetView& v) {
         auto& l = v.look;
         l.surf = 1, l.flail = 1, l.armPhase = 5.2, l.roll = -0.6, l.stretch = 0.6, l.eyeOffset = {0.6, -0.7};
         l.mood = Mood::screaming;
       }},
      {"cross-eyed at the pointer", [](PetView& v) {
         auto& l = v.look;
         l.crossEyed = 1, l.mood = Mood::surprised;
       }},
      {"startled", [](PetView& v) {
         auto& l = v.look;
         l.squash = 0.5, l.facing = -1, l.mood = Mood::surprised;
       }},
  };
}

// The format follows from the path's suffix. A failure is reported and returned but does not stop
// the run; main adds the result to its count, true as 1 and false as 0.
bool save(const QImage& img, const QString& path) {
  if (!img.save(path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Needed before fonts and text can be used on images. It also takes the options meant for Qt out
  // of argc and argv, so the argument count is checked after it.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: mossbit-gallery OUTDIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // mkpath also succeeds when the directory is already there, so a second run writes over the
  // sheets of the first.
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "could not create %s\n", argv[1]);
    return 1;
  }
  const QColor background(236, 238, 242);
  int written = 0;
  const auto& presets = PetColor::presets();
  for (std::size_t ci = 0; ci < presets.size(); ++ci) {
    // Names and colours are matched by index, so the two preset lists have to keep the same order
    // and length.
    const QString colorName = QString::fromLatin1(PetColor::presetNames()[ci]).toLower();
    for (const BodySize& s : kSizes) {
      const QString tag = colorName + "-" + s.name;
      // Moods: one row per face style.
      std::vector<Cell> moods;
      // At least 112 points wide so that the labels have room: small would give 85.12 and medium
      // 111.04, and just large goes beyond, with 154.24. The height is the pad plus 1.25 bodies,
      // 78.8 at medium.
      const QSizeF moodCell(std::max(2.4 * s.width + 16, 112.0), s.pad + 1.25 * s.height);
      for (auto style : PetView::allFaceStyles()) {
        for (auto mood : PetView::allMoods()) {
          PetView v = viewFor(s, presets[ci]);
          v.look.faceStyle = style;
          v.look.mood = mood;
          moods.push_back({std::string(PetView::rawValue(style)) + " " + PetView::moodName(mood), v, moodCell});
        }
      }
      // Moods are the inner loop and moodCount the column count, so each row holds one face style
      // as long as allMoods() returns that many moods.
      written += save(renderSheet(moods, PetView::moodCount, background), out + "/moods-" + tag + ".png");
      // Poses, bubble and steam at the panel's real size.
      std::vector<Cell> poseCells;
      for (const auto& [name, apply] : poses()) {
        PetView v = viewFor(s, presets[ci]);
        apply(v.look);
        poseCells.push_back({name, v, QSizeF(240, s.viewHeight)});
      }
      written += save(renderSheet(poseCells, 6, background), out + "/poses-" + tag + ".png");
      // His moves on windows and the Dock, on a sheet of their own.
      std::vector<Cell> moveCells;
      for (const Move& m : moves()) {
        PetView v = viewFor(s, presets[ci]);
        m.apply(v);
        moveCells.push_back({m.name, v, QSizeF(240, s.viewHeight)});
      }
      written += save(renderSheet(moveCells, 4, background), out + "/moves-" + tag + ".png");
    }
  }
  // Costumes and held things on every pose that shows them, at each size.
  for (const BodySize& s : kSizes) {
    std::vector<Cell> cells;
    for (const auto& [costume, dress] : costumes()) {
      for (const auto& [pose, apply] : costumePoses()) {
        PetView v = viewFor(s, presets[0]);
        // The pose writes to the look and the costume to the look's costume part, so the view
        // carries both when it is stored.
        apply(v.look);
        dress(v.look.costume);
        // An empty pose label marks the first column and is replaced by the costume's name. The
        // width has the same floor of 112: small needs 90.88 and takes the floor, medium 118.96
        // and large 165.76.
        cells.push_back({pose.empty() ? costume : pose, v, QSizeF(std::max(2.6 * s.width + 16, 112.0), s.viewHeight)});
      }
    }
    // Poses are the inner loop, so using their number as the column count gives each costume a row
    // of its own: 20 rows of 7.
    written += save(renderSheet(cells, static_cast<int>(costumePoses().size()), background),
                    out + "/costumes-" + s.name + ".png");
  }
  written += save(candySheet(background), out + "/candy.png");
  written += save(changingScreenSheet(background), out + "/changing-screen.png");
  written += save(cartSheet(background), out + "/cart.png");
  written += save(shoppingPropsSheet(background), out + "/presents-and-receipt.png");
  // His heat, at each size in the first colour.
  for (const BodySize& s : kSizes) {
    std::vector<Cell> cells;
    for (const auto& [name, apply] : heatLooks()) {
      PetView v = viewFor(s, presets[0]);
      apply(v.look);
      cells.push_back({name, v, QSizeF(240, s.viewHeight)});
    }
    // Ten looks in five columns: the first row goes from cool to fanning, the second from the
    // other hand to rising steam.
    written += save(renderSheet(cells, 5, background), out + "/heat-" + s.name + ".png");
  }
  // Cobwebs through their ages, and the web strand from taut to loose.
  written += save(renderImages(gallery::cobwebCells(), 5, background), out + "/cobwebs.png");
  written += save(renderImages(gallery::strandCells(), 5, background), out + "/web-strand.png");
  // His name in lights: a short name through its time line at the medium
  // size, the three sizes, and a 60-character name cut to a 1024-point screen.
  {
    // Installed before the first marqueeImage call, because fitting the name and sizing the panel
    // depend on how wide the text is.
    MarqueeView::setNameMeasure(&marqueeNameWidth);
    // 24.2 is 0.55 of the medium body's height of 44, as the 35.2 used for large is of 64. The
    // small cell uses 18, a little above the 17.6 that the same ratio would give for 32.
    const double medium = 24.2;
    std::vector<std::pair<std::string, QImage>> cells;
    // Time and opacity are passed separately, as marqueeImage does not work out one from the
    // other. The fading cell therefore needs its 0.5 given beside 5.4 s, while the other five are
    // fully opaque.
    for (const auto& [label, t, opacity] : std::vector<std::tuple<std::string, double, double>>{
             {"0.10 s popping in", 0.1, 1},
             {"0.32 s overshoot", 0.32, 1},
             {"0.42 s flicker", 0.42, 1},
             {"1.00 s lit", 1.0, 1},
             {"1.50 s lit", 1.5, 1},
             {"5.40 s fading", 5.4, 0.5}}) {
      cells.emplace_back(label, marqueeImage("Pip", medium, t, opacity, 1440));
    }
    cells.emplace_back("small", marqueeImage("Pip", 18, 1.2, 1, 1440));
    cells.emplace_back("large", marqueeImage("Pip", 35.2, 1.2, 1, 1440));
    cells.emplace_back("Bartholomew", marqueeImage("Bartholomew", medium, 1.2, 1, 1440));
    written += save(renderImages(cells, 3, QColor(60, 64, 72)), out + "/marquee.png");
    const std::string sixty = "Sir Reginald Bartholomew Fluffington-Smythe of Mossbury Hall";
    // Kept on a sheet of its own, since renderImages widens every column to the widest picture and
    // this one would spread out the short names.
    written += save(renderImages({{"60 characters on a 1024-point screen", marqueeImage(sixty, medium, 1.2, 1, 1024)}},
                                 1, QColor(60, 64, 72)),
                    out + "/marquee-long-name.png");
  }
  // His pastimes: the fishing scene through a bout (the last one behind a
  // window), and his tricks on the skateboard at each size.
  {
    std::vector<std::pair<std::string, QImage>> cells;
    for (const auto& [label, scene] : gallery::fishingScenes()) cells.emplace_back(label, gallery::fishingImage(scene, {}, kZoom));
    // Copies the last scene, because the list it comes from is a temporary that is gone after this
    // statement. The list must not be empty.
    const auto last = gallery::fishingScenes().back().second;
    cells.emplace_back("behind a window", gallery::fishingImage(last, {Rect(140, 120, 200, 70)}, kZoom));
    // The images were made at kZoom, so they go through renderImages, which takes pixels as they
    // are. The tricks below are pet views and use renderSheet like the poses.
    written += save(renderImages(cells, 5, QColor(72, 96, 130)), out + "/fishing.png");
    for (const BodySize& s : kSizes) {
      std::vector<Cell> tricks;
      for (const auto& [name, apply] : gallery::skateTricks()) {
        PetView v = viewFor(s, presets[0]);
        apply(v.look);
        tricks.push_back({name, v, QSizeF(240, s.viewHeight)});
      }
      written += save(renderSheet(tricks, 5, background), out + "/skate-" + s.name + ".png");
    }
  }
  // Icons as the shell makes them: the tray icon (coloured, dimmed, plain),
  // enlarged, and the About icon, one row per preset colour.
  {
    const double cell = 140, labelRow = 16;
    // This sheet is not zoomed, so its measures are pixels: 4 * 140 = 560 wide and 140 + 16 = 156
    // for each preset colour.
    QImage sheet(static_cast<int>(4 * cell), static_cast<int>(presets.size() * (cell + labelRow)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(background);
    QPainter p(&sheet);
    QFont labelFont;
    labelFont.setPixelSize(10);
    p.setFont(labelFont);
    for (std::size_t ci = 0; ci < presets.size(); ++ci) {
      const double y = static_cast<double>(ci) * (cell + labelRow);
      const struct {
        const char* label;
        bool dimmed, plain;
      } tray[] = {{"tray", false, false}, {"tray, dimmed", true, false}, {"tray, plain", false, true}};
      for (int k = 0; k < 3; ++k) {
        // Drawn at 6 pixels per point so a person can see it.
        QImage icon = menuBarImage(tray[k].dimmed, tray[k].plain, presets[ci], 6).image;
        icon.setDevicePixelRatio(1);  // one image pixel per sheet pixel
        // Centred both ways by the icon's width and height in pixels, which match the sheet's
        // units because the ratio was set to 1.
        p.drawImage(QPointF(k * cell + (cell - icon.width()) / 2.0, y + (cell - icon.height()) / 2.0), icon);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(k * cell, y + cell, cell, labelRow), Qt::AlignCenter, tray[k].label);
      }
      QImage about(128, 128, QImage::Format_ARGB32_Premultiplied);
      about.fill(Qt::transparent);
      {
        QPainter ap(&about);
        ap.setRenderHint(QPainter::Antialiasing);
        drawOffscreen(ap, QRectF(0, 0, 128, 128), presets[ci], 3.2, 128);
      }
      // The fourth column. The 128-pixel icon in a 140-pixel cell leaves 12, so 6 on each side
      // centres it.
      p.drawImage(QPointF(3 * cell + 6, y + 6), about);
      p.drawText(QRectF(3 * cell, y + cell, cell, labelRow), Qt::AlignCenter,
                 QString::fromLatin1(PetColor::presetNames()[ci]) + ", About");
    }
    // The painter is still in scope here, so it is ended by hand to finish its work on the sheet
    // before the image is saved.
    p.end();
    written += save(sheet, out + "/icons.png");
  }
  std::printf("wrote %d sheets to %s\n", written, argv[1]);
  // One written sheet is enough for exit code 0. Single failures show in the messages from save
  // and in the count printed above; 1 means that no sheet could be written.
  return written > 0 ? 0 : 1;
}
