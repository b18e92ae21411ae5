/*
 * Builds labelled poses from fixed numbers, so a sheet comes out the same on each call. The
 * fishing half returns finished scenes as data, and fishingImage turns one of them, with the
 * windows around it, into a picture: it takes the panel's frame, moves the windows into it and
 * paints at the zoom. The skateboard half returns functions instead, each of which edits a look
 * that the caller owns and passes in.
 */
#pragma once
// The gallery's sheets of his pastimes: the fishing scene through a bout,
// and the skateboard's tricks as his look shows them.

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "drawing/fishing_painter.h"
#include "drawing/look/fishing_view.h"
#include "drawing/look/pet_view.h"

namespace mossbit::gallery {

// The scene of a bout at the medium size: he sits at (100, 200) facing
// right on a window's top, the bobber rests at (170, 90).
inline std::vector<std::pair<std::string, FishingScene>> fishingScenes() {
  const Point base{113.5, 215.8}, bobber{170, 90};
  // The rod is 55 points long and its angle is in radians up from the right, with y growing
  // upward. So 0.75 puts the tip near (153.7, 253.3), while 1.75 is past upright and puts it near
  // (103.7, 269.9), behind the base.
  const auto tip = [&](double angle) { return Point{base.x + 55 * std::cos(angle), base.y + 55 * std::sin(angle)}; };
  // A line end straight below the tip, so a catch drawn there moves along when the angle changes.
  const auto hanging = [&](double angle) { return tip(angle) - Point{0, 19.8}; };
  const auto scene = [&](double angle, double bend, Point end, double slack, bool floats) {
    FishingScene s;
    s.rodBase = base;
    s.rodTip = tip(angle);
    s.bend = bend;
    s.lineEnd = end;
    s.slack = slack;
    s.floats = floats;
    s.hand = PetColor{};
    return s;
  };
  std::vector<std::pair<std::string, FishingScene>> out;
  out.emplace_back("casting: swung back", scene(1.75, 0, hanging(1.75), 0.08, true));
  {
    FishingScene s = scene(0.9, 0, Point{150, 150}, 0.08, true);
    out.emplace_back("casting: the line flies", s);
  }
  for (const double phase : {0.0, 0.8}) {
    FishingScene s = scene(0.75, 0, bobber, 0.35, true);
    s.ripples = phase;
    // std::to_string writes six decimals, so three characters turn "0.800000" into "0.8".
    out.emplace_back("waiting, ripples " + std::to_string(phase).substr(0, 3), s);
  }
  {
    FishingScene s = scene(0.75, 0.2, bobber - Point{0, 3}, 0.35, true);
    s.ripples = 1.3;
    out.emplace_back("a nibble", s);
  }
  {
    // The bite pulls the line's end 12 points down, to (171.5, 78), against 3 for the nibble, and
    // bends the rod four times as far.
    FishingScene s = scene(0.75, 0.8, bobber + Point{1.5, -12}, 0.35, true);
    s.ripples = 1.6;
    out.emplace_back("a bite", s);
  }
  {
    // Halfway from the bobber to the hanging point: with the tip near (138.4, 264.8), the end
    // lands near (154.2, 167.5).
    FishingScene s = scene(1.1, 0.6, bobber + (hanging(1.1) - bobber) * 0.5, 0.08, false);
    s.hooked = FishCatch::fish;
    s.wiggle = 0.3;
    out.emplace_back("reeling in a fish", s);
  }
  {
    FishingScene s = scene(1.1, 0.2, hanging(1.1), 0.08, false);
    s.hooked = FishCatch::fish;
    s.wiggle = -0.2;
    out.emplace_back("showing the fish", s);
  }
  {
    FishingScene s = scene(1.1, 0.2, hanging(1.1), 0.08, false);
    s.hooked = FishCatch::boot;
    s.wiggle = 0.25;
    out.emplace_back("an old boot", s);
  }
  {
    FishingScene s = scene(1.1, 0, hanging(1.1), 0.08, false);
    s.hooked = FishCatch::nothing;
    out.emplace_back("nothing", s);
  }
  {
    FishingScene s = scene(1.1, 0, hanging(1.1), 0.08, false);
    s.hooked = FishCatch::nothing;
    // What he dropped is placed apart from the line, whose own end stays empty at the hanging
    // point.
    s.dropped = FishingScene::Dropped{hanging(1.1) + Point{60, -30}, FishCatch::boot, 1.4, 0.6};
    out.emplace_back("the boot thrown away", s);
  }
  {
    FishingScene s = scene(0.3, 0, hanging(0.3), 0.08, false);
    s.hooked = FishCatch::nothing;
    s.dropped = FishingScene::Dropped{hanging(0.3) + Point{12, -60}, FishCatch::fish, 4.5, 0.3};
    s.hand = PetColor{0.3, 0.55, 0.9};
    out.emplace_back("packing, a fish falling", s);
  }
  return out;
}

// The scene's panel for a scene, drawn at `zoom` times its point size.
inline QImage fishingImage(const FishingScene& scene, const std::vector<Rect>& windows, double zoom) {
  const Rect frame = FishingWindow::frameFor(scene);
  FishingView v;
  v.scene = scene;
  v.origin = frame.origin;
  // Both rectangles are in the scene's coordinates for the test. Only then is the window shifted
  // by the frame's origin, since the view's holes, like its painter, count from the panel's
  // corner.
  for (const Rect& w : windows)
    if (w.intersects(frame)) v.holes.push_back(w.offsetBy(-frame.origin.x, -frame.origin.y));
  QImage img(static_cast<int>(frame.width() * zoom), static_cast<int>(frame.height() * zoom),
             QImage::Format_ARGB32_Premultiplied);
  // With the ratio set before the painter opens, painting is in points and fills zoom times as
  // many pixels.
  img.setDevicePixelRatio(zoom);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    paintFishingView(p, v, QSizeF(frame.width(), frame.height()));
  }
  // Back to 1, so that whoever places the image sees its full pixel size and doesn't shrink it by
  // the zoom.
  img.setDevicePixelRatio(1);
  return img;
}

// His look on the board through a ride and its tricks, as the controller
// poses him.
inline std::vector<std::pair<std::string, std::function<void(PetView::Look&)>>> skateTricks() {
  using L = PetView::Look;
  // Sets only these four fields, so anything else keeps the value the caller's look came with.
  const auto riding = [](L& l) {
    l.skating = true;
    l.board = 1;
    l.yaw = 0.55;
    l.mood = PetView::Mood::happy;
  };
  const double pi = std::numbers::pi;
  // Each function calls riding first and then overrides it; the other order would put yaw and mood
  // back. The captures are copies because the functions outlive this call.
  return {
      {"mounting", [riding](L& l) { riding(l); l.board = 0.45; }},
      {"riding", [riding](L& l) { riding(l); }},
      {"pushing off", [riding](L& l) { riding(l); l.push = 0.5; }},
      {"kick-turn", [riding](L& l) { riding(l); l.facing = -1; l.yaw = -0.55; l.squash = 0.3; }},
      {"ollie, rising", [riding](L& l) { riding(l); l.lift = 20; l.boardTilt = 0.3; l.mood = PetView::Mood::determined; }},
      {"ollie, top", [riding](L& l) { riding(l); l.lift = 32; l.mood = PetView::Mood::determined; }},
      {"kickflip, a quarter", [riding, pi](L& l) { riding(l); l.lift = 30; l.boardFlip = pi / 2 - 0.2; l.boardTilt = 0.2; l.mood = PetView::Mood::determined; }},
      {"kickflip, upside down", [riding, pi](L& l) { riding(l); l.lift = 40; l.boardFlip = pi; l.mood = PetView::Mood::determined; }},
      {"spin, turning", [riding](L& l) { riding(l); l.lift = 38; l.yaw = 0; l.mood = PetView::Mood::determined; }},
      {"spin, turned", [riding](L& l) { riding(l); l.lift = 25; l.facing = -1; l.yaw = -0.55; l.boardTilt = -0.1; l.mood = PetView::Mood::determined; }},
      {"manual", [riding](L& l) { riding(l); l.boardTilt = 0.33; l.mood = PetView::Mood::determined; }},
      {"landed", [riding](L& l) { riding(l); l.squash = 0.4; l.mood = PetView::Mood::excited; }},
      {"stepping off", [riding, pi](L& l) { riding(l); l.board = 0.5; l.boardTilt = pi / 4; }},
  };
}

}  // namespace mossbit::gallery
