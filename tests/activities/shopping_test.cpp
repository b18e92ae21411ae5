// The shopping day: a whole outing from the new cart to the nap by the pile,
// the legs he plans, the cart on its own (rolling off a ledge, falling,
// crashing, riding its window, fading), presents sliding off, flung out,
// dropped from above, picked up and scooped back onto the pile, the
// receipt's beats, being taken away mid-outing and switched off, the
// chooser's shopping entries and the shopping panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "activities/holiday_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
constexpr double kPi = std::numbers::pi;
constexpr double kD = 54.5284;  // his x to the cart's centre, medium size

// The day after Thanksgiving 2025, with nothing dropping from the sky unless
// a test asks for it.
struct ShopWorld : HolidayWorld {
  ShopWorld() : HolidayWorld(11, 28) {}
  PetController& beginOn(double atX = 700) {
    beginOnGround(atX);
    p().shop.nextDoorbusterAt = 1e12;
    return p();
  }
  // Him on the top of a window, idle, facing right.
  PetController& beginOnWindow(std::uint32_t id, double atX) {
    beginOn(200);
    census();
    const auto top = visible(Kind::window, id);
    EXPECT_TRUE(top);
    standOn(*top, atX);
    p().facing = 1;
    frames(1);
    return p();
  }
  Cart& cart() { return *p().shop.cart; }
  // A cart standing by itself at x on `pl`, facing right, with a full pile.
  Cart& parkCart(const geo::Platform& pl, double atX) {
    Cart c;
    c.x = atX;
    c.y = pl.y;
    c.kind = pl.kind;
    c.windowID = pl.windowID;
    c.look.alpha = 1;
    c.look.gifts = Gift::randomLoad(desk.random);
    p().shop.cart = std::move(c);
    return cart();
  }
  LooseGift& lyingGift(double atX, double atY) {
    p().launchGift(Gift{}, Point{atX, atY}, Point{0, 0});
    LooseGift& g = p().shop.looseGifts.back();
    g.resting = true;
    return g;
  }
  bool panelShown(const std::shared_ptr<CartWindow>& w) const { return w && w->isVisible(); }
};

TEST(Shopping, AWholeOutingFromANewCartToTheNapAndTheCartFadingAfter) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  ASSERT_TRUE(p.startShopping(*p.ground.standing));
  EXPECT_TRUE(w.logged("shopping: a cart piled with presents"));
  ASSERT_TRUE(p.shop.shopping && p.shop.cart);
  EXPECT_EQ(p.shop.shopping->phase, ShopPhase::fetch);
  EXPECT_EQ(w.cart().look.gifts.size(), 6u);
  EXPECT_EQ(w.cart().look.alpha, 0) << "a new cart fades in";
  EXPECT_NEAR(w.cart().x, 500 + kD * p.facing, 1e-9);
  const double nextShop = p.shop.nextShopAt - w.desk.clock.now();
  EXPECT_GE(nextShop, 120);
  EXPECT_LE(nextShop, 300);

  // Fully there after half a second; the first leg only after 0.6 s.
  w.frames(31);
  EXPECT_EQ(w.cart().look.alpha, 1);
  EXPECT_EQ(p.shop.shopping->phase, ShopPhase::fetch);
  w.frames(6);
  EXPECT_NE(p.shop.shopping->phase, ShopPhase::fetch);
  const std::shared_ptr<CartWindow> panel = w.cart().window;
  EXPECT_TRUE(w.panelShown(panel));

  // A short outing: pushed along, then the receipt, the beats and the nap.
  p.shop.shopping->length = 6;
  const double startX = p.x;
  bool moved = false;
  ASSERT_TRUE(w.framesUntil([&] {
    moved = moved || std::abs(p.x - startX) > 30;
    // The cart goes with him while he holds it.
    if (p.isShopping() && p.shop.shopping->phase != ShopPhase::turn) {
      EXPECT_NEAR(std::abs(w.cart().x - p.x), kD, 25.5);
    }
    return p.state == State::napping;
  }, 60 * 60));
  EXPECT_TRUE(moved);
  EXPECT_TRUE(w.logged("shopping: the receipt"));
  EXPECT_TRUE(w.logged("shopping: worn out, a nap by the pile for"));
  EXPECT_FALSE(p.shop.shopping);
  ASSERT_TRUE(p.shop.cart && p.shop.receipt);
  EXPECT_TRUE(w.cart().spent);
  EXPECT_FALSE(p.shop.receipt->look.hands) << "he let go of the receipt";
  EXPECT_FALSE(w.cart().fading) << "the cart stays while he sleeps";

  // He wakes: the cart and the receipt fade and go, their panels with them.
  const auto receiptPanel = p.shop.receipt->window;
  p.state = State::idle;
  p.ground.nextDecisionIn = 1000;
  w.frames(1);
  EXPECT_TRUE(w.logged("shopping: woke up, and that's the shopping done"));
  ASSERT_TRUE(w.framesUntil([&] { return !p.shop.cart; }, 60));
  EXPECT_FALSE(p.shop.receipt);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(receiptPanel->isVisible());
}

TEST(Shopping, NoNewCartWithoutRoomAndBackToTheCartHeLeft) {
  ShopWorld w;
  const auto id = w.ws().addWindow(Rect(600, 300, 300, 200));
  PetController& p = w.beginOn(500);
  w.census();
  // A window 300 wide leaves no 100 points beyond the cart's nose either way.
  const auto top = *w.visible(Kind::window, id);
  w.standOn(top, 750);
  EXPECT_FALSE(p.startShopping(top));
  EXPECT_FALSE(p.shop.cart);

  // A cart standing on his platform: he walks back to its handle.
  const geo::Platform ground = *w.visible(Kind::ground);
  w.standOn(ground, 300);
  w.parkCart(ground, 500).look.facing = -1;
  ASSERT_TRUE(p.startShopping(ground));
  EXPECT_TRUE(w.logged("shopping: back to the cart"));
  EXPECT_EQ(p.shop.shopping->phase, ShopPhase::approach);
  EXPECT_NEAR(p.shop.shopping->targetX, 500 + kD, 1e-9) << "behind the handle";

  // A rolling cart cannot be taken back.
  p.shop.shopping.reset();
  w.cart().rollSpeed = 12;
  EXPECT_FALSE(p.startShopping(ground));
  w.cart().rollSpeed = 0;

  // The cart on another surface: a walking goal to it, no outing.
  w.standOn(top, 750);
  ASSERT_TRUE(p.startShopping(top));
  EXPECT_TRUE(w.logged("shopping: off to fetch the cart he left"));
  EXPECT_FALSE(p.shop.shopping);
  ASSERT_TRUE(p.goals.goal);
  EXPECT_EQ(p.goals.goal->key, SurfaceKey::of(ground));
  // Not to a surface he just failed to reach.
  p.goals.goal.reset();
  p.goals.unreachable[SurfaceKey::of(ground)] = w.desk.clock.now() - 30;
  EXPECT_FALSE(p.startShopping(top));
}

TEST(Shopping, LegsRespectTheRoomAheadAndBehind) {
  struct Case {
    bool fromAhead;  // `room` is the room ahead (else behind)
    double room;
    double facing;
    ShopPhase expected;
  };
  const Case cases[] = {
      {true, 80, 1, ShopPhase::turn},     // exactly 80 ahead: no push, room behind to turn
      {true, 80, -1, ShopPhase::turn},
      {true, 80.5, 1, ShopPhase::push},   // just over: pushes (wide room behind: or turns, 1 in 4)
      {false, 80, 1, ShopPhase::push},    // exactly 80 behind: always the leg, no chance of turning
      {false, 80, -1, ShopPhase::push},
  };
  for (const Case& c : cases) {
    ShopWorld w;
    const auto id = w.ws().addWindow(Rect(300, 300, 900, 200));
    PetController& p = w.beginOnWindow(id, 700);
    const geo::Platform top = *w.visible(Kind::window, id);
    constexpr double kN = kD + 21 + 3;  // his x to the cart's nose, and 3 to spare
    const double f = c.fromAhead ? c.facing : -c.facing;
    const double atX = f > 0 ? top.maxX - kN - c.room : top.minX + kN + c.room;
    w.standOn(top, atX);
    p.facing = c.facing;
    ASSERT_NEAR(p.cartRoomAhead(top, f), c.room, 1e-6);
    Cart& cart = w.parkCart(top, atX + kD * c.facing);
    cart.look.facing = c.facing;
    int pushes = 0;
    for (int draw = 0; draw < 12; ++draw) {
      Shopping s;
      s.length = 1000;
      p.planNextLeg(s, top, cart);
      if (c.expected == ShopPhase::turn || !c.fromAhead) {
        EXPECT_EQ(s.phase, c.expected) << c.room << " " << c.facing;
      }
      if (s.phase != ShopPhase::push) continue;
      ++pushes;
      const double ahead = p.cartRoomAhead(top, c.facing);
      EXPECT_GE((s.targetX - atX) * c.facing, std::min(80.0, ahead) - 1e-9);
      EXPECT_LE((s.targetX - atX) * c.facing, ahead + 1e-9);
    }
    if (c.expected == ShopPhase::push) {
      EXPECT_GT(pushes, 0);
    }
  }
}

TEST(Shopping, AtABlockedEndNeverLetsGoAtAnOpenEndOncePerOuting) {
  for (const bool blocked : {true, false}) {
    int letGos = 0;
    for (int seed = 0; seed < 20; ++seed) {
      ShopWorld w;
      // A window with another one above its right end blocks that end.
      const auto id = w.ws().addWindow(Rect(300, 300, 700, 200));
      if (blocked) w.ws().addWindow(Rect(990, 350, 200, 300));
      PetController& p = w.beginOnWindow(id, 600);
      const geo::Platform top = *w.visible(Kind::window, id);
      ASSERT_EQ(top.rightBlocked, blocked);
      w.standOn(top, top.maxX - 78.5284 - 20);
      w.parkCart(top, p.x + kD);
      for (int i = 0; i < seed; ++i) w.desk.random.next01();
      Shopping s;
      s.length = 1000;
      p.planNextLeg(s, top, w.cart());
      if (s.phase == ShopPhase::letGo) ++letGos;
      Shopping again = s;
      again.letGone = true;
      p.planNextLeg(again, top, w.cart());
      EXPECT_NE(again.phase, ShopPhase::letGo) << "once per outing";
    }
    if (blocked)
      EXPECT_EQ(letGos, 0);
    else
      EXPECT_GT(letGos, 0);
  }
}

TEST(Shopping, LetGoOffALedgeTheCartRollsFallsAndCrashesSpillingEverything) {
  ShopWorld w;
  const auto id = w.ws().addWindow(Rect(300, 300, 700, 200));
  PetController& p = w.beginOnWindow(id, 800);
  const geo::Platform top = *w.visible(Kind::window, id);
  ASSERT_FALSE(top.rightBlocked);
  w.standOn(top, top.maxX - 78.5284 - 10);
  w.parkCart(top, p.x + kD);
  Shopping s;
  s.phase = ShopPhase::letGo;
  s.length = 1000;
  s.letGone = true;
  p.shop.shopping = s;
  ASSERT_TRUE(w.framesUntil([&] { return w.cart().rollSpeed != 0; }, 80));
  EXPECT_TRUE(w.logged("shopping: lets go at the very end of the window"));
  EXPECT_EQ(p.shop.shopping->phase, ShopPhase::runaway);
  // It speeds up at 26 pt/s² while it rolls on the window.
  const double v0 = w.cart().rollSpeed;
  w.frames(30);
  if (!w.cart().fallVy) {
    EXPECT_NEAR(w.cart().rollSpeed - v0, 26 * 0.5, 0.5);
  }
  ASSERT_TRUE(w.framesUntil([&] { return w.cart().fallVy.has_value(); }, 600));
  EXPECT_TRUE(w.logged("shopping: the cart went over the edge"));
  const double edgeX = w.cart().x;
  double lowestTip = 0;
  ASSERT_TRUE(w.framesUntil([&] {
    lowestTip = std::min(lowestTip, w.cart().look.tip);
    return w.cart().crashed;
  }, 600));
  EXPECT_GT(w.cart().x, edgeX) << "it drifts on as it falls";
  EXPECT_EQ(w.cart().kind, Kind::ground);
  EXPECT_EQ(w.cart().look.tip, -kPi / 2) << "on its side";
  EXPECT_TRUE(w.cart().look.gifts.empty());
  EXPECT_EQ(p.shop.looseGifts.size(), 6u) << "every present flung out at once";
  EXPECT_TRUE(w.logged("shopping: crash! presents everywhere"));
  EXPECT_GE(p.banners.earsLeft, 1 - 0.05) << "he covers his ears";
  // The outing ends with the cart kept, and he will come back to it.
  w.frames(2);
  EXPECT_FALSE(p.shop.shopping);
  EXPECT_TRUE(p.shop.cartPull);
  EXPECT_FALSE(w.cart().fading);
}

TEST(Shopping, ACrashedCartWithNoFloorBehindItsHandleIsRightedFromTheFarSide) {
  ShopWorld w;
  PetController& p = w.beginOn(300);
  const geo::Platform ground = *w.visible(Kind::ground);
  // Its handle side (left, facing right) hangs past the screen's left end.
  Cart& cart = w.parkCart(ground, ground.minX + 20);
  cart.crashed = true;
  cart.look.tip = -kPi / 2;
  cart.look.gifts.clear();
  const auto spot = p.cartSpot(ground, cart);
  EXPECT_TRUE(spot.flip);
  EXPECT_NEAR(spot.x, cart.x + kD, 1e-9);
  ASSERT_TRUE(p.startShopping(ground));
  EXPECT_TRUE(w.logged("shopping: off to set the cart back on its wheels"));
  ASSERT_TRUE(w.framesUntil([&] { return p.shop.shopping && p.shop.shopping->phase == ShopPhase::right; }, 600));
  EXPECT_EQ(p.facing, -1) << "faces the cart from beyond it";
  ASSERT_TRUE(w.framesUntil([&] { return w.logged("shopping: righted the cart"); }, 120));
  EXPECT_FALSE(w.cart().crashed);
  EXPECT_EQ(w.cart().look.facing, -1) << "righting it also turned it round";
}

TEST(Shopping, TheCartRidesItsWindowAndFadesWhenTheWindowGoesOrAfterFourMinutes) {
  ShopWorld w;
  const auto id = w.ws().addWindow(Rect(300, 300, 700, 200));
  PetController& p = w.beginOn(1200);
  w.census();
  Cart& cart = w.parkCart(*w.visible(Kind::window, id), 600);
  cart.offsetFromLeft = 300;
  w.ws().moveWindow(id, Rect(350, 320, 700, 200));
  w.frames(1);
  EXPECT_NEAR(w.cart().x, 650, 1e-9);
  EXPECT_NEAR(w.cart().y, 520, 1e-9);
  w.ws().removeWindow(id);
  w.frames(1);
  EXPECT_TRUE(w.logged("shopping: the cart's window went, and the cart with it"));
  EXPECT_TRUE(w.cart().fading);
  ASSERT_TRUE(w.framesUntil([&] { return !p.shop.cart; }, 60));

  // Left standing on the ground, it is given up after 240 s.
  w.parkCart(*w.visible(Kind::ground), 600).parkedFor = 239.9;
  w.frames(10);
  EXPECT_TRUE(w.logged("shopping: lost interest in the cart"));
}

TEST(Shopping, ThePileSwaysWithinLimitsAndOnlyTheTopPresentSlidesOffNowAndThen) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  ASSERT_TRUE(p.startShopping(*p.ground.standing));
  w.frames(40);
  // Kicked hard again and again, the pile never leans past 0.35 rad.
  int slid = 0;
  for (int i = 0; i < 600; ++i) {
    p.shop.swayVelocity += 6;
    const std::size_t before = w.cart().look.gifts.size();
    w.frames(1);
    if (!p.shop.cart) break;
    EXPECT_LE(std::abs(w.cart().look.sway), 0.35 + 1e-12);
    if (w.cart().look.gifts.size() < before && p.isShopping()) ++slid;
  }
  // Ten seconds held: at most one slide every 4 s, never from the bottom row.
  EXPECT_GE(slid, 1);
  EXPECT_LE(slid, 3);
  ASSERT_TRUE(p.shop.cart);
  EXPECT_EQ(std::count_if(w.cart().look.gifts.begin(), w.cart().look.gifts.end(),
                          [](const Gift& g) { return g.layer == 0; }),
            3)
      << "the bottom row never slides";
  EXPECT_TRUE(w.logged("shopping: stopped short, the top present slid off"));

  // With only the bottom row left nothing slides.
  auto& gifts = w.cart().look.gifts;
  std::erase_if(gifts, [](const Gift& g) { return g.layer > 0; });
  const std::size_t bottom = gifts.size();
  p.shop.nextSlideAt = 0;
  w.cart().look.sway = 0.3;
  if (p.shop.shopping) p.shop.shopping->phase = ShopPhase::pause;
  w.frames(1);
  EXPECT_EQ(w.cart().look.gifts.size(), bottom);
}

TEST(Shopping, PresentsLandPickUpScoopAndGoBackOnThePileLayerByLayer) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  const geo::Platform ground = *w.visible(Kind::ground);
  Cart& cart = w.parkCart(ground, 900);
  cart.look.gifts.clear();
  // Dropped from 400 up it bounces once, then rests on the ground.
  p.launchGift(Gift{}, Point{700, 400}, Point{0, 0});
  double peakAfter = 0;
  bool landed = false;
  ASSERT_TRUE(w.framesUntil([&] {
    const LooseGift& g = p.shop.looseGifts.front();
    if (g.y <= 0.01) landed = true;
    if (landed) peakAfter = std::max(peakAfter, g.y);
    return g.resting;
  }, 300));
  EXPECT_GT(peakAfter, 1);
  EXPECT_EQ(p.shop.looseGifts.front().restKind, Kind::ground);
  // Behind him, not picked up: he's too far.
  w.frames(5);
  EXPECT_TRUE(p.shop.looseGifts.front().resting);
  // Walked over, it is picked up and tossed back into the cart.
  p.x = 705;
  w.frames(1);
  EXPECT_TRUE(w.logged("shopping: picked up a present"));
  EXPECT_TRUE(p.shop.looseGifts.front().toss);
  ASSERT_TRUE(w.framesUntil([&] { return p.shop.looseGifts.empty(); }, 120));
  EXPECT_TRUE(w.logged("shopping: a present back in the cart"));
  EXPECT_EQ(w.cart().look.gifts.size(), 1u);

  // Back on the pile: 3 in the bottom row, 2, 2, then the rest on top.
  w.cart().look.gifts.clear();
  std::map<int, int> rows;
  for (int i = 0; i < 9; ++i) p.putBackInCart(i, 12, 9, w.cart());
  for (const Gift& g : w.cart().look.gifts) ++rows[g.layer];
  EXPECT_EQ(rows, (std::map<int, int>{{0, 3}, {1, 2}, {2, 2}, {3, 2}}));

  // A cart he pushes scoops a present under it; one given up is left be and
  // fades after a minute.
  p.shop.shopping = Shopping{.phase = ShopPhase::pause, .length = 1000, .pause = 100};
  p.facing = 1;
  p.x = w.cart().x - kD;
  w.lyingGift(w.cart().x + 3, 0);
  w.lyingGift(100, 0).givenUp = true;
  w.frames(1);
  EXPECT_TRUE(w.logged("shopping: scooped up a present"));
  p.shop.looseGifts.back().lyingFor = 59;
  w.frames(70);
  ASSERT_FALSE(p.shop.looseGifts.empty());
  EXPECT_LT(p.shop.looseGifts.back().look.alpha, 1);
}

TEST(Shopping, DoorbustersFollowTheirScheduleLandNearTheCartAndStopAtThreeLying) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  const geo::Platform ground = *w.visible(Kind::ground);
  w.parkCart(ground, 700);
  p.shop.nextDoorbusterAt = 0;
  w.frames(1);
  const double first = p.shop.nextDoorbusterAt - w.desk.clock.now();
  EXPECT_GE(first, 15 - 0.02);
  EXPECT_LE(first, 40);
  p.shop.nextDoorbusterAt = w.desk.clock.now();
  w.frames(1);
  ASSERT_EQ(p.shop.looseGifts.size(), 1u);
  EXPECT_TRUE(w.logged("shopping: a doorbuster!"));
  EXPECT_NEAR(p.shop.looseGifts[0].x, 700, 300);
  EXPECT_GT(p.shop.looseGifts[0].y, 800) << "from the top of the screen";
  const double next = p.shop.nextDoorbusterAt - w.desk.clock.now();
  EXPECT_GE(next, 40 - 0.02);
  EXPECT_LE(next, 100);

  // Three lying about: none falls, the schedule still moves on.
  w.lyingGift(300, 0);
  w.lyingGift(320, 0);
  p.shop.nextDoorbusterAt = w.desk.clock.now();
  w.frames(1);
  EXPECT_EQ(p.shop.looseGifts.size(), 3u);
  EXPECT_GT(p.shop.nextDoorbusterAt, w.desk.clock.now() + 39);

  // Not on other days.
  w.date(11, 29);
  p.shop.looseGifts.clear();
  p.shop.nextDoorbusterAt = w.desk.clock.now();
  w.frames(1);
  EXPECT_TRUE(p.shop.looseGifts.empty());
}

TEST(Shopping, TheReceiptUnrollsAndTheBeatsEndInTheNap) {
  struct Case {
    const char* name;
    double behind;     // from his feet to the end behind him
    bool openEnd;
    double total;      // set after the receipt is made (0: keep the drawn one)
  };
  const Case cases[] = {
      {"open end 40 away, 140 long", 40, true, 140},
      {"closed end 300 away", 300, false, 0},
      // Under a point of room behind him: the beats still run on time.
      {"closed end half a point away", 0.5, false, 0},
  };
  for (const Case& c : cases) {
    ShopWorld w;
    // A window he stands on, facing left: the paper runs right, behind him.
    const auto id = w.ws().addWindow(Rect(300, 300, 700, 200));
    if (!c.openEnd) w.ws().addWindow(Rect(990, 350, 200, 300));
    PetController& p = w.beginOnWindow(id, 600);
    const geo::Platform top = *w.visible(Kind::window, id);
    w.standOn(top, top.maxX - c.behind);
    p.facing = -1;
    Cart& cart = w.parkCart(top, p.x - kD);
    cart.look.facing = -1;
    p.shop.shopping = Shopping{.phase = ShopPhase::receipt, .length = 0};
    w.frames(1);
    ASSERT_TRUE(p.shop.receipt) << c.name;
    Receipt& r = *p.shop.receipt;
    EXPECT_EQ(r.look.dir, 1) << c.name;
    EXPECT_NEAR(r.look.edgeAt, c.behind, 1e-9) << c.name;
    if (c.total > 0) r.total = c.total;
    if (!c.openEnd) {
      EXPECT_LE(r.total, c.behind + 1e-9) << c.name << ": never past a closed end";
    }
    double heldFullAt = -1, pileDoneAt = -1, beat1Hang = -1;
    const double t0 = w.desk.clock.now();
    const bool napped = w.framesUntil([&] {
      if (!p.shop.receipt) return false;
      const ReceiptLook& l = p.shop.receipt->look;
      const double t = w.desk.clock.now() - t0;
      if (heldFullAt < 0 && l.held >= 25) heldFullAt = t;
      if (pileDoneAt < 0 && l.pile >= std::min(l.edgeAt, p.shop.receipt->total) - 1e-9 && l.held >= 25) pileDoneAt = t;
      if (beat1Hang < 0 && p.shop.shopping && p.shop.shopping->beat >= 1) beat1Hang = l.hang;
      return p.state == State::napping;
    }, 60 * 12);
    ASSERT_TRUE(napped) << c.name << ": stuck in the receipt";
    EXPECT_NEAR(heldFullAt, 25.0 / 90, 0.04) << c.name;
    if (std::string(c.name).starts_with("open")) {
      EXPECT_NEAR(pileDoneAt - heldFullAt, 40.0 / 70, 0.04);
      EXPECT_NEAR(p.shop.receipt->look.hang, 100, 1e-9);
      EXPECT_GT(beat1Hang, 0) << "past half while hanging";
    }
    EXPECT_TRUE(w.cart().spent) << c.name;
    EXPECT_TRUE(w.logged("shopping: worn out, a nap by the pile for")) << c.name;
  }
}

TEST(Shopping, TakenAwayMidOutingHeLetsGoAndComesBackToTheCart) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  ASSERT_TRUE(p.startShopping(*p.ground.standing));
  w.frames(60);
  ASSERT_TRUE(p.shop.shopping);
  const double cartX = w.cart().x;
  // Picked up and carried off.
  p.state = State::dragged;
  w.frames(1);
  EXPECT_FALSE(p.shop.shopping);
  EXPECT_TRUE(p.shop.cartPull);
  EXPECT_TRUE(w.logged("shopping: lets go of the cart"));
  EXPECT_NEAR(w.cart().x, cartX, 1e-9) << "the cart stays where it was";
  // Set down far away on the same ground: his next decision takes him back.
  w.standOn(*w.visible(Kind::ground), 1200);
  p.ground.nextDecisionIn = 1000;
  ASSERT_TRUE(w.framesUntil([&] { return p.shop.shopping.has_value(); }, 120));
  EXPECT_TRUE(w.logged("shopping: back to the cart"));
  EXPECT_EQ(p.shop.shopping->phase, ShopPhase::approach);
  ASSERT_TRUE(w.framesUntil([&] { return p.isShopping() || w.logged("shopping: got the cart back"); }, 60 * 20));
}

TEST(Shopping, SwitchedOffMidOutingEveryShoppingPropIsPutAway) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  ASSERT_TRUE(p.startShopping(*p.ground.standing));
  w.frames(40);
  w.lyingGift(200, 0);
  p.launchGift(Gift{}, Point{300, 300}, Point{0, 0});
  p.startReceipt(w.cart(), *p.ground.standing);
  w.frames(1);
  std::vector<const Panel*> props{&w.cart().window->panel(), &p.shop.receipt->window->panel()};
  for (LooseGift& g : p.shop.looseGifts) props.push_back(&g.window->panel());
  for (const Panel* panel : props) ASSERT_TRUE(panel->isVisible());
  w.desk.defaults->set("enabled", false);
  p.applySettings();
  EXPECT_FALSE(p.shop.cart || p.shop.shopping || p.shop.receipt);
  EXPECT_TRUE(p.shop.looseGifts.empty());
  // Only the panels of other things may still be up: none of ours is.
  for (auto* panel : w.desk.panels.stack()) {
    const PanelKind kind = panel->content().kind();
    EXPECT_TRUE(kind != PanelKind::cart && kind != PanelKind::gift && kind != PanelKind::receipt);
  }
}

TEST(Shopping, TheChooserOffersShoppingOnlyOnTheDayAndCollectBeforeIt) {
  ShopWorld w;
  PetController& p = w.beginOn(500);
  const auto weights = [&] {
    std::map<Activity, double> m;
    for (const auto& [a, weight] : p.activityWeights(*p.ground.standing)) m[a] = weight;
    return m;
  };
  EXPECT_DOUBLE_EQ(weights()[Activity::shop], 1.6);
  p.shop.nextShopAt = w.desk.clock.now() + 10;
  EXPECT_FALSE(weights().contains(Activity::shop)) << "not before the shop timer";
  const geo::Platform ground = *w.visible(Kind::ground);
  Cart& cart = w.parkCart(ground, 900);
  EXPECT_DOUBLE_EQ(weights()[Activity::shop], 2.5);
  cart.crashed = true;
  EXPECT_DOUBLE_EQ(weights()[Activity::shop], 3.5);
  cart.crashed = false;
  // A present to fetch: collect instead of shop.
  w.lyingGift(300, 0);
  auto m = weights();
  EXPECT_DOUBLE_EQ(m[Activity::collect], 3.5);
  EXPECT_FALSE(m.contains(Activity::shop));
  ASSERT_TRUE(p.startActivity(Activity::collect, ground));
  EXPECT_TRUE(w.logged("shopping: off to fetch a present"));
  EXPECT_TRUE(p.shop.giftChase);
  p.shop.looseGifts.clear();
  // Dressed up, or another day: no shopping.
  w.wear(Outfit::devil(Outfit::Horns::curved));
  EXPECT_FALSE(weights().contains(Activity::shop));
  EXPECT_FALSE(p.startActivity(Activity::shop, ground));
  w.wear(Outfit{});
  w.date(11, 27);
  EXPECT_FALSE(weights().contains(Activity::shop));
}

// The receipt lies by the cart and is cut only by the windows in front of
// what the cart stands on, each grown by 2 points, in the paper's own
// coordinates; whatever it stands on, it is stacked above his panel.
TEST(Shopping, TheReceiptIsCutByTheWindowsInFrontOfTheCartsSupportAndStandsAboveHim) {
  struct Case {
    const char* name;
    Kind kind;
    double y;                // of the surface the cart stands on
    bool supportInFront;     // the window it stands on is the frontmost
  };
  const Case cases[] = {
      {"on the ground", Kind::ground, 0, false},
      {"on a window with one in front", Kind::window, 500, false},
      {"on the frontmost window", Kind::window, 500, true},
      {"on the Dock", Kind::dock, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopWorld w;
    // The paper runs right from (600, y): a window behind everything and
    // one in front of the cart's window meet it, one far away does not.
    std::uint32_t support = 0;
    if (c.kind == Kind::window && !c.supportInFront) support = w.ws().addWindow(Rect(300, c.y - 200, 700, 200));
    const Rect behind(540, c.y - 50, 60, 100), front(640, c.y - 20, 100, 100), far(1100, 600, 100, 100);
    w.ws().addWindowBehind(behind);
    w.ws().addWindow(front);
    w.ws().addWindow(far);
    if (c.kind == Kind::window && c.supportInFront) support = w.ws().addWindow(Rect(300, c.y - 200, 700, 200));
    PetController& p = w.beginOn(200);
    Cart cart;
    cart.x = 550;
    cart.y = c.y;
    cart.kind = c.kind;
    cart.windowID = support;
    cart.offsetFromLeft = 250;
    cart.look.alpha = 1;
    p.shop.cart = std::move(cart);
    Receipt receipt;
    receipt.look = ReceiptLook{.held = 25, .pile = 60, .dir = 1, .edgeAt = 100, .hands = ReceiptLook::Hands{}};
    receipt.footOffset = 50;
    receipt.total = 100;
    p.shop.receipt = std::move(receipt);
    w.frames(1);

    const auto grown = [](Rect r) { return r.insetBy(-2, -2); };
    std::vector<Rect> expected;  // front to back
    if (c.kind == Kind::ground) expected = {grown(front), grown(behind)};
    if (c.kind == Kind::window && !c.supportInFront) expected = {grown(front)};
    const Rect frame = ReceiptWindow::frameFor(p.shop.receipt->look, Point{600, c.y});
    for (Rect& r : expected) r = r.offsetBy(-frame.minX(), -frame.minY());
    const ReceiptWindow& paper = *p.shop.receipt->window;
    EXPECT_EQ(paper.panel().frame(), frame);
    EXPECT_EQ(paper.view().holes, expected);
    const auto& stack = w.desk.panels.stack();
    EXPECT_GT(std::find(stack.begin(), stack.end(), &paper.panel()), std::find(stack.begin(), stack.end(), p.panel.get()));
  }
}

TEST(Shopping, PanelsStandWhereTheirPropsAreCutByTheWindowsInFront) {
  ShopWorld w;
  w.ws().addWindow(Rect(880, 0, 200, 300));
  PetController& p = w.beginOn(500);
  const geo::Platform ground = *w.visible(Kind::ground);
  Cart& cart = w.parkCart(ground, 900);
  w.lyingGift(300, 0);
  p.launchGift(Gift{}, Point{600, 500}, Point{0, 0});
  w.frames(1);
  const auto& stack = w.desk.panels.stack();
  const auto placeOf = [&](const Panel& panel) { return std::find(stack.begin(), stack.end(), &panel) - stack.begin(); };
  const Panel& cartPanel = cart.window->panel();
  EXPECT_EQ(cartPanel.frame(), Rect(900 - 48, 0 - 6, 96, 96));
  EXPECT_GT(placeOf(cartPanel), placeOf(*p.panel));
  const auto& holes = cart.window->view().holes;
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_EQ(holes[0].minX(), 878 - cartPanel.frame().minX()) << "grown by 2 points";
  EXPECT_LT(placeOf(p.shop.looseGifts[0].window->panel()), placeOf(*p.panel)) << "lying presents behind him";
  EXPECT_GT(placeOf(p.shop.looseGifts[1].window->panel()), placeOf(*p.panel));
  EXPECT_EQ(p.shop.looseGifts[0].window->panel().frame(), Rect(300 - 18, -8, 36, 36));

  // Small and large carts.
  for (const auto& [size, side] : {std::pair{0, 70.0}, std::pair{2, 140.0}}) {
    w.desk.defaults->set("size", size);
    cart.look.scale = p.unit() / 44;
    EXPECT_EQ(CartWindow::frameFor(cart.look.scale, Point{0, 0}).width(), side);
  }
}

}  // namespace
}  // namespace mossbit::testing
