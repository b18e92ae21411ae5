// Cobwebs in October: the corners offered, the throw, at most three hanging,
// each moving with its window, and coming down when the window closes, is
// kept off, when it ages out and when the season or the switches end.

#include <gtest/gtest.h>

#include "drawing/look/cobweb_view.h"
#include "flight_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit {
namespace {

using testing::GroundWorld;

// Has the creature throw cobwebs at window corners on a simulated desktop and follows them until
// they are gone. startActivity begins a throw at a corner from cobwebCorner; it runs over the
// frames in webThrow and, unless interrupted, leaves an entry with its own panel in cobwebs.
// nextCobwebAt holds back the next offer, so tests set it to 0 when they want a corner at once.
// Removal takes frames too: a web whose window closes drops and one that is too old or out of
// season falls apart, and both stay in the list until that is over.
constexpr double kS = 1.9 * 44;  // a medium cobweb's width

// Mid-October; he stands on the ground at x 720 below three windows.
struct CobwebWorld : GroundWorld {
  std::uint32_t a = 0, b = 0, c = 0;
  CobwebWorld() {
    desk.clock.setLocalDate(2026, 10, 15);
    a = ws().addWindow(Rect(100, 300, 400, 300), 1000, "Editor");
    b = ws().addWindow(Rect(600, 300, 300, 250), 1001, "Terminal");
    c = ws().addWindow(Rect(1000, 300, 300, 250), 1002, "Mail");
    begin();
    frames(1);
    pet->x = 720;
    pet->state = State::idle;
  }
  // Runs one whole throw at the corner cobwebCorner offers; false when none is.
  bool throwOne() {
    // Skips the wait that the previous throw left behind; without this a second call would find no
    // corner.
    pet->cobweb.nextCobwebAt = 0;
    pet->state = State::idle;
    if (!pet->startActivity(Activity::cobweb, *pet->ground.standing)) return false;
    // Allows up to 10 s of frames; webThrow empties when the throw is over.
    for (int i = 0; i < 600 && pet->cobweb.webThrow; ++i) frames(1);
    // True says that the throw has ended, not that a web hangs: an interrupted throw empties
    // webThrow as well.
    return !pet->cobweb.webThrow;
  }
  // The reference is good only as long as the web keeps its panel. A panel of another type would
  // make the cast throw std::bad_cast.
  sim::SimPanel& panelOf(const Cobweb& web) { return dynamic_cast<sim::SimPanel&>(web.window->panel()); }
  const Cobweb* on(std::uint32_t id) const {
    for (const Cobweb& w : pet->cobweb.cobwebs)
      if (w.windowID == id) return &w;
    return nullptr;
  }
};

TEST(Cobwebs, AThrowAimsShootsBloomsAndAdmiresThenTheWebHangsOnTheCorner) {
  CobwebWorld w;
  w.p().cobweb.nextCobwebAt = 0;
  ASSERT_TRUE(w.p().startActivity(Activity::cobweb, *w.p().ground.standing));
  ASSERT_TRUE(w.p().cobweb.webThrow);
  // A copy, because webThrow is emptied at the end while the corner and the owner are still needed
  // for the checks below.
  const WebThrow th = *w.p().cobweb.webThrow;
  EXPECT_TRUE(w.desk.log.contains(std::string("cobweb: aiming at the ") + (th.side < 0 ? "left" : "right") +
                                  " corner of " + th.owner + "'s window"));
  EXPECT_EQ(w.p().facing, th.corner.x >= 720 ? 1 : -1);
  EXPECT_TRUE(std::isinf(w.p().cobweb.nextCobwebAt)) << "no second corner while it runs";
  EXPECT_FALSE(w.p().cobwebCorner());

  bool sawWad = false;
  for (int i = 0; i < 600 && w.p().cobweb.webThrow; ++i) {
    w.frames(1);
    // Looked at after every frame, since the wad is in the strand's panel during the shooting
    // phase and can't be checked once the throw is over.
    if (w.p().cobweb.webThrow && w.p().cobweb.webThrow->phase == WebThrowPhase::shoot && w.p().web.strandWindow &&
        w.p().web.strandWindow->view().lineKind == WebStrandView::Kind::wad)
      sawWad = true;
  }
  EXPECT_TRUE(sawWad) << "the wad flies in the strand's panel";
  EXPECT_TRUE(w.desk.log.contains("cobweb blooms on " + th.owner + "'s window"));
  EXPECT_EQ(w.p().state, State::idle);
  // The end of the throw replaces the infinite wait with a finite one, so corners can be offered
  // again later.
  EXPECT_GE(w.p().cobweb.nextCobwebAt, w.desk.clock.now() + 89);
  ASSERT_EQ(w.p().cobweb.cobwebs.size(), 1u);
  const Cobweb& web = w.p().cobweb.cobwebs[0];
  EXPECT_EQ(web.look.grow, 1);
  EXPECT_EQ(web.look.size, kS);
  // Lifetimes are in seconds: three to six minutes.
  EXPECT_GE(web.lifetime, 180);
  EXPECT_LE(web.lifetime, 360);
  sim::SimPanel& panel = w.panelOf(web);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.frame(), CobwebWindow::frameFor(web.look, th.corner));
  EXPECT_EQ(w.desk.panels.stack()[0], &panel) << "below him and his strand";
}

TEST(Cobwebs, AtMostThreeAndASecondCornerOfTheSameWindowIsStillFree) {
  CobwebWorld w;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.throwOne()) << i;
  EXPECT_EQ(w.p().cobweb.cobwebs.size(), 3u);
  w.p().cobweb.nextCobwebAt = 0;
  // The wait has just been cleared and three of the six corners are free, so the limit of three is
  // what refuses this one.
  EXPECT_FALSE(w.p().cobwebCorner()) << "no fourth";
  // One comes down; a corner is offered again, never one already taken.
  w.ws().removeWindow(w.p().cobweb.cobwebs[0].windowID);
  // The web leaves the list late: first the full window list has to be read again, which happens
  // at most once a second, then the web has to finish falling.
  for (int i = 0; i < 120 && w.p().cobweb.cobwebs.size() == 3; ++i) w.frames(1);
  w.p().cobweb.nextCobwebAt = 0;
  const auto corner = w.p().cobwebCorner();
  ASSERT_TRUE(corner);
  // A taken corner is a window together with the sign of side, so the other corner of the same
  // window may be offered.
  for (const Cobweb& web : w.p().cobweb.cobwebs)
    EXPECT_FALSE(web.windowID == corner->windowID && (web.look.side < 0) == (corner->side < 0));
}

TEST(Cobwebs, CornersThatAreNotOffered) {
  struct Case {
    const char* what;
    int year, month, day;
    bool halloween, cobwebs;
    Rect window;
    bool offered;
  };
  // The first row meets every condition and each later row breaks one. With kS = 83.6 the narrow
  // window is 150.48 - 1 = 149.48 wide and the low one 133.76 - 1 = 132.76 high. The last one's
  // top is at -200 + 250 = 50, too close above the ground he stands on.
  const Case cases[] = {
      {"an October window", 2026, 10, 15, true, true, Rect(100, 300, 400, 300), true},
      {"September", 2026, 9, 30, true, true, Rect(100, 300, 400, 300), false},
      {"November 1", 2026, 11, 1, true, true, Rect(100, 300, 400, 300), false},
      {"cobwebs off", 2026, 10, 15, true, false, Rect(100, 300, 400, 300), false},
      {"Halloween off", 2026, 10, 15, false, true, Rect(100, 300, 400, 300), false},
      {"too narrow", 2026, 10, 15, true, true, Rect(100, 300, 1.8 * kS - 1, 300), false},
      {"too low", 2026, 10, 15, true, true, Rect(100, 300, 400, 1.6 * kS - 1), false},
      {"corners too close above him", 2026, 10, 15, true, true, Rect(100, -200, 400, 250), false},
  };
  for (const Case& c : cases) {
    GroundWorld w;
    w.desk.clock.setLocalDate(c.year, c.month, c.day);
    w.desk.defaults->set("holiday_halloween", c.halloween);
    w.desk.defaults->set("holiday_cobwebs", c.cobwebs);
    w.ws().addWindow(c.window);
    w.begin();
    w.frames(1);
    EXPECT_EQ(w.p().cobwebCorner().has_value(), c.offered) << c.what;
  }
  // A window in front within 6 points of the cobweb's place covers that corner.
  GroundWorld w;
  w.desk.clock.setLocalDate(2026, 10, 15);
  const auto back = w.ws().addWindow(Rect(100, 300, 400, 300));
  // The left web would span x 100 to 183.6 and reach down to y 600 - 108.68 = 491.32. This window
  // starts at x 188.6 and its top is at 486.32, so it is 5 points away both ways, inside the
  // margin of 6.
  w.ws().addWindow(Rect(100 + kS + 5, 0, 400, 300 + 300 - 1.3 * kS - 5));  // in front, near the left corner's web
  // Its top is at 511.32, which is 20 points above the lower end of the right web's place, so here
  // the two really overlap.
  w.ws().addWindow(Rect(400, 0, 300, 600 - 1.3 * kS + 20));                 // in front, over the right corner's web
  w.begin();
  w.frames(1);
  // The offer may differ from call to call, so one call would prove little. The two front windows
  // may offer corners of their own, hence the check of the id alone.
  for (int i = 0; i < 20; ++i) {
    const auto corner = w.p().cobwebCorner();
    if (corner) {
      EXPECT_NE(corner->windowID, back);
    }
  }
}

TEST(Cobwebs, ACobwebMovesWithItsWindowWithoutRepaintingHidesWhenMinimisedAndFallsWhenItCloses) {
  CobwebWorld w;
  ASSERT_TRUE(w.throwOne());
  Cobweb& web = w.p().cobweb.cobwebs[0];
  web.look.spider = false;  // a still web: nothing in it moves by itself
  const std::uint32_t id = web.windowID;
  sim::SimPanel& panel = w.panelOf(web);
  w.frames(2);
  const Rect before = panel.frame();
  // The baseline for the move below: a panel that only changes its place must leave this count as
  // it is.
  const int painted = panel.displayCount;
  sim::SimWindow* sw = w.ws().window(id);
  ASSERT_TRUE(sw);
  // Copied before the move, because the simulated window's own frame is about to change.
  const Rect f = *sw->frame;
  w.ws().moveWindow(id, f.offsetBy(37, -21));
  w.frames(1);
  EXPECT_EQ(panel.frame(), before.offsetBy(37, -21)) << "moved with its window";
  EXPECT_EQ(panel.displayCount, painted) << "moved, not repainted";

  // Off screen is not closed: the window still exists, so the web is hidden and kept instead of
  // dropped.
  w.ws().setOnScreen(id, false);
  w.frames(1);
  EXPECT_FALSE(panel.isVisible()) << "hidden with its minimised window";
  EXPECT_EQ(w.p().cobweb.cobwebs.size(), 1u) << "kept while the window exists";
  w.ws().setOnScreen(id, true);
  w.frames(1);
  EXPECT_TRUE(panel.isVisible());

  w.ws().removeWindow(id);
  w.desk.clock.advance(1.1);  // the full window list is read again
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("cobweb came down with "));
  // A falling web stays in the list until its fall is over; the fall field is what marks it.
  ASSERT_EQ(w.p().cobweb.cobwebs.size(), 1u);
  ASSERT_TRUE(w.p().cobweb.cobwebs[0].fall);
  const double topBefore = panel.frame().maxY();
  w.frames(10);
  EXPECT_LT(panel.frame().maxY(), topBefore) << "it drops";
  w.frames(60);
  // The web and its panel are gone from here on, so the references web and panel taken above must
  // not be used any more.
  EXPECT_TRUE(w.p().cobweb.cobwebs.empty());
  for (sim::SimPanel* shown : w.desk.panels.stack())
    EXPECT_NE(shown->content().kind(), PanelKind::cobweb) << "its panel went with it";
  EXPECT_FALSE(w.desk.log.contains("cobweb fell apart")) << "a fall ends without that line";
}

TEST(Cobwebs, KeptOffAgedOutAndOutOfSeasonTheyComeDown) {
  {
    CobwebWorld w;
    ASSERT_TRUE(w.throwOne());
    const std::uint32_t id = w.p().cobweb.cobwebs[0].windowID;
    w.p().keepOff.keepOffOnce.insert(id);
    w.p().keepOff.keepOffIDs.insert(id);
    w.frames(1);
    // The owner can still be read here because the web is falling and hasn't left the list yet.
    EXPECT_TRUE(w.desk.log.contains("cobweb came down: " + w.p().cobweb.cobwebs[0].owner + "'s window is kept off"));
    w.frames(90);
    EXPECT_TRUE(w.p().cobweb.cobwebs.empty());
  }
  {
    CobwebWorld w;
    ASSERT_TRUE(w.throwOne());
    w.p().cobweb.cobwebs[0].lifetime = 5;
    // 17 s in all: 5 s of life and about 12 s of wear. Wear takes 25 s, so decay is then near 12 /
    // 25 = 0.48.
    w.frames(60 * 5 + 60 * 12);
    ASSERT_EQ(w.p().cobweb.cobwebs.size(), 1u);
    EXPECT_NEAR(w.p().cobweb.cobwebs[0].look.decay, (w.p().cobweb.cobwebs[0].age - 5) / 25, 1e-6) << "wearing out";
    // Now about 31 s old, past the 5 + 25 = 30 s at which decay reaches 1 and the web is removed.
    w.frames(60 * 14);
    EXPECT_TRUE(w.p().cobweb.cobwebs.empty());
    EXPECT_EQ(w.desk.log.count("cobweb fell apart"), 1u);
  }
  for (const bool dateEnds : {true, false}) {
    CobwebWorld w;
    ASSERT_TRUE(w.throwOne());
    ASSERT_TRUE(w.throwOne());
    if (dateEnds)
      w.desk.clock.setLocalDate(2026, 11, 1, 0, 1);
    else
      w.settings.setHolidayCobwebs(false);
    w.frames(125);  // about 2 s
    EXPECT_TRUE(w.p().cobweb.cobwebs.empty());
    // Both endings wear the webs out and log one line per web, unlike the fall after a window
    // closes, which doesn't log this line.
    EXPECT_EQ(w.desk.log.count("cobweb fell apart"), 2u);
  }
}

TEST(Cobwebs, PickingHimUpDuringAThrowEndsItWithNoCobweb) {
  CobwebWorld w;
  w.p().cobweb.nextCobwebAt = 0;
  ASSERT_TRUE(w.p().startActivity(Activity::cobweb, *w.p().ground.standing));
  w.frames(10);
  w.p().mouseDown({w.p().x, w.p().y + 20});
  w.p().mouseDragged({w.p().x + 30, w.p().y + 80});
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("cobweb throw interrupted"));
  EXPECT_FALSE(w.p().cobweb.webThrow);
  EXPECT_TRUE(w.p().cobweb.cobwebs.empty());
  // An interrupted throw sets a shorter wait than a finished one, 30 s against at least 89. The
  // tolerance covers the frame that has just run.
  EXPECT_NEAR(w.p().cobweb.nextCobwebAt, w.desk.clock.now() + 30, 0.1);
}

TEST(Cobwebs, TheTargetWindowGoingMidThrowEndsIt) {
  CobwebWorld w;
  w.p().cobweb.nextCobwebAt = 0;
  ASSERT_TRUE(w.p().startActivity(Activity::cobweb, *w.p().ground.standing));
  w.ws().removeWindow(w.p().cobweb.webThrow->windowID);
  // One frame is enough and the clock isn't moved on, so a running throw notices the loss without
  // waiting for the next reading of the full list.
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("cobweb: the window went"));
  EXPECT_FALSE(w.p().cobweb.webThrow);
  EXPECT_NEAR(w.p().cobweb.nextCobwebAt, w.desk.clock.now() + 20, 0.1);
}

}  // namespace
}  // namespace mossbit

namespace mossbit {
namespace {

TEST(Cobwebs, ClosingTheLastWindowBringsItsCobwebDown) {
  testing::GroundWorld w;
  w.desk.clock.setLocalDate(2026, 10, 15);
  // No owner is given, so the simulated window gets the name App that the log line below expects.
  const auto id = w.ws().addWindow(Rect(300, 300, 400, 300));
  w.begin();
  w.frames(1);
  w.p().x = 500;
  ASSERT_TRUE(w.p().startActivity(Activity::cobweb, *w.p().ground.standing));
  for (int i = 0; i < 600 && w.p().cobweb.webThrow; ++i) w.frames(1);
  ASSERT_EQ(w.p().cobweb.cobwebs.size(), 1u);
  w.ws().removeWindow(id);
  w.desk.clock.advance(1.1);  // the full list, now empty, is read again
  w.frames(1);
  // The full list is empty because no window is left. It must still count as a reading, or the
  // last window's web would hang on.
  EXPECT_TRUE(w.desk.log.contains("cobweb came down with App's window"));
}

}  // namespace
}  // namespace mossbit
