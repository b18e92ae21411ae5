#pragma once
// The pointer, read without waiting: each reading collects the answer to the
// query sent at an earlier reading (if it has come) and sends the next one
// when needed, so a frame never makes a round trip to the X server. Off X11
// it asks Qt's cursor.
//
// Where the server has XInput 2, the pointer is asked again only after the
// user touched a device (its raw events say so) or, for moves made by
// programs, after half a second: while nobody touches the mouse or the
// keyboard, reading it costs no X traffic at all. The raw events are taken
// from the server one at a time: the first of a burst turns them off until
// the next query, so that a busy mouse costs at most one event a frame.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

#include "platform/pointer.h"

namespace mossbit::native {

class X11Connection;

class X11Pointer : public Pointer {
 public:
  explicit X11Pointer(X11Connection* x11);
  ~X11Pointer() override;
  Point location() const override;
  bool altHeld() const override;
  unsigned buttons() const override;

 private:
  void refresh() const;
  void take(const xcb_query_pointer_reply_t& r) const;
  // Asks for (or stops) the raw device events on the root window.
  void selectRawEvents(bool on) const;
  X11Connection* x11_;
  mutable bool pending_ = false;
  mutable xcb_query_pointer_cookie_t cookie_{};
  mutable double rootX_ = 0, rootY_ = 0;
  mutable std::uint16_t mask_ = 0;
  mutable bool known_ = false;
  mutable std::chrono::steady_clock::time_point sentAt_{};
  // XInput 2: its major opcode (0 when the server lacks it), whether raw
  // events are asked for, and whether one came since the last query.
  std::uint8_t xinput_ = 0;
  mutable bool rawSelected_ = false;
  mutable bool touched_ = true;
  std::uint64_t subscription_ = 0;
};

// The program's button bits (left 1, right 2, middle 4) from an X modifier mask.
unsigned buttonsFromMask(std::uint16_t mask);

}  // namespace mossbit::native
