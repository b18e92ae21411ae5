#pragma once
// The Holidays pane: a strip of ten holiday tiles, the chosen holiday's name
// and dates, and its tab: Halloween, Thanksgiving and his birthday have
// switches of their own, the others say "Coming soon". The chosen tile is
// kept under "settingsHolidayTab".

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "settings_window/pane_pieces.h"

class QDateEdit;
class QStackedWidget;

namespace mossbit {

inline constexpr const char* kSettingsHolidayTabKey = "settingsHolidayTab";

enum class HolidayTab {
  newYear,
  valentines,
  stPatricks,
  aprilFools,
  easter,
  independence,
  halloween,
  thanksgiving,
  christmas,
  birthday
};

const std::array<HolidayTab, 10>& allHolidayTabs();
const char* rawValue(HolidayTab tab);
// Exactly the ten raw values, case included; none for anything else.
std::optional<HolidayTab> holidayTabFromRaw(std::string_view raw);
QString title(HolidayTab tab);
QString dateText(HolidayTab tab);
Symbol symbol(HolidayTab tab);
QColor tintOf(HolidayTab tab);

// One tile of the strip: faded unless it is the chosen one, which is ringed.
class HolidayTile : public QAbstractButton {
  Q_OBJECT
 public:
  explicit HolidayTile(HolidayTab tab, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {38, 38}; }
  HolidayTab tab() const { return tab_; }
  void setCurrent(bool on);
  bool current() const { return current_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  HolidayTab tab_;
  bool current_ = false;
};

// The dress-up slider with its caption and footnote, on both the Halloween
// and the Thanksgiving tab.
struct DressUpSection {
  DressUpSection(Form* form, SettingsModel& model);
  void refresh(SettingsModel& model);
  Section* section;
  FractionSlider* slider;
};

class HalloweenTab : public Pane {
  Q_OBJECT
 public:
  explicit HalloweenTab(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  SwitchButton* halloween;
  SwitchButton* cobwebs;
  SwitchButton* trickOrTreat;
  SwitchButton* props;
  std::vector<Section*> sections;  // in order; all but the first follow the Halloween switch
  std::unique_ptr<DressUpSection> dressUp;
};

class ThanksgivingTab : public Pane {
  Q_OBJECT
 public:
  explicit ThanksgivingTab(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  SwitchButton* thanksgiving;
  SwitchButton* blackFriday;
  std::vector<Section*> sections;  // in order; all but the first follow the Thanksgiving switch
  std::unique_ptr<DressUpSection> dressUp;
};

class BirthdayTab : public Pane {
  Q_OBJECT
 public:
  explicit BirthdayTab(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  Section* section;
  QLabel* noBirthday;
  QWidget* pickerRow;
  QLabel* pickerLabel;
  QDateEdit* picker;
};

class ComingSoonTab : public QWidget {
  Q_OBJECT
 public:
  explicit ComingSoonTab(HolidayTab holiday, QWidget* parent = nullptr);
  HolidayTab holiday() const { return holiday_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  HolidayTab holiday_;
};

class HolidaysPane : public Pane {
  Q_OBJECT
 public:
  explicit HolidaysPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  // The tile shown: the stored one, Halloween when none or an unknown one is stored.
  HolidayTab current() const;
  void select(HolidayTab tab);

  std::vector<HolidayTile*> tiles;
  QLabel* heading = nullptr;
  QLabel* dates = nullptr;
  QStackedWidget* tabs = nullptr;
  HalloweenTab* halloweenTab = nullptr;
  ThanksgivingTab* thanksgivingTab = nullptr;
  BirthdayTab* birthdayTab = nullptr;
  std::vector<ComingSoonTab*> comingSoon;
};

}  // namespace mossbit
