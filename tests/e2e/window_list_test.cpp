// The X11 window list on a real X server with a real window manager: xterm
// frames with their decorations, moves, minimising, closing, a dock with its
// strut, a notification popup, and our own windows left out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <thread>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "e2e/harness.h"
#include "e2e/shots.h"
#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "platform/facilities.h"
#include "platform/linux/tray_colors.h"
#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_server.h"
#include "platform/linux/x11_workspace.h"

namespace {

using mossbit::Rect;
using mossbit::WindowInfo;
using mossbit::WindowListOption;
using mossbit::native::X11WindowServer;

// Pumps X events until `done` holds or `seconds` pass.
bool pumpUntil(X11WindowServer& ws, const std::function<bool()>& done, double seconds = 5) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < seconds * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ws.windowList(WindowListOption::onScreen);
    if (done()) return true;
    e2e::sleepFor(0.02);
  }
  return false;
}

const WindowInfo* find(X11WindowServer& ws, WindowListOption option, const std::string& id) {
  const auto* list = ws.windowList(option);
  if (!list) return nullptr;
  for (const WindowInfo& w : *list)
    if (w.number && std::to_string(*w.number) == id) return &w;
  return nullptr;
}

// The frame openbox drew around an xterm: its client area grown by the extents it announced.
std::optional<Rect> expectedFrame(const e2e::Desktop& desk, const std::string& id) {
  const auto g = desk.windowGeometry(id);
  const auto r = desk.runCommand({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
  const auto eq = r.out.find('=');
  if (!g || r.status != 0 || eq == std::string::npos) return std::nullopt;
  std::string values = r.out.substr(eq + 1);
  for (char& c : values)
    if (c == ',') c = ' ';
  std::istringstream in(values);
  int left = 0, right = 0, top = 0, bottom = 0;
  if (!(in >> left >> right >> top >> bottom)) return std::nullopt;
  return Rect(g->x - left, g->y - top, g->width + left + right, g->height + top + bottom);
}

// Every window of the full list, for failure messages.
std::string describe(X11WindowServer& ws) {
  std::ostringstream out;
  const auto dock = ws.dockRect();
  if (dock)
    out << "dock status " << dock->status << " at " << dock->rect.x() << "," << dock->rect.y() << " "
        << dock->rect.width() << "x" << dock->rect.height() << "\n";
  for (const WindowInfo& w : *ws.windowList(WindowListOption::all)) {
    const Rect b = w.bounds.value_or(Rect());
    out << w.number.value_or(0) << " layer " << w.layer.value_or(-99) << " " << w.ownerName.value_or("?") << " "
        << b.x() << "," << b.y() << " " << b.width() << "x" << b.height() << "\n";
  }
  return out.str();
}

// This test, as a Qt application, on the desktop's X server.
std::unique_ptr<QGuiApplication> connectTo(const e2e::Desktop& desk) {
  setenv("DISPLAY", desk.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 1;
  static char name[] = "window-list-test";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

TEST(WindowList, RealWindowsUnderOpenbox) {
  e2e::Desktop desk(e2e::Desktop::Options{.width = 1280, .height = 800, .compositor = false, .sessionBus = false});
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto a = desk.openXterm(100, 120, 400, 250);
  auto b = desk.openXterm(600, 300, 450, 300);
  ASSERT_FALSE(a.id.empty());
  ASSERT_FALSE(b.id.empty());

  const auto app = connectTo(desk);
  auto* x11 = mossbit::native::X11Connection::instance();
  ASSERT_NE(x11, nullptr);
  X11WindowServer ws(x11, static_cast<std::int32_t>(::getpid()));

  // One of our own windows, managed by openbox like any other: never listed.
  QWindow own;
  own.setGeometry(300, 500, 300, 200);
  own.show();

  // Both terminals, front to back (b opened last), frames with decorations.
  ASSERT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::onScreen, b.id) != nullptr; }));
  pumpUntil(ws, [] { return false; }, 0.5);  // let the own window be managed too
  const auto* list = ws.windowList(WindowListOption::onScreen);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(std::to_string(*(*list)[0].number), b.id);
  for (const auto* term : {&a, &b}) {
    const WindowInfo* w = find(ws, WindowListOption::onScreen, term->id);
    ASSERT_TRUE(w && w->bounds);
    const auto frame = expectedFrame(desk, term->id);
    ASSERT_TRUE(frame);
    EXPECT_EQ(*w->bounds, *frame);
    EXPECT_EQ(w->layer, 0);
    EXPECT_EQ(w->ownerName, "XTerm");
    EXPECT_EQ(w->ownerPid, term->process->pid());
  }
  // The workspace knows the terminal's process.
  mossbit::native::X11Workspace workspace(&ws);
  const auto term = workspace.application(a.process->pid());
  ASSERT_TRUE(term);
  EXPECT_TRUE(term->regular);
  EXPECT_TRUE(term->bundleID.has_value());

  // A move is followed.
  const auto before = expectedFrame(desk, a.id);
  desk.xdotool({"windowmove", a.id, "150", "200"});
  EXPECT_TRUE(pumpUntil(ws, [&] {
    const WindowInfo* w = find(ws, WindowListOption::onScreen, a.id);
    const auto frame = expectedFrame(desk, a.id);
    return w && w->bounds && frame && *w->bounds == *frame && frame != before;
  })) << "listed " << find(ws, WindowListOption::onScreen, a.id)->bounds->y() << ", drawn "
      << expectedFrame(desk, a.id)->y();

  // Minimised: off the screen, still among all windows.
  desk.xdotool({"windowminimize", a.id});
  EXPECT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::onScreen, a.id) == nullptr; }));
  EXPECT_NE(find(ws, WindowListOption::all, a.id), nullptr);

  const std::string helper = std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-window";
  // A desktop-icons window covering the screen is no window of an application.
  auto& icons = desk.spawn({helper, "desktop", "0", "0", "1280", "800"}, {}, true);
  ASSERT_TRUE(icons.out().waitForLine("^ready", 5));
  pumpUntil(ws, [] { return false; }, 0.5);
  for (const WindowInfo& w : *ws.windowList(WindowListOption::all)) EXPECT_NE(w.ownerName, "MossbitE2E");

  // A dock on the bottom edge with its strut, and a notification popup.
  auto& dock = desk.spawn({helper, "dock", "200", "760", "800", "40", "40"}, {}, true);
  auto& note = desk.spawn({helper, "notification", "900", "20", "350", "90"}, {}, true);
  ASSERT_TRUE(dock.out().waitForLine("^ready", 5));
  ASSERT_TRUE(note.out().waitForLine("^ready", 5));
  EXPECT_TRUE(pumpUntil(ws, [&] {
    const auto answer = ws.dockRect();
    return answer && answer->status == 0 && answer->rect == Rect(200, 760, 800, 40);
  })) << describe(ws);
  EXPECT_EQ(ws.dockStrutRect(), Rect(200, 760, 800, 40));
  EXPECT_TRUE(pumpUntil(ws, [&] {
    const auto* l = ws.windowList(WindowListOption::onScreen);
    return !l->empty() && l->front().layer == 25 && l->front().ownerName == "Notification Center" &&
           l->front().bounds == Rect(900, 20, 350, 90);
  }));

  // Another desktop: its windows are not on screen, ours are again on return.
  desk.xdotool({"set_desktop", "1"});
  EXPECT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::onScreen, b.id) == nullptr; }));
  EXPECT_NE(find(ws, WindowListOption::all, b.id), nullptr);
  desk.xdotool({"set_desktop", "0"});
  EXPECT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::onScreen, b.id) != nullptr; }));

  // Closed: gone, with no trouble on the way.
  b.process->stop();
  EXPECT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::all, b.id) == nullptr; }));
  for (const WindowInfo& w : *ws.windowList(WindowListOption::all)) EXPECT_NE(w.ownerPid, ::getpid());
}

// A program that names no process for its window (xcalc, as every Xaw
// program, sets no _NET_WM_PID): its window is listed with the process the
// X server knows for it, and the workspace knows its application.
TEST(WindowList, AWindowWithoutItsProcessNamedHasTheProcessTheServerKnows) {
  e2e::Desktop desk(e2e::Desktop::Options{.compositor = false, .sessionBus = false});
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto& calc = desk.spawn({"xcalc", "-geometry", "300x400+200+150"});
  std::string id;
  ASSERT_EQ(desk.xdotool({"search", "--sync", "--onlyvisible", "--class", "^XCalc$"}, &id), 0);
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(desk.windowPid(id)) << "xcalc names its process now: this test no longer shows what it is for";

  const auto app = connectTo(desk);
  auto* x11 = mossbit::native::X11Connection::instance();
  ASSERT_NE(x11, nullptr);
  X11WindowServer ws(x11, static_cast<std::int32_t>(::getpid()));
  ASSERT_TRUE(pumpUntil(ws, [&] {
    const WindowInfo* w = find(ws, WindowListOption::onScreen, id);
    return w && w->ownerPid;
  })) << describe(ws);
  const WindowInfo* w = find(ws, WindowListOption::onScreen, id);
  EXPECT_EQ(w->ownerPid, calc.pid());
  EXPECT_EQ(w->ownerName, "XCalc");
  EXPECT_EQ(w->layer, 0);

  mossbit::native::X11Workspace workspace(&ws);
  const auto calcApp = workspace.application(calc.pid());
  ASSERT_TRUE(calcApp);
  EXPECT_TRUE(calcApp->regular);
  EXPECT_TRUE(calcApp->bundleID.has_value());
}

// A window the list follows may also be the tray manager's (a panel that
// keeps its tray in its own top-level window). The tray's watcher adds the
// property changes it needs to what the list selected there: the list still
// hears of the window's structure.
TEST(WindowList, ATrackedWindowThatOwnsTheTrayKeepsItsStructureEvents) {
  e2e::Desktop desk(e2e::Desktop::Options{.width = 1280, .height = 800, .compositor = false, .sessionBus = false});
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(100, 120, 400, 250);
  ASSERT_FALSE(term.id.empty());
  const auto app = connectTo(desk);
  auto* x11 = mossbit::native::X11Connection::instance();
  ASSERT_NE(x11, nullptr);
  X11WindowServer ws(x11, static_cast<std::int32_t>(::getpid()));
  ASSERT_TRUE(pumpUntil(ws, [&] { return find(ws, WindowListOption::onScreen, term.id) != nullptr; }));

  // The terminal's window is named the tray manager's.
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(std::stoul(term.id));
  const char* name = "_NET_SYSTEM_TRAY_S0";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  ASSERT_NE(atom, nullptr);
  xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  mossbit::native::X11TrayColors tray(x11, nullptr);

  bool resized = false;
  const auto sub = x11->subscribe(XCB_CONFIGURE_NOTIFY, [&](const xcb_generic_event_t* e) {
    const auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
    if (ev->event == window && ev->window == window) resized = true;
  });
  desk.xdotool({"windowsize", term.id, "520", "320"});
  EXPECT_TRUE(pumpUntil(ws, [&] { return resized; })) << "the terminal's resize was not heard";
  x11->unsubscribe(sub);
  xcb_get_window_attributes_reply_t* attrs =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  ASSERT_NE(attrs, nullptr);
  EXPECT_TRUE(attrs->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  EXPECT_TRUE(attrs->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE);
  std::free(attrs);
}

// Under each window manager a window is listed with the frame the user sees
// (xwininfo's): its client grown by the frame extents the window manager
// names, or, where it names none (i3), the frame it took the client into,
// title bar and all, floating or tiled. Moved with the user's consent, a
// window's frame lands exactly where it was asked to, keeps its size, and the
// list follows each move (the window manager's notices of them included);
// put back, it is where it rested. Ten moves, each a try at a race with the
// window manager.
struct PlacesUnder : ::testing::TestWithParam<const char*> {};

TEST_P(PlacesUnder, AWindowIsListedAsShownAndAMoveLandsWhereAsked) {
  const std::string wm = GetParam();
  // xfwm4 composites itself and wants the session bus.
  e2e::Desktop desk(e2e::Desktop::Options{.windowManagerName = wm, .compositor = false});
  ASSERT_TRUE(desk.ok()) << desk.error();
  const auto moved = e2e::startXterm(desk, "moved", "70x18+200+150");
  const auto still = e2e::startXterm(desk, "still", "60x15+700+350");
  ASSERT_FALSE(moved.id.empty());
  ASSERT_FALSE(still.id.empty());
  if (wm == "i3") {
    // One floats; the other stays tiled.
    ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + moved.id + "] floating enable"}).status, 0);
    ASSERT_TRUE(e2e::waitUntil([&] { return desk.runCommand({"xprop", "-id", moved.id, "I3_FLOATING_WINDOW"})
                                                .out.find("= 1") != std::string::npos; }, 5));
  }

  const auto app = connectTo(desk);
  auto* x11 = mossbit::native::X11Connection::instance();
  ASSERT_NE(x11, nullptr);
  X11WindowServer ws(x11, static_cast<std::int32_t>(::getpid()));
  const auto shown = [&](const std::string& id) -> std::optional<Rect> {
    const auto f = e2e::frameOf(desk, id);
    if (!f) return std::nullopt;
    return Rect(f->x, f->y, f->width, f->height);
  };
  const auto listed = [&](const std::string& id) -> std::optional<Rect> {
    const WindowInfo* w = find(ws, WindowListOption::onScreen, id);
    return w ? w->bounds : std::nullopt;
  };
  const auto differ = [&](const std::string& id) {
    std::ostringstream out;
    const Rect l = listed(id).value_or(Rect()), f = shown(id).value_or(Rect());
    out << "listed " << l.x() << "," << l.y() << " " << l.width() << "x" << l.height() << ", shown " << f.x() << ","
        << f.y() << " " << f.width() << "x" << f.height();
    return out.str();
  };
  for (const auto* term : {&moved, &still}) {
    EXPECT_TRUE(pumpUntil(ws, [&] { return shown(term->id) && listed(term->id) == shown(term->id); }))
        << differ(term->id);
  }

  mossbit::Facilities sys;
  sys.ownPid = static_cast<std::int32_t>(::getpid());
  sys.defaults->set(mossbit::kAllowMovingWindowsKey, true);
  mossbit::native::X11Accessibility ax(sys, x11, &ws);
  const auto id = static_cast<std::uint32_t>(std::stoul(moved.id));
  ASSERT_TRUE(pumpUntil(ws, [&] {
    const auto movable = ax.windows(moved.process->pid());
    return movable && std::find(movable->begin(), movable->end(), id) != movable->end();
  }));
  const auto home = shown(moved.id);
  ASSERT_TRUE(home);
  for (int i = 0; i < 10; ++i) {
    const Rect target = home->offsetBy(i % 2 ? 37 + 3 * i : -23 - 2 * i, 9 * i - 31);
    ASSERT_TRUE(ax.setPosition(id, target.origin));
    EXPECT_TRUE(pumpUntil(ws, [&] { return shown(moved.id) == target && listed(moved.id) == target; }))
        << "move " << i << " to " << target.x() << "," << target.y() << ": " << differ(moved.id);
  }
  EXPECT_TRUE(ax.putBack(id, 1000));
  EXPECT_TRUE(pumpUntil(ws, [&] { return shown(moved.id) == home && listed(moved.id) == home; }))
      << differ(moved.id);
}

// The window manager moves a window's frame while other windows on the
// root move all the time, as his panels do when he walks: every move of the
// frame is heard, none lost behind the next one on the root.
TEST(WindowList, AFramesMoveIsHeardWhileOtherWindowsMoveAtEveryTurn) {
  e2e::Desktop desk(e2e::Desktop::Options{.compositor = false, .sessionBus = false});
  ASSERT_TRUE(desk.ok()) << desk.error();
  const auto moved = e2e::startXterm(desk, "moved", "70x18+200+150");
  ASSERT_FALSE(moved.id.empty());
  const auto app = connectTo(desk);
  auto* x11 = mossbit::native::X11Connection::instance();
  ASSERT_NE(x11, nullptr);
  X11WindowServer ws(x11, static_cast<std::int32_t>(::getpid()));
  const auto shown = [&]() -> std::optional<Rect> {
    const auto f = e2e::frameOf(desk, moved.id);
    if (!f) return std::nullopt;
    return Rect(f->x, f->y, f->width, f->height);
  };
  const auto listed = [&]() -> std::optional<Rect> {
    const WindowInfo* w = find(ws, WindowListOption::onScreen, moved.id);
    return w ? w->bounds : std::nullopt;
  };

  // Another client's window that nobody manages, moved all the time.
  std::atomic<bool> stop{false};
  std::thread stirrer([&] {
    xcb_connection_t* c = xcb_connect(desk.display().c_str(), nullptr);
    if (xcb_connection_has_error(c)) return;
    const xcb_window_t busy = xcb_generate_id(c);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, busy, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 700,
                      40, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_map_window(c, busy);
    for (std::uint32_t x = 0; !stop; x = (x + 1) % 600) {
      xcb_configure_window(c, busy, XCB_CONFIG_WINDOW_X, &x);
      xcb_flush(c);
      e2e::sleepFor(0.0005);
    }
    xcb_disconnect(c);
  });
  struct Join {
    std::atomic<bool>& stop;
    std::thread& t;
    ~Join() {
      stop = true;
      t.join();
    }
  } join{stop, stirrer};
  ASSERT_TRUE(pumpUntil(ws, [&] { return shown() && listed() == shown(); }));
  const auto home = shown();
  ASSERT_TRUE(home);
  for (int i = 0; i < 10; ++i) {
    const int x = static_cast<int>(home->x()) + 20 * (i + 1), y = static_cast<int>(home->y()) + 7 * (i % 3);
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", moved.id, "-e",
                               "0," + std::to_string(x) + "," + std::to_string(y) + ",-1,-1"}).status, 0);
    EXPECT_TRUE(pumpUntil(ws, [&] {
      const auto s = shown();
      return s && s->x() == x && listed() == s;
    })) << "move " << i << ": listed " << listed().value_or(Rect()).x() << "," << listed().value_or(Rect()).y()
        << ", shown " << shown().value_or(Rect()).x() << "," << shown().value_or(Rect()).y();
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlacesUnder,
                         ::testing::Values("openbox", "icewm", "i3", "xfwm4", "fluxbox"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
