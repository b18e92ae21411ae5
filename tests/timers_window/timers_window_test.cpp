// The Timers window, driven as the user drives it (offscreen): typing in the
// time field, arrow keys, chips, the options, Start, and the running list.

#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_fixture.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "timers/notifier.h"
#include "timers/window/running_list.h"
#include "timers/window/timers_panel.h"
#include "timers/window/timers_pieces.h"
#include "timers/window/timers_view.h"

namespace mossbit {
namespace {

// Made before the fixture's widgets: one application for the whole program.
struct WithApplication {
  WithApplication() { testing::ensureApplication(); }
};

// A window over the simulated desktop, as the program makes it.
struct Window {
  explicit Window(sim::SimDesktop& desk)
      : store(*desk.defaults, desk.clock, &desk.log),
        notifier(desk.facilities()),
        panel(store, notifier, desk.facilities(), [this] { ++consentAsked; }) {}
  TimerStore store;
  Notifier notifier;
  int consentAsked = 0;
  TimersPanel panel;
  TimersView& view = *panel.view;
};

struct TimersWindowTest : ::testing::Test, WithApplication {
  sim::SimDesktop desk;
  std::unique_ptr<Window> w = std::make_unique<Window>(desk);
  TimersView& view() { return w->view; }
  QString field() { return view().timeField->text(); }

  // Replaces the field's text by typing, as the user does after the window
  // selected it.
  void type(const QString& text) {
    view().timeField->selectAll();
    QTest::keyClick(view().timeField, Qt::Key_Backspace);
    QTest::keyClicks(view().timeField, text);
  }
  void key(Qt::Key k) { QTest::keyClick(view().timeField, k); }
  // The titles of the chips shown as selected.
  QStringList selectedChips() {
    QStringList out;
    for (ChipButton* b : view().chipButtons) {
      if (b->selected()) out << b->text();
    }
    return out;
  }
  // Lays the window out again and lets removed rows go, as the event loop would.
  // Each round lays out one more level (rows, card, window).
  void settle() {
    for (int round = 0; round < 4; ++round) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::sendPostedEvents();
    }
  }
  // The window as the one the user works in, so that the keyboard reaches it.
  void activate() { QApplication::setActiveWindow(&w->panel); }
};

TEST_F(TimersWindowTest, ReturnStartsATimerOfTheTypedLength) {
  struct Case {
    const char* typed;
    double seconds;  // of the timer started, from 5:00
    const char* shown;
  };
  const Case cases[] = {
      {"1:30", 90, "1:30"},      {"1:30:00", 5400, "1:30:00"}, {":45", 45, "0:45"},
      {"5:", 300, "5:00"},       {"1:75", 135, "2:15"},        {"1:2:3:4", 300, "5:00"},
      {"1: 30", 300, "5:00"},    {"25", 1500, "25:00"},        {"1.5", 90, "1:30"},
      {"90 s", 90, "1:30"},      {"2H", 7200, "2:00:00"},      {"5min", 300, "5:00"},
      {"1h30m", 300, "5:00"},    {"0.5s", 300, "5:00"},        {"1.4s", 1, "0:01"},
      {"-5", 300, "5:00"},       {"48h", 86400, "24:00:00"},   {"   ", 300, "5:00"},
      {":", 300, "5:00"},
  };
  w->panel.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->store.timers.clear();
    w->panel.model.setSeconds(300);
    type(QString::fromUtf8(c.typed));
    key(Qt::Key_Return);
    ASSERT_EQ(w->store.timers.size(), 1u);
    EXPECT_EQ(w->store.timers[0].duration, c.seconds);
    EXPECT_EQ(w->store.timers[0].fireDate, desk.clock.wallNow() + c.seconds);
    EXPECT_EQ(field(), c.shown);
    EXPECT_EQ(view().timeField->selectedText(), c.shown);  // ready for the next length
  }
  // The started timer is in the store's saved list.
  EXPECT_EQ(TimerStore(*desk.defaults, desk.clock, &desk.log).timers, w->store.timers);
}

TEST_F(TimersWindowTest, ArrowKeysChangeTheLengthAMinuteAtATime) {
  struct Step {
    const char* typed;  // replaces the field first; null keeps it
    Qt::Key key;
    const char* shown;
  };
  const Step steps[] = {
      {"1:30", Qt::Key_Down, "1:00"},   // no Return: the key commits first
      {nullptr, Qt::Key_Down, "1:00"},  // never below a minute
      {"0:45", Qt::Key_Down, "1:00"},
      {"1:30", Qt::Key_Up, "2:30"},
      {"24:00:00", Qt::Key_Up, "24:01:00"},
      {nullptr, Qt::Key_Up, "24:01:00"},  // the commit caps at a day, then a minute more
  };
  w->panel.show();
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.typed ? s.typed : "(kept)") + (s.key == Qt::Key_Up ? " up" : " down"));
    if (s.typed) type(QString::fromUtf8(s.typed));
    key(s.key);
    EXPECT_EQ(field(), s.shown);
  }
  // Start brings the 24:01:00 back to a day.
  key(Qt::Key_Return);
  ASSERT_EQ(w->store.timers.size(), 1u);
  EXPECT_EQ(w->store.timers[0].duration, 86400);
  EXPECT_EQ(field(), "24:00:00");
}

TEST_F(TimersWindowTest, AChipSetsTheFieldWithoutReadingIt) {
  w->panel.show();
  const QStringList titles = {"1m", "5m", "10m", "15m", "30m", "1h"};
  ASSERT_EQ(view().chipButtons.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(view().chipButtons[i]->text(), titles[i]);
  EXPECT_EQ(selectedChips(), QStringList{"5m"});
  type("5:00.4");
  key(Qt::Key_Return);  // rounds to 300
  EXPECT_EQ(selectedChips(), QStringList{"5m"});

  w->store.timers.clear();
  type("12");  // not committed
  QTest::mouseClick(view().chipButtons[5], Qt::LeftButton);
  EXPECT_EQ(field(), "1:00:00");
  EXPECT_EQ(w->panel.model.seconds(), 3600);
  EXPECT_EQ(selectedChips(), QStringList{"1h"});
  EXPECT_TRUE(view().chipButtons[5]->isChecked());
  EXPECT_FALSE(view().chipButtons[1]->isChecked());
  EXPECT_TRUE(w->store.timers.empty());
  EXPECT_EQ(view().chipButtons[5]->focusPolicy(), Qt::NoFocus);  // the keyboard stays in the field
  // Clicking the selected chip again keeps it selected.
  QTest::mouseClick(view().chipButtons[5], Qt::LeftButton);
  EXPECT_EQ(selectedChips(), QStringList{"1h"});
  EXPECT_TRUE(view().chipButtons[5]->isChecked());
}

TEST_F(TimersWindowTest, TheSelectedChipIsTheCommittedLengthsUntilTheTextIsCommitted) {
  w->panel.show();
  // Typing changes neither the length nor its chip; a commit moves both.
  const struct {
    const char* typed;
    bool commit;  // then leaves the field, as a click elsewhere does
    QStringList selected;
    double seconds;
  } steps[] = {
      {"10", false, {"5m"}, 300},         {"", false, {"5m"}, 300},       {"nonsense", false, {"5m"}, 300},
      {"10", true, {"10m"}, 600},         {"1:00:00", false, {"10m"}, 600}, {"90s", false, {"10m"}, 600},
      {"1:00:00", true, {"1h"}, 3600},    {"90s", true, {}, 90},          {"nonsense", true, {}, 90},
      {"5:00.4", true, {"5m"}, 300},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.typed) + (step.commit ? " committed" : ""));
    type(QString::fromUtf8(step.typed));
    if (step.commit) view().commit();
    EXPECT_EQ(selectedChips(), step.selected);
    EXPECT_EQ(w->panel.model.seconds(), step.seconds);
  }
}

TEST_F(TimersWindowTest, ChoicesStayForTheNextOpeningAndReachANewWindowThroughTheSettings) {
  w->panel.show();
  TimersView& v = view();
  type("1:30");
  QTest::keyClicks(v.labelField, "Tea");
  v.notifySwitch->click();
  ASSERT_EQ(v.soundPicker->count(), 16);
  EXPECT_EQ(v.soundPicker->itemText(0), "None");
  EXPECT_TRUE(v.soundPicker->itemText(1).isEmpty());  // the separator
  EXPECT_EQ(v.soundPicker->itemText(2), "Glass");
  EXPECT_EQ(v.soundPicker->itemText(15), "Basso");
  emit v.soundPicker->activated(v.soundPicker->findText("Frog"));
  EXPECT_EQ(desk.extras->sounds.played, std::vector<std::string>{"Frog"});

  // Closed and opened again, all is as it was, the typed length committed.
  w->panel.close();
  w->panel.show();
  EXPECT_EQ(field(), "1:30");
  EXPECT_EQ(v.labelField->text(), "Tea");
  EXPECT_FALSE(v.notifySwitch->isChecked());
  EXPECT_EQ(v.soundPicker->currentText(), "Frog");

  QTest::keyClick(v.labelField, Qt::Key_Return);  // Return in the label field starts too
  ASSERT_EQ(w->store.timers.size(), 1u);
  EXPECT_EQ(w->store.timers[0].label, "Tea");
  EXPECT_EQ(w->store.timers[0].duration, 90);
  EXPECT_FALSE(w->store.timers[0].notify);
  EXPECT_EQ(w->store.timers[0].sound, "Frog");
  EXPECT_TRUE(v.labelField->text().isEmpty());

  // A new window (the next run) reads length, switches and sound back.
  w.reset();
  w = std::make_unique<Window>(desk);
  w->panel.show();
  EXPECT_EQ(field(), "1:30");
  EXPECT_TRUE(view().labelField->text().isEmpty());
  EXPECT_FALSE(view().notifySwitch->isChecked());
  EXPECT_TRUE(view().rattleSwitch->isChecked());
  EXPECT_EQ(view().soundPicker->currentText(), "Frog");
  // Choosing "None" stores no sound.
  emit view().soundPicker->activated(0);
  key(Qt::Key_Return);
  EXPECT_EQ(w->store.timers.back().sound, "");
  EXPECT_EQ(desk.defaults->stringValue("timer_sound"), "");
}

TEST_F(TimersWindowTest, RunningTimersCountDownEachSecondWhileOpenAndCanBeCancelled) {
  const std::size_t timersBefore = desk.runLoop.repeatingCount();
  TimersView& v = view();
  EXPECT_FALSE(v.runningSection->isVisibleTo(&w->panel));
  w->panel.show();
  settle();
  const int emptyHeight = w->panel.height();
  type("1:30");
  QTest::keyClicks(v.labelField, "Tea & <b>cake</b>");
  key(Qt::Key_Return);
  type("10");
  key(Qt::Key_Return);
  EXPECT_TRUE(v.runningSection->isVisibleTo(&w->panel));
  settle();
  EXPECT_GT(w->panel.height(), emptyHeight);  // the window grew to show them
  ASSERT_EQ(v.runningList->rows.size(), 2u);
  EXPECT_EQ(v.runningList->rows[0]->name->text(), "Tea & <b>cake</b>");  // as typed, not markup
  EXPECT_EQ(v.runningList->rows[1]->name->text(), "Timer");
  EXPECT_EQ(v.runningList->rows[0]->left->text(), "1:30");
  EXPECT_TRUE(v.runningList->rows[0]->ends->text().startsWith("Ends "));
  EXPECT_EQ(v.runningList->rows[0]->ring->fraction(), 0);

  // One refresh a second, drawn against the model's clock.
  EXPECT_EQ(desk.runLoop.repeatingCount(), timersBefore + 1);
  desk.runLoop.runFor(1.0);
  EXPECT_EQ(v.runningList->rows[0]->left->text(), "1:29");
  EXPECT_EQ(v.runningList->rows[1]->left->text(), "9:59");
  EXPECT_NEAR(v.runningList->rows[0]->ring->fraction(), 1.0 / 90, 1e-9);
  // Past due and not yet taken by him: 0:00 and a full ring.
  desk.runLoop.runFor(95);
  EXPECT_EQ(v.runningList->rows[0]->left->text(), "0:00");
  EXPECT_EQ(v.runningList->rows[0]->ring->fraction(), 1);

  // Closed, the refresh is gone and nothing is redrawn.
  w->panel.close();
  EXPECT_EQ(w->panel.refresh, 0u);
  EXPECT_EQ(desk.runLoop.repeatingCount(), timersBefore);
  desk.runLoop.runFor(5);
  EXPECT_EQ(v.runningList->rows[1]->left->text(), "8:24");
  // Shown again (twice): one refresh, the list current at once.
  w->panel.show();
  w->panel.show();
  EXPECT_EQ(desk.runLoop.repeatingCount(), timersBefore + 1);
  EXPECT_EQ(v.runningList->rows[1]->left->text(), "8:19");

  // Cancelling the first leaves the other alone; cancelling it empties the list.
  QTest::mouseClick(v.runningList->rows[0]->cancel, Qt::LeftButton);
  settle();
  ASSERT_EQ(w->store.timers.size(), 1u);
  ASSERT_EQ(v.runningList->rows.size(), 1u);
  EXPECT_EQ(v.runningList->rows[0]->name->text(), "Timer");
  EXPECT_EQ(v.runningList->rows[0]->cancel->toolTip(), "Cancel this timer");
  QTest::mouseClick(v.runningList->rows[0]->cancel, Qt::LeftButton);
  settle();
  EXPECT_TRUE(w->store.timers.empty());
  EXPECT_FALSE(v.runningSection->isVisibleTo(&w->panel));
  EXPECT_EQ(w->panel.height(), emptyHeight);
}

TEST_F(TimersWindowTest, ReturnStartsTheTimerOnceFromAnyControl) {
  // Start Timer is the default button: wherever the keyboard is, Return (or
  // the keypad's Enter) starts one timer, also where a text field takes it
  // first to commit the typed length.
  desk.extras->accessibility.setTrusted(false);  // "Allow…" is on show
  w->panel.show();
  activate();
  TimersView& v = view();
  key(Qt::Key_Return);  // a running row to stand on
  settle();
  ASSERT_EQ(v.runningList->rows.size(), 1u);
  ASSERT_TRUE(v.allowButton->isVisibleTo(&w->panel));
  const std::pair<const char*, QWidget*> controls[] = {
      {"time field", v.timeField},       {"label field", v.labelField},
      {"notification", v.notifySwitch},  {"rattle", v.rattleSwitch},
      {"sound", v.soundPicker},          {"allow", v.allowButton},
      {"start", v.startButton},          {"cancel", v.runningList->rows[0]->cancel},
  };
  for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
    for (const auto& [name, control] : controls) {
      SCOPED_TRACE(std::string(name) + (k == Qt::Key_Enter ? " enter" : " return"));
      control->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), control);
      const std::size_t before = w->store.timers.size();
      QTest::keyClick(control, k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      settle();
      EXPECT_EQ(w->store.timers.size(), before + 1);
      EXPECT_TRUE(v.notifySwitch->isChecked());  // pressed, it would have turned off
      EXPECT_EQ(QApplication::focusWidget(), v.timeField);  // ready for the next length
      EXPECT_EQ(w->consentAsked, 0);
    }
  }
  // Typed and not yet committed, the length is read first.
  type("1:30");
  v.notifySwitch->setFocus(Qt::TabFocusReason);
  QTest::keyClick(v.notifySwitch, Qt::Key_Return);
  EXPECT_EQ(w->store.timers.front().duration, 90);  // the soonest due
  // With neither notification nor rattle, Return starts nothing.
  v.notifySwitch->click();
  v.rattleSwitch->click();
  const std::size_t before = w->store.timers.size();
  for (QWidget* control : {static_cast<QWidget*>(v.timeField), static_cast<QWidget*>(v.soundPicker)}) {
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Return);
  }
  EXPECT_EQ(w->store.timers.size(), before);
}

// A held key comes as one press, then, while it stays down, the keyboard's
// repeats: each a release and a press, marked as repeated, or (as the X
// server's repeats reach a busy program) unmarked but stamped with one and
// the same time. A new press after the release starts the next timer.
TEST_F(TimersWindowTest, AHeldReturnStartsOneTimer) {
  desk.extras->accessibility.setTrusted(false);  // "Allow…" is on show
  w->panel.show();
  activate();
  TimersView& v = view();
  key(Qt::Key_Return);  // a running row to hold it on
  settle();
  ASSERT_EQ(v.runningList->rows.size(), 1u);
  const std::pair<const char*, QWidget*> controls[] = {
      {"time field", v.timeField},    {"label field", v.labelField}, {"notification", v.notifySwitch},
      {"sound", v.soundPicker},       {"allow", v.allowButton},      {"start", v.startButton},
      {"cancel", v.runningList->rows[0]->cancel},
  };
  // X server times, in milliseconds.
  unsigned long long time = 5000;
  const auto send = [&](QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers mods, bool marked, unsigned long long at) {
    QKeyEvent e(type, k, mods, QStringLiteral("\r"), marked);
    e.setTimestamp(at);
    // Through the window, as the platform delivers it, to the control with the keyboard.
    QApplication::sendEvent(w->panel.windowHandle(), &e);
  };
  for (const bool marked : {true, false})
  for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
    const Qt::KeyboardModifiers mods = k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    for (const auto& [name, control] : controls) {
      SCOPED_TRACE(std::string(name) + (k == Qt::Key_Enter ? " enter" : " return") +
                   (marked ? ", repeats marked" : ", repeats stamped alike"));
      control->setFocus(Qt::TabFocusReason);
      const std::size_t before = w->store.timers.size();
      send(QEvent::KeyPress, k, mods, false, time += 300);
      time += 660;  // the delay before the first repeat
      for (int repeat = 0; repeat < 22; ++repeat) {  // 1.5 s of a keyboard's repeats
        const unsigned long long at = marked ? 0 : (time += 40);
        send(QEvent::KeyRelease, k, mods, marked, at);
        send(QEvent::KeyPress, k, mods, marked, at);
      }
      send(QEvent::KeyRelease, k, mods, false, time += 25);
      settle();
      EXPECT_EQ(w->store.timers.size(), before + 1);
      // Pressed again, quickly: another timer.
      send(QEvent::KeyPress, k, mods, false, time += 90);
      send(QEvent::KeyRelease, k, mods, false, time += 80);
      settle();
      EXPECT_EQ(w->store.timers.size(), before + 2);
    }
  }
}

// A store of `count` timers, one a second from an hour on, labelled
// "Tea 0", "Tea 1"...
void fillStore(TimerStore& store, double wallNow, int count) {
  store.timers.clear();
  for (int i = 0; i < count; ++i) {
    FriendTimer t;
    t.id = *Uuid::parse(QStringLiteral("6F1C2D3E-4A5B-4C6D-8E9F-%1").arg(i, 12, 16, QChar('0')).toStdString());
    t.label = "Tea " + std::to_string(i);
    t.duration = 3600 + i;
    t.fireDate = wallNow + 3600 + i;
    store.timers.push_back(t);
  }
}

TEST_F(TimersWindowTest, AThousandTimersMakeNoMoreWindowThanFive) {
  // What the window is made of, and its height, with five timers and then
  // with a thousand: the same.
  fillStore(w->store, desk.clock.wallNow(), 5);
  w->panel.show();
  settle();
  const QSize five = w->panel.size();
  const auto fiveWidgets = w->panel.findChildren<QWidget*>().size();
  fillStore(w->store, desk.clock.wallNow(), 1000);
  desk.runLoop.runFor(1.0);  // the window's own refresh
  settle();
  EXPECT_EQ(w->panel.findChildren<QWidget*>().size(), fiveWidgets);
  EXPECT_EQ(w->panel.size(), five);
}

TEST_F(TimersWindowTest, AThousandTimersScrollByPointerAndKeyboard) {
  fillStore(w->store, desk.clock.wallNow(), 1000);
  w->panel.show();
  activate();
  settle();
  RunningList& list = *view().runningList;
  const auto shownLabels = [&] {
    QStringList out;
    for (RunningRow* row : list.rows) out << row->name->text();
    return out;
  };
  ASSERT_EQ(list.rows.size(), 5u);
  EXPECT_TRUE(list.scrollBar->isVisibleTo(&w->panel));
  EXPECT_EQ(list.scrollBar->maximum(), 995);
  EXPECT_EQ(shownLabels(), QStringList({"Tea 0", "Tea 1", "Tea 2", "Tea 3", "Tea 4"}));

  // The wheel over the rows scrolls them.
  const QPointF over = list.rows[2]->geometry().center();
  QWheelEvent wheel(over, list.mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&list, &wheel);
  EXPECT_GT(list.first(), 0u);
  EXPECT_EQ(list.rows[0]->name->text(), QString("Tea %1").arg(list.first()));

  // Keys on the rows' cancel buttons: Home, Down past the last row, End,
  // Page Up; the keyboard stays on a row of the list throughout.
  QToolButton* focused = nullptr;
  const auto press = [&](Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
    focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
  };
  list.rows[2]->cancel->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Home);
  EXPECT_EQ(list.first(), 0u);
  EXPECT_EQ(focused, list.rows[0]->cancel);
  for (int i = 0; i < 5; ++i) press(Qt::Key_Down);
  EXPECT_EQ(focused, list.rows[4]->cancel);
  EXPECT_EQ(shownLabels(), QStringList({"Tea 1", "Tea 2", "Tea 3", "Tea 4", "Tea 5"}));
  press(Qt::Key_End);
  EXPECT_EQ(focused, list.rows[4]->cancel);
  EXPECT_EQ(list.rows[4]->name->text(), "Tea 999");
  press(Qt::Key_PageUp);
  EXPECT_EQ(list.rows[4]->name->text(), "Tea 994");
  press(Qt::Key_Up);
  EXPECT_EQ(focused, list.rows[3]->cancel);

  // Space cancels the timer of the focused row, and that one only; the row
  // then shows the next one.
  const Uuid gone = list.rows[3]->id();
  ASSERT_EQ(list.rows[3]->name->text(), "Tea 993");
  press(Qt::Key_Space);
  settle();
  ASSERT_EQ(w->store.timers.size(), 999u);
  EXPECT_TRUE(std::none_of(w->store.timers.begin(), w->store.timers.end(),
                           [&](const FriendTimer& t) { return t.id == gone; }));
  EXPECT_EQ(list.rows[3]->name->text(), "Tea 994");
  EXPECT_EQ(focused, list.rows[3]->cancel);

  // The time left counts down in the rows on show.
  const QString left = list.rows[0]->left->text();
  desk.runLoop.runFor(1.0);
  EXPECT_NE(list.rows[0]->left->text(), left);

  // Timers going (here all but three, as when they ring) shorten the list
  // at the next refresh: no scroll bar, the keyboard on the last row.
  w->store.timers.resize(3);
  list.rows[4]->cancel->setFocus(Qt::TabFocusReason);
  desk.runLoop.runFor(1.0);
  settle();
  EXPECT_EQ(shownLabels(), QStringList({"Tea 0", "Tea 1", "Tea 2"}));
  EXPECT_FALSE(list.scrollBar->isVisibleTo(&w->panel));
  EXPECT_EQ(QApplication::focusWidget(), list.rows[2]->cancel);
}

TEST_F(TimersWindowTest, TheHintSaysWhatTheTimerCanDoAndOffersConsent) {
  struct Case {
    bool notify, rattle, consent;
    const char* name;  // stored friendName; null for none
    const char* hint;  // null: no hint
    bool allow, canStart;
  };
  const Case cases[] = {
      {false, false, false, nullptr, "Turn on the notification, the rattle, or both.", false, false},
      {true, true, false, nullptr, "Shaking other apps' windows needs your permission.", true, true},
      {false, true, true, nullptr,
       "He jumps on the window he's on, or head-butts the one above, until you click him.", false, true},
      {true, true, true, "Bob <i>",
       "Bob <i> jumps on the window he's on, or head-butts the one above, until you click him.", false, true},
      // A long name is cut between characters as people see them (families
      // of five code points each here).
      {false, true, true, "\U0001F468\u200D\U0001F469\u200D\U0001F467" "0123456789012345678901234567890123",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467" "012345678901234567890123456789\u2026 jumps on the window he's on, "
       "or head-butts the one above, until you click him.",
       false, true},
      // A name that turns text backwards does so only inside itself.
      {true, true, true, "\u202EPip",
       "\u2068\u202EPip\u202C\u2069 jumps on the window he's on, or head-butts the one above, until you click him.",
       false, true},
      {true, false, false, nullptr, nullptr, false, true},
  };
  w->panel.show();
  TimersView& v = view();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint ? c.hint : "no hint");
    if (c.name) desk.defaults->set("friendName", c.name);
    else desk.defaults->remove("friendName");
    desk.extras->accessibility.setTrusted(c.consent);
    if (v.notifySwitch->isChecked() != c.notify) v.notifySwitch->click();
    if (v.rattleSwitch->isChecked() != c.rattle) v.rattleSwitch->click();
    desk.runLoop.runFor(1.0);  // the consent is read again each second
    EXPECT_EQ(v.hintText->isVisibleTo(&w->panel), c.hint != nullptr);
    if (c.hint) {
      EXPECT_EQ(v.hintText->text(), c.hint);
    }
    EXPECT_EQ(v.hintText->textFormat(), Qt::PlainText);
    EXPECT_EQ(v.allowButton->isVisibleTo(&w->panel), c.allow);
    EXPECT_EQ(v.startButton->isEnabled(), c.canStart);
  }
  // "Allow…" asks for consent.
  desk.extras->accessibility.setTrusted(false);
  v.rattleSwitch->click();
  ASSERT_TRUE(v.allowButton->isVisibleTo(&w->panel));
  v.allowButton->click();
  EXPECT_EQ(w->consentAsked, 1);
}

// Start Timer shows in the accent colour while it can start a timer; with
// neither notification nor rattle it is drawn as the theme draws any
// disabled default button, not in the accent colour.
TEST_F(TimersWindowTest, ADisabledStartButtonLooksAsTheThemeDrawsADisabledButton) {
  w->panel.show();
  settle();
  QPushButton& start = *view().startButton;
  ASSERT_TRUE(start.isEnabled());
  const QPalette theme = QApplication::palette(&start);
  EXPECT_EQ(start.palette().color(QPalette::Active, QPalette::Button), theme.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(start.palette().color(QPalette::Inactive, QPalette::Button), theme.color(QPalette::Active, QPalette::Highlight));
  const auto picture = [](QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage enabled = picture(start);

  view().notifySwitch->click();
  view().rattleSwitch->click();
  settle();
  ASSERT_FALSE(start.isEnabled());
  // A button of the theme's own, disabled, the same size and text.
  QPushButton plain(start.text());
  plain.setDefault(true);
  plain.setFont(start.font());
  plain.setEnabled(false);
  plain.resize(start.size());
  const QImage disabled = picture(start);
  EXPECT_EQ(disabled, picture(plain));
  EXPECT_NE(disabled, enabled);
  for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText}) {
    EXPECT_EQ(start.palette().color(QPalette::Disabled, role), theme.color(QPalette::Disabled, role));
  }
}

TEST_F(TimersWindowTest, OutsideNumbersOpenTheWindowSafely) {
  // A length beyond any timer, or not a number at all, and a running timer
  // due in a far future, as a hand-edited settings file may hold them.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {1e307, "5:00"}, {"ten", "0:01"}, {-1e308, "5:00"},  // no number reads as 0 minutes
  };
  for (const auto& [minutes, shown] : cases) {
    SCOPED_TRACE(minutes.dump());
    sim::SimDesktop d;
    d.defaults->set("timer_minutes", minutes);
    d.defaults->set("timers",
                    R"([{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","label":"Far","duration":1e300,)"
                    R"("fireDate":1e300,"notify":true,"rattle":false,"sound":""}])");
    Window far(d);
    far.panel.show();
    EXPECT_EQ(far.view.timeField->text(), shown);
    ASSERT_EQ(far.view.runningList->rows.size(), 1u);
    EXPECT_EQ(far.view.runningList->rows[0]->left->text(), "277777:46:40");  // shown at most a billion seconds
    d.runLoop.runFor(1);
  }
}

// Dragged by its background (a margin, a text: anywhere no control takes
// the press) the window moves with the pointer; here, with no window
// manager to ask, by itself. A drag that starts on a control moves nothing.
TEST_F(TimersWindowTest, DraggedByItsBackgroundTheWindowMoves) {
  TimersPanel& p = w->panel;
  p.show();
  settle();
  desk.pointer.setButtons(1);  // the display's own word: the left button is down
  TimersView& v = view();
  const QPoint margin(6, v.height() / 2);  // left of everything, in the 20-point inset
  ASSERT_EQ(v.childAt(margin), nullptr);
  const struct {
    const char* where;
    QWidget* widget;
    QPoint at;
    bool moves;
  } cases[] = {
      {"the left margin", &v, margin, true},
      {"the hint's text", v.hintText, QPoint(2, 2), true},
      {"the time field", v.timeField, QPoint(10, 10), false},
      {"a chip", v.chipButtons[0], QPoint(4, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(c.widget->isVisible());
    const QPoint before = p.pos();
    QTest::mousePress(c.widget, Qt::LeftButton, {}, c.at);
    QTest::mouseMove(c.widget, c.at + QPoint(40, 25));
    QTest::mouseRelease(c.widget, Qt::LeftButton, {}, c.at + QPoint(40, 25));
    EXPECT_EQ(p.pos(), c.moves ? before + QPoint(40, 25) : before);
  }
  // A click, or a drag shorter than the desktop's drag distance, moves
  // nothing; nor does a drag handled after the button was let go.
  const int short_ = QApplication::startDragDistance() / 2;
  for (const bool letGo : {false, true}) {
    const QPoint before = p.pos();
    desk.pointer.setButtons(letGo ? 0 : 1);
    QTest::mousePress(&v, Qt::LeftButton, {}, margin);
    QTest::mouseMove(&v, margin + QPoint(short_, 0));
    if (letGo) QTest::mouseMove(&v, margin + QPoint(40, 25));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, margin);
    EXPECT_EQ(p.pos(), before) << (letGo ? "let go" : "short");
  }
}

TEST_F(TimersWindowTest, AFloatingWindowThatHidesWhenClosed) {
  TimersPanel& p = w->panel;
  EXPECT_EQ(p.windowTitle(), "Timers");
  EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(p.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(p.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(view().width(), 340);
  EXPECT_EQ(view().timeField->placeholderText(), "0:00");
  // The time field at 54 points, light, whatever the desktop's text size.
  EXPECT_EQ(view().timeField->font().pixelSize(), 54);
  EXPECT_EQ(view().timeField->font().weight(), QFont::Light);
  EXPECT_EQ(view().startButton->text(), "Start Timer");

  p.show();
  EXPECT_EQ(view().timeField->selectedText(), "5:00");  // typing replaces it
  const int focusRequests = p.model.focusRequest();
  EXPECT_TRUE(p.isVisible());
  p.move(p.pos() + QPoint(30, 20));
  const QPoint placed = p.pos();
  QTest::keyClick(&p, Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(p.refresh, 0u);
  p.show();
  EXPECT_EQ(p.pos(), placed);
  EXPECT_EQ(p.model.focusRequest(), focusRequests + 1);
}

}  // namespace
}  // namespace mossbit
