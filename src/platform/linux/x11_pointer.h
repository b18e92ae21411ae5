#pragma once
// The pointer, read without waiting: each reading collects the answer to the
// query sent at the previous reading (if it has come) and sends the next
// one, so a frame never makes a round trip to the X server. The queries go
// over a connection of their own, which nobody else reads: the answer waits
// in its socket until the next frame takes it, instead of waking the
// toolkit's reader thread every frame. A still pointer is not asked about at
// every frame: XInput's raw events, which wait in that socket too, tell of
// every move and button of any pointer. While none comes, the pointer is
// read at every sixth frame (for the Alt key, and a pointer a program moves,
// which sends none), and at every frame for a second after a reading found
// it moved. Without XInput 2 it is read at every frame. Off X11 it asks
// Qt's cursor.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/pointer.h"

class QTimer;

namespace mossbit::native {

class X11Connection;

class X11Pointer : public Pointer {
 public:
  explicit X11Pointer(X11Connection* x11);
  ~X11Pointer() override;
  X11Pointer(const X11Pointer&) = delete;
  X11Pointer& operator=(const X11Pointer&) = delete;
  Point location() const override;
  bool altHeld() const override;
  unsigned buttons() const override;
  unsigned buttonsNow() override;
  // Held, no query is sent: the X server is not woken for a pointer nobody
  // sees him react to. Released, the pointer is read at once, so that the
  // first seen frame starts from where it is.
  void holdReadings(bool held) override;

 private:
  void refresh() const;
  void readNow() const;
  bool hasXInput2() const;
  // Asks for the raw events of every master pointer, or stops them.
  void listen(bool on) const;
  void take(const xcb_query_pointer_reply_t& r) const;
  X11Connection* x11_;
  xcb_connection_t* own_ = nullptr;  // the queries' own connection, when it opened
  xcb_connection_t* conn_ = nullptr;  // own_, else the toolkit's
  mutable bool pending_ = false;
  mutable xcb_query_pointer_cookie_t cookie_{};
  mutable double rootX_ = 0, rootY_ = 0;
  mutable std::uint16_t mask_ = 0;
  mutable bool known_ = false;
  bool held_ = false;
  bool rawEvents_ = false;          // the server has XInput 2 for the own connection
  mutable bool listening_ = false;  // raw events asked for
  mutable std::unique_ptr<QTimer> watchdog_;
  mutable std::chrono::steady_clock::time_point sentAt_{};
  mutable std::chrono::steady_clock::time_point lookedAt_{};
  mutable std::chrono::steady_clock::time_point movedAt_{};  // when a reading last found it moved
};

// The program's button bits (left 1, right 2, middle 4) from an X modifier mask.
unsigned buttonsFromMask(std::uint16_t mask);

}  // namespace mossbit::native
