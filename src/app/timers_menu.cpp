/*
 * Builds the Timers submenu from the timers it is given, and later rewrites only the titles. The
 * fill stores the id of each listed timer as its item's data; the refresh reads those ids back to
 * pair items with timers, so it can retitle only what an earlier fill put there. Both take their
 * titles from the same function, and the caller supplies the time.
 */
#include "app/timers_menu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

#include "app/menu_texts.h"
#include "timers/timer_store.h"

namespace mossbit {

namespace {
// Labels are outside text: shown cleaned and shortened, and never read as a
// mnemonic.
constexpr int kShownLabelLength = 48;

struct QuickTimer {
  const char* title;
  int minutes;
};
constexpr QuickTimer kQuickTimers[] = {{"5 Minutes", 5}, {"15 Minutes", 15}, {"30 Minutes", 30}, {"1 Hour", 60}};
}  // namespace

QString runningTimerTitle(const FriendTimer& timer, double wallNow) {
  // An overdue timer, say fireDate 100 at wallNow 103, shows zero left rather than minus 3.
  const double left = std::max(0.0, timer.fireDate - wallNow);
  return shownText(timer.displayLabel(), kShownLabelLength) + QStringLiteral(" \u2014 ") +
         QString::fromStdString(formatRemaining(left));
}

void fillTimersMenu(QMenu& menu, const std::vector<FriendTimer>& timers, double wallNow,
                    const std::optional<std::string>& ringingLabel, const TimersMenuCommands& commands) {
  menu.clear();
  const auto command = [](QAction* action, const std::function<void()>& fn) {
    // The function is copied into the connection, so the caller's commands may go away after the
    // fill; the connection itself ends with its item.
    if (fn) QObject::connect(action, &QAction::triggered, action, [fn] { fn(); });
  };

  if (ringingLabel) {
    QAction* stop = menu.addAction(
        actionText(QStringLiteral("Stop Alarm: ") + shownText(*ringingLabel, kShownLabelLength)));
    command(stop, commands.stopAlarm);
    menu.addSeparator();
  }
  const std::size_t listed = std::min(timers.size(), kMostTimersListed);
  for (std::size_t i = 0; i < listed; ++i) {
    const FriendTimer& t = timers[i];
    QAction* item = menu.addAction(actionText(runningTimerTitle(t, wallNow)));
    item->setData(QString::fromStdString(t.id.toString()));
    command(item, commands.showTimers);
  }
  // With 23 timers, 20 are listed and this item stands for the other 3. It carries no id, so the
  // refresh passes it by.
  if (const std::size_t more = timers.size() - listed; more > 0) {
    QAction* rest = menu.addAction(more == 1 ? QStringLiteral("1 More Timer\u2026")
                                             : QStringLiteral("%1 More Timers\u2026").arg(qulonglong(more)));
    command(rest, commands.showTimers);
    rest->setEnabled(static_cast<bool>(commands.showTimers));
  }
  if (timers.empty()) menu.addAction(QStringLiteral("No timers running"))->setEnabled(false);
  menu.addSeparator();
  command(menu.addAction(QStringLiteral("New Timer\u2026")), commands.showTimers);
  menu.addSeparator();
  for (const auto& q : kQuickTimers) {
    QAction* item = menu.addAction(QString::fromLatin1(q.title));
    const int minutes = q.minutes;
    if (commands.quickTimer) {
      const auto fn = commands.quickTimer;
      QObject::connect(item, &QAction::triggered, item, [fn, minutes] { fn(minutes); });
    }
  }
}

void refreshTimersMenuTitles(QMenu& menu, const std::vector<FriendTimer>& timers, double wallNow) {
  std::vector<std::pair<Uuid, QAction*>> items;
  for (QAction* item : menu.actions()) {
    const QVariant data = item->data();
    if (!data.isValid()) continue;
    if (const auto id = Uuid::parse(data.toString().toStdString())) items.emplace_back(*id, item);
  }
  // The listed timers are the first ones: the walk ends as soon as each item
  // has found its timer.
  std::size_t found = 0;
  for (const auto& t : timers) {
    if (found == items.size()) break;
    for (auto& [id, item] : items) {
      if (item != nullptr && id == t.id) {
        item->setText(actionText(runningTimerTitle(t, wallNow)));
        // Clearing the pointer marks the item as done, so a second timer with the same id cannot
        // count it twice and end the walk early.
        item = nullptr;
        ++found;
        break;
      }
    }
  }
}

}  // namespace mossbit
