// A Dock across the whole bottom of the screen (a taskbar, a bottom panel):
// it has no end to walk out past, so behind it he never stays. However he
// comes to be there he gets out over its top within seconds; he never
// chooses to go behind it; thrown along its top he stays on it.

#include <gtest/gtest.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// One 1440 x 900 screen with a Dock from `dockMinX` to `dockMaxX`, 26 points
// high (30 with the 4 points the exact source adds), as icewm's taskbar.
struct AcrossWorld : GroundWorld {
  static constexpr double kTop = 30;

  AcrossWorld(double dockMinX, double dockMaxX, bool sneak = true, PetSize size = PetSize::medium) {
    desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 26, 1440, 849), "S", 1}});
    ws().setDock(Rect(dockMinX, 0, dockMaxX - dockMinX, 26));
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
      case Way::dropped: w.dropAt(Point{700, 8}); break;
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
