// Requests to the window manager about a window (close it, iconify it) are
// sent to the root window, so they reach him too: he watches the root's
// substructure to keep his window list. They are the manager's business:
// none of them shows in his log, and the manager's close of his own Settings
// window still closes it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

// The id (decimal) of the visible window named by `pattern`; empty when there is none.
std::string visibleWindow(const Desktop& desk, const std::string& pattern) {
  std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", pattern}).out);
  std::string id;
  out >> id;
  return id;
}

TEST(WindowManagerRequests, NoneShowsInHisLogAndTheManagersCloseStillClosesHisSettings) {
  Desktop::Options o;
  o.firstRun = true;  // the Settings window opens by itself, with the welcome
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(100, 100, 400, 200, "other");
  ASSERT_FALSE(term.id.empty());
  auto app = desk.launch({"--log-stderr", "--census-period", "2"});
  ASSERT_TRUE(app->waitForLine("^settings window: shown on the appearance pane with the welcome", 15))
      << app->log().joined();
  std::string settings;
  ASSERT_TRUE(waitUntil([&] { return !(settings = visibleWindow(desk, "^Mossbit Settings$")).empty(); }, 10));

  // Another program's window, closed as a taskbar closes it.
  ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", term.id}).status, 0);
  ASSERT_TRUE(waitUntil([&] { return visibleWindow(desk, "^other$").empty(); }, 10));
  // His Settings window asked back to its normal state, as KDE's pagers ask.
  ASSERT_TRUE(desk.sendClientMessages(settings, {"_KDE_WM_CHANGE_STATE", 1 /* NormalState */, "", true}));
  // And closed: the window manager asks it to close, and it does.
  ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", settings}).status, 0);
  ASSERT_TRUE(waitUntil([&] { return visibleWindow(desk, "^Mossbit Settings$").empty(); }, 10)) << app->log().joined();

  // Two census lines on (2 s apart), whatever those requests made him say is said.
  const std::size_t mark = app->log().size();
  const auto census = app->log().waitForIndex("^census: ", 10, mark);
  ASSERT_TRUE(census) << app->log().joined();
  ASSERT_TRUE(app->log().waitForIndex("^census: ", 10, *census)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("Unhandled client message").empty()) << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

}  // namespace
