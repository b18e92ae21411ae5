#pragma once
// The root window's children as the X server stacks them, bottom to top,
// each with whether it is mapped and override-redirect: read once from the
// server, then kept current from the root's substructure events (created,
// destroyed, taken in or let go, mapped, unmapped, restacked, circulated),
// so that knowing the stack costs no round trip. An event tells exactly
// whether it changed the stack: a restack that leaves a window where it was
// (a move, a resize) is no change, whatever happened to the windows around
// it meanwhile.
//
// Events the server sent before the read it answered are already in that
// read and are passed over (by the sequence number of the read's request).
// An event that cannot fit what is known (a window never seen, a sibling
// that is no child) makes the copy stale: read it again.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace mossbit::native {

class RootStack {
 public:
  struct Child {
    std::uint32_t id = 0;
    bool mapped = false;
    bool overrideRedirect = false;
    friend bool operator==(const Child&, const Child&) = default;
  };

  // Starts over from a read of the tree (bottom to top), answered to the
  // request numbered `sequence`.
  void reset(std::vector<Child> bottomToTop, std::uint32_t sequence);
  // Forgets everything: stale until the next reset.
  void invalidate() { known_ = false; }
  bool known() const { return known_; }

  // Applies one event about the children of `root`; whether it changed the
  // stack (the order of the children or which of them are mapped). Other
  // events (about other windows' children, other types) change nothing.
  bool apply(const xcb_generic_event_t* event, std::uint32_t root);

  const std::vector<Child>& children() const { return children_; }
  // Where `id` stands, bottom to top; -1 when it is no child.
  int indexOf(std::uint32_t id) const;

 private:
  bool before(const xcb_generic_event_t* event);
  bool place(std::uint32_t id, std::uint32_t sibling, bool hasSibling, bool overrideRedirect);
  bool putOnTop(const Child& child);
  bool remove(std::uint32_t id);

  std::vector<Child> children_;
  std::uint32_t sequence_ = 0;
  bool known_ = false;
  bool caughtUp_ = false;  // an event after the read has been seen
};

}  // namespace mossbit::native
