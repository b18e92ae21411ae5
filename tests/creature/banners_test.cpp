// Notification banners: when a banner dings, and how he reacts to the dings
// of the last half minute.

#include <gtest/gtest.h>

#include <functional>

#include "creature/ground_text.h"
#include "ground_world.h"

namespace mossbit::testing {
namespace {

// Where a banner slides in: the top right, under the top bar.
const Rect kBanner(1440 - 360, 900 - 25 - 90, 350, 80);

struct Banners : GroundWorld {
  Banners() {
    desk.defaults->set("trait_laziness", 0.0);  // no naps or sitting of his own
    begin();
    idle();
    desk.pointer.moveTo({-5000, -5000});
  }
  // Standing idle on the ground, facing right.
  void idle() {
    standOn(*visible(geo::Platform::Kind::ground), 700);
    p().facing = 1;
    p().ground.nextDecisionIn = 1e9;
  }
  // A banner shows for a frame and goes; `after` seconds pass first.
  void banner(double after) {
    desk.clock.advance(after);
    p().tracker->notificationOverlay = kBanner;
    p().watchBanners(0);
    desk.clock.advance(1);
    p().tracker->notificationOverlay.reset();
    p().watchBanners(0);
  }
};

TEST(Banners, TheThirdInHalfAMinuteCoversHisEarsTheFourthMakesHimStomp) {
  Banners w;
  struct Step {
    double at;  // seconds after the first banner
    std::size_t count;
    const char* line;
  };
  const Step steps[] = {
      {0, 1, "ding: a notification"},
      {10, 2, "ding: a notification"},
      {20, 3, "notification 3 in half a minute: hands over his ears"},
      {25, 4, "notification 4 in half a minute: that's enough"},
      // The dings of 0 s and 10 s are older than half a minute now.
      {45, 3, "notification 3 in half a minute: hands over his ears"},
  };
  double last = 0;
  for (const Step& s : steps) {
    w.idle();
    w.desk.log.clear();
    w.banner(s.at - last - (s.at > 0 ? 1 : 0));
    last = s.at;
    EXPECT_EQ(w.p().banners.dings.size(), s.count) << s.at;
    EXPECT_TRUE(w.desk.log.contains(s.line)) << s.at;
    if (s.count == 4) {
      EXPECT_TRUE(w.desk.log.contains("dance stomp for")) << "he stomps";
      EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::angry);
      EXPECT_GE(w.p().dance.danceTimeLeft, 1.6);
      EXPECT_LE(w.p().dance.danceTimeLeft, 2.6);
    }
    if (s.count == 3) {
      EXPECT_GE(w.p().banners.earsLeft, 2.2);
      EXPECT_LE(w.p().banners.earsLeft, 3.5);
      EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::worried);
      EXPECT_EQ(w.p().look.moodOverrideLeft, w.p().banners.earsLeft);
    }
  }
}

TEST(Banners, OneBannerOneDingAndAReplacementWithinFourTenthsOfASecondIsNone) {
  struct Case {
    double gap;  // seconds between one banner going and the next coming
    std::size_t dings;
  };
  for (const Case c : {Case{0.39, 1}, Case{0.41, 2}}) {
    Banners w;
    w.p().tracker->notificationOverlay = kBanner;
    for (int i = 0; i < 30; ++i) w.p().watchBanners(1.0 / 60);  // it stays: one ding
    ASSERT_EQ(w.p().banners.dings.size(), 1u);
    w.p().tracker->notificationOverlay.reset();
    w.p().watchBanners(0);
    w.desk.clock.advance(c.gap);
    w.p().tracker->notificationOverlay = kBanner;
    w.p().watchBanners(0);
    EXPECT_EQ(w.p().banners.dings.size(), c.dings) << c.gap;
    EXPECT_TRUE(w.p().banners.bannerShowing);
  }
}

// A notification server's popup window at the top right, 300 wide and one
// popup (51) high; each further popup makes it 47 higher, downwards.
Rect popupWindow(int popups, double x = 1440 - 310) {
  const double h = 51 + 47.0 * (popups - 1);
  return Rect(x, 900 - 60 - h, 300, h);
}

// Frame by frame on the simulated desktop, as servers show their popups:
// dunst and others draw every current popup in one window, grow it for each
// new one and, when the last one's time ran out, take it away and map it
// again for the next; others open a window for each.
TEST(Banners, EveryPopupDingsWhicheverWayTheServerShowsIt) {
  struct Case {
    const char* what;
    std::function<void(Banners&, std::uint32_t)> change;  // given the window showing one popup
    std::size_t dings;
  };
  const auto frames = [](Banners& w, double seconds) { w.frames(static_cast<int>(seconds * 60)); };
  const Case cases[] = {
      {"the window grows by a popup", [](Banners& w, std::uint32_t id) { w.ws().moveWindow(id, popupWindow(2)); }, 2},
      {"the window settles two pixels higher",
       [](Banners& w, std::uint32_t id) {
         Rect r = popupWindow(1);
         r.size.height += 2;
         w.ws().moveWindow(id, r);
       },
       1},
      {"the window moves", [](Banners& w, std::uint32_t id) { w.ws().moveWindow(id, popupWindow(1, 900)); }, 1},
      {"the window goes and comes back a tenth of a second later",
       [&](Banners& w, std::uint32_t id) {
         w.ws().setOnScreen(id, false);
         frames(w, 0.1);
         w.ws().setOnScreen(id, true);
       },
       2},
      {"the window goes and comes back between two frames",
       [](Banners& w, std::uint32_t id) {
         w.ws().setOnScreen(id, false);
         w.ws().setOnScreen(id, true);
       },
       2},
      {"another window beside it", [](Banners& w, std::uint32_t) { w.ws().showBanner(popupWindow(1, 900)); }, 2},
      // A banner in place of one that went within 0.4 s replaces it.
      {"another window in its place a tenth of a second later",
       [&](Banners& w, std::uint32_t id) {
         w.ws().removeWindow(id);
         frames(w, 0.1);
         w.ws().showBanner(popupWindow(1));
       },
       1},
      {"another window in its place between two frames",
       [](Banners& w, std::uint32_t id) {
         w.ws().removeWindow(id);
         w.ws().showBanner(popupWindow(1));
       },
       1},
  };
  for (const Case& c : cases) {
    Banners w;
    const std::uint32_t id = w.ws().showBanner(popupWindow(1));
    frames(w, 0.5);
    ASSERT_EQ(w.p().banners.dings.size(), 1u) << c.what;
    w.idle();
    c.change(w, id);
    frames(w, 0.5);
    EXPECT_EQ(w.p().banners.dings.size(), c.dings) << c.what;
  }

  // Popups at 0, 10, 20 and 25 s with the server's 10 s each: its window
  // goes as each runs out and comes back for the next, at 10 and 20 s, and
  // grows at 25 s.
  Banners w;
  const std::uint32_t id = w.ws().showBanner(popupWindow(1));
  frames(w, 10);
  const auto next = [&](const std::function<void()>& show, const char* line, double until) {
    w.idle();
    w.desk.log.clear();
    show();
    frames(w, until);
    EXPECT_TRUE(w.desk.log.contains(line)) << line;
  };
  const auto emptiedAndRefilled = [&] {
    w.ws().setOnScreen(id, false);
    frames(w, 0.05);
    w.ws().setOnScreen(id, true);
  };
  next(emptiedAndRefilled, "ding: a notification", 9.95);
  next(emptiedAndRefilled, "notification 3 in half a minute: hands over his ears", 4.95);
  next([&] { w.ws().moveWindow(id, popupWindow(2)); }, "notification 4 in half a minute: that's enough", 0.5);
  EXPECT_TRUE(w.desk.log.contains("dance stomp for"));
}

TEST(Banners, NoDingWhenHeShouldNotBeDisturbed) {
  struct Case {
    const char* what;
    std::function<void(Banners&)> set;
    bool dings;
  };
  const Case cases[] = {
      {"nothing in the way", [](Banners&) {}, true},
      {"switched off in the settings", [](Banners& w) { w.settings.setRespondToNotifications(false); }, false},
      {"an alarm is set", [](Banners& w) { w.p().alarm.alarm.emplace(); }, false},
      {"held by the user", [](Banners& w) { w.p().state = State::dragged; }, false},
      {"pointer in the top bar at the right", [](Banners& w) { w.desk.pointer.moveTo({1400, 890}); }, false},
      {"pointer on the top bar's top row", [](Banners& w) { w.desk.pointer.moveTo({1400, 900}); }, false},
      {"pointer in the top bar at the left", [](Banners& w) { w.desk.pointer.moveTo({100, 890}); }, true},
      {"pointer under the top bar", [](Banners& w) { w.desk.pointer.moveTo({1400, 870}); }, true},
  };
  for (const Case& c : cases) {
    Banners w;
    c.set(w);
    w.banner(0);
    EXPECT_EQ(w.p().banners.dings.size(), c.dings ? 1u : 0u) << c.what;
    EXPECT_FALSE(w.p().banners.bannerShowing) << c.what << ": the banner is still tracked";
  }
}

TEST(Banners, HowHeReactsDependsOnWhatHeIsDoing) {
  struct Case {
    const char* what;
    State state;
    bool fishing;
    int count;
    State after;
    const char* line;
    bool startled;
  };
  const Case cases[] = {
      {"idle: starts and hops", State::idle, false, 1, State::airborne, "ding: a notification", true},
      {"walking: stops and hops", State::walking, false, 2, State::airborne, "ding: a notification", true},
      {"asleep: stirs only", State::napping, false, 2, State::napping, "ding, but he's asleep", false},
      {"asleep, third: wakes", State::napping, false, 3, State::idle, "hands over his ears", false},
      {"fishing: starts, keeps sitting", State::sitting, true, 1, State::sitting, "ding: a notification", true},
      {"sitting: gets up and hops", State::sitting, false, 1, State::airborne, "ding: a notification", true},
      {"walking, third: stops for the ears", State::walking, false, 3, State::idle, "hands over his ears", false},
      {"in the air, fourth: angry, no stomp", State::airborne, false, 4, State::airborne, "that's enough", false},
      {"tumbling: starts only", State::tumbling, false, 1, State::tumbling, "ding: a notification", true},
  };
  for (const Case& c : cases) {
    Banners w;
    auto& p = w.p();
    p.state = c.state;
    if (c.fishing) p.fishing.fishing.emplace();
    w.desk.log.clear();
    p.ding(c.count, Point{100, 700});  // up to his left
    EXPECT_EQ(p.state, c.after) << c.what;
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.what;
    EXPECT_EQ(p.look.startledLeft > 0, c.startled) << c.what;
    if (c.startled) {
      EXPECT_EQ(p.look.bubbleText, "!") << c.what;
      ASSERT_TRUE(p.look.glanceAt) << c.what;
      EXPECT_EQ(*p.look.glanceAt, (Point{100, 700})) << c.what;
      EXPECT_GE(p.look.glanceLeft, 1.8) << c.what;
      EXPECT_LE(p.look.glanceLeft, 3.0) << c.what;
    }
    // He turns to the banner only when he can take his eyes off what he does.
    const bool turns = c.startled && !c.fishing && c.state != State::tumbling;
    EXPECT_EQ(p.facing, turns ? -1 : 1) << c.what;
    if (c.state == State::walking && c.count < 3) {
      EXPECT_TRUE(w.desk.log.contains("idle for " + text::fixed(p.look.glanceLeft, 1) + "s")) << c.what;
    }
    if (c.state == State::napping && c.count == 3) {
      EXPECT_TRUE(w.desk.log.contains("idle for 1.0s")) << c.what;
    }
  }
}

TEST(Banners, GlanceAndEarsRunOutWithTheFrames) {
  Banners w;
  auto& p = w.p();
  p.look.glanceLeft = 0.5;
  p.banners.earsLeft = 0.02;
  for (int i = 0; i < 40; ++i) p.watchBanners(1.0 / 60);
  EXPECT_EQ(p.look.glanceLeft, 0);
  EXPECT_EQ(p.banners.earsLeft, 0);
}

}  // namespace
}  // namespace mossbit::testing
