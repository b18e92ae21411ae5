// Timers and posted work on Qt's event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

#include "platform/linux/qt_run_loop.h"
#include "qt_app.h"

namespace mossbit::native {
namespace {

void ensureApp() { ensureQtApp(); }

TEST(QtRunLoop, OnceRepeatingPostedAndCancelled) {
  ensureApp();
  QtRunLoop loop;
  std::vector<std::string> order;
  loop.post([&] { order.push_back("posted"); });
  const TimerId once = loop.scheduleOnce(0.01, [&] { order.push_back("once"); });
  const TimerId never = loop.scheduleOnce(0.01, [&] { order.push_back("cancelled"); });
  loop.cancel(never);
  int fired = 0;
  // Declared before the timer so that its callback can capture the id by reference and read the
  // value assigned once scheduling returns.
  TimerId rep = 0;
  rep = loop.scheduleRepeating(0.005, 0.001, [&] {
    if (++fired == 3) loop.cancel(rep);  // a timer may stop itself
  });
  EXPECT_NE(once, 0u);
  EXPECT_DOUBLE_EQ(loop.intervalOf(rep), 0.005);
  EXPECT_EQ(loop.intervalOf(once), 0.0);
  // Both conditions are needed: the third tick may come before the one-shot has run. A wrongly run
  // cancelled callback could also fill the second place, which the comparison of the order below
  // would show.
  ASSERT_TRUE(runUntil([&] { return fired >= 3 && order.size() >= 2; }));
  runFor(100);  // a little longer: nothing more may come
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "once"}));
  // A repeating timer that cancelled itself reads as 0, just like a one-shot.
  EXPECT_EQ(loop.intervalOf(rep), 0.0);
  loop.cancel(rep);  // unknown ids are ignored
  loop.cancel(12345);
}

TEST(QtRunLoop, IntervalsThatAreNotNumbersDoNotStall) {
  ensureApp();
  QtRunLoop loop;
  int fired = 0;
  const TimerId id = loop.scheduleRepeating(std::numeric_limits<double>::quiet_NaN(), 0, [&] { ++fired; });
  loop.scheduleOnce(-1, [&] { ++fired; });
  // The one-shot adds at most one, so reaching three takes at least two ticks of the NaN timer.
  EXPECT_TRUE(runUntil([&] { return fired >= 3; }));
  loop.cancel(id);
}

}  // namespace
}  // namespace mossbit::native
