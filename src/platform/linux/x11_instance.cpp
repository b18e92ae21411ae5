/*
 * Elects one process per X display through ownership of a selection, then reports whether that
 * ownership lasts. The constructor does the whole election in blocking round trips and leaves its
 * outcome in the held, holder and error fields, returning early once an error is set. Its window
 * and selection atom stay valid for the life of the connection, and watch() compares later events
 * and owners against them.
 */
#include "platform/linux/x11_instance.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {
xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  // The 0 asks the server to create a missing atom, so none here means that no usable reply came,
  // not that the name is new.
  const auto reply =
      xcbReply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
}  // namespace

DisplayInstance::DisplayInstance(const char* display) {
  int screenNumber = 0;
  conn_ = xcb_connect(display, &screenNumber);
  if (!conn_ || xcb_connection_has_error(conn_)) {
    error_ = "cannot open the X display";
    return;
  }
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  // Walks to the screen the display string chose: for screen 1 it steps once. The rem test stops
  // the walk at the last screen.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    error_ = "the X display has no such screen";
    return;
  }
  const xcb_window_t root = it.data->root;
  selection_ = intern(conn_, kSelection);
  const xcb_atom_t pidAtom = intern(conn_, "_NET_WM_PID");
  if (selection_ == XCB_ATOM_NONE || pidAtom == XCB_ATOM_NONE) {
    error_ = "the X display does not answer";
    return;
  }

  // The owner: a window nobody sees, which names our process. Writing that
  // name also yields a server timestamp to take the selection with (a
  // selection taken at CurrentTime could not be told from a later one).
  window_ = xcb_generate_id(conn_);
  // Without this mask the property writes below would send no event, and the wait for a timestamp
  // would not end.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 7, "mossbit");
  xcb_flush(conn_);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  // Either property write can supply the time, so the first notify for our window is enough. A
  // broken connection yields null and ends the loop.
  while (auto event = xcbReply(xcb_wait_for_event(conn_))) {
    // The mask drops the bit that marks an event sent by a client: 156 becomes 28, PropertyNotify.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (notify->window != window_) continue;
    time = notify->time;
    break;
  }
  if (xcb_connection_has_error(conn_)) {
    error_ = "the X display closed the connection";
    return;
  }

  // Looked at and taken with the server to ourselves, so that of two
  // started at the same moment exactly one finds the selection free.
  xcb_grab_server(conn_);
  xcb_window_t now = owner();
  if (now == XCB_WINDOW_NONE) {
    xcb_set_selection_owner(conn_, window_, selection_, time);
    // Taking a selection has no reply, and the server ignores a request whose time is out of
    // range, so only asking again shows whether it worked.
    now = owner();
  }
  xcb_ungrab_server(conn_);
  xcb_flush(conn_);
  held_ = now == window_;
  if (!held_ && now != XCB_WINDOW_NONE) holder_ = pidOf(now);
}

DisplayInstance::~DisplayInstance() {
  // Closing the connection gives the selection back.
  if (conn_) xcb_disconnect(conn_);
}

std::optional<long> DisplayInstance::pidOf(xcb_window_t window) {
  const xcb_atom_t pidAtom = intern(conn_, "_NET_WM_PID");
  const auto reply = xcbReply(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  // One 32-bit item is 4 bytes; a missing property has format 0 and gives no id.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
  std::uint32_t pid = 0;
  std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
  if (pid == 0 || pid > INT32_MAX) return std::nullopt;
  return static_cast<long>(pid);
}

xcb_window_t DisplayInstance::owner() {
  const auto reply = xcbReply(xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, selection_), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

int DisplayInstance::fileDescriptor() const { return conn_ ? xcb_get_file_descriptor(conn_) : -1; }

DisplayInstance::Watch DisplayInstance::watch() {
  if (!conn_) return Watch::connectionLost;
  // A takeover is final: once seen, later calls report it without reading events.
  if (takenOver_) return Watch::takenOver;
  std::optional<xcb_timestamp_t> clearedAt;
  while (auto event = xcbReply(xcb_poll_for_event(conn_))) {
    if ((event->response_type & 0x7f) != XCB_SELECTION_CLEAR) continue;
    const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event.get());
    // Drains the whole queue and keeps the time of the last clear that concerns our window.
    if (clear->selection == selection_ && clear->owner == window_) clearedAt = clear->time;
  }
  if (xcb_connection_has_error(conn_)) return Watch::connectionLost;
  if (!clearedAt) return Watch::held;
  // The clear may be out of date by now, so the present owner decides, not the event.
  const xcb_window_t now = owner();
  if (xcb_connection_has_error(conn_)) return Watch::connectionLost;
  if (now != XCB_WINDOW_NONE && now != window_) {
    takenOver_ = true;
    return Watch::takenOver;
  }
  // Cleared, but nobody holds it: one display keeps one owner.
  if (now == XCB_WINDOW_NONE) {
    // Using the clear's own time lets the server refuse this if another client has taken the
    // selection with a later one.
    xcb_set_selection_owner(conn_, window_, selection_, *clearedAt);
    xcb_flush(conn_);
  }
  return Watch::held;
}

}  // namespace mossbit::native
