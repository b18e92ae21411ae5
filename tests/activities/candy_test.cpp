// Halloween candy: the drops and their schedule, a fall with at most one
// bounce, lying on a window that moves or goes, the pick-up into the pail,
// fading when the day ends or after ten minutes, the candy worth fetching,
// the candy panels, and the sugar rush with its crash and the day after.

#include <gtest/gtest.h>

#include <algorithm>

#include "activities/holiday_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
const Outfit kDevil = Outfit::devil(Outfit::Horns::curved);

// The reference returned is to the piece inside the list, so a caller can go on to set resting,
// flutter or pickUp on it. It is for use at once: a later drop or a frame may move or remove the
// piece.
CandyPiece& dropAt(PetController& p, double x, double y, double vy = 0) {
  CandyPiece piece;
  piece.x = x;
  piece.y = y;
  piece.vy = vy;
  piece.look.scale = 1;
  p.candy.candies.push_back(std::move(piece));
  return p.candy.candies.back();
}

TEST(Candy, AFastLandingBouncesOnceASlowOneRestsAtOnce) {
  struct Case {
    double fromHeight;  // above the ground, falling from rest
    bool bounces;
  };
  // 1400 pt/s² from 30 pt lands at about 290 pt/s; from 15 pt at about 205.
  for (const Case c : {Case{30, true}, Case{15, false}, Case{800, true}}) {
    HolidayWorld w;
    w.beginOnGround(200);
    PetController& p = w.p();
    // A next drop this far ahead keeps the schedule out of the test, so front() stays the piece
    // dropped here.
    p.candy.nextCandyAt = 1e12;
    // Free fall from 800 points would reach about 1500 pt/s, some 25 points a frame, so a landing
    // that isn't held at the surface would show up in the lowest height.
    dropAt(p, 1000, c.fromHeight);
    double lowest = c.fromHeight, peakAfter = 0;
    bool landed = false;
    ASSERT_TRUE(w.framesUntil([&] {
      const CandyPiece& piece = p.candy.candies.front();
      // Heights count towards the bounce only after the first touch of the ground; otherwise the
      // starting height of 30 would itself pass for a bounce.
      if (piece.y <= 0.01) landed = true;
      if (landed) peakAfter = std::max(peakAfter, piece.y);
      lowest = std::min(lowest, piece.y);
      return piece.resting;
    }, 600)) << c.fromHeight;
    EXPECT_EQ(peakAfter > 1, c.bounces) << c.fromHeight;
    EXPECT_GE(lowest, 0) << "never below the ground";
    EXPECT_EQ(p.candy.candies.front().restKind, Kind::ground);
  }
}

TEST(Candy, DropsComeFromTheTopOnTheDayButNotPastSixLying) {
  HolidayWorld w;
  w.beginOnGround(200);
  PetController& p = w.p();
  // The first frame plans the first drop. The 0.02 of slack below covers that frame, 1/60 or about
  // 0.017 s, which may already be off the wait.
  w.frames(1);
  const double first = p.candy.nextCandyAt - w.desk.clock.now();
  EXPECT_GE(first, 5 - 0.02);
  EXPECT_LE(first, 20);
  // 21 s of frames, one more than the longest first wait of 20 s.
  ASSERT_TRUE(w.framesUntil([&] { return !p.candy.candies.empty(); }, 60 * 21));
  EXPECT_NEAR(p.candy.candies[0].y, 875 - 4, 30) << "from just under the top of the visible frame";
  const double next = p.candy.nextCandyAt - w.desk.clock.now();
  EXPECT_GE(next, 25 - 0.02);
  EXPECT_LE(next, 80);

  // Six real candies: none more; wrappers and pieces flying to the pail don't count.
  p.candy.candies.clear();
  for (int i = 0; i < 6; ++i) dropAt(p, 300 + 100 * i, 0).resting = true;
  dropAt(p, 900, 10).flutter = 0;
  p.candy.candies.back().look.wrapper = true;
  // A drop due right now makes the next frame the deciding one: if the count stays at six, the
  // limit held it back and not the clock.
  p.candy.nextCandyAt = w.desk.clock.now();
  w.frames(1);
  EXPECT_EQ(std::count_if(p.candy.candies.begin(), p.candy.candies.end(), [](const CandyPiece& c) { return c.isRealCandy(); }), 6);
  // With one of the six flying, five count as lying candy, so the drop that is due goes ahead and
  // brings the number back to six.
  p.candy.candies[0].pickUp = CandyPiece::PickUp{{300, 0}, 0};
  p.candy.nextCandyAt = w.desk.clock.now();
  w.frames(1);
  EXPECT_EQ(std::count_if(p.candy.candies.begin(), p.candy.candies.end(), [](const CandyPiece& c) { return c.isRealCandy(); }), 6)
      << "one on its way to the pail makes room for a new drop";

  // Off the day, nothing drops and the schedule stands still.
  w.date(12, 16);
  p.candy.candies.clear();
  const double planned = p.candy.nextCandyAt;
  // 90 s is longer than the longest gap of 80 s, so a schedule still running would have dropped at
  // least one piece.
  w.frames(60 * 90);
  EXPECT_TRUE(p.candy.candies.empty());
  EXPECT_EQ(p.candy.nextCandyAt, planned);
}

TEST(Candy, InCostumeHeWalksOverACandyAndItFliesIntoHisPail) {
  HolidayWorld w;
  w.beginOnGround(500);
  PetController& p = w.p();
  w.wear(kDevil);
  // Ten points from where he stands is near enough for the pick-up to begin on the first frame.
  // The pail counts the piece only when its flight ends, within 30 frames.
  dropAt(p, 510, 0).resting = true;
  w.frames(1);
  EXPECT_TRUE(w.logged("candy: picked one up"));
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.pailCount == 1; }, 30));
  EXPECT_NEAR(w.desk.log.count("candy: picked one up"), 1, 0);

  // Not with a full pail, not during a change, not without a costume.
  struct Case {
    const char* why;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"full pail", [&] { p.candy.pailCount = 12; }},
      {"changing", [&] { p.wardrobe.change = WardrobeChange{}; }},
      {"himself", [&] { w.wear(Outfit{}); }},
  };
  // Each round first restores a state in which he would pick the candy up, and then set() spoils
  // just one condition. Calling updateCandy alone keeps the rest of a frame from altering what was
  // set.
  for (const Case& c : cases) {
    w.wear(kDevil);
    p.candy.pailCount = 0;
    p.wardrobe.change.reset();
    p.candy.candies.clear();
    dropAt(p, 510, 0).resting = true;
    c.set();
    p.updateCandy(1.0 / 60);
    EXPECT_FALSE(p.candy.candies.front().pickUp) << c.why;
  }
}

TEST(Candy, ACandyRidesItsWindowAndFallsWhenTheWindowCloses) {
  HolidayWorld w;
  const auto id = w.ws().addWindow(Rect(300, 300, 600, 200));
  w.ws().addWindow(Rect(1000, 600, 300, 200));  // the full window list is not empty without it
  w.beginOnGround(100);
  PetController& p = w.p();
  // The window's top is at 300 + 200 = 500, so the candy falls 20 points and comes to rest on it.
  dropAt(p, 500, 520);
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.front().resting; }, 200));
  EXPECT_EQ(p.candy.candies.front().windowID, id);
  EXPECT_EQ(p.candy.candies.front().y, 500);
  // The window goes 50 right and 50 down, and the candy keeps its place on it: x from 500 to 550,
  // y from 500 to 450.
  w.ws().moveWindow(id, Rect(350, 250, 600, 200));
  w.frames(1);
  EXPECT_EQ(p.candy.candies.front().x, 550);
  EXPECT_EQ(p.candy.candies.front().y, 450);
  w.ws().removeWindow(id);
  // Resting alone would not do as the condition, since the piece still rests from before until a
  // frame notices that its window is gone.
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.front().resting && p.candy.candies.front().y == 0; }, 300));
  EXPECT_EQ(p.candy.candies.front().restKind, Kind::ground);
}

TEST(Candy, LooseCandyFadesWhenTheDayEndsButOneFlyingToThePailArrives) {
  HolidayWorld w(10, 31, 23);
  w.beginOnGround(500);
  PetController& p = w.p();
  w.wear(kDevil);
  // One piece of each sort: a candy at rest, a wrapper with its flutter clock at 0, and a candy
  // already in flight to him. The end of the day treats the three differently.
  dropAt(p, 900, 0).resting = true;
  dropAt(p, 1000, 0).flutter = 0;
  dropAt(p, 505, 30).pickUp = CandyPiece::PickUp{{505, 30}, 0};
  w.date(11, 1, 0);
  const double from = w.desk.clock.now();
  // 25 frames are about 0.42 s, enough for the flight but well short of the 1.5 s in which the
  // loose candy fades.
  w.frames(25);
  EXPECT_EQ(p.candy.pailCount, 1) << "the piece on its way arrived";
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.size() == 1; }, 95));
  EXPECT_NEAR(w.desk.clock.now() - from, 1.5, 0.05) << "the candy is gone within 1.5 s";
  // The wrapper fades by its own clock alone, and is gone 1.6 s after it
  // was dropped.
  const CandyPiece& wrapper = p.candy.candies.front();
  // The reference is taken only now, when the other pieces have left the list, and must not be
  // used once the list is empty. At 1.5 s the wrapper's alpha is about 1 - 1.5 / 1.6 = 0.06.
  ASSERT_TRUE(wrapper.flutter);
  EXPECT_NEAR(wrapper.look.alpha, 1 - *wrapper.flutter / 1.6, 0.02);
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.empty(); }, 10));
  EXPECT_NEAR(w.desk.clock.now() - from, 1.6, 0.03);
}

TEST(Candy, ACandyLyingTenMinutesFadesInThreeSeconds) {
  HolidayWorld w;
  w.beginOnGround(100);
  PetController& p = w.p();
  CandyPiece& piece = dropAt(p, 900, 0);
  piece.resting = true;
  // 0.1 s short of ten minutes, so the piece goes after 0.1 + 3 = 3.1 s. The time is measured from
  // the clock's start, which also needs the setup to take next to no time.
  piece.lyingFor = 599.9;
  p.candy.nextCandyAt = 1e12;  // no more drops
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.candies.empty(); }, 400));
  EXPECT_NEAR(w.desk.clock.now() - sim::SimClock::kStart, 3.1, 0.1);
}

TEST(Candy, TheNearestReachableCandyIsFetchedAndAGivenUpOneIsLeft) {
  HolidayWorld w;
  w.beginOnGround(500);
  PetController& p = w.p();
  w.wear(kDevil);
  p.candy.nextCandyAt = 1e12;
  // From 500 the three are 400, 200 and 800 points away, so the second is nearest although it
  // isn't first in the list.
  for (const double at : {900.0, 300.0, 1300.0}) dropAt(p, at, 0).resting = true;
  const auto target = p.candyToChase();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->x, 300);
  ASSERT_TRUE(p.startActivity(Activity::candy, *p.ground.standing));
  EXPECT_TRUE(w.logged("candy: off to get one"));
  ASSERT_TRUE(p.candy.candyChase);
  EXPECT_EQ(p.candy.candyChase->x, 300);
  ASSERT_TRUE(w.framesUntil([&] { return p.candy.pailCount == 1; }, 60 * 20));
  // The fetched piece has left the list and he stands near 300, so 900 is now the nearest and the
  // first entry. Marking that one as given up leaves 1300.
  EXPECT_EQ(p.candyToChase()->x, 900);
  p.candy.candies[0].givenUp = true;
  EXPECT_EQ(p.candyToChase()->x, 1300);
  p.wardrobe.outfit = Outfit{};
  // Without a costume the activity is missing from the weights altogether, not merely given a
  // weight of 0.
  EXPECT_FALSE(std::ranges::any_of(p.activityWeights(*p.ground.standing),
                                   [](const auto& e) { return e.first == Activity::candy; }))
      << "undressed he doesn't go for candy";
}

TEST(Candy, LyingCandyIsBehindHimAndCutByWindowsFallingCandyInFront) {
  HolidayWorld w;
  w.ws().addWindow(Rect(880, 0, 200, 300));
  w.beginOnGround(500);
  PetController& p = w.p();
  p.candy.nextCandyAt = 1e12;
  dropAt(p, 890, 0).resting = true;
  dropAt(p, 600, 400);
  w.frames(1);
  const auto& stack = w.desk.panels.stack();
  // The stack runs from back to front, so a larger index is nearer the viewer.
  const auto placeOf = [&](const Panel& panel) { return std::find(stack.begin(), stack.end(), &panel) - stack.begin(); };
  const CandyPiece& lying = p.candy.candies[0];
  const CandyPiece& falling = p.candy.candies[1];
  ASSERT_TRUE(lying.window && falling.window);
  EXPECT_LT(placeOf(lying.window->panel()), placeOf(*p.panel));
  EXPECT_GT(placeOf(falling.window->panel()), placeOf(*p.panel));
  ASSERT_EQ(lying.window->view().holes.size(), 1u);
  // Holes are in the view's own coordinates: the window's left edge, 880, less the 2 points of
  // growth, less the panel's left edge.
  EXPECT_EQ(lying.window->view().holes[0].minX(), 878 - lying.window->panel().frame().minX()) << "grown by 2 points";
  EXPECT_TRUE(falling.window->view().holes.empty());
}

TEST(Candy, TheRushMakesHimLivelyAndEndsInACrashNap) {
  HolidayWorld w;
  // With jumpiness 0 the jump and hop weights would be 0, and any factor would fit them.
  w.desk.defaults->set("trait_jumpiness", 0.5);
  w.beginOnGround(500);
  PetController& p = w.p();
  const auto weightsNow = [&] {
    std::map<Activity, double> m;
    for (const auto& [a, weight] : p.activityWeights(*p.ground.standing)) m[a] = weight;
    return m;
  };
  const auto calm = weightsNow();
  // The weights go by this deadline, as the day-after test shows by setting it alone. The flag is
  // set as well because this rush is played through to its end.
  p.candy.sugarRushUntil = w.desk.clock.now() + 40;
  p.candy.sugarRushing = true;
  const auto rush = weightsNow();
  EXPECT_NEAR(rush.at(Activity::walk), 1.6 * calm.at(Activity::walk), 1e-9);
  EXPECT_NEAR(rush.at(Activity::nap), 0.05 * calm.at(Activity::nap), 1e-9);
  EXPECT_NEAR(rush.at(Activity::jump), 2 * calm.at(Activity::jump), 1e-9);
  EXPECT_NEAR(rush.at(Activity::hop), 3 * calm.at(Activity::hop), 1e-9);
  EXPECT_EQ(rush.at(Activity::look), calm.at(Activity::look));
  // Every walk is a run.
  for (int i = 0; i < 20; ++i) {
    // The pace is drawn afresh for each walk, so one sample would prove little.
    ASSERT_TRUE(p.startActivity(Activity::walk, *p.ground.standing));
    EXPECT_GE(p.pace, 1.7);
    EXPECT_LE(p.pace, 2.2);
  }
  // The walks left him walking; the jitter is measured on him standing.
  w.standOn(*p.ground.standing, 500);
  // He jitters while it lasts.
  double jitter = 0;
  for (int i = 0; i < 10; ++i) {
    w.frames(1);
    // A single frame could catch the jitter near zero, so the largest of ten counts.
    jitter = std::max(jitter, p.look.squash);
  }
  EXPECT_GT(jitter, 0.009);

  // 41 s takes the clock past the 40 s rush, but the end is noticed only by the frame that
  // follows. That frame makes the crash due; the nap waits for his next decision, which also
  // clears the mark, so one rush gives one nap.
  w.desk.clock.advance(41);
  w.frames(1);
  EXPECT_TRUE(w.logged("candy: the sugar's wearing off"));
  EXPECT_TRUE(p.candy.sugarCrashDue);
  w.standOn(*p.ground.standing, 500);
  p.decideNextActivity(*p.ground.standing);
  EXPECT_EQ(p.state, State::napping);
  EXPECT_TRUE(w.logged("sugar crash: nap for "));
  EXPECT_GE(p.ground.napTimeLeft, 60);
  EXPECT_LE(p.ground.napTimeLeft, 100);
  EXPECT_EQ(p.body.energy, 0.08);
  EXPECT_FALSE(p.candy.sugarCrashDue);
}

TEST(Candy, TheDayAfterHalloweenHeIsSleepyInCostumeUnlessARushLasts) {
  HolidayWorld w(11, 1);
  w.desk.defaults->set("trait_jumpiness", 0.5);
  w.beginOnGround(500);
  PetController& p = w.p();
  const auto weight = [&](Activity a) {
    for (const auto& [act, value] : p.activityWeights(*p.ground.standing))
      if (act == a) return value;
    // -1 tells a missing activity from one with weight 0: a nap missing both times would compare
    // -1 with -2.5 and fail.
    return -1.0;
  };
  // Taken on the same day but undressed, so the factors below come from the costume and not from
  // the date alone.
  const double nap = weight(Activity::nap), jump = weight(Activity::jump), look = weight(Activity::look);
  w.wear(kDevil);
  EXPECT_NEAR(weight(Activity::nap), 2.5 * nap, 1e-9);
  EXPECT_NEAR(weight(Activity::jump), 0.5 * jump, 1e-9);
  EXPECT_EQ(weight(Activity::look), look);
  p.candy.sugarRushUntil = w.desk.clock.now() + 10;
  // He is still dressed, so factors that piled up would give 2.5 x 0.05 = 0.125 here.
  EXPECT_NEAR(weight(Activity::nap), 0.05 * nap, 1e-9) << "only the rush's factors";
}

}  // namespace
}  // namespace mossbit::testing
