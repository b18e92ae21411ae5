#include "platform/linux/x11_root_stack.h"

#include <algorithm>
#include <utility>

namespace mossbit::native {

void RootStack::reset(std::vector<Child> bottomToTop, std::uint32_t sequence) {
  children_ = std::move(bottomToTop);
  sequence_ = sequence;
  known_ = true;
  caughtUp_ = false;
}

int RootStack::indexOf(std::uint32_t id) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Sent before the read was answered, so already in it. Events come in the
// order the server made them: once one after the read has come, all do.
bool RootStack::before(const xcb_generic_event_t* event) {
  if (caughtUp_) return false;
  if (static_cast<std::int32_t>(event->full_sequence - sequence_) < 0) return true;
  caughtUp_ = true;
  return false;
}

bool RootStack::remove(std::uint32_t id) {
  const int i = indexOf(id);
  if (i < 0) return false;
  children_.erase(children_.begin() + i);
  return true;
}

bool RootStack::putOnTop(const Child& child) {
  const int i = indexOf(child.id);
  if (i == static_cast<int>(children_.size()) - 1 && i >= 0) {
    children_.back().overrideRedirect = child.overrideRedirect;
    return false;
  }
  if (i >= 0) children_.erase(children_.begin() + i);
  children_.push_back(child);
  return true;
}

// `id` now stands right above `sibling` (at the bottom without one).
bool RootStack::place(std::uint32_t id, std::uint32_t sibling, bool hasSibling, bool overrideRedirect) {
  const int i = indexOf(id);
  const int s = hasSibling ? indexOf(sibling) : -1;
  if (i < 0 || (hasSibling && s < 0)) {
    known_ = false;  // a window or a sibling never seen: read again
    return true;
  }
  children_[static_cast<std::size_t>(i)].overrideRedirect = overrideRedirect;
  if (i == s + 1) return false;  // where it was: moved or resized only
  const Child moved = children_[static_cast<std::size_t>(i)];
  children_.erase(children_.begin() + i);
  const int at = hasSibling ? indexOf(sibling) + 1 : 0;
  children_.insert(children_.begin() + at, moved);
  return true;
}

bool RootStack::apply(const xcb_generic_event_t* event, std::uint32_t root) {
  // Events another client sent are no word of the server's on the stack.
  if (!known_ || (event->response_type & 0x80)) return false;
  switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      if (ev->parent != root || before(event)) return false;
      // A new window starts unmapped, on top of its siblings.
      return putOnTop({ev->window, false, ev->override_redirect != 0});
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (ev->event != root || before(event)) return false;
      return remove(ev->window);
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (ev->event != root || before(event)) return false;
      // Taken onto the root it comes unmapped (it is mapped again after), on top.
      if (ev->parent == root) return putOnTop({ev->window, false, ev->override_redirect != 0});
      return remove(ev->window);
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
      const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
      // Both start with the window whose children they are and the window.
      const auto* ev = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
      if (ev->event != root || ev->window == root || before(event)) return false;
      const int i = indexOf(ev->window);
      if (i < 0) {
        known_ = false;
        return true;
      }
      Child& c = children_[static_cast<std::size_t>(i)];
      if (map) c.overrideRedirect = reinterpret_cast<const xcb_map_notify_event_t*>(event)->override_redirect != 0;
      if (c.mapped == map) return false;
      c.mapped = map;
      return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (ev->event != root || ev->window == root || before(event)) return false;
      return place(ev->window, ev->above_sibling, ev->above_sibling != XCB_WINDOW_NONE, ev->override_redirect != 0);
    }
    case XCB_CIRCULATE_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
      if (ev->event != root || before(event)) return false;
      const int i = indexOf(ev->window);
      if (i < 0) {
        known_ = false;
        return true;
      }
      if (ev->place == XCB_PLACE_ON_TOP) return putOnTop(children_[static_cast<std::size_t>(i)]);
      return place(ev->window, 0, false, children_[static_cast<std::size_t>(i)].overrideRedirect);
    }
    default:
      return false;
  }
}

}  // namespace mossbit::native
