// Entrances: which ones a screen allows and how they are weighed, and how
// each one sets him up outside the screen.

#include <gtest/gtest.h>

#include "desktop_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using Weights = std::vector<std::pair<TravelKind, double>>;

// Checks which entrances a screen allows, how each is weighed, and the position, speed and target
// it gives him at the start. The fixture fixes two traits and keeps the pointer out of reach. Each
// test then arranges screens, windows or the Dock, calls begin(), and either reads the weighted
// options or calls one entrance method directly. Those methods read the side, edge and
// pointer-seeking fields of travel, so a test that skips chooseEntrance has to fill in the ones
// its method uses. Spots drawn at random are checked as ranges, fixed values as numbers.
struct EntranceWorld : DesktopWorld {
  EntranceWorld() {
    // The expected weights in the tables hold for these two traits, so changing either means
    // working the tables out again.
    desk.defaults->set("trait_shyness", 0.5);
    desk.defaults->set("trait_bravery", 0.1);
    desk.pointer.moveTo({5000, 5000});  // off every screen unless a test puts it somewhere
  }
  const ScreenInfo& screen() { return desk.screens.screens().front(); }
  // Entering from the left edge, seeking the user at `pointer` when given.
  void fromTheLeft(std::optional<Point> pointer) {
    // Without a pointer the constructor's far-off position stays, and travelSeeksPointer is false
    // as well, so the spot comes from the whole band.
    if (pointer) desk.pointer.moveTo(*pointer);
    p().travel.travelSeeksPointer = pointer.has_value();
    p().travel.travelFrom = -1;
    p().travel.travelEdge = 0;
  }
  // A spot on a platform at height y, between minX and maxX.
  static void expectSpot(double gotY, double gotX, double y, double minX, double maxX, const char* what) {
    EXPECT_DOUBLE_EQ(gotY, y) << what;
    EXPECT_GE(gotX, minX - 1e-9) << what;
    EXPECT_LE(gotX, maxX + 1e-9) << what;
  }
  void expectWeights(const Weights& got, const Weights& want, const std::string& what) {
    // A failed ASSERT leaves only this helper, not the calling test. It has to come first, because
    // the loop indexes got by the size of want. The order of the entries is compared too, not just
    // their values.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].first, want[i].first) << what << " #" << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << what << " #" << i;
    }
  }
};

TEST(Entrances, TheScreenAndHisHistoryDecideWhichAreOfferedAndHowLikely) {
  // The visible part ends at 875, 25 points below the top of the screen. The later tests pass that
  // same 875 as the height that things hang or drop from.
  const ScreenInfo main{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1};
  struct Case {
    const char* what;
    std::vector<ScreenInfo> screens;
    bool forTimer;
    std::deque<TravelKind> recent;
    Weights want;
  };
  using K = TravelKind;
  // Each appearance among the last three entrances multiplies a weight by 0.3, and the back of the
  // list is the newest. With parachute, run, peek, run, the last three hold two runs and one peek:
  // run gets 1.1 * 0.3 * 0.3 = 0.099 and peek 0.64 * 0.3 = 0.192. The parachute is fourth from the
  // end and keeps its 0.495.
  const Case cases[] = {
      {"energy 0.7, shyness 0.5, bravery 0.1", {main}, false, {}, {{K::run, 1.1}, {K::peek, 0.64}, {K::parachute, 0.495}}},
      {"for a timer: no peeking", {main}, true, {}, {{K::run, 1.1}, {K::parachute, 0.495}}},
      {"twice among the last three", {main}, false, {K::parachute, K::run, K::peek, K::run},
       {{K::run, 1.1 * 0.09}, {K::peek, 0.64 * 0.3}, {K::parachute, 0.495}}},
      {"a screen on top: nothing from above", {main, ScreenInfo{Rect(0, 900, 1440, 900), Rect(0, 900, 1440, 900), "B", 1}},
       false, {}, {{K::run, 1.1}, {K::peek, 0.64}}},
      {"a screen beside the entry edge: nothing along the ground",
       {main, ScreenInfo{Rect(-1280, 0, 1280, 1024), Rect(-1280, 0, 1280, 1024), "B", 1}}, false, {}, {{K::parachute, 0.495}}},
  };
  for (const Case& c : cases) {
    EntranceWorld w;
    w.desk.screens.setScreens(c.screens);
    w.begin();
    // Set after begin() and handed over whole, so the history is exactly the one in the table.
    w.p().travel.recentEntrances = c.recent;
    const auto options = w.p().entranceOptions(w.screen(), c.forTimer, -1);
    w.expectWeights(options.weights, c.want, c.what);
  }
}

TEST(Entrances, WithWebsBalloonsAndTheDockEveryEntranceIsOffered) {
  EntranceWorld w;
  w.desk.defaults->set("trait_webs", 0.3);
  w.desk.defaults->set("trait_balloon", 0.3);
  // The visible part starts at 60, which leaves the strip that the 60-point-high Dock fills.
  w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 60, 1440, 815), "A", 1}});
  w.ws().setDock(Rect(400, 0, 640, 60));
  w.ws().addWindow(Rect(100, 300, 500, 200));  // a top for the strand and the balloon
  w.settings.setSneakBehindDock(true);
  w.begin();
  w.frames(1);
  // Set again after the frame, because the weights are compared to within 1e-9 and are the ones
  // the first table gives for an energy of 0.7.
  w.p().body.energy = 0.7;
  const auto options = w.p().entranceOptions(w.screen(), false, -1);
  EXPECT_TRUE(options.web);
  EXPECT_TRUE(options.balloon);
  using K = TravelKind;
  w.expectWeights(options.weights,
                  {{K::run, 1.1}, {K::peek, 0.64}, {K::dock, 0.48}, {K::web, 0.6}, {K::parachute, 0.495}, {K::balloon, 0.24}},
                  "all spots found");
}

TEST(Entrances, AWebComesDownOntoTheHighestTopUnderItsSpotInTheBand) {
  // From the left edge: the spot lies 100 to 576 points in (0.4 of the width).
  struct Case {
    const char* what;
    std::optional<Rect> window;
    bool keptOff;
    std::optional<Point> pointer;  // seeking the user at it
    bool found;
    double y;             // the platform he comes down onto
    double minX, maxX;    // where the spot may lie
  };
  // The window tops are y plus height: 200 + 300 = 500 can be used, while 600 + 240 = 840 is only
  // 35 below the 875 line and is passed over for the ground. Seeking the user, the spot lies
  // within 60 points of the pointer, so 300 gives 240 to 360. A pointer at 1000 is past the band,
  // and the spot is held at its far end, 576.
  const Case cases[] = {
      {"no window: the ground", std::nullopt, false, std::nullopt, true, 0, 100, 576},
      {"a top across the band", Rect(50, 200, 600, 300), false, std::nullopt, true, 500, 100, 576},
      {"a top too near the top of the screen", Rect(50, 600, 600, 240), false, std::nullopt, true, 0, 100, 576},
      {"the strand would hang past a kept-off window", Rect(50, 200, 600, 300), true, std::nullopt, false, 0, 0, 0},
      {"near the pointer", std::nullopt, false, Point{300, 400}, true, 0, 240, 360},
      {"the pointer beyond the band", std::nullopt, false, Point{1000, 400}, true, 0, 576, 576},
  };
  for (const Case& c : cases) {
    EntranceWorld w;
    std::uint32_t id = 0;
    if (c.window) id = w.ws().addWindow(*c.window);
    w.begin();
    // This window spans x 50 to 650 and so covers the whole band from 100 to 576. Wherever the
    // spot fell, the strand would pass the window, so no spot is returned at all, not even one on
    // the ground. The marks are made before the census so that it already sees them.
    if (c.keptOff) {
      w.p().keepOff.keepOffOnce.insert(id);
      w.p().keepOff.keepOffIDs.insert(id);
    }
    w.census();
    w.fromTheLeft(c.pointer);
    const auto spot = w.p().webEntranceCandidates(Rect(0, 0, 1440, 900), 875);
    ASSERT_EQ(spot.has_value(), c.found) << c.what;
    if (spot) EntranceWorld::expectSpot(spot->platform.y, spot->x, c.y, c.minX, c.maxX, c.what);
  }
}

TEST(Entrances, ABalloonFloatsToAWindowTopInTheBandOrTheOneNearestTheUser) {
  // From the left edge: the spot lies 200 to 648 points in (0.45 of the width).
  struct Case {
    const char* what;
    std::vector<Rect> windows;
    std::optional<Point> pointer;  // seeking the user at it
    bool found;
    double y;           // the top he floats to
    double minX, maxX;  // where on it
  };
  // He is 39.6 wide, so his centre stays 19.8 inside a window's ends. The first window spans 100
  // to 500, which the band cuts to 200 at the left and his half width to 480.2 at the right. A
  // window 39 wide cannot hold him. Unlike the web, a balloon has no ground to fall back on, so no
  // fitting top means no spot.
  const Case cases[] = {
      {"a top in the band", {Rect(100, 300, 400, 200)}, std::nullopt, true, 500, 200, 500 - 19.8},
      {"a top 200 points up or less", {Rect(100, 50, 400, 150)}, std::nullopt, false, 0, 0, 0},
      {"a top too near the top of the screen", {Rect(100, 600, 400, 200)}, std::nullopt, false, 0, 0, 0},
      {"a top beyond the band", {Rect(700, 300, 400, 200)}, std::nullopt, false, 0, 0, 0},
      {"a top narrower than he is", {Rect(300, 300, 39, 200)}, std::nullopt, false, 0, 0, 0},
      {"the top nearest the user", {Rect(100, 300, 200, 200), Rect(400, 500, 200, 100)}, Point{500, 620}, true, 600,
       400 + 19.8, 600 - 19.8},
  };
  for (const Case& c : cases) {
    EntranceWorld w;
    for (const Rect& r : c.windows) w.ws().addWindow(r);
    w.begin();
    w.census();
    w.fromTheLeft(c.pointer);
    const auto spot = w.p().balloonEntranceCandidates(Rect(0, 0, 1440, 900), 875);
    ASSERT_EQ(spot.has_value(), c.found) << c.what;
    if (!spot) continue;
    // The ground must not come back as a balloon's target, even where its height would fit.
    EXPECT_EQ(spot->platform.kind, Kind::window) << c.what;
    EntranceWorld::expectSpot(spot->platform.y, spot->x, c.y, c.minX, c.maxX, c.what);
  }
}

TEST(Entrances, NothingOfferedIsARunAndTheLastFourAreRemembered) {
  EntranceWorld w;
  // B touches the left edge, which rules out the entrances along the ground, and C lies on top,
  // which rules out those from above. With no option left, a run is the fallback.
  w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1},
                             ScreenInfo{Rect(-1280, 0, 1280, 1024), Rect(-1280, 0, 1280, 1024), "B", 1},
                             ScreenInfo{Rect(0, 900, 1440, 900), Rect(0, 900, 1440, 900), "C", 1}});
  w.begin();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.p().chooseEntrance(w.screen(), false, false, -1), TravelKind::run);
  // Six choices are made and four kept, so the list is trimmed as it grows. The fallback runs are
  // remembered like chosen ones.
  EXPECT_EQ(w.p().travel.recentEntrances.size(), 4u);
  EXPECT_EQ(w.p().state, State::travelling);
}

TEST(Entrances, ArrivingFromAKnownSideDrawsNoSide) {
  EntranceWorld w;
  w.desk.defaults->set("trait_loyalty", 0.0);  // he waits for the call
  w.begin();
  w.switchTo(2);
  ASSERT_TRUE(w.logged("left on Desktop 1; he'll wait for you there"));
  // The first draw is the entrance's pick (run, peek, parachute): a side
  // drawn before it would take it and make the pick a run.
  w.desk.random.script({0.99, 0.0});
  w.p().arrive(2, nullptr);
  EXPECT_TRUE(w.logged("called over: Desktop 1 -> Desktop 2, parachute in from the left"));
}

TEST(Entrances, ARunInStartsOutsideTheEdgeAndStopsWhereItShould) {
  struct Case {
    const char* what;
    double side;
    std::optional<Point> pointer;  // seeking the user at it
    std::optional<Rect> dock;
    double stopMin, stopMax;
  };
  const double W = 39.6;
  // Short of the pointer means 1.5 body widths: 500 - 59.4 = 440.6. For a pointer at 10 that would
  // be -49.4, off the screen, so the stop is raised to one width, 39.6. With the Dock's left end
  // at 100 he stops one width before it, at 60.4, although the usual range starts at 160.
  const Case cases[] = {
      {"from the left", -1, std::nullopt, std::nullopt, 160, 420},
      {"from the right", 1, std::nullopt, std::nullopt, 1440 - 420, 1440 - 160},
      {"short of the pointer", -1, Point{500, 300}, std::nullopt, 500 - 1.5 * W, 500 - 1.5 * W},
      {"at least a body width in", -1, Point{10, 300}, std::nullopt, W, W},
      {"not past the Dock", -1, std::nullopt, Rect(100, 0, 600, 60), 100 - W, 100 - W},
  };
  for (const Case& c : cases) {
    EntranceWorld w;
    // The strip below the visible frame is the Dock's: without one it would
    // be estimated as a Dock of its own.
    const double reserved = c.dock ? 60 : 0;
    w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, reserved, 1440, 875 - reserved), "A", 1}});
    if (c.dock) w.ws().setDock(*c.dock);
    w.begin();
    w.frames(1);
    if (c.pointer) w.desk.pointer.moveTo(*c.pointer);
    w.p().travel.travelSeeksPointer = c.pointer.has_value();
    w.p().travel.travelFrom = c.side;
    w.p().travel.travelEdge = c.side < 0 ? 0 : 1440;
    w.p().enterRunning(TravelKind::run, Rect(0, 0, 1440, 900));
    // His centre starts 0.9 of a width beyond the edge, at -35.64 on the left or 1475.64 on the
    // right. Half his width is 19.8, so his body is wholly outside.
    EXPECT_NEAR(w.p().x, (c.side < 0 ? 0 : 1440) + 0.9 * W * c.side, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(w.p().y, 0);
    EXPECT_GE(w.p().travel.travelStopX, c.stopMin - 1e-9) << c.what;
    EXPECT_LE(w.p().travel.travelStopX, c.stopMax + 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(w.p().travel.travelSpeed, 300);
    EXPECT_EQ(w.p().travel.travelPhase, TravelPhase::run);
    EXPECT_EQ(w.p().depth.kind, Depth::Kind::behindAll);
  }
}

TEST(Entrances, FromTheRightHeFacesLeftIntoTheScreen) {
  EntranceWorld w;
  w.begin();
  // Here chooseEntrance itself fills in the side, the edge and the facing that other tests set by
  // hand.
  w.p().chooseEntrance(w.screen(), true, false, 1);
  EXPECT_DOUBLE_EQ(w.p().travel.travelFrom, 1);
  EXPECT_DOUBLE_EQ(w.p().travel.travelEdge, 1440);
  EXPECT_DOUBLE_EQ(w.p().facing, -1);
}

TEST(Entrances, ByTheDockOnlyWhereItIsWideEnoughAndHasGroundBehind) {
  EntranceWorld w;
  w.ws().setDock(Rect(400, 0, 640, 60));
  w.begin();
  w.p().travel.travelFrom = -1;
  // He needs 59.4 free at each end, 1.5 body widths. A Dock of 39.6 + 118.8 = 158.4 is refused, so
  // the width has to be more than that.
  EXPECT_FALSE(w.p().enterByDock(Rect(400, 0, 39.6 + 2 * 59.4, 60), 0)) << "no room beside its ends";
  EXPECT_FALSE(w.p().enterByDock(Rect(400, 0, 640, 60), -300)) << "no ground there";
  // The span left for him is 640 - 118.8 = 521.2, and coming from the left he takes the part from
  // 0.15 to 0.40 of it. That puts him between about 537.6 and 667.9, left of the Dock's middle at
  // 720.
  ASSERT_TRUE(w.p().enterByDock(Rect(400, 0, 640, 60), 0));
  // On the part of the Dock nearer the side he comes from.
  const double span = 640 - 2 * 59.4;
  EXPECT_GE(w.p().x, 400 + 59.4 + 0.15 * span - 1e-9);
  EXPECT_LE(w.p().x, 400 + 59.4 + 0.40 * span + 1e-9);
  EXPECT_EQ(w.p().depth.kind, Depth::Kind::behindAll);
  EXPECT_DOUBLE_EQ(w.p().facing, -1);
  // Being in place behind the Dock does not finish the arrival. It stays pending until the peek is
  // over.
  EXPECT_TRUE(w.p().travel.arrivalPending);
  EXPECT_EQ(w.p().travel.travelKind, TravelKind::dock);
}

TEST(Entrances, DownAWebAShortDropEndsOnThePlatformALongOneStopsPartway) {
  struct Case {
    double platformY;
    double dropMin, dropMax;  // travelDropTo
  };
  const double top = 875;
  // A drop of 300 goes all the way to the platform. For 600, half the drop is 300, below the cap
  // of 340, so he stops between 132 and 300 under the line, at 743 to 575.
  const Case cases[] = {
      {top - 300, top - 300, top - 300},
      {top - 600, top - 300, top - 132},  // 3 units to half the drop, at most 340
  };
  for (const Case& c : cases) {
    EntranceWorld w;
    const auto id = w.ws().addWindow(Rect(300, c.platformY - 300, 400, 300));
    w.begin();
    const auto ledge = w.visible(Kind::window, id);
    ASSERT_TRUE(ledge);
    w.p().enterByWeb(*ledge, Rect(0, 0, 1440, 900), top, 500);
    EXPECT_DOUBLE_EQ(w.p().x, 500);
    // He starts 8.8 above the screen's top at 900, while the strand is fixed lower down, at 875.
    EXPECT_DOUBLE_EQ(w.p().y, 900 + 8.8);
    EXPECT_GE(w.p().travel.travelDropTo, c.dropMin - 1e-9);
    EXPECT_LE(w.p().travel.travelDropTo, c.dropMax + 1e-9);
    ASSERT_TRUE(w.p().web.webAnchor);
    EXPECT_NEAR(w.p().web.webAnchor->point.y, top, 1e-9) << "hung from under the menu bar";
    EXPECT_EQ(w.p().travel.travelPhase, TravelPhase::descend);
  }
}

TEST(Entrances, UnderAParachuteHeDropsInAndTheLandingFinishesTheArrival) {
  EntranceWorld w;
  const auto id = w.ws().addWindow(Rect(100, 200, 500, 300));
  w.begin();
  // Seeking the user, he steers for the highest ledge under the pointer.
  w.desk.pointer.moveTo({300, 600});
  w.p().travel.travelSeeksPointer = true;
  w.p().travel.travelFrom = -1;
  w.p().travel.travelEdge = 0;
  w.p().travel.arrivalMood = PetView::Mood::determined;
  w.p().enterByParachute(Rect(0, 0, 1440, 900), 875);
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_TRUE(w.p().travel.droppingIn);
  EXPECT_TRUE(w.p().flight.parachuteOpen);
  // He already moves right, into the screen, and down when he appears, with the parachute open
  // from the start.
  EXPECT_DOUBLE_EQ(w.p().vx, 80);
  EXPECT_DOUBLE_EQ(w.p().vy, -240);
  ASSERT_TRUE(w.p().flight.plannedLanding);
  EXPECT_DOUBLE_EQ(w.p().flight.plannedLanding->y, 500) << "the window's top under the pointer";
  // The landing is left to the simulation, for up to 15 seconds. The word after "arrived" comes
  // from the arrivalMood set above.
  ASSERT_TRUE(w.waitFor("arrived, determined", 15));
  EXPECT_EQ(w.p().ground.standing->windowID, id);
  EXPECT_FALSE(w.p().travel.arrivalPending);
}

TEST(Entrances, UnderABalloonHeStartsOutsideBelowHisTarget) {
  EntranceWorld w;
  const auto id = w.ws().addWindow(Rect(300, 200, 400, 300));
  w.begin();
  w.p().travel.travelFrom = 1;
  w.p().travel.travelEdge = 1440;
  w.p().enterByBalloon(*w.visible(Kind::window, id), 500, 0);
  EXPECT_NEAR(w.p().x, 1440 + 0.9 * 39.6, 1e-9);
  // He begins 60 to 200 below the window's top at 500, so he has to rise as he drifts left at 140.
  EXPECT_GE(w.p().y, 500 - 200);
  EXPECT_LE(w.p().y, 500 - 60);
  EXPECT_DOUBLE_EQ(w.p().balloon.floatVx, -140);
  EXPECT_DOUBLE_EQ(w.p().facing, -1);
  // The balloon marks its way in with driftingIn, where the parachute uses droppingIn. The arrival
  // stays pending while he floats.
  EXPECT_TRUE(w.p().travel.driftingIn);
  EXPECT_TRUE(w.p().travel.arrivalPending);
}

}  // namespace
}  // namespace mossbit::testing
