#pragma once
// The program's door to the X server: Qt's own xcb connection (only the
// pointer's query has a connection of its own, x11_pointer.h), the root
// window, the table of atoms (interned once, when the connection is made),
// X events shared among several listeners, and the mapping between root
// pixels and the program's points.
//
//   auto* x = native::X11Connection::instance();   // null when not on X11
//   xcb_atom_t a = x->atoms().clientListStacking;
//   x->addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
//   auto id = x->subscribe(XCB_PROPERTY_NOTIFY, [](const xcb_generic_event_t* e) { ... });
//
// Everything here runs on the main thread.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/linux/root_mapping.h"
#include "platform/linux/x11_atoms.h"

class QObject;
class QScreen;

namespace mossbit::native {

class X11EventFilter;

class X11Connection {
 public:
  // The connection of the running QGuiApplication; null when it does not run
  // on the xcb platform (Wayland, offscreen). Created on first use.
  static X11Connection* instance();

  xcb_connection_t* connection() const { return conn_; }
  xcb_window_t root() const { return root_; }
  // The number of the screen root() belongs to (":0.1" is screen 1).
  int screenNumber() const { return screenNumber_; }
  const xcb_screen_t* screen() const { return screen_; }

  // Every atom the layer uses (x11_atoms.h).
  const X11Atoms& atoms() const { return atoms_; }

  // Listeners of X events by response type (the type without the "sent"
  // bit; for extension events the extension's first event plus its number).
  // A listener may subscribe or unsubscribe (itself or another) while events
  // are dispatched: an unsubscribed listener is not called again, and is
  // erased once the outermost dispatch is over.
  using Listener = std::function<void(const xcb_generic_event_t*)>;
  using SubscriptionId = std::uint64_t;
  SubscriptionId subscribe(std::uint8_t responseType, Listener fn);
  void unsubscribe(SubscriptionId id);

  // Adds event-mask bits to the root window, keeping those already selected
  // by this client (Qt selects some of its own).
  void addRootEventMask(std::uint32_t bits);
  // Adds event-mask bits to `window`, keeping those this client already
  // selected there: one client has one mask per window, and another part of
  // the program (the window list) may follow the same window. One round trip;
  // false, quietly, when the window is gone.
  bool addEventMask(xcb_window_t window, std::uint32_t bits);

  void flush();

  // Called when a request to close a window of ours that no window manager
  // manages (the tray icon, a menu, a tool tip) was kept from the toolkit:
  // only another program sends one, and the toolkit would close the window
  // (a tray icon closed so stays out of the tray until the tray restarts).
  // `what` names the window for the log ("his tray icon").
  std::function<void(const char* what)> onCloseKeptFromToolkit;

  // Root pixels to points and back; current with the screens.
  const RootMapping& mapping() const { return mapping_; }
  // Kept current from Qt's screens; listeners run after each change.
  SubscriptionId onMappingChanged(std::function<void()> fn);
  void removeMappingListener(SubscriptionId id);

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

 private:
  X11Connection(xcb_connection_t* conn, int screenNumber);
  friend class X11EventFilter;
  bool dispatch(const xcb_generic_event_t* event);
  // Events that only exist for our own listeners, kept from the toolkit.
  bool onlyOurs(const xcb_generic_event_t* event);
  // For a close request to `window`: the words naming it when it is a
  // window of ours no window manager manages; null for any other.
  static const char* unmanagedOwnWindow(xcb_window_t window);
  // A ClientMessage type that asks the window manager to do something with
  // a window (close, move, restack, iconify ...).
  bool isWindowManagerRequest(xcb_atom_t type) const;
  void refreshMapping();
  void watchScreen(QScreen* screen);

  struct Subscription {
    SubscriptionId id;
    std::uint8_t type;
    Listener fn;
  };

  xcb_connection_t* conn_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  int screenNumber_ = 0;
  X11Atoms atoms_;
  std::vector<Subscription> subscriptions_;
  int dispatching_ = 0;  // nesting depth of dispatch()
  std::vector<std::pair<SubscriptionId, std::function<void()>>> mappingListeners_;
  SubscriptionId nextId_ = 1;
  RootMapping mapping_;
  std::unique_ptr<X11EventFilter> filter_;
  std::unique_ptr<QObject> filterContext_;  // owner of the screen connections
};

// The mapping of the application's current screens (primary first); also
// usable without X11 (offscreen), where it maps Qt's logical coordinates.
RootMapping mappingFromQtScreens();

}  // namespace mossbit::native
