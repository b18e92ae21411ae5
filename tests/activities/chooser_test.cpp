// Choosing what he does next: the weights and the factors of the moment,
// the memory of recent activities, and wandering on his own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "activities/activity_table.h"
#include "activities/holiday_world.h"
#include "creature/ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
constexpr double kU = 44;  // medium

// A world whose tests set his traits before begin() and read the weights by activity.
struct ChooserWorld : GroundWorld {
  void setTraits(std::initializer_list<std::pair<const char*, double>> traits) {
    for (const auto& [key, value] : traits) desk.defaults->set(std::string("trait_") + key, value);
  }
  // A map loses the order of the draw, so the test of that order reads activityWeights itself. An
  // activity that isn't a candidate has no key, and at() throws for it.
  std::map<Activity, double> weights(const geo::Platform& pl) {
    std::map<Activity, double> m;
    for (const auto& [a, w] : pet->activityWeights(pl)) m[a] = w;
    return m;
  }
  geo::Platform ground() { return *visible(Kind::ground); }
};

TEST(Chooser, WeightsFollowTraitsEnergyHeatAndPlace) {
  // Jump is 0.6 x E x jumpiness and hop 0.25 x E x jumpiness: at energy 0.2 and jumpiness 1 that
  // gives 0.12 and 0.05. Look is a flat 0.25. With heat 0.5 the calm factor is 1.75 and the other
  // 0.7, so a nap of 0.6 x 0.45 = 0.27 rises while a walk of 0.6 falls to 0.42.
  struct Case {
    double curiosity, laziness, jumpiness, energy, heat;
    double goal, walk, nap, jump, hop, look;
  };
  const Case cases[] = {
      // (E + 0.4) x 1.2 x curiosity; (E + 0.3) x 0.6; (1.3 - E) x laziness x 0.45; ...
      {1, 0, 0, 0.7, 0, 1.32, 0.6, 0, 0, 0, 0.25},
      {0.5, 1, 1, 0.2, 0, 0.36, 0.3, 0.495, 0.12, 0.05, 0.25},
      {0, 1, 1, 1, 0, 0, 0.78, 0.135, 0.6, 0.25, 0.25},
      // Heat: calm pastimes gain 1 + 1.5 h, the rest lose to 1 - 0.6 h.
      {1, 1, 1, 0.7, 0.5, 1.32 * 0.7, 0.6 * 0.7, 0.27 * 1.75, 0.42 * 0.7, 0.175 * 0.7, 0.25 * 1.75},
  };
  for (const auto& c : cases) {
    // A new world for each row, so that no remembered activities damp the weights.
    ChooserWorld w;
    w.setTraits({{"curiosity", c.curiosity}, {"laziness", c.laziness}, {"jumpiness", c.jumpiness}});
    w.begin();
    w.p().body.energy = c.energy;
    w.p().body.heat = c.heat;
    const auto m = w.weights(w.ground());
    EXPECT_NEAR(m.at(Activity::goal), c.goal, 1e-9) << c.energy;
    EXPECT_NEAR(m.at(Activity::walk), c.walk, 1e-9) << c.energy;
    EXPECT_NEAR(m.at(Activity::nap), c.nap, 1e-9) << c.energy;
    EXPECT_NEAR(m.at(Activity::jump), c.jump, 1e-9) << c.energy;
    EXPECT_NEAR(m.at(Activity::hop), c.hop, 1e-9) << c.energy;
    EXPECT_NEAR(m.at(Activity::look), c.look, 1e-9) << c.energy;
    EXPECT_FALSE(m.contains(Activity::stepOut)) << "nothing covers him";
  }
}

TEST(Chooser, SkatingSwingingCobwebsAndFishingWeighTheirTraitsAndWhereHeStands) {
  // At energy 0.5 the wide top gives skating 0.08 and the Dock three times that, 0.24. Swinging
  // comes to 0.264 and fishing to about 0.454. The top of 599 is just too narrow for skating, yet
  // the other three stay candidates.
  struct Case {
    const char* what;
    double width;  // of the window top he stands on; 0: on the Dock
    double energy;
    std::optional<double> skate, swing, cobweb, fish;  // none: not a candidate
  };
  // Skating 0.8, webs 0.6, fishing 0.9, laziness 0.4.
  const Case cases[] = {
      // 0.2 x skating x E; (E + 0.3) x webs x 0.55; (E + 0.4) x 0.5; (1.3 - E) x (laziness + 0.5) x fishing x 0.7
      {"a window top 700 wide", 700, 0.5, 0.2 * 0.8 * 0.5, 0.8 * 0.6 * 0.55, 0.9 * 0.5, 0.8 * 0.9 * 0.9 * 0.7},
      {"a window top 599 wide", 599, 1.0, std::nullopt, 1.3 * 0.6 * 0.55, 1.4 * 0.5, 0.3 * 0.9 * 0.9 * 0.7},
      // 0.6 x skating x E; no web slung and no fishing off the Dock
      {"the Dock", 0, 0.5, 0.6 * 0.8 * 0.5, std::nullopt, 0.9 * 0.5, std::nullopt},
  };
  for (const Case& c : cases) {
    HolidayWorld w(10, 15);  // cobweb time
    for (const auto& [key, value] : {std::pair{"trait_skating", 0.8}, {"trait_webs", 0.6}, {"trait_fishing", 0.9},
                                     {"trait_laziness", 0.4}})
      w.desk.defaults->set(key, value);
    // The visible frame starts at 60, which leaves the strip below it to the Dock.
    w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 60, 1440, 815), "S", 1}});
    w.ws().setDock(Rect(400, 0, 640, 60));
    // For the Dock row the window is there as well, 700 wide, so the Dock's missing swing and
    // fishing come from where he stands and not from an emptier desktop.
    const auto top = w.ws().addWindow(Rect(60, 200, c.width > 0 ? c.width : 700, 200));
    w.ws().addWindow(Rect(500, 650, 400, 150));  // corners up to the right to sling a web to or hang one on
    w.begin();
    w.census();
    const auto on = c.width > 0 ? w.visible(Kind::window, top) : w.visible(Kind::dock);
    ASSERT_TRUE(on) << c.what;
    // 400 is on every surface used here: the window's top starts at 60 and the Dock at 400.
    w.standOn(*on, 400);
    w.p().body.energy = c.energy;
    // The next cobweb is long due, so its weight depends on the place and his energy and not on
    // the wait.
    w.p().cobweb.nextCobwebAt = 0;
    std::map<Activity, double> m;
    for (const auto& [a, weight] : w.p().activityWeights(*on)) m[a] = weight;
    const std::pair<Activity, std::optional<double>> rows[] = {
        {Activity::skate, c.skate}, {Activity::swing, c.swing}, {Activity::cobweb, c.cobweb}, {Activity::fish, c.fish}};
    for (const auto& [a, want] : rows) {
      // Being absent and weighing 0 are different results, so presence is checked first, and at()
      // is reached only for an activity that is there.
      ASSERT_EQ(m.contains(a), want.has_value()) << c.what << ": " << rawValue(a);
      if (want) {
        EXPECT_NEAR(m.at(a), *want, 1e-9) << c.what << ": " << rawValue(a);
      }
    }
  }
}

TEST(Chooser, ASugarRushAndTheDayAfterHalloweenInCostumeScaleTheirPastimes) {
  struct Case {
    Activity activity;
    double rush, dayAfter;
  };
  const Case cases[] = {
      {Activity::dance, 3, 0.4}, {Activity::hop, 3, 1},   {Activity::jump, 2, 0.5}, {Activity::walk, 1.6, 1},
      {Activity::nap, 0.05, 2.5}, {Activity::sit, 0.2, 1.5}, {Activity::fish, 0.1, 1}, {Activity::look, 1, 1},
  };
  HolidayWorld w(11, 1);
  for (const auto& [key, value] : {std::pair{"trait_jumpiness", 0.5}, {"trait_laziness", 0.5}, {"trait_fishing", 1.0}})
    w.desk.defaults->set(key, value);
  const auto id = w.ws().addWindow(Rect(300, 300, 400, 200));  // a top to sit and to fish on
  w.begin();
  w.census();
  const auto top = *w.visible(Kind::window, id);
  w.standOn(top, 500);
  PetController& p = w.p();
  const auto weights = [&] {
    std::map<Activity, double> m;
    for (const auto& [a, weight] : p.activityWeights(top)) m[a] = weight;
    return m;
  };
  const auto plain = weights();  // the day after, but not dressed
  w.wear(Outfit::devil(Outfit::Horns::curved));
  const auto dayAfter = weights();
  // The costume stays on, so this also shows that the two sets of factors don't multiply: dance
  // comes to 3 times the plain weight, not 3 x 0.4 = 1.2.
  p.candy.sugarRushUntil = w.desk.clock.now() + 10;
  const auto rush = weights();  // only the rush's factors
  for (const Case& c : cases) {
    ASSERT_TRUE(plain.contains(c.activity)) << rawValue(c.activity);
    // A plain weight of 0 would satisfy any factor and prove nothing.
    ASSERT_GT(plain.at(c.activity), 0) << rawValue(c.activity);
    EXPECT_NEAR(dayAfter.at(c.activity), c.dayAfter * plain.at(c.activity), 1e-9) << rawValue(c.activity);
    EXPECT_NEAR(rush.at(c.activity), c.rush * plain.at(c.activity), 1e-9) << rawValue(c.activity);
  }
}

TEST(Chooser, CoveredHeMayStepOutAndCalmPastimesFade) {
  ChooserWorld w;
  w.setTraits({{"shyness", 0.5}});
  w.begin();
  const auto g = w.ground();
  w.standOn(g, 700);
  w.ws().addWindow(Rect(600, 0, 400, 300));
  // The window was added after he took his place, and the census is what makes it known before the
  // check that he is covered.
  w.census();
  ASSERT_TRUE(w.p().isCovered(700, 0));
  const auto m = w.weights(*w.visible(Kind::ground));
  // 0.5 x 1.5 + 0.3 = 1.05, against 0.6 for a walk, which being covered leaves alone. Looking
  // around, a calm pastime, drops to a quarter, 0.0625.
  EXPECT_NEAR(m.at(Activity::stepOut), 0.5 * 1.5 + 0.3, 1e-9);
  EXPECT_NEAR(m.at(Activity::look), 0.25 * 0.25, 1e-9);
  EXPECT_NEAR(m.at(Activity::walk), 0.6, 1e-9);

  // Stepping out walks him to the nearest spot where he shows whole.
  ASSERT_TRUE(w.p().startActivity(Activity::stepOut, *w.visible(Kind::ground)));
  ASSERT_TRUE(w.p().ground.escapeTargetX);
  // From 700 the left edge is 100 points away and the right one 300, so he goes left. His half
  // width is 0.45 x 44 = 19.8, so he shows whole with his middle at 580.2.
  EXPECT_NEAR(*w.p().ground.escapeTargetX, 600 - 0.45 * kU, 4);
  EXPECT_EQ(w.p().state, State::walking);
}

TEST(Chooser, OnHisHomeWindowHeNeverJumpsAwayAndElsewhereHeHeadsHome) {
  ChooserWorld w;
  w.setTraits({{"jumpiness", 1}});
  const auto id = w.ws().addWindow(Rect(300, 200, 600, 200));
  w.begin();
  w.census();
  const auto top = *w.visible(Kind::window, id);
  w.p().keepOff.homeWindowID = id;
  w.standOn(top, 600);
  EXPECT_FALSE(w.weights(top).contains(Activity::jump));

  for (int i = 0; i < 40; ++i) {
    // Each decision starts from the same spot on the ground, or a trip already begun would change
    // the next one.
    w.standOn(w.ground(), 100);
    w.p().decideNextActivity(w.ground());
  }
  const auto home = w.desk.log.count("heading home");
  // About 34 of the 40 are expected. The upper bound shows that heading home is a chance and not a
  // rule.
  EXPECT_GT(home, 25u);  // 0.85 of the decisions
  EXPECT_LT(home, 40u);
  // Each trip home is also logged as a goal, and an ordinary goal may happen to pick the same
  // window, so there can be more goals than trips home.
  EXPECT_GE(w.desk.log.count("goal -> window id=" + std::to_string(id)), home);

  // Given up on within the last 90 s: no attempt.
  w.p().goals.unreachable[SurfaceKey::of(top)] = w.desk.clock.now();
  // The trips logged above would otherwise hide whether new ones were made.
  w.desk.log.clear();
  for (int i = 0; i < 20; ++i) {
    w.standOn(w.ground(), 100);
    w.p().decideNextActivity(w.ground());
  }
  EXPECT_FALSE(w.desk.log.contains("heading home"));
}

TEST(Chooser, RecentActivitiesKeepTheLastEightAndDampRepeatsAmongTheLastFour) {
  ChooserWorld w;
  w.begin();
  const auto g = w.ground();
  // A reference to his live memory, so each list assigned below is what the next weighing or
  // decision sees.
  auto& recent = w.p().chooser.recentActivities;
  recent = {Activity::look, Activity::look, Activity::look};
  // Each repeat multiplies by 0.35, so three leave about 4% of the 0.25.
  EXPECT_NEAR(w.weights(g).at(Activity::look), 0.25 * std::pow(0.35, 3), 1e-12);
  // Only the last four count.
  recent = {Activity::look, Activity::look, Activity::look, Activity::walk, Activity::watch, Activity::watch,
            Activity::stretch};
  // The last four of these seven are walk, watch, watch, stretch. The three looks lie before them
  // and cost nothing, while the two watches bring 0.3 down to about 0.037.
  EXPECT_NEAR(w.weights(g).at(Activity::look), 0.25, 1e-12);
  EXPECT_NEAR(w.weights(g).at(Activity::watch), 0.3 * 0.35 * 0.35, 1e-12);

  // A decision appends what it starts; past eight the oldest falls out.
  const std::vector<Activity> full = {Activity::stretch, Activity::hop,  Activity::hop,  Activity::hop,
                                      Activity::hop,     Activity::jump, Activity::jump, Activity::jump};
  int recorded = 0;
  for (int i = 0; i < 20; ++i) {
    recent = full;
    w.standOn(g, 700);
    w.p().decideNextActivity(g);
    ASSERT_EQ(recent.size(), 8u);
    // A recorded draw can't leave the list as it was: the lone stretch falls out of the front and
    // a hop takes its place.
    if (recent == full) continue;  // looked around without a draw being recorded
    ++recorded;
    // The seven later entries move up one place in their old order, and the new activity fills the
    // last.
    EXPECT_TRUE(std::equal(full.begin() + 1, full.end(), recent.begin()));
  }
  EXPECT_GT(recorded, 10);
}

TEST(Chooser, AGoalIsRefusedOnHisOnlySurfaceAndTheRefusalIsRedrawn) {
  ChooserWorld w;
  // Full curiosity makes a goal the likeliest draw, 1.1 x 1.2 = 1.32 against 0.6 for a walk at
  // energy 0.7, so fifty decisions will meet the refusal many times.
  w.setTraits({{"curiosity", 1}});
  w.begin();
  const auto g = w.ground();
  w.standOn(g, 700);
  // The ground is the only surface, so there is nowhere to go. The refusal is the false returned,
  // and it must leave no goal behind.
  EXPECT_FALSE(w.p().startActivity(Activity::goal, g));
  EXPECT_FALSE(w.p().goals.goal);
  for (int i = 0; i < 50; ++i) {
    w.standOn(g, 700);
    w.p().decideNextActivity(g);
    ASSERT_FALSE(w.p().goals.goal);
  }
  const auto& r = w.p().chooser.recentActivities;
  // Only what really started is remembered. A refused goal recorded here would damp later goals
  // for nothing, while the activity drawn in its place does go in.
  EXPECT_EQ(std::count(r.begin(), r.end(), Activity::goal), 0);
  EXPECT_FALSE(r.empty());
}

TEST(Chooser, SpotsToSitAtAndToFloatTo) {
  ChooserWorld w;
  const auto wide = w.ws().addWindow(Rect(300, 100, 400, 100));
  w.ws().addWindow(Rect(900, 300, 30, 100));  // its top is high but too narrow
  w.begin();
  w.census();
  // 19.8 + 13.2 = 33 points in from either end. Standing at 305, too near the left end, he is
  // given 333.
  const double inset = 0.45 * kU + 13.2;
  const auto top = *w.visible(Kind::window, wide);
  w.standOn(top, 305);
  EXPECT_NEAR(*w.p().walkTarget(top), 300 + inset, 1e-9);
  EXPECT_FALSE(w.p().walkTarget(w.ground()));
  // Room needed is 66 for the two insets plus 39.6, or 105.6 in all; this top is 0.01 short of it.
  const geo::Platform narrow{Kind::window, 9, 100, 0, 2 * inset + 0.9 * kU - 0.01, false, false, 0};
  EXPECT_FALSE(w.p().walkTarget(narrow));

  // Sitting: he walks to the seat, the fraction of its x cut off in the log,
  // and sits down on arrival.
  w.standOn(top, 523.7);
  ASSERT_TRUE(w.p().startActivity(Activity::sit, top));
  EXPECT_TRUE(w.desk.log.contains("going to sit at 523"));
  EXPECT_EQ(w.p().state, State::walking);
  // The seat is where he already stands, 523.7 being between 333 and 667, so two frames are enough
  // to arrive and sit.
  w.frames(2);
  EXPECT_EQ(w.p().state, State::sitting);
  EXPECT_FALSE(w.p().ground.sitTargetX);
  EXPECT_GE(w.p().ground.sitTimeLeft, 6 * 0.5 - 1e-9);  // default laziness or above 0
  EXPECT_EQ(w.desk.log.count("sit for "), 1u);

  w.standOn(w.ground(), 500);
  // The wide top is only 200 high, and the one at 400 is just 30 wide. The window added next has
  // its top at 500 + 100 = 600, which meets both demands.
  EXPECT_FALSE(w.p().balloonTarget()) << "no window top 250 points above him";
  w.ws().addWindow(Rect(200, 500, 300, 100));
  w.census();
  ASSERT_TRUE(w.p().balloonTarget());
  EXPECT_NEAR(w.p().balloonTarget()->y, 600, 1e-9);
}

TEST(Chooser, AFreeWalkHeadsMostlyForTheLessVisitedSide) {
  ChooserWorld w;
  w.begin();
  const auto g = w.ground();
  w.standOn(g, 700);
  auto& cells = w.p().goals.visited[SurfaceKey::of(g)];
  // Only the leftmost cells get a visit time; the rest of the ground has none and so counts as
  // less visited.
  for (std::int64_t c = 0; c < 4; ++c) cells[c] = w.desk.clock.now();  // the left, just now
  int right = 0;
  // walkDirection answers without moving him, so all 400 draws are made from the same place. At
  // this count the share strays by about 0.017, and 0.06 leaves room for chance.
  for (int i = 0; i < 400; ++i) right += w.p().walkDirection(g) > 0;
  EXPECT_NEAR(right / 400.0, 0.875, 0.06);
}

TEST(Chooser, LeftAloneOnTheDesktopHeWandersByHimself) {
  ChooserWorld w;
  w.ws().addWindow(Rect(200, 150, 500, 200));
  w.begin();
  const double startX = w.p().x;
  double farthest = 0;
  // Two minutes in steps of one second, with his place checked at each step.
  for (int s = 0; s < 120; ++s) {
    w.frames(60);
    // The farthest point counts and not the last one, because he may have wandered back by the
    // end.
    farthest = std::max(farthest, std::abs(w.p().x - startX));
    ASSERT_TRUE(w.onScreens());
  }
  EXPECT_GT(farthest, 150);
  EXPECT_TRUE(w.desk.log.contains("walk pace=") || w.desk.log.contains("goal -> "));
  EXPECT_GE(w.p().chooser.recentActivities.size(), 3u);
}

TEST(ActivityTable, OneRowPerActivityInTheDrawOrderAndTheStatesTheyKeep) {
  std::vector<Activity> order;
  for (const ActivityRow* row : activityTable()) {
    EXPECT_EQ(std::count(order.begin(), order.end(), row->activity), 0) << rawValue(row->activity);
    order.push_back(row->activity);
    // The very same row must come back, not an equal copy, since callers compare rows by pointer
    // as is done below.
    EXPECT_EQ(activityRow(row->activity), row);
    // A row has both a state and an update or neither, so a state it keeps is not left without the
    // code that runs it.
    EXPECT_EQ(static_cast<bool>(row->state), static_cast<bool>(row->update)) << rawValue(row->activity);
  }
  const std::vector<Activity> drawOrder = {
      Activity::stepOut, Activity::goal,  Activity::walk,    Activity::sit,   Activity::nap,
      Activity::watch,   Activity::stretch, Activity::dance, Activity::balloon, Activity::jump,
      Activity::swing,   Activity::hop,   Activity::skate,   Activity::look,    Activity::cobweb,  Activity::candy,
      Activity::eat,     Activity::lurk,  Activity::flap,    Activity::poke,    Activity::marshmallow,
      Activity::collect, Activity::shop,  Activity::change,  Activity::fish};
  EXPECT_EQ(order, drawOrder);
  EXPECT_EQ(activityRowFor(State::sitting), activityRow(Activity::sit));
  EXPECT_EQ(activityRowFor(State::napping), activityRow(Activity::nap));
  EXPECT_EQ(activityRowFor(State::watching), activityRow(Activity::watch));
  // Walking belongs to no single row: stepping out and going to a seat use it as well as a plain
  // walk.
  EXPECT_EQ(activityRowFor(State::walking), nullptr);
  EXPECT_EQ(activityRowFor(State::skating), activityRow(Activity::skate));

  // The weights come out in the table's order.
  ChooserWorld w;
  w.begin();
  std::vector<Activity> weighed;
  for (const auto& [a, weight] : w.p().activityWeights(w.ground())) weighed.push_back(a);
  // Only the relative order is compared, because activities that aren't candidates on bare ground
  // are missing from the list.
  EXPECT_TRUE(std::is_sorted(weighed.begin(), weighed.end(), [&](Activity a, Activity b) {
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  }));
}

}  // namespace
}  // namespace mossbit::testing
