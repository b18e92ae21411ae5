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

// A bar that the window manager takes away while a window is full screen
// and puts back a moment after the window has left full screen (i3 does):
// shown again, he waits on it where he stood and never falls through it.
// A bar that does not come back is no place to stand: he falls.
TEST(FullScreen, BackFromFullScreenHeWaitsOnTheBarHeStoodOnForItToComeBack) {
  for (const bool barComesBack : {true, false}) {
    SCOPED_TRACE(barComesBack ? "the bar comes back" : "the bar is gone");
    FullScreenWorld w;
    const ScreenInfo withBar{Rect(0, 0, 1440, 900), Rect(0, 30, 1440, 870), "A", 1};
    const ScreenInfo bare{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900), "A", 1};
    w.desk.screens.setScreens({withBar});
    w.ws().setDock(Rect(0, 0, 1440, 30));
    w.begin();
    w.p().ground.nextDecisionIn = 1000;  // he stays where he is
    w.frames(2);
    ASSERT_EQ(w.p().y, 30) << "on the bar";
    const auto id = w.window(Rect(0, 0, 1440, 900), true);
    w.frames(1);
    ASSERT_TRUE(w.p().fullScreen.hiddenForFullScreen);
    w.ws().setDock(Rect());
    w.desk.screens.setScreens({bare});
    w.frames(90);  // the bar's absence is seen meanwhile

    // The window first leaves full screen, the bar comes two frames later.
    w.setFullScreen(id, false);
    w.ws().window(id)->frame = Rect(200, 200, 600, 400);
    w.frames(1);
    ASSERT_TRUE(w.logged("full-screen over, back"));
    w.frames(2);
    if (barComesBack) {
      w.desk.screens.setScreens({withBar});
      w.ws().setDock(Rect(0, 0, 1440, 30));
    }
    w.frames(60);
    EXPECT_EQ(w.logged("fall cause=lost"), !barComesBack);
    if (barComesBack) {
      EXPECT_EQ(w.p().y, 30);
      ASSERT_TRUE(w.p().ground.standing);
      EXPECT_EQ(w.p().ground.standing->kind, geo::Platform::Kind::dock);
    }
  }
}

// Held when he hides (a window goes full screen, or he is switched off), his
// panel loses the pointer and the release never reaches him: he is let go
// where he is, and once shown again he drops as after any release.
TEST(FullScreen, HeldWhenHeHidesHeIsLetGoAndDropsOnceShown) {
  for (const bool fullScreen : {true, false}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "switched off");
    FullScreenWorld w;
    w.begin();
    w.frames(2);
    PetController& p = w.p();
    const Point at{p.x, p.y + 20};
    p.mouseDown(at);
    w.desk.clock.advance(0.2);
    p.mouseDragged({at.x, at.y + 300});
    w.frames(1);
    ASSERT_EQ(p.state, State::dragged);

    std::uint32_t film = 0;
    if (fullScreen) {
      film = w.window(Rect(0, 0, 1440, 900), true);
      w.frames(1);
    } else {
      w.desk.defaults->set("enabled", false);
      p.applySettings();
    }
    EXPECT_TRUE(w.logged(fullScreen ? "hidden while held: let go where he is"
                                    : "switched off while held: let go where he is"));
    EXPECT_EQ(p.state, State::airborne);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_FALSE(w.panel().isVisible());
    p.mouseUp({at.x, at.y + 300});  // a release that does reach him changes nothing
    EXPECT_EQ(p.state, State::airborne);

    if (fullScreen) {
      w.setFullScreen(film, false);
    } else {
      w.desk.defaults->set("enabled", true);
      p.applySettings();
    }
    ASSERT_TRUE(w.runUntil([&] { return p.state == State::idle; }, 3));
    EXPECT_TRUE(w.logged("land on ground"));
    EXPECT_EQ(p.y, 0);
  }
}

}  // namespace
}  // namespace mossbit::testing
