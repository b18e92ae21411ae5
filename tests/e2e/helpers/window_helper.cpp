// Makes X windows of kinds that no ordinary program makes on demand, for the
// end-to-end tests and the window-list benchmark:
//
//   mossbit-e2e-window dock X Y W H [STRUT]     a dock (type DOCK) with a bottom strut of STRUT pixels
//   mossbit-e2e-window notification X Y W H     an unmanaged popup of type NOTIFICATION
//   mossbit-e2e-window desktop X Y W H          a desktop-icons window (type DESKTOP)
//   mossbit-e2e-window normal X Y W H [COUNT]   COUNT ordinary windows, each 7 pixels further
//
// Positions are root pixels. It prints "ready" with the window ids once the
// windows are mapped, then stays until killed or until stdin closes.

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s dock|notification|desktop|normal X Y W H [STRUT|COUNT]\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int w = std::max(1, std::atoi(argv[4])), h = std::max(1, std::atoi(argv[5]));
  const int extra = argc > 6 ? std::atoi(argv[6]) : -1;

  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot connect to the X server\n");
    return 1;
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;

  const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
  const int count = kind == "normal" ? std::max(1, extra) : 1;
  std::vector<xcb_window_t> windows;
  for (int i = 0; i < count; ++i) {
    const xcb_window_t win = xcb_generate_id(c);
    const bool popup = kind == "notification";
    const std::uint32_t values[] = {screen->white_pixel, popup ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<std::int16_t>(x + 7 * i),
                      static_cast<std::int16_t>(y + 7 * i), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    const char cls[] = "mossbit-e2e\0MossbitE2E";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof cls, cls);
    // Placed where asked: the user's own position and size (WM_NORMAL_HINTS).
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    hints[1] = static_cast<std::uint32_t>(x + 7 * i);
    hints[2] = static_cast<std::uint32_t>(y + 7 * i);
    hints[3] = static_cast<std::uint32_t>(w);
    hints[4] = static_cast<std::uint32_t>(h);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    if (kind == "dock" || kind == "desktop" || popup) {
      const xcb_atom_t t = atom(c, popup                ? "_NET_WM_WINDOW_TYPE_NOTIFICATION"
                                   : kind == "desktop" ? "_NET_WM_WINDOW_TYPE_DESKTOP"
                                                       : "_NET_WM_WINDOW_TYPE_DOCK");
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, type, XCB_ATOM_ATOM, 32, 1, &t);
    }
    if (kind == "dock" && extra > 0) {
      const std::uint32_t strut[12] = {0, 0, 0, static_cast<std::uint32_t>(extra), 0, 0, 0, 0, 0, 0,
                                       static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x + w - 1)};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                          strut);
    }
    xcb_map_window(c, win);
    windows.push_back(win);
  }
  xcb_flush(c);
  // Round trip so that the maps have been processed before "ready".
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::printf("ready");
  for (xcb_window_t win : windows) std::printf(" %u", win);
  std::printf("\n");
  std::fflush(stdout);

  // Until killed, or until stdin closes when it is a pipe.
  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {0, POLLIN, 0}};
  const bool watchStdin = !isatty(0);
  for (;;) {
    if (poll(fds, watchStdin ? 2 : 1, -1) < 0) break;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    if (xcb_connection_has_error(c)) break;
    if (watchStdin && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buf[64];
      if (read(0, buf, sizeof buf) <= 0) break;
    }
  }
  xcb_disconnect(c);
  return 0;
}
