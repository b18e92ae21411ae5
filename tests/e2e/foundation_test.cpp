// The program as a whole on a virtual X desktop: its command line, its start
// lines, its frame rate while seen and unseen, one instance per display, and
// the refusal to start without X.

#include <gtest/gtest.h>

#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;

const char* kTicks = "trace: ticks ([0-9]+) in the last second";
const char* kStartLine = R"(settings applied \(windows on\) \| idle x=-?[0-9]+ y=-?[0-9]+ face=\+1 energy=0\.70)";

// The median of the next `n` once-a-second tick counts logged after line `from`.
std::optional<double> ticksPerSecond(e2e::App& app, std::size_t from, int n = 3) {
  std::vector<double> counts;
  std::size_t at = from;
  for (int i = 0; i < n; ++i) {
    auto idx = app.log().waitForIndex(kTicks, 5, at);
    if (!idx) return std::nullopt;
    at = *idx;
    counts.push_back(*e2e::numberIn(app.log().lines()[at - 1], kTicks));
  }
  std::sort(counts.begin(), counts.end());
  return counts[counts.size() / 2];
}

TEST(Foundation, CommandLineWithoutDisplay) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // patterns
  };
  const Case cases[] = {
      {{"--version"}, 0, "^mossbit [0-9]+\\.[0-9]+\\.[0-9]+\n$", "^$"},
      {{"--help"}, 0, "--log-stderr[\\s\\S]*--seed N", "^$"},
      {{"--frobnicate"}, 2, "^$", "unknown option '--frobnicate'"},
      {{"--seed", "twelve"}, 2, "^$", "--seed needs a whole number"},
      {{"--seed"}, 2, "^$", "--seed needs a number"},
  };
  e2e::Env env{{"PATH", "/usr/bin:/bin"}};
  for (const auto& c : cases) {
    std::vector<std::string> argv{Desktop::mossbitPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = e2e::run(argv, env);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(std::regex_search(r.out, std::regex(c.out))) << r.out;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
  }
}

TEST(Foundation, RefusesToStartWithoutAnXDisplay) {
  struct Case {
    e2e::Env env;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no X display \\(DISPLAY is not set\\)"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "Wayland session without X11"},
      {{{"DISPLAY", ":4093"}}, "cannot open the X display :4093"},
  };
  for (const auto& c : cases) {
    e2e::Env env = c.env;
    env["PATH"] = "/usr/bin:/bin";
    env["XDG_RUNTIME_DIR"] = "/tmp";
    auto r = e2e::run({Desktop::mossbitPath(), "--log-stderr"}, env);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.message))) << r.err;
  }
}

// Inside a Wayland session (through XWayland) he runs, and says what he cannot see.
TEST(Foundation, UnderXWaylandSaysOnceWhatHeCannotSee) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launch({"--log-stderr"}, {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  EXPECT_EQ(app->log().matching("^session: Wayland; he sees no other applications' windows").size(), 1u)
      << app->log().joined();
}

// A private system bus with a stand-in for logind, so that a lock can be reported.
class Running : public ::testing::Test {
 protected:
  void SetUp() override {
    Desktop::Options o;
    o.systemBus = true;
    desk = std::make_unique<Desktop>(o);
    ASSERT_TRUE(desk->ok()) << desk->error();
    login = desk->startBusHelper("login1");
    ASSERT_NE(login, nullptr);
  }
  std::unique_ptr<e2e::App> launch() {
    auto app = desk->launch({"--log-stderr", "--seed", "7"}, {{"MOSSBIT_TRACE_TICKS", "1"}});
    return app;
  }
  std::unique_ptr<Desktop> desk;
  e2e::Process* login = nullptr;
};

TEST_F(Running, StartsAtFullSpeedSlowsWhileLockedAndComesBack) {
  auto app = launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  // openbox has four desktops and starts on the first.
  ASSERT_TRUE(app->waitForLine(R"(^desktops: 4 on [0-9A-F]{8}, he's on space 1 \| )", 5)) << app->log().joined();

  auto seen = ticksPerSecond(*app, 0);
  ASSERT_TRUE(seen) << app->log().joined();
  EXPECT_GE(*seen, 40);  // 60 a second, less what a loaded machine may drop
  EXPECT_LE(*seen, 62);

  ASSERT_TRUE(login->writeLine("locked 1"));
  auto locked = app->log().waitForIndex(R"(^nobody can see him \(locked\): ticking slowly \| )", 5);
  ASSERT_TRUE(locked) << app->log().joined();
  // The first count after the lock may still hold fast frames: skip it.
  auto first = app->log().waitForIndex(kTicks, 5, *locked);
  ASSERT_TRUE(first);
  auto slow = ticksPerSecond(*app, *first);
  ASSERT_TRUE(slow) << app->log().joined();
  EXPECT_GE(*slow, 1);
  EXPECT_LE(*slow, 3);

  ASSERT_TRUE(login->writeLine("locked 0"));
  auto unlocked = app->log().waitForIndex(R"(^seen again: full speed \| )", 5);
  ASSERT_TRUE(unlocked) << app->log().joined();
  auto again = app->log().waitForIndex(kTicks, 5, *unlocked);
  ASSERT_TRUE(again);
  auto fast = ticksPerSecond(*app, *again);
  ASSERT_TRUE(fast);
  EXPECT_GE(*fast, 40);

  // SIGTERM ends it as Quit does.
  app->process().signal(SIGTERM);
  EXPECT_EQ(app->waitExit(10), 0);
}

TEST_F(Running, StartedWhileLockedTicksSlowlyFromTheStart) {
  ASSERT_TRUE(login->writeLine("locked 1"));
  ASSERT_TRUE(login->out().waitForLine("^ok$", 5));
  auto app = launch();
  ASSERT_TRUE(app->waitForLine(R"(^nobody can see him \(locked\): ticking slowly)", 15)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("seen again").empty());
}

// Started outside the session (a user service): the user's graphical session is watched.
TEST(Login, FoundThroughTheUsersDisplaySession) {
  Desktop::Options o;
  o.systemBus = true;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto* login = desk.startBusHelper("login1-user");
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->writeLine("locked 1"));
  auto app = desk.launch();
  EXPECT_TRUE(app->waitForLine(R"(^nobody can see him \(locked\): ticking slowly)", 15)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("no login session").empty()) << app->log().joined();
}

TEST_F(Running, AnotherSessionInFrontAndSleepAreReasonsToo) {
  auto app = launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(login->writeLine("active 0"));
  ASSERT_TRUE(app->waitForLine(R"(^nobody can see him \(another session\): ticking slowly)", 5))
      << app->log().joined();
  ASSERT_TRUE(login->writeLine("sleep 1"));
  ASSERT_TRUE(login->writeLine("active 1"));
  // Still unseen: the display sleeps with the machine.
  ASSERT_TRUE(login->writeLine("sleep 0"));
  ASSERT_TRUE(app->waitForLine("^seen again: full speed", 5)) << app->log().joined();
  EXPECT_EQ(app->log().matching("^seen again").size(), 1u) << app->log().joined();
}

// One creature per display, however the display is spelled and wherever
// (if anywhere) the runtime folder is.
TEST_F(Running, ASecondInstanceOnTheSameDisplayEndsAtOnce) {
  auto first = launch();
  ASSERT_TRUE(first->waitForLine(kStartLine, 15)) << first->log().joined();
  const std::string number = desk->display().substr(1);
  const e2e::Env spellings[] = {
      {},
      {{"DISPLAY", desk->display() + ".0"}},
      {{"DISPLAY", "unix:" + number}},
      {{"XDG_RUNTIME_DIR", ""}},
      {{"XDG_RUNTIME_DIR", desk->home() + "/elsewhere"}},
  };
  for (const auto& env : spellings) {
    SCOPED_TRACE(env.empty() ? std::string("as the first") : env.begin()->first + "=" + env.begin()->second);
    auto second = desk->launch({"--log-stderr"}, env);
    EXPECT_EQ(second->waitExit(10), 1);
    EXPECT_TRUE(second->log().waitForLine(
        "already running on display .* \\(process " + std::to_string(first->process().pid()) + "\\)", 1))
        << second->log().joined();
  }
  EXPECT_TRUE(first->process().running());
  // Gone, the display is free again at once: nothing is left behind to clear.
  EXPECT_EQ(first->quit(), 0);
  auto next = desk->launch({"--log-stderr"}, {{"DISPLAY", "unix:" + number}});
  EXPECT_TRUE(next->waitForLine(kStartLine, 15)) << next->log().joined();
}

// An X server that ends is no takeover: he says the display is gone, saves
// what was not written yet (a name stored just before, whose write waits up
// to a second) as Quit does, and ends with a failure status.
TEST(Foundation, AnXServerThatEndsIsNoTakeoverAndHeSavesBeforeEnding) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launchNamed({"--log-stderr", "--seed", "5"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::size_t from = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, from)) << app->log().joined();
  ASSERT_TRUE(desk.stopServer());
  EXPECT_EQ(app->waitExit(20), 1) << app->log().joined();
  EXPECT_TRUE(app->waitForLine("^lost the connection to the X display; saving and quitting", 1, from))
      << app->log().joined();
  EXPECT_TRUE(app->log().matching("took over").empty()) << app->log().joined();
  std::ifstream in(desk.env().at("XDG_CONFIG_HOME") + "/mossbit/defaults.json");
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_search(saved, std::regex(R"("friendName"\s*:\s*"Pip")"))) << saved;
}

// Another client taking his display's selection is a takeover: he ends as
// Quit does, with status 0. One that clears it for nobody takes nothing: he
// holds it again.
TEST(Foundation, TakingHisSelectionEndsHimButClearingItDoesNot) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::string selection = "_MOSSBIT_INSTANCE";
  const auto his = desk.selectionOwner(selection);
  ASSERT_TRUE(his);

  xcb_connection_t* c = xcb_connect(desk.display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(selection.size()), selection.c_str()), nullptr);
  ASSERT_NE(atom, nullptr);
  const xcb_atom_t name = atom->atom;
  std::free(atom);
  xcb_set_selection_owner(c, XCB_WINDOW_NONE, name, XCB_CURRENT_TIME);
  std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, name), nullptr));  // done by now
  EXPECT_TRUE(e2e::waitUntil([&] { return desk.selectionOwner(selection) == his; }, 10)) << app->log().joined();

  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t other = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, other, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_set_selection_owner(c, other, name, XCB_CURRENT_TIME);
  xcb_flush(c);
  EXPECT_EQ(app->waitExit(15), 0) << app->log().joined();
  EXPECT_TRUE(app->waitForLine("^another Mossbit took over this display; quitting", 1)) << app->log().joined();
  xcb_disconnect(c);
}

// The X server hears of his panel only when his drawing changes: held
// standing still, between blinks, a second of frames paints and sends nothing
// (the panels' own count, traced once a second), while his first drawing was sent.
// No wind sways him and he does not feel the machine's load: on a busy
// machine he would fan himself and pant, a new drawing every frame.
TEST(Foundation, AStillDrawingSendsNothingToTheServer) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json") << R"({"env_wind": 0, "reactToCPU": false})";
  auto app = desk.launch({"--log-stderr", "--seed", "3"}, {{"MOSSBIT_TRACE_TICKS", "1"}, {"MOSSBIT_BENCH_HOLD", "stand"}});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::regex counts(R"(^trace: panels: displays ([0-9]+), paints ([0-9]+), sends ([0-9]+) )");
  bool sentOnce = false, stillSecond = false;
  std::size_t at = 0;
  for (int second = 0; second < 40 && !(sentOnce && stillSecond); ++second) {
    const auto next = app->log().waitForIndex("^trace: panels: ", 10, at);
    ASSERT_TRUE(next) << app->log().joined();
    at = *next;
    std::smatch m;
    const std::string line = app->log().lines()[at - 1];
    ASSERT_TRUE(std::regex_search(line, m, counts)) << line;
    const long displays = std::stol(m[1]), paints = std::stol(m[2]), sends = std::stol(m[3]);
    sentOnce = sentOnce || sends > 0;
    // A busy machine drops frames; a second with a few is enough.
    stillSecond = stillSecond || (sentOnce && displays >= 5 && paints == 0 && sends == 0);
  }
  EXPECT_TRUE(sentOnce) << "his drawing was never sent\n" << app->log().joined();
  EXPECT_TRUE(stillSecond) << "no second of frames without sending\n" << app->log().joined();
}

// Nobody can see him: his panel is neither moved, painted nor sent while the
// screensaver is on (the panels' own count, traced once a second), and it
// is displayed again as soon as he is seen.
TEST(Screensaver, UnseenHisPanelCostsTheServerNothing) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto* saver = desk.startBusHelper("screensaver");
  ASSERT_NE(saver, nullptr);
  auto app = desk.launch({"--log-stderr", "--seed", "3"}, {{"MOSSBIT_TRACE_TICKS", "1"}});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(saver->writeLine("active 1"));
  auto hidden = app->log().waitForIndex(R"(^nobody can see him \(screensaver\): ticking slowly)", 5);
  ASSERT_TRUE(hidden) << app->log().joined();
  // The first count after it may still hold frames from before.
  auto first = app->log().waitForIndex("^trace: panels: ", 5, *hidden);
  ASSERT_TRUE(first) << app->log().joined();
  std::size_t next = *first;
  for (int second = 0; second < 3; ++second) {
    auto line = app->log().waitForIndex("^trace: panels: ", 5, next);
    ASSERT_TRUE(line) << app->log().joined();
    next = *line;
    const std::string text = app->log().lines()[next - 1];
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(^trace: panels: displays 0, paints 0, sends 0 )"))) << text;
  }

  ASSERT_TRUE(saver->writeLine("active 0"));
  auto seen = app->log().waitForIndex("^seen again: full speed", 5, next);
  ASSERT_TRUE(seen) << app->log().joined();
  auto after = app->log().waitForIndex("^trace: panels: displays [1-9]", 5, *seen);
  EXPECT_TRUE(after) << app->log().joined();
}

TEST(Screensaver, OnlyTheServiceOwnerIsBelieved) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto* saver = desk.startBusHelper("screensaver");
  ASSERT_NE(saver, nullptr);
  auto app = desk.launch({"--log-stderr"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();

  // The owner's word counts (and shows that he listens by now).
  ASSERT_TRUE(saver->writeLine("active 1"));
  ASSERT_TRUE(app->waitForLine(R"(^nobody can see him \(screensaver\): ticking slowly)", 5)) << app->log().joined();
  ASSERT_TRUE(saver->writeLine("active 0"));
  auto seen = app->log().waitForIndex("^seen again: full speed", 5);
  ASSERT_TRUE(seen) << app->log().joined();

  // Anyone on the bus can send the same signal; it must change nothing.
  auto spoof = desk.runCommand({"dbus-send", "--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                                "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:true"});
  ASSERT_EQ(spoof.status, 0) << spoof.err;
  EXPECT_FALSE(app->waitForLine("nobody can see him", 1.5, *seen)) << app->log().joined();

  // A screensaver that ends while active (a crash, say) hides him no longer.
  ASSERT_TRUE(saver->writeLine("active 1"));
  auto hidden = app->log().waitForIndex(R"(^nobody can see him \(screensaver\))", 5, *seen);
  ASSERT_TRUE(hidden) << app->log().joined();
  ASSERT_TRUE(saver->writeLine("quit"));
  EXPECT_TRUE(app->waitForLine("^seen again: full speed", 5, *hidden)) << app->log().joined();
}

}  // namespace

namespace {

// His panel stays above other applications' windows, also those created or
// raised after it, but not above popups (menus, tooltips, notifications).
// No window manager here: nothing but the program keeps him on top.
TEST(Panels, HisPanelStaysAboveOtherWindowsButNotAbovePopups) {
  Desktop::Options o;
  o.windowManager = false;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const long pid = app->process().pid();
  auto topIs = [&](auto wanted) {
    const double deadline = e2e::seconds() + 15;
    for (;;) {
      const auto stack = desk.mappedTopLevels();
      if (!stack.empty() && wanted(stack.back())) return true;
      if (e2e::seconds() > deadline) return false;
      e2e::sleepFor(0.1);
    }
  };
  auto ours = [&](const std::string& id) { return desk.windowPid(id) == pid; };
  ASSERT_TRUE(topIs(ours));

  // A window made after his panel starts above it, and is raised again later.
  auto term = desk.openXterm(100, 100, 900, 650);
  ASSERT_FALSE(term.id.empty());
  EXPECT_TRUE(topIs(ours));
  desk.xdotool({"windowraise", term.id});
  EXPECT_TRUE(topIs(ours));

  // A popup stays in front of him.
  auto& popup = desk.spawn({std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-window", "notification", "600", "600",
                            "300", "80"},
                           {}, true);
  auto ready = popup.out().waitForLine("^ready", 5);
  ASSERT_TRUE(ready);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(*ready, m, std::regex("ready ([0-9]+)")));
  const std::string popupId = m[1];
  EXPECT_TRUE(topIs([&](const std::string& id) { return id == popupId; }));
  e2e::sleepFor(0.5);
  EXPECT_EQ(desk.mappedTopLevels().back(), popupId);
}

}  // namespace

namespace {

// The window that takes input at a root point (the input shapes decide).
std::string windowAt(const Desktop& desk, int x, int y) {
  std::string out;
  desk.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "getmouselocation", "--shell"}, &out);
  std::smatch m;
  return std::regex_search(out, m, std::regex("WINDOW=([0-9]+)")) ? m[1].str() : std::string();
}

// His panel takes the pointer over his body only: elsewhere it reaches what is beneath.
TEST(Panels, OnlyHisBodyTakesThePointer) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launch({"--log-stderr", "--seed", "3"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  e2e::sleepFor(0.5);

  std::string panel;
  for (const auto& id : desk.mappedTopLevels()) {
    if (desk.windowPid(id) == app->process().pid()) panel = id;
  }
  ASSERT_FALSE(panel.empty());
  auto g = desk.windowGeometry(panel);
  ASSERT_TRUE(g);
  // The panel's top corners are far from him (he stands at its bottom middle).
  EXPECT_NE(windowAt(desk, g->x + 2, g->y + 2), panel);
  EXPECT_NE(windowAt(desk, g->x + g->width - 3, g->y + 2), panel);
  // His body takes it: looked for around the middle of his panel's bottom,
  // nearest first, where the panel is at each look (he may be walking).
  bool taken = false;
  for (int dy = 20; dy <= 60 && !taken; dy += 8) {
    for (int dx : {0, -8, 8, -16, 16, -24, 24}) {
      g = desk.windowGeometry(panel);
      ASSERT_TRUE(g);
      const int y = std::min(g->y + g->height, desk.options().height) - 24 - dy;
      if ((taken = windowAt(desk, g->x + g->width / 2 + dx, y) == panel)) break;
    }
  }
  EXPECT_TRUE(taken) << "no point of his panel takes the pointer";
}

}  // namespace
