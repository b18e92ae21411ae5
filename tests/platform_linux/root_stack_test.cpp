// The root's children followed from its events, and where his panels go
// among them, away from X: the events and the stacks are made up here, as
// the window managers make them (x11_root_stack.h, x11_panel_place.h). The
// real window managers are tested end to end (own_windows_test.cpp).

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/x11_panel_place.h"
#include "platform/linux/x11_root_stack.h"

namespace mossbit::native {
namespace {

constexpr std::uint32_t kRoot = 1;
constexpr std::uint32_t kRead = 100;  // the sequence of the read

template <class Event>
xcb_generic_event_t generic(const Event& e, std::uint32_t sequence = kRead + 1) {
  xcb_generic_event_t g{};
  static_assert(sizeof e <= sizeof g);
  std::memcpy(&g, &e, sizeof e);
  g.full_sequence = sequence;
  return g;
}

// The events as the X server sends them (generated after the read unless told).
xcb_generic_event_t configured(std::uint32_t window, std::uint32_t sibling, std::uint32_t sequence = kRead) {
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY;
  e.event = kRoot;
  e.window = window;
  e.above_sibling = sibling;
  return generic(e, sequence);
}

xcb_generic_event_t created(std::uint32_t window, bool overrideRedirect = false) {
  xcb_create_notify_event_t e{};
  e.response_type = XCB_CREATE_NOTIFY;
  e.parent = kRoot;
  e.window = window;
  e.override_redirect = overrideRedirect;
  return generic(e);
}

xcb_generic_event_t mapped(std::uint32_t window, bool map = true) {
  xcb_map_notify_event_t e{};
  e.response_type = map ? XCB_MAP_NOTIFY : XCB_UNMAP_NOTIFY;
  e.event = kRoot;
  e.window = window;
  return generic(e);
}

xcb_generic_event_t reparented(std::uint32_t window, std::uint32_t parent) {
  xcb_reparent_notify_event_t e{};
  e.response_type = XCB_REPARENT_NOTIFY;
  e.event = kRoot;
  e.window = window;
  e.parent = parent;
  return generic(e);
}

xcb_generic_event_t destroyed(std::uint32_t window) {
  xcb_destroy_notify_event_t e{};
  e.response_type = XCB_DESTROY_NOTIFY;
  e.event = kRoot;
  e.window = window;
  return generic(e);
}

std::vector<std::uint32_t> ids(const RootStack& s) {
  std::vector<std::uint32_t> out;
  for (const auto& c : s.children()) out.push_back(c.id);
  return out;
}

RootStack stackOf(std::vector<std::uint32_t> bottomToTop) {
  RootStack s;
  std::vector<RootStack::Child> children;
  for (auto id : bottomToTop) children.push_back({id, true, false});
  s.reset(children, kRead);
  return s;
}

TEST(RootStack, ARestackIsToldFromAMoveWhateverHappenedAroundTheWindow) {
  RootStack s = stackOf({10, 20, 30});
  // 20 stands right above 10. 10 is raised to the top: nothing is said of 20.
  auto e = configured(10, 30);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{20, 30, 10}));
  // Then 20 is raised right above 10 again: the same sibling as before, yet
  // a restack (this is the one a remembered sibling took for a move).
  e = configured(20, 10);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{30, 10, 20}));
  // Moved or resized where it stands: no change.
  EXPECT_FALSE(s.apply(&e, kRoot));
  e = configured(30, XCB_WINDOW_NONE);
  EXPECT_FALSE(s.apply(&e, kRoot));
  // Lowered to the bottom.
  e = configured(20, XCB_WINDOW_NONE);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{20, 30, 10}));
}

TEST(RootStack, WindowsComeGoAndAreTakenIntoFrames) {
  RootStack s = stackOf({10, 20});
  auto e = created(30, true);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_FALSE(s.children().back().mapped);  // a new window starts unmapped, on top
  EXPECT_TRUE(s.children().back().overrideRedirect);
  e = mapped(30);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_TRUE(s.children().back().mapped);
  EXPECT_FALSE(s.apply(&e, kRoot));  // mapped already
  e = mapped(30, false);
  EXPECT_TRUE(s.apply(&e, kRoot));
  // A client taken into a frame leaves the root; let go, it comes back on top.
  e = reparented(10, 20);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{20, 30}));
  e = reparented(10, kRoot);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{20, 30, 10}));
  e = destroyed(20);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{30, 10}));
  EXPECT_TRUE(s.known());
}

TEST(RootStack, EventsBeforeTheReadArePassedOverAndOnesThatCannotFitMakeItStale) {
  RootStack s = stackOf({10, 20});
  // Sent before the read: the read has it already.
  auto e = configured(10, 20, kRead - 1);
  EXPECT_FALSE(s.apply(&e, kRoot));
  EXPECT_EQ(ids(s), (std::vector<std::uint32_t>{10, 20}));
  // Events of other windows' children, or sent by clients, are no word on the root's.
  e = configured(10, 20);
  reinterpret_cast<xcb_configure_notify_event_t*>(&e)->event = 77;
  EXPECT_FALSE(s.apply(&e, kRoot));
  e = configured(10, 20);
  e.response_type |= 0x80;
  EXPECT_FALSE(s.apply(&e, kRoot));
  // A sibling never seen: read again.
  e = configured(10, 99);
  EXPECT_TRUE(s.apply(&e, kRoot));
  EXPECT_FALSE(s.known());
}

using R = StackRole;
using Move = PanelPlace::Move;

struct PlaceCase {
  const char* what;
  std::vector<R> roles;  // bottom to top
  bool placedUnderOwn;
  Move move;
  int sibling;
  bool underOwn;
};

class PanelPlaceCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PanelPlaceCases, GoesWhereItBelongs) {
  const PlaceCase& c = GetParam();
  const PanelPlace p = planPanelPlace(c.roles, c.placedUnderOwn);
  EXPECT_EQ(p.move, c.move) << c.what;
  if (c.move != Move::none && c.move != Move::top) {
    EXPECT_EQ(p.sibling, c.sibling) << c.what;
  }
  EXPECT_EQ(p.underOwn, c.underOwn) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, PanelPlaceCases,
    ::testing::Values(
        // icewm carried him under everything it manages: up again, over its marker too.
        PlaceCase{"icewm sank him", {R::panel, R::window, R::window, R::other}, false, Move::top, -1, false},
        PlaceCase{"above icewm's marker", {R::window, R::window, R::other, R::panel}, false, Move::none, -1, false},
        // His Settings (under icewm's taskbar and marker): just above the top window, under Settings.
        PlaceCase{"under his Settings",
                  {R::panel, R::window, R::window, R::own, R::other, R::other},
                  false,
                  Move::above,
                  2,
                  true},
        PlaceCase{"in place under Settings", {R::window, R::panel, R::own}, true, Move::none, -1, true},
        PlaceCase{"a dock under Settings", {R::window, R::bar, R::panel, R::own}, false, Move::none, -1, true},
        PlaceCase{"over a dock", {R::window, R::panel, R::bar, R::own}, false, Move::above, 2, true},
        // i3 keeps nothing above: a window activated over his Settings is under him all the same.
        PlaceCase{"i3: a window over Settings", {R::bar, R::own, R::panel, R::window}, true, Move::top, -1, false},
        PlaceCase{"i3: then Settings over it", {R::bar, R::window, R::panel, R::own}, false, Move::none, -1, true},
        // Settings closed: up again, though nothing came over him.
        PlaceCase{"Settings gone", {R::window, R::panel, R::other}, true, Move::top, -1, false},
        // Under other programs' popups and his held panels.
        PlaceCase{"under a popup", {R::panel, R::window, R::popup}, false, Move::below, 2, false},
        PlaceCase{"over an old popup", {R::popup, R::panel, R::window}, false, Move::top, -1, false},
        PlaceCase{"under his held panel", {R::panel, R::window, R::held}, false, Move::below, 2, false},
        PlaceCase{"a message with nothing under it", {R::own, R::panel}, false, Move::below, 0, true},
        PlaceCase{"no panel", {R::window, R::own}, false, Move::none, -1, false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace mossbit::native
