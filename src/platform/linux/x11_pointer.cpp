#include "platform/linux/x11_pointer.h"

#include <xcb/xinput.h>

#include <QCursor>
#include <QGuiApplication>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {
// Programs may move the pointer without a device event (a warp): it is
// asked again this often all the same.
constexpr auto kUntouchedQueryEvery = std::chrono::milliseconds(500);
// Several readings in one frame share one query.
constexpr auto kSameFrame = std::chrono::milliseconds(4);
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
  // The very first reading waits once, so that he never starts at (0, 0).
  xcb_connection_t* c = x11_->connection();
  if (const auto r = xcbReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_->root()), nullptr))) take(*r);
  sentAt_ = std::chrono::steady_clock::now();

  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (!xi || !xi->present) return;
  // Raw events of the master devices need XInput 2.1 or later.
  const auto version = xcbReply(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  if (!version || (version->major_version == 2 && version->minor_version < 1) || version->major_version < 2) return;
  xinput_ = xi->major_opcode;
  subscription_ = x11_->subscribe(XCB_GE_GENERIC, [this](const xcb_generic_event_t* e) {
    const auto* ev = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
    if (ev->extension != xinput_) return;
    switch (ev->event_type) {
      case XCB_INPUT_RAW_KEY_PRESS:
      case XCB_INPUT_RAW_KEY_RELEASE:
      case XCB_INPUT_RAW_BUTTON_PRESS:
      case XCB_INPUT_RAW_BUTTON_RELEASE:
      case XCB_INPUT_RAW_MOTION:
        touched_ = true;
        if (rawSelected_) selectRawEvents(false);  // the rest of the burst is not needed
        break;
      default: break;
    }
  });
}

X11Pointer::~X11Pointer() {
  if (x11_ && subscription_ && X11Connection::instance() == x11_) x11_->unsubscribe(subscription_);
}

void X11Pointer::selectRawEvents(bool on) const {
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{};
  mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
  mask.head.mask_len = 1;
  mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                       XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                       XCB_INPUT_XI_EVENT_MASK_RAW_MOTION
                 : 0;
  xcb_input_xi_select_events(x11_->connection(), x11_->root(), 1, &mask.head);
  rawSelected_ = on;
}

void X11Pointer::take(const xcb_query_pointer_reply_t& r) const {
  rootX_ = r.root_x;
  rootY_ = r.root_y;
  mask_ = r.mask;
  known_ = true;
}

void X11Pointer::refresh() const {
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  if (pending_) {
    const auto answer = pollAnswer(c, cookie_.sequence);
    if (!answer) return;  // not here yet
    pending_ = false;
    if (answer->reply) take(*static_cast<const xcb_query_pointer_reply_t*>(answer->reply.get()));
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - sentAt_ < kSameFrame) return;
  if (xinput_ && !touched_ && now - sentAt_ < kUntouchedQueryEvery) return;  // nothing moved it
  sentAt_ = now;
  if (xinput_) {
    // Asked for again before the query, so that a touch after the query's
    // answer is heard.
    touched_ = false;
    selectRawEvents(true);
  }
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
