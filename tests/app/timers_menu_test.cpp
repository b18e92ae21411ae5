#include "app/timers_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include "cursor_xs.h"
#include "platform/sim/sim_core.h"
#include "timers/timer_store.h"

namespace mossbit {
namespace {

// Made before the fixture's widgets: one application for the whole program.
struct WithApplication {
  WithApplication() {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

struct TimersMenuTest : ::testing::Test, WithApplication {
  static QStringList titles(const QMenu& m) {
    QStringList out;
    for (const QAction* a : m.actions()) out << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return out;
  }
  static FriendTimer timer(const char* id, const char* label, double fireDate) {
    FriendTimer t;
    t.id = *Uuid::parse(id);
    t.label = label;
    t.fireDate = fireDate;
    return t;
  }
  QMenu menu;
  int stops = 0, shows = 0;
  std::vector<int> quick;
  TimersMenuCommands commands{[this] { ++stops; }, [this] { ++shows; }, [this](int m) { quick.push_back(m); }};
};

TEST_F(TimersMenuTest, EmptyMenu) {
  fillTimersMenu(menu, {}, 0, std::nullopt, commands);
  EXPECT_EQ(titles(menu), (QStringList{"No timers running", "---", "New Timer\u2026", "---", "5 Minutes",
                                       "15 Minutes", "30 Minutes", "1 Hour"}));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  for (int i = 4; i < 8; ++i) menu.actions()[i]->trigger();
  EXPECT_EQ(quick, (std::vector<int>{5, 15, 30, 60}));
  menu.actions()[2]->trigger();
  EXPECT_EQ(shows, 1);
}

TEST_F(TimersMenuTest, RingingAlarmAndRunningTimersCountingDown) {
  const std::vector<FriendTimer> timers = {
      timer("00000000-0000-4000-8000-00000000000A", "", 1300),
      timer("00000000-0000-4000-8000-00000000000B", "Tea & <b>cake</b>", 1000 + 3600),
      timer("00000000-0000-4000-8000-00000000000C", "Late", 900),  // already due
  };
  fillTimersMenu(menu, timers, 1000, std::string("Tea"), commands);
  const QStringList t = titles(menu);
  ASSERT_GE(t.size(), 5);
  EXPECT_EQ(t[0], "Stop Alarm: Tea");
  EXPECT_EQ(t[1], "---");
  EXPECT_EQ(t[2], "Timer \u2014 5:00");
  EXPECT_EQ(t[3], "Tea && <b>cake</b> \u2014 1:00:00");  // '&' is no mnemonic
  EXPECT_EQ(t[4], "Late \u2014 0:00");
  EXPECT_EQ(menu.actions()[2]->data().toString(), "00000000-0000-4000-8000-00000000000A");

  menu.actions()[0]->trigger();
  menu.actions()[3]->trigger();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(shows, 1);

  // A second later; the first timer was cancelled meanwhile and keeps its title.
  refreshTimersMenuTitles(menu, {timers[1], timers[2]}, 1001);
  EXPECT_EQ(menu.actions()[2]->text(), "Timer \u2014 5:00");
  EXPECT_EQ(menu.actions()[3]->text(), "Tea && <b>cake</b> \u2014 59:59");

  // Refilling drops the stop item and the cancelled timer.
  fillTimersMenu(menu, {timers[1]}, 1001, std::nullopt, commands);
  EXPECT_EQ(titles(menu)[0], "Tea && <b>cake</b> \u2014 59:59");
  EXPECT_EQ(menu.actions().size(), 8);
}

// A label in a right-to-left script, or one holding a direction control,
// moves or turns nothing after it: the time left reads 11:09, to its right.
TEST_F(TimersMenuTest, ALabelNeverReordersTheTimeLeft) {
  const char* labels[] = {"\u202ETea", "\u05EA\u05D4", "\u2069\u202ETea", "\u202BTea", "Tea\u2067"};
  for (const char* label : labels) {
    SCOPED_TRACE(label);
    fillTimersMenu(menu, {timer("00000000-0000-4000-8000-00000000000A", label, 1000 + 669)}, 1000, std::string(label),
                   commands);
    ASSERT_EQ(menu.actions().size(), 10);
    const QString title = menu.actions()[2]->text();
    const qsizetype left = title.indexOf(QStringLiteral("11:09"));
    ASSERT_EQ(left, title.size() - 5) << title.toStdString();
    ASSERT_EQ(title.mid(left - 3, 3), QStringLiteral(" \u2014 "));
    const std::vector<qreal> x = cursorXs(title, Qt::LeftToRight);
    for (qsizetype i = left; i < title.size(); ++i) EXPECT_LT(x[i], x[i + 1]) << "digits out of order at " << i;
    for (qsizetype i = 0; i < left - 3; ++i) EXPECT_LT(x[i], x[left]) << "label right of the time at " << i;
    // The stop item's label is isolated as well.
    const QString stop = menu.actions()[0]->text();
    EXPECT_TRUE(stop.startsWith(QStringLiteral("Stop Alarm: \u2068")) && stop.endsWith(QChar(0x2069)))
        << stop.toStdString();
  }
}

// However many timers run, the submenu lists a screenful and opens the
// Timers window for the rest; its titles are kept current by a walk over
// the listed ones only.
TEST_F(TimersMenuTest, ManyTimersListAScreenfulAndTheRest) {
  struct Case {
    std::size_t running;
    QString rest;  // the item after the listed timers; empty: none
  };
  const Case cases[] = {
      {kMostTimersListed, QString()},
      {kMostTimersListed + 1, QStringLiteral("1 More Timer\u2026")},
      {10000, QStringLiteral("9980 More Timers\u2026")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running);
    std::vector<FriendTimer> timers;
    sim::SimRandom random(7);
    for (std::size_t i = 0; i < c.running; ++i) {
      FriendTimer t;
      t.id = Uuid::random(random);
      t.label = "T" + std::to_string(i);
      t.fireDate = 1000 + 60 * double(i);
      timers.push_back(t);
    }
    fillTimersMenu(menu, timers, 1000, std::nullopt, commands);
    const QStringList t = titles(menu);
    EXPECT_EQ(t.size(), qsizetype(kMostTimersListed + (c.rest.isEmpty() ? 0 : 1) + 7));
    EXPECT_EQ(t[0], "T0 \u2014 0:00");
    EXPECT_EQ(t[kMostTimersListed - 1], QString("T%1 \u2014 %2:00").arg(kMostTimersListed - 1).arg(kMostTimersListed - 1));
    if (!c.rest.isEmpty()) {
      EXPECT_EQ(t[kMostTimersListed], c.rest);
      shows = 0;
      menu.actions()[kMostTimersListed]->trigger();
      EXPECT_EQ(shows, 1);
    }
    refreshTimersMenuTitles(menu, timers, 1030);
    EXPECT_EQ(menu.actions()[1]->text(), "T1 \u2014 0:30");
  }
  // Without a Timers window the rest cannot be opened.
  std::vector<FriendTimer> many(kMostTimersListed + 5);
  fillTimersMenu(menu, many, 0, std::nullopt, {});
  EXPECT_FALSE(menu.actions()[kMostTimersListed]->isEnabled());
}

}  // namespace
}  // namespace mossbit
