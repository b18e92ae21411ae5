/*
 * Checks how screens, windows and a Dock become surfaces to stand on and ladders to climb, by
 * setting up small layouts and comparing the exact numbers that come out. The layout tests fill a
 * Build, change what matters to them, call run() and pick the result apart with find() and
 * laddersOf(). Windows are listed front to back, so an earlier entry can cover a later one, and y
 * grows upwards from the floor. A surface has two lists: spans, where he may walk, and
 * visibleSpans, where he is seen; they differ when he may pass behind something. The tests at the
 * end call the interval and span helpers and the lookups directly.
 */
#include "sensing/walkable_geometry.h"

#include <gtest/gtest.h>

namespace mossbit::geo {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Span
// and outside the unnamed one below. A failed comparison then prints (0..100 L R) for a span
// blocked at both ends.
void PrintTo(const Span& s, std::ostream* os) {
  *os << "(" << s.minX << ".." << s.maxX << (s.leftBlocked ? " L" : "") << (s.rightBlocked ? " R" : "") << ")";
}

namespace {

using Kind = Platform::Kind;
constexpr double kW = 39.6, kS = 44;  // the medium size

// The menu bar is taken off the top only: a 900 high screen gets a visible area from 0 to 875, and
// its floor stays at the frame's bottom.
ScreenInfo screenOf(Rect frame, double menuBar = 25) {
  return ScreenInfo{frame, Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - menuBar), "S", 1};
}

// Only the id and the frame differ between windows, so tests tell them apart by id alone.
TrackedWindow win(std::uint32_t id, Rect frame) { return TrackedWindow{id, 500, "App", std::nullopt, frame}; }

// One build with the usual flags; each test changes what it is about.
struct Build {
  std::vector<ScreenInfo> screens{screenOf(Rect(0, 0, 1440, 900))};
  std::vector<TrackedWindow> windows;
  std::optional<DockGeometry> dock;
  bool standOnWindows = true, climbing = true, shy = false, sneak = false;
  double W = kW, S = kS;
  std::set<std::uint32_t> keptOff;
  std::optional<std::uint32_t> exempt;

  WalkableGeometry run() const {
    return buildWalkableGeometry(screens, windows, dock, options());
  }
  // The values are matched by position, and neither the four flags nor W and S can be told apart
  // by type, so this order must follow the fields of GeometryOptions. The result points at this
  // Build's keptOff and must not outlive it.
  GeometryOptions options() const {
    return {standOnWindows, climbing, shy, sneak, W, S, &keptOff, exempt};
  }
};

// Returns the first match, or null if there is none. The pointer leads into g, so with a
// temporary, as in find(b.run(), ...), it may be used only within the same full expression. Ground
// and Dock surfaces are looked up with id 0.
const Surface* find(const WalkableGeometry& g, Kind kind, std::uint32_t id = 0) {
  for (const Surface& s : g.surfaces)
    if (s.kind == kind && s.windowID == id) return &s;
  return nullptr;
}

// Copies the ladders, so the result stays valid when g was a temporary.
std::vector<Ladder> laddersOf(const WalkableGeometry& g, std::uint32_t id) {
  std::vector<Ladder> out;
  for (const Ladder& l : g.ladders)
    if (l.windowID == id) out.push_back(l);
  return out;
}

TEST(WalkableGeometry, BareScreenIsOneBlockedGroundSpan) {
  const WalkableGeometry g = Build{}.run();
  ASSERT_EQ(g.surfaces.size(), 1u);
  const Surface& s = g.surfaces[0];
  EXPECT_EQ(s.kind, Kind::ground);
  EXPECT_EQ(s.y, 0);
  const std::vector<Span> whole{{0, 1440, true, true}};
  EXPECT_EQ(s.spans, whole);
  EXPECT_EQ(s.visibleSpans, whole);
  EXPECT_TRUE(g.ladders.empty());
}

TEST(WalkableGeometry, WindowOnTheFloorSplitsTheGround) {
  Build b;
  // The window's bottom is at 10, lower than half of S (22), so he cannot pass under it and the
  // floor is cut from 100 to 500.
  b.windows = {win(1, Rect(100, 10, 400, 300))};
  const std::vector<Span> split{{0, 100, true, true}, {500, 1440, true, true}};
  EXPECT_EQ(find(b.run(), Kind::ground)->spans, split);
  b.shy = true;  // walks on behind it, but is seen only beside it
  const WalkableGeometry shy = b.run();
  EXPECT_EQ(find(shy, Kind::ground)->spans, (std::vector<Span>{{0, 1440, true, true}}));
  EXPECT_EQ(find(shy, Kind::ground)->visibleSpans, split);
  // A window that rises only 1 point above the floor hides nothing; one
  // starting at half a unit above it stands clear.
  b.shy = false;
  // Both windows sit exactly on a limit: the first has its top at -300 + 301 = 1, the second its
  // bottom at 0.5 * 44 = 22.
  b.windows = {win(1, Rect(100, -300, 400, 301)), win(2, Rect(700, 22, 400, 300))};
  EXPECT_EQ(find(b.run(), Kind::ground)->spans, (std::vector<Span>{{0, 1440, true, true}}));
}

TEST(WalkableGeometry, DockCutsTheGroundUnlessHeSneaksBehindIt) {
  Build b;
  b.dock = DockGeometry{Rect(400, 0, 640, 64), b.screens[0], true, "dock"};
  const std::vector<Span> besideDock{{0, 400, true, true}, {1040, 1440, true, true}};
  WalkableGeometry g = b.run();
  EXPECT_EQ(find(g, Kind::ground)->spans, besideDock);
  EXPECT_EQ(find(g, Kind::ground)->visibleSpans, besideDock);
  const Surface* dock = find(g, Kind::dock);
  ASSERT_TRUE(dock);
  EXPECT_EQ(dock->y, 64);
  // The ends are open, unlike those of the ground beside it: there are 400 points of floor on each
  // side, so he can leave the Dock there.
  EXPECT_EQ(dock->spans, (std::vector<Span>{{400, 1040, false, false}}));
  EXPECT_EQ(dock->visibleSpans, dock->spans);

  b.sneak = true;
  g = b.run();
  EXPECT_EQ(find(g, Kind::ground)->spans, (std::vector<Span>{{0, 1440, true, true}}));
  EXPECT_EQ(find(g, Kind::ground)->visibleSpans, besideDock);

  // 0.9 * 39.6 = 35.64, so this Dock is 35.63 wide, just too narrow to be a surface.
  b.dock->frame = Rect(400, 0, 0.9 * kW - 0.01, 64);
  EXPECT_EQ(find(b.run(), Kind::dock), nullptr);
}

// A Dock with less than 1.5 body widths of floor beside it on both sides has
// no way round it: no ground behind it even for a creature that sneaks, and
// its ends are blocked like the screen's sides.
TEST(WalkableGeometry, ADockWithNoWayRoundHasNoGroundBehindItAndBlockedEnds) {
  Build b;
  b.sneak = true;
  // The floor beside it is 0 on the left and 50 on the right, both under 1.5 * 39.6 = 59.4.
  b.dock = DockGeometry{Rect(0, 0, 1390, 30), b.screens[0], true, "dock"};
  const std::vector<Span> sliver{{1390, 1440, true, true}};
  WalkableGeometry g = b.run();
  EXPECT_EQ(find(g, Kind::ground)->spans, sliver);
  EXPECT_EQ(find(g, Kind::ground)->visibleSpans, sliver);
  EXPECT_EQ(find(g, Kind::dock)->spans, (std::vector<Span>{{0, 1390, true, true}}));

  b.dock->frame = Rect(0, 0, 1440, 30);
  g = b.run();
  // The ground surface is still in the list, only without spans, which is why find() can be
  // dereferenced here.
  EXPECT_TRUE(find(g, Kind::ground)->spans.empty());
  EXPECT_EQ(find(g, Kind::dock)->spans, (std::vector<Span>{{0, 1440, true, true}}));

  // The room is his: a small creature finds his way round the first Dock.
  b.dock->frame = Rect(0, 0, 1390, 30);
  // Now 1.5 * 28.8 = 43.2 is enough, and the 50 points on the right count as a way round.
  b.W = 28.8;
  g = b.run();
  EXPECT_EQ(find(g, Kind::ground)->spans, (std::vector<Span>{{0, 1440, true, true}}));
  EXPECT_EQ(find(g, Kind::dock)->spans, (std::vector<Span>{{0, 1390, false, false}}));
}

TEST(WalkableGeometry, LedgeHeightThresholdDependsOnSize) {
  Build b;
  // A height of 65 is enough for the small size and too little for the medium one, so the same
  // window gains and loses its ledge as W and S change.
  b.windows = {win(1, Rect(300, 300, 400, 65))};
  b.W = 28.8;
  b.S = 32;
  EXPECT_TRUE(find(b.run(), Kind::window, 1));
  b.W = kW;
  b.S = kS;
  EXPECT_FALSE(find(b.run(), Kind::window, 1));
}

TEST(WalkableGeometry, NoLedgeRightUnderTheMenuBar) {
  Build b;  // visible top 875; room needed 0.6 S = 26.4
  // The top lands at 848.7, which leaves 26.3 below the menu bar, 0.1 short. Lowering it by 0.2
  // leaves 26.5.
  b.windows = {win(1, Rect(300, 400, 400, 875 - 26.4 - 400 + 0.1))};
  EXPECT_FALSE(find(b.run(), Kind::window, 1));
  b.windows[0].frame.size.height -= 0.2;
  EXPECT_TRUE(find(b.run(), Kind::window, 1));
}

TEST(WalkableGeometry, WindowAcrossTwoScreensHasALedgeOnEach) {
  Build b;
  b.screens = {screenOf(Rect(0, 0, 1000, 900)), screenOf(Rect(1000, 0, 1000, 900))};
  b.windows = {win(1, Rect(600, 200, 800, 300))};
  const WalkableGeometry g = b.run();
  // Both pieces carry the same window id, and find() would return just the first, so they are
  // collected by hand.
  std::vector<Surface> ledges;
  for (const Surface& s : g.surfaces)
    if (s.kind == Kind::window) ledges.push_back(s);
  ASSERT_EQ(ledges.size(), 2u);
  // The window is cut at the seam, x = 1000. The cut end is blocked on both pieces, while the
  // window's real sides at 600 and 1400 stay open.
  EXPECT_EQ(ledges[0].spans, (std::vector<Span>{{600, 1000, false, true}}));
  EXPECT_EQ(ledges[1].spans, (std::vector<Span>{{1000, 1400, true, false}}));
  // The raw start is that of the piece on this screen, not the window's own 600.
  EXPECT_EQ(ledges[1].rawMinX, 1000);
}

TEST(WalkableGeometry, CoveredLedgeHasNothingToStandOnAndNoLadder) {
  Build b;
  // Window 2 is in front and spans 200..900 by 300..600, so the whole ledge of window 1, at y =
  // 500, lies behind it.
  b.windows = {win(2, Rect(200, 300, 700, 300)), win(1, Rect(300, 200, 400, 300))};
  const WalkableGeometry g = b.run();
  const Surface* ledge = find(g, Kind::window, 1);
  ASSERT_TRUE(ledge);
  EXPECT_TRUE(ledge->spans.empty());
  EXPECT_TRUE(ledge->visibleSpans.empty());
  EXPECT_TRUE(laddersOf(g, 1).empty());
  b.shy = true;
  // A shy creature may walk behind the cover, so the full ledge comes back with its ends open.
  EXPECT_EQ(find(b.run(), Kind::window, 1)->spans, (std::vector<Span>{{300, 700, false, false}}));
}

TEST(WalkableGeometry, PartlyCoveredLedgeEndsBlockedAtTheCover) {
  Build b;
  // The front window covers the middle of the ledge; the left piece is too narrow.
  b.windows = {win(2, Rect(320, 480, 200, 200)), win(1, Rect(300, 200, 400, 300))};
  const WalkableGeometry g = b.run();
  // The end at 520 is blocked because the cover stands there; the end at 700 is the window's own
  // side and stays open.
  EXPECT_EQ(find(g, Kind::window, 1)->visibleSpans, (std::vector<Span>{{520, 700, true, false}}));
}

TEST(WalkableGeometry, WindowsOffWithoutLedgesOrLadders) {
  Build b;
  b.windows = {win(1, Rect(300, 200, 400, 300))};
  b.standOnWindows = false;
  const WalkableGeometry g = b.run();
  EXPECT_FALSE(find(g, Kind::window, 1));
  // Climbing is still on here: ladders go away together with the ledges they lead to.
  EXPECT_TRUE(g.ladders.empty());
}

TEST(WalkableGeometry, LaddersOnBothSides) {
  Build b;
  b.windows = {win(1, Rect(300, 200, 400, 300))};
  const std::vector<Ladder> ladders = laddersOf(b.run(), 1);
  ASSERT_EQ(ladders.size(), 2u);
  // After the side's x and the foot and top heights come two x positions: half a body width
  // outside the side, 300 - 19.8 = 280.2, and the landing 39.6 inside it, 339.6. The right ladder
  // mirrors them to 719.8 and 660.4.
  EXPECT_EQ(ladders[0], (Ladder{1, Ladder::Side::left, 300, 200, 500, 300 - 0.5 * kW, 300 + 0.9 * kS}));
  EXPECT_EQ(ladders[1], (Ladder{1, Ladder::Side::right, 700, 200, 500, 700 + 0.5 * kW, 700 - 0.9 * kS}));
  b.climbing = false;
  EXPECT_TRUE(b.run().ladders.empty());
}

TEST(WalkableGeometry, LadderBesideAFrontWindow) {
  struct Case {
    Rect cover;                   // a window in front, beside the left side
    std::optional<double> minY;   // the ladder's foot, none for no ladder
  } cases[] = {
      {Rect(200, 350, 120, 300), std::nullopt},  // covers the side from the middle up
      {Rect(200, 100, 120, 200), 300},           // covers the lower part: the upper 200 stay
      {Rect(200, 100, 120, 370), std::nullopt},  // leaves 30 at the top: shorter than S
      {Rect(100, 100, 120, 600), 200},           // beside the band, not in it
      {Rect(200, 499.2, 120, 0.3), 200},         // a sliver just under the top: the long stretch still reaches it
  };
  // No cover reaches past x = 320, so the landing at 339.6 stays visible and the free stretch of
  // the side decides. In the first case 200..350 is free but does not reach the top at 500; in the
  // second 300..500 does, so the foot moves up to 300.
  for (const Case& c : cases) {
    Build b;
    b.windows = {win(2, c.cover), win(1, Rect(300, 200, 400, 300))};
    const auto ladders = laddersOf(b.run(), 1);
    const Ladder* left = nullptr;
    for (const Ladder& l : ladders)
      if (l.side == Ladder::Side::left) left = &l;
    // Stops the test on a mismatch, so that minY is read below only where a ladder was expected
    // and found.
    ASSERT_EQ(left != nullptr, c.minY.has_value()) << c.cover.x() << "," << c.cover.y();
    if (left) {
      EXPECT_EQ(left->minY, *c.minY);
    }
  }
}

TEST(WalkableGeometry, LadderNeedsTheLandingOnAVisibleStretch) {
  Build b;
  // The left 50 points of the top are covered: landing 39.6 inside falls there.
  b.windows = {win(2, Rect(280, 480, 70, 100)), win(1, Rect(300, 200, 400, 300))};
  const auto ladders = laddersOf(b.run(), 1);
  ASSERT_EQ(ladders.size(), 1u);
  // The right landing, 700 - 39.6 = 660.4, is on the visible stretch from 350 to 700.
  EXPECT_EQ(ladders[0].side, Ladder::Side::right);
}

TEST(WalkableGeometry, KeptOffWindows) {
  Build b;
  b.windows = {win(1, Rect(300, 200, 400, 300))};
  b.keptOff = {1};
  WalkableGeometry g = b.run();
  EXPECT_FALSE(find(g, Kind::window, 1));
  EXPECT_TRUE(g.ladders.empty());
  b.exempt = 1;  // the window he is just leaving keeps its ledge, never its ladders
  g = b.run();
  EXPECT_TRUE(find(g, Kind::window, 1));
  EXPECT_TRUE(g.ladders.empty());
  // Kept-off windows still hide the ground.
  EXPECT_EQ(find(g, Kind::ground)->spans.size(), 1u);
  // At 5 above the floor the window is in his way, so the ground splits in two although he may not
  // climb on it.
  b.windows[0].frame = Rect(300, 5, 400, 300);
  EXPECT_EQ(find(b.run(), Kind::ground)->spans.size(), 2u);
}

TEST(WalkableGeometry, OddGeometryStaysFinite) {
  Build b;
  // The last screen is lower than its menu bar, so its visible height is 10 - 25 = -15, and it
  // overlaps the first one.
  b.screens = {screenOf(Rect(0, 0, 1440, 900)), screenOf(Rect(-1280, 200, 1280, 1024)), screenOf(Rect(0, 0, 10, 10))};
  b.windows = {win(1, Rect(100, 100, 0, 0)),         win(2, Rect(100, 100, -50, 300)),
               win(3, Rect(1e7, 1e7, 500, 500)),      win(4, Rect(-1e6, -1e6, 2e6, 2e6)),
               win(5, Rect(-1400, 300, 3000, 400)),   win(6, Rect(20, 0, 10, 900))};
  // No exact layout is expected from such input, only finite numbers and spans and ladders that do
  // not run backwards.
  const WalkableGeometry g = b.run();
  for (const Surface& s : g.surfaces)
    for (const auto* list : {&s.spans, &s.visibleSpans})
      for (const Span& sp : *list) {
        EXPECT_TRUE(std::isfinite(sp.minX) && std::isfinite(sp.maxX));
        EXPECT_LE(sp.minX, sp.maxX);
      }
  for (const Ladder& l : g.ladders) EXPECT_TRUE(std::isfinite(l.minY) && l.minY <= l.maxY);
}

TEST(WalkableGeometry, ReusedStorageGivesTheFreshResult) {
  Build many;
  for (std::uint32_t i = 0; i < 30; ++i)
    many.windows.push_back(win(i + 1, Rect(20.0 * i, 10.0 * i, 300, 200 + 5.0 * i)));
  Build few;
  few.windows = {win(1, Rect(300, 200, 400, 300))};
  few.shy = true;
  WalkableGeometry reused;
  // Going from many to few and back makes the storage shrink and grow again, so anything left over
  // from the previous build would show up as a difference.
  for (const Build* b : {&many, &few, &many}) {
    // The fields not set here keep their defaults, which have to mean the same as Build's own
    // flags for the two results to agree.
    GeometryOptions o;
    o.shy = b->shy;
    o.bodyWidth = kW;
    o.unit = kS;
    buildWalkableGeometry(reused, b->screens, b->windows, b->dock, o);
    const WalkableGeometry fresh = b->run();
    ASSERT_EQ(reused.surfaces.size(), fresh.surfaces.size());
    for (std::size_t i = 0; i < fresh.surfaces.size(); ++i) {
      EXPECT_EQ(reused.surfaces[i].spans, fresh.surfaces[i].spans);
      EXPECT_EQ(reused.surfaces[i].visibleSpans, fresh.surfaces[i].visibleSpans);
      EXPECT_EQ(reused.surfaces[i].windowID, fresh.surfaces[i].windowID);
    }
    EXPECT_EQ(reused.ladders, fresh.ladders);
  }
}

TEST(WalkableGeometry, IntervalsMinus) {
  struct Case {
    std::vector<Interval> in;
    double a, b;
    std::vector<Interval> out;
  } cases[] = {
      {{{0, 10}}, 10, 20, {{0, 10}}},              // touching: whole
      {{{0, 10}}, -5, 0, {{0, 10}}},
      {{{0, 10}}, 3, 6, {{0, 3}, {6, 10}}},        // split, low first
      {{{0, 10}}, -1, 4, {{4, 10}}},
      {{{0, 10}}, 4, 11, {{0, 4}}},
      {{{0, 10}, {20, 30}}, -1, 40, {}},
      {{{0, 10}, {20, 30}}, 5, 25, {{0, 5}, {25, 30}}},
  };
  // Taken by value because intervalsMinus changes the list in place.
  for (Case c : cases) {
    intervalsMinus(c.in, c.a, c.b);
    EXPECT_EQ(c.in, c.out) << c.a << ".." << c.b;
  }
}

TEST(WalkableGeometry, CutKeepsFlagsAndBlocksCutEnds) {
  std::vector<Span> spans{{0, 100, false, false}, {200, 300, true, false}};
  // The first span loses its right part and gets a blocked end at 50; the second now starts at
  // 250, and its open end at 300 is untouched.
  cutSpans(spans, 50, 250);
  EXPECT_EQ(spans, (std::vector<Span>{{0, 50, false, true}, {250, 300, true, false}}));
  cutSpans(spans, 300, 400);  // touches only
  EXPECT_EQ(spans.size(), 2u);
  cutSpans(spans, 60, 70);  // between the spans
  EXPECT_EQ(spans.size(), 2u);
}

TEST(WalkableGeometry, SameSurface) {
  const Platform ground{Kind::ground, 0, 0, 0, 100, true, true, 0};
  Platform near = ground;
  // An offset of 1.4 in height or start still counts as the same ground and 1.5 does not. The
  // span's own minX plays no part, so another stretch of the same floor matches too.
  near.y = 1.4;
  near.surfaceMinX = -1.4;
  near.minX = 500;
  Platform far = ground;
  far.surfaceMinX = 1.5;
  Platform dock = ground;
  dock.kind = Kind::dock;
  const Platform w1{Kind::window, 7, 300, 10, 50, false, false, 0};
  // A window is recognised by its id, so it stays the same surface however far it has moved.
  Platform w1b = w1;
  w1b.y = 900;
  w1b.surfaceMinX = 1000;
  Platform w2 = w1;
  w2.windowID = 8;
  EXPECT_TRUE(ground.isSameSurface(near));
  EXPECT_FALSE(ground.isSameSurface(far));
  EXPECT_FALSE(ground.isSameSurface(dock));
  EXPECT_TRUE(w1.isSameSurface(w1b));
  EXPECT_FALSE(w1.isSameSurface(w2));
}

TEST(WalkableGeometry, ScreenContainingIncludesEdges) {
  const std::vector<ScreenInfo> screens{screenOf(Rect(0, 0, 100, 100)), screenOf(Rect(100, 0, 100, 100))};
  // The point lies on the edge both screens share, and the first in the list wins. It is also
  // above the visible top at 75, so the full frame is what counts.
  EXPECT_EQ(screenContaining(screens, {100, 100}), &screens[0]);
  EXPECT_EQ(screenContaining(screens, {150, 0}), &screens[1]);
  EXPECT_EQ(screenContaining(screens, {200.01, 50}), nullptr);
}

}  // namespace
}  // namespace mossbit::geo
