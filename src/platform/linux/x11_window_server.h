#pragma once
// Other applications' windows on an X11 desktop, as the window tracker reads
// them: the managed windows from _NET_CLIENT_LIST_STACKING (reversed: front
// to back; _NET_CLIENT_LIST while a window manager publishes none, as xfwm4
// does until a second client maps) with their frames (client geometry grown
// by _NET_FRAME_EXTENTS, or, where the window manager names none, its frame
// window's geometry and the rows of tabs it draws right above that),
// _NET_WM_PID (else the X server's word on a local client's process, see
// x11_res.h), WM_CLASS, _NET_WM_WINDOW_OPACITY and a layer from the window
// type and state; notification popups under the banner owner name; docks
// for the Dock's rectangle.
//
// Everything is cached and kept current from X events (root property and
// substructure changes, the clients' own property and structure changes).
// An event only sends requests; their replies are collected without waiting
// the next time a list is asked for, so a frame makes no round trip.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_parse.h"
#include "platform/window_server.h"

namespace mossbit::native {

class X11WindowServer : public WindowServer {
 public:
  // `x11` null (not on X11): every list answers none and there is no Dock.
  X11WindowServer(X11Connection* x11, std::int32_t ownPid);
  ~X11WindowServer() override;
  X11WindowServer(const X11WindowServer&) = delete;
  X11WindowServer& operator=(const X11WindowServer&) = delete;

  const std::vector<WindowInfo>* windowList(WindowListOption option) override;
  std::optional<WindowInfo> windowInfo(std::uint32_t number) override;
  std::optional<DockRectAnswer> dockRect() override;
  std::optional<Rect> dockStrutRect() override;
  std::optional<DockPreferences> dockPreferences() override { return std::nullopt; }
  std::vector<Rect> windowsWithin(const Rect& area) override;  // x11_windows_within.cpp

  // What the workspace needs of each managed window of another process,
  // in stacking order (back to front).
  struct AppWindow {
    std::int32_t pid = 0;
    const AppHints* hints = nullptr;
    bool regular = false;  // an ordinary window the user works in
  };
  void appWindows(const std::function<void(const AppWindow&)>& fn);

  // The process owning the active window (_NET_ACTIVE_WINDOW), this one's
  // own windows included; none when no window is active or its owner is
  // unknown. Asks the server: one or two round trips.
  std::optional<std::int32_t> activeWindowPid();

  // Whether a managed window of another process is an ordinary one the user
  // works in: shown, and its first _NET_WM_WINDOW_TYPE is the normal type, or
  // it names no type and is transient for no other window. False while any
  // of that is still unread. From the cache: no round trip.
  bool ordinaryWindow(std::uint32_t window) const;
  // What a move of a managed window asks of the window manager, in root
  // pixels: the offset from the corner of the window as listed to the corner
  // the window manager places (moveAnchor in x11_window_parse.h), and the
  // client's own size, which the request repeats so that no window manager
  // makes up a size of its own. None while the window's place is unknown.
  // From the cache: no round trip.
  struct MoveRequest {
    PixelOffset anchor;
    std::uint32_t width = 0, height = 0;
  };
  std::optional<MoveRequest> moveRequest(std::uint32_t window) const;
  // Whether a window is maximised on either axis or full screen. From the
  // cache: no round trip.
  bool heldInPlace(std::uint32_t window) const;
  // The places (the top-left corner of the frame as listed, in points) a
  // window's frame was told to be at since the last call, oldest first,
  // appended to `out`: every move the X server reports, not only the last.
  // The first call for a window starts keeping them and adds nothing;
  // forgetPlaces stops. No round trip.
  void placesSeen(std::uint32_t window, std::vector<Point>& out);
  void forgetPlaces(std::uint32_t window);

  // Collects the replies that have arrived (all of them, waiting, when
  // `wait`); lists are current afterwards. Called by every read.
  void update(bool wait = false);

  // What a top-level window (a child of the root) holds, from the cache: a
  // managed window of another process, a dock among them, or nothing known
  // (yet). No round trip.
  enum class TopLevel : std::uint8_t { unknown, window, dock };
  TopLevel topLevelOf(xcb_window_t topLevel) const;
  // Called when the top-level window of a managed window becomes known.
  void setOnTopLevelKnown(std::function<void()> fn) { onTopLevelKnown_ = std::move(fn); }

  // The frames of the docks on screen (points, y up), handed to `fn` each
  // time a read of the lists finds them changed, and once when it is set.
  // Docks the window manager leaves out of its client list (i3's bar) count.
  void setOnDockFramesChange(std::function<void(const std::vector<Rect>&)> fn);

 private:
  struct Client {
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_window_t frame = XCB_WINDOW_NONE;  // its top-level window, once known
    PixelRect geometry;                    // the client's own, inside its border, root pixels
    bool geometryKnown = false;
    std::int32_t border = 0;               // the client's own border width, as the X server has it
    PixelRect frameGeometry;               // the top-level window's, its border included
    std::int32_t frameBorder = 0;
    bool frameGeometryKnown = false;
    // Where the client lies inside its top-level window (its origin less the
    // top-level's inside origin): it changes only when either is resized or
    // the client is taken into another window, so moves of the top-level
    // window alone place the client.
    std::int32_t insideX = 0, insideY = 0;
    bool offsetKnown = false;
    std::optional<std::array<std::uint32_t, 4>> extents;  // _NET_FRAME_EXTENTS
    std::optional<std::array<std::uint32_t, 4>> shadow;   // _GTK_FRAME_EXTENTS
    std::optional<std::int32_t> pid;       // _NET_WM_PID
    std::optional<std::int32_t> localPid;  // the X server's, for a local client
    bool pidSettled = false;               // localPid answered, or cannot be
    AppHints hints;
    std::optional<double> opacity;
    WindowKind kind = WindowKind::normal;
    std::optional<xcb_atom_t> firstType;   // the first _NET_WM_WINDOW_TYPE named
    bool typeRead = false;
    bool transient = false;                // WM_TRANSIENT_FOR names a window
    bool transientRead = false;
    bool above = false, hidden = false, skipTaskbar = false, fullScreen = false;
    bool maximised = false;                // on either axis
    std::optional<std::uint32_t> desktop;
    bool clientMapped = true, frameMapped = true;
    std::vector<std::uint32_t> strutPartial;  // _NET_WM_STRUT_PARTIAL
    std::vector<std::uint32_t> strutPlain;    // _NET_WM_STRUT
    bool unlisted = false;  // a dock the window manager does not list
    std::uint32_t popupsShown = 0;  // mappings and growths by a popup (WindowInfo)
  };
  // A popup outside the window manager's care (override-redirect), kept in
  // case it is a notification.
  struct Popup {
    PixelRect geometry;
    bool geometryKnown = false;
    bool mapped = false;
    bool notification = false;
    std::optional<std::int32_t> pid;
    std::uint32_t popupsShown = 0;  // mappings and growths by a popup (WindowInfo)
  };

  enum class Ask : std::uint8_t {
    stacking,
    clientList,  // read only while the stacking list is not published
    currentDesktop,
    property,
    attributes,
    geometry,
    translate,
    offset,  // where the client lies in its top-level window
    tree,
    frameGeometry,
    frameAttributes,
    popupAttributes,
    popupGeometry,
    popupProperty,
    rootTree,
    dockProbe,      // the type of a window outside the client list
    dockProbeTree,  // the children of a top-level window, to probe
    clientIdsVersion,
    clientPid,      // a client's process from the X server
  };
  struct Pending {
    unsigned sequence = 0;
    Ask ask = Ask::property;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t atom = XCB_ATOM_NONE;
    xcb_window_t client = XCB_WINDOW_NONE;  // the client a frame search is for
    xcb_window_t frame = XCB_WINDOW_NONE;   // the top-level window an offset is measured in
  };

  void onEvent(const xcb_generic_event_t* e);
  void handleReply(const Pending& p, void* reply);
  // Asks for a property at the length its parser wants (x11_properties.h).
  void askProperty(Ask ask, xcb_window_t window, xcb_atom_t atom);
  std::uint32_t requestLength(xcb_atom_t atom) const;
  // The properties read of every managed window.
  std::array<xcb_atom_t, 13> clientProperties() const;
  void ask(Ask ask, xcb_window_t window, unsigned sequence, xcb_atom_t atom = XCB_ATOM_NONE,
           xcb_window_t client = XCB_WINDOW_NONE, xcb_window_t frame = XCB_WINDOW_NONE);
  // Asks where the client lies in its top-level window, once that is known;
  // else where it lies on the root.
  void askPlace(const Client& c);
  void handleError(const Pending& p);
  void setStacking(std::span<const xcb_window_t> ids);
  void learnClient(xcb_window_t id);
  void learnPopup(xcb_window_t id);
  // Asks whether a window the window manager does not list is a dock.
  void probeDock(xcb_window_t id);
  void rebuildDockFrames();
  void applyClientProperty(Client& c, xcb_atom_t atom, const xcb_get_property_reply_t* r);
  void relocate(Client& c);
  // Keeps the place of a client whose places are followed (placesSeen).
  void notePlace(const Client& c);
  // Asks the X server for the process of a newly seen client, once.
  void askOwner(Client& c);
  // The process owning a client: _NET_WM_PID, else the X server's answer,
  // else (once that is in) a number that is no process (unknownOwnerPid);
  // none while the answer is awaited.
  std::optional<std::int32_t> ownerOf(const Client& c) const;
  bool isOwn(xcb_window_t window, const std::optional<std::int32_t>& pid) const;
  bool onScreen(const Client& c) const;
  void rebuild();
  void fill(WindowInfo& info, const Client& c) const;
  Rect toTopLeftPoints(const PixelRect& r) const;
  // The client with its own border, and the top-level window it was taken
  // into (none when it is its own top-level window or that is not known yet).
  PixelRect clientOuter(const Client& c) const;
  std::optional<PixelRect> parentFrame(const Client& c) const;
  // A frame grown up by the rows of tabs drawn right above it (i3's tabbed
  // and stacked containers draw them in a window of their own).
  PixelRect withTabRows(xcb_window_t frame, PixelRect r) const;
  PixelRect frameOf(const Client& c) const {
    return visibleFrame(clientOuter(c), parentFrame(c), c.extents, c.shadow);
  }
  const Client* dockWindow();
  // Every dock known: the listed ones, back to front, then the unlisted.
  template <typename Fn>
  void forEachDock(Fn&& fn) const;

  X11Connection* x11_ = nullptr;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::int32_t ownPid_ = 0;
  std::uint32_t ownIdBase_ = 0, ownIdMask_ = 0;
  // Whether the X server tells the process of a client (x11_res.h).
  enum class ClientIds : std::uint8_t { unknown, offered, absent };
  ClientIds clientIds_ = ClientIds::unknown;

  const X11Atoms& a_;  // the connection's (none without one)

  std::vector<xcb_window_t> stacking_;  // bottom to top
  std::vector<xcb_window_t> unlisted_;  // docks outside the client list
  std::unordered_map<xcb_window_t, Client> clients_;
  std::unordered_map<xcb_window_t, xcb_window_t> frameToClient_;
  std::unordered_map<xcb_window_t, Popup> popups_;
  std::optional<std::uint32_t> currentDesktop_;
  // The root window's size, followed through its ConfigureNotify (a screen
  // added or resized grows or shrinks it).
  std::int32_t rootWidth_ = 0, rootHeight_ = 0;
  std::vector<PixelRect> monitors_;  // refilled by each Dock search
  std::deque<Pending> pending_;
  // The window manager publishes no stacking list (xfwm4 with one client):
  // its client list stands in for it, in the order it gives.
  bool stackingAbsent_ = false;
  bool dirty_ = true;
  bool firstRead_ = true;
  bool unsent_ = false;  // requests written since the last flush
  std::vector<WindowInfo> onScreenList_;
  std::vector<WindowInfo> allList_;
  std::vector<Rect> dockFrames_, dockScratch_;
  static constexpr std::size_t kPlacesKept = 64;
  std::unordered_map<xcb_window_t, std::vector<Point>> places_;  // of the windows followed
  std::function<void(const std::vector<Rect>&)> onDockFrames_;
  std::function<void()> onTopLevelKnown_;
  std::vector<X11Connection::SubscriptionId> subscriptions_;
  X11Connection::SubscriptionId mappingListener_ = 0;
};

}  // namespace mossbit::native
