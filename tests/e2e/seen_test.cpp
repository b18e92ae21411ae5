// He is seen on a real desktop: standing on a window's top edge, cut where a
// window in front covers him, and letting clicks through there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Box;
using e2e::coralBox;
using e2e::frameOf;
using e2e::moveFrameTo;
using e2e::screenshot;
using e2e::Shot;

std::string activeWindow(const e2e::Desktop& desk) {
  std::string out;
  desk.xdotool({"getactivewindow"}, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Glides the pointer there and clicks: a pointer put on him at once would be
// a jab at him, and startle him.
void click(const e2e::Desktop& desk, int x, int y) {
  e2e::glideTo(desk, x, y);
  e2e::sleepFor(0.2);
  desk.xdotool({"click", "1"});
  e2e::sleepFor(0.5);
}

// Log lines of his setting off on foot by himself.
const char* kSetsOff = "walk pace=|step out from behind|goal -> |steps back from the edge";

}  // namespace

TEST(Seen, StandsOnAWindowTopAndIsHiddenBehindTheWindowInFront) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();

  // A calm, cautious creature at his slowest that does not sneak behind
  // windows or step off edges: with the whole ground covered by the first
  // window, he starts in the middle of its top and stays on it, though he may
  // stroll along it. He does not feel the machine's load either: on a busy
  // machine he would fan himself and pant, and each screenshot would find a
  // different outline of him.
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"trait_shyness": 0, "trait_curiosity": 0, "trait_jumpiness": 0, "trait_climbing": 0,)"
      << R"( "trait_bravery": 0, "trait_balloon": 0, "trait_skating": 0, "trait_webs": 0, "env_wind": 0,)"
      << R"( "trait_laziness": 0, "reactToCPU": false,)"
      << R"( "speed": 3})";

  auto floor = desk.openXterm(0, 480, 1280, 420, "floor");
  ASSERT_FALSE(floor.id.empty());
  const auto ff = frameOf(desk, floor.id);
  ASSERT_TRUE(ff);
  // The window that will cover him is opened before he starts, low down on the
  // first one: a terminal maps at its full default size before it shrinks, and
  // a window appearing while he runs may catch his eye and send him off to it.
  auto cover = desk.openXterm(900, 650, 300, 30, "cover");
  ASSERT_FALSE(cover.id.empty());
  const auto parked = frameOf(desk, cover.id);
  ASSERT_TRUE(parked);

  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine("settings applied", 15)) << app->log().joined();
  e2e::sleepFor(1.5);

  // He may be caught in a pose that leaves the edge for a moment (a stretch,
  // a look over the edge); a standing moment comes within a few seconds.
  std::optional<Shot> shot;
  Box him;
  for (int tries = 0; tries < 12; ++tries) {
    shot = screenshot(desk, "seen-on-window");
    ASSERT_TRUE(shot);
    him = coralBox(*shot);
    if (!him.empty() && him.maxY <= ff->y + 1 && him.maxY >= ff->y - 12 &&
        shot->coralIn(0, ff->y + 2, shot->width, shot->height) == 0)
      break;
    e2e::sleepFor(0.5);
  }
  ASSERT_FALSE(him.empty()) << "his colour is nowhere on screen\n" << app->log().joined();
  // He stands on the window's top edge: his colour reaches down to just above it.
  EXPECT_LE(him.maxY, ff->y + 1);
  EXPECT_GE(him.maxY, ff->y - 12);
  EXPECT_GT(shot->coralIn(him.minX, ff->y - 10, him.maxX + 1, ff->y), 0) << "pixels of his colour just above the edge";
  EXPECT_EQ(shot->coralIn(0, ff->y + 2, shot->width, shot->height), 0) << "nothing of him below the edge";

  // He wanders by himself: he may walk, look about or step out from behind the
  // window in front at any moment, and on a busy machine a check can take a
  // second. So each check below puts the low window over his right half where
  // one screenshot shows him standing (down past his feet, too low to stand
  // on, so it gives him no new place to go), confirms on a fresh screenshot
  // that he is still cut by that window's edge, and is tried again when he
  // has moved off it. A fault in the cutting or the clicks shows on every try.
  std::optional<e2e::WindowGeometry> cf;
  std::size_t mark = 0;
  const auto coverHisRightHalf = [&]() -> bool {
    moveFrameTo(desk, cover.id, parked->x, parked->y);
    e2e::sleepFor(0.3);
    auto s = screenshot(desk, "seen-before-cover");
    if (!s) return false;
    const Box b = coralBox(*s);
    if (b.empty() || b.maxY > ff->y + 1 || b.maxY < ff->y - 12 || b.maxX - b.minX < 8) return false;
    him = b;
    const int midX = (him.minX + him.maxX) / 2;
    moveFrameTo(desk, cover.id, midX + 1, ff->y + 4 - parked->height);
    cf = frameOf(desk, cover.id);
    return cf.has_value();
  };
  // He is cut by the covering window's edge: his colour reaches it from the left.
  const auto straddles = [&](const Shot& s) {
    return s.coralIn(cf->x - 4, ff->y - 80, cf->x, ff->y + 1) > 0 &&
           s.coralIn(cf->x - 80, ff->y - 80, cf->x, ff->y + 1) > 50;
  };
  const auto setOff = [&] { return !app->log().matching(kSetsOff, mark).empty(); };
  // What shows of him left of the covering window's edge changed: he walked,
  // turned or stretched, so a click aimed at him may have missed.
  const auto movedSince = [&](const Shot& before) {
    const auto now = screenshot(desk, "seen-after");
    if (!now) return true;
    const auto leftPart = [&](const Shot& s) { return s.coralIn(cf->x - 80, ff->y - 80, cf->x, ff->y + 1); };
    return std::abs(leftPart(*now) - leftPart(before)) > 20 || !straddles(*now);
  };
  // Runs a step with the window over his right half, given the screenshot
  // that showed him cut by its edge; the step answers false to be tried again
  // because he moved off the edge before it was done. Covered, he soon steps
  // out from behind the window, so what a step needs first (the focus) is
  // done before he is covered, and each try says why it was tried again.
  const auto withHimHalfCovered = [&](const char* what, const std::function<void()>& first,
                                      const std::function<bool(const Shot&)>& step) {
    std::ostringstream tries;
    for (int attempt = 0; attempt < 12; ++attempt) {
      const std::size_t from = app->log().size();
      const auto said = [&] {
        std::string lines;
        const auto all = app->log().lines();
        for (std::size_t i = from; i < all.size(); ++i) lines += "\n    " + all[i];
        return lines;
      };
      first();
      if (!coverHisRightHalf()) {
        tries << "\n  try " << attempt << ": not standing on the top where a screenshot could see him" << said();
        e2e::sleepFor(0.5);
        continue;
      }
      mark = app->log().size();
      const auto shot = screenshot(desk, "seen-straddles");
      if (!shot || !straddles(*shot)) {
        tries << "\n  try " << attempt << ": off the covering window's edge before the step" << said();
        continue;
      }
      if (step(*shot)) return true;
      tries << "\n  try " << attempt << ": moved during the step" << said();
    }
    ADD_FAILURE() << what << ": he never stayed behind the window's edge long enough" << tries.str() << "\n"
                  << app->log().joined();
    return false;
  };
  const auto nothingFirst = [] {};
  const auto straddlesNow = [&] {
    auto s = screenshot(desk, "seen-straddles");
    return s && straddles(*s);
  };

  bool placed = false;
  ASSERT_TRUE(withHimHalfCovered("the cut", nothingFirst, [&](const Shot&) {
    if (!placed) {
      placed = true;
      const int midX = (him.minX + him.maxX) / 2;
      EXPECT_LE(cf->x, midX + 3) << "the covering window is not where it was put";
      EXPECT_GE(cf->y + cf->height, ff->y + 1) << "the covering window does not reach his feet";
      EXPECT_LT(cf->height, 66) << "the covering window is tall enough to stand on";
      EXPECT_LT(cf->y, him.minY) << "the covering window does not reach his head";
    }
    // His drawing follows the window within a few frames; look a few times
    // while he stays cut by its edge.
    int drawnOver = -1;
    for (int look = 0; look < 8; ++look) {
      auto cut = screenshot(desk, "seen-half-covered");
      if (!cut || !straddles(*cut)) break;
      drawnOver = cut->coralIn(cf->x, cf->y, cf->x + cf->width, cf->y + cf->height);
      if (drawnOver == 0) return true;
      e2e::sleepFor(0.25);
    }
    if (drawnOver < 0) return false;  // he moved off before a look
    if (setOff() && !straddlesNow()) return false;
    ADD_FAILURE() << drawnOver << " pixels of him are drawn over the window in front";
    return true;
  }));

  // Clicks. On his covered half a click reaches the window in front; with
  // Alt held that half is his again. A press on him takes hold of him and
  // puts him in front of every window, so the click on his visible half,
  // which he takes (the active window stays the covering one), comes last.
  // Focusing a window does not raise it: the covering one stays in front of him.
  const auto focus = [&](const std::string& id) {
    desk.xdotool({"windowfocus", "--sync", id});
    e2e::sleepFor(0.3);
    return activeWindow(desk) == id;
  };
  const auto focusFloor = [&] { EXPECT_TRUE(focus(floor.id)); };
  ASSERT_TRUE(withHimHalfCovered("the click through", focusFloor, [&](const Shot&) {
    click(desk, cf->x + 8, (him.minY + him.maxY) / 2);
    EXPECT_EQ(activeWindow(desk), cover.id) << "the click on his covered half did not reach the window in front";
    EXPECT_TRUE(app->log().matching("dropped onto a ledge").empty()) << "the click on his covered half took hold of him";
    return true;
  }));

  ASSERT_TRUE(withHimHalfCovered("the click with Alt", focusFloor, [&](const Shot& before) {
    // One xdotool run: the key stays down only while the client that pressed it lives.
    const std::size_t lines = app->log().size();
    e2e::glideTo(desk, cf->x + 8, (him.minY + him.maxY) / 2);
    desk.xdotool({"keydown", "Alt_L", "sleep", "0.3", "click", "1", "keyup", "Alt_L"});
    e2e::sleepFor(0.5);
    const bool taken = app->waitForLine("dropped onto a ledge", 3, lines).has_value();
    if (!taken && (setOff() || movedSince(before))) return false;
    EXPECT_EQ(activeWindow(desk), floor.id) << "with Alt held the click on his covered half went to the window\n"
                                            << app->log().joined();
    EXPECT_TRUE(taken) << "with Alt held he was not taken by the click";
    return true;
  }));

  ASSERT_TRUE(withHimHalfCovered("the click on his visible half", [&] { EXPECT_TRUE(focus(cover.id)); },
                                 [&](const Shot& before) {
    const std::size_t lines = app->log().size();
    click(desk, cf->x - 8, (him.minY + him.maxY) / 2);
    const bool taken = app->waitForLine("dropped onto a ledge", 3, lines).has_value();
    if (!taken && (setOff() || movedSince(before))) return false;
    EXPECT_EQ(activeWindow(desk), cover.id) << "a click on him went through to the window beneath";
    EXPECT_TRUE(taken) << "the click on his visible half did not take him";
    return true;
  }));
}
