// The measures and helpers many features share.

#include <array>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace mossbit {
namespace {

// Checks the small measures that other features build on: traits, sizes and speeds, weighted
// picks, glances, screens and desktops, holidays, and the names of activities, outfits and states.
// The fixture builds a real controller on a simulated desktop. Tests change its inputs through the
// settings, through raw stored values, or by scripting the random draws, and then call one helper
// at a time. No frames are run, so a changed value must show at the very next call.
class MeasuresTest : public ::testing::Test {
 protected:
  // The desktop has to stay first: members are initialised in the order they are declared, and the
  // ones below take its defaults, clock and facilities.
  sim::SimDesktop desk;
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, &desk.log};
  PetController pet{desk.facilities(), settings, timers, nullptr, activityBook()};
  // Writes stored values directly, including ones of the wrong type or out of range that the typed
  // setters may not accept.
  Defaults& db = *desk.defaults;
};

TEST_F(MeasuresTest, TraitsClampAndClimbingKeepsItsOwnRule) {
  const std::pair<double, double> traits[] = {{1.4, 1}, {-0.2, 0}, {0.3, 0.3}};
  for (const auto& [stored, expected] : traits) {
    db.set("trait_webs", stored);
    EXPECT_DOUBLE_EQ(pet.trait(Trait::webs), expected) << stored;
  }
  EXPECT_DOUBLE_EQ(pet.trait(Trait::loyalty), 0.5) << "registered default";
  db.set("trait_loyalty", "high");
  EXPECT_DOUBLE_EQ(pet.trait(Trait::loyalty), 0.5) << "not a number: the registered default";

  struct Climb {
    double stored;
    bool allowed;
    double value;
  };
  // Climbing is allowed only above 0.02, so exactly 0.02 is still a no. An allowed value is capped
  // at 1, while a refused one comes back as stored, even when negative.
  const Climb climbs[] = {{0.02, false, 0.02}, {0.021, true, 0.021}, {1.5, true, 1}, {-0.5, false, -0.5}};
  for (const auto& c : climbs) {
    db.set("trait_climbing", c.stored);
    EXPECT_EQ(pet.climbingTrait().allowed, c.allowed) << c.stored;
    EXPECT_DOUBLE_EQ(pet.climbingTrait().value, c.value) << c.stored;
  }

  db.set("trait_grip", 0.5);
  EXPECT_DOUBLE_EQ(pet.gripTrait(), 7.5);
  // The trait is clamped to 0 before it is scaled, so -3 gives the lowest grip, 3, and not a
  // negative one.
  db.set("trait_grip", -3);
  EXPECT_DOUBLE_EQ(pet.gripTrait(), 3);
}

TEST_F(MeasuresTest, SizeUnitsAndSpeeds) {
  EXPECT_DOUBLE_EQ(pet.walkSpeed(), 75);
  EXPECT_DOUBLE_EQ(pet.climbSpeed(), 135);
  EXPECT_DOUBLE_EQ(pet.skateSpeed(), 190);
  // The default size has a unit of 44, and his body is 0.9 of that wide.
  EXPECT_NEAR(pet.bodyWidth(), 39.6, 1e-9);

  settings.setSize(PetSize::large);
  settings.setSpeed(PetSpeed::fast);
  pet.body.heat = 1;
  // Speed grows with size and falls with heat: 75 scaled by 64/44 is about 109.1, times 1.7 for
  // fast about 185.5, times 0.65 at full heat about 120.5.
  EXPECT_NEAR(pet.walkSpeed(), 64.0 / 44 * 75 * 1.7 * 0.65, 1e-9);
  EXPECT_NEAR(pet.walkSpeed(), 120.5, 0.1);
  EXPECT_DOUBLE_EQ(pet.units(0.27), 17.28);

  settings.setSize(PetSize::small);
  EXPECT_DOUBLE_EQ(pet.unit(), 32);
  EXPECT_DOUBLE_EQ(pet.bySize(18.4, 23.8, 32.8), 18.4);

  // The stored numbers do not run in order of speed: 3 is the slowest. Numbers without a speed of
  // their own, such as 7 and -1, count as 1, the normal factor.
  const std::pair<int, double> factors[] = {{3, 0.2}, {0, 0.6}, {1, 1.0}, {2, 1.7}, {7, 1.0}, {-1, 1.0}};
  for (const auto& [stored, factor] : factors) {
    db.set("speed", stored);
    EXPECT_DOUBLE_EQ(pet.speedFactor(), factor) << stored;
  }
}

TEST_F(MeasuresTest, WeightedPickNeverTakesAnOptionWithoutWeight) {
  using Options = std::array<std::pair<char, double>, 3>;
  // A negative weight must count as nothing. Added as it stands, -1 would pull the total down to
  // -0.6 and upset the pick.
  const Options runOnly = {{{'w', -1}, {'b', 0}, {'r', 0.4}}};
  // The draw at its very bottom and very top must both land on the one live option.
  desk.random.script({0.0, 0.999999999, 0.5});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pet.weightedPick<char>(runOnly), 'r');

  const Options none = {{{'a', 0}, {'b', 0}, {'c', -2}}};
  // With no positive weight there is nothing to pick, and the result is empty instead of the first
  // or last option. An empty list is treated alike.
  EXPECT_FALSE(pet.weightedPick<char>(none));
  EXPECT_FALSE(pet.weightedPick<char>(std::span<const std::pair<char, double>>()));

  // Weights share the range in order: [0, 1) a, [1, 3) c.
  const Options two = {{{'a', 1}, {'b', 0}, {'c', 2}}};
  // The total is 3, so the draws land at 0, 0.9, 1.02 and 2.97. The second and third lie on either
  // side of the border at 1, and b has no width there to be hit.
  desk.random.script({0.0, 0.3, 0.34, 0.99});
  EXPECT_EQ(pet.weightedPick<char>(two), 'a');
  EXPECT_EQ(pet.weightedPick<char>(two), 'a');
  EXPECT_EQ(pet.weightedPick<char>(two), 'c');
  EXPECT_EQ(pet.weightedPick<char>(two), 'c');
}

TEST_F(MeasuresTest, GlanceScreensAndDesktops) {
  // Each glance takes two draws, first x and then y. A draw of 0 to 1 is spread over -1 to 1 for x
  // and over -0.6 to 0.6 for y.
  desk.random.script({0, 0, 1, 1});
  EXPECT_EQ(pet.randomGlance(), (Point{-1, -0.6}));
  EXPECT_EQ(pet.randomGlance(), (Point{1, 0.6}));

  desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1},
                           ScreenInfo{Rect(1440, -200, 1920, 1080), Rect(1440, -200, 1920, 1080), "B", 1}});
  // The union uses the full frames, from y -200 up to 900. With the smaller second rectangle of
  // screen A, the top would be 880 and the height 1080.
  EXPECT_EQ(pet.allScreensFrame(), Rect(0, -200, 3360, 1100));
  desk.screens.setScreens({});
  EXPECT_TRUE(pet.allScreensFrame().isNull());

  const std::vector<std::uint64_t> spaces = {11, 12, 13};
  // The sign comes from the positions in the list: 1 when the first desktop lies after the second,
  // -1 when before. There is no direction if one is not listed or both are the same.
  EXPECT_EQ(PetController::desktopDirection(13, 11, spaces), 1.0);
  EXPECT_EQ(PetController::desktopDirection(11, 13, spaces), -1.0);
  EXPECT_FALSE(PetController::desktopDirection(11, 99, spaces));
  EXPECT_FALSE(PetController::desktopDirection(12, 12, spaces));

  EXPECT_TRUE(pet.mayShow(11, {}));
  EXPECT_TRUE(pet.mayShow(11, {12}));
  // Only a desktop in the full-screen list is refused, and the setting below lifts even that.
  EXPECT_FALSE(pet.mayShow(12, {12}));
  settings.setShowOverFullScreen(true);
  EXPECT_TRUE(pet.mayShow(12, {12}));
}

TEST_F(MeasuresTest, HolidayMomentsNeedTheirSwitches) {
  desk.clock.setLocalDate(2026, 10, 31);
  settings.setHolidayTrickOrTreat(false);
  EXPECT_FALSE(pet.isTrickOrTreatTime());
  settings.setHolidayBlackFriday(false);
  EXPECT_FALSE(pet.isBlackFridayTime());

  EXPECT_FALSE(pet.isShopping());
  using Phase = ShopPhase;
  // Only some phases of the errand count: approaching, letting go, the receipt and being done do
  // not, even though a Shopping value is present.
  const std::pair<Phase, bool> phases[] = {{Phase::fetch, true},    {Phase::approach, false}, {Phase::push, true},
                                           {Phase::wrestle, true},  {Phase::pause, true},     {Phase::turn, true},
                                           {Phase::letGo, false},   {Phase::receipt, false},  {Phase::done, false}};
  for (const auto& [phase, shopping] : phases) {
    pet.shop.shopping = Shopping{.phase = phase};
    EXPECT_EQ(pet.isShopping(), shopping) << static_cast<int>(phase);
  }
}

TEST(ActivityKinds, NamesReadBack) {
  for (std::size_t i = 0; i < kActivityCount; ++i) {
    // The cast relies on the activities being numbered from 0 without gaps. Reading each name back
    // also shows that no two share one.
    const auto a = static_cast<Activity>(i);
    EXPECT_EQ(activityFromRaw(rawValue(a)), a);
  }
  EXPECT_STREQ(rawValue(Activity::stepOut), "stepOut");
  EXPECT_STREQ(rawValue(Activity::collect), "collect");
  EXPECT_FALSE(activityFromRaw("Walk"));

  EXPECT_EQ(Outfit::devil(Outfit::Horns::curved).description(), "the devil (curved)");
  EXPECT_EQ(Outfit::turkey(false).description(), "the turkey");
  EXPECT_EQ(Outfit::turkey(true).description(), "the turkey, in a pilgrim hat");
  EXPECT_EQ(Outfit::slasher().description(), "the masked costume");
  EXPECT_EQ(Outfit{}.description(), "himself");
}

TEST(DisplayDesktopsNames, CountOrdinaryDesktopsOnly) {
  // Desktop 12 is listed as full-screen and takes no number, so 13 is third in the list but called
  // Desktop 2. An id not in the list gets a general name instead of a wrong number.
  DisplayDesktops d{"X", {11, 12, 13, 14}, {12}, 11, {}};
  EXPECT_EQ(d.name(11), "Desktop 1");
  EXPECT_EQ(d.name(12), "a full-screen app");
  EXPECT_EQ(d.name(13), "Desktop 2");
  EXPECT_EQ(d.name(14), "Desktop 3");
  EXPECT_EQ(d.name(99), "a desktop");
  EXPECT_TRUE(DisplayDesktops::all(standIn::desktops()).empty());
}

TEST(States, EachStateSaysWhetherHeIsOnTheGround) {
  struct Case {
    State state;
    const char* name;
    bool onGround;
  };
  const Case cases[] = {
      {State::idle, "idle", true},           {State::walking, "walking", true},
      {State::peeking, "peeking", true},     {State::dockPeeking, "dockPeeking", true},
      {State::sitting, "sitting", true},     {State::napping, "napping", true},
      {State::watching, "watching", true},   {State::skating, "skating", true},
      {State::surfing, "surfing", true},     {State::tumbling, "tumbling", true},
      {State::airborne, "airborne", false},  {State::climbing, "climbing", false},
      {State::floating, "floating", false},  {State::swinging, "swinging", false},
      {State::travelling, "travelling", false}, {State::dragged, "dragged", false},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(stateName(c.state), c.name);
    EXPECT_EQ(isGroundState(c.state), c.onGround) << c.name;
    // The two predicates are checked separately because they must stay exact opposites. A new
    // state needs a row here, or nothing in this test covers it.
    EXPECT_EQ(isOffGround(c.state), !c.onGround) << c.name;
  }
}

}  // namespace
}  // namespace mossbit
