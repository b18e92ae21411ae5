// Clicks a point the moment a window is seen off its place, for the end-to-end
// tests that must act while another program holds a window moved for a
// fraction of a second:
//
//   mossbit-e2e-catch WINDOW HOME_X HOME_Y CLICK_X CLICK_Y SECONDS
//
// It watches WINDOW's position on the root (pixels) with one request at a
// time, and as soon as it differs from HOME it presses and releases the first
// button at CLICK through the XTEST extension, all within a millisecond or so;
// a test that spawned a program per look and per click would be far slower
// than the shake it wants to catch on a busy machine. Prints "clicked X Y"
// with the window's position at the click and exits 0, or exits 1 after
// SECONDS without seeing it moved, 2 on a bad argument or no X server.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

std::optional<std::pair<int, int>> rootPosition(xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
  auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
  if (!r) return std::nullopt;
  std::pair<int, int> p{r->dst_x, r->dst_y};
  std::free(r);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: mossbit-e2e-catch WINDOW HOME_X HOME_Y CLICK_X CLICK_Y SECONDS\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const int homeX = std::atoi(argv[2]), homeY = std::atoi(argv[3]);
  const auto clickX = static_cast<std::int16_t>(std::atoi(argv[4]));
  const auto clickY = static_cast<std::int16_t>(std::atoi(argv[5]));
  const double seconds = std::atof(argv[6]);
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "mossbit-e2e-catch: no X server\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // The pointer waits on the click's point, so the click is a press alone.
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, clickX, clickY, 0);
  xcb_flush(c);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const auto p = rootPosition(c, root, window);
    if (!p) {
      std::fprintf(stderr, "mossbit-e2e-catch: window %s is gone\n", argv[1]);
      return 1;
    }
    if (p->first != homeX || p->second != homeY) {
      xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
      xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
      // A round trip: the clicks have reached the server before we go.
      std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      std::printf("clicked %d %d\n", p->first, p->second);
      xcb_disconnect(c);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  xcb_disconnect(c);
  return 1;
}
