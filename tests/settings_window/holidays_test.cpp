// The Holidays pane: the tile strip and the remembered tile, the switches
// that grey out what depends on them, the shared dress-up slider, and his
// birthday.

#include <QDateEdit>
#include <QSlider>
#include <QStackedWidget>

#include "platform/clock.h"
#include "settings_window/holidays_pane.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

using Holidays = WindowTest;

TEST_F(Holidays, TheStoredTileIsShownOnlyForAnExactRawValue) {
  const struct {
    const char* stored;
    HolidayTab shown;
  } cases[] = {{"birthday", HolidayTab::birthday}, {"easter", HolidayTab::easter},
               {"Halloween", HolidayTab::halloween}, {"christmas ", HolidayTab::halloween}};
  auto& h = open<HolidaysPane>(SettingsPane::holidays);
  EXPECT_EQ(h.current(), HolidayTab::halloween);  // nothing stored
  for (const auto& c : cases) {
    defaults().set(kSettingsHolidayTabKey, c.stored);
    EXPECT_EQ(h.current(), c.shown) << c.stored;
    for (HolidayTile* t : h.tiles) EXPECT_EQ(t->current(), t->tab() == c.shown) << c.stored;
  }
  // A click on a tile remembers it.
  h.tiles[static_cast<std::size_t>(HolidayTab::thanksgiving)]->click();
  EXPECT_EQ(defaults().stringValue(kSettingsHolidayTabKey), "thanksgiving");
  EXPECT_EQ(h.heading->text(), "Thanksgiving");
  EXPECT_EQ(h.dates->text(), "The fourth Thursday in November");
  EXPECT_EQ(h.tabs->currentWidget(), h.thanksgivingTab);

  h.select(HolidayTab::easter);
  EXPECT_EQ(h.heading->text(), "Easter");
  EXPECT_EQ(h.dates->text(), "Easter Sunday, in March or April");
  auto* placard = dynamic_cast<ComingSoonTab*>(h.tabs->currentWidget());
  ASSERT_NE(placard, nullptr);
  EXPECT_EQ(placard->holiday(), HolidayTab::easter);
  EXPECT_EQ(symbol(HolidayTab::easter), Symbol::hare);
}

TEST_F(Holidays, SwitchingAHolidayOffGreysItsOwnTabOnly) {
  auto& h = open<HolidaysPane>(SettingsPane::holidays);
  settings.setHolidayCobwebs(false);
  h.halloweenTab->halloween->click();
  EXPECT_TRUE(h.halloweenTab->halloween->isEnabled());
  for (QWidget* w : {static_cast<QWidget*>(h.halloweenTab->cobwebs), static_cast<QWidget*>(h.halloweenTab->trickOrTreat),
                     static_cast<QWidget*>(h.halloweenTab->dressUp->slider->slider()),
                     static_cast<QWidget*>(h.halloweenTab->props)})
    EXPECT_FALSE(w->isEnabled()) << w->accessibleName().toStdString();
  EXPECT_FALSE(settings.holidayCobwebs());  // stored values stay as they were
  EXPECT_TRUE(settings.holidayTrickOrTreat());

  // The shared dress-up slider is usable on the other tab.
  h.select(HolidayTab::thanksgiving);
  QSlider* dressUp = h.thanksgivingTab->dressUp->slider->slider();
  EXPECT_TRUE(dressUp->isEnabled());
  drag(dressUp, 0.9);
  EXPECT_DOUBLE_EQ(settings.holidayDressUp(), 0.9);
  h.thanksgivingTab->thanksgiving->click();
  EXPECT_FALSE(h.thanksgivingTab->blackFriday->isEnabled());
  EXPECT_FALSE(dressUp->isEnabled());

  h.select(HolidayTab::halloween);
  EXPECT_EQ(h.halloweenTab->dressUp->slider->slider()->value(), 900);
  h.halloweenTab->halloween->click();
  EXPECT_TRUE(h.halloweenTab->props->isEnabled());
}

TEST_F(Holidays, BirthdayIsTheDayHeWasNamedAndNeverInTheFuture) {
  desk.clock.setLocalDate(2026, 3, 14, 15);
  defaults().set(kSettingsHolidayTabKey, "birthday");
  auto& h = open<HolidaysPane>(SettingsPane::holidays);
  BirthdayTab& b = *h.birthdayTab;
  EXPECT_TRUE(b.noBirthday->isVisibleTo(&b));
  EXPECT_FALSE(b.pickerRow->isVisibleTo(&b));
  EXPECT_EQ(b.noBirthday->text(), "He doesn't have a birthday yet.");
  EXPECT_EQ(b.section->footnote()->text(), "Give him a name in Appearance and that day becomes his birthday.");

  // Named without a naming day on record (a settings file from elsewhere):
  // drawing the tab records today.
  defaults().set("friendName", "Pip");
  EXPECT_TRUE(b.pickerRow->isVisibleTo(&b));
  EXPECT_EQ(b.pickerLabel->text(), "Pip's birthday");
  EXPECT_EQ(b.picker->date(), QDate(2026, 3, 14));
  EXPECT_EQ(b.picker->maximumDate(), QDate(2026, 3, 14));
  EXPECT_EQ(defaults().numberValue("friendNamedOn"), desk.clock.startOfLocalDay(desk.clock.wallNow()));

  // A picked day is stored as its local midnight, in another time zone too.
  desk.clock.utcOffsetSeconds = -5 * 3600;
  changes = 0;
  b.picker->setDate(QDate(2025, 12, 24));
  EXPECT_EQ(changes, 1);
  const double stored = defaults().numberValue("friendNamedOn").value_or(0);
  const LocalDateTime day = desk.clock.localDateTime(stored);
  EXPECT_EQ(std::make_tuple(day.year, day.month, day.day, day.hour, day.minute), std::make_tuple(2025, 12, 24, 0, 0));
  // Later than today is refused by the picker.
  b.picker->setDate(QDate(2027, 1, 1));
  EXPECT_LE(b.picker->date(), QDate(2026, 3, 14));
}

}  // namespace
}  // namespace mossbit::testing
