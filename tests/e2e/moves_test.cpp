// His moves on a real desktop: he climbs the side of a terminal onto its top,
// rides a terminal that is moved (by another program and by the user's drag
// through the window manager) and surfs or is shaken off when it moves fast,
// floats up under a balloon to a terminal far above him, peeks over a dock
// and ducks from the pointer, stares at a pointer resting on him and is
// startled by a jab.
//
// Every wait is for a line of his log or for what a screenshot shows. The
// screen is 1280 x 800 pixels at one pixel a point, so a log line's y is
// 800 less a root pixel row.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;

constexpr int kScreenHeight = 800;

// Writes his settings before he starts.
void settle(const Desktop& desk, const std::string& json) {
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json") << json;
}

// Settings that keep him from wandering off on side trips, with `more` in
// place of the defaults they name.
std::string calm(std::map<std::string, double> more) {
  std::map<std::string, double> all{{"trait_curiosity", 0}, {"trait_jumpiness", 0}, {"trait_climbing", 0},
                                    {"trait_balloon", 0},   {"trait_webs", 0},      {"trait_skating", 0},
                                    {"trait_shyness", 0},   {"trait_bravery", 0},   {"env_wind", 0}};
  for (const auto& [key, value] : more) all[key] = value;
  std::string json = "{";
  for (const auto& [key, value] : all) {
    std::ostringstream v;
    v << value;  // whole numbers without a fraction, as the settings store them
    json += (json.size() > 1 ? ", \"" : "\"") + key + "\": " + v.str();
  }
  return json + "}";
}

using e2e::glide;
using e2e::Where;

// A point's x and y from the end of a log line (points).
std::optional<Where> whereIn(const std::string& line) {
  const auto x = e2e::numberIn(line, R"( x=(-?[0-9]+) )");
  const auto y = e2e::numberIn(line, R"( y=(-?[0-9]+) )");
  if (!x || !y) return std::nullopt;
  return Where{*x, *y};
}

int rootY(double y) { return static_cast<int>(std::lround(kScreenHeight - y)); }

using e2e::standingOn;

TEST(Moves, HeClimbsTheSideOfATerminalUpToItsTopAndWalksOnIt) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // Curious, a climber, and with a jump too low for the terminal's top: the
  // top is his goal and a side is his only way up.
  settle(desk, calm({{"trait_curiosity", 1}, {"trait_climbing", 1}, {"trait_laziness", 0}, {"jumpPower", 0}}));
  auto term = desk.openXterm(760, 450, 300, 300, "tower");
  ASSERT_FALSE(term.id.empty());
  // Standing on the floor, its top 330 points up.
  const auto parked = e2e::frameOf(desk, term.id);
  ASSERT_TRUE(parked);
  e2e::moveFrameTo(desk, term.id, 760, kScreenHeight - 2 - parked->height);
  const auto f = e2e::frameOf(desk, term.id);
  ASSERT_TRUE(f);

  auto app = desk.launch({"--log-stderr", "--seed", "3"});
  ASSERT_TRUE(app->waitForLine("goal -> window id=" + term.id + " ", 20)) << app->log().joined();
  const auto climbed = app->log().waitForIndex("climb id=" + term.id + " (left|right) from y=", 30);
  ASSERT_TRUE(climbed) << app->log().joined();
  const auto landed = app->log().waitForIndex("land on window id=" + term.id + " ", 15, *climbed);
  ASSERT_TRUE(landed) << app->log().joined();
  EXPECT_TRUE(app->waitForLine(R"(reached goal \| \w+ x=[0-9]+ y=)" + std::to_string(kScreenHeight - f->y), 20,
                               *landed))
      << app->log().joined();
  const auto shot = standingOn(desk, "moves-climbed", f->y, f->y + f->height);
  EXPECT_TRUE(shot) << "not seen standing on the terminal's top\n" << app->log().joined();
}

TEST(Moves, HeRidesATerminalMovedSlowlyAndSurfsOrIsShakenOffWhenItIsMovedFast) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // Lazy and without grip; he starts on the one terminal, which covers the
  // whole floor, and stays on it.
  settle(desk, calm({{"trait_laziness", 1}, {"trait_grip", 0}, {"speed", 3}}));
  auto floor = desk.openXterm(0, 480, 1280, 420, "floor");
  ASSERT_FALSE(floor.id.empty());
  auto app = desk.launch({"--log-stderr", "--seed", "4"});
  ASSERT_TRUE(app->waitForLine("settings applied", 15)) << app->log().joined();

  auto f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  ASSERT_TRUE(standingOn(desk, "moves-ride-before", f->y, kScreenHeight)) << app->log().joined();

  // Moved slowly by another program: 3 pixels every 60 ms, 90 pixels up.
  const auto offset = e2e::moveOffset(desk, floor.id);
  ASSERT_TRUE(offset);
  f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  ASSERT_TRUE(standingOn(desk, "moves-ride-probed", f->y, kScreenHeight)) << app->log().joined();
  const std::size_t before = app->log().size();
  f = e2e::moveFrameSlowly(desk, floor.id, *offset, 0, -90);
  ASSERT_TRUE(f);
  ASSERT_NEAR(f->y, 480 - 90, 3);
  EXPECT_TRUE(standingOn(desk, "moves-ride-after", f->y, kScreenHeight)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("land on|fall cause|surfing", before).empty()) << app->log().joined();

  // Dragged slowly by its title bar through the window manager, well away
  // from him: 2 pixels every 50 ms, 60 pixels down.
  const auto him = e2e::coralBox(*e2e::screenshot(desk, "moves-drag-before"));
  ASSERT_FALSE(him.empty());
  const int grabX = (him.minX + him.maxX) / 2 < 640 ? 1100 : 180;
  const std::size_t beforeDrag = app->log().size();
  std::vector<std::string> drag{"mousemove", std::to_string(grabX), std::to_string(f->y + 8), "sleep", "0.2",
                                "mousedown", "1", "sleep", "0.2"};
  for (int i = 1; i <= 30; ++i)
    drag.insert(drag.end(), {"mousemove", std::to_string(grabX), std::to_string(f->y + 8 + 2 * i), "sleep", "0.05"});
  drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
  ASSERT_EQ(desk.xdotool(drag), 0);
  f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  ASSERT_GT(f->y, 480 - 90 + 40) << "the window manager moved the terminal";
  EXPECT_TRUE(standingOn(desk, "moves-drag-after", f->y, kScreenHeight)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("land on|fall cause|surfing", beforeDrag).empty()) << app->log().joined();

  // Shaken fast from side to side: 80 pixels at a time.
  std::vector<std::string> shake;
  for (int i = 0; i < 24; ++i)
    shake.insert(shake.end(), {"windowmove", "--sync", floor.id, std::to_string(f->x + offset->x + (i % 2 ? 0 : 80)),
                               std::to_string(f->y + offset->y), "sleep", "0.04"});
  ASSERT_EQ(desk.xdotool(shake), 0);
  EXPECT_TRUE(app->waitForLine("surfing window id=" + floor.id + " at [0-9]+ px/s|shaken off: vx=", 10, beforeDrag))
      << app->log().joined();
}

TEST(Moves, ATerminalTopFarAboveIsReachedUnderABalloonWithoutStalling) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // Curious, a floater, with a jump far too low: the terminal's top is his
  // goal and the balloon his way up.
  settle(desk, calm({{"trait_curiosity", 1}, {"trait_balloon", 1}, {"trait_laziness", 0}, {"jumpPower", 0}}));
  auto high = desk.openXterm(500, 120, 400, 200, "high");
  ASSERT_FALSE(high.id.empty());
  const auto f = e2e::frameOf(desk, high.id);
  ASSERT_TRUE(f);

  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  const auto up = app->log().waitForIndex("balloon -> id=" + high.id + " ", 20);
  ASSERT_TRUE(up) << app->log().joined();
  // Under way: well above the floor.
  e2e::sleepFor(3);
  const auto shot = e2e::screenshot(desk, "moves-floating");
  ASSERT_TRUE(shot);
  const auto him = e2e::coralBox(*shot);
  ASSERT_FALSE(him.empty());
  EXPECT_LT(him.maxY, kScreenHeight - 100) << "in the air";
  EXPECT_TRUE(app->waitForLine("pop cause=planned", 25, *up)) << app->log().joined();
  EXPECT_TRUE(app->waitForLine("land on window id=" + high.id + " ", 5, *up)) << app->log().joined();
  EXPECT_TRUE(standingOn(desk, "moves-balloon-landed", f->y, f->y + f->height)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("stalled|give up goal").empty()) << app->log().joined();
}

TEST(Moves, HePeeksOverADockAndDucksWhenThePointerComesNear) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // A dock too tall to hop onto with his jump: every crossing sneaks behind
  // it. At his fastest he crosses often.
  settle(desk, calm({{"trait_laziness", 0}, {"jumpPower", 0}, {"speed", 2}}));
  const std::string helper = std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-window";
  // He starts once the window manager has taken the dock's strut off the
  // work area. A window manager that has just started can leave a dock
  // mapped at that moment out of it for good (the strut given again is not
  // heard either); a dock mapped anew is taken in.
  const std::string workArea = "0, 0, " + std::to_string(desk.options().width) + ", " +
                               std::to_string(desk.options().height - 200);
  const auto strutTaken = [&] {
    return desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out.find(workArea) != std::string::npos;
  };
  e2e::Process* dock = nullptr;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (dock) dock->stop();
    dock = &desk.spawn({helper, "dock", "240", "600", "800", "200", "200"}, {}, true);
    ASSERT_TRUE(dock->out().waitForLine("^ready", 5));
    if (e2e::waitUntil(strutTaken, 5)) break;
  }
  ASSERT_TRUE(strutTaken()) << desk.runCommand({"xprop", "-root", "_NET_WORKAREA", "_NET_CLIENT_LIST"}).out;
  desk.xdotool({"mousemove", "20", "20"});

  auto app = desk.launch({"--log-stderr", "--seed", "6"});
  ASSERT_TRUE(app->waitForLine("sneak behind the Dock, peek at ", 45)) << app->log().joined();
  const auto peekAt = app->log().waitForIndex(R"(peek over the Dock \| dockPeeking)", 20);
  ASSERT_TRUE(peekAt) << app->log().joined();
  const auto at = whereIn(app->log().lines()[*peekAt - 1]);
  ASSERT_TRUE(at);

  // His hands come up and he rises in 2 s: then only his top shows over it.
  e2e::sleepFor(2.2);
  const auto shot = e2e::screenshot(desk, "moves-dock-peek");
  ASSERT_TRUE(shot);
  const int px = static_cast<int>(at->x);
  EXPECT_GT(shot->coralIn(px - 30, 600 - 40, px + 30, 600), 0) << "his eyes over the dock's edge";
  EXPECT_EQ(shot->coralIn(240, 605, 1040, kScreenHeight), 0) << "none of him in front of the dock";

  // The pointer comes near his face.
  const int dockTopY = kScreenHeight - 600 + 4;  // the dock's top in points, as he reads it
  const Where face{at->x, static_cast<double>(rootY(dockTopY + 10 - 0.53 * 44 + 22))};
  glide(desk, Where{at->x + 300, face.y - 150}, face);
  EXPECT_TRUE(app->waitForLine("caught peeking, duck", 4, *peekAt)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("startled", *peekAt).empty()) << app->log().joined();
}

TEST(Moves, APointerRestingOnHimMakesHimCrossEyedAndAJabStartlesHim) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  settle(desk, calm({{"trait_laziness", 1}}));
  desk.xdotool({"mousemove", "20", "20"});
  auto app = desk.launch({"--log-stderr", "--seed", "7"});
  ASSERT_TRUE(app->waitForLine("settings applied", 15)) << app->log().joined();

  // A long rest: he stays where the line says for a few seconds (the line
  // names the state he rests from).
  std::optional<std::size_t> restAt;
  for (std::size_t from = 0; !restAt;) {
    const auto i = app->log().waitForIndex(R"(idle for ([4-9]|[1-9][0-9])\.[0-9]s \| \w+ x=)", 40, from);
    ASSERT_TRUE(i) << app->log().joined();
    if (whereIn(app->log().lines()[*i - 1])) restAt = i;
    from = *i;
  }
  const Where at = *whereIn(app->log().lines()[*restAt - 1]);
  const Where body{at.x, static_cast<double>(rootY(at.y + 15))};
  const Where aside{body.x + (body.x > 640 ? -160 : 160), body.y - 60};
  desk.xdotool({"mousemove", std::to_string(std::lround(aside.x)), std::to_string(std::lround(aside.y))});
  glide(desk, aside, body);
  EXPECT_TRUE(app->waitForLine("cross-eyed at the pointer", 3, *restAt)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("startled", *restAt).empty()) << "a glide is no jab\n" << app->log().joined();

  // Away again, and while he still rests, a jab: straight at his head in one move.
  glide(desk, body, aside);
  desk.xdotool({"mousemove", std::to_string(std::lround(at.x)), std::to_string(rootY(at.y + 22))});
  EXPECT_TRUE(app->waitForLine("startled(, hop back|, flinch)", 3, *restAt)) << app->log().joined();
}

}  // namespace
