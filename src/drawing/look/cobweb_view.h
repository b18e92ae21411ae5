#pragma once
// A cobweb hung in the top corner of another application's window: a fan of
// spokes and sagging rings that grows in thread by thread, may carry a small
// spider bobbing on a thread, and wears out, breaking threads that dangle,
// before it fades. Each cobweb is a panel of its own; the view holds what to
// draw and the painter (drawing/cobweb_painter.h) draws it. Every web looks
// different but the same from frame to frame: its threads are laid out by a
// pseudo-random sequence started from its own seed.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "drawing/look/prop_window.h"
#include "platform/panels.h"

namespace mossbit {

struct CobwebLook {
  double size = 83.6;  // the longest spokes' length, points
  double side = -1;    // < 0 a window's top-left corner (spreads right), else its top-right
  double grow = 1;     // spokes over 0...0.45, rings over 0.45...0.97, the spider from 1
  double decay = 0;    // 0 new ... 1 gone: threads break, the spider climbs, the web fades
  double alpha = 1;    // at or below 0.01 nothing is drawn
  std::uint64_t seed = 1;
  bool spider = false;
  double spiderPhase = 0;  // the spider's bobbing clock, seconds
  double scale = 1;        // thread thickness and spider size
  friend bool operator==(const CobwebLook&, const CobwebLook&) = default;
};

// The threads of one web, laid out from its seed: six spokes from the corner
// (0 along the window's top edge, 5 straight down its side) and four rings
// across them, each joint and thread with the wear at which it breaks.
struct CobwebLayout {
  static constexpr int kSpokes = 6;
  static constexpr int kRings = 4;
  std::array<Point, kSpokes> direction{};  // unit vectors
  std::array<double, kSpokes> length{};
  std::array<double, kSpokes> spokeBreak{};
  std::array<std::array<Point, kSpokes>, kRings> ring{};       // joints, relative to the corner
  std::array<std::array<double, kSpokes - 1>, kRings> ringBreak{};  // segment i joins joints i and i + 1

  static CobwebLayout of(const CobwebLook& look);
  // How far the spider hangs below its thread's top (0 when it climbed up).
  static double spiderDrop(const CobwebLook& look);
  // The spider is drawn: the web has one and is fully grown.
  static bool spiderShown(const CobwebLook& look) { return look.spider && look.grow >= 1; }
};

// The published SplitMix64 sequence, answering numbers in [0, 1).
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t nextBits();
  double next() { return static_cast<double>(nextBits() >> 11) / 9007199254740992.0; }

 private:
  std::uint64_t state_;
};

class CobwebView : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::cobweb; }

  std::optional<CobwebLook> web;  // none: nothing drawn
  Point anchor;                   // the window corner, in the view's coordinates (y up)
  std::vector<Rect> holes;        // windows in front, in the view's coordinates

  // What the painter draws of a web hung at `anchor`, as one value: the look
  // less the spider's clock, which counts only by where it puts a drawn
  // spider, to a quarter point (a web whose spider is not drawn looks the
  // same at every tick, and a bobbing one is drawn again as it moves).
  struct Drawn {
    double size = 0;
    bool leftCorner = false;
    double grow = 0, decay = 0, alpha = 0;
    std::uint64_t seed = 0;
    bool spider = false;
    double scale = 0;
    double spiderDrop = -1;  // rounded to a quarter point; -1 when no spider is drawn
    Point anchor;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  static Drawn drawnOf(const CobwebLook& look, Point anchor);
};

// One cobweb's panel: created hidden with its cobweb and dropped with it.
// The panel never takes a click.
class CobwebWindow : public PropWindow<CobwebView> {
 public:
  using PropWindow::PropWindow;

  // The panel's frame for a web of this look hung at `corner`: the corner
  // 8 points below the top edge and 0.3 size inside the left edge (a left
  // corner) or the right edge (a right corner).
  static Rect frameFor(const CobwebLook& look, Point corner);

  // Hangs the web at `corner` (screen coordinates) with the windows in front
  // (`holes`, screen coordinates) cut out: moves the panel when its frame
  // changed, repaints only when what it shows changed (a web that only
  // travels with its window is moved, not repainted), and orders a hidden
  // panel just below `creature`. A corner that is not a number hides it.
  void show(const CobwebLook& look, std::span<const Rect> holes, const Panel& creature, Point corner);
};

}  // namespace mossbit
