#include "platform/linux/x11_pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {
// Several readings in one frame share one look at the socket and one query.
constexpr auto kOneFrame = std::chrono::milliseconds(4);
// How long a still pointer goes unread: every sixth frame. A pointer that a
// program moves (a warp) sends no raw event and is seen at the latest then;
// Alt pressed is seen within a tenth of a second, before a hand that pressed
// it can click.
constexpr auto kQuietReading = std::chrono::milliseconds(95);
// Once a reading found the pointer moved, it is read at every frame for
// this long, raw events or not.
constexpr auto kFollowing = std::chrono::seconds(1);
// No reading for this long: the frames have stopped.
constexpr auto kReadingsStopped = std::chrono::seconds(1);
}  // namespace

unsigned buttonsFromMask(std::uint16_t mask) {
  unsigned b = 0;
  if (mask & XCB_KEY_BUT_MASK_BUTTON_1) b |= 1;
  if (mask & XCB_KEY_BUT_MASK_BUTTON_3) b |= 2;
  if (mask & XCB_KEY_BUT_MASK_BUTTON_2) b |= 4;
  return b;
}

X11Pointer::X11Pointer(X11Connection* x11) : x11_(x11) {
  if (!x11_) return;
  // The same display as the toolkit's: root windows are the same on every
  // connection to one server.
  own_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(own_)) {
    xcb_disconnect(own_);
    own_ = nullptr;
  }
  conn_ = own_ ? own_ : x11_->connection();
  // Raw events on the toolkit's connection would wake its reader at every
  // move: only a connection of our own may take them.
  rawEvents_ = own_ && hasXInput2();
  // The very first reading waits once, so that he never starts at (0, 0).
  readNow();
}

bool X11Pointer::hasXInput2() const {
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(own_, &xcb_input_id);
  if (!xi || !xi->present) return false;
  const auto version = xcbReply(xcb_input_xi_query_version_reply(own_, xcb_input_xi_query_version(own_, 2, 0), nullptr));
  return version && version->major_version >= 2;
}

// Raw events wait in the socket until a reading takes them: they are asked
// for only while readings come, and a watch lets them go a second or two
// after the readings stopped (he was switched off), so that they never pile
// up in the socket and in the server.
void X11Pointer::listen(bool on) const {
  if (on == listening_) return;
  listening_ = on;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
         on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                  XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE
            : 0u};
  // Raw events go to the root window, whatever window the pointer is over.
  xcb_input_xi_select_events(own_, x11_->root(), 1, &mask.head);
  xcb_flush(own_);
  if (!on) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(own_)) std::free(e);
    if (watchdog_) watchdog_->stop();
    return;
  }
  if (!watchdog_) {
    watchdog_ = std::make_unique<QTimer>();
    watchdog_->setSingleShot(true);
    QObject::connect(watchdog_.get(), &QTimer::timeout, [this] {
      if (std::chrono::steady_clock::now() - lookedAt_ > kReadingsStopped) {
        listen(false);
      } else {
        watchdog_->start();
      }
    });
  }
  watchdog_->start(std::chrono::duration_cast<std::chrono::milliseconds>(2 * kReadingsStopped));
}

void X11Pointer::readNow() const {
  xcb_connection_t* c = conn_;
  if (pending_) {
    xcb_discard_reply(c, cookie_.sequence);
    pending_ = false;
  }
  if (const auto r = xcbReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_->root()), nullptr))) take(*r);
  sentAt_ = std::chrono::steady_clock::now();
}

void X11Pointer::holdReadings(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held && listening_) listen(false);
  if (!held && x11_) readNow();
}

X11Pointer::~X11Pointer() {
  watchdog_.reset();
  if (own_) xcb_disconnect(own_);
}

void X11Pointer::take(const xcb_query_pointer_reply_t& r) const {
  if (known_ && (r.root_x != rootX_ || r.root_y != rootY_ || r.mask != mask_))
    movedAt_ = std::chrono::steady_clock::now();
  rootX_ = r.root_x;
  rootY_ = r.root_y;
  mask_ = r.mask;
  known_ = true;
}

void X11Pointer::refresh() const {
  if (!x11_ || held_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lookedAt_ < kOneFrame) return;
  lookedAt_ = now;
  xcb_connection_t* c = conn_;
  if (pending_) {
    const auto answer = pollAnswer(c, cookie_.sequence);
    if (!answer) return;  // not here yet
    pending_ = false;
    if (answer->reply) take(*static_cast<const xcb_query_pointer_reply_t*>(answer->reply.get()));
  }
  if (rawEvents_) {
    // Any raw event at all: the pointer moved, or a button went down or up.
    bool stirred = !listening_;
    listen(true);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      stirred = true;
      std::free(e);
    }
    if (!stirred && now - movedAt_ > kFollowing && now - sentAt_ < kQuietReading) return;
  }
  sentAt_ = now;
  cookie_ = xcb_query_pointer(c, x11_->root());
  pending_ = true;
  xcb_flush(c);
}

Point X11Pointer::location() const {
  if (!x11_) {
    const QPoint p = QCursor::pos();
    return mappingFromQtScreens().logicalToPoints(p.x(), p.y());
  }
  refresh();
  return x11_->mapping().rootToPoints(rootX_, rootY_);
}

bool X11Pointer::altHeld() const {
  if (!x11_) return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
  refresh();
  return mask_ & XCB_MOD_MASK_1;
}

unsigned X11Pointer::buttons() const {
  if (!x11_) {
    const auto b = QGuiApplication::mouseButtons();
    return (b & Qt::LeftButton ? 1u : 0u) | (b & Qt::RightButton ? 2u : 0u) | (b & Qt::MiddleButton ? 4u : 0u);
  }
  refresh();
  return buttonsFromMask(mask_);
}

unsigned X11Pointer::buttonsNow() {
  if (!x11_) return buttons();
  readNow();
  return buttonsFromMask(mask_);
}

}  // namespace mossbit::native
