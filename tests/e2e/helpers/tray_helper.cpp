// A small XEmbed system tray for the tests: a bar of one colour that owns
// _NET_SYSTEM_TRAY_S0, docks the icons that ask, and puts the colours it
// asks icons to draw in on its window as _NET_SYSTEM_TRAY_COLORS.
//
//   mossbit-e2e-tray X Y WIDTH HEIGHT BACKGROUND [FOREGROUND]
//
// Colours as RRGGBB; without FOREGROUND the tray names no colours. Prints
// "ready" once it owns the selection and "docked <window>" for each icon.
// Commands on stdin, one a line: "colors RRGGBB" sets the foreground,
// "nocolors" takes the property away.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs a minimal tray on one X connection. main creates the bar window, publishes its properties,
// takes the tray selection and announces itself to waiting clients, then loops over X events and
// stdin. A dock request from an icon goes to dock, which moves the icon into the bar; a colour
// command goes to setColors, which rewrites the property. Both helpers work on the globals here,
// so the connection, window and colour atom must be set before they are called.
xcb_connection_t* c = nullptr;
xcb_window_t tray = XCB_WINDOW_NONE;
xcb_atom_t colorsAtom = XCB_ATOM_NONE;
int iconSize = 24;
// Only counts up: an icon that leaves does not free its place for the next one.
int docked = 0;

// Creates the atom if it does not exist yet and waits for the reply; gives XCB_ATOM_NONE when no
// reply comes.
xcb_atom_t atom(const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

// Text that does not start with a hex number gives 0, which is black.
std::uint32_t rgb(const std::string& hex) { return static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)); }

void setColors(std::uint32_t fg) {
  // Foreground, error, warning, success; 16-bit components.
  const std::uint32_t parts[4] = {fg, 0xcc0000, 0xf5a623, 0x4e9a06};
  std::uint32_t values[12];
  for (int i = 0; i < 4; ++i) {
    // Multiplying by 0x101 repeats the byte, so 8 bits fill the 16-bit range exactly: 0xf5 becomes
    // 0xf5f5 and 0xff becomes 0xffff.
    values[3 * i] = ((parts[i] >> 16) & 0xff) * 0x101;
    values[3 * i + 1] = ((parts[i] >> 8) & 0xff) * 0x101;
    values[3 * i + 2] = (parts[i] & 0xff) * 0x101;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, colorsAtom, XCB_ATOM_CARDINAL, 32, 12, values);
  // The main loop sleeps in poll, so a request left in xcb's buffer would not reach the server.
  xcb_flush(c);
}

void dock(xcb_window_t icon, xcb_atom_t xembed) {
  // Icons in the save set go back to the root when this process ends, instead of being destroyed
  // along with the tray window.
  xcb_change_save_set(c, XCB_SET_MODE_INSERT, icon);
  const std::uint32_t size[] = {static_cast<std::uint32_t>(iconSize), static_cast<std::uint32_t>(iconSize)};
  xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  // With a bar 32 high iconSize is 24, so the third icon (docked is 2) lands at x = 4 + 2 * 28 =
  // 60.
  xcb_reparent_window(c, icon, tray, static_cast<std::int16_t>(4 + docked * (iconSize + 4)), 4);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = icon;
  ev.type = xembed;
  ev.data.data32[0] = XCB_CURRENT_TIME;
  ev.data.data32[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
  ev.data.data32[3] = tray;
  ev.data.data32[4] = 0;  // version
  // With no event mask the message goes to the client that created the icon window.
  xcb_send_event(c, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  // Mapped after the move, so the icon appears in the bar and not on the root.
  xcb_map_window(c, icon);
  xcb_flush(c);
  ++docked;
  std::printf("docked %u\n", icon);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT BACKGROUND [FOREGROUND]\n", argv[0]);
    return 2;
  }
  int screenNumber = 0;
  c = xcb_connect(nullptr, &screenNumber);
  // xcb_connect does not return null on failure; the error has to be asked for.
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  const int height = std::atoi(argv[4]);
  // Leaves the 4 pixels above and below that dock assumes.
  iconSize = height - 8;

  tray = xcb_generate_id(c);
  // The values must stand in the order of the mask bits: background, override-redirect, event
  // mask. Override-redirect keeps a window manager from moving or framing the bar.
  const std::uint32_t values[] = {rgb(argv[5]), 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, screen->root, static_cast<std::int16_t>(std::atoi(argv[1])),
                    static_cast<std::int16_t>(std::atoi(argv[2])), static_cast<std::uint16_t>(std::atoi(argv[3])),
                    static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const char* name = "mossbit-e2e-tray";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(std::strlen(name)), name);
  xcb_map_window(c, tray);

  // The selection is per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
  const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
  const xcb_atom_t selection = atom(selectionName.c_str());
  const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
  const xcb_atom_t orientation = atom("_NET_SYSTEM_TRAY_ORIENTATION");
  const xcb_atom_t manager = atom("MANAGER");
  const xcb_atom_t xembed = atom("_XEMBED");
  colorsAtom = atom("_NET_SYSTEM_TRAY_COLORS");
  const std::uint32_t horizontal = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
  if (argc > 6) setColors(rgb(argv[6]));

  // Taking a selection has no reply of its own, so the owner is read back to learn whether it
  // worked.
  xcb_set_selection_owner(c, tray, selection, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owned = owner && owner->owner == tray;
  std::free(owner);
  if (!owned) {
    std::fprintf(stderr, "could not own %s\n", selectionName.c_str());
    return 1;
  }
  // Tells the icons already waiting that a tray is here.
  xcb_client_message_event_t hello{};
  hello.response_type = XCB_CLIENT_MESSAGE;
  hello.format = 32;
  hello.window = screen->root;
  hello.type = manager;
  hello.data.data32[0] = XCB_CURRENT_TIME;
  hello.data.data32[1] = selection;
  hello.data.data32[2] = tray;
  // Reaches the clients that selected StructureNotify on the root. Sent once ownership is
  // confirmed, so an icon that reacts finds the owner in place.
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&hello));
  xcb_flush(c);
  std::printf("ready\n");
  std::fflush(stdout);

  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {0, POLLIN, 0}};
  std::string input;
  for (;;) {
    // Drained before poll: xcb may already have queued events while waiting for a reply, and the
    // socket would not wake us for those.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      // The top bit marks events sent by another client, as dock requests are, so it is masked off
      // before comparing.
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        // Opcode 0 is the dock request, with the icon's window in data32[2]; other opcodes are
        // ignored.
        if (m->type == opcode && m->data.data32[1] == 0) dock(m->data.data32[2], xembed);
      }
      std::free(e);
    }
    // A lost connection also yields no event, so it is told apart from an empty queue here.
    if (xcb_connection_has_error(c)) return 1;
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buf[256];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n <= 0) {
        // poll skips negative descriptors; a closed pipe left in the set would wake the loop
        // without end.
        fds[1].fd = -1;  // stdin closed: keep serving
        continue;
      }
      input.append(buf, static_cast<std::size_t>(n));
      // The erase runs after each pass, so an unfinished line stays in input for the next read.
      for (std::size_t nl; (nl = input.find('\n')) != std::string::npos; input.erase(0, nl + 1)) {
        const std::string line = input.substr(0, nl);
        if (line.rfind("colors ", 0) == 0) setColors(rgb(line.substr(7)));
        if (line == "nocolors") {
          xcb_delete_property(c, tray, colorsAtom);
          xcb_flush(c);
        }
        // Echoed for any line, including one that matched no command.
        std::printf("done %s\n", line.c_str());
        std::fflush(stdout);
      }
    }
  }
}
