/*
 * Keeps a local picture of the X server's windows and turns it into window lists, dock rectangles
 * and the owners of application windows. Questions are sent without waiting and queued in
 * pending_; update() takes the answers in the order asked, and handleReply() stores them and often
 * asks the next question. Events go through onEvent(), which applies waiting answers first and
 * then changes the same maps of clients, frames and popups. Changes that affect the lists set
 * dirty_, and windowList() rebuilds only then. The first read by most of the public reading
 * methods waits for the whole chain of answers; later reads take what has arrived.
 */
#include "platform/linux/x11_window_server.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "platform/linux/x11_properties.h"
#include "platform/linux/x11_res.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {

// A window with this desktop number counts as being on whichever desktop is current; see
// onScreen().
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;

// The atoms of a window server without a connection: it reads nothing.
const X11Atoms kNoAtoms{};

// Geometry replies are 16-bit sizes and positions; a border surrounds the window.
PixelRect withBorder(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h, std::uint32_t border) {
  // X gives the position as the border's outer corner but the size without the border, so only the
  // size grows: 100 by 50 with a border of 2 becomes 104 by 54. With 16-bit inputs the sums stay
  // far inside 32 bits.
  return PixelRect{x, y, static_cast<std::int32_t>(w + 2 * border), static_cast<std::int32_t>(h + 2 * border)};
}

}  // namespace

// The order matters: the event masks and subscriptions come before the first questions, so a
// change made after an answer was given is still announced by an event.
X11WindowServer::X11WindowServer(X11Connection* x11, std::int32_t ownPid)
    : x11_(x11), ownPid_(ownPid), a_(x11 ? x11->atoms() : kNoAtoms) {
  // Without a connection nothing is subscribed or asked, and the reading methods give up on the
  // null conn_.
  if (!x11_) return;
  conn_ = x11_->connection();
  root_ = x11_->root();
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  // The server gives each connection its own range of ids: the bits outside the mask equal the
  // base. isOwn() recognises the program's own windows by this.
  ownIdBase_ = setup->resource_id_base;
  ownIdMask_ = setup->resource_id_mask;
  if (const xcb_screen_t* screen = x11_->screen()) {
    rootWidth_ = screen->width_in_pixels;
    rootHeight_ = screen->height_in_pixels;
  }

  // Property changes bring new window lists and the current desktop, substructure events report
  // the top-level windows, and structure events the root's own size.
  x11_->addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                         XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  for (std::uint8_t type : {XCB_PROPERTY_NOTIFY, XCB_CONFIGURE_NOTIFY, XCB_MAP_NOTIFY, XCB_UNMAP_NOTIFY,
                            XCB_DESTROY_NOTIFY, XCB_REPARENT_NOTIFY, XCB_CREATE_NOTIFY})
    subscriptions_.push_back(x11_->subscribe(type, [this](const xcb_generic_event_t* e) { onEvent(e); }));
  // A new mapping changes every rectangle in points although no window has moved, so the lists
  // have to be built again.
  mappingListener_ = x11_->onMappingChanged([this] { dirty_ = true; });

  // Before anything else, so that its answer is in by the first client.
  prefetchClientIds(conn_);
  askProperty(Ask::stacking, root_, a_.clientListStacking);
  askProperty(Ask::currentDesktop, root_, a_.currentDesktop);
  // Lists the top-level windows that were there before the subscription; later ones are announced
  // by events.
  ask(Ask::rootTree, root_, xcb_query_tree(conn_, root_).sequence);
  x11_->flush();
  unsent_ = false;
}

X11WindowServer::~X11WindowServer() {
  // The connection goes away with the application; only a live one is told.
  if (!x11_ || X11Connection::instance() != x11_) return;
  for (auto id : subscriptions_) x11_->unsubscribe(id);
  x11_->removeMappingListener(mappingListener_);
  // Nobody will collect these answers any more, so xcb is told to drop them when they come instead
  // of keeping them.
  for (const Pending& p : pending_) xcb_discard_reply(conn_, p.sequence);
}

// Questions must be entered in the order their requests were sent, because update() stops at the
// first one without an answer. `client` names the client a walk up the tree is made for, while
// `window` is the ancestor it has reached. `frame` is the window an offset is measured in.
void X11WindowServer::ask(Ask kind, xcb_window_t window, unsigned sequence, xcb_atom_t atom, xcb_window_t client,
                          xcb_window_t frame) {
  pending_.push_back(Pending{sequence, kind, window, atom, client, frame});
  unsent_ = true;
}

// With a known frame the client is measured inside it, else on the root. The frame is noted with
// the question, so that an answer measured in an earlier frame can be told apart and dropped.
void X11WindowServer::askPlace(const Client& c) {
  if (c.frame != XCB_WINDOW_NONE)
    ask(Ask::offset, c.id, xcb_translate_coordinates(conn_, c.id, c.frame, 0, 0).sequence, XCB_ATOM_NONE,
        XCB_WINDOW_NONE, c.frame);
  else
    ask(Ask::translate, c.id, xcb_translate_coordinates(conn_, c.id, root_, 0, 0).sequence);
}

// Serves twice: learnClient() asks for each of these, and onEvent() follows changes to these
// alone. A property added here also needs a branch in applyClientProperty() and, if the list
// length does not suit it, one in requestLength().
std::array<xcb_atom_t, 13> X11WindowServer::clientProperties() const {
  return {a_.wmPid,        a_.wmClass, a_.gtkApplicationId, a_.kdeDesktopFile,  a_.wmWindowOpacity,
          a_.wmWindowType, a_.wmState, a_.frameExtents,     a_.gtkFrameExtents, a_.wmDesktop,
          a_.wmStrutPartial, a_.wmStrut, a_.wmTransientFor};
}

// The result goes to GetProperty, which counts in units of 4 bytes and cuts longer values off
// there. This bounds how much another client can make us read.
std::uint32_t X11WindowServer::requestLength(xcb_atom_t atom) const {
  if (atom == a_.clientListStacking || atom == a_.clientList) return kStackingLength;
  if (atom == a_.currentDesktop || atom == a_.wmPid || atom == a_.wmWindowOpacity || atom == a_.wmDesktop ||
      atom == a_.wmTransientFor)
    return kCardinalLength;
  if (atom == a_.frameExtents || atom == a_.gtkFrameExtents || atom == a_.wmStrut) return kMarginsLength;
  if (atom == a_.wmStrutPartial) return kStrutPartialLength;
  return kListLength;
}

void X11WindowServer::askProperty(Ask kind, xcb_window_t window, xcb_atom_t atom) {
  // An atom that was not found has no property to read, and asking for None would only bring an
  // error.
  if (atom == XCB_ATOM_NONE) return;
  // Of any type: the parsers judge it, and one of the wrong type reads as
  // a property that is not set.
  const auto cookie = xcb_get_property(conn_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, requestLength(atom));
  ask(kind, window, cookie.sequence, atom);
}

// With `wait` the loop runs until the queue is empty, including the questions that the handlers
// add on the way, so one call can follow a client up to its top-level window. Without it, the loop
// ends at the first answer that has not come.
void X11WindowServer::update(bool wait) {
  if (!conn_) return;
  if (unsent_) {
    x11_->flush();
    unsent_ = false;
  }
  while (!pending_.empty()) {
    const Pending p = pending_.front();
    std::optional<XcbAnswer> answer = wait ? waitAnswer(conn_, p.sequence) : pollAnswer(conn_, p.sequence);
    if (!answer) break;  // replies come in order: the later ones are not here either
    pending_.pop_front();
    if (answer->reply)
      handleReply(p, answer->reply.get());
    else
      handleError(p);
    // The handler may have asked more; those requests have to leave before the loop waits for
    // their answers. When not waiting, they go out together after the loop.
    if (unsent_ && wait) {
      x11_->flush();
      unsent_ = false;
    }
  }
  if (unsent_) {
    x11_->flush();
    unsent_ = false;
  }
}

// Enters the client at once with nothing known about it; the answers fill it in one by one.
// Readers therefore have to look at flags such as geometryKnown, typeRead and pidSettled before
// relying on a value.
void X11WindowServer::learnClient(xcb_window_t id) {
  Client& c = clients_[id];
  c.id = id;
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Checked and discarded: a window that is already gone must not make the
  // toolkit report an error.
  xcb_discard_reply(conn_, xcb_change_window_attributes_checked(conn_, id, XCB_CW_EVENT_MASK, &mask).sequence);
  // Asked after the event mask is set: whatever changes after these answers is reported by an
  // event, so no change falls in between.
  ask(Ask::attributes, id, xcb_get_window_attributes(conn_, id).sequence);
  ask(Ask::geometry, id, xcb_get_geometry(conn_, id).sequence);
  ask(Ask::translate, id, xcb_translate_coordinates(conn_, id, root_, 0, 0).sequence);
  // Starts the walk up to the top-level window. handleReply() asks again for each parent until it
  // meets the root.
  ask(Ask::tree, id, xcb_query_tree(conn_, id).sequence, XCB_ATOM_NONE, id);
  for (const xcb_atom_t atom : clientProperties()) askProperty(Ask::property, id, atom);
  askOwner(c);
}

// The first client settles whether the server can tell process ids at all. The version is asked
// before the first process id, so its answer is also handled first.
void X11WindowServer::askOwner(Client& c) {
  if (clientIds_ == ClientIds::unknown) {
    // Clients are learnt from replies, which come after the answer the
    // constructor asked for: this reads it without waiting.
    if (clientIdsOffered(conn_)) {
      clientIds_ = ClientIds::offered;
      ask(Ask::clientIdsVersion, root_, askClientIdsVersion(conn_));
    } else {
      clientIds_ = ClientIds::absent;
    }
  }
  if (clientIds_ == ClientIds::absent) {
    // No answer will come, so the question counts as settled and ownerOf() need not hold the
    // client back.
    c.pidSettled = true;
    return;
  }
  ask(Ask::clientPid, c.id, askClientPid(conn_, c.id));
}

// The pid the window itself names comes first, then the one the X server reports for its
// connection. Once that question is settled without a pid, an id made from the window's number
// takes its place. Nothing is returned while the answer is still out, so callers can tell "not
// yet" from "unknown".
std::optional<std::int32_t> X11WindowServer::ownerOf(const Client& c) const {
  if (c.pid) return c.pid;
  if (c.localPid) return c.localPid;
  if (c.pidSettled) return unknownOwnerPid(c.id, ownIdMask_);
  return std::nullopt;
}

void X11WindowServer::learnPopup(xcb_window_t id) {
  // Creates the entry if it is missing and leaves a known one alone, so learning a popup twice
  // keeps its geometry and mapped state.
  popups_[id];
  // A notification daemon may name the type or pid after creating its popup.
  // Checked and discarded, as for clients: the popup may be gone already.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_discard_reply(conn_, xcb_change_window_attributes_checked(conn_, id, XCB_CW_EVENT_MASK, &mask).sequence);
  askProperty(Ask::popupProperty, id, a_.wmWindowType);
  askProperty(Ask::popupProperty, id, a_.wmPid);
}

// Only asks for the type; the dockProbe answer decides. Known clients, their frames and the
// program's own windows are left out, since they are followed or ignored already.
void X11WindowServer::probeDock(xcb_window_t id) {
  if (id == XCB_WINDOW_NONE || id == root_ || clients_.contains(id) || frameToClient_.contains(id) ||
      isOwn(id, std::nullopt))
    return;
  askProperty(Ask::dockProbe, id, a_.wmWindowType);
}

// Takes over the window manager's list, from the bottom window to the top. New ids are learnt, and
// clients that are neither listed nor docks found by probing are forgotten.
void X11WindowServer::setStacking(std::span<const xcb_window_t> ids) {
  stacking_.clear();
  std::unordered_set<xcb_window_t> listed;
  listed.reserve(ids.size());
  for (const xcb_window_t id : ids) {
    // Only the first mention of an id counts: 5, 7, 5 leaves 5, 7. A window would otherwise appear
    // twice in the lists built from stacking_.
    if (id == XCB_WINDOW_NONE || isOwn(id, std::nullopt) || !listed.insert(id).second) continue;
    stacking_.push_back(id);
    if (auto it = clients_.find(id); it == clients_.end()) learnClient(id);
    else if (it->second.unlisted) it->second.unlisted = false;  // listed after all
  }
  // A dock that is now listed leaves unlisted_, so that forEachDock() does not visit it twice.
  std::erase_if(unlisted_, [&](xcb_window_t id) { return listed.contains(id); });
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (listed.contains(it->first) || it->second.unlisted) {
      ++it;
      continue;
    }
    // The way back from the frame goes with the client, or frameToClient_ would lead to a client
    // that no longer exists.
    if (it->second.frame != XCB_WINDOW_NONE) frameToClient_.erase(it->second.frame);
    it = clients_.erase(it);
  }
  dirty_ = true;
}

// Works out the client's inner corner on the root from the frame's outer corner, the frame's
// border and the client's offset inside that border. A frame at x 100 with a border of 1 and an
// offset of 4 puts the client at 105. A client that is its own top-level window has offset 0. Both
// the frame's geometry and the offset must be known; whichever answer comes last does the work.
void X11WindowServer::relocate(Client& c) {
  if (!c.frameGeometryKnown || !c.offsetKnown) return;
  c.geometry.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t(c.frameGeometry.x) + c.frameBorder + c.insideX, INT32_MIN, INT32_MAX));
  c.geometry.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t(c.frameGeometry.y) + c.frameBorder + c.insideY, INT32_MIN, INT32_MAX));
  c.geometryKnown = true;
  dirty_ = true;
  notePlace(c);
}

// Records the visible corner of a window somebody follows through placesSeen(), so that every step
// of a move is kept and not just the last one.
void X11WindowServer::notePlace(const Client& c) {
  if (places_.empty() || !c.geometryKnown) return;
  auto it = places_.find(c.id);
  if (it == places_.end()) return;
  const Rect b = toTopLeftPoints(frameOf(c));
  if (b.isNull()) return;
  auto& seen = it->second;
  // Called again without a move, for instance after a resize, it adds nothing. After placesSeen()
  // has emptied the list, the same corner can be entered once more.
  if (!seen.empty() && seen.back() == b.origin) return;
  // Read every frame: a long list means nobody reads it any more.
  if (seen.size() >= kPlacesKept) seen.erase(seen.begin());
  seen.push_back(b.origin);
}

// The first call for a window only starts the recording and adds nothing to `out`. Each later call
// appends the corners seen since the one before and empties the list. forgetPlaces() ends the
// recording.
void X11WindowServer::placesSeen(std::uint32_t window, std::vector<Point>& out) {
  // Answers that have already arrived may hold further places, so they are applied before the list
  // is handed over.
  update(false);
  auto [it, fresh] = places_.try_emplace(window);
  if (fresh) return;
  out.insert(out.end(), it->second.begin(), it->second.end());
  it->second.clear();
}

void X11WindowServer::forgetPlaces(std::uint32_t window) { places_.erase(window); }

// Maximised in one direction is enough, as applyClientProperty() sets the flag for either. An
// unknown window is not held.
bool X11WindowServer::heldInPlace(std::uint32_t window) const {
  auto it = clients_.find(window);
  return it != clients_.end() && (it->second.maximised || it->second.fullScreen);
}

// geometry holds the inner corner and the size without the border. At x 105, 200 wide, with a
// border of 2, the outer rectangle starts at 103 and is 204 wide. The sums are made in 64 bits and
// clamped, so extreme values cannot overflow.
PixelRect X11WindowServer::clientOuter(const Client& c) const {
  const std::int64_t b = c.border;
  const auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return PixelRect{clamp32(c.geometry.x - b), clamp32(c.geometry.y - b), clamp32(c.geometry.width + 2 * b),
                   clamp32(c.geometry.height + 2 * b)};
}

std::optional<PixelRect> X11WindowServer::parentFrame(const Client& c) const {
  // A client that is its own top-level window has no frame around it. A frame whose place or
  // offset is still unknown is left out too, since it would not yet fit the client's rectangle.
  if (c.frame == XCB_WINDOW_NONE || c.frame == c.id || !c.frameGeometryKnown || !c.offsetKnown) return std::nullopt;
  return withTabRows(c.frame, c.frameGeometry);
}

PixelRect X11WindowServer::withTabRows(xcb_window_t frame, PixelRect r) const {
  // Only a frame that is an override-redirect window of the root, as i3's
  // are, has rows of tabs of its own manager's drawing above it. A row is
  // a shown window of that kind that frames no client, as wide as the
  // frame and ending where the frame begins; nested containers stack theirs.
  if (!popups_.contains(frame)) return r;
  // Each pass looks for a row ending at the top found so far, so stacked rows are climbed one by
  // one. Eight passes bound the work.
  for (int nested = 0; nested < 8; ++nested) {
    const PixelRect* row = nullptr;
    for (const auto& [id, p] : popups_) {
      // A frame that holds a client is a window of its own, not a row of tabs, even when it lies
      // right above this one.
      if (!p.mapped || !p.geometryKnown || p.notification || id == frame || frameToClient_.contains(id)) continue;
      const PixelRect& g = p.geometry;
      if (g.x == r.x && g.width == r.width && g.height > 0 && std::int64_t(g.y) + g.height == r.y) {
        row = &g;
        break;
      }
    }
    if (!row) break;
    // The height is grown before y changes, because the difference needs the old top. A frame at y
    // 60, 400 high, under a row at y 40 becomes y 40 and 420 high, its bottom edge staying where
    // it was.
    r.height = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(r.height) + (r.y - row->y), INT32_MAX));
    r.y = row->y;
  }
  return r;
}

// Called with the answer to a question, or with a null reply when an event says the property was
// deleted. Every helper that r is passed to must therefore accept null.
void X11WindowServer::applyClientProperty(Client& c, xcb_atom_t atom, const xcb_get_property_reply_t* r) {
  dirty_ = true;
  if (atom == a_.wmPid) {
    c.pid = pidOf(r);
  } else if (atom == a_.wmClass) {
    const std::string_view text = textOf(r);
    const WmClass cls = parseWmClass(text.data(), text.size());
    c.hints.wmInstance = cls.instance;
    c.hints.wmClass = cls.className;
  } else if (atom == a_.gtkApplicationId) {
    c.hints.gtkApplicationId = plainText(textOf(r));
  } else if (atom == a_.kdeDesktopFile) {
    c.hints.kdeDesktopFile = plainText(textOf(r));
  } else if (atom == a_.wmWindowOpacity) {
    const auto v = cardinalOf(r);
    c.opacity = v ? std::optional<double>(opacityFromCardinal(*v)) : std::nullopt;
  } else if (atom == a_.wmWindowType) {
    const auto types = atomsOf(r);
    c.kind = WindowKind::normal;
    c.typeRead = true;
    // Kept beside the kind because they can differ: with an unknown type first and the dock type
    // second, the kind is dock but firstType is the unknown one, and ordinaryWindow() goes by
    // that.
    c.firstType = types.empty() ? std::nullopt : std::optional<xcb_atom_t>(types.front());
    for (const xcb_atom_t t : types) {
      // The first type this program knows is the one the window means.
      if (t == a_.typeDesktop) c.kind = WindowKind::desktop;
      else if (t == a_.typeDock) c.kind = WindowKind::dock;
      else if (t == a_.typeNotification) c.kind = WindowKind::notification;
      else if (t == a_.typeUtility || t == a_.typeToolbar || t == a_.typeMenu) c.kind = WindowKind::floating;
      else if (t == a_.typeNormal || t == a_.typeDialog || t == a_.typeSplash) c.kind = WindowKind::normal;
      else continue;
      break;
    }
  } else if (atom == a_.wmState) {
    // The property holds the complete set of states, so one that is no longer named has to be
    // cleared first.
    c.hidden = c.above = c.skipTaskbar = c.fullScreen = c.maximised = false;
    for (const xcb_atom_t s : atomsOf(r)) {
      if (s == a_.stateHidden) c.hidden = true;
      if (s == a_.stateAbove) c.above = true;
      if (s == a_.stateSkipTaskbar) c.skipTaskbar = true;
      if (s == a_.stateFullscreen) c.fullScreen = true;
      if (s == a_.stateMaximizedHorz || s == a_.stateMaximizedVert) c.maximised = true;
    }
  } else if (atom == a_.frameExtents) {
    c.extents = frameExtentsOf(r);
  } else if (atom == a_.gtkFrameExtents) {
    c.shadow = frameExtentsOf(r);
  } else if (atom == a_.wmDesktop) {
    c.desktop = cardinalOf(r);
  } else if (atom == a_.wmStrutPartial) {
    const auto strut = strutPartialOf(r);
    // Without a strut the range is empty and the stored values are cleared; dockStrutRect() then
    // turns to the plain strut.
    c.strutPartial.assign(strut ? strut->begin() : nullptr, strut ? strut->end() : nullptr);
  } else if (atom == a_.wmStrut) {
    const auto strut = marginsOf(r);
    c.strutPlain.assign(strut ? strut->begin() : nullptr, strut ? strut->end() : nullptr);
  } else if (atom == a_.wmTransientFor) {
    c.transient = transientForOf(r).has_value();
    // Tells "not transient" from "not answered yet"; ordinaryWindow() waits for it.
    c.transientRead = true;
  }
}

void X11WindowServer::handleError(const Pending& p) {
  // The window went away between the event and the reply.
  switch (p.ask) {
    case Ask::attributes:
    case Ask::geometry:
    case Ask::translate:
    case Ask::tree:
      // For a question of the tree walk, `window` may be an ancestor and `client` names the client
      // meant; the other questions leave `client` empty. The client is only marked as unmapped
      // here. Its removal is left to the destroy event or the next window list.
      if (auto it = clients_.find(p.client != XCB_WINDOW_NONE ? p.client : p.window); it != clients_.end()) {
        it->second.clientMapped = false;
        dirty_ = true;
      }
      break;
    case Ask::frameGeometry:
    case Ask::frameAttributes:
      if (auto f = frameToClient_.find(p.window); f != frameToClient_.end()) {
        if (auto it = clients_.find(f->second); it != clients_.end()) it->second.frameMapped = false;
        dirty_ = true;
      }
      break;
    case Ask::popupAttributes:
    case Ask::popupGeometry:
    case Ask::popupProperty:
      // A popup is dropped at the first failed question, whichever it was; erasing one that was
      // never entered does nothing.
      popups_.erase(p.window);
      dirty_ = true;
      break;
    case Ask::clientIdsVersion:
      // The client id queries sent meanwhile fail as well and settle below.
      clientIds_ = ClientIds::absent;
      break;
    case Ask::clientPid:
      // A server before X-Resource 1.2, or the window is gone.
      if (auto it = clients_.find(p.window); it != clients_.end()) {
        it->second.pidSettled = true;
        dirty_ = true;
      }
      break;
    // Failed questions about the root's properties, a client's property, an offset or a dock probe
    // leave what is known as it was.
    default:
      break;
  }
}

// Every case looks its window up again, since it may have been forgotten after the question was
// sent. The reply belongs to update() and is freed afterwards, so nothing may keep a pointer into
// it.
void X11WindowServer::handleReply(const Pending& p, void* raw) {
  switch (p.ask) {
    case Ask::stacking: {
      const auto* r = static_cast<const xcb_get_property_reply_t*>(raw);
      // No type means the root does not have the property. The plain client list is read instead,
      // and its changes are followed for as long as this holds.
      stackingAbsent_ = r->type == XCB_ATOM_NONE;
      if (stackingAbsent_)
        askProperty(Ask::clientList, root_, a_.clientList);
      else
        setStacking(windowsOf(r));
      break;
    }
    case Ask::clientList:
      // A stacking list published meanwhile has the last word.
      if (stackingAbsent_) setStacking(windowsOf(static_cast<const xcb_get_property_reply_t*>(raw)));
      break;
    case Ask::currentDesktop:
      currentDesktop_ = cardinalOf(static_cast<const xcb_get_property_reply_t*>(raw));
      dirty_ = true;
      break;
    case Ask::property:
      if (auto it = clients_.find(p.window); it != clients_.end())
        applyClientProperty(it->second, p.atom, static_cast<const xcb_get_property_reply_t*>(raw));
      break;
    case Ask::attributes:
      if (auto it = clients_.find(p.window); it != clients_.end()) {
        // A client inside an unmapped frame is "unviewable", which still counts as mapped here:
        // the frame's own state is kept in frameMapped, and onScreen() asks for both.
        it->second.clientMapped = static_cast<const xcb_get_window_attributes_reply_t*>(raw)->map_state !=
                                  XCB_MAP_STATE_UNMAPPED;
        dirty_ = true;
      }
      break;
    case Ask::geometry:
      if (auto it = clients_.find(p.window); it != clients_.end()) {
        const auto* g = static_cast<const xcb_get_geometry_reply_t*>(raw);
        // The reply's x and y are relative to the parent window, so only the sizes and the border
        // are taken. The place comes from the translate and offset answers.
        it->second.geometry.width = g->width;
        it->second.geometry.height = g->height;
        it->second.border = g->border_width;
        dirty_ = true;
      }
      break;
    case Ask::translate:
      // Where the client lies on the root, until its top-level window is
      // found: from then on it is placed by that window's moves.
      if (auto it = clients_.find(p.window); it != clients_.end() && !it->second.offsetKnown) {
        Client& c = it->second;
        const auto* t = static_cast<const xcb_translate_coordinates_reply_t*>(raw);
        c.geometry.x = t->dst_x;
        c.geometry.y = t->dst_y;
        c.geometryKnown = true;
        dirty_ = true;
        notePlace(c);
      }
      break;
    case Ask::offset:
      // An offset measured in an earlier frame says nothing about the present one and is dropped.
      if (auto it = clients_.find(p.window); it != clients_.end() && it->second.frame == p.frame) {
        Client& c = it->second;
        const auto* t = static_cast<const xcb_translate_coordinates_reply_t*>(raw);
        c.insideX = t->dst_x;
        c.insideY = t->dst_y;
        c.offsetKnown = true;
        relocate(c);
      }
      break;
    case Ask::tree: {
      auto it = clients_.find(p.client);
      if (it == clients_.end()) break;
      const auto* tree = static_cast<const xcb_query_tree_reply_t*>(raw);
      // The parent is the root, so p.window is the top-level window. For client 7 inside 5 inside
      // 3, the questions go to 7, 5 and 3, and 3 becomes the frame. A client that was never
      // reparented becomes its own frame.
      if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) {
        Client& c = it->second;
        if (c.frame != XCB_WINDOW_NONE) frameToClient_.erase(c.frame);
        c.frame = p.window;
        // Both have to be learnt for the new frame before relocate() moves the client; until then
        // its last known place stays.
        c.frameGeometryKnown = c.offsetKnown = false;
        frameToClient_[p.window] = c.id;
        ask(Ask::frameGeometry, p.window, xcb_get_geometry(conn_, p.window).sequence);
        ask(Ask::frameAttributes, p.window, xcb_get_window_attributes(conn_, p.window).sequence);
        // The client's place again, now measured in its frame.
        askPlace(c);
        // From here on topLevelOf() can answer for this top-level window, and the listener is told
        // so.
        if (onTopLevelKnown_) onTopLevelKnown_();
      } else {
        // One step up: the window asked about changes while the client stays the same.
        ask(Ask::tree, tree->parent, xcb_query_tree(conn_, tree->parent).sequence, XCB_ATOM_NONE, p.client);
      }
      break;
    }
    case Ask::frameGeometry:
      if (auto f = frameToClient_.find(p.window); f != frameToClient_.end()) {
        if (auto it = clients_.find(f->second); it != clients_.end()) {
          const auto* g = static_cast<const xcb_get_geometry_reply_t*>(raw);
          // The stored size includes the border, but relocate() needs the border's width on its
          // own as well, so it is kept separately.
          it->second.frameGeometry = withBorder(g->x, g->y, g->width, g->height, g->border_width);
          it->second.frameBorder = g->border_width;
          it->second.frameGeometryKnown = true;
          relocate(it->second);
        }
      }
      break;
    case Ask::frameAttributes:
      if (auto f = frameToClient_.find(p.window); f != frameToClient_.end()) {
        if (auto it = clients_.find(f->second); it != clients_.end()) {
          it->second.frameMapped =
              static_cast<const xcb_get_window_attributes_reply_t*>(raw)->map_state != XCB_MAP_STATE_UNMAPPED;
          dirty_ = true;
        }
      }
      break;
    case Ask::rootTree: {
      const auto* tree = static_cast<const xcb_query_tree_reply_t*>(raw);
      const xcb_window_t* children = xcb_query_tree_children(tree);
      const int n = xcb_query_tree_children_length(tree);
      // Each child is first asked for its attributes; the popupAttributes case then tells popups
      // from windows that may be docks.
      for (int i = 0; i < n; ++i)
        ask(Ask::popupAttributes, children[i], xcb_get_window_attributes(conn_, children[i]).sequence);
      break;
    }
    case Ask::popupAttributes: {
      const auto* attr = static_cast<const xcb_get_window_attributes_reply_t*>(raw);
      if (isOwn(p.window, std::nullopt)) break;
      // A dock the window manager does not list may be a top-level window
      // or inside one of its frames (which i3 makes override-redirect).
      ask(Ask::dockProbeTree, p.window, xcb_query_tree(conn_, p.window).sequence);
      if (!attr->override_redirect) {
        probeDock(p.window);
        break;
      }
      learnPopup(p.window);
      // Learning the popup leaves its state open, so it is set here from the attributes. Unlike
      // for a client, only "viewable" counts as mapped.
      popups_[p.window].mapped = attr->map_state == XCB_MAP_STATE_VIEWABLE;
      ask(Ask::popupGeometry, p.window, xcb_get_geometry(conn_, p.window).sequence);
      break;
    }
    case Ask::popupGeometry:
      if (auto it = popups_.find(p.window); it != popups_.end()) {
        const auto* g = static_cast<const xcb_get_geometry_reply_t*>(raw);
        it->second.geometry = withBorder(g->x, g->y, g->width, g->height, g->border_width);
        it->second.geometryKnown = true;
        dirty_ = true;
      }
      break;
    case Ask::dockProbeTree: {
      const auto* tree = static_cast<const xcb_query_tree_reply_t*>(raw);
      const xcb_window_t* children = xcb_query_tree_children(tree);
      const int n = xcb_query_tree_children_length(tree);
      // Looks one level down only: the window's direct children are probed, not theirs.
      for (int i = 0; i < n; ++i) probeDock(children[i]);
      break;
    }
    case Ask::dockProbe: {
      if (clients_.contains(p.window)) break;  // listed meanwhile
      const auto types = atomsOf(static_cast<const xcb_get_property_reply_t*>(raw));
      // The dock type has to be the first one named, which is stricter than the kind chosen in
      // applyClientProperty().
      if (types.empty() || types.front() != a_.typeDock) break;
      learnClient(p.window);
      // The mark keeps setStacking() from forgetting a window that the window manager's list does
      // not name. It is set after learnClient(), which creates the entry.
      clients_[p.window].unlisted = true;
      unlisted_.push_back(p.window);
      dirty_ = true;
      break;
    }
    case Ask::clientIdsVersion:
      // Clients learnt from now on are settled at once by askOwner(). The process id questions
      // already sent settle through their own answers or errors.
      if (!versionHasClientIds(static_cast<const xcb_res_query_version_reply_t*>(raw)))
        clientIds_ = ClientIds::absent;
      break;
    case Ask::clientPid:
      if (auto it = clients_.find(p.window); it != clients_.end()) {
        it->second.localPid = localClientPid(static_cast<const xcb_res_query_client_ids_reply_t*>(raw));
        // Settled even when the reply names no local process, so that ownerOf() can go on to its
        // last choice.
        it->second.pidSettled = true;
        dirty_ = true;
      }
      break;
    case Ask::popupProperty:
      if (auto it = popups_.find(p.window); it != popups_.end()) {
        const auto* r = static_cast<const xcb_get_property_reply_t*>(raw);
        if (p.atom == a_.wmWindowType) {
          const auto types = atomsOf(r);
          // For a popup the notification type may stand anywhere in the list, not just first.
          it->second.notification = std::find(types.begin(), types.end(), a_.typeNotification) != types.end();
        } else if (p.atom == a_.wmPid) {
          it->second.pid = pidOf(r);
        }
        dirty_ = true;
      }
      break;
  }
}

void X11WindowServer::onEvent(const xcb_generic_event_t* e) {
  // The top bit marks an event sent by another client; without it the type compares equal to the
  // ordinary one.
  const std::uint8_t type = e->response_type & 0x7f;
  // Replies that came from the server before this event hold older news:
  // they are applied first, so that they never undo what the event says.
  update(false);
  switch (type) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
      if (ev->window == root_) {
        // The event only says that the property changed, so the value has to be asked for again.
        if (ev->atom == a_.clientListStacking) askProperty(Ask::stacking, root_, a_.clientListStacking);
        if (ev->atom == a_.clientList && stackingAbsent_) askProperty(Ask::clientList, root_, a_.clientList);
        if (ev->atom == a_.currentDesktop) askProperty(Ask::currentDesktop, root_, a_.currentDesktop);
      } else if (auto it = clients_.find(ev->window); it != clients_.end()) {
        const auto watched = clientProperties();
        if (std::find(watched.begin(), watched.end(), ev->atom) == watched.end()) break;
        // A deleted property has no value to ask for; it is applied as unset at once.
        if (ev->state == XCB_PROPERTY_DELETE)
          applyClientProperty(it->second, ev->atom, nullptr);
        else
          askProperty(Ask::property, ev->window, ev->atom);
      } else if (popups_.contains(ev->window) && (ev->atom == a_.wmWindowType || ev->atom == a_.wmPid)) {
        askProperty(Ask::popupProperty, ev->window, ev->atom);
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
      if (ev->window == root_) {
        rootWidth_ = ev->width;
        rootHeight_ = ev->height;
        dirty_ = true;
        break;
      }
      // Only the copy reported through the root is used, since its position is in root
      // coordinates. A client that is its own top-level window is also reported through its own
      // selection, and the branch below handles that copy.
      if (auto f = frameToClient_.find(ev->window); f != frameToClient_.end() && ev->event == root_) {
        if (auto it = clients_.find(f->second); it != clients_.end()) {
          Client& c = it->second;
          const PixelRect g = withBorder(ev->x, ev->y, ev->width, ev->height, ev->border_width);
          // A frame seen for the first time counts as resized, so that the client's size and
          // offset are asked for.
          const bool resized = !c.frameGeometryKnown || g.width != c.frameGeometry.width ||
                               g.height != c.frameGeometry.height;
          c.frameGeometry = g;
          c.frameBorder = ev->border_width;
          c.frameGeometryKnown = true;
          relocate(c);
          // A move is followed at once; a new size may move the client inside
          // its frame, so its place is asked for again.
          if (resized || !c.offsetKnown) {
            ask(Ask::geometry, c.id, xcb_get_geometry(conn_, c.id).sequence);
            askPlace(c);
          }
          dirty_ = true;
        }
      }
      if (auto it = clients_.find(ev->window); it != clients_.end() && ev->event == ev->window) {
        Client& c = it->second;
        // A notification daemon can show another message by making its window taller, without
        // mapping anything. The old height is needed for this, so the check comes before the new
        // size is stored.
        if (c.kind == WindowKind::notification && c.geometryKnown && onScreen(c) &&
            grewByAPopup(c.geometry.height, ev->height))
          ++c.popupsShown;
        c.geometry.width = ev->width;
        c.geometry.height = ev->height;
        // The window manager's notice of a move (a sent event) gives root
        // coordinates, but window managers disagree on which corner and which
        // border they mean (icewm and i3 give the inside corner with the border
        // the client once asked for, openbox the outer one), so its place is
        // never read from it. The client's place is measured in its frame,
        // whose own moves the root reports exactly.
        if (!(e->response_type & 0x80)) c.border = ev->border_width;
        askPlace(c);
        dirty_ = true;
      }
      if (auto it = popups_.find(ev->window); it != popups_.end()) {
        Popup& p = it->second;
        const PixelRect g = withBorder(ev->x, ev->y, ev->width, ev->height, ev->border_width);
        // Both heights include the border, so they can be compared directly.
        if (p.mapped && p.geometryKnown && grewByAPopup(p.geometry.height, g.height)) ++p.popupsShown;
        p.geometry = g;
        p.geometryKnown = true;
        dirty_ = true;
      }
      break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
      const bool mapped = type == XCB_MAP_NOTIFY;
      const xcb_window_t w = mapped ? reinterpret_cast<const xcb_map_notify_event_t*>(e)->window
                                    : reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window;
      if (auto f = frameToClient_.find(w); f != frameToClient_.end()) {
        if (auto it = clients_.find(f->second); it != clients_.end()) {
          // Counts only a change from unmapped to mapped, so a second report of the same map adds
          // nothing. The flag is therefore set after the test.
          if (mapped && !it->second.frameMapped) ++it->second.popupsShown;
          it->second.frameMapped = mapped;
        }
        dirty_ = true;
      }
      if (auto it = clients_.find(w); it != clients_.end()) {
        if (mapped && !it->second.clientMapped) ++it->second.popupsShown;
        it->second.clientMapped = mapped;
        dirty_ = true;
      }
      if (auto it = popups_.find(w); it != popups_.end()) {
        if (mapped && !it->second.mapped) ++it->second.popupsShown;
        it->second.mapped = mapped;
        // Notification daemons often name the type just before mapping.
        if (mapped) askProperty(Ask::popupProperty, w, a_.wmWindowType);
        dirty_ = true;
      } else if (mapped) {
        const auto* ev = reinterpret_cast<const xcb_map_notify_event_t*>(e);
        // A top-level window of no known client: perhaps a dock the window
        // manager maps without listing it.
        if (ev->event == root_ && !ev->override_redirect) probeDock(w);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
      if (auto f = frameToClient_.find(w); f != frameToClient_.end()) {
        if (auto it = clients_.find(f->second); it != clients_.end()) {
          // The client itself may live on, for instance when the window manager quits. Without a
          // frame it is not on screen until a reparent event leads to a new one.
          it->second.frame = XCB_WINDOW_NONE;
          it->second.frameMapped = false;
        }
        frameToClient_.erase(f);
      }
      if (auto it = clients_.find(w); it != clients_.end()) {
        // If the client was its own frame, the branch above has already cleared this.
        if (it->second.frame != XCB_WINDOW_NONE) frameToClient_.erase(it->second.frame);
        clients_.erase(it);
        std::erase(stacking_, w);
        std::erase(unlisted_, w);
      }
      popups_.erase(w);
      dirty_ = true;
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
      if (auto it = clients_.find(ev->window); it != clients_.end()) {
        Client& c = it->second;
        if (c.frame != XCB_WINDOW_NONE) frameToClient_.erase(c.frame);
        c.frame = XCB_WINDOW_NONE;
        // The walk starts again from the client, as the new parent need not be the top-level
        // window. The old geometry stays in use until the new measurements are in.
        c.frameGeometryKnown = c.offsetKnown = false;
        ask(Ask::tree, c.id, xcb_query_tree(conn_, c.id).sequence, XCB_ATOM_NONE, c.id);
      }
      // A popup put back on the root is learnt like a new one. The server maps a mapped window
      // again after reparenting it, so the map event brings its state.
      if (ev->parent == root_ && ev->override_redirect && !isOwn(ev->window, std::nullopt)) {
        learnPopup(ev->window);
        ask(Ask::popupGeometry, ev->window, xcb_get_geometry(conn_, ev->window).sequence);
      } else if (ev->parent != root_) {
        popups_.erase(ev->window);
        // Taken into a frame as it maps: its type is set by now. A dock the
        // window manager will not list is found here.
        if (ev->event == root_) probeDock(ev->window);
      }
      dirty_ = true;
      break;
    }
    case XCB_CREATE_NOTIFY: {
      const auto* ev = reinterpret_cast<const xcb_create_notify_event_t*>(e);
      // Only override-redirect windows made directly on the root can be popups here. The lists are
      // not marked as changed, because a window is created unmapped.
      if (ev->parent != root_ || !ev->override_redirect || isOwn(ev->window, std::nullopt)) break;
      learnPopup(ev->window);
      Popup& p = popups_[ev->window];
      p.geometry = withBorder(ev->x, ev->y, ev->width, ev->height, ev->border_width);
      p.geometryKnown = true;
      break;
    }
    default:
      break;
  }
  // Sends what this event made us ask, so that the answers are on their way before the next read.
  if (unsent_) {
    x11_->flush();
    unsent_ = false;
  }
}

// With a base of 0x4400000 and a mask of 0x1fffff, window 0x4400007 gives the base once the masked
// bits are removed, so it is our own. Callers that do not know the pid pass none, and the id alone
// decides.
bool X11WindowServer::isOwn(xcb_window_t window, const std::optional<std::int32_t>& pid) const {
  if (pid && *pid == ownPid_) return true;
  return (window & ~ownIdMask_) == ownIdBase_;
}

// Client and frame both have to be mapped. If the window or the root names no desktop, the window
// counts as shown; with both known, a window on desktop 2 is left out while desktop 1 is current.
bool X11WindowServer::onScreen(const Client& c) const {
  if (!c.clientMapped || !c.frameMapped || c.hidden) return false;
  if (!c.desktop || !currentDesktop_ || *c.desktop == kAllDesktops) return true;
  return *c.desktop == *currentDesktop_;
}

Rect X11WindowServer::toTopLeftPoints(const PixelRect& r) const { return topLeftPoints(x11_->mapping(), r); }

// `info` may still describe another window, because rebuild() reuses its entries. Every field must
// therefore be written or reset here, and a new one must be too.
void X11WindowServer::fill(WindowInfo& info, const Client& c) const {
  info.number = c.id;
  info.layer = layerOf(c.kind, c.above);
  info.bounds.reset();
  if (c.geometryKnown) {
    const Rect b = toTopLeftPoints(frameOf(c));
    if (!b.isNull()) info.bounds = b;
  }
  info.ownerPid = ownerOf(c);
  const std::string_view name = c.kind == WindowKind::notification ? std::string_view(kNotificationOwnerName)
                                : !c.hints.wmClass.empty()          ? std::string_view(c.hints.wmClass)
                                                                    : std::string_view(c.hints.wmInstance);
  if (name.empty())
    info.ownerName.reset();
  else if (info.ownerName)
    info.ownerName->assign(name);
  else
    info.ownerName.emplace(name);
  info.alpha = c.opacity;
  info.fullScreen = c.fullScreen;
  info.notificationType = c.kind == WindowKind::notification;
  info.popupsShown = c.popupsShown;
}

// Both lists run from front to back: notification popups first, then the clients from the top of
// the stack down. Docks the window manager does not list are missing from them, since only
// stacking_ is read; they reach callers through the dock methods.
void X11WindowServer::rebuild() {
  // Entries are rewritten in place so that an unchanged desktop reuses the
  // names' storage.
  std::size_t nOn = 0, nAll = 0;
  const auto slot = [](std::vector<WindowInfo>& list, std::size_t& n) -> WindowInfo& {
    // Adding an entry may move the others, so the returned reference is good only until the next
    // call for the same list.
    if (n == list.size()) list.emplace_back();
    return list[n++];
  };
  for (const auto& [id, p] : popups_) {
    if (!p.mapped || !p.notification || !p.geometryKnown || isOwn(id, p.pid)) continue;
    const Rect b = toTopLeftPoints(p.geometry);
    for (auto* list : {&onScreenList_, &allList_}) {
      WindowInfo& info = slot(*list, list == &onScreenList_ ? nOn : nAll);
      info.number = id;
      info.layer = layerOf(WindowKind::notification, false);
      info.bounds = b.isNull() ? std::nullopt : std::optional<Rect>(b);
      info.ownerPid = p.pid;
      info.ownerName = std::string(kNotificationOwnerName);
      info.alpha.reset();
      info.fullScreen = false;
      info.notificationType = true;
      info.popupsShown = p.popupsShown;
    }
  }
  // stacking_ runs from bottom to top, so it is read backwards.
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    auto found = clients_.find(*it);
    if (found == clients_.end()) continue;
    const Client& c = found->second;
    if (c.kind == WindowKind::desktop || isOwn(c.id, ownerOf(c))) continue;
    fill(slot(allList_, nAll), c);
    if (onScreen(c)) fill(slot(onScreenList_, nOn), c);
  }
  // Cuts off what a longer list left behind: with 12 entries before and 10 now, the last two go.
  onScreenList_.resize(nOn);
  allList_.resize(nAll);
  // Cleared before the dock listener is called, so that a change noted during that call is not
  // lost.
  dirty_ = false;
  rebuildDockFrames();
}

// Visits docks that are on screen, placed and not our own, the listed ones first. `fn` gets a
// reference into clients_ and must not change the maps or lists.
template <typename Fn>
void X11WindowServer::forEachDock(Fn&& fn) const {
  for (const auto* ids : {&stacking_, &unlisted_}) {
    for (const xcb_window_t id : *ids) {
      auto it = clients_.find(id);
      if (it == clients_.end()) continue;
      const Client& c = it->second;
      if (c.kind != WindowKind::dock || !c.geometryKnown || !onScreen(c) || isOwn(c.id, ownerOf(c))) continue;
      fn(c);
    }
  }
}

void X11WindowServer::rebuildDockFrames() {
  // Into the kept scratch list: a rebuild while windows move allocates nothing.
  dockScratch_.clear();
  forEachDock([&](const Client& c) {
    const PixelRect f = frameOf(c);
    // Converted by the root mapping itself and not by toTopLeftPoints(), which the window lists
    // use, so the two kinds of rectangle should not be mixed.
    const Rect r = x11_->mapping().rootRectToPoints(f.x, f.y, f.width, f.height);
    if (!r.isNull()) dockScratch_.push_back(r);
  });
  // The listener hears only of real changes. The order counts in the comparison, so the same docks
  // restacked are a change too.
  if (dockScratch_ == dockFrames_) return;
  dockFrames_.swap(dockScratch_);
  if (onDockFrames_) onDockFrames_(dockFrames_);
}

// A top-level window stays unknown until the tree walk has tied it to a client.
X11WindowServer::TopLevel X11WindowServer::topLevelOf(xcb_window_t topLevel) const {
  const auto f = frameToClient_.find(topLevel);
  if (f == frameToClient_.end()) return TopLevel::unknown;
  const auto c = clients_.find(f->second);
  if (c == clients_.end()) return TopLevel::unknown;
  return c->second.kind == WindowKind::dock ? TopLevel::dock : TopLevel::window;
}

void X11WindowServer::setOnDockFramesChange(std::function<void(const std::vector<Rect>&)> fn) {
  onDockFrames_ = std::move(fn);
  // Hands over the last known frames at once, perhaps none, so that the listener need not wait for
  // the next change.
  if (onDockFrames_) onDockFrames_(dockFrames_);
}

// The pointer leads to a list kept here, which a later rebuild rewrites in place; callers that
// need it longer have to copy it. Null means there is no connection.
const std::vector<WindowInfo>* X11WindowServer::windowList(WindowListOption option) {
  if (!conn_) return nullptr;
  update(firstRead_);
  firstRead_ = false;
  if (dirty_) rebuild();
  return option == WindowListOption::onScreen ? &onScreenList_ : &allList_;
}

// Made straight from the client, without rebuilding the lists. Popups that appear in windowList()
// are not found here, because they are not clients.
std::optional<WindowInfo> X11WindowServer::windowInfo(std::uint32_t number) {
  if (!conn_) return std::nullopt;
  update(firstRead_);
  firstRead_ = false;
  auto it = clients_.find(number);
  if (it == clients_.end() || isOwn(it->second.id, ownerOf(it->second))) return std::nullopt;
  WindowInfo info;
  fill(info, it->second);
  return info;
}

// Picks the widest dock on the bottom edge of a monitor; of equally wide ones the first visited
// stays. The pointer leads into clients_ and must not be kept across an update().
const X11WindowServer::Client* X11WindowServer::dockWindow() {
  // Each monitor in root pixels: its corner where the X server has it, its
  // size scaled by its ratio (as the root mapping has it).
  monitors_.clear();
  for (const MappedScreen& s : x11_->mapping().screens())
    monitors_.push_back(PixelRect{static_cast<std::int32_t>(s.x), static_cast<std::int32_t>(s.y),
                                  static_cast<std::int32_t>(s.width * s.ratio),
                                  static_cast<std::int32_t>(s.height * s.ratio)});
  // Without any mapped screen the whole root counts as one monitor.
  if (monitors_.empty()) monitors_.push_back(PixelRect{0, 0, rootWidth_, rootHeight_});
  const Client* best = nullptr;
  forEachDock([&](const Client& c) {
    const PixelRect f = frameOf(c);
    if (onBottomEdge(f, monitors_) && (!best || f.width > frameOf(*best).width)) best = &c;
  });
  return best;
}

std::optional<DockRectAnswer> X11WindowServer::dockRect() {
  if (!conn_) return std::nullopt;
  update(firstRead_);
  firstRead_ = false;
  const Client* dock = dockWindow();
  // The first member tells the outcome: 1 with an empty rectangle when there is no usable dock, 0
  // with its frame. No value at all means no connection.
  if (!dock) return DockRectAnswer{1, Rect()};
  const Rect r = toTopLeftPoints(frameOf(*dock));
  if (r.isNull()) return DockRectAnswer{1, Rect()};
  return DockRectAnswer{0, r};
}

std::optional<Rect> X11WindowServer::dockStrutRect() {
  if (!conn_) return std::nullopt;
  update(firstRead_);
  firstRead_ = false;
  const Client* dock = dockWindow();
  // The strut's rectangle is worked out from the root's height, so without one there is nothing to
  // return.
  if (!dock || rootHeight_ <= 0) return std::nullopt;
  const std::vector<std::uint32_t>& values = !dock->strutPartial.empty() ? dock->strutPartial : dock->strutPlain;
  const std::optional<PixelRect> strut = bottomStrut(values.data(), values.size(), rootHeight_, frameOf(*dock));
  if (!strut) return std::nullopt;
  const Rect r = toTopLeftPoints(*strut);
  if (r.isNull()) return std::nullopt;
  return r;
}

// Goes by what is already known and reads no answers itself. A window whose type or transient
// property has not been answered yet is not ordinary, so the result can turn true later.
bool X11WindowServer::ordinaryWindow(std::uint32_t window) const {
  auto it = clients_.find(window);
  if (it == clients_.end()) return false;
  const Client& c = it->second;
  if (isOwn(c.id, ownerOf(c)) || !c.clientMapped || !c.frameMapped || !c.typeRead || !c.transientRead) return false;
  // The first type the window names is the one window managers honour;
  // without one, a window transient for another is a dialog.
  if (c.firstType) return *c.firstType == a_.typeNormal;
  return !c.transient;
}

std::optional<X11WindowServer::MoveRequest> X11WindowServer::moveRequest(std::uint32_t window) const {
  auto it = clients_.find(window);
  if (it == clients_.end() || !it->second.geometryKnown) return std::nullopt;
  const Client& c = it->second;
  // The sizes are returned unsigned, where a negative one would become huge.
  if (c.geometry.width <= 0 || c.geometry.height <= 0) return std::nullopt;
  // The offset is for the corner, while the size is the client's own without border or frame.
  return MoveRequest{moveAnchor(clientOuter(c), parentFrame(c), c.extents, c.shadow),
                     static_cast<std::uint32_t>(c.geometry.width), static_cast<std::uint32_t>(c.geometry.height)};
}

// Goes through the listed windows from bottom to top. A window whose owner is not settled yet is
// skipped and can turn up in a later call.
void X11WindowServer::appWindows(const std::function<void(const AppWindow&)>& fn) {
  if (!conn_) return;
  update(firstRead_);
  firstRead_ = false;
  for (const xcb_window_t id : stacking_) {
    auto it = clients_.find(id);
    if (it == clients_.end()) continue;
    const Client& c = it->second;
    const std::optional<std::int32_t> owner = ownerOf(c);
    if (!owner || isOwn(id, owner)) continue;
    // `fn` runs inside the loop over stacking_ and gets a pointer to the client's own hints. It
    // must not call anything here that updates the lists, and has to copy the hints it wants to
    // keep.
    fn(AppWindow{*owner, &c.hints,
                 (c.kind == WindowKind::normal || c.kind == WindowKind::floating) && !c.skipTaskbar});
  }
}

// Asks the server directly and waits for the answer, outside the queue, so the active window is
// the present one even when events are still waiting.
std::optional<std::int32_t> X11WindowServer::activeWindowPid() {
  if (!conn_ || a_.activeWindow == XCB_ATOM_NONE) return std::nullopt;
  const auto active = xcbReply(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, root_, a_.activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
  const auto ids = active ? windowsOf(active.get()) : std::span<const xcb_window_t>();
  if (ids.empty() || ids.front() == XCB_WINDOW_NONE) return std::nullopt;
  if (auto it = clients_.find(ids.front()); it != clients_.end()) {
    // A known client whose owner is not settled falls through to the direct question below.
    if (auto owner = ownerOf(it->second)) return owner;
  }
  // The active window may have gone since the root named it.
  const auto pid =
      quietReply(conn_, xcb_get_property_reply, xcb_get_property(conn_, 0, ids.front(), a_.wmPid, XCB_ATOM_CARDINAL, 0, 1));
  return pid ? pidOf(pid.get()) : std::nullopt;
}

}  // namespace mossbit::native
