// Climbing window sides: up and round the corner onto the top, down and off
// near the foot, with a window that moves or goes while he climbs; and the
// decisions that send him up a side (at an edge, toward a goal, in mid-air).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::kU;

constexpr double kW = 0.9 * kU;  // medium body width: the corner's radius
constexpr double kPi = std::numbers::pi;

// A medium creature beside one window 300 wide and 400 high standing on the
// ground at x 500, climbing allowed.
struct ClimbWorld : GroundWorld {
  std::uint32_t id = 0;
  explicit ClimbWorld(Rect frame = Rect(500, 0, 300, 400)) {
    desk.defaults->set("trait_climbing", 1.0);
    id = ws().addWindow(frame);
    begin();
  }
  std::optional<Ladder> ladder(Ladder::Side side) const {
    for (const Ladder& l : pet->census.ladders)
      if (l.windowID == id && l.side == side) return l;
    return std::nullopt;
  }
  // Frames until the log has `line` (at most `seconds`); whether it came.
  bool until(const std::string& line, double seconds = 10) {
    for (int i = 0; i < seconds * 60 && !desk.log.contains(line); ++i) frames(1);
    return desk.log.contains(line);
  }
};

TEST(Climbing, UpALeftSideRoundAQuarterCircleOntoTheTop) {
  ClimbWorld w;
  const auto l = w.ladder(Ladder::Side::left);
  ASSERT_TRUE(l);
  w.standOn(*w.visible(Kind::ground), 480);
  w.p().climbUp(*l);
  EXPECT_TRUE(w.desk.log.contains("climb id=" + std::to_string(w.id) + " left from y=0 to 400"));
  EXPECT_EQ(w.p().state, State::climbing);
  EXPECT_EQ(w.p().facing, 1);  // toward the window
  EXPECT_EQ(w.p().x, 500);
  EXPECT_EQ(w.p().depth, Depth::onWindow(w.id));

  // Up the side at 135 points a second, then round the corner: every point
  // of the turn lies on the circle of radius W about (500 + W, 400 - W).
  const Point c{500 + kW, 400 - kW};
  double lastY = w.p().y;
  bool turned = false;
  for (int i = 0; i < 60 * 6 && w.p().state == State::climbing; ++i) {
    w.frames(1);
    if (w.p().state != State::climbing) break;
    if (w.p().climb.cornering) {
      turned = true;
      EXPECT_NEAR((Point{w.p().x, w.p().y} - c).length(), kW, 1e-6);
      EXPECT_NEAR(w.p().look.roll, w.p().climb.cornerPhi - kPi / 2, 1e-9);
    } else {
      EXPECT_EQ(w.p().x, 500);
      EXPECT_NEAR(w.p().y - lastY, 135.0 / 60, 1e-6);
    }
    lastY = w.p().y;
  }
  EXPECT_TRUE(turned);
  EXPECT_TRUE(w.desk.log.contains("land on window id=" + std::to_string(w.id)));
  EXPECT_NEAR(w.p().x, 500 + kW, 1e-6) << "one body width inward of the side";
  EXPECT_EQ(w.p().y, 400);
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_FALSE(w.p().climb.climbingLadder);
}

TEST(Climbing, HeGoesWithHisWindowAndLetsGoWhenItsFootPassesHimOrItCloses) {
  struct Case {
    const char* what;
    std::optional<Rect> to;  // none: the window closes
    bool holds;
    double dy;  // his rise in that frame beyond his own climbing
  };
  const Case cases[] = {
      {"dragged up 100", Rect(500, 100, 300, 400), true, 100},
      {"dragged down 50", Rect(500, -50, 300, 400), true, -50},
      {"its foot raised past him", Rect(500, 250, 300, 150), false, 0},
      {"closed", std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    ClimbWorld w;
    w.standOn(*w.visible(Kind::ground), 480);
    w.p().climbUp(*w.ladder(Ladder::Side::left));
    w.frames(30);  // half a second up the side
    const double y0 = w.p().y;
    if (c.to) {
      w.ws().moveWindow(w.id, *c.to);
    } else {
      w.ws().removeWindow(w.id);
    }
    w.frames(1);
    if (c.holds) {
      EXPECT_EQ(w.p().state, State::climbing) << c.what;
      EXPECT_NEAR(w.p().y - y0, c.dy + 135.0 / 60, 1e-6) << c.what;
    } else {
      EXPECT_TRUE(w.desk.log.contains("let go")) << c.what;
      EXPECT_EQ(w.p().state, State::airborne) << c.what;
      EXPECT_EQ(w.p().flight.fallCause, FallCause::lost) << c.what;
      EXPECT_TRUE(w.p().flight.chuteAllowed) << c.what;
      EXPECT_EQ(w.p().depth, Depth::front()) << c.what;
    }
  }
}

TEST(Climbing, DownARightSideAndOffNearTheFootTurnedAwayWithoutAParachute) {
  ClimbWorld w;
  const auto l = w.ladder(Ladder::Side::right);
  ASSERT_TRUE(l);
  w.standOn(*w.visible(Kind::window, w.id), 780);
  w.p().climbDown(*l);
  EXPECT_TRUE(w.desk.log.contains("climb down id=" + std::to_string(w.id) + " right from 400 to 0"));
  EXPECT_EQ(w.p().facing, -1);
  EXPECT_NEAR(w.p().x, 800 - kW, 1e-9) << "he starts on the top, one body width in";
  EXPECT_EQ(w.p().y, 400);
  ASSERT_TRUE(w.until("hop off the wall"));
  EXPECT_NEAR(w.p().x, 800 + 0.5 * kW, 1e-9) << "half a body outward of the side";
  EXPECT_LE(w.p().y, 0.2 * kU);
  EXPECT_EQ(w.p().facing, 1);
  EXPECT_NEAR(w.p().vx, 160, 1e-9);
  EXPECT_NEAR(w.p().vy, 200, 1e-9);
  EXPECT_FALSE(w.p().flight.chuteAllowed);
  EXPECT_EQ(w.p().flight.ignoredLadder, l);
  ASSERT_TRUE(w.until("land on ground"));
  EXPECT_FALSE(w.desk.log.contains("climb id=")) << "the side he left is not caught again";
}

TEST(Climbing, AtAnEdgeHeClimbsAnInterestingSideOrASideUpToHisGoal) {
  struct Case {
    const char* what;
    bool boring, goal;
    double draw;
    bool climbs;
  };
  const Case cases[] = {
      {"free, the draw under climbing", false, false, 0.99, true},
      {"free, a boring window", true, false, 0.1, false},
      {"a higher goal, boring or not", true, true, 0.99, true},
  };
  for (const Case& c : cases) {
    ClimbWorld w(Rect(500, 0, 300, 600));  // too high to jump onto
    w.desk.defaults->set("trait_climbing", 0.995);
    const auto ground = *w.visible(Kind::ground);
    ASSERT_EQ(ground.maxX, 500);
    w.standOn(ground, 480);
    w.p().facing = 1;
    if (c.boring) w.p().goals.boringUntil[SurfaceKey{Kind::window, w.id, 0}] = w.desk.clock.now() + 100;
    if (c.goal) w.p().setGoal(*w.visible(Kind::window, w.id), 650);
    w.desk.random.script({c.draw, 0.99, 0.99, 0.99});
    w.p().decideAtEdge(ground);
    EXPECT_EQ(w.p().state == State::climbing, c.climbs) << c.what;
  }
}

TEST(Climbing, AGoalOnATopTooHighToJumpToIsReachedUpItsSide) {
  // Weighing the routes now, or walking between two weighings.
  for (const bool weighNow : {true, false}) {
    ClimbWorld w(Rect(700, 0, 300, 600));  // 600 is beyond any medium jump
    w.standOn(*w.visible(Kind::ground), 500);
    w.p().setGoal(*w.visible(Kind::window, w.id), 850);
    if (!weighNow) w.p().goals.goalReplanIn = 1;
    EXPECT_TRUE(w.until("reached goal", 20)) << weighNow;
    EXPECT_TRUE(w.desk.log.contains("climb id=" + std::to_string(w.id) + " left")) << weighNow;
    EXPECT_EQ(w.p().y, 600) << weighNow;
    EXPECT_FALSE(w.desk.log.contains("give up goal")) << weighNow;
  }
}

TEST(Climbing, FallingPastASideHeCatchesItButNotOneHeJustLeft) {
  for (const bool leftIt : {false, true}) {
    ClimbWorld w;
    const auto l = *w.ladder(Ladder::Side::left);
    w.standOn(*w.visible(Kind::ground), 495);
    w.p().y = 300;
    w.p().becomeAirborne(FallCause::lost);
    w.p().vy = -50;
    w.p().flight.airTime = 0.2;
    if (leftIt) w.p().flight.ignoredLadder = l;
    w.frames(1);
    EXPECT_EQ(w.p().state == State::climbing, !leftIt) << leftIt;
  }
}

}  // namespace
}  // namespace mossbit::testing
