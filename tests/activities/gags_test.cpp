// The Halloween gags, each from its start to its end: the lurk, the stalk,
// the poke that shakes a real window, the marshmallow, eating from the pail
// and the sugar rush, trick-or-treat with a treat or a trick, the turkey's
// flap; what cuts a gag short; the knife jab; and where a lurk takes place.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "activities/holiday_world.h"
#include "platform/sim/sim_extras.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
const Outfit kDevil = Outfit::devil(Outfit::Horns::curved);

// Runs frames until the gag is over; answers whether it ended in time.
bool untilGagEnds(HolidayWorld& w, int limit = 1500) {
  return w.framesUntil([&] { return !w.p().gags.gag; }, limit);
}

// Him in the devil costume, standing at 650 on the top of an editor's
// window at (300, 300, 700, 200); the window's id.
std::uint32_t devilOnAWindow(HolidayWorld& w) {
  const auto id = w.ws().addWindow(Rect(300, 300, 700, 200), 4242, "Editor");
  w.begin();
  w.census();
  w.standOn(*w.visible(Kind::window, id), 650);
  w.wear(kDevil);
  return id;
}

TEST(Gags, ALurkPeeksOutAtAWindowsEdgeAndBacksIntoItsShadow) {
  HolidayWorld w;
  // A window in front of him down to the ground, its left edge at 800; a
  // shy creature walks on behind it.
  w.desk.defaults->set("trait_shyness", 0.5);
  w.ws().addWindow(Rect(800, 0, 500, 400));
  w.beginOnGround(600);
  w.wear(kDevil);
  PetController& p = w.p();
  const auto spot = p.lurkSpot(*p.ground.standing);
  ASSERT_TRUE(spot);
  EXPECT_NEAR(spot->x, 800 + 0.108 * 44, 1e-9);
  EXPECT_EQ(spot->hideDir, 1) << "at a left edge he hides to the right";

  p.beginGag(Gag{.kind = GagKind::lurk, .x = spot->x, .hideDir = spot->hideDir, .hold = 3});
  EXPECT_TRUE(w.logged("gag: lurk in the devil (curved)"));
  bool peekedFacingOut = false;
  ASSERT_TRUE(w.framesUntil([&] {
    if (!p.gags.gag) return true;
    if (p.gags.gag->phase == 1) peekedFacingOut = p.facing == -1 && p.look.moodOverride == PetView::Mood::shifty;
    return false;
  }));
  EXPECT_TRUE(peekedFacingOut);
  EXPECT_GT(p.x, spot->x) << "backed into the window's shadow";
  EXPECT_EQ(p.facing, -1) << "still facing out";
  EXPECT_FALSE(w.logged("interrupted"));
}

TEST(Gags, NoLurkSpotBesideALowWindowOrOneThatStandsClear) {
  HolidayWorld w;
  w.ws().addWindow(Rect(800, 0, 300, 40));     // lower than 1.2 units above the ground
  w.ws().addWindow(Rect(200, 100, 300, 300));  // clear above the ground
  w.beginOnGround(600);
  EXPECT_FALSE(w.p().lurkSpot(*w.p().ground.standing));
}

TEST(Gags, TheMaskedCostumeStalksALingeringPointerAndRaisesTheKnife) {
  HolidayWorld w(10, 20);
  w.settings.setHolidayProps(true);
  w.beginOnGround(700);
  w.wear(Outfit::slasher());
  PetController& p = w.p();
  w.desk.pointer.moveTo({900, 60});
  const double from = w.desk.clock.now();
  ASSERT_TRUE(w.framesUntil([&] { return p.gags.gag.has_value(); }, 200));
  EXPECT_TRUE(w.logged("gag: stalk in the masked costume"));
  EXPECT_NEAR(w.desk.clock.now() - from, 1.8, 0.1);
  // He closes in; then, near, the knife comes up and he giggles.
  double knifeTop = 0;
  ASSERT_TRUE(w.framesUntil([&] {
    knifeTop = std::max(knifeTop, p.gags.knifeJab);
    return !p.gags.gag;
  }));
  EXPECT_NEAR(p.x, 900, 0.81 * 44) << "close to the pointer";
  EXPECT_NEAR(knifeTop, 0.55, 1e-9);
  EXPECT_EQ(p.gags.knifeJab, 0);
  EXPECT_FALSE(w.logged("stalk, lost it"));
}

TEST(Gags, APokeShakesTheWindowHeStandsOnAndItGoesBack) {
  for (const bool consent : {true, false}) {
    HolidayWorld w;
    w.settings.setHolidayProps(true);
    w.desk.extras->accessibility.setTrusted(consent);
    const auto id = devilOnAWindow(w);
    PetController& p = w.p();
    p.ground.nextDecisionIn = 1000;
    ASSERT_TRUE(p.startActivity(Activity::poke, *p.ground.standing));
    bool moved = false;
    double forkDown = 0;
    ASSERT_TRUE(w.framesUntil([&] {
      moved = moved || !(*w.ws().window(id)->frame == Rect(300, 300, 700, 200));
      forkDown = std::max(forkDown, p.gags.forkAngle);
      return !p.gags.gag;
    }));
    EXPECT_NEAR(forkDown, 0.92 * M_PI, 1e-9);
    if (consent) {
      EXPECT_TRUE(w.logged("gag: poked Editor's window, and it jumped"));
      EXPECT_TRUE(moved) << "the window jumped";
    } else {
      EXPECT_TRUE(w.logged("gag: poked Editor's window, but it didn't budge (no consent to move windows, or no match)"));
      EXPECT_EQ(w.desk.extras->accessibility.moves, 0);
    }
    w.frames(5);
    EXPECT_EQ(*w.ws().window(id)->frame, Rect(300, 300, 700, 200)) << "put back";
    EXPECT_FALSE(p.pokeShaker.holding);
  }
}

TEST(Gags, QuittingMidPokeLetsTheWindowGo) {
  HolidayWorld w;
  w.settings.setHolidayProps(true);
  w.desk.extras->accessibility.setTrusted(true);
  const auto id = devilOnAWindow(w);
  PetController& p = w.p();
  ASSERT_TRUE(p.startActivity(Activity::poke, *p.ground.standing));
  ASSERT_TRUE(w.framesUntil([&] { return !(*w.ws().window(id)->frame == Rect(300, 300, 700, 200)); }));
  p.releaseShakers();
  EXPECT_EQ(*w.ws().window(id)->frame, Rect(300, 300, 700, 200));
}

TEST(Gags, APokeWithoutItsWindowIsCutShort) {
  HolidayWorld w;
  w.settings.setHolidayProps(true);
  const auto id = devilOnAWindow(w);
  ASSERT_TRUE(w.p().startActivity(Activity::poke, *w.p().ground.standing));
  w.frames(5);
  w.p().keepOff.keepOffOnce.insert(id);
  ASSERT_TRUE(untilGagEnds(w, 200));
  EXPECT_TRUE(w.logged("gag: poke interrupted"));
}

TEST(Gags, AMarshmallowIsToastedOnTheForkAndEaten) {
  HolidayWorld w;
  w.settings.setHolidayProps(true);
  w.beginOnGround();
  w.wear(kDevil);
  PetController& p = w.p();
  p.beginGag(Gag{.kind = GagKind::marshmallow, .hold = 4});
  double toast = 0;
  ASSERT_TRUE(w.framesUntil([&] {
    if (p.gags.marshmallowToast) toast = *p.gags.marshmallowToast;
    return !p.gags.gag;
  }));
  EXPECT_EQ(toast, 1);
  EXPECT_TRUE(w.logged("gag: marshmallow toasted and eaten"));
  EXPECT_FALSE(p.gags.marshmallowToast);
  EXPECT_EQ(p.gags.forkAngle, 0);
}

TEST(Gags, EatingTakesFromThePailDropsAWrapperAndTheThirdCandyBringsARush) {
  HolidayWorld w;
  w.beginOnGround();
  w.wear(kDevil);
  PetController& p = w.p();
  p.candy.pailCount = 3;
  p.body.energy = 0.5;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(p.startActivity(Activity::eat, *p.ground.standing));
    bool wrapper = false;
    ASSERT_TRUE(w.framesUntil([&] {
      for (const CandyPiece& c : p.candy.candies) wrapper = wrapper || (c.flutter && c.look.wrapper);
      return !p.gags.gag;
    }));
    EXPECT_TRUE(wrapper);
    EXPECT_EQ(p.gags.snackLift, 0);
    EXPECT_EQ(p.gags.chewClock, 0);
    w.frames(120);  // the wrapper flutters away within 1.6 s
    EXPECT_TRUE(std::none_of(p.candy.candies.begin(), p.candy.candies.end(), [](const CandyPiece& c) { return c.flutter.has_value(); }));
  }
  EXPECT_TRUE(w.logged("candy: ate one (2 left, 1 in five minutes)"));
  EXPECT_TRUE(w.logged("candy: ate one (0 left, 3 in five minutes)"));
  EXPECT_TRUE(w.logged("candy: sugar rush!"));
  EXPECT_EQ(p.body.energy, 1);
  EXPECT_TRUE(p.candy.sugarRushing);
  EXPECT_TRUE(p.candy.candyEatenAt.empty());
  EXPECT_FALSE(p.startActivity(Activity::eat, *p.ground.standing)) << "an empty pail";
}

TEST(Gags, TrickOrTreatStartsUnderAPointerRestingAbove) {
  HolidayWorld w;
  w.beginOnGround(700);
  w.wear(kDevil);
  PetController& p = w.p();
  // The pointer's leap from its corner to above him is not a jab at him.
  p.hover.startleCooldown = 1000;
  // A pointer that keeps moving restarts the count.
  for (int i = 0; i < 200; ++i) {
    w.desk.pointer.moveTo({750 + (i % 2) * 3.0, 100});
    w.frames(1);
  }
  EXPECT_FALSE(p.gags.gag);
  w.desk.pointer.moveTo({750, 100});
  const double from = w.desk.clock.now();
  ASSERT_TRUE(w.framesUntil([&] { return p.gags.gag.has_value(); }, 300));
  EXPECT_NEAR(w.desk.clock.now() - from, 2.5, 0.05) << "just over 2.5 s of rest";
  EXPECT_TRUE(w.logged("gag: trickOrTreat in the devil (curved)"));
  EXPECT_GE(p.gags.nextTrickAt, w.desk.clock.now() + 179);
  // He walks under the pointer and holds out his pail.
  ASSERT_TRUE(w.framesUntil([&] { return p.gags.gag && p.gags.gag->phase == 1; }));
  EXPECT_NEAR(p.x, 750, 1);
  w.frames(30);
  EXPECT_GT(p.currentCostume().pailRaise, 0.5);
}

TEST(Gags, AClickWhileHeAsksIsATreatThatLandsInThePail) {
  struct Case {
    const char* name;
    int heldFrames;  // between the press and the release
    double moved;    // points from the press to the release
    bool treat;
  };
  const Case cases[] = {
      {"a click", 3, 2, true},
      {"a click between two frames", 0, 2, true},
      {"a click just under 8 points apart", 3, 7.99, true},
      {"8 points apart", 3, 8, false},
      {"a long press", 40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HolidayWorld w;
    w.beginOnGround(700);
    w.wear(kDevil);
    PetController& p = w.p();
    p.beginGag(Gag{.kind = GagKind::trickOrTreat, .phase = 1});
    w.desk.pointer.moveTo({700, 100});
    w.frames(2);
    const Point at{p.x + 3, p.y + 20};
    p.mouseDown(at);
    w.frames(c.heldFrames);
    p.mouseUp({at.x, at.y + c.moved});
    w.frames(1);
    EXPECT_EQ(w.logged("trick-or-treat: a treat!"), c.treat);
    if (!c.treat) {
      EXPECT_TRUE(p.candy.candies.empty());
      continue;
    }
    ASSERT_EQ(p.candy.candies.size(), 1u);
    EXPECT_TRUE(p.candy.candies[0].pickUp);
    ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.empty(); }, 60));
    EXPECT_EQ(p.candy.pailCount, 1);
  }
}

// Pressed and let go between two frames (a tap, `xdotool click`), he was
// grabbed all the same: the next frame ends whatever a grab ends, just as
// when the press lasts a frame or more. Asking for a treat, the click is the
// treat and no trick follows; a gag, a cobweb throw, a wardrobe change and a
// dance are cut short.
TEST(Gags, AClickBetweenTwoFramesIsAGrabForWhatTheFrameEndsOnAGrab) {
  struct Case {
    const char* what;
    std::function<void(HolidayWorld&)> start;
    std::function<bool(const PetController&)> running;
    const char* cutLine;  // the line that says it was cut short
  };
  const Case cases[] = {
      {"trick-or-treat",
       [](HolidayWorld& w) {
         w.p().beginGag(Gag{.kind = GagKind::trickOrTreat, .phase = 1});
         w.desk.pointer.moveTo({w.p().x, 200});
       },
       [](const PetController& p) { return p.gags.gag.has_value(); }, "gag: trickOrTreat interrupted"},
      {"a gag", [](HolidayWorld& w) { w.p().beginGag(Gag{.kind = GagKind::marshmallow, .hold = 5}); },
       [](const PetController& p) { return p.gags.gag.has_value(); }, "gag: marshmallow interrupted"},
      {"a cobweb throw",
       [](HolidayWorld& w) {
         w.p().cobweb.nextCobwebAt = 0;
         ASSERT_TRUE(w.p().startActivity(Activity::cobweb, *w.p().ground.standing));
       },
       [](const PetController& p) { return p.cobweb.webThrow.has_value(); }, "cobweb throw interrupted"},
      {"a wardrobe change",
       [](HolidayWorld& w) {
         PetController& p = w.p();
         p.beginChange(Outfit::turkey(false), *p.ground.standing, *p.changingScreenSpot(*p.ground.standing));
         w.frames(30);
       },
       [](const PetController& p) { return p.wardrobe.change.has_value(); }, "wardrobe: change interrupted"},
      {"a dance", [](HolidayWorld& w) { w.p().startDance(DanceKind::bounce, 3); },
       [](const PetController& p) { return p.dance.danceTimeLeft > 0; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HolidayWorld w;
    w.ws().addWindow(Rect(900, 300, 300, 250), 1001, "Terminal");  // a corner for the cobweb
    w.beginOnGround(700);
    w.wear(kDevil);
    PetController& p = w.p();
    c.start(w);
    w.frames(2);
    ASSERT_TRUE(c.running(p));
    const Point at{p.x + 3, p.y + 20};
    p.mouseDown(at);
    p.mouseUp(at);
    ASSERT_EQ(p.state, State::idle) << "set down where he stood";
    w.frames(1);
    EXPECT_FALSE(c.running(p));
    if (c.cutLine) {
      EXPECT_TRUE(w.logged(c.cutLine));
    }
    if (std::string(c.what) != "trick-or-treat") continue;
    // The treat was given, and the asking is over: no trick comes of it.
    w.frames(8 * 60);
    EXPECT_EQ(w.desk.log.count("trick-or-treat: a treat!"), 1u);
    EXPECT_FALSE(w.logged("trick-or-treat: no treat"));
  }
}

TEST(Gags, WithoutATreatAStompOnTheGroundOrARattledWindowUpTop) {
  {
    HolidayWorld w;
    w.beginOnGround(700);
    w.wear(kDevil);
    w.p().beginGag(Gag{.kind = GagKind::trickOrTreat, .phase = 2});
    w.frames(2);
    EXPECT_TRUE(w.logged("trick-or-treat: no treat, so a stomp"));
    EXPECT_FALSE(w.p().gags.gag);
  }
  HolidayWorld w;
  w.desk.extras->accessibility.setTrusted(true);
  const auto id = devilOnAWindow(w);
  PetController& p = w.p();
  p.beginGag(Gag{.kind = GagKind::trickOrTreat, .phase = 2});
  std::set<double> shakes;  // each rattle keeps the shaker going half a second more
  ASSERT_TRUE(w.framesUntil([&] {
    if (p.gags.pokeShakeUntil > 0) shakes.insert(p.gags.pokeShakeUntil);
    return !p.gags.gag;
  }));
  EXPECT_TRUE(w.logged("trick-or-treat: no treat, so a trick: rattling Editor's window"));
  EXPECT_EQ(shakes.size(), 3u);
  w.frames(40);
  EXPECT_EQ(*w.ws().window(id)->frame, Rect(300, 300, 700, 200));
}

TEST(Gags, TheTurkeyTriesToFlyOrStruts) {
  for (const bool fly : {true, false}) {
    HolidayWorld w(11, 27);
    w.beginOnGround();
    w.wear(Outfit::turkey(false));
    PetController& p = w.p();
    p.beginGag(Gag{.kind = GagKind::flap, .tryingToFly = fly});
    double highest = 0, fanTop = 0;
    ASSERT_TRUE(w.framesUntil([&] {
      highest = std::max(highest, p.look.lift);
      fanTop = std::max(fanTop, p.wardrobe.tailFanPose);
      return !p.gags.gag;
    }));
    EXPECT_GT(fanTop, 1.05) << "the fan spreads";
    if (fly) {
      EXPECT_NEAR(highest, 0.22 * 44, 0.2);
      EXPECT_TRUE(w.logged("gag: tried to fly, got about an inch"));
    } else {
      EXPECT_EQ(highest, 0);
    }
    EXPECT_EQ(p.look.lift, 0);
  }
}

TEST(Gags, WhatCutsAGagShort) {
  HolidayWorld w;
  w.beginOnGround();
  PetController& p = w.p();
  // Taking the costume off.
  w.wear(kDevil);
  p.beginGag(Gag{.kind = GagKind::flap, .tryingToFly = true});
  w.frames(50);
  w.wear(Outfit{});
  w.frames(1);
  EXPECT_FALSE(p.gags.gag);
  EXPECT_TRUE(w.logged("gag: flap interrupted"));
  EXPECT_EQ(p.look.lift, 0) << "a flap cut short in mid-air comes down";
  // Midnight ends eating.
  w.wear(kDevil);
  p.candy.pailCount = 1;
  p.beginGag(Gag{.kind = GagKind::eat});
  w.frames(5);
  w.date(11, 1, 0);
  w.frames(1);
  EXPECT_TRUE(w.logged("gag: eat interrupted"));
  const double next = p.gags.nextGagAt - w.desk.clock.now();
  EXPECT_GE(next, 40 - 0.1);
  EXPECT_LE(next, 120);
}

TEST(Gags, AKnifeJabIsOutAtAQuarterSecondAndBackAtHalf) {
  HolidayWorld w;
  w.beginOnGround();
  PetController& p = w.p();
  p.gags.jabTime = 0.001;
  for (int i = 0; i < 15; ++i) p.updateKnifeJab(1.0 / 60);
  EXPECT_NEAR(p.gags.knifeJab, 1, 0.01);
  for (int i = 0; i < 16; ++i) p.updateKnifeJab(1.0 / 60);
  EXPECT_EQ(p.gags.knifeJab, 0);
  EXPECT_EQ(p.gags.jabTime, 0);
  // During a stalk the jab's clock runs but the stalk holds the knife.
  p.gags.gag = Gag{.kind = GagKind::stalk};
  p.gags.knifeJab = 0.4;
  p.gags.jabTime = 0.001;
  p.updateKnifeJab(0.1);
  EXPECT_EQ(p.gags.knifeJab, 0.4);
}

}  // namespace
}  // namespace mossbit::testing
