// Odd desktops: windows of no size, far away, vanishing between reads, and
// screens whose primary one is not at the root's origin. He carries on, his
// position stays a number, and he stays on the screens.

#include <gtest/gtest.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

TEST(OddDesktops, HeLivesOnAmongStrangeWindows) {
  GroundWorld w;
  w.desk.defaults->set("trait_curiosity", 1.0);
  w.ws().addWindow(Rect(100, 100, 0, 0));
  w.ws().addWindow(Rect(300, 400, -200, -150));
  w.ws().addWindow(Rect(1e9, 1e9, 400, 300));
  w.ws().addWindow(Rect(-5e8, 200, 1e9, 300));
  w.ws().addWindow(Rect(200, -4000, 400, 300));
  sim::SimWindow broken;
  broken.id = 777;
  broken.pid = 1001;
  broken.owner = "Odd";
  broken.frame = std::nullopt;
  w.ws().addEntry(broken);
  w.begin();
  for (int i = 0; i < 60 * 40; ++i) {
    // A window that comes and goes between reads.
    if (i % 7 == 0) {
      const auto id = w.ws().addWindow(Rect(400 + i % 300, 150, 300, 200));
      w.frames(1);
      w.ws().removeWindow(id);
    }
    w.frames(1);
    ASSERT_TRUE(w.onScreens()) << i << " x=" << w.p().x << " y=" << w.p().y;
  }
}

TEST(OddDesktops, PrimaryScreenNotAtTheRootOrigin) {
  GroundWorld w;
  // A second monitor to the left of and below the primary one.
  w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "P", 1},
                             ScreenInfo{Rect(-1920, -300, 1920, 1080), Rect(-1920, -300, 1920, 1080), "L", 1}});
  w.ws().addWindow(Rect(-1500, 0, 600, 400));
  w.ws().addWindow(Rect(-300, 200, 800, 300));  // across both screens
  w.begin();
  EXPECT_TRUE(w.onScreens());
  // Plain walks everywhere: set him walking on each ground for a while.
  for (const auto& pl : std::vector<geo::Platform>(w.p().census.visiblePlatforms)) {
    w.standOn(pl, (pl.minX + pl.maxX) / 2);
    w.p().state = State::walking;
    w.p().ground.walkTimeLeft = 20;
    for (int i = 0; i < 60 * 10; ++i) {
      w.frames(1);
      ASSERT_TRUE(w.onScreens()) << pl.minX << " x=" << w.p().x << " y=" << w.p().y;
    }
  }
}

}  // namespace
}  // namespace mossbit::testing
