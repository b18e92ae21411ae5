#include "platform/linux/x11_panels.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>

#include "drawing/panel_painters.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_desktops.h"
#include "platform/linux/x11_reply.h"
#include "platform/log.h"

namespace mossbit::native {

namespace {
// X11 keeps positions in 16 signed bits and sizes in 16 unsigned bits.
constexpr double kMaxCoordinate = 30000;
constexpr double kMaxSize = 16000;

// How often, and how long at most, the answers to checked restacks are looked for.
constexpr int kRestackCheckMs = 10;
constexpr int kRestackCheckTries = 100;

const RootMapping& currentMapping(X11Connection* x11) {
  if (x11) return x11->mapping();
  // Without X (offscreen): the toolkit's screens, read afresh.
  static RootMapping offscreen;
  offscreen = mappingFromQtScreens();
  return offscreen;
}
}  // namespace

WholeFrame wholeFrame(const RootMapping& mapping, const Rect& frame) {
  WholeFrame w;
  if (!isFinite(frame) || frame.isNull()) return w;
  const Rect l = mapping.rectToLogical(frame);
  if (!isFinite(l)) return w;
  auto clampRound = [](double v, double lo, double hi) { return static_cast<int>(std::lround(std::clamp(v, lo, hi))); };
  w.x = clampRound(l.x(), -kMaxCoordinate, kMaxCoordinate);
  w.y = clampRound(l.y(), -kMaxCoordinate, kMaxCoordinate);
  w.width = clampRound(l.width(), 1, kMaxSize);
  w.height = clampRound(l.height(), 1, kMaxSize);
  w.ok = true;
  return w;
}

// ---------------------------------------------------------------------------
// The window itself: paints its content with the registered painter and
// hands the mouse to it.

class PanelWidget : public QWidget {
 public:
  explicit PanelWidget(X11Panel& panel)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
        panel_(panel) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!panel_.owner_.compositing()) {
      // Nothing blends the window into the desktop: the drawing is made
      // apart, the window cut to it, and its pixels shown opaque.
      const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
      QImage drawn(size() * ratio, QImage::Format_ARGB32_Premultiplied);
      drawn.setDevicePixelRatio(ratio);
      drawn.fill(Qt::transparent);
      {
        QPainter ip(&drawn);
        paintContent(ip);
      }
      panel_.applyBoundingShape(&drawn);
      p.drawImage(0, 0, drawn.convertToFormat(QImage::Format_RGB32));
      return;
    }
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintContent(p);
  }

  void mousePressEvent(QMouseEvent* e) override {
    const Point screen = toScreen(e);
    if (e->button() == Qt::RightButton) {
      panel_.content().contextMenu(screen);
    } else if (e->button() == Qt::LeftButton) {
      const Point local{e->position().x(), height() - e->position().y()};
      if (panel_.content().acceptsMouse(local, e->modifiers() & Qt::AltModifier)) {
        dragging_ = true;
        panel_.content().mouseDown(screen);
      }
    }
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dragging_ && (e->buttons() & Qt::LeftButton)) panel_.content().mouseDragged(toScreen(e));
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (dragging_ && e->button() == Qt::LeftButton) {
      dragging_ = false;
      panel_.content().mouseUp(toScreen(e));
    }
    e->accept();
  }

 private:
  Point toScreen(QMouseEvent* e) const {
    const QPointF g = e->globalPosition();
    return currentMapping(panel_.owner_.x11_).logicalToPoints(g.x(), g.y());
  }
  void paintContent(QPainter& p) {
    if (const PanelPainter* painter = panelPainter(panel_.content().kind())) {
      p.setRenderHint(QPainter::Antialiasing);
      (*painter)(p, panel_.content(), QSizeF(width(), height()));
    }
  }

  X11Panel& panel_;
  bool dragging_ = false;
};

// ---------------------------------------------------------------------------

X11Panels::X11Panels(X11Connection* x11, X11Desktops* desktops, Log* log)
    : x11_(x11), desktops_(desktops), log_(log), context_(std::make_unique<QObject>()) {
  if (desktops_) desktopListener_ = desktops_->addListener([this] { desktopChanged(); });
  if (!x11_) return;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x11_->connection(), &xcb_shape_id);
  shapeAvailable_ = shape && shape->present;
  if (!shapeAvailable_ && log_) {
    log_->write("panels: the X server has no SHAPE extension; his panels take every click over them");
  }
  // A window of another application raised over ours (a click on it, a new
  // window) shows up as a change of the sibling it sits above, or as a window
  // being mapped. Override-redirect windows (menus, tooltips, notification
  // popups) may stay above him: they are short-lived and meant to be on top.
  x11_->addRootEventMask(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
  subscriptions_.push_back(x11_->subscribe(XCB_CONFIGURE_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
    if (ev->event != x11_->root() || ev->window == x11_->root() || ev->override_redirect || isOurs(ev->window))
      return;
    auto [it, inserted] = aboveOf_.try_emplace(ev->window, ev->above_sibling);
    if (!inserted && it->second == ev->above_sibling) return;  // moved or resized only
    it->second = ev->above_sibling;
    otherWindowRestacked();
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_MAP_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_map_notify_event_t*>(e);
    if (ev->event != x11_->root() || ev->override_redirect || isOurs(ev->window)) return;
    otherWindowRestacked();
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_CIRCULATE_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_circulate_notify_event_t*>(e);
    if (ev->event != x11_->root() || isOurs(ev->window)) return;
    otherWindowRestacked();
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_DESTROY_NOTIFY, [this](const xcb_generic_event_t* e) {
    aboveOf_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
  }));
  watchCompositor();
}

// The compositing manager owns _NET_WM_CM_S<screen> while it runs; XFixes
// reports each change of owner (a new one, one that quit or crashed).
void X11Panels::watchCompositor() {
  xcb_connection_t* c = x11_->connection();
  const std::string name = "_NET_WM_CM_S" + std::to_string(x11_->screenNumber());
  const auto atom = xcbReply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  if (!atom) return;
  compositorSelection_ = atom->atom;
  const auto owner = xcbReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
  setCompositing(owner && owner->owner != XCB_WINDOW_NONE);
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (!xfixes || !xfixes->present) {
    if (log_) log_->write("panels: the X server has no XFixes extension; a compositing manager started later is not seen");
    return;
  }
  // Announces the version we speak; before it the server takes no XFixes request.
  xcbReply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
  xcb_xfixes_select_selection_input(c, x11_->root(), compositorSelection_,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  x11_->flush();
  const auto type = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
  subscriptions_.push_back(x11_->subscribe(type, [this](const xcb_generic_event_t* e) {
    const auto* ev = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(e);
    if (ev->selection != compositorSelection_) return;
    setCompositing(ev->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && ev->owner != XCB_WINDOW_NONE);
  }));
}

void X11Panels::setCompositing(bool on) {
  if (on == compositing_) return;
  compositing_ = on;
  if (log_) {
    log_->write(on ? "panels: a compositing manager runs; his panels are see-through"
                   : "panels: no compositing manager; his panels are cut to his shape");
  }
  for (X11Panel* p : all_) {
    if (on) p->applyBoundingShape(nullptr);
    p->setNeedsDisplay();
  }
}

X11Panels::~X11Panels() {
  if (desktops_ && desktopListener_) desktops_->removeListener(desktopListener_);
  if (x11_) {
    for (auto id : subscriptions_) x11_->unsubscribe(id);
    // Answers nobody will look for are dropped as they come (while the connection lives).
    if (X11Connection::instance() == x11_) {
      for (unsigned sequence : restackChecks_) xcb_discard_reply(x11_->connection(), sequence);
    }
  }
}

std::unique_ptr<Panel> X11Panels::create(std::shared_ptr<PanelContent> content, const Rect& frame) {
  auto p = std::make_unique<X11Panel>(*this, std::move(content), frame);
  all_.push_back(p.get());
  return p;
}

std::uint64_t X11Panels::currentDesktop() const { return desktops_ ? desktops_->current() : 0; }

bool X11Panels::isOurs(std::uint32_t window) const {
  return std::any_of(all_.begin(), all_.end(), [window](const X11Panel* p) { return p->window_ == window; });
}

void X11Panels::remove(X11Panel* p) {
  std::erase(all_, p);
  unstack(p);
}

void X11Panels::unstack(X11Panel* p) { std::erase(stack_, p); }

void X11Panels::place(X11Panel* p, const X11Panel* relativeTo, bool above) {
  unstack(p);
  auto it = relativeTo ? std::find(stack_.begin(), stack_.end(), relativeTo) : stack_.end();
  if (it == stack_.end()) {
    stack_.push_back(p);  // in front of all
  } else {
    stack_.insert(above ? it + 1 : it, p);
  }
}

void X11Panels::desktopChanged() {
  for (X11Panel* p : all_) p->updateMapping();
  keepAbove();
}

void X11Panels::otherWindowRestacked() {
  if (raisePending_ || stack_.empty()) return;
  // Coalesced: a window manager restacks several windows at once.
  raisePending_ = true;
  QTimer::singleShot(0, context_.get(), [this] {
    raisePending_ = false;
    keepAbove();
  });
}

// Puts our mapped panels, in their own order, just above the topmost
// managed window, when any of them has fallen below it. Runs on restacking
// only (two round trips), never in a frame.
void X11Panels::keepAbove() {
  if (!x11_) return;
  std::vector<X11Panel*> mappedPanels;
  for (X11Panel* p : stack_) {
    if (p->mapped() && p->window_) mappedPanels.push_back(p);
  }
  if (mappedPanels.empty()) return;
  xcb_connection_t* c = x11_->connection();
  const auto tree = xcbReply(xcb_query_tree_reply(c, xcb_query_tree(c, x11_->root()), nullptr));
  if (!tree) return;
  const xcb_window_t* kids = xcb_query_tree_children(tree.get());
  const int n = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  cookies.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(c, kids[i]));
  int topManaged = -1;     // bottom-to-top index of the topmost managed, mapped window
  int lowestOurs = n;      // of our lowest mapped panel
  for (int i = 0; i < n; ++i) {
    const auto a = xcbReply(xcb_get_window_attributes_reply(c, cookies[static_cast<std::size_t>(i)], nullptr));
    if (!a) continue;
    const bool viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool overrideRedirect = a->override_redirect;
    if (isOurs(kids[i])) {
      if (viewable) lowestOurs = std::min(lowestOurs, i);
    } else if (viewable && !overrideRedirect) {
      topManaged = i;
    }
  }
  if (topManaged < lowestOurs) return;  // already above every managed window
  std::uint32_t below = kids[topManaged];
  for (X11Panel* p : mappedPanels) {
    p->stackAgainst(below, true);
    below = p->window_;
  }
  x11_->flush();
  // Our restack changed what lies under the windows we passed, and the server
  // tells nobody: what we remember of their siblings is stale now.
  aboveOf_.clear();
}

void X11Panels::watchRestack(unsigned sequence) {
  restackChecks_.push_back(sequence);
  restackCheckTries_ = 0;
  if (restackCheckPending_) return;
  restackCheckPending_ = true;
  sendAnswerMarker();
  QTimer::singleShot(kRestackCheckMs, context_.get(), [this] { checkRestacks(); });
}

// A request with a reply behind the restacks: once its reply is in, every
// restack before it has been answered, even when no other traffic follows.
void X11Panels::sendAnswerMarker() {
  xcb_discard_reply(x11_->connection(), xcb_get_input_focus(x11_->connection()).sequence);
}

void X11Panels::checkRestacks() {
  restackCheckPending_ = false;
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  bool failed = false;
  // In the order sent; a later one cannot be answered before an earlier one.
  std::size_t answered = 0;
  for (; answered < restackChecks_.size(); ++answered) {
    const auto answer = pollAnswer(c, restackChecks_[answered]);
    if (!answer) break;
    failed = failed || answer->error;
  }
  restackChecks_.erase(restackChecks_.begin(), restackChecks_.begin() + static_cast<std::ptrdiff_t>(answered));
  if (!restackChecks_.empty()) {
    if (++restackCheckTries_ < kRestackCheckTries) {
      restackCheckPending_ = true;
      sendAnswerMarker();  // those watched after the last one
      x11_->flush();
      QTimer::singleShot(kRestackCheckMs, context_.get(), [this] { checkRestacks(); });
    } else {
      for (unsigned sequence : restackChecks_) xcb_discard_reply(c, sequence);
      restackChecks_.clear();
    }
  }
  // The window we stacked against went away: the panels may still be under
  // another window. Look again at a fresh tree.
  if (failed) otherWindowRestacked();
}

// ---------------------------------------------------------------------------

X11Panel::X11Panel(X11Panels& owner, std::shared_ptr<PanelContent> content, const Rect& frame)
    : owner_(owner), content_(std::move(content)), widget_(std::make_unique<PanelWidget>(*this)) {
  window_ = static_cast<std::uint32_t>(widget_->winId());  // creates the native window, still unmapped
  if (owner_.x11_ && window_) {
    // Compositors that draw shadows under windows would draw one around the
    // whole transparent panel; this asks them not to.
    const xcb_atom_t noShadow = owner_.x11_->atoms().comptonShadow;
    const std::uint32_t zero = 0;
    if (noShadow != XCB_ATOM_NONE) {
      xcb_change_property(owner_.x11_->connection(), XCB_PROP_MODE_REPLACE, window_, noShadow, XCB_ATOM_CARDINAL, 32,
                          1, &zero);
    }
  }
  frame_ = Rect(0, 0, 1, 1);
  setFrame(frame);
  applyInputShape();
}

X11Panel::~X11Panel() {
  owner_.remove(this);
  animation_.reset();
  widget_.reset();
}

void X11Panel::setFrame(const Rect& frame) {
  const RootMapping& mapping = currentMapping(owner_.x11_);
  const WholeFrame w = wholeFrame(mapping, frame);
  if (!w.ok) {
    if (owner_.log_ && !badFrameLogged_) owner_.log_->write("panels: ignored a frame that is not a number");
    badFrameLogged_ = true;
    return;
  }
  badFrameLogged_ = false;
  const QRect g(w.x, w.y, w.width, w.height);
  if (widget_->geometry() != g) {
    const bool resized = widget_->size() != g.size();
    widget_->setGeometry(g);
    if (resized && inputRegion_) applyInputShape();
  }
  const Point bottomLeft = mapping.logicalToPoints(w.x, double(w.y) + w.height);
  frame_ = Rect(bottomLeft.x, bottomLeft.y, w.width, w.height);
}

QWidget* X11Panel::widget() const { return widget_.get(); }

bool X11Panel::mapped() const {
  if (!orderedIn_) return false;
  if (allDesktops_ || desktop_ == 0) return true;
  const std::uint64_t current = owner_.currentDesktop();
  return current == 0 || current == desktop_;
}

void X11Panel::updateMapping() {
  const bool want = mapped();
  if (want == widget_->isVisible()) return;
  if (want) {
    if (!owner_.compositing_) {
      // Nothing shows until his first drawing: no box in the meantime.
      const QImage nothingYet;
      applyBoundingShape(&nothingYet);
    }
    widget_->show();
    applyInputShape();  // Qt may have made the native window afresh
  } else {
    widget_->hide();
  }
}

void X11Panel::stackAgainst(std::uint32_t sibling, bool above) {
  if (!owner_.x11_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  const std::uint32_t mode = above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
  if (sibling) {
    // The sibling may be gone by the time the server gets this: checked.
    const std::uint32_t values[] = {sibling, mode};
    owner_.watchRestack(
        xcb_configure_window_checked(c, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values)
            .sequence);
  } else {
    const std::uint32_t values[] = {mode};
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, values);
  }
}

void X11Panel::orderFront() {
  orderedIn_ = true;
  owner_.place(this, nullptr, true);
  updateMapping();
  if (mapped()) {
    stackAgainst(0, true);
    if (owner_.x11_) owner_.x11_->flush();
    else widget_->raise();
  }
}

void X11Panel::orderOut() {
  orderedIn_ = false;
  owner_.unstack(this);
  updateMapping();
}

void X11Panel::orderAbove(const Panel& other) {
  const auto* o = dynamic_cast<const X11Panel*>(&other);
  orderedIn_ = true;
  owner_.place(this, o, true);
  updateMapping();
  if (!mapped()) return;
  if (o && o->mapped()) stackAgainst(o->window_, true);
  else stackAgainst(0, true);
  if (owner_.x11_) owner_.x11_->flush();
}

void X11Panel::orderBelow(const Panel& other) {
  const auto* o = dynamic_cast<const X11Panel*>(&other);
  orderedIn_ = true;
  owner_.place(this, o, false);
  updateMapping();
  if (!mapped()) return;
  if (o && o->mapped()) stackAgainst(o->window_, false);
  else stackAgainst(0, true);
  if (owner_.x11_) owner_.x11_->flush();
}

void X11Panel::setIgnoresMouse(bool ignores) {
  if (ignores == ignoresMouse_) return;
  ignoresMouse_ = ignores;
  applyInputShape();
}

void X11Panel::setInputRegion(const std::vector<Rect>& localRects) {
  if (inputRegion_ && *inputRegion_ == localRects) return;
  inputRegion_ = localRects;
  applyInputShape();
}

void X11Panel::applyBoundingShape(const QImage* drawn) {
  if (!owner_.x11_ || !owner_.shapeAvailable_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  std::vector<std::uint32_t> shape;
  if (drawn) {
    // Rows of opaque runs, merged into rectangles by QRegion.
    const QRegion region(QBitmap::fromImage(drawn->createAlphaMask()));
    for (const QRect& r : region) {
      shape.insert(shape.end(), {static_cast<std::uint32_t>(r.x()), static_cast<std::uint32_t>(r.y()),
                                 static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())});
    }
  }
  // Sent only when it changed: a still drawing costs nothing.
  if (drawn && shape == boundingShape_ && !boundingShape_.empty()) return;
  if (!drawn) {
    boundingShape_.clear();
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window_, 0, 0, XCB_PIXMAP_NONE);
  } else {
    boundingShape_ = shape;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(shape.size() / 4);
    for (std::size_t i = 0; i + 3 < shape.size(); i += 4) {
      rects.push_back({static_cast<std::int16_t>(shape[i]), static_cast<std::int16_t>(shape[i + 1]),
                       static_cast<std::uint16_t>(shape[i + 2]), static_cast<std::uint16_t>(shape[i + 3])});
    }
    // No rectangle at all: nothing drawn, nothing shown.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
  }
  owner_.x11_->flush();
}

void X11Panel::applyInputShape() {
  if (!owner_.x11_ || !owner_.shapeAvailable_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  if (!ignoresMouse_ && !inputRegion_) {
    // The whole window takes the mouse: the default input shape.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window_, 0, 0, XCB_PIXMAP_NONE);
    owner_.x11_->flush();
    return;
  }
  std::vector<xcb_rectangle_t> rects;
  if (!ignoresMouse_) {
    const double ratio = widget_->devicePixelRatioF() > 0 ? widget_->devicePixelRatioF() : 1.0;
    const double h = widget_->height();
    for (const Rect& r0 : *inputRegion_) {
      if (!isFinite(r0) || r0.isEmpty()) continue;
      const Rect r = r0.standardized();
      // View coordinates are y-up from the bottom; X's are y-down from the top.
      const double x0 = std::clamp(r.minX(), 0.0, kMaxSize), x1 = std::clamp(r.maxX(), 0.0, kMaxSize);
      const double y0 = std::clamp(h - r.maxY(), 0.0, kMaxSize), y1 = std::clamp(h - r.minY(), 0.0, kMaxSize);
      const long px = std::lround(x0 * ratio), py = std::lround(y0 * ratio);
      const long pw = std::lround(x1 * ratio) - px, ph = std::lround(y1 * ratio) - py;
      if (pw <= 0 || ph <= 0) continue;
      rects.push_back({static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), static_cast<std::uint16_t>(pw),
                       static_cast<std::uint16_t>(ph)});
    }
  }
  // No rectangle at all: an empty input shape, every click goes through.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                       static_cast<std::uint32_t>(rects.size()), rects.data());
  owner_.x11_->flush();
}

double X11Panel::alpha() const { return widget_->windowOpacity(); }

void X11Panel::setAlpha(double alpha) {
  animation_.reset();  // a running fade gives way, without its completion
  if (!std::isfinite(alpha)) return;
  widget_->setWindowOpacity(std::clamp(alpha, 0.0, 1.0));
}

void X11Panel::animateAlpha(double alpha, double seconds, std::function<void()> done) {
  animation_.reset();
  const double target = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : widget_->windowOpacity();
  const int ms = (std::isfinite(seconds) && seconds > 0) ? static_cast<int>(std::min(seconds, 60.0) * 1000) : 0;
  if (ms == 0) {
    widget_->setWindowOpacity(target);
    if (done) QTimer::singleShot(0, widget_.get(), std::move(done));
    return;
  }
  auto* anim = new QPropertyAnimation(widget_.get(), "windowOpacity");
  anim->setDuration(ms);
  anim->setStartValue(widget_->windowOpacity());
  anim->setEndValue(target);
  QObject::connect(anim, &QPropertyAnimation::finished, widget_.get(), [this, done = std::move(done)] {
    // Dropped on the next turn: the animation is still finishing now.
    if (animation_) animation_.release()->deleteLater();
    if (done) done();
  });
  animation_.reset(anim);
  anim->start();
}

void X11Panel::setOnAllDesktops(bool all) {
  allDesktops_ = all;
  updateMapping();
}

void X11Panel::setDesktop(std::uint64_t desktop) {
  desktop_ = desktop;
  updateMapping();
  if (mapped()) owner_.keepAbove();
}

void X11Panel::setNeedsDisplay() {
  if (widget_->isVisible()) widget_->update();
}

void X11Panel::display() {
  if (widget_->isVisible()) widget_->repaint();
}

}  // namespace mossbit::native
