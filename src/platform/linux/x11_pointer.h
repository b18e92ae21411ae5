#pragma once
// The pointer, read without waiting: each reading collects the answer to the
// query sent at the previous reading (if it has come) and sends the next
// one, so a frame never makes a round trip to the X server. Off X11 it asks
// Qt's cursor.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

#include "platform/pointer.h"

namespace mossbit::native {

class X11Connection;

class X11Pointer : public Pointer {
 public:
  explicit X11Pointer(X11Connection* x11);
  Point location() const override;
  bool altHeld() const override;
  unsigned buttons() const override;

 private:
  void refresh() const;
  void take(const xcb_query_pointer_reply_t& r) const;
  X11Connection* x11_;
  mutable bool pending_ = false;
  mutable xcb_query_pointer_cookie_t cookie_{};
  mutable double rootX_ = 0, rootY_ = 0;
  mutable std::uint16_t mask_ = 0;
  mutable bool known_ = false;
  mutable std::chrono::steady_clock::time_point sentAt_{};
};

// The program's button bits (left 1, right 2, middle 4) from an X modifier mask.
unsigned buttonsFromMask(std::uint16_t mask);

}  // namespace mossbit::native
