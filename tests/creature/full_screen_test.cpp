// Hiding while another application's window is full screen, and coming
// back when it is not.

#include <gtest/gtest.h>

#include "desktop_world.h"

namespace mossbit::testing {
namespace {

struct FullScreenWorld : DesktopWorld {
  FullScreenWorld() {
    // Two screens side by side; he stands on the first.
    desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1},
                             ScreenInfo{Rect(1440, 0, 1280, 1024), Rect(1440, 0, 1280, 1024), "B", 1}});
  }
  // A window of another application over `frame`, full screen or not.
  std::uint32_t window(const Rect& frame, bool fullScreen) {
    const auto id = ws().addWindow(frame, 4000, "Player");
    ws().window(id)->fullScreen = fullScreen;
    return id;
  }
  void setFullScreen(std::uint32_t id, bool on) { ws().window(id)->fullScreen = on; }
};

TEST(FullScreen, AFullScreenWindowHidesHimAndHeComesBackAfterIt) {
  FullScreenWorld w;
  w.begin();
  w.frames(2);
  ASSERT_TRUE(w.panel().isVisible());
  // A video player full screen on the second display hides him on the first.
  const auto id = w.window(Rect(1440, 0, 1280, 1024), true);
  w.frames(1);
  EXPECT_TRUE(w.logged("full-screen app, hiding"));
  EXPECT_FALSE(w.panel().isVisible());
  EXPECT_TRUE(w.p().fullScreen.hiddenForFullScreen);
  // While hidden, his frames end after the check: nothing else runs.
  const double x = w.p().x;
  w.p().state = State::walking;
  w.frames(30);
  EXPECT_DOUBLE_EQ(w.p().x, x);
  EXPECT_EQ(w.desk.log.count("full-screen app, hiding"), 1u);

  w.setFullScreen(id, false);
  w.frames(1);
  EXPECT_TRUE(w.logged("full-screen over, back"));
  EXPECT_TRUE(w.panel().isVisible());
}

TEST(FullScreen, OnlyAWindowThatAskedForFullScreenAndCoversTheScreenCounts) {
  struct Case {
    const char* what;
    Rect frame;
    bool fullScreen;
    bool hides;
  };
  const Case cases[] = {
      {"maximised, not full screen", Rect(0, 0, 1440, 900), false, false},
      {"full screen", Rect(0, 0, 1440, 900), true, true},
      {"full screen, shifted 2 points", Rect(2, 0, 1440, 900), true, false},  // misses the screen's edge
      {"asked for full screen but the menu bar shows", Rect(0, 0, 1440, 875), true, false},
      {"full screen, half a point short", Rect(0, 0, 1439.5, 900), true, true},
  };
  for (const Case& c : cases) {
    FullScreenWorld w;
    w.begin();
    w.window(c.frame, c.fullScreen);
    w.frames(1);
    EXPECT_EQ(w.p().fullScreen.hiddenForFullScreen, c.hides) << c.what;
    EXPECT_EQ(w.panel().isVisible(), !c.hides) << c.what;
  }
}

TEST(FullScreen, AllowedOverFullScreenHeNeverHidesAndShowsAtOnceWhenAllowed) {
  FullScreenWorld w;
  w.settings.setShowOverFullScreen(true);
  w.begin();
  w.window(Rect(0, 0, 1440, 900), true);
  w.frames(2);
  EXPECT_FALSE(w.p().fullScreen.hiddenForFullScreen);
  EXPECT_TRUE(w.panel().isVisible());

  w.settings.setShowOverFullScreen(false);
  w.frames(1);
  ASSERT_TRUE(w.p().fullScreen.hiddenForFullScreen);
  w.settings.setShowOverFullScreen(true);
  w.frames(1);
  EXPECT_TRUE(w.logged("full-screen over, back"));
  EXPECT_TRUE(w.panel().isVisible());
}

TEST(FullScreen, WhatShowsHisPanelMeanwhileDoesNotShowHimOverIt) {
  FullScreenWorld w;
  w.begin();
  w.window(Rect(0, 0, 1440, 900), true);
  w.frames(1);
  ASSERT_FALSE(w.panel().isVisible());
  // The Show item, or any settings write, while he is hidden.
  w.p().applySettings();
  EXPECT_FALSE(w.panel().isVisible());
  // Whatever orders the panel front anyway goes out again at the next check.
  w.panel().orderFront();
  w.frames(1);
  EXPECT_FALSE(w.panel().isVisible());
}

TEST(FullScreen, SwitchedOffTheCheckWaitsAndSwitchedOnHeComesBack) {
  FullScreenWorld w;
  w.begin();
  const auto id = w.window(Rect(0, 0, 1440, 900), true);
  w.frames(1);
  ASSERT_TRUE(w.p().fullScreen.hiddenForFullScreen);
  w.desk.defaults->set("enabled", false);
  w.p().applySettings();
  w.ws().removeWindow(id);
  w.frames(10);
  EXPECT_FALSE(w.logged("full-screen over, back")) << "no frames while he is switched off";
  w.desk.defaults->set("enabled", true);
  w.p().applySettings();
  w.frames(1);
  EXPECT_TRUE(w.logged("full-screen over, back"));
  EXPECT_TRUE(w.panel().isVisible());
}

}  // namespace
}  // namespace mossbit::testing
