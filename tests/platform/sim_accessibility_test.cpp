// Putting back a window: only this process's own move is undone, only to
// where the window was before it, and without needing the consent.

#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"

namespace mossbit {
namespace {

TEST(SimAccessibility, PutBackUndoesOnlyOurOwnMoveToWhereTheWindowWas) {
  // The window rests with its top-left corner at (100, 400); the primary screen is 900 high.
  struct Case {
    const char* name;
    std::function<void(sim::SimAccessibility&, sim::SimWindowServer&, std::uint32_t)> before;
    bool putBack;
    double x;  // where the window's left edge ends up
  };
  const Case cases[] = {
      {"never moved by us", [](auto&, auto&, auto) {}, false, 100},
      {"moved by the user only",
       [](auto&, sim::SimWindowServer& ws, std::uint32_t id) { ws.moveWindow(id, Rect(110, 200, 400, 300)); }, false,
       110},
      {"moved, then the consent withdrawn",
       [](sim::SimAccessibility& ax, auto&, std::uint32_t id) {
         ax.setPosition(id, {107, 400});
         ax.setTrusted(false);
         EXPECT_FALSE(ax.setPosition(id, {93, 403}));  // refused: no consent
       },
       true, 100},
      {"moved, then dragged 41 points away by the user",
       [](sim::SimAccessibility& ax, sim::SimWindowServer& ws, std::uint32_t id) {
         ax.setPosition(id, {107, 400});
         ws.moveWindow(id, Rect(141, 200, 400, 300));
       },
       false, 141},
      {"our own last move brought it home",
       [](sim::SimAccessibility& ax, sim::SimWindowServer& ws, std::uint32_t id) {
         ax.setPosition(id, {107, 400});
         ax.setPosition(id, {100, 400});
         ws.moveWindow(id, Rect(120, 200, 400, 300));  // later placed by the user: stays
       },
       false, 120},
      {"shaken again after the user placed it elsewhere",
       [](sim::SimAccessibility& ax, sim::SimWindowServer& ws, std::uint32_t id) {
         ax.setPosition(id, {107, 400});
         ax.setPosition(id, {100, 400});
         ws.moveWindow(id, Rect(200, 200, 400, 300));
         ax.setPosition(id, {207, 400});
       },
       true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop desk;
    auto& ws = desk.extras->windowServer;
    auto& ax = desk.extras->accessibility;
    ax.setTrusted(true);
    const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
    c.before(ax, ws, id);
    EXPECT_EQ(ax.putBack(id, 40), c.putBack);
    EXPECT_EQ(*ws.window(id)->frame, Rect(c.x, 200, 400, 300));
    EXPECT_FALSE(ax.putBack(id, 40));  // whatever happened, nothing is left to undo
    EXPECT_EQ(*ws.window(id)->frame, Rect(c.x, 200, 400, 300));
  }
}

TEST(SimAccessibility, AWindowGoneBeforeItIsPutBackIsNoError) {
  sim::SimDesktop desk;
  auto& ws = desk.extras->windowServer;
  auto& ax = desk.extras->accessibility;
  ax.setTrusted(true);
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  ax.setPosition(id, {107, 400});
  ws.removeWindow(id);
  EXPECT_FALSE(ax.putBack(id, 40));
}

}  // namespace
}  // namespace mossbit
