// The shaker puts the window back also when the consent is withdrawn while it shakes.

#include "sensing/window_shaker.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"

namespace mossbit {
namespace {

TEST(WindowShakerPutBack, ConsentWithdrawnMidShakeStillPutsTheWindowBack) {
  sim::SimDesktop desk;
  auto& ws = desk.extras->windowServer;
  auto& ax = desk.extras->accessibility;
  WindowShaker shaker{desk.facilities()};
  ax.setTrusted(true);
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  const auto* w = ws.window(id);
  ASSERT_TRUE(shaker.grab(TrackedWindow{id, *w->pid, *w->owner, std::nullopt, *w->frame}));
  shaker.shake(8);
  shaker.step();
  shaker.step();
  ASSERT_NE(*ws.window(id)->frame, Rect(100, 200, 400, 300));

  ax.setTrusted(false);  // the user turns moving windows off mid-shake
  shaker.step();         // refused
  shaker.release();
  EXPECT_EQ(*ws.window(id)->frame, Rect(100, 200, 400, 300));
  EXPECT_EQ(ax.putBacks, 1);
  EXPECT_FALSE(shaker.holding);
}

}  // namespace
}  // namespace mossbit
