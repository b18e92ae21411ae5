#include "platform/linux/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

#include "platform/linux/x11_reply.h"

namespace mossbit::native {

class X11EventFilter : public QAbstractNativeEventFilter {
 public:
  explicit X11EventFilter(X11Connection& owner) : owner_(owner) {}
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    owner_.dispatch(event);
    return owner_.onlyOurs(event);
  }

 private:
  X11Connection& owner_;
};

namespace {
// The screen number named by DISPLAY (":0.1" is screen 1); 0 by default.
int screenNumberFromDisplay() {
  const char* d = std::getenv("DISPLAY");
  if (!d) return 0;
  const char* colon = std::strrchr(d, ':');
  if (!colon) return 0;
  const char* dot = std::strchr(colon, '.');
  if (!dot) return 0;
  const int n = std::atoi(dot + 1);
  return n >= 0 ? n : 0;
}

std::unique_ptr<X11Connection>& storage() {
  static std::unique_ptr<X11Connection> conn;
  return conn;
}
}  // namespace

X11Connection* X11Connection::instance() {
  auto& s = storage();
  if (s) return s.get();
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  s.reset(new X11Connection(x11->connection(), screenNumberFromDisplay()));
  if (!s->root_) {
    s.reset();
    return nullptr;
  }
  // Dropped with the application, before Qt closes the connection.
  QObject::connect(app, &QObject::destroyed, [] { storage().reset(); });
  return s.get();
}

X11Connection::X11Connection(xcb_connection_t* conn, int screenNumber) : conn_(conn) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
    if (i == screenNumber || !screen_) {
      screen_ = it.data;
      screenNumber_ = i;
    }
    if (i == screenNumber) break;
  }
  if (screen_) {
    root_ = screen_->root;
    atoms_ = internX11Atoms(conn_);
  }
  // The toolkit drops a ConfigureNotify when another one for the same event
  // window waits behind it. Everything we hear of other windows comes through
  // the root's substructure, so one event window: a window manager's move of
  // a frame would be lost whenever one of his panels moved just after it.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  filter_ = std::make_unique<X11EventFilter>(*this);
  filterContext_ = std::make_unique<QObject>();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    app->installNativeEventFilter(filter_.get());
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(app, &QGuiApplication::screenAdded, filterContext_.get(), [this](QScreen* s) {
      watchScreen(s);
      refreshMapping();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, filterContext_.get(), [this] { refreshMapping(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, filterContext_.get(), [this] { refreshMapping(); });
  }
  mapping_ = mappingFromQtScreens();
}

X11Connection::~X11Connection() {
  if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(filter_.get());
}

X11Connection::SubscriptionId X11Connection::subscribe(std::uint8_t responseType, Listener fn) {
  const SubscriptionId id = nextId_++;
  subscriptions_.push_back({id, static_cast<std::uint8_t>(responseType & 0x7f), std::move(fn)});
  return id;
}

void X11Connection::unsubscribe(SubscriptionId id) {
  for (auto& s : subscriptions_) {
    if (s.id == id) s.fn = nullptr;
  }
  // Erasing during a dispatch would shift the listeners still to be called.
  if (dispatching_ == 0) std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn; });
}

bool X11Connection::dispatch(const xcb_generic_event_t* event) {
  const std::uint8_t type = event->response_type & 0x7f;
  ++dispatching_;
  // By index: a listener may add subscriptions (appended) while we walk.
  for (std::size_t i = 0; i < subscriptions_.size(); ++i) {
    if (subscriptions_[i].type != type || !subscriptions_[i].fn) continue;
    auto fn = subscriptions_[i].fn;  // the listener may unsubscribe itself
    fn(event);
  }
  if (--dispatching_ == 0) std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn; });
  return false;
}

// Events that reach us only because we asked for the root's substructure
// (the window list, keeping his panels on top) are kept from the toolkit:
// - A ConfigureNotify of a child of the root: the toolkit takes any root
//   ConfigureNotify for a change of the screens and reads them all again,
//   with round trips, whenever any window on the desktop moves: his panel,
//   60 times a second.
// - A request to the window manager about a window (close it, move it,
//   iconify it), which programs send to the root for the manager, and so
//   to everyone watching the root's substructure. No client is meant to
//   act on one; the toolkit, finding one about a window of its own (a
//   pager closing his Settings window), logs it as a message it cannot
//   handle. The manager's answer, a WM_DELETE_WINDOW sent to the window
//   itself, is another message and still reaches the toolkit.
// - That message, WM_DELETE_WINDOW, sent to a window of ours that no window
//   manager manages (the tray icon, a menu, a tool tip): no manager sends it
//   there, so another program did, and the toolkit would close the window.
bool X11Connection::onlyOurs(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      return e->event == root_ && e->window != root_;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (isWindowManagerRequest(e->type)) return true;
      // Read as the toolkit reads it, whatever the format claims.
      if (e->type != atoms_.wmProtocols || atoms_.wmProtocols == XCB_ATOM_NONE ||
          e->data.data32[0] != atoms_.wmDeleteWindow) {
        return false;
      }
      const char* what = unmanagedOwnWindow(e->window);
      if (!what) return false;
      if (onCloseKeptFromToolkit) onCloseKeptFromToolkit(what);
      return true;
    }
    default:
      return false;
  }
}

const char* X11Connection::unmanagedOwnWindow(xcb_window_t window) {
  for (QWindow* w : QGuiApplication::allWindows()) {
    // Only windows that exist on the server: winId() would make one.
    if (!w->handle() || w->winId() != window) continue;
    if (w->objectName().contains(QLatin1String("QSystemTrayIcon"))) return "his tray icon";
    switch (w->type()) {
      case Qt::Popup:
        return "his menu";
      case Qt::ToolTip:
        return "a tool tip of his";
      default:
        break;
    }
    if (w->flags() & (Qt::BypassWindowManagerHint | Qt::X11BypassWindowManagerHint)) {
      return "a window of his that no window manager manages";
    }
    return nullptr;
  }
  return nullptr;
}

bool X11Connection::isWindowManagerRequest(xcb_atom_t type) const {
  if (type == XCB_ATOM_NONE) return false;
  const X11Atoms& a = atoms_;
  for (const xcb_atom_t request : {a.closeWindow, a.moveResizeWindow, a.wmMoveResize, a.restackWindow,
                                   a.requestFrameExtents, a.wmDesktop, a.wmFullscreenMonitors, a.kdeWmChangeState}) {
    if (type == request) return true;
  }
  return false;
}

void X11Connection::addRootEventMask(std::uint32_t bits) { addEventMask(root_, bits); }

bool X11Connection::addEventMask(xcb_window_t window, std::uint32_t bits) {
  // Errors come back here, not to the toolkit's log: a window may go at any time.
  const auto attrs = quietReply(conn_, xcb_get_window_attributes_reply, xcb_get_window_attributes(conn_, window));
  if (!attrs) return false;
  const std::uint32_t mask = bits | attrs->your_event_mask;
  if (mask != attrs->your_event_mask) {
    const auto failed =
        xcbReply(xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, window, XCB_CW_EVENT_MASK, &mask)));
    if (failed) return false;
  }
  xcb_flush(conn_);
  return true;
}

void X11Connection::flush() { xcb_flush(conn_); }

RootMapping mappingFromQtScreens() {
  std::vector<MappedScreen> out;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return RootMapping();
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&out](QScreen* s) {
    const QRect g = s->geometry();
    out.push_back({double(g.x()), double(g.y()), double(g.width()), double(g.height()), s->devicePixelRatio()});
  };
  if (primary) add(primary);
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != primary) add(s);
  }
  return RootMapping(std::move(out));
}

void X11Connection::watchScreen(QScreen* screen) {
  QObject::connect(screen, &QScreen::geometryChanged, filterContext_.get(), [this] { refreshMapping(); });
  QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, filterContext_.get(), [this] { refreshMapping(); });
}

void X11Connection::refreshMapping() {
  mapping_ = mappingFromQtScreens();
  auto listeners = mappingListeners_;
  for (auto& [id, fn] : listeners) {
    if (fn) fn();
  }
}

X11Connection::SubscriptionId X11Connection::onMappingChanged(std::function<void()> fn) {
  const SubscriptionId id = nextId_++;
  mappingListeners_.emplace_back(id, std::move(fn));
  return id;
}

void X11Connection::removeMappingListener(SubscriptionId id) {
  std::erase_if(mappingListeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace mossbit::native
