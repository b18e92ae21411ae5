// The prop panels every prop is shown in: their frame set only on a change,
// holes cut from the windows in front in view coordinates, drawn only when
// what they show changed, and ordered against his panel only when first
// shown (the candy and the changing screen stand for all of them); props
// first shown together stacked in the order they are placed; and every prop
// kept on his desktop while the user is on another.

#include <gtest/gtest.h>

#include <functional>

#include "activities/holiday_world.h"
#include "drawing/look/candy_view.h"
#include "drawing/look/changing_screen_view.h"
#include "drawing/look/cobweb_view.h"
#include "drawing/look/fishing_view.h"
#include "drawing/look/marquee_view.h"
#include "drawing/look/pet_view.h"
#include "drawing/look/shopping_view.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

struct PropWorld {
  sim::SimDesktop desk;
  std::unique_ptr<Panel> creature = desk.panels.create(std::make_shared<PetView>(), Rect(0, 0, 240, 142));
  PropWorld() { creature->orderFront(); }
  sim::SimPanel& sim(Panel& p) { return dynamic_cast<sim::SimPanel&>(p); }
  std::size_t place(const Panel& p) {
    const auto& stack = desk.panels.stack();
    return static_cast<std::size_t>(std::find(stack.begin(), stack.end(), &p) - stack.begin());
  }
};

TEST(PropPanels, HolesAreTheWindowsThatMeetTheFrameInViewCoordinates) {
  std::vector<Rect> holes;
  const Rect frame(100, 100, 50, 50);
  const std::vector<Rect> windows = {Rect(60, 60, 50, 50), Rect(400, 400, 10, 10), Rect(140, 90, 100, 100)};
  EXPECT_TRUE(PropPanel::clipHoles(windows, frame, holes));
  EXPECT_EQ(holes, (std::vector<Rect>{Rect(-40, -40, 50, 50), Rect(40, -10, 100, 100)}));
  EXPECT_FALSE(PropPanel::clipHoles(windows, frame, holes)) << "the same holes are no change";
  EXPECT_TRUE(PropPanel::clipHoles(std::vector<Rect>{}, frame, holes));
  EXPECT_TRUE(holes.empty());
}

TEST(PropPanels, ACandyIsPlacedDrawnAndOrderedOnlyWhenSomethingChanged) {
  PropWorld w;
  CandyWindow candy(w.desk.panels);
  sim::SimPanel& panel = w.sim(candy.panel());
  EXPECT_TRUE(panel.ignoresMouse()) << "clicks pass through a prop";
  EXPECT_FALSE(panel.isVisible()) << "made hidden";

  const CandyLook look{2, 0.3, 1, false, 1};
  candy.show(look, Point{200.5, 300}, {}, *w.creature, PropOrder::below);
  EXPECT_EQ(panel.frame(), Rect(187, 293, 26, 26)) << "26 a side, the foot centred a quarter up";
  EXPECT_EQ(w.place(panel), 0u) << "lying candy goes just below his panel";
  EXPECT_EQ(panel.displayCount, 1);

  // Shown again unchanged: no new frame, no drawing, no reordering.
  const int sets = panel.frameSets;
  w.creature->orderFront();
  candy.show(look, Point{200.5, 300}, {}, *w.creature, PropOrder::above);
  EXPECT_EQ(panel.frameSets, sets);
  EXPECT_EQ(panel.displayCount, 1);
  EXPECT_EQ(w.place(panel), 0u) << "a visible prop keeps its place";

  // A window coming in front is a change of holes: drawn again.
  candy.show(look, Point{200.5, 300}, std::vector<Rect>{Rect(150, 280, 50, 50)}, *w.creature, PropOrder::below);
  EXPECT_EQ(panel.displayCount, 2);
  EXPECT_EQ(candy.view().holes, (std::vector<Rect>{Rect(-37, -13, 50, 50)}));

  // A piece in the air, shown after being hidden, goes above him.
  candy.hide();
  candy.show(CandyLook{2, 1, 1, false, 1}, Point{200, 500}, {}, *w.creature, PropOrder::above);
  EXPECT_EQ(w.place(panel), 1u);
  // The small size's scale rounds the side up.
  EXPECT_EQ(CandyWindow::frameFor(CandyLook{0, 0, 1, false, 32.0 / 44}, Point{10, 10}).size, (Size{19, 19}));
  // A foot that is not a number is not shown.
  candy.show(look, Point{NAN, 1}, {}, *w.creature, PropOrder::above);
  EXPECT_FALSE(panel.isVisible());
}

TEST(PropPanels, TheChangingScreenReachesBeyondTheScreenAndHoldsItsFootInViewCoordinates) {
  PropWorld w;
  ChangingScreenWindow screen(w.desk.panels);
  ChangingScreenLook look;
  look.width = 77.22;
  look.height = 61.6;
  screen.show(look, {}, *w.creature, Point{500.4, 200});
  const Rect f = screen.panel().frame();
  EXPECT_EQ(f, Rect(353, 194, 294, 167)) << "1.9 widths each side, 6 below, 1.6 heights above";
  EXPECT_NEAR(screen.view().base.x, 147.4, 1e-9);
  EXPECT_EQ(screen.view().base.y, 6);
  EXPECT_EQ(w.place(screen.panel()), 1u) << "the screen stands in front of him";
  EXPECT_TRUE(screen.view().look.has_value());
}

// Shown, shown again the same, moved by whole points and then changed: each
// prop is drawn on the first and the last only, its own values relative to
// the panel staying the same through the move.
TEST(PropPanels, EveryPropIsMovedWithoutDrawingWhenOnlyItsPlaceChanged) {
  PropWorld w;
  CartWindow cart(w.desk.panels);
  GiftWindow gift(w.desk.panels);
  ReceiptWindow receipt(w.desk.panels);
  ChangingScreenWindow screen(w.desk.panels);
  CartLook cartLook;
  cartLook.gifts = {Gift{}, Gift{1}};
  cartLook.alpha = 1;
  ReceiptLook receiptLook;
  receiptLook.pile = 30;
  receiptLook.edgeAt = 50;
  struct Case {
    const char* name;
    Panel& panel;
    std::function<void(Point at, double change)> show;
  };
  const Case cases[] = {
      {"cart", cart.panel(),
       [&](Point at, double c) {
         CartLook l = cartLook;
         l.wheelSpin = c;
         cart.show(l, at, {}, *w.creature);
       }},
      {"gift", gift.panel(),
       [&](Point at, double c) { gift.show(GiftLook{Gift{2}, c}, at, {}, *w.creature, PropOrder::above); }},
      {"receipt", receipt.panel(),
       [&](Point at, double c) {
         ReceiptLook l = receiptLook;
         l.held = c;
         receipt.show(l, {}, *w.creature, at);
       }},
      {"changing screen", screen.panel(),
       [&](Point at, double c) {
         ChangingScreenLook l;
         l.open = c;
         screen.show(l, {}, *w.creature, at);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimPanel& panel = w.sim(c.panel);
    c.show({300.5, 200.25}, 0);
    EXPECT_EQ(panel.displayCount, 1);
    c.show({300.5, 200.25}, 0);
    EXPECT_EQ(panel.displayCount, 1) << "the same";
    const Point before = panel.frame().origin;
    c.show({340.5, 180.25}, 0);
    EXPECT_EQ(panel.frame().origin, (Point{before.x + 40, before.y - 20}));
    EXPECT_EQ(panel.displayCount, 1) << "moved, not drawn again";
    c.show({340.5, 180.25}, 0.5);
    EXPECT_EQ(panel.displayCount, 2) << "its look changed";
  }
}

// A cobweb hung on the window `id`'s corner, and a piece of candy lying on
// the ground at x 300, as the frame finds them.
void hangCobweb(testing::HolidayWorld& w, std::uint32_t id) {
  Cobweb web;
  web.windowID = id;
  web.owner = "Editor";
  web.lifetime = 300;
  web.window = std::make_unique<CobwebWindow>(w.desk.panels);
  w.p().cobweb.cobwebs.push_back(std::move(web));
}
void dropCandy(PetController& p) {
  CandyPiece candy;
  candy.x = 300;
  candy.resting = true;
  candy.look.scale = 1;
  p.candy.candies.push_back(std::move(candy));
}

// Props that first show in the same frame are stacked in the order they
// are placed: each goes just above or just below him as it comes, so of
// those on one side the last placed is nearest him. The cobwebs go before
// the changing screen and the shopping props; with candy and a present
// lying at his feet beside a fresh cobweb, the cobweb is the farthest below.
TEST(PropPanels, PropsShownInOneFrameStackInThePlacingOrder) {
  testing::HolidayWorld w;  // Halloween: October's cobwebs and candy
  const std::uint32_t id = w.ws().addWindow(Rect(400, 300, 400, 300));
  PetController& p = w.beginOnGround(700);
  const geo::Platform ground = *p.ground.standing;

  hangCobweb(w, id);
  dropCandy(p);
  p.launchGift(Gift{}, Point{200, 0}, Point{0, 0});
  p.shop.looseGifts.back().resting = true;
  p.facing = 1;
  p.beginChange(Outfit::devil(Outfit::Horns::curved), ground, *p.changingScreenSpot(ground));
  Cart cart;
  cart.x = 1100;
  cart.look.alpha = 1;
  p.shop.cart = std::move(cart);
  w.frames(1);

  const auto& stack = w.desk.panels.stack();
  const auto at = [&](const Panel& panel) { return std::find(stack.begin(), stack.end(), &panel) - stack.begin(); };
  const Panel& cobweb = p.cobweb.cobwebs.front().window->panel();
  const Panel& lyingCandy = p.candy.candies.front().window->panel();
  const Panel& present = p.shop.looseGifts.front().window->panel();
  const Panel& screen = p.wardrobe.changingScreen->panel();
  const Panel& cartPanel = p.shop.cart->window->panel();
  for (const Panel* prop : {&cobweb, &lyingCandy, &present, &screen, &cartPanel}) ASSERT_TRUE(prop->isVisible());
  const auto him = at(*p.panel);
  EXPECT_EQ(at(present), him - 1) << "the last placed below him is nearest him";
  EXPECT_EQ(at(lyingCandy), him - 2);
  EXPECT_EQ(at(cobweb), him - 3) << "the cobweb, placed first, is farthest below";
  EXPECT_EQ(at(cartPanel), him + 1);
  EXPECT_EQ(at(screen), him + 2) << "the changing screen, placed before the cart, stays in front";
}

// Shown on desktop `d` by the rule of the real panels: ordered in, and on
// that desktop, on every desktop, or on none (which shows on all of them).
bool shownOn(const Panel& p, std::uint64_t d) {
  return p.isVisible() && (p.onAllDesktops() || p.desktop() == 0 || p.desktop() == d);
}

struct ShownProp {
  const char* name;
  const Panel* panel;
  bool above;  // stacked above his panel (else below)
};

// Every kind of prop he leaves about, lying or in the air, is shown only on
// his desktop: while the user is on another one (he waits, his frames end
// early and nothing is placed) none shows there, and when the user comes
// back each is beside his panel again, above or below it as before. Three
// scenes, as the props cannot all be out at once: the holiday and shopping
// props with a cobweb hung on a window's corner; the fishing scene while he
// sits fishing; his name in lights.
TEST(PropPanels, EveryPropStaysOnHisDesktopWhileYouAreOnAnother) {
  struct Scene {
    const char* what;
    std::function<std::vector<ShownProp>(testing::HolidayWorld&)> setUp;
  };
  const Scene scenes[] = {
      {"holiday props and a cobweb",
       [](testing::HolidayWorld& w) {
         // Halloween: candy lies about all day, and cobwebs hang in October.
         const std::uint32_t id = w.ws().addWindow(Rect(1200, 300, 200, 200));
         PetController& p = w.beginOnGround(700);
         const geo::Platform ground = *p.ground.standing;

         dropCandy(p);
         p.facing = 1;
         p.beginChange(Outfit::devil(Outfit::Horns::curved), ground, *p.changingScreenSpot(ground));
         Cart cart;
         cart.x = 1100;
         cart.look.alpha = 1;
         cart.look.gifts = {Gift{}, Gift{1}};
         p.shop.cart = std::move(cart);
         p.launchGift(Gift{}, Point{200, 0}, Point{0, 0});
         p.shop.looseGifts.back().resting = true;
         p.launchGift(Gift{}, Point{500, 600}, Point{0, 0});
         p.startReceipt(*p.shop.cart, ground);
         hangCobweb(w, id);
         w.frames(1);
         return std::vector<ShownProp>{
             {"candy lying", &p.candy.candies.front().window->panel(), false},
             {"changing screen", &p.wardrobe.changingScreen->panel(), true},
             {"cart", &p.shop.cart->window->panel(), true},
             {"present lying", &p.shop.looseGifts[0].window->panel(), false},
             {"present in the air", &p.shop.looseGifts[1].window->panel(), true},
             {"receipt", &p.shop.receipt->window->panel(), true},
             {"cobweb", &p.cobweb.cobwebs.front().window->panel(), false},
         };
       }},
      {"fishing",
       [](testing::HolidayWorld& w) {
         w.desk.defaults->set("trait_fishing", 1.0);
         const std::uint32_t id = w.ws().addWindow(Rect(300, 300, 400, 200));
         PetController& p = w.beginOnGround(700);
         const geo::Platform top = *w.visible(geo::Platform::Kind::window, id);
         w.standOn(top, 500);
         EXPECT_TRUE(p.startActivity(Activity::fish, top));
         EXPECT_TRUE(w.framesUntil([&] { return p.fishing.fishing.has_value(); }, 600));
         w.frames(1);
         return std::vector<ShownProp>{{"fishing scene", &p.fishing.fishingWindow->panel(), true}};
       }},
      {"name in lights",
       [](testing::HolidayWorld& w) {
         PetController& p = w.beginOnGround(700);
         p.showNameInLights();
         w.frames(1);
         return std::vector<ShownProp>{{"name in lights", &p.fanfare.marquee->panel(), true}};
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    testing::HolidayWorld w;
    w.desk.defaults->set("trait_loyalty", 0.0);
    const std::vector<ShownProp> props = scene.setUp(w);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    PetController& p = w.p();
    const auto above = [&](const Panel* panel) {
      const auto& stack = w.desk.panels.stack();
      return std::find(stack.begin(), stack.end(), panel) > std::find(stack.begin(), stack.end(), p.panel.get());
    };
    for (const ShownProp& prop : props) {
      ASSERT_TRUE(shownOn(*prop.panel, 1)) << prop.name;
      ASSERT_EQ(above(prop.panel), prop.above) << prop.name;
    }

    w.desk.extras->desktops.switchTo(2);
    w.frames(60);
    ASSERT_TRUE(w.logged("left on Desktop 1; he'll wait for you there"));
    EXPECT_FALSE(shownOn(*p.panel, 2));
    for (const ShownProp& prop : props) EXPECT_FALSE(shownOn(*prop.panel, 2)) << prop.name << " is left in view";

    w.desk.extras->desktops.switchTo(1);
    w.frames(1);
    ASSERT_FALSE(p.spaces.awaySince);
    for (const ShownProp& prop : props) {
      EXPECT_TRUE(shownOn(*prop.panel, 1)) << prop.name;
      EXPECT_EQ(above(prop.panel), prop.above) << prop.name;
    }
  }
}


// While he hides (for a full-screen window, switched off, gone home) no panel of his
// is shown: the props that stand about, hang on windows or fly are put away
// with him, since nothing places them meanwhile. When he shows again each
// comes back where its prop now is: the cobweb and the candy on a window
// that moved meanwhile are on its new top, and the cobweb of a window that
// closed meanwhile is taken down unseen, without a fall in empty air.
TEST(PropPanels, NothingOfHisShowsWhileHeHidesAndEachPropComesBackWhereItNowIs) {
  struct Way {
    const char* what;
    std::function<void(testing::HolidayWorld&)> hide, show;
    // Gone away, he drops what he was doing: his change behind the screen
    // and the strand he let go of are over when he is back.
    bool dropsHisDoings = false;
  };
  std::uint32_t player = 0;
  const Way ways[] = {
      {"a full-screen window",
       [&](testing::HolidayWorld& w) {
         player = w.ws().addWindow(Rect(0, 0, 1440, 900), 4000, "Player");
         w.ws().window(player)->fullScreen = true;
         w.frames(30);
         ASSERT_TRUE(w.logged("full-screen app, hiding"));
       },
       [&](testing::HolidayWorld& w) {
         w.ws().removeWindow(player);
         w.frames(1);
         ASSERT_TRUE(w.logged("full-screen over, back"));
       }},
      {"switched off",
       [](testing::HolidayWorld& w) {
         w.desk.defaults->set("enabled", false);
         w.p().applySettings();
         w.frames(30);
       },
       [](testing::HolidayWorld& w) {
         w.desk.defaults->set("enabled", true);
         w.p().applySettings();
         w.frames(1);
       }},
      {"gone home for a Focus",
       [](testing::HolidayWorld& w) {
         w.settings.setFocusChoice(FocusChoice::goesHome);
         w.desk.extras->focus.set(true);
         w.p().goHome();
         w.desk.runLoop.runFor(15);
         ASSERT_TRUE(w.p().home.goneHome);
       },
       [](testing::HolidayWorld& w) {
         w.desk.extras->focus.set(false);
         w.desk.runLoop.runFor(0.5);
         ASSERT_FALSE(w.p().home.goneHome);
         w.frames(1);
       },
       true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    testing::HolidayWorld w;
    const Rect editor(200, 300, 400, 250);
    const std::uint32_t a = w.ws().addWindow(editor, 1000, "Editor");
    const std::uint32_t b = w.ws().addWindow(Rect(900, 300, 300, 250), 1001, "Mail");
    PetController& p = w.beginOnGround(700);
    const geo::Platform ground = *p.ground.standing;
    hangCobweb(w, a);
    hangCobweb(w, b);
    p.cobweb.cobwebs[1].look.side = 1;
    p.cobweb.cobwebs[1].owner = "Mail";
    CandyPiece candy;  // lying on the editor's top, 100 points in
    candy.x = 300;
    candy.y = editor.maxY();
    candy.resting = true;
    candy.windowID = a;
    candy.offsetFromLeft = 100;
    candy.restKind = geo::Platform::Kind::window;
    candy.look.scale = 1;
    p.candy.candies.push_back(std::move(candy));
    p.showNameInLights();  // he hops for it, then stands again
    ASSERT_TRUE(w.framesUntil([&] { return p.state == State::idle && p.ground.standing; }, 120));
    p.facing = 1;
    p.beginChange(Outfit::devil(Outfit::Horns::curved), ground, *p.changingScreenSpot(ground));
    p.web.strandFade = 1;  // a web let go of, drifting down
    p.web.strandAnchor = Point{650, 800};
    p.web.strandTail = Point{700, 700};
    w.frames(1);
    ASSERT_TRUE(p.candy.candies[0].window && p.wardrobe.changingScreen && p.web.strandWindow);
    const Panel& webA = p.cobweb.cobwebs[0].window->panel();
    const auto cobwebsShown = [&] {
      return std::count_if(w.desk.panels.stack().begin(), w.desk.panels.stack().end(),
                           [](sim::SimPanel* s) { return s->content().kind() == PanelKind::cobweb; });
    };
    const std::vector<ShownProp> props = {
        {"cobweb", &webA, false},
        {"candy", &p.candy.candies.front().window->panel(), false},
        {"changing screen", &p.wardrobe.changingScreen->panel(), true},
        {"name in lights", &p.fanfare.marquee->panel(), true},
        {"web strand", &p.web.strandWindow->panel(), false},
    };
    for (const ShownProp& prop : props) ASSERT_TRUE(prop.panel->isVisible()) << prop.name;
    ASSERT_EQ(cobwebsShown(), 2);

    way.hide(w);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    for (const ShownProp& prop : props) EXPECT_FALSE(prop.panel->isVisible()) << prop.name << " is left in view";
    EXPECT_TRUE(w.desk.panels.stack().empty()) << w.desk.panels.stack().size() << " panels of his still shown";

    // Meanwhile the editor moves and the mail window closes.
    const Rect moved = editor.offsetBy(50, -40);
    w.ws().moveWindow(a, moved);
    w.ws().removeWindow(b);
    way.show(w);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(p.panel->isVisible());
    for (const ShownProp& prop : props) {
      const std::string name = prop.name;
      if (way.dropsHisDoings && (name == "changing screen" || name == "web strand"))
        EXPECT_FALSE(prop.panel->isVisible()) << prop.name << " came back after he dropped it";
      else
        EXPECT_TRUE(prop.panel->isVisible()) << prop.name << " did not come back";
    }
    const Cobweb& onEditor = p.cobweb.cobwebs.front();
    EXPECT_EQ(webA.frame(), CobwebWindow::frameFor(onEditor.look, Point{moved.minX(), moved.maxY()}));
    EXPECT_EQ(props[1].panel->frame(), CandyWindow::frameFor(p.candy.candies.front().look, Point{moved.minX() + 100, moved.maxY()}));
    // The mail window's cobweb is gone without being seen again.
    EXPECT_TRUE(w.logged("cobweb came down with Mail's window"));
    int framesShowingIt = 0;
    for (int i = 0; i < 60; ++i, w.frames(1)) framesShowingIt += cobwebsShown() != 1;
    EXPECT_EQ(framesShowingIt, 0) << "of 60 frames";
    EXPECT_EQ(p.cobweb.cobwebs.size(), 1u);
  }
}

}  // namespace
}  // namespace mossbit
