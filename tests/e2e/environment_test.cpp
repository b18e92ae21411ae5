// What a careless environment does to him: the reader of his log going
// away, no session bus named, no compositing manager.

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;

const char* kStartLine = R"(settings applied \(windows on\) \| idle )";

// His standard error a pipe whose reader leaves: the next log lines fail to
// be written, and he carries on; a SIGTERM still ends him in order.
TEST(Environment, AReaderOfHisLogThatGoesAwayEndsNothing) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // No journal here, so every line goes to standard error: a census line
  // every tenth of a second keeps writing into the broken pipe.
  auto& shell = desk.spawn({"bash", "-c",
                            "f=\"$HOME/log.fifo\"; mkfifo \"$f\" || exit 9; "
                            "\"$0\" --log-stderr --census-period 0.1 2>\"$f\" & pid=$!; echo \"pid $pid\"; "
                            "grep -m1 -q 'census:' \"$f\"; echo closed; wait $pid; echo \"status $?\"",
                            Desktop::mossbitPath()});
  const auto pidLine = shell.out().waitForLine("^pid [0-9]+$", 10);
  ASSERT_TRUE(pidLine) << shell.err().joined();
  const pid_t pid = static_cast<pid_t>(*e2e::numberIn(*pidLine, "^pid ([0-9]+)"));
  ASSERT_TRUE(shell.out().waitForLine("^closed$", 20)) << shell.err().joined();
  // Twenty census lines' time: each would have ended him.
  EXPECT_FALSE(shell.out().waitForLine("^status", 2)) << shell.out().joined();
  ::kill(pid, SIGTERM);
  EXPECT_TRUE(shell.out().waitForLine("^status 0$", 10)) << shell.out().joined();
}

// Without a session bus named, libdbus would start one for the display, and
// the services it starts would outlive him. He takes the user's bus where
// there is one, else none.
TEST(Environment, NoSessionBusIsEverStartedForHim) {
  Desktop::Options o;
  o.sessionBus = false;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  std::string machine;
  std::ifstream("/etc/machine-id") >> machine;
  if (machine.empty()) std::ifstream("/var/lib/dbus/machine-id") >> machine;
  ASSERT_FALSE(machine.empty()) << "libdbus starts no bus without a machine id";
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  const std::string autolaunched = std::string("_DBUS_SESSION_BUS_SELECTION_") + me->pw_name + "_" + machine;

  struct Case {
    const char* name;
    bool userBus;
    const char* says;
  };
  const Case cases[] = {
      {"no bus at all", false, "^session bus: none \\(DBUS_SESSION_BUS_ADDRESS is not set"},
      {"the user's bus", true, "^session bus: .*/runtime/bus \\(DBUS_SESSION_BUS_ADDRESS is not set\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Process* bus = nullptr;
    if (c.userBus) {
      bus = &desk.spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + desk.home() + "/runtime/bus", "--print-address=1"});
      ASSERT_TRUE(bus->out().waitForLine("^unix:", 10)) << bus->err().joined();
    }
    auto app = desk.launch({"--log-stderr"}, {{"DBUS_SESSION_BUS_ADDRESS", ""}});
    ASSERT_TRUE(app->waitForLine(kStartLine, 20)) << app->log().joined();
    EXPECT_TRUE(app->waitForLine(c.says, 1)) << app->log().joined();
    const auto owner = desk.selectionOwner(autolaunched);
    EXPECT_FALSE(owner) << "a bus was started for the display";
    EXPECT_EQ(app->quit(), 0);
    if (owner) {
      // Ended here, since he started it: its process id is on the owner.
      auto r = desk.runCommand({"xprop", "-id", *owner, "_DBUS_SESSION_BUS_PID"});
      if (auto pid = e2e::numberIn(r.out, "= ([0-9]+)")) ::kill(static_cast<pid_t>(*pid), SIGTERM);
    }
    if (bus) bus->stop();
  }
}

// The share of the pixels of his panel (the largest window of his process)
// that are pure black, and the share that show the desktop's colour (as the
// screen's top left corner shows it), read from a screenshot taken while the
// panel stood still.
struct PanelPixels {
  double black = 0;
  double desktop = 0;
};
std::optional<PanelPixels> panelPixels(const Desktop& desk, long pid) {
  const auto panel = [&]() -> std::optional<e2e::WindowGeometry> {
    std::optional<e2e::WindowGeometry> best;
    for (const auto& id : desk.mappedTopLevels()) {
      if (desk.windowPid(id) != pid) continue;
      const auto g = desk.windowGeometry(id);
      if (g && (!best || g->width * g->height > best->width * best->height)) best = g;
    }
    return best;
  };
  const std::string shot = desk.home() + "/shot.png";
  const double deadline = e2e::seconds() + 15;
  while (e2e::seconds() < deadline) {
    const auto before = panel();
    if (!before || !desk.screenshot(shot)) continue;
    const auto after = panel();
    if (!after || after->x != before->x || after->y != before->y) continue;
    const std::string crop = std::to_string(before->width) + "x" + std::to_string(before->height) + "+" +
                             std::to_string(before->x) + "+" + std::to_string(before->y);
    const auto share = [&](const std::string& colour) {
      auto r = desk.runCommand({"convert", shot, "-crop", crop, "+repage", "-fill", "white", "+opaque", colour, "-fill",
                                "black", "-opaque", colour, "-format", "%[fx:1-mean]", "info:"});
      return r.status == 0 ? e2e::numberIn(r.out, "^([0-9.e-]+)") : std::nullopt;
    };
    const auto corner = desk.runCommand({"convert", shot, "-format", "%[pixel:p{0,0}]", "info:"});
    if (corner.status != 0) return std::nullopt;
    const auto black = share("#000000"), desktop = share(corner.out);
    if (!black || !desktop) return std::nullopt;
    return PanelPixels{*black, *desktop};
  }
  return std::nullopt;
}

// Without a compositing manager his panel is cut to his shape: the desktop
// shows around him, not a black box. One started later makes the panel
// see-through again.
TEST(Environment, WithoutACompositorHeShowsNoBox) {
  Desktop::Options o;
  o.compositor = false;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  ASSERT_EQ(desk.runCommand({"xsetroot", "-solid", "#3070b0"}).status, 0);
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 20)) << app->log().joined();
  EXPECT_TRUE(app->waitForLine("^panels: no compositing manager; his panels are cut to his shape", 1))
      << app->log().joined();
  const auto cut = panelPixels(desk, app->process().pid());
  ASSERT_TRUE(cut);
  EXPECT_LT(cut->black, 0.05);
  EXPECT_GT(cut->desktop, 0.3);

  desk.spawn({"xcompmgr"});
  ASSERT_TRUE(app->waitForLine("^panels: a compositing manager runs; his panels are see-through", 10))
      << app->log().joined();
  const auto seeThrough = panelPixels(desk, app->process().pid());
  ASSERT_TRUE(seeThrough);
  EXPECT_LT(seeThrough->black, 0.05);
  EXPECT_GT(seeThrough->desktop, 0.3);
}

}  // namespace
