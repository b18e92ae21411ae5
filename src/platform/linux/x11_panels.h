#pragma once
// His panels on X11: override-redirect, translucent windows of our own (a
// 32-bit visual), that never take the focus and stay above other
// applications' windows (they are raised again whenever another window is
// stacked over them). Our own panels keep their order among themselves. A
// panel ignores the mouse with an empty input shape; its desktop tag maps it
// only while its desktop is the current one (or on every desktop).
//
// The windows are not the toolkit's: it would answer every move of a panel
// (60 a second while he walks) with round trips of its own, and send every
// drawing through its backing store with another. A panel keeps its drawing
// in an image, paints it again only when its content says the drawing
// changed (or its size did, or it was shown afresh), and puts only the
// rectangle of pixels that differ from what the window shows into the window
// (PutImage); moving a panel moves its window and paints nothing. Mouse
// presses, drags and releases on the window reach the content.
//
// Without an X server (the offscreen platform, tests) a panel has no window:
// it keeps its frame, order, alpha and drawing, and sends nothing.
//
// See-through needs a compositing manager (the owner of _NET_WM_CM_S<n>).
// While there is none, a panel would show as an opaque box: each window is
// then cut to what it draws with a bounding shape (hard edges), and goes
// back to see-through as soon as a compositing manager appears.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QRect>

#include "platform/linux/x11_panel_place.h"
#include "platform/linux/x11_root_stack.h"
#include "platform/panels.h"

class QObject;
class QTimer;

namespace mossbit {
class Log;
}

class QWindow;

namespace mossbit::native {

class X11Connection;
class X11Desktops;
class X11Panel;

class X11Panels : public Panels {
 public:
  // `desktops` may be null (then every panel shows on every desktop).
  X11Panels(X11Connection* x11, X11Desktops* desktops, Log* log);
  ~X11Panels() override;
  std::unique_ptr<Panel> create(std::shared_ptr<PanelContent> content, const Rect& frame) override;

  // Our panels that are ordered in, back to front.
  const std::vector<X11Panel*>& stack() const { return stack_; }
  std::uint64_t currentDesktop() const;
  // Whether a compositing manager runs on the screen (true without X).
  bool compositing() const { return compositing_; }

  // What the panels did, for the trace and the tests: displays asked for,
  // drawings painted, and rectangles sent to the windows with their pixels
  // (without an X server, what would have been sent).
  struct Counts {
    std::uint64_t displays = 0;
    std::uint64_t paints = 0;  // runs of the painter (a whole drawing or a part of one)
    std::uint64_t sends = 0;
    std::uint64_t sentPixels = 0;
    std::uint64_t reused = 0;  // drawings put together from kept ones, unpainted
  };
  const Counts& counts() const { return counts_; }
  // Writes the counts of the last second to `log` once a second ("trace:
  // panels: displays D, paints P, sends S (N pixels), kept K in the last second").
  void traceCounts(Log* log);

  // What the window list knows a top-level window (a child of the root) to
  // hold: StackRole::window for another program's window, StackRole::bar
  // for a dock, StackRole::other when it knows nothing of it. Read from its
  // cache when the panels are put in place.
  void setTopLevels(std::function<StackRole(std::uint32_t topLevel)> whatItHolds) {
    topLevels_ = std::move(whatItHolds);
  }
  // The window list learned something of the top-level windows: the panels
  // are looked at again (outside the frame).
  void topLevelsChanged() { otherWindowRestacked(); }

 private:
  friend class X11Panel;
  void remove(X11Panel* p);
  void place(X11Panel* p, const X11Panel* relativeTo, bool above);
  void unstack(X11Panel* p);
  void desktopChanged();
  void rootChanged(const xcb_generic_event_t* e);
  void otherWindowRestacked();
  void readRootStack();
  bool ownedByWindowManager(std::uint32_t window);
  void keepAbove();
  void raisedToTop();
  struct OwnWindow {
    QWindow* window = nullptr;
    std::uint32_t id = 0;
    bool message = false;         // modal: a message or question of his
    std::uint32_t rootChild = 0;  // its frame
    int level = -1;               // where that frame stands, bottom to top; -1 unshown
  };
  std::vector<OwnWindow> ownFrontWindows() const;
  std::uint32_t rootChildOf(std::uint32_t window) const;
  void findRootChildren(std::vector<OwnWindow>& own);
  static bool guards(const OwnWindow& message, const OwnWindow& w);
  void keepMessagesInFront(std::vector<OwnWindow>& own);
  void scheduleKeyboardCheck();
  void checkKeyboard();
  bool isOurs(std::uint32_t window) const;
  X11Panel* panelOf(std::uint32_t window) const;
  // Restacking against a sibling fails when the sibling has gone meanwhile;
  // the answers are collected without waiting, and a failure restacks afresh.
  void watchRestack(unsigned sequence);
  void checkRestacks();
  void sendAnswerMarker();
  // Panels marked as needing display, displayed when the program next waits.
  void scheduleDisplay(X11Panel* p);
  void unscheduleDisplay(X11Panel* p);
  void displayScheduled();
  // Requests wait in the connection's buffer until the frame's drawing is
  // done (flushPending) or, at the latest, until the program next waits.
  void flushSoon();
  void flushPending(bool always = false);
  // The visual, depth and colormap of our windows, found once.
  void chooseVisual();
  void watchCompositor();
  void setCompositing(bool on);

  X11Connection* x11_;
  X11Desktops* desktops_;
  Log* log_;
  std::vector<X11Panel*> all_;
  std::vector<X11Panel*> stack_;
  RootStack rootStack_;
  std::function<StackRole(std::uint32_t)> topLevels_;
  std::uint32_t wmCheck_ = 0;  // the window manager's own window on the root
  bool wmCheckRead_ = false;
  std::unordered_map<std::uint32_t, std::uint32_t> ownRootChild_;  // his window -> the root's child holding it
  bool placedUnderOwn_ = false;
  // A message of his raised or made active is looked at again a moment
  // later, a few times while the window manager has not done it.
  static constexpr int kLookAgainMs = 120;
  static constexpr int kRaiseTries = 5;
  int raiseTries_ = 0;
  int activateTries_ = 0;
  bool keyboardCheckPending_ = false;
  std::vector<std::uint64_t> subscriptions_;
  std::uint64_t desktopListener_ = 0;
  std::uint64_t mappingListener_ = 0;
  bool raisePending_ = false;
  std::vector<unsigned> restackChecks_;  // checked restacks not yet answered
  bool restackCheckPending_ = false;
  int restackCheckTries_ = 0;
  bool shapeAvailable_ = false;
  // Our windows' visual: 32 bits with alpha when the server has one.
  std::uint32_t visual_ = 0;
  std::uint8_t depth_ = 24;
  std::uint32_t colormap_ = 0;
  QImage::Format imageFormat_ = QImage::Format_ARGB32_Premultiplied;
  bool swapBytes_ = false;  // the server wants the other byte order
  std::uint32_t maxRequestBytes_ = 0;
  std::vector<X11Panel*> toDisplay_;
  Counts counts_;
  Counts tracedCounts_;  // at the last trace line
  bool compositing_ = true;
  std::uint32_t compositorSelection_ = 0;  // _NET_WM_CM_S<n>
  std::unique_ptr<QObject> context_;
  QTimer* displayTimer_ = nullptr;  // owned by context_
  QTimer* flushTimer_ = nullptr;    // owned by context_
  bool unflushed_ = false;
};

class X11Panel : public Panel {
 public:
  X11Panel(X11Panels& owner, std::shared_ptr<PanelContent> content, const Rect& frame);
  ~X11Panel() override;
  PanelContent& content() override { return *content_; }
  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame) override;
  bool isVisible() const override { return orderedIn_; }
  void orderFront() override;
  void orderOut() override;
  void orderAbove(const Panel& other) override;
  void orderBelow(const Panel& other) override;
  void setAboveEverything(bool above) override;
  bool aboveEverything() const override { return aboveEverything_; }
  void setIgnoresMouse(bool ignores) override;
  void setInputRegion(const std::vector<Rect>& localRects) override;
  double alpha() const override { return alpha_; }
  void setAlpha(double alpha) override;
  void animateAlpha(double alpha, double seconds, std::function<void()> done) override;
  void setOnAllDesktops(bool all) override;
  bool onAllDesktops() const override { return allDesktops_; }
  void setDesktop(std::uint64_t desktop) override;
  std::uint64_t desktop() const override { return desktop_; }
  // X11 desktops switch without sliding: a panel is drawn where it is placed.
  std::optional<Rect> drawnFrame() const override { return frame(); }
  void setNeedsDisplay() override;
  void display() override;
  std::uint32_t windowId() const override { return window_; }

  // Whether the panel should be mapped now (ordered in and on the current desktop).
  bool mapped() const;
  // Whether it is shown: its window mapped (without a server, as it would be).
  bool shown() const { return shown_; }
  // The panel's drawing (tests).
  const QImage& drawing() const { return front_; }
  // Where the panel and its window stand (root pixels) and, without an X
  // server, what the window would show (tests).
  QRect panelRect() const { return geometry_; }
  QRect windowRect() const { return windowRect_; }
  const QImage& windowPixels() const { return shadow_; }

 private:
  friend class X11Panels;
  void createWindow();
  void updateMapping();
  void applyInputShape();
  void applyAlpha();
  // Without a compositing manager, cuts the window to the pixels of its
  // drawing that are more opaque than not; with one, takes the cut away.
  void applyBoundingShape();
  void stackAgainst(std::uint32_t sibling, bool above);
  // The panel's place in root pixels and its pixel ratio, from `frame_` in
  // the current mapping.
  void placePanel();
  // Sizes the images to the panel; false when they had to change.
  bool fitImages();
  // Makes `back_` the content's drawing, from kept drawings or painted,
  // and answers where it is drawn.
  QRect drawBack();
  // Paints the content (`part` of it, -1 the whole) into `image`, first
  // cleared where `mayBeDrawn` says it may be drawn, which becomes where it
  // is drawn; answers that.
  QRect paintInto(QImage& image, QRect& mayBeDrawn, int part);
  // Drawings kept to show again instead of painting them (PanelContent's
  // drawingKey): the drawn pixels of a drawing or of a part of one and where
  // they lie in the panel. The least lately shown one goes first when they
  // hold too many bytes or are too many; all go when the panel's images
  // change size or pixel ratio.
  struct Kept {
    std::uint64_t key = 0;
    QImage pixels;
    QRect at;
    std::size_t bytes = 0;
    std::uint64_t shown = 0;  // when last shown
  };
  static constexpr std::size_t kMaxParts = 4;
  static constexpr std::size_t kMaxKept = 256;
  static constexpr std::size_t kKeptBytes = 4u << 20;
  const Kept* findKept(std::uint64_t key);
  // `back_` cleared and the pieces put in it; answers where they lie.
  QRect putKept(std::span<const Kept* const> pieces);
  void keep(std::uint64_t key, const QImage& from, const QRect& at);
  void forgetKept();
  // Makes `front_` the content's drawing when it may not be (never painted,
  // resized, hidden while the content changed).
  void refreshFront();
  // Moves the window when what it must show left it, and sends what changed
  // in it: `drawn` is where `front_` changed (panel pixels).
  void syncWindow(const QRect& drawn);
  // Puts a rectangle of the window (window pixels) into it: the drawing
  // where it lies, transparent elsewhere.
  void send(const QRect& windowPixels);
  // The window's mouse events (root pixels).
  void buttonPressed(int button, int rootX, int rootY, bool altHeld);
  void pointerMoved(int rootX, int rootY, bool leftHeld);
  void buttonReleased(int button, int rootX, int rootY);
  void deliverDrag();
  // A root pixel in the view's points (origin bottom left, y up).
  Point toLocal(int rootX, int rootY) const;

  X11Panels& owner_;
  std::shared_ptr<PanelContent> content_;
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  Rect frame_;
  QRect geometry_;     // the panel, root pixels
  double ratio_ = 1;   // device pixels per point where the panel is
  QRect windowRect_;   // the window, root pixels, as last given to it
  bool orderedIn_ = false;
  bool aboveEverything_ = false;
  bool shown_ = false;
  bool ignoresMouse_ = false;
  bool badFrameLogged_ = false;  // one line per run of frames that are not numbers
  std::optional<std::vector<Rect>> inputRegion_;  // none: the whole panel
  std::vector<std::uint32_t> boundingShape_;      // x, y, width, height of each rectangle last set
  bool boundingCut_ = false;                      // a bounding shape is set
  bool allDesktops_ = false;
  std::uint64_t desktop_ = 0;
  double alpha_ = 1;
  std::unique_ptr<QObject> animation_;
  // The drawing the window shows, and the one painted next to compare with it.
  QImage front_;
  QImage back_;
  // `front_` may not hold the content's drawing: the next display paints it whole.
  bool stale_ = true;
  QRect bounds_;  // the pixels of `front_` that are drawn
  // The pixels of `back_` that may be drawn; every other one is transparent,
  // so clearing it for the next painting clears only these.
  QRect backBounds_;
  // What the window shows: `front_`'s drawn pixels at this offset (window
  // pixels); unknown after the window was shown afresh or moved.
  QPoint shownOffset_;
  QRect shownBounds_;
  bool windowStale_ = true;
  QImage shadow_;  // without an X server: what the window would show (tests)
  std::vector<Kept> kept_;
  std::size_t keptBytes_ = 0;
  std::uint64_t keptUses_ = 0;
  QImage partImage_;  // a part of the drawing painted alone
  QRect partBounds_;  // where partImage_ may be drawn
  bool displayScheduled_ = false;
  std::vector<std::uint8_t> scratch_;  // rows of a rectangle on their way out
  bool dragging_ = false;
  std::optional<Point> pendingDrag_;  // the latest drag position not yet handed on
  std::unique_ptr<QObject> guard_;    // the context of the panel's own callbacks
};

// A frame in points made whole in the toolkit's pixels: at least 1 by 1 and
// inside what an X window can be. `ok` is false when a coordinate is not a number.
struct WholeFrame {
  int x = 0, y = 0, width = 1, height = 1;  // logical pixels, top-left origin
  bool ok = false;
};
class RootMapping;
WholeFrame wholeFrame(const RootMapping& mapping, const Rect& frame);

}  // namespace mossbit::native
