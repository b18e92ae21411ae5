/*
 * Draws a strip of holiday tiles and, below it, the page of the chosen holiday. One table supplies
 * each holiday's stored string, title, dates, symbol and colour, and the lookup functions read
 * from it. Clicking a tile only stores the choice; HolidaysPane::refresh() reads it back, marks
 * the tile, sets the heading and brings up the page. Three pages are built with the pane, while a
 * "Coming soon" page is made the first time its holiday is shown. The switches and sliders write
 * to the settings directly, and each page's refresh() reads them back.
 */
#include "settings_window/holidays_pane.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "settings_window/settings_model.h"
#include "settings_window/symbols.h"

namespace mossbit {

namespace {

// The strings are Latin-1 literals, as title() and dateText() decode them that way. `tint` is a
// reference, not a copy, so the colour it is bound to must outlive the table.
struct HolidayRow {
  HolidayTab tab;
  const char* raw;
  const char* title;
  const char* dates;
  Symbol symbol;
  const QColor& tint;
};

// Rows must stand in the order of the HolidayTab enumerators, because rowOf() uses the
// enumerator's value as the index. For example, `halloween` has the value 6 and is the seventh
// row. This is also the order of the tiles in the strip.
const std::array<HolidayRow, 10>& holidayRows() {
  static const std::array<HolidayRow, 10> rows = {{
      {HolidayTab::newYear, "newYear", "New Year's", "New Year's Eve into New Year's Day", Symbol::sparkles,
       tint::indigo},
      {HolidayTab::valentines, "valentines", "Valentine's Day", "February 14th", Symbol::heart, tint::pink},
      {HolidayTab::stPatricks, "stPatricks", "St. Patrick's Day", "March 17th", Symbol::rainbow, tint::green},
      {HolidayTab::aprilFools, "aprilFools", "April Fools' Day", "April 1st", Symbol::masks, tint::purple},
      {HolidayTab::easter, "easter", "Easter", "Easter Sunday, in March or April", Symbol::hare, tint::mint},
      {HolidayTab::independence, "independence", "Independence Day", "July 4th", Symbol::flag, tint::blue},
      {HolidayTab::halloween, "halloween", "Halloween", "Through October, all day on the 31st", Symbol::moonStars,
       tint::orange},
      {HolidayTab::thanksgiving, "thanksgiving", "Thanksgiving", "The fourth Thursday in November", Symbol::leaf,
       tint::brown},
      {HolidayTab::christmas, "christmas", "Christmas", "December, all day on the 25th", Symbol::gift, tint::red},
      {HolidayTab::birthday, "birthday", "His Birthday", "Every year on the day you named him", Symbol::cake,
       tint::teal},
  }};
  return rows;
}

const HolidayRow& rowOf(HolidayTab tab) {
  const auto i = static_cast<std::size_t>(tab);
  // A value outside the enum falls back to row 6, Halloween, instead of reading past the array.
  // The 10 and the 6 are tied to the table and must follow if rows are added or moved.
  return holidayRows()[i < 10 ? i : 6];
}

// A section of one switch with a footnote.
Section* switchSection(Form* form, SwitchButton*& out, const QString& title, void (Settings::*set)(bool),
                       Settings& settings) {
  Section* s = form->addSection();
  out = new SwitchButton(title);
  s->addRow(out);
  s->setFooter({});
  // The setter is copied into the lambda but `settings` is held by reference, so it must outlive
  // the switch. The switch is also the connection's context, so the connection ends when the
  // switch is deleted.
  QObject::connect(out, &SwitchButton::toggled, out, [&settings, set](bool on) { (settings.*set)(on); });
  return s;
}

}  // namespace

// Derived from the table, so the list can't drift from its order. It is built on the first call
// and shared afterwards.
const std::array<HolidayTab, 10>& allHolidayTabs() {
  static const std::array<HolidayTab, 10> tabs = [] {
    std::array<HolidayTab, 10> t{};
    for (std::size_t i = 0; i < 10; ++i) t[i] = holidayRows()[i].tab;
    return t;
  }();
  return tabs;
}

// These strings are what select() stores, so renaming one makes a choice saved under the old
// string unknown, and current() then falls back to Halloween.
const char* rawValue(HolidayTab tab) { return rowOf(tab).raw; }

std::optional<HolidayTab> holidayTabFromRaw(std::string_view raw) {
  for (const HolidayRow& r : holidayRows()) {
    // The string_view on the left makes this a comparison of characters, not of pointers.
    if (raw == r.raw) return r.tab;
  }
  return std::nullopt;
}

QString title(HolidayTab tab) { return QString::fromLatin1(rowOf(tab).title); }
QString dateText(HolidayTab tab) { return QString::fromLatin1(rowOf(tab).dates); }
Symbol symbol(HolidayTab tab) { return rowOf(tab).symbol; }
QColor tintOf(HolidayTab tab) { return rowOf(tab).tint; }

// ---- HolidayTile ----

HolidayTile::HolidayTile(HolidayTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
  setFixedSize(38, 38);
  setCursor(Qt::PointingHandCursor);
  setToolTip(title(tab));
  setAccessibleName(title(tab));
}

// HolidaysPane::refresh() calls this on all the tiles. The early return limits the repainting to
// the tile that loses the ring and the one that gains it.
void HolidayTile::setCurrent(bool on) {
  if (on == current_) return;
  current_ = on;
  update();
}

void HolidayTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The icon takes 32 of the 38 points, leaving 3 on each side for the ring.
  const QRectF tile(3, 3, 32, 32);
  p.setOpacity(current_ ? 1.0 : 0.55);
  IconTile::paint(p, tile, symbol(tab_), tintOf(tab_), 8, 14 * 1.25);
  p.setOpacity(1);
  if (current_) {
    p.setPen(QPen(accentColor(this), 2));
    p.setBrush(Qt::NoBrush);
    // The ring's path is 2 points outside the icon, from 1 to 37. Its 2-point pen reaches 1 point
    // further, from 0 to 38, so it just fits the widget. A wider pen or larger offset would be cut
    // off.
    p.drawRoundedRect(tile.adjusted(-2, -2, 2, 2), 10, 10);
  }
}

// ---- DressUpSection ----

DressUpSection::DressUpSection(Form* form, SettingsModel& model) {
  section = form->addSection();
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 2, 0, 2);
  col->setSpacing(6);
  col->addWidget(new QLabel(QStringLiteral("Dress up"), content));
  slider = new FractionSlider(QStringLiteral("Now and then"), QStringLiteral("Often"), content);
  slider->slider()->setAccessibleName(QStringLiteral("Dress up"));
  col->addWidget(slider);
  section->addRow(content);
  section->setFooter({});
  Settings& s = model.settings;
  // The lambda refers to the model's settings and not to this struct, so the settings must outlive
  // the slider, but the struct needn't. The slider is the connection's context.
  QObject::connect(slider, &FractionSlider::moved, slider, [&s](double v) { s.setHolidayDressUp(v); });
}

// The model is passed in because the struct keeps no reference to it. Both tabs that own such a
// section show the same stored value, so a move on one appears on the other at its next refresh.
void DressUpSection::refresh(SettingsModel& model) {
  slider->showValue(model.settings.holidayDressUp());
  section->footnote()->setText(QStringLiteral("How often %1 puts a costume on in the two weeks before. It gets more "
                                              "often as the day nears.")
                                   .arg(nameOr(model.defaults(), QStringLiteral("he"))));
}

// ---- HalloweenTab ----

HalloweenTab::HalloweenTab(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  Settings& s = model.settings;
  // The order in which sections are added is both their order on screen and their index in
  // refresh(): 0 Halloween, 1 cobwebs, 2 trick-or-treat, 3 dress up, 4 props. A section inserted
  // in between shifts the footnotes after it.
  sections.push_back(switchSection(form, halloween, QStringLiteral("Halloween"), &Settings::setHolidayHalloween, s));
  sections.push_back(switchSection(form, cobwebs, QStringLiteral("Cobwebs"), &Settings::setHolidayCobwebs, s));
  sections.push_back(
      switchSection(form, trickOrTreat, QStringLiteral("Trick-or-treat"), &Settings::setHolidayTrickOrTreat, s));
  dressUp = std::make_unique<DressUpSection>(form, model);
  sections.push_back(dressUp->section);
  sections.push_back(switchSection(form, props, QStringLiteral("Props"), &Settings::setHolidayProps, s));
  refresh();
}

void HalloweenTab::refresh() {
  Settings& s = model.settings;
  const Defaults& d = model.defaults();
  const QString he = nameOr(d, QStringLiteral("he"));
  halloween->showValue(s.holidayHalloween());
  sections[0]->footnote()->setText(
      QStringLiteral("From the 17th a changing screen turns up now and then: %1 ducks behind it and comes out in "
                     "costume, mostly a little devil. On the 31st he's dressed up all day, and on the 1st he "
                     "changes back.")
          .arg(he));
  cobwebs->showValue(s.holidayCobwebs());
  sections[1]->footnote()->setText(
      QStringLiteral("Through October %1 hangs cobwebs in the corners of your windows now and then. They stay a few "
                     "minutes, then fall apart, or come down with the window when you close it. Clicks go straight "
                     "through them.")
          .arg(he));
  trickOrTreat->showValue(s.holidayTrickOrTreat());
  sections[2]->footnote()->setText(
      QStringLiteral("On the 31st, sweets drop from the top of the screen now and then and %1 collects them in a "
                     "pumpkin pail, eats a few, and comes trick-or-treating at your pointer. Off, there's no candy: "
                     "just the costume.")
          .arg(he));
  // Fills in section 3, value and footnote, which is why this function doesn't index it itself.
  dressUp->refresh(model);
  props->showValue(s.holidayProps());
  sections[4]->footnote()->setText(
      QStringLiteral("Lets %1 carry things that go with a costume, like a pitchfork.").arg(nameOr(d, QStringLiteral("him"))));
  // The rest follows the Halloween switch; their stored values stay.
  const bool on = s.holidayHalloween();
  // Starts at 1 because section 0 holds the main switch. Disabling that one too would leave no way
  // to turn Halloween back on from here.
  for (std::size_t i = 1; i < sections.size(); ++i) sections[i]->setRowsEnabled(on);
}

// ---- ThanksgivingTab ----

ThanksgivingTab::ThanksgivingTab(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  Settings& s = model.settings;
  // As on the Halloween tab, refresh() relies on this order: 0 Thanksgiving, 1 Black Friday, 2
  // dress up.
  sections.push_back(
      switchSection(form, thanksgiving, QStringLiteral("Thanksgiving"), &Settings::setHolidayThanksgiving, s));
  sections.push_back(
      switchSection(form, blackFriday, QStringLiteral("Black Friday"), &Settings::setHolidayBlackFriday, s));
  dressUp = std::make_unique<DressUpSection>(form, model);
  sections.push_back(dressUp->section);
  refresh();
}

void ThanksgivingTab::refresh() {
  Settings& s = model.settings;
  const QString he = nameOr(model.defaults(), QStringLiteral("he"));
  thanksgiving->showValue(s.holidayThanksgiving());
  sections[0]->footnote()->setText(
      QStringLiteral("In the two weeks before, a changing screen turns up now and then and %1 comes out as a "
                     "turkey, sometimes in a pilgrim hat. On the day he's a turkey all day, flapping his wings now "
                     "and then, and the next morning he changes back.")
          .arg(he));
  blackFriday->showValue(s.holidayBlackFriday());
  sections[1]->footnote()->setText(
      QStringLiteral("The day after, %1's himself again and out shopping, pushing a cart piled with presents about "
                     "your windows. It has a wonky wheel.")
          .arg(he));
  dressUp->refresh(model);
  const bool on = s.holidayThanksgiving();
  // Section 0 is left out so that its switch can still be turned back on.
  for (std::size_t i = 1; i < sections.size(); ++i) sections[i]->setRowsEnabled(on);
}

// ---- BirthdayTab ----

namespace {
// Gives the calendar day in the local time of the app's clock and drops the time of day. Going
// through the same clock keeps these dates consistent with startOfLocalDay().
QDate localDate(const Clock& clock, double wallSeconds) {
  const LocalDateTime t = clock.localDateTime(wallSeconds);
  return QDate(t.year, t.month, t.day);
}
}  // namespace

BirthdayTab::BirthdayTab(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  section = form->addSection();
  // One row: the text without a name, the date picker with one.
  auto* holder = new QWidget;
  auto* one = new QVBoxLayout(holder);
  one->setContentsMargins(0, 0, 0, 0);
  noBirthday = new QLabel(QStringLiteral("He doesn't have a birthday yet."), holder);
  one->addWidget(noBirthday);
  pickerRow = new QWidget(holder);
  one->addWidget(pickerRow);
  auto* row = new QHBoxLayout(pickerRow);
  row->setContentsMargins(0, 0, 0, 0);
  pickerLabel = new QLabel(pickerRow);
  pickerLabel->setTextFormat(Qt::PlainText);
  row->addWidget(pickerLabel);
  row->addStretch(1);
  picker = new QDateEdit(pickerRow);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
  pickerLabel->setBuddy(picker);
  row->addWidget(picker);
  section->addRow(holder);
  section->setFooter({});
  connect(picker, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    const Clock& clock = *this->model.sys.clock;
    // Stored as the start of that day where the user is: from today's
    // midnight to midday of the picked day, then back to its midnight (a
    // daylight-saving hour either way stays within the day).
    const double now = clock.wallNow();
    // Negative for a day in the past. Say it is 15:00 on 10 March and 8 March is picked: `days` is
    // -2, so `midday` is the midnight of 10 March minus 172800 plus 43200 seconds, or 36 hours
    // earlier, which is midday on 8 March. Its start of day is what gets stored.
    const double days = static_cast<double>(localDate(clock, now).daysTo(date));
    const double midday = clock.startOfLocalDay(now) + days * 86400 + 12 * 3600;
    this->model.settings.setFriendNamedOn(clock.startOfLocalDay(midday));
  });
  refresh();
}

void BirthdayTab::refresh() {
  const Defaults& d = model.defaults();
  const bool named = !storedFriendName(d).isEmpty();
  noBirthday->setVisible(!named);
  pickerRow->setVisible(named);
  // Without a name the picker is hidden and its old date is left alone. Returning here also avoids
  // reading the naming day below, which could record one.
  if (!named) {
    section->footnote()->setText(QStringLiteral("Give him a name in Appearance and that day becomes his birthday."));
    return;
  }
  section->footnote()->setText(QStringLiteral("The day you named him. A party to mark it each year is coming soon."));
  pickerLabel->setText(QStringLiteral("%1's birthday").arg(nameOr(d, QString())));
  const Clock& clock = *model.sys.clock;
  const double now = clock.wallNow();
  // Reading the day records today when a name has none yet.
  const double day = model.settings.friendNamedOn().value_or(now);
  // Setting the limit or the date can emit dateChanged, whose handler would store the shown day's
  // midnight over the recorded moment. A refresh must not write, so signals are held back and then
  // restored to their earlier state.
  const bool was = picker->blockSignals(true);
  // The limit goes first because setDate() is held to the range in force. If the pane stays open
  // past midnight, a date of today would otherwise be cut back to yesterday's limit.
  picker->setMaximumDate(localDate(clock, now));
  picker->setDate(localDate(clock, day));
  picker->blockSignals(was);
}

// ---- ComingSoonTab ----

ComingSoonTab::ComingSoonTab(HolidayTab holiday, QWidget* parent) : QWidget(parent), holiday_(holiday) {
  // The words are painted rather than put in a label, so assistive tools need them given here.
  setAccessibleName(QStringLiteral("Coming soon"));
}

void ComingSoonTab::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tint = tintOf(holiday_);
  QFont f = calloutFont(this);
  f.setWeight(QFont::Medium);
  const QFontMetricsF fm(f);
  const QString text = QStringLiteral("Coming soon");
  const QSizeF capsule(fm.horizontalAdvance(text) + 24, fm.height() + 10);
  // Symbol, gap and capsule together. With a height of 300 and a capsule 26 high, the block is 82
  // and `top` is (300 - 82) / 3, about 72.7, leaving about 145.3 below.
  const double block = 44 + 12 + capsule.height();
  // One flexible space above, two below: the placard sits in the upper third.
  const double top = (height() - block) / 3;
  const QRectF symbolRect(width() / 2.0 - 22, top, 44, 44);
  // The symbol filled with the tint's gradient.
  QImage mask(static_cast<int>(44 * devicePixelRatioF()), static_cast<int>(44 * devicePixelRatioF()),
              QImage::Format_ARGB32_Premultiplied);
  // The image is sized in device pixels, for example 88 by 88 at a ratio of 2. Setting the ratio
  // before painting lets the drawing below use 44-point coordinates and stay sharp.
  mask.setDevicePixelRatio(devicePixelRatioF());
  mask.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the image is drawn onto the widget.
    QPainter m(&mask);
    drawSymbol(m, symbol(holiday_), QRectF(0, 0, 44, 44), Qt::white);
    // From here on, new paint is kept only where the image is already opaque, so the gradient
    // takes the symbol's shape. The white drawn first supplies coverage, and its colour doesn't
    // show.
    m.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient g(0, 0, 0, 44);
    g.setColorAt(0, tint.lighter(118));
    g.setColorAt(1, tint);
    m.fillRect(QRectF(0, 0, 44, 44), g);
  }
  p.drawImage(symbolRect.topLeft(), mask);
  // For a QRectF, bottom() is exactly top plus height, so the gap is the full 12 counted in
  // `block`.
  const QRectF pill(width() / 2.0 - capsule.width() / 2, symbolRect.bottom() + 12, capsule.width(), capsule.height());
  QColor fill = tint;
  fill.setAlphaF(0.15f);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  p.setFont(f);
  p.setPen(tint);
  p.drawText(pill, Qt::AlignCenter, text);
}

// ---- HolidaysPane ----

HolidaysPane::HolidaysPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 16, 0, 0);
  col->setSpacing(0);
  auto* strip = new QHBoxLayout;
  strip->setSpacing(8 - 6);  // the tiles' frames hold their rings: 3 points each side
  strip->addStretch(1);
  for (HolidayTab t : allHolidayTabs()) {
    auto* tile = new HolidayTile(t, this);
    // `t` is captured by value, so each tile keeps its own holiday after the loop has moved on.
    connect(tile, &QAbstractButton::clicked, this, [this, t] { select(t); });
    tiles.push_back(tile);
    strip->addWidget(tile);
  }
  strip->addStretch(1);
  col->addLayout(strip);
  col->addSpacing(10);
  heading = new QLabel(this);
  heading->setFont(headlineFont(this));
  heading->setAlignment(Qt::AlignHCenter);
  col->addWidget(heading);
  col->addSpacing(2);
  dates = new QLabel(this);
  dates->setFont(calloutFont(this));
  useSecondaryText(dates);
  dates->setAlignment(Qt::AlignHCenter);
  col->addWidget(dates);
  col->addSpacing(2);
  tabs = new QStackedWidget(this);
  col->addWidget(tabs, 1);
  // These pages are children of `tabs` and refresh themselves as they are built. All must exist
  // before the refresh() below, which may show one of them.
  halloweenTab = new HalloweenTab(model, tabs);
  thanksgivingTab = new ThanksgivingTab(model, tabs);
  birthdayTab = new BirthdayTab(model, tabs);
  tabs->addWidget(halloweenTab);
  tabs->addWidget(thanksgivingTab);
  tabs->addWidget(birthdayTab);
  refresh();
}

HolidayTab HolidaysPane::current() const {
  const auto stored = model.defaults().stringValue(kSettingsHolidayTabKey);
  // There are two fallbacks: the first covers nothing stored, the second a stored string that
  // matches no holiday.
  return holidayTabFromRaw(stored.value_or("halloween")).value_or(HolidayTab::halloween);
}

// Only stores the choice. The tiles, heading and page change when refresh() next runs.
void HolidaysPane::select(HolidayTab tab) { model.defaults().set(kSettingsHolidayTabKey, rawValue(tab)); }

// Works out the current holiday once and uses it for the tiles, texts and page, so they agree.
// Only the page about to be shown is refreshed; a hidden one may hold old values until it is
// chosen.
void HolidaysPane::refresh() {
  const HolidayTab now = current();
  for (HolidayTile* t : tiles) t->setCurrent(t->tab() == now);
  heading->setText(title(now));
  dates->setText(dateText(now));
  switch (now) {
    case HolidayTab::halloween:
      halloweenTab->refresh();
      tabs->setCurrentWidget(halloweenTab);
      break;
    case HolidayTab::thanksgiving:
      thanksgivingTab->refresh();
      tabs->setCurrentWidget(thanksgivingTab);
      break;
    case HolidayTab::birthday:
      birthdayTab->refresh();
      tabs->setCurrentWidget(birthdayTab);
      break;
    default: {
      // The remaining seven holidays share this branch. Looking for an existing page first means
      // each gets at most one, however often it is chosen.
      auto it = std::find_if(comingSoon.begin(), comingSoon.end(), [now](ComingSoonTab* c) { return c->holiday() == now; });
      if (it == comingSoon.end()) {
        comingSoon.push_back(new ComingSoonTab(now, tabs));
        tabs->addWidget(comingSoon.back());
        // push_back() may move the vector's storage and invalidates the old end iterator, so `it`
        // is taken again from the new end.
        it = comingSoon.end() - 1;
      }
      tabs->setCurrentWidget(*it);
    }
  }
}

}  // namespace mossbit
