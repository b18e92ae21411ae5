#include "platform/linux/x11_pointer.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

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
  // The very first reading waits once, so that he never starts at (0, 0).
  readNow();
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
  if (!held && x11_) readNow();
}

X11Pointer::~X11Pointer() {
  if (own_) xcb_disconnect(own_);
}

void X11Pointer::take(const xcb_query_pointer_reply_t& r) const {
  rootX_ = r.root_x;
  rootY_ = r.root_y;
  mask_ = r.mask;
  known_ = true;
}

void X11Pointer::refresh() const {
  if (!x11_ || held_) return;
  xcb_connection_t* c = conn_;
  if (pending_) {
    const auto answer = pollAnswer(c, cookie_.sequence);
    if (!answer) return;  // not here yet
    pending_ = false;
    if (answer->reply) take(*static_cast<const xcb_query_pointer_reply_t*>(answer->reply.get()));
  }
  // Several readings in one frame share one query.
  const auto now = std::chrono::steady_clock::now();
  if (now - sentAt_ < std::chrono::milliseconds(4)) return;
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

}  // namespace mossbit::native
