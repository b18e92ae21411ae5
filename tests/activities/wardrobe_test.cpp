// Costumes and the wardrobe change: how often spells come, which outfit he
// picks and swaps to, when a change is due through the seasons, the change
// behind the folding screen beat by beat, what cuts it short, the screen's
// panel, and the costume his look wears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "activities/holiday_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using Horns = Outfit::Horns;
const Outfit kDevil = Outfit::devil(Horns::curved);

TEST(Wardrobe, SpellsComeOftenerNearTheHolidayAndWithMoreDressingUp) {
  struct Case {
    int month, day;
    double dressUp, seconds;
  };
  const Case cases[] = {
      {10, 31, 0.5, 1800},   // on the day
      {10, 10, 0.5, 6000},   // 14 days or more before
      {11, 2, 0.5, 6000},    // after the holiday
      {10, 17, 1, 3750},     // 14 days before, dressing up all the way
      {10, 17, 0, 15000},    // and not at all
      {10, 24, 0.5, 3900},   // a week before: half way
  };
  HolidayWorld w;
  w.begin();
  for (const Case& c : cases) {
    w.date(c.month, c.day);
    w.settings.setHolidayDressUp(c.dressUp);
    EXPECT_NEAR(w.p().spellInterval(false), c.seconds, 1e-9) << c.month << "-" << c.day << " dress-up " << c.dressUp;
  }
}

TEST(Wardrobe, TheMaskedCostumeIsLikelierNearHalloweenAndAtNight) {
  struct Case {
    int day, hour;
    double chance;
  };
  // On the day 0.5, at night 0.15 more up to 0.65; a month ahead 0.1.
  const Case cases[] = {{31, 12, 0.5}, {31, 23, 0.65}, {31, 5, 0.65}, {31, 6, 0.5}, {1, 12, 0.1}, {1, 20, 0.25}, {24, 12, 0.3}};
  HolidayWorld w;
  w.begin();
  for (const Case& c : cases) {
    w.date(10, c.day, c.hour);
    w.desk.random.script({c.chance - 1e-6});
    EXPECT_EQ(w.p().pickOutfit(false), Outfit::slasher()) << c.day << " " << c.hour;
    w.desk.random.script({c.chance + 1e-6, 0.5});
    EXPECT_EQ(w.p().pickOutfit(false).kind, Outfit::Kind::devil) << c.day << " " << c.hour;
  }
  // The devil's horns: curved 0.7, nubs 0.2, headband 0.1.
  for (const auto& [draw, horns] : {std::pair{0.69, Horns::curved}, std::pair{0.8, Horns::nubs}, std::pair{0.95, Horns::headband}}) {
    w.date(10, 1);
    w.desk.random.script({0.9, draw});
    EXPECT_EQ(w.p().pickOutfit(false), Outfit::devil(horns)) << draw;
  }
  // Thanksgiving: the turkey, with the hat on a coin toss.
  w.desk.random.script({0.2});
  EXPECT_EQ(w.p().pickOutfit(true), Outfit::turkey(true));
  w.desk.random.script({0.7});
  EXPECT_EQ(w.p().pickOutfit(true), Outfit::turkey(false));
}

TEST(Wardrobe, ASwapAlwaysChangesSomething) {
  HolidayWorld w;
  w.begin();
  for (int i = 0; i < 200; ++i) {
    w.wear(kDevil);
    EXPECT_NE(w.p().nextOutfit(), kDevil);
  }
  w.wear(Outfit::turkey(true));
  EXPECT_EQ(w.p().nextOutfit(), Outfit::turkey(false));
  w.wear(Outfit::slasher());
  EXPECT_EQ(w.p().nextOutfit().kind, Outfit::Kind::devil);
}

TEST(Wardrobe, WhenAChangeIsDueThroughTheSeasons) {
  HolidayWorld w(10, 20);
  w.begin();
  PetController& p = w.p();
  const auto advanceTo = [&](double t) { w.desk.clock.advance(t - w.desk.clock.now() + 0.01); };

  // The run-up, undressed: the first ask plans the spell 0.15 to 0.5 intervals ahead.
  EXPECT_FALSE(p.costumeSpellDue());
  const double interval = p.spellInterval(false), now = w.desk.clock.now();
  EXPECT_GE(p.wardrobe.nextSpellAt, now + 0.15 * interval);
  EXPECT_LE(p.wardrobe.nextSpellAt, now + 0.5 * interval);
  advanceTo(p.wardrobe.nextSpellAt);
  const auto first = p.costumeSpellDue();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->kind == Outfit::Kind::devil || first->kind == Outfit::Kind::slasher);

  // Dressed in the run-up: a swap at nextSwapAt, himself again at the spell's end.
  p.swapOutfit(kDevil);
  EXPECT_TRUE(w.logged("wardrobe: now the devil (curved)"));
  const double swapAt = p.wardrobe.nextSwapAt, endsAt = p.wardrobe.spellEndsAt;
  EXPECT_GE(endsAt - w.desk.clock.now(), 20 * 60.0);
  EXPECT_LE(endsAt - w.desk.clock.now(), 50 * 60.0);
  EXPECT_FALSE(p.costumeSpellDue());
  advanceTo(std::min(swapAt, endsAt));
  ASSERT_TRUE(p.costumeSpellDue());
  advanceTo(endsAt);
  EXPECT_EQ(p.costumeSpellDue(), Outfit{}) << "the spell is over";

  // On the day, undressed: dress up at once, and the spell does not end.
  w.date(10, 31);
  p.swapOutfit(Outfit{});
  const auto onTheDay = p.costumeSpellDue();
  ASSERT_TRUE(onTheDay);
  p.swapOutfit(*onTheDay);
  EXPECT_EQ(p.wardrobe.spellEndsAt, WardrobeState::never);

  // Dressed for the other holiday, or off season: back to himself.
  w.date(11, 20);
  EXPECT_EQ(p.costumeSpellDue(), Outfit{});
  w.date(12, 16);
  EXPECT_EQ(p.costumeSpellDue(), Outfit{});
  w.wear(Outfit{});
  EXPECT_FALSE(p.costumeSpellDue());

  // The day after: the wind-down is fixed at the first ask, 20 to 60 minutes on.
  w.date(11, 1);
  w.wear(kDevil);
  EXPECT_FALSE(p.costumeSpellDue());
  ASSERT_TRUE(p.wardrobe.windDownChangeAt);
  const double windDown = *p.wardrobe.windDownChangeAt;
  EXPECT_GE(windDown - w.desk.clock.now(), 20 * 60.0);
  EXPECT_LE(windDown - w.desk.clock.now(), 60 * 60.0);
  w.desk.clock.advance(60);
  EXPECT_FALSE(p.costumeSpellDue());
  EXPECT_EQ(*p.wardrobe.windDownChangeAt, windDown);
  advanceTo(windDown);
  EXPECT_EQ(p.costumeSpellDue(), Outfit{});
  w.wear(Outfit{});
  EXPECT_FALSE(p.costumeSpellDue()) << "undressed the day after, nothing";
}

// A change on the ground, run frame by frame, with what each frame showed.
struct ChangeRun {
  std::vector<ChangePhase> phases;  // each phase once, in order
  std::vector<std::optional<ChangingPop>> flying, popping;
  double swappedAt = -1;            // seconds into `changing` when the outfit changed
  bool screenAboveHim = true;       // the screen's panel never fell behind his
  std::optional<DanceState> showOffDance;  // his dance at the end of the show's first frame
  double showOffDecisionIn = 0;            // and the time to his next decision then
};

ChangeRun runChange(HolidayWorld& w, Outfit into) {
  PetController& p = w.p();
  const auto spot = p.changingScreenSpot(*p.ground.standing);
  EXPECT_TRUE(spot);
  p.beginChange(into, *p.ground.standing, *spot);
  ChangeRun run;
  const Outfit before = p.wardrobe.outfit;
  w.framesUntil([&] {
    if (!p.wardrobe.change) return true;
    const WardrobeChange& c = *p.wardrobe.change;
    if (run.phases.empty() || run.phases.back() != c.phase) run.phases.push_back(c.phase);
    if (c.phase == ChangePhase::changing && c.time > 0) {
      run.flying.push_back(c.look.flying ? std::optional(c.look.flying->what) : std::nullopt);
      run.popping.push_back(c.look.pop ? std::optional(c.look.pop->what) : std::nullopt);
      if (run.swappedAt < 0 && !(p.wardrobe.outfit == before)) run.swappedAt = c.time;
    }
    if (c.phase == ChangePhase::showOff && !run.showOffDance) {
      run.showOffDance = p.dance;
      run.showOffDecisionIn = p.ground.nextDecisionIn;
    }
    if (p.wardrobe.changingScreen && p.wardrobe.changingScreen->isVisible()) {
      const auto& stack = w.desk.panels.stack();
      const auto me = std::find(stack.begin(), stack.end(), p.panel.get());
      const auto screen = std::find(stack.begin(), stack.end(), &p.wardrobe.changingScreen->panel());
      if (screen < me) run.screenAboveHim = false;
    }
    return false;
  });
  return run;
}

std::vector<std::optional<ChangingPop>> distinct(const std::vector<std::optional<ChangingPop>>& v) {
  std::vector<std::optional<ChangingPop>> out;
  for (const auto& x : v)
    if (out.empty() || out.back() != x) out.push_back(x);
  return out;
}

TEST(Wardrobe, IntoTheDevilThroughEveryBeatOfTheChange) {
  HolidayWorld w;
  w.beginOnGround();
  const ChangeRun run = runChange(w, kDevil);
  using P = ChangePhase;
  EXPECT_EQ(run.phases, (std::vector<P>{P::unfold, P::walkIn, P::changing, P::walkOut, P::showOff, P::fold}));
  EXPECT_EQ(w.p().wardrobe.outfit, kDevil);
  EXPECT_NEAR(run.swappedAt, 1.2, 0.02);
  // From himself nothing flies; a horn pops up, then the tail.
  EXPECT_EQ(distinct(run.flying), (std::vector<std::optional<ChangingPop>>{std::nullopt}));
  EXPECT_EQ(distinct(run.popping), (std::vector<std::optional<ChangingPop>>{std::nullopt, ChangingPop::horn,
                                                                            ChangingPop::tail, std::nullopt}));
  EXPECT_TRUE(run.screenAboveHim);
  EXPECT_FALSE(w.p().wardrobe.changingScreen->isVisible()) << "folded away";
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_TRUE(w.logged("wardrobe: changing from himself into the devil (curved)"));
  // He shows off with a spin of 1.3 s that is part of the change: no dance
  // of its own in the log, and the change still holds his next decision.
  ASSERT_TRUE(run.showOffDance);
  EXPECT_EQ(run.showOffDance->danceKind, DanceKind::spin);
  EXPECT_NEAR(run.showOffDance->danceTimeLeft + run.showOffDance->dancePhase, 1.3, 1e-9);
  EXPECT_GT(run.showOffDecisionIn, 30);
  EXPECT_FALSE(w.logged("dance spin"));
  EXPECT_GT(w.p().ground.nextDecisionIn, 0) << "a short idle after the show";
  EXPECT_LE(w.p().ground.nextDecisionIn, 6 * 1.5);
}

TEST(Wardrobe, BackIntoHimselfTheHornFliesAndHeStretches) {
  HolidayWorld w(11, 2);
  w.beginOnGround();
  w.wear(kDevil);
  bool stretched = false;
  const ChangeRun run = [&] {
    PetController& p = w.p();
    p.beginChange(Outfit{}, *p.ground.standing, *p.changingScreenSpot(*p.ground.standing));
    ChangeRun r;
    w.framesUntil([&] {
      if (!p.wardrobe.change) return true;
      if (p.wardrobe.change->phase == ChangePhase::changing && p.wardrobe.change->time > 0) {
        const auto& c = *p.wardrobe.change;
        r.flying.push_back(c.look.flying ? std::optional(c.look.flying->what) : std::nullopt);
        r.popping.push_back(c.look.pop ? std::optional(c.look.pop->what) : std::nullopt);
      }
      stretched = stretched || p.ground.stretchTimeLeft > 0;
      return false;
    });
    return r;
  }();
  EXPECT_EQ(distinct(run.flying), (std::vector<std::optional<ChangingPop>>{ChangingPop::horn, std::nullopt}));
  EXPECT_EQ(distinct(run.popping), (std::vector<std::optional<ChangingPop>>{std::nullopt}));
  EXPECT_EQ(w.p().wardrobe.outfit, Outfit{});
  EXPECT_TRUE(stretched);
}

TEST(Wardrobe, AGrabCutsTheChangeShortBeforeOrAfterTheSwap) {
  for (const bool afterSwap : {false, true}) {
    HolidayWorld w;
    w.beginOnGround();
    PetController& p = w.p();
    p.beginChange(kDevil, *p.ground.standing, *p.changingScreenSpot(*p.ground.standing));
    ASSERT_TRUE(w.framesUntil([&] {
      return p.wardrobe.change && p.wardrobe.change->phase == ChangePhase::changing &&
             p.wardrobe.change->time > (afterSwap ? 1.5 : 0.5);
    }));
    p.mouseDown({p.x, p.y + 10});
    w.frames(1);
    EXPECT_FALSE(p.wardrobe.change);
    EXPECT_FALSE(p.wardrobe.changingScreen->isVisible());
    if (afterSwap) {
      EXPECT_TRUE(w.logged("wardrobe: change interrupted (already changed)"));
      EXPECT_EQ(p.wardrobe.outfit, kDevil) << "he keeps the new outfit";
    } else {
      EXPECT_TRUE(w.logged("wardrobe: change interrupted"));
      EXPECT_FALSE(w.logged("(already changed)"));
      EXPECT_EQ(p.wardrobe.outfit, Outfit{});
      EXPECT_NEAR(p.wardrobe.nextSpellAt, w.desk.clock.now() + 60, 0.1) << "another try a minute later";
    }
  }
}

TEST(Wardrobe, TheScreenRidesItsWindowAndGoesWhenTheWindowCloses) {
  HolidayWorld w;
  const auto id = w.ws().addWindow(Rect(300, 300, 700, 200));
  w.begin();
  w.census();
  w.standOn(*w.visible(Kind::window, id), 650);
  PetController& p = w.p();
  p.beginChange(kDevil, *p.ground.standing, *p.changingScreenSpot(*p.ground.standing));
  const double offset = p.wardrobe.change->base.x - 300;
  w.frames(3);
  w.ws().moveWindow(id, Rect(360, 250, 700, 200));
  w.frames(2);
  ASSERT_TRUE(p.wardrobe.change);
  EXPECT_EQ(p.wardrobe.change->base, (Point{360 + offset, 450}));
  w.ws().removeWindow(id);
  w.frames(3);
  EXPECT_FALSE(p.wardrobe.change);
  EXPECT_TRUE(w.logged("wardrobe: change interrupted"));
}

TEST(Wardrobe, TheScreenStandsWhereThereIsRoomAndNothingCoversIt) {
  HolidayWorld w;
  w.beginOnGround(700);
  PetController& p = w.p();
  const geo::Platform ground = *p.ground.standing;
  p.facing = 1;
  const double reach = (0.81 + 0.8775) * 44;
  EXPECT_NEAR(*p.changingScreenSpot(ground), 700 + reach, 1e-9) << "on the side he faces";
  // Near the right end of the ground there is no room that way.
  w.standOn(ground, ground.maxX - 60);
  p.facing = 1;
  EXPECT_NEAR(*p.changingScreenSpot(ground), ground.maxX - 60 - reach, 1e-9);
  // A window hanging down in front of him over both sides leaves no spot.
  w.ws().addWindow(Rect(400, 0, 700, 300));
  w.census();
  w.standOn(*w.visible(Kind::ground), 750);
  EXPECT_FALSE(p.changingScreenSpot(*p.ground.standing));

  // A window's top cut in two by a window standing in front of it: only the
  // first visible piece of that top is asked for room, so on the second he
  // finds no spot, however much room it has.
  const auto top = w.ws().addWindow(Rect(100, 400, 1200, 100));
  w.ws().addWindow(Rect(500, 450, 100, 200));
  w.census();
  std::vector<geo::Platform> pieces;
  for (const auto& pl : p.census.visiblePlatforms)
    if (pl.kind == Kind::window && pl.windowID == top) pieces.push_back(pl);
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_LT(pieces[0].maxX, pieces[1].minX);
  w.standOn(pieces[0], 300);
  p.facing = 1;
  EXPECT_NEAR(*p.changingScreenSpot(pieces[0]), 300 + reach, 1e-9);
  w.standOn(pieces[1], 900);
  EXPECT_FALSE(p.changingScreenSpot(pieces[1]));
}

TEST(Wardrobe, PropsChangeHandsOnlyAfterHeHasFacedAwayAWhile) {
  HolidayWorld w;
  w.beginOnGround();
  PetController& p = w.p();
  const auto turnAwayFor = [&](double seconds) {
    p.facing = -p.wardrobe.propSide;
    for (double t = 0; t < seconds; t += 0.05) p.updateHolidayProps(0.05);
    p.facing = p.wardrobe.propSide;
    p.updateHolidayProps(0.05);
  };
  turnAwayFor(0.2);
  EXPECT_EQ(p.wardrobe.propSide, 1);
  p.facing = -1;
  for (int i = 0; i < 8; ++i) p.updateHolidayProps(0.05);
  EXPECT_EQ(p.wardrobe.propSide, -1);
}

TEST(Wardrobe, TheCostumeOfTheLookByOutfitAndTheirProps) {
  HolidayWorld w;
  w.beginOnGround();
  PetController& p = w.p();
  p.wardrobe.forkOut = 1;
  w.wear(Outfit::devil(Horns::headband));
  auto c = p.currentCostume();
  EXPECT_EQ(c.horns, PetView::Costume::Horns::headband);
  EXPECT_TRUE(c.tail);
  EXPECT_EQ(c.fork, 0) << "no fork while the props are off";
  w.wear(Outfit::slasher());
  EXPECT_EQ(p.currentCostume().knife, 0);
  EXPECT_TRUE(p.currentCostume().mask && p.currentCostume().coveralls);

  w.settings.setHolidayProps(true);
  w.wear(kDevil);
  EXPECT_EQ(p.currentCostume().fork, 1);
  w.wear(Outfit::slasher());
  EXPECT_EQ(p.currentCostume().knife, 1);
  p.wardrobe.maskUp = 0.5;
  EXPECT_EQ(p.currentCostume().knife, 0) << "the lifted mask hides the knife";
  p.wardrobe.maskUp = 0;

  // Trick-or-treat day: the pail hangs on the other side, or is held out
  // on the prop side instead of the knife.
  p.candy.pailCount = 4;
  c = p.currentCostume();
  ASSERT_TRUE(c.pail);
  EXPECT_EQ(*c.pail, 0.5);
  EXPECT_EQ(c.pailSide, -p.wardrobe.propSide);
  p.wardrobe.pailRaise = 0.5;
  c = p.currentCostume();
  EXPECT_EQ(c.pailSide, p.wardrobe.propSide);
  EXPECT_EQ(c.knife, 0);
  w.date(11, 1);
  EXPECT_FALSE(p.currentCostume().pail) << "no pail past the day";

  w.wear(Outfit::turkey(true));
  c = p.currentCostume();
  EXPECT_TRUE(c.turkey && c.pilgrimHat);
  EXPECT_EQ(c.fan, p.wardrobe.tailFanPose);
  w.wear(Outfit{});
  c = p.currentCostume();
  EXPECT_FALSE(c.turkey || c.mask || c.tail || c.pail);
}

TEST(Wardrobe, TheChooserWeighsAChangeByWhatIsDue) {
  HolidayWorld w;
  w.beginOnGround();
  PetController& p = w.p();
  const auto changeWeight = [&]() -> std::optional<double> {
    for (const auto& [a, weight] : p.activityWeights(*p.ground.standing))
      if (a == Activity::change) return weight;
    return std::nullopt;
  };
  EXPECT_EQ(changeWeight(), 4.0) << "undressed on the day";
  p.swapOutfit(kDevil);
  EXPECT_FALSE(changeWeight()) << "just dressed, nothing is due";
  w.desk.clock.advance(p.wardrobe.nextSwapAt - w.desk.clock.now() + 1);
  EXPECT_EQ(changeWeight(), 0.7) << "a swap";
  w.date(12, 1);
  EXPECT_EQ(changeWeight(), 4.0) << "back into himself";
  // And the chooser starts it.
  const geo::Platform ground = *p.ground.standing;
  for (int i = 0; i < 50 && !p.wardrobe.change; ++i) {
    w.standOn(ground, 700);
    p.chooser.recentActivities.clear();
    p.decideNextActivity(ground);
  }
  ASSERT_TRUE(p.wardrobe.change);
  EXPECT_EQ(p.wardrobe.change->into, Outfit{});
}

}  // namespace
}  // namespace mossbit::testing
