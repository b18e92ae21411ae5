#include "platform/linux/x11_panels.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "drawing/panel_painters.h"
#include "platform/linux/changed_pixels.h"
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

// A PutImage request's own fields before its pixels.
constexpr std::uint32_t kPutImageHeader = 24;

const char* panelKindName(PanelKind kind) {
  switch (kind) {
    case PanelKind::creature: return "creature";
    case PanelKind::webStrand: return "web strand";
    case PanelKind::candy: return "candy";
    case PanelKind::cart: return "cart";
    case PanelKind::gift: return "gift";
    case PanelKind::receipt: return "receipt";
    case PanelKind::changingScreen: return "changing screen";
    case PanelKind::cobweb: return "cobweb";
    case PanelKind::fishing: return "fishing";
    case PanelKind::marquee: return "marquee";
  }
  return "panel";
}

// His own panel has room for all he may do around his body, and the web
// strand's spans from him to its anchor: their windows cover only what they
// draw, so that the compositor redoes no more of the screen than that. A
// prop's panel is about the size of its drawing and its window is the panel.
bool followsDrawing(PanelKind kind) { return kind == PanelKind::creature || kind == PanelKind::webStrand; }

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

X11Panels::X11Panels(X11Connection* x11, X11Desktops* desktops, Log* log)
    : x11_(x11), desktops_(desktops), log_(log), context_(std::make_unique<QObject>()) {
  displayTimer_ = new QTimer(context_.get());
  displayTimer_->setSingleShot(true);
  displayTimer_->setInterval(0);
  QObject::connect(displayTimer_, &QTimer::timeout, context_.get(), [this] { displayScheduled(); });
  flushTimer_ = new QTimer(context_.get());
  flushTimer_->setSingleShot(true);
  flushTimer_->setInterval(0);
  QObject::connect(flushTimer_, &QTimer::timeout, context_.get(), [this] { flushPending(); });
  if (desktops_) desktopListener_ = desktops_->addListener([this] { desktopChanged(); });
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  shapeAvailable_ = shape && shape->present;
  if (!shapeAvailable_ && log_) {
    log_->write("panels: the X server has no SHAPE extension; his panels take every click over them");
  }
  chooseVisual();
  // In bytes; BIG-REQUESTS, when the server has it, is already in force.
  maxRequestBytes_ = xcb_get_maximum_request_length(c) * 4;
  mappingListener_ = x11_->onMappingChanged([this] {
    for (X11Panel* p : all_) {
      p->placePanel();
      scheduleDisplay(p);
    }
  });
  // The root's children, followed from its substructure events: a window
  // raised over ours (a click on it, a new window), a window shown or
  // hidden, a window manager restacking all it manages (icewm carries a
  // window it does not manage to the very bottom) show up as a change of
  // the stack; a window moved or resized is none. Our own panels' changes
  // are our doing.
  x11_->addRootEventMask(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
  readRootStack();
  for (const std::uint8_t type : {XCB_CREATE_NOTIFY, XCB_DESTROY_NOTIFY, XCB_REPARENT_NOTIFY, XCB_MAP_NOTIFY,
                                  XCB_UNMAP_NOTIFY, XCB_CONFIGURE_NOTIFY, XCB_CIRCULATE_NOTIFY}) {
    subscriptions_.push_back(x11_->subscribe(type, [this](const xcb_generic_event_t* e) { rootChanged(e); }));
  }
  // A window manager started (or started again) after us owns other windows.
  subscriptions_.push_back(x11_->subscribe(XCB_PROPERTY_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (ev->window == x11_->root() && ev->atom == x11_->atoms().supportingWmCheck) wmCheckRead_ = false;
  }));
  // The focus moving among his own windows: a window manager that stacks by
  // focus (i3) has restacked them by then, its restack perhaps taken before
  // the one of his message that asked for it had been answered.
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, context_.get(), [this] {
    if (!ownFrontWindows().empty()) otherWindowRestacked();
  });
  // Our own windows: their pixels lost (shown, uncovered without a
  // compositor) and the mouse on them.
  subscriptions_.push_back(x11_->subscribe(XCB_EXPOSE, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_expose_event_t*>(e);
    if (X11Panel* p = panelOf(ev->window); p && p->shown_) {
      p->refreshFront();
      p->syncWindow({});
      p->send(QRect(ev->x, ev->y, ev->width, ev->height));
      flushPending();
    }
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_BUTTON_PRESS, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_button_press_event_t*>(e);
    if (X11Panel* p = panelOf(ev->event))
      p->buttonPressed(ev->detail, ev->root_x, ev->root_y, ev->state & XCB_MOD_MASK_1);
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_MOTION_NOTIFY, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
    if (X11Panel* p = panelOf(ev->event)) p->pointerMoved(ev->root_x, ev->root_y, ev->state & XCB_BUTTON_MASK_1);
  }));
  subscriptions_.push_back(x11_->subscribe(XCB_BUTTON_RELEASE, [this](const xcb_generic_event_t* e) {
    auto* ev = reinterpret_cast<const xcb_button_release_event_t*>(e);
    if (X11Panel* p = panelOf(ev->event)) p->buttonReleased(ev->detail, ev->root_x, ev->root_y);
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
  // Each window cut to its drawing, or the cut taken away, at once.
  // (What the cut uncovers is exposed, and sent again then.)
  for (X11Panel* p : all_) p->applyBoundingShape();
  flushPending();
}

X11Panels::~X11Panels() {
  if (desktops_ && desktopListener_) desktops_->removeListener(desktopListener_);
  if (x11_) {
    for (auto id : subscriptions_) x11_->unsubscribe(id);
    if (mappingListener_) x11_->removeMappingListener(mappingListener_);
    // Answers nobody will look for are dropped as they come (while the connection lives).
    if (X11Connection::instance() == x11_) {
      for (unsigned sequence : restackChecks_) xcb_discard_reply(x11_->connection(), sequence);
      if (colormap_) xcb_free_colormap(x11_->connection(), colormap_);
    }
  }
}

// A 32-bit TrueColor visual gives the windows their alpha; a compositor then
// blends them over the desktop. Without one, the root's visual (no see-through).
void X11Panels::chooseVisual() {
  xcb_connection_t* c = x11_->connection();
  const xcb_screen_t* screen = x11_->screen();
  visual_ = screen->root_visual;
  depth_ = screen->root_depth;
  std::uint32_t red = 0, blue = 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
      visual_ = v.data->visual_id;
      depth_ = 32;
      red = v.data->red_mask;
      blue = v.data->blue_mask;
      break;
    }
    if (depth_ == 32) break;
  }
  if (depth_ != 32) {
    if (log_) log_->write("panels: the X server has no 32-bit visual; his panels cannot be see-through");
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == visual_) {
          red = v.data->red_mask;
          blue = v.data->blue_mask;
        }
      }
    }
  }
  // The pixel layout the visual wants, in the server's byte order.
  imageFormat_ = (red == 0xff && blue == 0xff0000) ? QImage::Format_RGBA8888_Premultiplied
                                                   : QImage::Format_ARGB32_Premultiplied;
  const bool serverLsb = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  swapBytes_ = serverLsb != (std::endian::native == std::endian::little);
  colormap_ = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, x11_->root(), visual_);
}

std::unique_ptr<Panel> X11Panels::create(std::shared_ptr<PanelContent> content, const Rect& frame) {
  auto p = std::make_unique<X11Panel>(*this, std::move(content), frame);
  all_.push_back(p.get());
  return p;
}

std::uint64_t X11Panels::currentDesktop() const { return desktops_ ? desktops_->current() : 0; }

bool X11Panels::isOurs(std::uint32_t window) const { return panelOf(window) != nullptr; }

X11Panel* X11Panels::panelOf(std::uint32_t window) const {
  if (!window) return nullptr;
  for (X11Panel* p : all_) {
    if (p->window_ == window) return p;
  }
  return nullptr;
}

void X11Panels::remove(X11Panel* p) {
  std::erase(all_, p);
  unstack(p);
  unscheduleDisplay(p);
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

void X11Panels::scheduleDisplay(X11Panel* p) {
  if (p->displayScheduled_) return;
  p->displayScheduled_ = true;
  toDisplay_.push_back(p);
  if (!displayTimer_->isActive()) displayTimer_->start();
}

void X11Panels::unscheduleDisplay(X11Panel* p) {
  if (!p->displayScheduled_) return;
  p->displayScheduled_ = false;
  std::erase(toDisplay_, p);
  // A frame marks and displays in one go: no turn of the event loop is spent
  // on a display that already happened.
  if (toDisplay_.empty()) displayTimer_->stop();
}

void X11Panels::displayScheduled() {
  // A display may mark another panel; that one waits for the next turn.
  std::vector<X11Panel*> now;
  now.swap(toDisplay_);
  for (X11Panel* p : now) p->displayScheduled_ = false;
  for (X11Panel* p : now) p->display();
}

void X11Panels::flushSoon() {
  if (!x11_) return;
  unflushed_ = true;
  if (!flushTimer_->isActive()) flushTimer_->start();
}

void X11Panels::flushPending(bool always) {
  if (!x11_ || (!unflushed_ && !always)) return;
  unflushed_ = false;
  flushTimer_->stop();
  x11_->flush();
}

void X11Panels::traceCounts(Log* log) {
  if (!log) return;
  auto* timer = new QTimer(context_.get());
  QObject::connect(timer, &QTimer::timeout, context_.get(), [this, log] {
    const Counts& n = counts_;
    const Counts& t = tracedCounts_;
    log->write("trace: panels: displays " + std::to_string(n.displays - t.displays) + ", paints " +
               std::to_string(n.paints - t.paints) + ", sends " + std::to_string(n.sends - t.sends) + " (" +
               std::to_string(n.sentPixels - t.sentPixels) + " pixels), kept " +
               std::to_string(n.reused - t.reused) + " in the last second");
    tracedCounts_ = counts_;
  });
  timer->start(1000);
}

void X11Panels::desktopChanged() {
  for (X11Panel* p : all_) p->updateMapping();
  keepAbove();
}

void X11Panels::rootChanged(const xcb_generic_event_t* e) {
  // Each of these events names, after the window it is reported to, the
  // window it is about.
  const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t*>(e)->window;
  // A window of his own taken into a frame, or let go of one.
  if ((e->response_type & 0x7f) == XCB_REPARENT_NOTIFY) ownRootChild_.erase(window);
  if (!rootStack_.apply(e, x11_->root())) return;
  // Ours are our own doing, unless the copy has to be read again.
  if (isOurs(window) && rootStack_.known()) return;
  otherWindowRestacked();
}

void X11Panels::otherWindowRestacked() {
  if (raisePending_ || (stack_.empty() && ownFrontWindows().empty())) return;
  // Coalesced: a window manager restacks several windows at once.
  raisePending_ = true;
  QTimer::singleShot(0, context_.get(), [this] {
    raisePending_ = false;
    keepAbove();
  });
}

void X11Panels::readRootStack() {
  xcb_connection_t* c = x11_->connection();
  const xcb_query_tree_cookie_t cookie = xcb_query_tree(c, x11_->root());
  const auto tree = xcbReply(xcb_query_tree_reply(c, cookie, nullptr));
  if (!tree) return;
  const xcb_window_t* kids = xcb_query_tree_children(tree.get());
  const int n = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  cookies.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(c, kids[i]));
  std::vector<RootStack::Child> children;
  children.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // One that went meanwhile is gone from the copy too: its end comes after the read.
    const auto a = quietReply(c, xcb_get_window_attributes_reply, cookies[static_cast<std::size_t>(i)]);
    if (a) children.push_back({kids[i], a->map_state != XCB_MAP_STATE_UNMAPPED, a->override_redirect != 0});
  }
  rootStack_.reset(std::move(children), cookie.sequence);
}

// The window manager's windows come from its connection, as the window it
// names on the root (_NET_SUPPORTING_WM_CHECK) does: their ids share its base.
bool X11Panels::ownedByWindowManager(std::uint32_t window) {
  xcb_connection_t* c = x11_->connection();
  if (!wmCheckRead_) {
    wmCheckRead_ = true;
    wmCheck_ = 0;
    const auto r = quietReply(c, xcb_get_property_reply,
                              xcb_get_property(c, 0, x11_->root(), x11_->atoms().supportingWmCheck, XCB_ATOM_WINDOW, 0, 1));
    if (r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4)
      wmCheck_ = *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  }
  if (!wmCheck_) return false;
  const std::uint32_t mask = xcb_get_setup(c)->resource_id_mask;
  return (window & ~mask) == (wmCheck_ & ~mask);
}

// His own windows that stand in front of him: the program's shown top-level
// windows kept above others (the Settings and Timers windows, his messages
// and questions, which are the modal ones). Asked of the toolkit, without a
// round trip.
std::vector<X11Panels::OwnWindow> X11Panels::ownFrontWindows() const {
  std::vector<OwnWindow> found;
  if (!x11_ || QGuiApplication::platformName() != QLatin1String("xcb")) return found;
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (!w->isVisible() || !w->flags().testFlag(Qt::WindowStaysOnTopHint)) continue;
    if (w->type() != Qt::Window && w->type() != Qt::Dialog) continue;
    found.push_back(OwnWindow{w, static_cast<std::uint32_t>(w->winId()), w->modality() != Qt::NonModal});
  }
  return found;
}

// The root's child that holds `window`: the window manager's frame around
// it, or the window itself when nothing reparented it. None when it is gone.
std::uint32_t X11Panels::rootChildOf(std::uint32_t window) const {
  xcb_connection_t* c = x11_->connection();
  for (int depth = 0; depth < 8 && window; ++depth) {
    const auto tree = quietReply(c, xcb_query_tree_reply, xcb_query_tree(c, window));
    if (!tree) return 0;
    if (tree->parent == x11_->root()) return window;
    window = tree->parent;
  }
  return 0;
}

// The top-level windows of his own, kept while they stand on the root: a
// window is asked after again only when it was taken into a frame or let go
// of one, or its frame went.
void X11Panels::findRootChildren(std::vector<OwnWindow>& own) {
  std::unordered_map<std::uint32_t, std::uint32_t> kept;
  for (OwnWindow& w : own) {
    const auto it = ownRootChild_.find(w.id);
    w.rootChild = it != ownRootChild_.end() && rootStack_.indexOf(it->second) >= 0 ? it->second : rootChildOf(w.id);
    if (w.rootChild) kept[w.id] = w.rootChild;
  }
  ownRootChild_ = std::move(kept);
}

// Puts our mapped panels, in their own order, where they belong among the
// root's children (x11_panel_place.h) when any of them is out of that
// place; raises the panels held above everything when anything came over
// them; and keeps his messages in front of the windows they belong to.
// Runs on restacking only, never in a frame: the stack is known from the
// root's events, so this takes no round trip but one or two for a window of
// his own newly shown.
void X11Panels::keepAbove() {
  if (!x11_) return;
  std::vector<X11Panel*> mappedPanels;
  std::vector<X11Panel*> onTop;  // panels held above everything
  for (X11Panel* p : stack_) {
    if (p->mapped() && p->window_) (p->aboveEverything_ ? onTop : mappedPanels).push_back(p);
  }
  std::vector<OwnWindow> own = ownFrontWindows();
  if (mappedPanels.empty() && onTop.empty() && own.empty()) return;
  if (!rootStack_.known()) readRootStack();
  if (!rootStack_.known()) return;
  findRootChildren(own);
  const std::vector<RootStack::Child>& kids = rootStack_.children();
  const int n = static_cast<int>(kids.size());
  std::vector<StackRole> roles(static_cast<std::size_t>(n), StackRole::other);
  int lowestOnTop = n;     // bottom-to-top index of the lowest panel held above everything
  int highestOther = -1;   // of the highest shown window that is no such panel
  for (int i = 0; i < n; ++i) {
    const RootStack::Child& k = kids[static_cast<std::size_t>(i)];
    StackRole& role = roles[static_cast<std::size_t>(i)];
    if (X11Panel* p = panelOf(k.id)) {
      const bool held = p->mapped() && p->aboveEverything_;
      if (p->mapped()) role = held ? StackRole::held : StackRole::panel;
      if (held) lowestOnTop = std::min(lowestOnTop, i);
      else if (k.mapped) highestOther = i;
      continue;
    }
    if (!k.mapped) continue;
    highestOther = i;
    bool mine = false;
    for (OwnWindow& w : own) {
      if (w.rootChild != k.id) continue;
      w.level = i;
      mine = true;
    }
    if (mine) {
      role = StackRole::own;
    } else if (const StackRole known = topLevels_ ? topLevels_(k.id) : StackRole::other; known != StackRole::other) {
      role = known;
    } else if (!k.overrideRedirect) {
      role = StackRole::bar;  // managed by the window manager, or by nobody
    } else if (!ownedByWindowManager(k.id)) {
      role = StackRole::popup;
    }
  }
  // Held in the hand he is above everything: raised again when anything
  // came over him.
  if (!onTop.empty() && lowestOnTop < highestOther) {
    for (X11Panel* p : onTop) p->stackAgainst(0, true);
    x11_->flush();
  }
  keepMessagesInFront(own);
  if (mappedPanels.empty()) return;
  const PanelPlace place = planPanelPlace(roles, placedUnderOwn_);
  placedUnderOwn_ = place.underOwn;
  switch (place.move) {
    case PanelPlace::Move::none:
      return;
    case PanelPlace::Move::above: {
      std::uint32_t below = kids[static_cast<std::size_t>(place.sibling)].id;
      for (X11Panel* p : mappedPanels) {
        p->stackAgainst(below, true);
        below = p->window_;
      }
      break;
    }
    case PanelPlace::Move::below: {
      std::uint32_t above = kids[static_cast<std::size_t>(place.sibling)].id;
      for (auto it = mappedPanels.rbegin(); it != mappedPanels.rend(); ++it) {
        (*it)->stackAgainst(above, false);
        above = (*it)->window_;
      }
      break;
    }
    case PanelPlace::Move::top:
      for (X11Panel* p : mappedPanels) p->stackAgainst(0, true);
      break;
  }
  x11_->flush();
}

// The windows a message of his stands in front of: the one it belongs to
// (a question of the Settings window stands in front of that window, not of
// a Timers window opened after it), or, belonging to none, all his windows
// that are no message.
bool X11Panels::guards(const OwnWindow& message, const OwnWindow& w) {
  if (&w == &message || w.window == message.window) return false;
  const QWindow* parent = message.window->transientParent();
  return parent ? w.window == parent : !w.message;
}

// His messages stand in front of the windows they belong to until answered:
// one that such a window came over is raised again, lowest first. The
// window manager may take its time or refuse: it is looked at again a
// moment later, a few times. Whether one takes the keyboard is decided a
// moment later too, from where the keyboard is then.
void X11Panels::keepMessagesInFront(std::vector<OwnWindow>& own) {
  std::sort(own.begin(), own.end(), [](const OwnWindow& a, const OwnWindow& b) { return a.level < b.level; });
  bool anyMessage = false, buried = false;
  for (const OwnWindow& m : own) {
    if (!m.message || m.level < 0) continue;
    anyMessage = true;
    const bool under = std::any_of(own.begin(), own.end(),
                                   [&](const OwnWindow& w) { return w.level > m.level && guards(m, w); });
    if (!under) continue;
    m.window->raise();
    buried = true;
  }
  if (!buried) {
    raiseTries_ = 0;
  } else if (++raiseTries_ <= kRaiseTries) {
    QTimer::singleShot(kLookAgainMs, context_.get(), [this] { otherWindowRestacked(); });
  }
  if (anyMessage) scheduleKeyboardCheck();
}

void X11Panels::scheduleKeyboardCheck() {
  if (keyboardCheckPending_) return;
  keyboardCheckPending_ = true;
  QTimer::singleShot(kLookAgainMs, context_.get(), [this] {
    keyboardCheckPending_ = false;
    checkKeyboard();
  });
}

// A message in front of the window of his that has the keyboard takes it:
// the user is at his windows, and Return answers the message. The keyboard
// with another program (the user went there) or with the message itself
// stays where it is. Asked of the X server, not of the toolkit, which hears
// of the keyboard leaving his windows only a while later.
void X11Panels::checkKeyboard() {
  if (!x11_) return;
  std::vector<OwnWindow> own = ownFrontWindows();
  if (std::none_of(own.begin(), own.end(), [](const OwnWindow& w) { return w.message; })) return;
  if (!rootStack_.known()) readRootStack();
  findRootChildren(own);
  xcb_connection_t* c = x11_->connection();
  const auto focus = xcbReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!focus) return;
  bool asked = false;
  for (const OwnWindow& m : own) {
    if (!m.message) continue;
    const bool atGuard = std::any_of(own.begin(), own.end(), [&](const OwnWindow& w) {
      return guards(m, w) && (focus->focus == w.id || (w.rootChild && focus->focus == w.rootChild));
    });
    if (!atGuard) continue;
    m.window->requestActivate();
    asked = true;
    break;  // one message at a time
  }
  if (!asked) {
    activateTries_ = 0;
  } else if (++activateTries_ <= kRaiseTries) {
    scheduleKeyboardCheck();  // the window manager may refuse: asked again
  }
}

// A panel raised to the very top is put back below his own windows in front.
void X11Panels::raisedToTop() {
  if (!ownFrontWindows().empty()) keepAbove();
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
    : owner_(owner), content_(std::move(content)), guard_(std::make_unique<QObject>()) {
  frame_ = Rect(0, 0, 1, 1);
  createWindow();
  setFrame(frame);
  placePanel();
  applyInputShape();
}

X11Panel::~X11Panel() {
  owner_.remove(this);
  animation_.reset();
  // The connection may already be gone when the program ends.
  if (owner_.x11_ && window_ && X11Connection::instance() == owner_.x11_) {
    xcb_connection_t* c = owner_.x11_->connection();
    xcb_free_gc(c, gc_);
    xcb_destroy_window(c, window_);
    owner_.x11_->flush();
  }
}

void X11Panel::createWindow() {
  X11Connection* x11 = owner_.x11_;
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  window_ = xcb_generate_id(c);
  // Cleared to transparent when mapped or grown; our drawing follows at once.
  const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                             XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
  const std::uint32_t values[] = {0, 0, 1,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                      XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION,
                                  owner_.colormap_};
  xcb_create_window(c, owner_.depth_, window_, x11->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    owner_.visual_, mask, values);
  windowRect_ = QRect(0, 0, 1, 1);
  gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  // Who the window belongs to, for tools and the window list; compositors
  // that draw shadows under windows would draw one around the whole
  // transparent panel, which this asks them not to.
  const X11Atoms& a = x11->atoms();
  static constexpr char kClass[] = "mossbit\0mossbit";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
  // Named after what it shows ("mossbit creature"), for tools and tests: a
  // panel's window follows its drawing, so its size tells nothing.
  const std::string name = std::string("mossbit ") + panelKindName(content_->kind());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(name.size()), name.data());
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  if (a.wmPid != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, a.wmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
  if (a.wmWindowType != XCB_ATOM_NONE && a.typeUtility != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, a.wmWindowType, XCB_ATOM_ATOM, 32, 1, &a.typeUtility);
  const std::uint32_t zero = 0;
  if (a.comptonShadow != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, a.comptonShadow, XCB_ATOM_CARDINAL, 32, 1, &zero);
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
  const Point bottomLeft = mapping.logicalToPoints(w.x, double(w.y) + w.height);
  const Rect placed(bottomLeft.x, bottomLeft.y, w.width, w.height);
  if (placed == frame_) return;
  frame_ = placed;
  placePanel();
}

void X11Panel::placePanel() {
  const RootMapping& mapping = currentMapping(owner_.x11_);
  const WholeFrame w = wholeFrame(mapping, frame_);
  const Point corner = mapping.logicalToRoot(w.x, w.y);
  const double ratio = mapping.ratioAtRoot(corner.x, corner.y);
  ratio_ = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
  content_->setPixelsPerPoint(ratio_);
  const QRect g(static_cast<int>(std::lround(std::clamp(corner.x, -kMaxCoordinate, kMaxCoordinate))),
                static_cast<int>(std::lround(std::clamp(corner.y, -kMaxCoordinate, kMaxCoordinate))),
                std::max(1, static_cast<int>(std::lround(std::min(w.width * ratio_, kMaxSize)))),
                std::max(1, static_cast<int>(std::lround(std::min(w.height * ratio_, kMaxSize)))));
  if (g == geometry_) return;
  const bool resized = g.size() != geometry_.size();
  geometry_ = g;
  // A new size is a new drawing; a move only moves the drawing in the
  // window (or the window), when the panel next displays.
  if (resized) stale_ = true;
  if (shown_) owner_.scheduleDisplay(this);
}

bool X11Panel::mapped() const {
  if (!orderedIn_) return false;
  if (allDesktops_ || desktop_ == 0) return true;
  const std::uint64_t current = owner_.currentDesktop();
  return current == 0 || current == desktop_;
}

void X11Panel::updateMapping() {
  const bool want = mapped();
  if (want == shown_) return;
  shown_ = want;
  windowStale_ = true;
  if (want) {
    // Placed before it shows, and drawn as soon as it does, so that it never
    // shows a stale drawing.
    refreshFront();
    syncWindow({});
    if (owner_.x11_ && window_) {
      xcb_map_window(owner_.x11_->connection(), window_);
      send(QRect(QPoint(0, 0), windowRect_.size()));
    }
  } else if (owner_.x11_ && window_) {
    xcb_unmap_window(owner_.x11_->connection(), window_);
  }
  owner_.flushPending(true);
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
    owner_.raisedToTop();
  }
}

void X11Panel::setAboveEverything(bool above) {
  if (above == aboveEverything_) return;
  aboveEverything_ = above;
  if (!mapped()) return;
  if (above) {
    // No round trip: raised to the very top at once.
    stackAgainst(0, true);
    owner_.flushSoon();
  } else {
    // Back below his own windows, outside the frame (that takes round trips).
    owner_.otherWindowRestacked();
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
  if (o && o->mapped()) {
    stackAgainst(o->window_, true);
  } else {
    stackAgainst(0, true);
    owner_.raisedToTop();
  }
  if (owner_.x11_) owner_.x11_->flush();
}

void X11Panel::orderBelow(const Panel& other) {
  const auto* o = dynamic_cast<const X11Panel*>(&other);
  orderedIn_ = true;
  owner_.place(this, o, false);
  updateMapping();
  if (!mapped()) return;
  if (o && o->mapped()) {
    stackAgainst(o->window_, false);
  } else {
    stackAgainst(0, true);
    owner_.raisedToTop();
  }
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

void X11Panel::applyInputShape() {
  if (!owner_.x11_ || !owner_.shapeAvailable_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  if (!ignoresMouse_ && !inputRegion_) {
    // The whole window takes the mouse: the default input shape.
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window_, 0, 0, XCB_PIXMAP_NONE);
    owner_.flushSoon();
    return;
  }
  std::vector<xcb_rectangle_t> rects;
  if (!ignoresMouse_) {
    const double ratio = ratio_;
    const double h = frame_.height();
    // From the panel's pixels to the window's.
    const QPoint shift = geometry_.topLeft() - windowRect_.topLeft();
    for (const Rect& r0 : *inputRegion_) {
      if (!isFinite(r0) || r0.isEmpty()) continue;
      const Rect r = r0.standardized();
      // View coordinates are y-up from the bottom; X's are y-down from the top.
      const double x0 = std::clamp(r.minX(), 0.0, kMaxSize), x1 = std::clamp(r.maxX(), 0.0, kMaxSize);
      const double y0 = std::clamp(h - r.maxY(), 0.0, kMaxSize), y1 = std::clamp(h - r.minY(), 0.0, kMaxSize);
      const long px = std::lround(x0 * ratio) + shift.x(), py = std::lround(y0 * ratio) + shift.y();
      const long pw = std::lround(x1 * ratio) - std::lround(x0 * ratio);
      const long ph = std::lround(y1 * ratio) - std::lround(y0 * ratio);
      if (pw <= 0 || ph <= 0) continue;
      const QRect inWindow = QRect(static_cast<int>(px), static_cast<int>(py), static_cast<int>(pw),
                                   static_cast<int>(ph))
                                 .intersected(QRect(QPoint(0, 0), windowRect_.size()));
      if (inWindow.isEmpty()) continue;
      rects.push_back({static_cast<std::int16_t>(inWindow.x()), static_cast<std::int16_t>(inWindow.y()),
                       static_cast<std::uint16_t>(inWindow.width()), static_cast<std::uint16_t>(inWindow.height())});
    }
  }
  // No rectangle at all: an empty input shape, every click goes through.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                       static_cast<std::uint32_t>(rects.size()), rects.data());
  owner_.flushSoon();
}

void X11Panel::applyBoundingShape() {
  if (!owner_.x11_ || !owner_.shapeAvailable_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  if (owner_.compositing_) {
    if (!boundingCut_) return;
    boundingCut_ = false;
    boundingShape_.clear();
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window_, 0, 0, XCB_PIXMAP_NONE);
    owner_.flushSoon();
    return;
  }
  // Rows of opaque runs of the drawn pixels, merged into rectangles by
  // QRegion, where the drawing lies in the window.
  std::vector<std::uint32_t> shape;
  if (!stale_ && !bounds_.isEmpty()) {
    const QPoint offset = geometry_.topLeft() - windowRect_.topLeft() + bounds_.topLeft();
    const QRegion region(QBitmap::fromImage(front_.copy(bounds_).createAlphaMask()));
    const QRect window(QPoint(0, 0), windowRect_.size());
    for (const QRect& r0 : region) {
      const QRect r = r0.translated(offset).intersected(window);
      if (r.isEmpty()) continue;
      shape.insert(shape.end(), {static_cast<std::uint32_t>(r.x()), static_cast<std::uint32_t>(r.y()),
                                 static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())});
    }
  }
  // Sent only when it changed: a still drawing costs nothing.
  if (boundingCut_ && shape == boundingShape_) return;
  boundingCut_ = true;
  boundingShape_ = std::move(shape);
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(boundingShape_.size() / 4);
  for (std::size_t i = 0; i + 3 < boundingShape_.size(); i += 4) {
    rects.push_back({static_cast<std::int16_t>(boundingShape_[i]), static_cast<std::int16_t>(boundingShape_[i + 1]),
                     static_cast<std::uint16_t>(boundingShape_[i + 2]),
                     static_cast<std::uint16_t>(boundingShape_[i + 3])});
  }
  // No rectangle at all: nothing drawn, nothing shown.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                       static_cast<std::uint32_t>(rects.size()), rects.data());
  owner_.flushSoon();
}

void X11Panel::setAlpha(double alpha) {
  animation_.reset();  // a running fade gives way, without its completion
  if (!std::isfinite(alpha)) return;
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  applyAlpha();
}

// The window's opacity, which the compositor applies: none set is opaque.
void X11Panel::applyAlpha() {
  if (!owner_.x11_ || !window_) return;
  xcb_connection_t* c = owner_.x11_->connection();
  const xcb_atom_t opacity = owner_.x11_->atoms().wmWindowOpacity;
  if (opacity == XCB_ATOM_NONE) return;
  if (alpha_ >= 1) {
    xcb_delete_property(c, window_, opacity);
  } else {
    const auto value = static_cast<std::uint32_t>(std::lround(alpha_ * 0xffffffff));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, opacity, XCB_ATOM_CARDINAL, 32, 1, &value);
  }
  owner_.x11_->flush();
}

void X11Panel::animateAlpha(double alpha, double seconds, std::function<void()> done) {
  animation_.reset();
  const double target = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : alpha_;
  const int ms = (std::isfinite(seconds) && seconds > 0) ? static_cast<int>(std::min(seconds, 60.0) * 1000) : 0;
  if (ms == 0) {
    alpha_ = target;
    applyAlpha();
    if (done) QTimer::singleShot(0, owner_.context_.get(), std::move(done));
    return;
  }
  auto* anim = new QVariantAnimation();
  anim->setDuration(ms);
  anim->setStartValue(alpha_);
  anim->setEndValue(target);
  QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [this](const QVariant& v) {
    alpha_ = v.toDouble();
    applyAlpha();
  });
  QObject::connect(anim, &QVariantAnimation::finished, anim, [this, done = std::move(done)] {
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

void X11Panel::setNeedsDisplay() { owner_.scheduleDisplay(this); }

bool X11Panel::fitImages() {
  const QSize pixels = geometry_.size().expandedTo(QSize(1, 1));
  if (front_.size() == pixels && front_.devicePixelRatio() == ratio_ && front_.format() == owner_.imageFormat_)
    return true;
  front_ = QImage(pixels, owner_.imageFormat_);
  back_ = QImage(pixels, owner_.imageFormat_);
  front_.setDevicePixelRatio(ratio_);
  back_.setDevicePixelRatio(ratio_);
  front_.fill(Qt::transparent);
  bounds_ = QRect();
  backBounds_ = back_.rect();  // not even cleared yet
  partImage_ = QImage();
  forgetKept();  // drawings of another size
  return false;
}

QRect X11Panel::paintInto(QImage& image, QRect& mayBeDrawn, int part) {
  ++owner_.counts_.paints;
  clearPixels(image, mayBeDrawn);
  content_->paintPart(part);
  if (const PanelPainter* painter = panelPainter(content_->kind())) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    (*painter)(p, *content_, QSizeF(frame_.width(), frame_.height()));
  }
  content_->paintPart(-1);
  mayBeDrawn = drawnPixels(image);
  return mayBeDrawn;
}

QRect X11Panel::drawBack() {
  const int parts = content_->drawingParts();
  if (parts <= 1) {
    const std::uint64_t key = content_->drawingKey(0);
    if (const Kept* k = findKept(key)) {
      const Kept* const piece[] = {k};
      return putKept(piece);
    }
    const QRect drawn = paintInto(back_, backBounds_, -1);
    keep(key, back_, drawn);
    return drawn;
  }
  // In parts: each one kept, or painted alone and kept, then put together
  // when no two of them draw the same pixel; else painted whole.
  std::array<std::uint64_t, kMaxParts> keys{};
  const std::size_t n = std::min(static_cast<std::size_t>(parts), kMaxParts);
  bool named = parts <= static_cast<int>(kMaxParts);
  for (std::size_t i = 0; i < n && named; ++i) {
    keys[i] = content_->drawingKey(static_cast<int>(i));
    named = keys[i] != 0;
    if (named && !findKept(keys[i])) {
      if (partImage_.size() != back_.size() || partImage_.format() != back_.format()) {
        partImage_ = QImage(back_.size(), back_.format());
        partImage_.setDevicePixelRatio(ratio_);
        partBounds_ = partImage_.rect();
      }
      keep(keys[i], partImage_, paintInto(partImage_, partBounds_, static_cast<int>(i)));
    }
  }
  std::array<const Kept*, kMaxParts> found{};
  for (std::size_t i = 0; i < n && named; ++i) {
    found[i] = findKept(keys[i]);
    named = found[i] != nullptr;
    for (std::size_t j = 0; j < i && named; ++j) named = !found[j]->at.intersects(found[i]->at);
  }
  if (named) return putKept({found.data(), n});
  return paintInto(back_, backBounds_, -1);
}

const X11Panel::Kept* X11Panel::findKept(std::uint64_t key) {
  if (key == 0) return nullptr;
  for (Kept& k : kept_) {
    if (k.key != key) continue;
    k.shown = ++keptUses_;
    return &k;
  }
  return nullptr;
}

QRect X11Panel::putKept(std::span<const Kept* const> pieces) {
  ++owner_.counts_.reused;
  clearPixels(back_, backBounds_);
  QRect drawn;
  for (const Kept* k : pieces) {
    const QRect at = k->at;
    const std::size_t rowBytes = static_cast<std::size_t>(at.width()) * 4;
    for (int y = 0; y < at.height(); ++y) {
      std::memcpy(back_.scanLine(at.y() + y) + static_cast<std::size_t>(at.x()) * 4, k->pixels.constScanLine(y),
                  rowBytes);
    }
    drawn |= at;
  }
  backBounds_ = drawn;
  return drawn;
}

void X11Panel::keep(std::uint64_t key, const QImage& from, const QRect& at) {
  if (key == 0) return;
  const std::size_t bytes = static_cast<std::size_t>(at.width()) * static_cast<std::size_t>(at.height()) * 4;
  if (bytes > kKeptBytes / 4) return;  // far larger than his drawings: not worth the room
  while (!kept_.empty() && (kept_.size() >= kMaxKept || keptBytes_ + bytes > kKeptBytes)) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                   [](const Kept& a, const Kept& b) { return a.shown < b.shown; });
    keptBytes_ -= oldest->bytes;
    *oldest = std::move(kept_.back());
    kept_.pop_back();
  }
  Kept& k = kept_.emplace_back();
  k.key = key;
  k.at = at;
  k.pixels = at.isEmpty() ? QImage() : from.copy(at);
  k.bytes = bytes;
  k.shown = ++keptUses_;
  keptBytes_ += bytes;
}

void X11Panel::forgetKept() {
  kept_.clear();
  keptBytes_ = 0;
}

void X11Panel::refreshFront() {
  if (!fitImages()) stale_ = true;
  if (!stale_) return;
  content_->drawingChanged();  // takes the present values as drawn
  const QRect now = drawBack();
  std::swap(front_, back_);
  backBounds_ = bounds_;
  bounds_ = now;
  stale_ = false;
  windowStale_ = true;
}

void X11Panel::display() {
  owner_.unscheduleDisplay(this);
  ++owner_.counts_.displays;
  if (!shown_) {
    // Painted whole when shown again, from what the content is then.
    stale_ = true;
    return;
  }
  QRect drawn;
  if (!fitImages()) stale_ = true;
  if (stale_) {
    refreshFront();
  } else if (content_->drawingChanged()) {
    const QRect now = drawBack();
    // Outside what either drawing covers, both are clear.
    drawn = changedPixels(front_, back_, bounds_ | now);
    if (!drawn.isEmpty()) {
      std::swap(front_, back_);
      backBounds_ = bounds_;
      bounds_ = now;
    }
  }
  syncWindow(drawn);
  // The frame's drawing and everything else it asked of the window leave together.
  owner_.flushPending();
}

void X11Panel::syncWindow(const QRect& drawn) {
  // What the window must cover: the drawing and where the panel takes the mouse.
  QRect need = bounds_;
  if (inputRegion_ && !ignoresMouse_) {
    const double h = frame_.height();
    for (const Rect& r0 : *inputRegion_) {
      if (!isFinite(r0) || r0.isEmpty()) continue;
      const Rect r = r0.standardized();
      need |= QRect(QPoint(static_cast<int>(std::floor(r.minX() * ratio_)), static_cast<int>(std::floor((h - r.maxY()) * ratio_))),
                    QPoint(static_cast<int>(std::ceil(r.maxX() * ratio_)) - 1,
                           static_cast<int>(std::ceil((h - r.minY()) * ratio_)) - 1));
    }
  }
  const QRect panel = geometry_;
  const QRect where = followsDrawing(content_->kind()) ? windowFor(need.translated(panel.topLeft()), panel, windowRect_)
                                                       : panel;
  bool reshape = false;
  if (where != windowRect_) {
    const bool resized = where.size() != windowRect_.size();
    windowRect_ = where;
    windowStale_ = true;
    reshape = true;
    if (owner_.x11_ && window_) {
      const std::uint32_t values[] = {static_cast<std::uint32_t>(where.x()), static_cast<std::uint32_t>(where.y()),
                                      static_cast<std::uint32_t>(where.width()),
                                      static_cast<std::uint32_t>(where.height())};
      xcb_configure_window(owner_.x11_->connection(), window_,
                           resized ? XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT
                                   : XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                           values);
      owner_.flushSoon();
    }
  }
  // Where the drawing's corner lies in the window.
  const QPoint offset = panel.topLeft() - windowRect_.topLeft();
  QRect dirty;
  if (windowStale_) {
    dirty = QRect(QPoint(0, 0), windowRect_.size());
  } else if (offset != shownOffset_) {
    // He moved in the window: clear where he was, draw where he is.
    dirty = shownBounds_.translated(shownOffset_) | bounds_.translated(offset);
    reshape = true;
  } else {
    dirty = drawn.translated(offset);
  }
  if (!shadow_.isNull() && shadow_.size() != windowRect_.size()) shadow_ = QImage();
  send(dirty);
  shownOffset_ = offset;
  shownBounds_ = bounds_;
  windowStale_ = false;
  if (reshape && (inputRegion_ || ignoresMouse_)) applyInputShape();
  if (!owner_.compositing_ && !dirty.isEmpty()) applyBoundingShape();
}

void X11Panel::send(const QRect& windowPixels) {
  const QRect r = windowPixels.intersected(QRect(QPoint(0, 0), windowRect_.size()));
  if (r.isEmpty()) return;
  ++owner_.counts_.sends;
  owner_.counts_.sentPixels += static_cast<std::uint64_t>(r.width()) * static_cast<std::uint64_t>(r.height());
  const bool toServer = owner_.x11_ && window_;
  if (!toServer && shadow_.isNull()) {
    shadow_ = QImage(windowRect_.size(), front_.format());
    shadow_.fill(0);
  }
  // The drawing's pixels sit at `offset` in the window.
  const QPoint offset = geometry_.topLeft() - windowRect_.topLeft();
  const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
  const std::uint32_t room = owner_.maxRequestBytes_ > kPutImageHeader ? owner_.maxRequestBytes_ - kPutImageHeader : 0;
  const int band = toServer ? std::max(1, static_cast<int>(room / rowBytes)) : r.height();
  for (int y = r.top(); y <= r.bottom(); y += band) {
    const int rows = std::min(band, r.bottom() + 1 - y);
    scratch_.assign(rowBytes * static_cast<std::size_t>(rows), 0);
    for (int i = 0; i < rows; ++i) {
      const int sy = y + i - offset.y();
      if (sy < 0 || sy >= front_.height()) continue;
      const int x0 = std::max(r.left(), offset.x()), x1 = std::min(r.right(), offset.x() + front_.width() - 1);
      if (x0 > x1) continue;
      std::uint8_t* out = scratch_.data() + rowBytes * static_cast<std::size_t>(i);
      std::memcpy(out + static_cast<std::size_t>(x0 - r.left()) * 4,
                  front_.constScanLine(sy) + static_cast<std::size_t>(x0 - offset.x()) * 4,
                  static_cast<std::size_t>(x1 - x0 + 1) * 4);
      if (owner_.swapBytes_) {
        for (std::size_t b = 0; b < rowBytes; b += 4) {
          std::swap(out[b], out[b + 3]);
          std::swap(out[b + 1], out[b + 2]);
        }
      }
    }
    if (toServer) {
      xcb_put_image(owner_.x11_->connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                    static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(rows),
                    static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(y), 0, owner_.depth_,
                    static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
    } else {
      for (int i = 0; i < rows; ++i) {
        std::memcpy(shadow_.scanLine(y + i) + static_cast<std::size_t>(r.x()) * 4,
                    scratch_.data() + rowBytes * static_cast<std::size_t>(i), rowBytes);
      }
    }
  }
  if (toServer) owner_.flushSoon();
}

// ---------------------------------------------------------------------------
// The mouse. The press that starts a drag grabs the pointer for the window
// (the server does that by itself), so the motions and the release come here
// wherever the pointer goes.

Point X11Panel::toLocal(int rootX, int rootY) const {
  return {(rootX - geometry_.x()) / ratio_, frame_.height() - (rootY - geometry_.y()) / ratio_};
}

void X11Panel::buttonPressed(int button, int rootX, int rootY, bool altHeld) {
  const Point screen = currentMapping(owner_.x11_).rootToPoints(rootX, rootY);
  if (button == 3) {
    content_->contextMenu(screen);
  } else if (button == 1) {
    if (content_->acceptsMouse(toLocal(rootX, rootY), altHeld)) {
      dragging_ = true;
      content_->mouseDown(screen);
    }
  }
}

void X11Panel::pointerMoved(int rootX, int rootY, bool leftHeld) {
  if (!dragging_ || !leftHeld) return;
  // Motions come in bursts; the content hears the latest of each.
  const bool armed = pendingDrag_.has_value();
  pendingDrag_ = currentMapping(owner_.x11_).rootToPoints(rootX, rootY);
  if (!armed) QTimer::singleShot(0, guard_.get(), [this] { deliverDrag(); });
}

void X11Panel::deliverDrag() {
  if (!pendingDrag_) return;
  const Point at = *pendingDrag_;
  pendingDrag_.reset();
  if (dragging_) content_->mouseDragged(at);
}

void X11Panel::buttonReleased(int button, int rootX, int rootY) {
  if (button != 1 || !dragging_) return;
  deliverDrag();
  dragging_ = false;
  content_->mouseUp(currentMapping(owner_.x11_).rootToPoints(rootX, rootY));
}

}  // namespace mossbit::native
