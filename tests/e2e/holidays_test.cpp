// The holidays on a real desktop, on the day itself (the clock is set with
// faketime): he dresses up within the first minute, a click while he holds
// out his pail is a treat that lands in it and ends his asking, and with
// consent his pitchfork's poke shakes a terminal that goes back where it was
// when the program quits mid-shake. In the middle of December nothing of the
// seasons shows.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>

#include "e2e/faketime.h"
#include "e2e/harness.h"

namespace {

// Settings that keep him near where he is: no goals, jumps, climbs or side trips.
void writeDefaults(const e2e::Desktop& desk, const std::string& extra = "") {
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"friendName": "Bob", "trait_shyness": 0, "trait_curiosity": 0, "trait_jumpiness": 0,)"
      << R"( "trait_climbing": 0, "trait_balloon": 0, "trait_skating": 0, "trait_webs": 0, "trait_laziness": 0,)"
      << R"( "trait_fishing": 0, "env_wind": 0)" << extra << "}";
}

// The program with its wall clock set to `date` (its frame clock untouched).
std::unique_ptr<e2e::App> launchOn(const e2e::Desktop& desk, const std::string& date) {
  return e2e::launchOn(desk, date, {"--log-stderr", "--census-period", "2"});
}

// Where he stands in a log line, in root pixels (his feet).
struct Spot {
  int x = 0, y = 0;
};
std::optional<Spot> spotIn(const std::string& line, int screenHeight) {
  const auto x = e2e::numberIn(line, R"( x=(-?[0-9]+))");
  const auto y = e2e::numberIn(line, R"( y=(-?[0-9]+))");
  if (!x || !y) return std::nullopt;
  return Spot{static_cast<int>(*x), screenHeight - static_cast<int>(*y)};
}

// Pixels of the costumes' own colours on the screen: the devil's red, the
// masked costume's coveralls, the turkey's feathers.
int costumePixels(const e2e::Desktop& desk, const std::string& name) {
  const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/" + name + "-" + std::to_string(::getpid()) + ".png";
  if (!desk.screenshot(png)) return -1;
  const QImage img(QString::fromStdString(png));
  if (img.isNull()) return -1;
  const auto near = [](QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) < 12 && std::abs(qGreen(p) - g) < 12 && std::abs(qBlue(p) - b) < 12;
  };
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      n += near(p, 219, 26, 31) || near(p, 43, 56, 84) || near(p, 122, 64, 31);
    }
  return n;
}

// Whether a move of the terminal off `rest` shows among xev's notices
// within `timeoutSeconds`: each synthetic notice gives the place of the
// window's outer corner, its border on the next line.
bool seenOffPlace(const e2e::LineBuffer& notices, const e2e::WindowGeometry& rest, double timeoutSeconds) {
  const double giveUp = e2e::seconds() + timeoutSeconds;
  std::size_t from = 0;
  while (true) {
    const auto lines = notices.lines();
    for (std::size_t i = from; i + 1 < lines.size(); ++i) {
      const auto x = e2e::numberIn(lines[i], R"(window 0x[0-9a-f]+, \((-?[0-9]+),)");
      const auto y = e2e::numberIn(lines[i], R"(window 0x[0-9a-f]+, \(-?[0-9]+,(-?[0-9]+)\))");
      const auto border = e2e::numberIn(lines[i + 1], R"(border_width ([0-9]+))");
      if (x && y && border && (*x + *border != rest.x || *y + *border != rest.y)) return true;
      from = i;
    }
    if (e2e::seconds() > giveUp) return false;
    notices.waitForIndex("border_width", 0.2, lines.size());
  }
}

// Whether, among xev's notices of the root's children from line `from` on,
// a candy's panel (26 a side at medium size) is placed near `click` (root
// pixels) and then taken away (unmapped or destroyed) within
// `timeoutSeconds`. Each notice's second line names the window, and for a
// placing its place and size.
bool candyFlewFrom(const e2e::LineBuffer& notices, std::size_t from, Spot click, double timeoutSeconds) {
  const std::regex head(R"(^(\w+)Notify event)");
  const std::regex body(R"(event 0x[0-9a-f]+, window (0x[0-9a-f]+)(, \((-?[0-9]+),(-?[0-9]+)\), width ([0-9]+), height ([0-9]+))?)");
  const double giveUp = e2e::seconds() + timeoutSeconds;
  std::set<std::string> placed;
  std::string kind;
  while (true) {
    const auto lines = notices.lines();
    for (; from < lines.size(); ++from) {
      std::smatch m;
      if (std::regex_search(lines[from], m, head)) {
        kind = m[1];
        continue;
      }
      if (!std::regex_search(lines[from], m, body)) continue;
      const std::string window = m[1];
      if (m[2].matched && m[5] == "26" && m[6] == "26" && std::abs(std::stoi(m[3]) + 13 - click.x) < 40 &&
          std::abs(std::stoi(m[4]) + 13 - click.y) < 40)
        placed.insert(window);
      if ((kind == "Unmap" || kind == "Destroy") && placed.contains(window)) return true;
    }
    if (e2e::seconds() > giveUp) return false;
    notices.waitForIndex("Notify event", 0.2, from);
  }
}

using e2e::quitUnderFaketime;

const char* kDressed = R"(wardrobe: now (the devil|the masked costume))";

TEST(Holidays, OnHalloweenHeDressesUpAndAClickWhileHeAsksIsATreat) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk);
  // The pointer starts in the middle of the screen, near enough above him to
  // start his asking there and far enough to give it up at once, which puts
  // off his next asking by minutes: it waits at the top corner until the
  // test sets it where he asks.
  const int h = desk.options().height;
  desk.xdotool({"mousemove", std::to_string(desk.options().width - 1), "0"});
  // Every placing, mapping and removal of a window on the screen, watched
  // from before the program starts.
  auto& notices = desk.spawn({"stdbuf", "-oL", "xev", "-root", "-event", "substructure"});
  auto app = launchOn(desk, "2025-10-31 12:00:00");
  const auto dressed = app->log().waitForIndex(kDressed, 60);
  ASSERT_TRUE(dressed) << app->log().joined();
  // Out from behind the screen, his next decision.
  ASSERT_TRUE(app->log().waitForIndex("^(?!wardrobe|census)", 30, *dressed)) << app->log().joined();
  // The screen can lag his log on a busy machine: a few looks.
  EXPECT_TRUE(e2e::waitUntil([&] { return costumePixels(desk, "halloween-dressed") > 30; }, 10))
      << "no costume on the screen\n"
      << app->log().joined();

  // The pointer rests above the middle of the ground, where he can see it:
  // he comes asking, walks under it and holds out his pail, standing still
  // (he is there when a census line finds him under the pointer, or when two
  // in a row find him on the same spot); a click on him is a treat.
  desk.xdotool({"mousemove", "640", std::to_string(h - 150)});
  const auto asks = app->log().waitForIndex("gag: trickOrTreat in ", 60);
  ASSERT_TRUE(asks) << app->log().joined();
  std::optional<Spot> him, before;
  for (std::size_t at = *asks; !him;) {
    const auto next = app->log().waitForIndex("^census: ", 10, at);
    ASSERT_TRUE(next) << app->log().joined();
    at = *next;
    const auto spot = spotIn(app->log().lines()[at - 1], h);
    ASSERT_TRUE(spot);
    if (spot->x == 640 || (before && before->x == spot->x)) him = spot;
    before = spot;
  }
  ASSERT_TRUE(app->log().matching("^trick-or-treat: ", *asks).empty()) << "he gave up asking\n" << app->log().joined();
  // The treat's candy shows at the click, flies and goes when it lands in
  // the pail, by the root's notices (which his panels' placing shows were
  // being watched).
  ASSERT_TRUE(notices.out().waitForIndex("Notify event", 5)) << notices.err().joined();
  const std::size_t from = app->log().size(), noticesFrom = notices.out().size();
  desk.xdotool({"mousemove", std::to_string(him->x), std::to_string(him->y - 25), "click", "1"});
  EXPECT_TRUE(app->waitForLine("trick-or-treat: a treat!", 5, from)) << app->log().joined();
  EXPECT_TRUE(candyFlewFrom(notices.out(), noticesFrom, Spot{him->x, him->y - 25}, 5));
  // The click, pressed and let go between two of his frames, was a grab all
  // the same: it ended his asking, and no trick follows the treat.
  const auto ended = app->waitForLine("^(gag: trickOrTreat interrupted|trick-or-treat: no treat)", 10, from);
  ASSERT_TRUE(ended) << app->log().joined();
  EXPECT_EQ(ended->rfind("gag: trickOrTreat interrupted", 0), 0u) << app->log().joined();
}

TEST(Holidays, APokeShakesTheTerminalHeStandsOnAndQuittingMidShakePutsItBack) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const int h = desk.options().height;
  auto term = desk.openXterm(190, 350, 900, 300, "poked");
  ASSERT_FALSE(term.id.empty());
  const auto rest = desk.windowGeometry(term.id);
  ASSERT_TRUE(rest);
  // Every move of the terminal as the window manager reports it (its
  // synthetic notices carry the client's place on the root window), watched
  // from before the program starts: a change of a property shows it listens.
  auto& moves = desk.spawn({"stdbuf", "-oL", "xev", "-id", term.id, "-event", "structure", "-event", "property"});
  bool listening = false;
  for (int i = 0; i < 40 && !listening; ++i) {
    desk.runCommand({"xprop", "-id", term.id, "-f", "MOSSBIT_E2E", "8s", "-set", "MOSSBIT_E2E", std::to_string(i)});
    listening = moves.out().waitForLine("PropertyNotify", 0.5).has_value();
  }
  ASSERT_TRUE(listening) << moves.out().joined();
  writeDefaults(desk, R"(, "holiday_props": true, "holiday_trickOrTreat": false, "allowMovingWindows": true)");

  // Only the devil carries the pitchfork: the masked costume (one time in
  // two on the day) starts again.
  std::unique_ptr<e2e::App> app;
  std::optional<std::string> dressed;
  for (int attempt = 0; attempt < 10; ++attempt) {
    app = launchOn(desk, "2025-10-31 12:00:00");
    dressed = app->waitForLine(kDressed, 60);
    ASSERT_TRUE(dressed) << app->log().joined();
    if (dressed->find("the devil") != std::string::npos) break;
    app->quit();
  }
  ASSERT_NE(dressed->find("the devil"), std::string::npos) << "never the devil";

  // Carried onto the terminal's top (the change is cut short, the costume stays).
  const auto him = spotIn(app->log().lines().back(), h);
  ASSERT_TRUE(him);
  const std::size_t from = app->log().size();
  desk.xdotool({"mousemove", std::to_string(him->x), std::to_string(him->y - 25), "mousedown", "1", "sleep", "0.2",
                "mousemove", std::to_string(rest->x + 450), std::to_string(rest->y - 80), "sleep", "0.2",
                "mousemove", std::to_string(rest->x + 450), std::to_string(rest->y - 60), "sleep", "0.2", "mouseup", "1"});
  ASSERT_TRUE(app->waitForLine("land on window", 10, from)) << app->log().joined();
  desk.xdotool({"mousemove", "5", "5"});

  // The shake lasts a tenth of a second: the terminal's moves are read from
  // the window manager's notices to it, and the program quits as soon as one
  // shows it off its place, while the poke still holds it.
  ASSERT_TRUE(app->waitForLine("gag: poked .* window, and it jumped", 60, from)) << app->log().joined();
  EXPECT_TRUE(seenOffPlace(moves.out(), *rest, 10)) << moves.out().joined();
  quitUnderFaketime(*app);
  // Back where it rested, once the window manager has done the last move.
  std::optional<e2e::WindowGeometry> after;
  const double giveUp = e2e::seconds() + 10;
  do {
    after = desk.windowGeometry(term.id);
  } while (after && (after->x != rest->x || after->y != rest->y) && e2e::seconds() < giveUp);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->x, rest->x);
  EXPECT_EQ(after->y, rest->y);
}

TEST(Holidays, InMidDecemberNothingOfTheSeasonsShows) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk);
  auto app = launchOn(desk, "2025-12-16 12:00:00");
  // Ten census lines: twenty seconds of his life, several decisions long.
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    const auto next = app->log().waitForIndex("census: ", 10, at);
    ASSERT_TRUE(next) << app->log().joined();
    at = *next;
  }
  EXPECT_TRUE(app->log().matching("wardrobe:|gag:|candy:|trick-or-treat:").empty()) << app->log().joined();
  EXPECT_EQ(costumePixels(desk, "december"), 0);
}

}  // namespace
