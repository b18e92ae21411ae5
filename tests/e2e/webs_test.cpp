// His webs on a real desktop. In October (the program's clock set with
// faketime) he throws a cobweb at a terminal's top corner: its panel sits on
// that corner, follows the terminal when it is moved and comes down when the
// terminal closes. On a terminal top with another terminal up ahead of its
// end he slings a web to that terminal's corner, and the strand shows. The
// cobweb and his name in lights stay on his desktop while the user is on
// another; nothing of his is left over a full-screen window or on the
// desktop while he is switched off.
//
// Every wait is for a line of his log or for what a screenshot or the X
// server shows. The screen is 1280 x 800 pixels at one pixel a point.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/faketime.h"
#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

constexpr int kScreenHeight = 800;
// A medium cobweb: its width S, and its panel's size.
constexpr double kS = 1.9 * 44;
constexpr int kCobwebPanelWidth = 134, kCobwebPanelHeight = 155;  // ceil(1.6 S), ceil(1.75 S + 8)

// Settings that keep him where he is: no goals, jumps, climbs, naps or
// side trips, with `extra` appended.
void writeDefaults(const e2e::Desktop& desk, const std::string& extra) {
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"trait_shyness": 0, "trait_curiosity": 0, "trait_jumpiness": 0, "trait_climbing": 0,)"
      << R"( "trait_balloon": 0, "trait_skating": 0, "trait_laziness": 0, "trait_fishing": 0, "env_wind": 0)" << extra
      << "}";
}


// The mapped override-redirect panel of the cobweb's size; none while there is none.
std::optional<e2e::WindowGeometry> cobwebPanel(const e2e::Desktop& desk) {
  for (const std::string& id : desk.mappedTopLevels()) {
    const auto g = desk.windowGeometry(id);
    if (g && g->width == kCobwebPanelWidth && g->height == kCobwebPanelHeight) return g;
  }
  return std::nullopt;
}

// The top corner the panel hangs from (root pixels): 8 below its top edge,
// 0.3 S inside its left (a left corner) or right edge.
e2e::Where cornerOfPanel(const e2e::WindowGeometry& g, bool left) {
  const double inset = 0.3 * kS;
  return {left ? g.x + inset : g.x + g.width - inset, g.y + 8.0};
}

// Pixels that differ between two shots in the box of the web hung at
// `corner` in `a` and at `corner + (dx, dy)` in `b`.
int webPixelsChanged(const e2e::Shot& a, const e2e::Shot& b, e2e::Where corner, bool left, int dx = 0, int dy = 0) {
  const int x0 = static_cast<int>(left ? corner.x : corner.x - kS), y0 = static_cast<int>(corner.y);
  int n = 0;
  for (int y = y0; y < y0 + kS; ++y)
    for (int x = x0; x < x0 + kS; ++x) {
      if (x < 0 || y < 0 || x >= a.width || y >= a.height || x + dx < 0 || y + dy < 0 || x + dx >= b.width ||
          y + dy >= b.height)
        continue;
      const unsigned char* p = &a.rgb[3 * (static_cast<std::size_t>(y) * a.width + x)];
      const unsigned char* q = &b.rgb[3 * (static_cast<std::size_t>(y + dy) * b.width + x + dx)];
      n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
    }
  return n;
}

TEST(Webs, InOctoberACobwebHangsOnATerminalsCornerFollowsItAndComesDownWhenItCloses) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, "");
  // A terminal well above the floor, where he walks.
  auto term = desk.openXterm(380, 150, 480, 280, "webs-cobweb");
  ASSERT_FALSE(term.id.empty());
  auto app = e2e::launchOn(desk, "2026-10-15 12:00:00", {"--log-stderr", "--seed", "3"});
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();

  const auto aim = app->log().waitForIndex("cobweb: aiming at the (left|right) corner of ", 150);
  ASSERT_TRUE(aim) << app->log().joined();
  const bool left = !app->log().matching("cobweb: aiming at the left corner").empty();
  const auto before = e2e::screenshot(desk, "webs-cobweb-before");
  ASSERT_TRUE(before);
  ASSERT_TRUE(app->waitForLine("cobweb blooms on ", 20, *aim)) << app->log().joined();

  // Its panel sits on the terminal's corner.
  std::optional<e2e::WindowGeometry> panel;
  ASSERT_TRUE(e2e::waitUntil([&] { return (panel = cobwebPanel(desk)).has_value(); }, 10)) << app->log().joined();
  const auto frame = e2e::frameOf(desk, term.id);
  ASSERT_TRUE(frame);
  const e2e::Where corner = cornerOfPanel(*panel, left);
  EXPECT_NEAR(corner.x, left ? frame->x : frame->x + frame->width, 2);
  EXPECT_NEAR(corner.y, frame->y, 2);
  // Grown (1.6 s) and seen there.
  e2e::sleepFor(2);
  const auto hung = e2e::screenshot(desk, "webs-cobweb-hung");
  ASSERT_TRUE(hung);
  const int drawn = webPixelsChanged(*before, *hung, corner, left);
  EXPECT_GT(drawn, 150) << "the web shows on the corner";

  // Moved by another program: the web goes with the corner, drawn the same.
  const int dx = 120, dy = 90;
  e2e::moveFrameTo(desk, term.id, frame->x + dx, frame->y + dy);
  const auto moved = e2e::frameOf(desk, term.id);
  ASSERT_TRUE(moved);
  ASSERT_NEAR(moved->x, frame->x + dx, 3);
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        panel = cobwebPanel(desk);
        if (!panel) return false;
        const e2e::Where c = cornerOfPanel(*panel, left);
        return std::abs(c.x - (left ? moved->x : moved->x + moved->width)) <= 2 && std::abs(c.y - moved->y) <= 2;
      },
      10))
      << app->log().joined();
  const auto after = e2e::screenshot(desk, "webs-cobweb-moved");
  ASSERT_TRUE(after);
  const int mdx = moved->x - frame->x, mdy = moved->y - frame->y;
  EXPECT_LT(webPixelsChanged(*hung, *after, corner, left, mdx, mdy), drawn / 3) << "the same web on the moved corner";

  // Closed: the cobweb comes down with it, and its panel goes.
  const std::size_t mark = app->log().size();
  term.process->stop();
  ASSERT_TRUE(app->waitForLine("cobweb came down with .*'s window", 20, mark)) << app->log().joined();
  EXPECT_TRUE(e2e::waitUntil([&] { return !cobwebPanel(desk); }, 10)) << "the fallen web's panel is hidden";
  e2e::quitUnderFaketime(*app);
}

// Whether the server shows a panel of his named "mossbit <kind>" now.
bool panelShown(const e2e::Desktop& desk, const std::string& kind) {
  return !desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^mossbit " + kind + "$"}).out.empty();
}

// The props he leaves about stay on his desktop: a cobweb hung on a
// terminal's corner and his name in lights (given mid-October, his clock set
// with faketime) are not shown on the desktop the user moves to while he
// waits, and are there again when the user comes back, the sign's fanfare
// going on where it stopped.
TEST(Webs, WhileYouAreOnAnotherDesktopHisCobwebAndHisNameInLightsStayOnHis) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"(, "trait_loyalty": 0)");  // he waits rather than following
  // The window manager publishes its desktops before he starts, so that he finds them.
  ASSERT_TRUE(e2e::waitUntil(
      [&] { return desk.runCommand({"xprop", "-root", "_NET_CURRENT_DESKTOP"}).out.find(" = ") != std::string::npos; },
      10));
  auto term = desk.openXterm(380, 150, 480, 280, "webs-desktop");
  ASSERT_FALSE(term.id.empty());
  auto app = desk.launchNamed({"--log-stderr", "--seed", "3"},
                              {{"LD_PRELOAD", e2e::fakeTimeLibrary()},
                               {"FAKETIME", "@2026-10-15 12:00:00"},
                               {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
  ASSERT_TRUE(app->waitForLine(R"(^desktops: 4 on [^,]+, he's on space 1 \|)", 20)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("cobweb blooms on ", 150)) << app->log().joined();
  ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "cobweb"); }, 10)) << app->log().joined();
  std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("his name in lights: Pip", 20, mark)) << app->log().joined();
  ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "marquee"); }, 5)) << app->log().joined();

  mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"wmctrl", "-s", "1"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^left on .+; he'll wait for you there \|)", 10, mark)) << app->log().joined();
  EXPECT_TRUE(e2e::waitUntil([&] { return !panelShown(desk, "cobweb") && !panelShown(desk, "marquee"); }, 5))
      << "cobweb " << panelShown(desk, "cobweb") << ", sign " << panelShown(desk, "marquee") << " on desktop 2\n"
      << app->log().joined();

  mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"wmctrl", "-s", "0"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^you're back after )", 10, mark)) << app->log().joined();
  EXPECT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "cobweb"); }, 5)) << app->log().joined();
  EXPECT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "marquee"); }, 5))
      << "the sign was gone before he was left, or did not come back\n"
      << app->log().joined();
  e2e::quitUnderFaketime(*app);
}

// His panels that the X server has mapped: the root's children named
// "mossbit <what they show>" (xwininfo), kept when their map state is
// viewable. Each entry is "<name> <id>".
std::vector<std::string> hisMappedPanels(const e2e::Desktop& desk) {
  const auto mapped = desk.mappedTopLevels();
  std::vector<std::string> out;
  std::istringstream in(desk.runCommand({"xwininfo", "-root", "-children"}).out);
  const std::regex child(R"re(^\s*(0x[0-9a-f]+) "(mossbit [a-z ]+)")re");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, child)) continue;
    const std::string id = std::to_string(std::stoul(m[1].str(), nullptr, 16));
    if (std::find(mapped.begin(), mapped.end(), id) != mapped.end()) out.push_back(m[2].str() + " " + id);
  }
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& e : list) s += (s.empty() ? "" : ", ") + e;
  return s;
}

// Starts him on Halloween (the named helper, his clock set with faketime)
// and waits until a cobweb hangs, candy lies about and his name, Pip, is in
// lights.
void startOnHalloween(const e2e::Desktop& desk, std::unique_ptr<e2e::App>& app) {
  app = desk.launchNamed({"--log-stderr", "--seed", "3"},
                              {{"LD_PRELOAD", e2e::fakeTimeLibrary()},
                               {"FAKETIME", "@2025-10-31 12:00:00"},
                               {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("cobweb blooms on ", 150)) << app->log().joined();
  ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "cobweb") && panelShown(desk, "candy"); }, 30))
      << joined(hisMappedPanels(desk)) << "\n" << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "marquee"); }, 20)) << app->log().joined();
}

// After he came back, the cobweb of the terminal whose frame is `frame`
// hangs on its corner where it is now; with no frame (the terminal closed
// meanwhile) it came down and stays down.
void expectCobwebBack(const e2e::Desktop& desk, e2e::App& app, const std::optional<e2e::WindowGeometry>& frame,
                      std::size_t mark) {
  if (frame) {
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
          const auto g = cobwebPanel(desk);
          if (!g) return false;
          const e2e::Where l = cornerOfPanel(*g, true), r = cornerOfPanel(*g, false);
          const auto at = [&](e2e::Where c, int x) { return std::abs(c.x - x) <= 2 && std::abs(c.y - frame->y) <= 2; };
          return at(l, frame->x) || at(r, frame->x + frame->width);
        },
        5))
        << joined(hisMappedPanels(desk)) << "\n" << app.log().joined();
    return;
  }
  ASSERT_TRUE(app.waitForLine("^cobweb came down with .*'s window", 5, mark)) << app.log().joined();
  for (int look = 0; look < 10; ++look, e2e::sleepFor(0.2))
    EXPECT_FALSE(panelShown(desk, "cobweb")) << "the closed terminal's cobweb came back, look " << look;
}

// On Halloween (his clock set with faketime) a cobweb hangs on a terminal,
// candy lies about and his name is in lights when another terminal goes full
// screen: then no panel of his is mapped, and none maps while it stays full
// screen. When it leaves full screen he and the cobweb come back, on the
// terminal's corner where it now is (it is moved meanwhile in one try); in
// the last try the terminal closes meanwhile and its cobweb does not come
// back. Ten tries on one desktop.
TEST(Webs, OnHalloweenNothingOfHisIsLeftOverAFullScreenWindow) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, "");
  auto term = desk.openXterm(380, 150, 480, 280, "webs-halloween");
  // The window that goes full screen: a terminal with a dark page and a
  // line of orange text, too low for a cobweb's corner.
  desk.spawn({"xterm", "-T", "film", "-bg", "#16131f", "-fg", "#ff9a3c", "-fa", "DejaVu Sans Mono", "-fs", "20",
              "-geometry", "40x2+40+40", "-e", "sh", "-c",
              "printf '\\n  A film on Halloween, full screen.'; exec sleep 100000"});
  std::string found, filmId;
  desk.xdotool({"search", "--sync", "--onlyvisible", "--name", "^film$"}, &found);
  std::istringstream(found) >> filmId;
  ASSERT_FALSE(term.id.empty());
  ASSERT_FALSE(filmId.empty());
  std::unique_ptr<e2e::App> app;
  ASSERT_NO_FATAL_FAILURE(startOnHalloween(desk, app));

  constexpr int kTries = 10;
  for (int i = 0; i < kTries; ++i) {
    SCOPED_TRACE("try " + std::to_string(i + 1));
    std::size_t mark = app->log().size();
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", filmId, "-b", "add,fullscreen"}).status, 0);
    ASSERT_TRUE(app->waitForLine(R"(^full-screen app, hiding \|)", 15, mark)) << app->log().joined();
    EXPECT_TRUE(e2e::waitUntil([&] { return hisMappedPanels(desk).empty(); }, 5))
        << "still mapped over the full-screen window: " << joined(hisMappedPanels(desk));
    // And none maps while the window stays full screen.
    for (int look = 0; look < 5; ++look, e2e::sleepFor(0.2))
      EXPECT_EQ(joined(hisMappedPanels(desk)), "") << "look " << look;
    if (i == 0) {
      const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(desk.screenshot(dir + "/full-screen-on-halloween.png"));  // for people to look at
    }
    const bool last = i == kTries - 1;
    std::optional<e2e::WindowGeometry> frame;
    if (i == kTries / 2) e2e::moveFrameTo(desk, term.id, 300, 220);
    if (last) {
      term.process->stop();
    } else {
      frame = e2e::frameOf(desk, term.id);
      ASSERT_TRUE(frame);
    }

    mark = app->log().size();
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", filmId, "-b", "remove,fullscreen"}).status, 0);
    ASSERT_TRUE(app->waitForLine(R"(^full-screen over, back \|)", 15, mark)) << app->log().joined();
    ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "creature"); }, 5)) << app->log().joined();
    expectCobwebBack(desk, *app, frame, mark);
  }
  e2e::quitUnderFaketime(*app);
}

// Switched off on Halloween ("Show Friend" unticked), nothing of his is left
// on the desktop: not the cobweb on a terminal's corner, not his candy, not
// his name in lights, and none maps while the terminal moves. Switched on,
// the cobweb is back on the terminal's corner where the terminal now is; in
// the last try the terminal closes while he is off and its cobweb does not
// come back.
TEST(Webs, SwitchedOffNothingOfHisHangsAndTheCobwebComesBackWhereItsTerminalNowIs) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, "");
  auto term = desk.openXterm(380, 150, 480, 280, "webs-off");
  ASSERT_FALSE(term.id.empty());
  std::unique_ptr<e2e::App> app;
  ASSERT_NO_FATAL_FAILURE(startOnHalloween(desk, app));

  const int places[][2] = {{300, 220}, {420, 120}, {0, 0}};
  for (std::size_t i = 0; i < std::size(places); ++i) {
    SCOPED_TRACE("try " + std::to_string(i + 1));
    const bool last = i + 1 == std::size(places);
    std::size_t mark = app->log().size();
    ASSERT_TRUE(app->process().writeLine("show"));
    ASSERT_TRUE(app->waitForLine(R"(^settings applied)", 10, mark)) << app->log().joined();
    EXPECT_TRUE(e2e::waitUntil([&] { return hisMappedPanels(desk).empty(); }, 5))
        << "still mapped while he is switched off: " << joined(hisMappedPanels(desk));

    std::optional<e2e::WindowGeometry> frame;
    if (last) {
      term.process->stop();
    } else {
      e2e::moveFrameTo(desk, term.id, places[i][0], places[i][1]);
      frame = e2e::frameOf(desk, term.id);
      ASSERT_TRUE(frame);
    }
    for (int look = 0; look < 5; ++look, e2e::sleepFor(0.2))
      EXPECT_EQ(joined(hisMappedPanels(desk)), "") << "look " << look;

    mark = app->log().size();
    ASSERT_TRUE(app->process().writeLine("show"));
    ASSERT_TRUE(app->waitForLine(R"(^settings applied)", 10, mark)) << app->log().joined();
    ASSERT_TRUE(e2e::waitUntil([&] { return panelShown(desk, "creature"); }, 5)) << app->log().joined();
    expectCobwebBack(desk, *app, frame, mark);
  }
  e2e::quitUnderFaketime(*app);
}

TEST(Webs, FromTheEndOfATerminalTopHeSlingsAWebToAnotherTerminalsCornerAndTheStrandShows) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"(, "trait_webs": 1, "stayOnDroppedWindow": false)");
  // A terminal over the whole floor: he starts on its top.
  auto floor = desk.openXterm(0, 520, 1280, 280, "webs-floor");
  ASSERT_FALSE(floor.id.empty());
  auto app = desk.launch({"--log-stderr", "--seed", "4"});
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("census", 10)) << app->log().joined();
  // Its right end drawn in under his feet's reach, and a terminal up ahead of it.
  ASSERT_EQ(desk.xdotool({"windowsize", "--sync", floor.id, "860", "280"}), 0);
  auto high = desk.openXterm(1000, 40, 240, 200, "webs-anchor");
  ASSERT_FALSE(high.id.empty());

  bool seen = false;
  std::size_t from = app->log().size();
  for (int attempt = 0; attempt < 4 && !seen; ++attempt) {
    const auto aim = app->log().waitForIndex(R"(taking aim at window [0-9]+ \(-?[0-9]+, -?[0-9]+\), rope )", 120, from);
    ASSERT_TRUE(aim) << app->log().joined();
    const std::string line = app->log().lines()[*aim - 1];
    const auto ax = e2e::numberIn(line, R"(taking aim at window [0-9]+ \((-?[0-9]+),)");
    const auto ay = e2e::numberIn(line, R"(taking aim at window [0-9]+ \(-?[0-9]+, (-?[0-9]+)\))");
    ASSERT_TRUE(ax && ay) << line;
    const auto base = e2e::screenshot(desk, "webs-strand-aiming");
    ASSERT_TRUE(base);
    from = *aim;
    const auto shot = app->log().waitForIndex("^thwip|the web fell short|let go|web gone", 10, from);
    ASSERT_TRUE(shot) << app->log().joined();
    from = *shot;
    if (app->log().lines()[*shot - 1].rfind("thwip", 0) != 0) continue;
    // The strand is shot out over a moment and then carries him: screenshots
    // until one shows it up at the anchor, while he is still on it.
    const e2e::Where anchor{*ax, kScreenHeight - *ay};
    const std::size_t thwip = *shot;
    for (;;) {
      const auto swinging = e2e::screenshot(desk, "webs-strand-swinging");
      ASSERT_TRUE(swinging);
      // The line and its star at the anchor, within 110 pixels of it, below.
      int changed = 0;
      for (int y = static_cast<int>(anchor.y) - 12; y < anchor.y + 110; ++y)
        for (int x = static_cast<int>(anchor.x) - 110; x < anchor.x + 110; ++x) {
          if (x < 0 || y < 0 || x >= base->width || y >= base->height) continue;
          const unsigned char* p = &base->rgb[3 * (static_cast<std::size_t>(y) * base->width + x)];
          const unsigned char* q = &swinging->rgb[3 * (static_cast<std::size_t>(y) * swinging->width + x)];
          changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
        }
      seen = changed > 40;
      if (seen || !app->log().matching("^let go|^web gone", thwip).empty()) break;
    }
  }
  EXPECT_TRUE(seen) << "the strand shows from the anchor\n" << app->log().joined();
  EXPECT_TRUE(app->waitForLine("let go vx=|web gone vx=|the web fell short", 15)) << app->log().joined();
}

}  // namespace
