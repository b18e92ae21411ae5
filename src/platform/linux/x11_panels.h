#pragma once
// His panels on X11: override-redirect, translucent Qt windows that never
// take the focus and stay above other applications' windows (they are
// raised again whenever another window is stacked over them). Our own
// panels keep their order among themselves. A panel ignores the mouse with an
// empty input shape; its desktop tag maps it only while its desktop is the
// current one (or on every desktop).
//
// See-through needs a compositing manager (the owner of _NET_WM_CM_S<n>).
// While there is none, a panel would show as an opaque box: each one is
// then cut to what it draws with a bounding shape (hard edges), and goes
// back to see-through as soon as a compositing manager appears.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/panels.h"

class QImage;
class QObject;
class QWidget;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class X11Connection;
class X11Desktops;
class X11Panel;
class PanelWidget;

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

 private:
  friend class X11Panel;
  friend class PanelWidget;
  void remove(X11Panel* p);
  void place(X11Panel* p, const X11Panel* relativeTo, bool above);
  void unstack(X11Panel* p);
  void desktopChanged();
  void otherWindowRestacked();
  void keepAbove();
  bool isOurs(std::uint32_t window) const;
  // Restacking against a sibling fails when the sibling has gone meanwhile;
  // the answers are collected without waiting, and a failure restacks afresh.
  void watchRestack(unsigned sequence);
  void checkRestacks();
  void sendAnswerMarker();
  void watchCompositor();
  void setCompositing(bool on);

  X11Connection* x11_;
  X11Desktops* desktops_;
  Log* log_;
  std::vector<X11Panel*> all_;
  std::vector<X11Panel*> stack_;
  std::unordered_map<std::uint32_t, std::uint32_t> aboveOf_;  // root child -> the sibling below it
  std::vector<std::uint64_t> subscriptions_;
  std::uint64_t desktopListener_ = 0;
  bool raisePending_ = false;
  std::vector<unsigned> restackChecks_;  // checked restacks not yet answered
  bool restackCheckPending_ = false;
  int restackCheckTries_ = 0;
  bool shapeAvailable_ = false;
  bool compositing_ = true;
  std::uint32_t compositorSelection_ = 0;  // _NET_WM_CM_S<n>
  std::unique_ptr<QObject> context_;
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
  void setIgnoresMouse(bool ignores) override;
  void setInputRegion(const std::vector<Rect>& localRects) override;
  double alpha() const override;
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

  // Whether the window is mapped now (ordered in and on the current desktop).
  bool mapped() const;
  // The Qt window (for tests and the shell).
  QWidget* widget() const;

 private:
  friend class X11Panels;
  friend class PanelWidget;
  void updateMapping();
  void applyInputShape();
  // Cuts the window to the pixels of `drawn` that are more opaque than not
  // (a null image: to nothing); no image at all takes the cut away.
  void applyBoundingShape(const QImage* drawn);
  void stackAgainst(std::uint32_t sibling, bool above);

  X11Panels& owner_;
  std::shared_ptr<PanelContent> content_;
  std::unique_ptr<PanelWidget> widget_;
  std::uint32_t window_ = 0;
  Rect frame_;
  bool orderedIn_ = false;
  bool ignoresMouse_ = false;
  bool badFrameLogged_ = false;  // one line per run of frames that are not numbers
  std::optional<std::vector<Rect>> inputRegion_;  // none: the whole panel
  std::vector<std::uint32_t> boundingShape_;      // x, y, width, height of each rectangle last set
  bool allDesktops_ = false;
  std::uint64_t desktop_ = 0;
  std::unique_ptr<QObject> animation_;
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
