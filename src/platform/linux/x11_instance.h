#pragma once
// One Mossbit per X display, held the way window and compositing managers
// hold theirs: by owning a selection on the display. The server gives the
// selection up when the owner's connection closes, however the program ends,
// so nothing can go stale; and whatever the display is called (":0",
// ":0.0", "unix:0") or wherever the runtime folder is, one display has one
// owner.
//
//   DisplayInstance instance(nullptr);      // $DISPLAY
//   if (!instance.held()) { ... instance.holder() ... return 1; }
//   // later, when instance.fileDescriptor() is readable:
//   switch (instance.watch()) { ... }       // still ours, taken over, or the display is gone

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace mossbit::native {

class DisplayInstance {
 public:
  // The selection's name on every display.
  static constexpr const char* kSelection = "_MOSSBIT_INSTANCE";

  // Connects to `display` (null: $DISPLAY) with a connection of its own and
  // takes the selection unless another client owns it.
  explicit DisplayInstance(const char* display);
  ~DisplayInstance();
  DisplayInstance(const DisplayInstance&) = delete;
  DisplayInstance& operator=(const DisplayInstance&) = delete;

  // Whether this process owns the display's selection.
  bool held() const { return held_; }
  // The process id the owner gave, when another one owns it.
  std::optional<long> holder() const { return holder_; }
  // What went wrong when the display could not be asked at all.
  const std::string& error() const { return error_; }

  // The connection's descriptor, readable when the server sent something
  // (or closed the connection).
  int fileDescriptor() const;

  enum class Watch {
    held,            // the selection is still ours
    takenOver,       // another client owns it now (of two started at once, the later one)
    connectionLost,  // the display is gone: the server ended or the connection broke
  };
  // Reads what arrived. A server that ends sends no word of the selection:
  // its connection just breaks, which is no takeover. A selection cleared by
  // a client that keeps it for nobody is taken back.
  Watch watch();

 private:
  std::optional<long> pidOf(xcb_window_t window);
  // The selection's owner; none when there is none or the server did not answer.
  xcb_window_t owner();

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  bool held_ = false;
  bool takenOver_ = false;
  std::optional<long> holder_;
  std::string error_;
};

}  // namespace mossbit::native
