// The Focus filter: the desktop's Do Not Disturb and the stored choice make
// one flag, told to the creature and then to the other listeners only when
// it changes.

#include "settings/focus_filter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"

namespace mossbit {
namespace {

class FocusFilterTest : public ::testing::Test {
 protected:
  sim::SimDesktop desk;
  sim::SimFocus& dnd = desk.extras->focus;
  Settings settings{*desk.defaults, desk.clock};
  FocusFilter filter{dnd, settings};
  std::vector<std::string> heard;  // what onChange and the observer heard, in order

  void SetUp() override {
    filter.onChange = [this](bool v) { heard.push_back(v ? "creature:home" : "creature:stays"); };
    filter.addHomeChangedObserver([this] { heard.push_back(std::string("observer:") + (filter.goesHome() ? "home" : "stays")); });
  }
  // The first read answers through the run loop, as over the bus.
  void startReading() {
    filter.readCurrent();
    desk.runLoop.runFor(0.01);
  }
};

TEST_F(FocusFilterTest, GoesHomeOnlyWithDoNotDisturbAndTheChoiceToGoHome) {
  struct Case {
    bool dnd;
    std::optional<FocusChoice> choice;
    bool goesHome;
  };
  const Case cases[] = {
      {true, FocusChoice::goesHome, true}, {true, FocusChoice::stays, false}, {true, std::nullopt, false},
      {false, FocusChoice::goesHome, false}, {false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    sim::SimDesktop d;
    Settings s{*d.defaults, d.clock};
    FocusFilter f{d.extras->focus, s};
    s.setFocusChoice(c.choice);
    d.extras->focus.set(c.dnd);
    f.readCurrent();
    d.runLoop.runFor(0.01);
    EXPECT_EQ(f.goesHome(), c.goesHome) << c.dnd << " " << (c.choice ? focusChoiceRawValue(*c.choice) : "none");
  }
}

TEST_F(FocusFilterTest, AChangeIsStoredThenToldToTheCreatureThenToTheOthersOnce) {
  settings.setFocusChoice(FocusChoice::goesHome);
  startReading();
  EXPECT_TRUE(heard.empty()) << "off at the first read: nothing changed";

  dnd.set(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"creature:home", "observer:home"}));
  // The same value again, or a choice written again, tells no one.
  heard.clear();
  filter.setGoesHome(true);
  settings.setFocusChoice(FocusChoice::goesHome);
  EXPECT_TRUE(heard.empty());

  // Changing the choice during Do Not Disturb is a change too.
  settings.setFocusChoice(FocusChoice::stays);
  EXPECT_EQ(heard, (std::vector<std::string>{"creature:stays", "observer:stays"}));
}

TEST_F(FocusFilterTest, ADoNotDisturbOnAtLaunchArrivesThroughTheCallbackAfterTheRead) {
  settings.setFocusChoice(FocusChoice::goesHome);
  dnd.set(true);
  filter.readCurrent();
  EXPECT_FALSE(filter.goesHome()) << "the read answers later, not inside readCurrent";
  desk.runLoop.runFor(0.01);
  EXPECT_TRUE(filter.goesHome());
  EXPECT_EQ(heard, (std::vector<std::string>{"creature:home", "observer:home"}));
}

TEST_F(FocusFilterTest, WithoutASourceItIsNeverOn) {
  dnd.hasSource = false;
  settings.setFocusChoice(FocusChoice::goesHome);
  dnd.set(true);
  startReading();
  EXPECT_FALSE(filter.goesHome());
  EXPECT_FALSE(filter.doNotDisturb().has_value());
}

TEST(FocusChoice, StoredByNameAndAnythingElseMeansNoChoice) {
  sim::SimDesktop desk;
  Settings settings{*desk.defaults, desk.clock};
  EXPECT_EQ(settings.focusChoice(), std::nullopt);
  settings.setFocusChoice(FocusChoice::goesHome);
  EXPECT_EQ(desk.defaults->stringValue("focusChoice"), "goesHome");
  EXPECT_EQ(settings.focusChoice(), FocusChoice::goesHome);
  for (const nlohmann::json& odd : {nlohmann::json("GoesHome"), nlohmann::json(1), nlohmann::json(true)}) {
    desk.defaults->set("focusChoice", odd);
    EXPECT_EQ(settings.focusChoice(), std::nullopt) << odd;
  }
  settings.setFocusChoice(std::nullopt);
  EXPECT_FALSE(desk.defaults->hasPersisted("focusChoice"));
  EXPECT_STREQ(focusChoiceTitle(FocusChoice::goesHome), "Goes home");
  EXPECT_STREQ(focusChoiceTitle(FocusChoice::stays), "Stays");
}

}  // namespace
}  // namespace mossbit
