// A Dock across the whole bottom of the screen (a taskbar, a bottom panel):
// it has no end to walk out past, so behind it he never stays. However he
// comes to be there he gets out over its top within seconds; he never
// chooses to go behind it; thrown along its top he stays on it.

#include <gtest/gtest.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// One 1440 x 900 screen with a Dock window from `dockMinX` to `dockMaxX`,
// 26 points high, as i3bar or a bottom panel (no Dock when the two are equal).
struct AcrossWorld : GroundWorld {
  static constexpr double kTop = 26;

  AcrossWorld(double dockMinX, double dockMaxX, bool sneak = true, PetSize size = PetSize::medium) {
    const double gap = dockMaxX > dockMinX ? kTop : 0;
    desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, gap, 1440, 875 - gap), "S", 1}});
    if (gap > 0) ws().setDock(Rect(dockMinX, 0, dockMaxX - dockMinX, kTop));
    settings.setSneakBehindDock(sneak);
    settings.setSize(size);
    begin();
    frames(2);
  }
  // His last log lines, for a failure's message.
  std::string tail() const {
    const auto& lines = desk.log.lines();
    std::string out;
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // On the ground under the Dock, in any ground state.
  bool behindIt() const {
    const auto& s = pet->ground.standing;
    return pet->state != State::airborne && pet->state != State::dragged && s && s->kind == Kind::ground &&
           pet->isBehindDock(*s);
  }
  bool onItsTop() const {
    const auto& s = pet->ground.standing;
    return pet->state != State::airborne && s && s->kind == Kind::dock && pet->y == kTop;
  }
  // Frames until he stands on the Dock's top; the seconds it took, or none
  // within `limit` seconds.
  std::optional<double> untilOnTop(double limit) {
    for (int i = 0; i < limit * 60; ++i) {
      if (onItsTop()) return i * kFrame;
      frames(1);
    }
    return std::nullopt;
  }
  // Seconds of the next `seconds` he spends behind the Dock.
  double timeBehind(double seconds) {
    int n = 0;
    for (int i = 0; i < seconds * 60; ++i) {
      frames(1);
      n += behindIt();
    }
    return n * kFrame;
  }
  // Taken from where he stands and let go with his feet at `feet`, moving
  // at `speed` points a second sideways.
  void dropAt(Point feet, double speed = 0) {
    pet->mouseDown(Point{pet->x, pet->y + 20});
    desk.clock.advance(0.25);
    pet->mouseDragged(Point{feet.x - speed * 0.05, feet.y + 20});
    desk.clock.advance(0.05);
    pet->mouseDragged(Point{feet.x, feet.y + 20});
    desk.clock.advance(0.02);
    pet->mouseUp(Point{feet.x, feet.y + 20});
  }
};

TEST(DockAcross, ItsEndsAreBlockedAndTheGroundBehindItIsNoWayToWalk) {
  AcrossWorld w(0, 1440);
  const auto top = w.visible(Kind::dock);
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->leftBlocked && top->rightBlocked);
  for (const auto& p : w.p().census.platforms) EXPECT_NE(p.kind, Kind::ground) << p.minX << ".." << p.maxX;
  // He starts on its top, the one place in sight.
  EXPECT_TRUE(w.onItsTop());
}

// However he is put behind it, he is on its top within a few seconds and is
// never behind it again for a minute. With sneaking off as with it on: then
// the ground behind it was never his to walk, and he stood there for good.
TEST(DockAcross, PutBehindItHeComesOutOverItsTopAndStaysOut) {
  enum class Way { dropped, tossedLow, standing, walkingOn };
  struct Case {
    const char* name;
    Way way;
    bool sneak;
    PetSize size;
  };
  const Case cases[] = {
      {"dropped below its top", Way::dropped, true, PetSize::medium},
      {"dropped, small", Way::dropped, true, PetSize::small},
      {"dropped, large", Way::dropped, true, PetSize::large},
      {"dropped, no sneaking", Way::dropped, false, PetSize::medium},
      {"thrown in low", Way::tossedLow, true, PetSize::medium},
      {"standing behind it (an entrance, a reset)", Way::standing, true, PetSize::medium},
      {"walking on behind it", Way::walkingOn, true, PetSize::medium},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcrossWorld w(0, 1440, c.sneak, c.size);
    switch (c.way) {
      case Way::dropped: w.dropAt(Point{700, 4}); break;
      case Way::tossedLow: w.dropAt(Point{300, 12}, 900); break;
      case Way::standing:
      case Way::walkingOn:
        w.standOn(geo::Platform{Kind::ground, 0, 0, 0, 1440, true, true, 0}, 700);
        w.p().depth = Depth::behindAll();
        if (c.way == Way::walkingOn) {
          w.p().state = State::walking;
          w.p().ground.walkTimeLeft = 5;
        }
        break;
    }
    const auto took = w.untilOnTop(10);
    ASSERT_TRUE(took) << w.tail();
    EXPECT_LT(*took, 5);
    EXPECT_EQ(w.p().depth, Depth::front());
    if (c.way != Way::tossedLow) {
      EXPECT_TRUE(w.desk.log.contains("no way round the Dock: over it"));
    }
    EXPECT_EQ(w.timeBehind(60), 0) << w.tail();
    EXPECT_FALSE(w.desk.log.contains("sneak behind the Dock"));
    EXPECT_FALSE(w.desk.log.contains("peek over the Dock"));
  }
}

// Thrown hard along its top he rolls into the screen's side and in at the
// other, rather than off an end and down behind it.
TEST(DockAcross, ThrownAlongItsTopHeStaysOnIt) {
  AcrossWorld w(0, 1440);
  ASSERT_TRUE(w.onItsTop());
  w.dropAt(Point{1000, 120}, 1400);
  ASSERT_TRUE(w.p().drag.tossing);
  for (int i = 0; i < 60 * 8 && (w.p().state != State::idle || w.p().drag.tossing); ++i) {
    w.frames(1);
    ASSERT_FALSE(w.behindIt()) << w.tail();
  }
  EXPECT_TRUE(w.desk.log.contains("tumble at")) << w.tail();
  EXPECT_TRUE(w.onItsTop()) << w.tail();
  EXPECT_FALSE(w.desk.log.contains("no way round the Dock"));
}

// A Focus that sends him home: with no ground to walk out on, he walks
// along its top to the screen's side and runs off, rather than slipping
// away on the spot (at once when free, after 40 s of carrying on when busy).
TEST(DockAcross, AFocusSendsHimOffTheScreenAlongItsTop) {
  struct Case {
    const char* name;
    double dockMinX, dockMaxX;
    double x;
    bool busy;
    double side;
  };
  const Case cases[] = {
      {"free, nearer the right side", 0, 1440, 1100, false, 1},
      {"in the air, nearer the left side", 0, 1440, 300, true, -1},
      {"a sliver of floor beside its right end", 0, 1400, 1200, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcrossWorld w(c.dockMinX, c.dockMaxX);
    w.settings.setFocusChoice(FocusChoice::goesHome);
    w.p().startedAt -= 10;  // past the first seconds, when a Focus sends him home at once
    const auto top = w.visible(Kind::dock);
    ASSERT_TRUE(top);
    w.standOn(*top, c.x);
    if (c.busy) w.p().hop();
    w.desk.extras->focus.set(true);
    ASSERT_TRUE(w.desk.log.contains("Focus: time to go home"));
    for (int i = 0; i < 60 * 60 && w.p().state != State::travelling; ++i) w.frames(1);
    ASSERT_EQ(w.p().state, State::travelling) << w.tail();
    EXPECT_TRUE(w.desk.log.contains(c.side > 0 ? "Focus: off to the right edge" : "Focus: off to the left edge"))
        << w.tail();
    EXPECT_TRUE(w.desk.log.contains("Focus: out he goes"));
    // Off from its top, at three quarters of a body width inside its end.
    EXPECT_EQ(w.p().y, AcrossWorld::kTop);
    EXPECT_DOUBLE_EQ(w.p().facing, c.side);
    const double end = c.side > 0 ? c.dockMaxX - 29.7 : c.dockMinX + 29.7;
    EXPECT_LT(std::abs(w.p().x - end), 39.6);
    for (int i = 0; i < 60 * 3 && !w.p().home.goneHome; ++i) w.frames(1);
    EXPECT_TRUE(w.p().home.goneHome) << w.tail();
    EXPECT_FALSE(w.desk.log.contains("no way out on foot")) << w.tail();
  }
}

// Riding a window that is dragged down until its top is behind the bar, he
// does not stay on it there with only his head showing: he gets out over
// the bar's top as from the ground behind it. Slowly dragged he stands on
// it; fast, he surfs it.
TEST(DockAcross, RiddenDownBehindItHeComesOutOverItsTop) {
  for (const double step : {1.5, 12.0}) {  // points a frame: 90 and 720 a second
    SCOPED_TRACE(step);
    AcrossWorld w(0, 1440);
    const auto id = w.ws().addWindow(Rect(500, 200, 500, 300));
    w.census();
    const auto roof = w.visible(Kind::window, id);
    ASSERT_TRUE(roof);
    w.standOn(*roof, 750);
    // Sitting there for a minute, unless something moves him.
    w.p().state = State::sitting;
    w.p().ground.sitTimeLeft = 60;
    w.frames(2);
    ASSERT_EQ(w.p().ground.standing->windowID, id);
    // Down until its top is 14 points under the bar's top.
    for (double bottom = 200; bottom > -288; bottom = std::max(bottom - step, -288.0)) {
      w.ws().moveWindow(id, Rect(500, bottom, 500, 300));
      w.frames(1);
    }
    int onHiddenTop = 0;
    for (int i = 0; i < 60 * 5 && !w.onItsTop(); ++i) {
      w.frames(1);
      const auto& s = w.p().ground.standing;
      onHiddenTop += s && s->kind == Kind::window && w.p().state != State::airborne;
    }
    EXPECT_TRUE(w.onItsTop()) << w.tail();
    EXPECT_LT(onHiddenTop * AcrossWorld::kFrame, 2) << w.tail();
    // No window top behind the bar is his to stand on or to be seen on.
    for (const auto& p : w.p().census.visiblePlatforms) EXPECT_NE(p.kind, Kind::window);
    for (const auto& p : w.p().census.platforms) EXPECT_NE(p.kind, Kind::window);
    EXPECT_EQ(w.timeBehind(30), 0) << w.tail();
  }
}

// Carried by his middle and let go with the pointer low on the bar, his feet
// are below the screen's bottom: an ordinary drop, where he was let go. He
// is never taken for lost below the screens and put back in the middle.
TEST(DockAcross, LetGoWithHisFeetBelowTheScreensBottomHeLandsWhereHeWasLetGo) {
  struct Case {
    const char* name;
    bool bar;
    PetSize size;
    double feet;  // his feet's height at the release
  };
  const Case cases[] = {
      {"on the bar", true, PetSize::medium, -22},
      {"on the bar, large", true, PetSize::large, -40},
      {"far below", true, PetSize::medium, -200},
      {"no bar", false, PetSize::medium, -22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcrossWorld w(0, c.bar ? 1440 : 0, true, c.size);
    const double floor = c.bar ? AcrossWorld::kTop : 0;
    const std::size_t before = w.desk.log.lines().size();
    w.dropAt(Point{300, c.feet});
    bool down = false;
    for (int i = 0; i < 60 * 10 && !(down && w.p().state != State::airborne && w.p().y == floor); ++i) {
      w.frames(1);
      down = down || w.p().state != State::airborne;
      ASSERT_LT(std::abs(w.p().x - 300), 40) << w.tail();
    }
    EXPECT_EQ(w.p().y, floor) << w.tail();
    EXPECT_NE(w.p().state, State::airborne);
    // Each rest came after a landing: none came of being put back.
    const auto& lines = w.desk.log.lines();
    bool landed = false;
    for (std::size_t i = before; i < lines.size(); ++i) {
      if (lines[i].rfind("land on ", 0) == 0) landed = true;
      if (lines[i].rfind("idle for ", 0) == 0) {
        EXPECT_TRUE(landed) << w.tail();
      }
    }
    EXPECT_TRUE(landed);
  }
}

// A Dock that leaves him room beside it keeps its ends open: he still
// sneaks behind it and walks out past its end.
TEST(DockAcross, ADockWithRoomBesideItKeepsItsWayRound) {
  AcrossWorld w(0, 1380);  // 60 points beside it, a medium 1.5 body widths is 59.4
  const auto top = w.visible(Kind::dock);
  ASSERT_TRUE(top);
  EXPECT_FALSE(top->leftBlocked || top->rightBlocked);
  w.standOn(geo::Platform{Kind::ground, 0, 0, 0, 1440, true, true, 0}, 700);
  w.p().depth = Depth::behindAll();
  w.p().state = State::walking;
  w.p().facing = 1;
  w.p().ground.walkTimeLeft = 1;
  for (int i = 0; i < 60 * 30 && w.p().state == State::walking; ++i) w.frames(1);
  EXPECT_FALSE(w.desk.log.contains("no way round the Dock"));
  EXPECT_GE(w.p().x, 1380 + 0.45 * 44);
  EXPECT_EQ(w.p().ground.standing->kind, Kind::ground);
}

}  // namespace
}  // namespace mossbit::testing
