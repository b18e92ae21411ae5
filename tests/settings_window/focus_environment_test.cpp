// The Environment pane's wind level names and its readout of the load and
// heat, and the Focus pane: his choice for Do Not Disturb, whether he is
// gone home for it, and the napping picture.

#include <QSlider>

#include "settings_window/environment_pane.h"
#include "settings_window/focus_art.h"
#include "settings_window/focus_pane.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

TEST(WindLevelName, ChangesExactlyAtEachLevel) {
  const struct {
    double stored;
    const char* name;
  } cases[] = {{-0.5, "Calm"},   {0, "Calm"},        {0.0499, "Calm"},  {0.05, "Breeze"}, {0.12, "Breeze"},
               {0.2999, "Breeze"}, {0.3, "Windy"},   {0.5499, "Windy"}, {0.55, "Gale"},   {0.7999, "Gale"},
               {0.8, "Hurricane"}, {1, "Hurricane"}, {7, "Hurricane"},  {std::nan(""), "Calm"}};
  for (const auto& c : cases) EXPECT_EQ(windLevelName(c.stored), c.name) << c.stored;
}

TEST(LoadReadout, ShowsTheLoadAndTheHeat) {
  EXPECT_EQ(loadReadout(0.374, ThermalState::fair), QString::fromUtf8("CPU 37%  \u00B7  Warm"));
  EXPECT_EQ(loadReadout(1, ThermalState::critical), QString::fromUtf8("CPU 100%  \u00B7  Critical"));
  EXPECT_EQ(loadReadout(0, ThermalState::nominal), QString::fromUtf8("CPU 0%  \u00B7  Normal"));
  EXPECT_EQ(loadReadout(0.5, ThermalState::serious), QString::fromUtf8("CPU 50%  \u00B7  Hot"));
  EXPECT_EQ(loadReadout(std::nan(""), ThermalState::nominal), QString::fromUtf8("CPU 0%  \u00B7  Normal"));
  EXPECT_EQ(loadReadout(3, static_cast<ThermalState>(9)), QString::fromUtf8("CPU 100%  \u00B7  Unknown"));
}

using Environment = WindowTest;

TEST_F(Environment, WindNameReadsTheStoredValueTheSliderShowsItClamped) {
  auto& e = open<EnvironmentPane>(SettingsPane::environment);
  EXPECT_EQ(e.windLevel->text(), "Breeze");  // the registered 0.12
  defaults().set("env_wind", -0.3);
  EXPECT_EQ(e.windLevel->text(), "Calm");
  EXPECT_EQ(e.wind->slider()->value(), 0);
  defaults().set("env_wind", 2.0);
  EXPECT_EQ(e.windLevel->text(), "Hurricane");
  EXPECT_EQ(e.wind->slider()->value(), FractionSlider::kSteps);
  drag(e.wind->slider(), 0.55);
  EXPECT_EQ(e.windLevel->text(), "Gale");  // follows the slider while it moves
}

TEST_F(Environment, ReadoutFollowsTheLoadAndHeatOnceASecondWhileShown) {
  double load = 0.374;
  auto& e = open<EnvironmentPane>(SettingsPane::environment);
  model().cpuLoad = [&] { return load; };
  desk.host.thermal = ThermalState::fair;
  e.refreshReadout();
  EXPECT_EQ(e.readout->text(), QString::fromUtf8("CPU 37%  \u00B7  Warm"));
  EXPECT_TRUE(e.readoutTimer.isActive());
  EXPECT_EQ(e.readoutTimer.interval(), 1000);

  // Shown with the reaction off as well; the heat is read at every tick.
  e.reactToCPU->click();
  load = 0.9;
  desk.host.thermal = ThermalState::serious;
  e.refreshReadout();
  EXPECT_EQ(e.readout->text(), QString::fromUtf8("CPU 90%  \u00B7  Hot"));
  // Nothing measures the temperature: the readout does not make one up.
  desk.host.thermal.reset();
  e.refreshReadout();
  EXPECT_EQ(e.readout->text(), QString::fromUtf8("CPU 90%  \u00B7  Unknown"));

  open<Pane>(SettingsPane::general);
  EXPECT_FALSE(e.readoutTimer.isActive());
}

using Focus = WindowTest;

TEST_F(Focus, TheChoiceIsStoredAndRightNowFollowsDoNotDisturb) {
  bool home = false;
  auto& f = open<FocusPane>(SettingsPane::focus);
  model().focusGoesHome = [&] { return home; };
  EXPECT_EQ(f.choice->value(), 0);  // no choice: he stays
  EXPECT_EQ(f.steps.size(), 2u);
  EXPECT_EQ(f.steps[0]->number(), 1);

  changes = 0;
  f.choice->segment(QStringLiteral("Goes home"))->click();
  EXPECT_EQ(defaults().stringValue("focusChoice"), "goesHome");
  EXPECT_EQ(changes, 1);
  f.choice->segment(QStringLiteral("Stays"))->click();
  EXPECT_EQ(defaults().stringValue("focusChoice"), "stays");

  EXPECT_EQ(f.rightNow->text(), "Out and about");
  home = true;
  model().announce();  // as the shell does when Do Not Disturb sends him home
  EXPECT_EQ(f.rightNow->text(), "Gone home for Do Not Disturb");

  // The picture is in his colour, and moves only while shown.
  settings.setColor(PetColor::presets()[4]);
  EXPECT_EQ(f.art->color(), PetColor::presets()[4]);
  EXPECT_TRUE(f.art->animating());
  open<Pane>(SettingsPane::general);
  EXPECT_FALSE(f.art->animating());
}

TEST(FocusArt, LettersClimbAThirdOfACycleApartAndStartAgainAtTheBottom) {
  const DriftingZ start = driftingZ(0, 0);
  EXPECT_DOUBLE_EQ(start.phase, 0);
  EXPECT_DOUBLE_EQ(start.fontSize, 11);
  EXPECT_DOUBLE_EQ(start.opacity, 1);
  EXPECT_DOUBLE_EQ(start.up, 58);
  EXPECT_NEAR(driftingZ(0, 1).phase, 1.0 / 3, 1e-12);
  EXPECT_NEAR(driftingZ(0, 2).phase, 2.0 / 3, 1e-12);
  // Just before the wrap: high, large, almost gone; just after: back at the start.
  const DriftingZ top = driftingZ(3.2 - 1e-6, 0);
  EXPECT_GT(top.up, 101.9);
  EXPECT_LT(top.opacity, 1e-5);
  EXPECT_NEAR(top.fontSize, 18, 1e-4);
  const DriftingZ again = driftingZ(3.2 + 1e-6, 0);
  EXPECT_LT(again.up, 58.001);
  EXPECT_NEAR(again.opacity, 1, 1e-5);
  // Each sways at most 4 points from its path.
  for (double t = 0; t < 10; t += 0.37) {
    const DriftingZ z = driftingZ(t, 1);
    EXPECT_LE(std::abs(z.right - (26 * z.phase + 22)), 4 + 1e-9);
  }
  const PetView::Look look = focusArtLook(12.5, PetColor::presets()[2]);
  EXPECT_TRUE(look.napping);
  EXPECT_DOUBLE_EQ(look.napPhase, 12.5);
  EXPECT_EQ(look.mood, PetView::Mood::sleepy);
  EXPECT_EQ(look.facing, 1);
}

}  // namespace
}  // namespace mossbit::testing
