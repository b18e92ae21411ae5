// The user's hand for the end-to-end tests: pointer moves, button and key
// presses sent through the XTEST extension, one command a line on standard
// input, over one connection that stays open between them, so that a button
// or a key stays down while the test watches what it does (the X server lets
// go of what a client held when the client goes):
//
//   mossbit-e2e-input
//   move 400 300        the pointer to (400, 300) on the root, in pixels
//   down 1              the first button pressed ...
//   up 1                ... and let go
//   keydown 0xff0d      the key of that keysym (here Return) held down ...
//   keyup 0xff0d        ... and let go
//
// After each command, once the X server has it, prints "done" and the
// command. Exits 0 at the end of its input, 2 without an X server, 1 on a
// line it does not understand or a keysym no key makes.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The first key whose map holds `keysym`; none when no key makes it.
std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (!map) return std::nullopt;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int perKey = map->keysyms_per_keycode;
  std::optional<xcb_keycode_t> found;
  for (int k = 0; k < count && !found; ++k)
    for (int i = 0; i < perKey; ++i)
      if (syms[k * perKey + i] == keysym) {
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        break;
      }
  std::free(map);
  return found;
}

}  // namespace

int main() {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "mossbit-e2e-input: no X server\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, a, b;
    words >> command >> a >> b;
    if (command == "move" && !b.empty()) {
      xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(std::atoi(a.c_str())),
                          static_cast<std::int16_t>(std::atoi(b.c_str())), 0);
    } else if ((command == "down" || command == "up") && !a.empty()) {
      xcb_test_fake_input(c, command == "down" ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                          static_cast<std::uint8_t>(std::atoi(a.c_str())), XCB_CURRENT_TIME, root, 0, 0, 0);
    } else if ((command == "keydown" || command == "keyup") && !a.empty()) {
      const auto key = keycodeOf(c, static_cast<xcb_keysym_t>(std::strtoul(a.c_str(), nullptr, 0)));
      if (!key) {
        std::fprintf(stderr, "mossbit-e2e-input: no key makes keysym %s\n", a.c_str());
        return 1;
      }
      xcb_test_fake_input(c, command == "keydown" ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, root, 0, 0,
                          0);
    } else {
      std::fprintf(stderr, "mossbit-e2e-input: what is \"%s\"?\n", line.c_str());
      return 1;
    }
    // A round trip: the server has it before we say so.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("done %s\n", line.c_str());
    std::fflush(stdout);
  }
  xcb_disconnect(c);
  return 0;
}
