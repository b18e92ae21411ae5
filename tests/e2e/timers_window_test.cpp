// The Timers window on a real X server, driven by a hand that holds buttons
// and keys (helpers/input_helper.cpp): pressed on its background and dragged,
// it moves as the window manager moves any window; Return held down through
// the server's own key repeat starts one timer, on a busy machine too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;

constexpr const char* kReturn = "0xff0d";
constexpr const char* kEscape = "0xff1b";

// The user's hand on this desktop: each call sends one command (see the
// helper) and answers once the X server has it.
class Hand {
 public:
  explicit Hand(Desktop& desk)
      : helper_(desk.spawn({std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-input"}, {}, /*stdinPipe=*/true)) {}
  bool operator()(const std::string& command) {
    const std::size_t from = helper_.out().size();
    return helper_.writeLine(command) && helper_.out().waitForLine("^done " + command + "$", 10, from).has_value();
  }
  bool moveTo(int x, int y) { return (*this)("move " + std::to_string(x) + " " + std::to_string(y)); }

 private:
  e2e::Process& helper_;
};

std::string settingsFile(const Desktop& desk) { return desk.env().at("XDG_CONFIG_HOME") + "/mossbit/defaults.json"; }

// His Timers window, opened as his menu opens it, with him calm on the
// ground; `id` is its window once it shows.
std::unique_ptr<e2e::App> openTimers(const Desktop& desk, std::string& id) {
  std::filesystem::create_directories(std::filesystem::path(settingsFile(desk)).parent_path());
  std::ofstream(settingsFile(desk)) << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "env_wind": 0})";
  auto app = desk.launchNamed();
  if (!app->waitForLine(R"(^settings applied)", 20)) return app;
  app->process().writeLine("timers");
  e2e::waitUntil(
      [&] {
        std::istringstream in(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Timers$"}).out);
        return static_cast<bool>(in >> id);
      },
      15);
  return app;
}

Desktop::Options under(const std::string& windowManager) {
  Desktop::Options o;
  o.windowManagerName = windowManager;
  o.compositor = windowManager != "xfwm4";
  return o;
}

struct TimersWindowUnder : ::testing::TestWithParam<const char*> {};

// Pressed on its left margin and dragged, there and back, the window follows
// the pointer to the pixel, as the window manager moves it (the program asks
// it to, as a title bar's drag does); let go, it stays. Clicked there, it
// stays put.
TEST_P(TimersWindowUnder, DraggedByItsBackgroundItMovesAsTheWindowManagerMovesIt) {
  Desktop desk(under(GetParam()));
  ASSERT_TRUE(desk.ok()) << desk.error();
  std::string id;
  auto app = openTimers(desk, id);
  ASSERT_FALSE(id.empty()) << app->log().joined();
  Hand hand(desk);
  // A quick click there first, let go before the program has seen it: the
  // window stays where it is, and no move is left waiting for a release.
  const auto before = desk.windowGeometry(id);
  ASSERT_TRUE(before);
  ASSERT_TRUE(hand.moveTo(before->x + 6, before->y + before->height / 2));
  ASSERT_TRUE(hand("down 1") && hand("up 1"));
  ASSERT_TRUE(hand.moveTo(before->x + 60, before->y + before->height / 2 + 40));
  for (const double end = e2e::seconds() + 0.5; e2e::seconds() < end; e2e::sleepFor(0.1)) {
    const auto g = desk.windowGeometry(id);
    ASSERT_TRUE(g && g->x == before->x && g->y == before->y) << "moved by a click";
  }
  for (const auto& [dx, dy] : {std::pair{120, 70}, std::pair{-90, -40}}) {
    const auto start = desk.windowGeometry(id);
    ASSERT_TRUE(start);
    // In the 20-pixel margin left of everything, halfway down.
    const int x = start->x + 6, y = start->y + start->height / 2;
    ASSERT_TRUE(hand.moveTo(x, y));
    ASSERT_TRUE(hand("down 1"));
    // The window manager takes the drag over once the program has seen the
    // press, and from then on the window keeps its place under the pointer:
    // a pixel's move of the pointer is a pixel's move of the window.
    std::optional<e2e::WindowGeometry> held;
    const bool takenOver = e2e::waitUntil(
        [&] {
          hand.moveTo(x + 11, y + 5);
          const auto right = desk.windowGeometry(id);
          hand.moveTo(x + 10, y + 5);
          held = desk.windowGeometry(id);
          return right && held && right->x == held->x + 1 && right->y == held->y;
        },
        10);
    for (int step = 1; takenOver && step <= 4; ++step) ASSERT_TRUE(hand.moveTo(x + 10 + dx * step / 4, y + 5 + dy * step / 4));
    const bool followed = takenOver && e2e::waitUntil(
                                           [&] {
                                             const auto g = desk.windowGeometry(id);
                                             return g && g->x == held->x + dx && g->y == held->y + dy;
                                           },
                                           5);
    ASSERT_TRUE(hand("up 1"));
    const auto end = desk.windowGeometry(id);
    ASSERT_TRUE(end);
    EXPECT_TRUE(takenOver) << "the window stays at " << end->x << ", " << end->y << " while dragged";
    EXPECT_TRUE(followed) << "dragged by " << dx << ", " << dy << " from " << (held ? held->x : 0) << ", "
                          << (held ? held->y : 0) << ": now at " << end->x << ", " << end->y;
    ASSERT_TRUE(takenOver && followed);
    const auto after = desk.windowGeometry(id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, held->x + dx);
    EXPECT_EQ(after->y, held->y + dy);
    EXPECT_EQ(after->width, start->width);
    EXPECT_EQ(after->height, start->height);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TimersWindowUnder, ::testing::Values("openbox", "i3", "icewm", "xfwm4", "fluxbox"),
                         [](const auto& info) { return std::string(info.param); });

// Ten holds of Return, each a second long through the X server's own key
// repeat (30 a second after a quarter second), while busy loops keep every
// processor at work: ten timers, one a hold.
TEST(TimersWindow, AHeldReturnStartsOneTimerOnABusyMachine) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  ASSERT_EQ(desk.runCommand({"xset", "r", "on", "r", "rate", "250", "30"}).status, 0);
  std::string id;
  auto app = openTimers(desk, id);
  ASSERT_FALSE(id.empty()) << app->log().joined();
  ASSERT_TRUE(e2e::waitUntil([&] { return desk.runCommand({"xdotool", "getwindowfocus"}).out.find(id) == 0; }, 10))
      << "the keyboard is in the Timers window";
  Hand hand(desk);

  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  std::vector<e2e::Process*> loops;
  for (unsigned i = 0; i < std::min(3 * cores, 24u); ++i) loops.push_back(&desk.spawn({"sh", "-c", "while :; do :; done"}));
  constexpr int kHolds = 10;
  for (int hold = 0; hold < kHolds; ++hold) {
    ASSERT_TRUE(hand(std::string("keydown ") + kReturn));
    e2e::sleepFor(1.0);  // the hold itself
    ASSERT_TRUE(hand(std::string("keyup ") + kReturn));
    e2e::sleepFor(0.15);  // as long as a finger takes to press again
  }
  for (e2e::Process* loop : loops) loop->stop();

  // Escape closes the window once every Return before it has been handled.
  ASSERT_TRUE(hand(std::string("keydown ") + kEscape));
  ASSERT_TRUE(hand(std::string("keyup ") + kEscape));
  ASSERT_TRUE(e2e::waitUntil(
      [&] { return desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Timers$"}).out.empty(); }, 30));
  ASSERT_EQ(app->quit(), 0);  // saves what he has
  std::ifstream in(settingsFile(desk));
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t timers = 0;
  for (auto at = saved.find("fireDate"); at != std::string::npos; at = saved.find("fireDate", at + 1)) ++timers;
  EXPECT_EQ(timers, static_cast<std::size_t>(kHolds));
}

}  // namespace
