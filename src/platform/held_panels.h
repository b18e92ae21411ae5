#pragma once
// Panels that can be held: while held, a move or a display of a panel is
// only noted, not passed on to the panels beneath, so the window system
// hears nothing and nothing is painted; released, each panel that was moved
// or marked goes where it was last placed and displays once. Everything else
// (showing, hiding, order, alpha, desktops, input regions, sizes) passes at
// once: those are rare and the window must know them when it is shown.

#include <memory>
#include <optional>
#include <vector>

#include "platform/panels.h"

namespace mossbit {

class HeldPanels;

class HeldPanel : public Panel {
 public:
  HeldPanel(HeldPanels& owner, std::unique_ptr<Panel> inner);
  ~HeldPanel() override;

  PanelContent& content() override { return inner_->content(); }
  Rect frame() const override;
  void setFrame(const Rect& frame) override;
  bool isVisible() const override { return inner_->isVisible(); }
  void orderFront() override { inner_->orderFront(); }
  void orderOut() override { inner_->orderOut(); }
  void orderAbove(const Panel& other) override { inner_->orderAbove(unwrap(other)); }
  void orderBelow(const Panel& other) override { inner_->orderBelow(unwrap(other)); }
  void setAboveEverything(bool above) override { inner_->setAboveEverything(above); }
  bool aboveEverything() const override { return inner_->aboveEverything(); }
  void setIgnoresMouse(bool ignores) override { inner_->setIgnoresMouse(ignores); }
  void setInputRegion(const std::vector<Rect>& localRects) override { inner_->setInputRegion(localRects); }
  double alpha() const override { return inner_->alpha(); }
  void setAlpha(double alpha) override { inner_->setAlpha(alpha); }
  void animateAlpha(double alpha, double seconds, std::function<void()> done) override {
    inner_->animateAlpha(alpha, seconds, std::move(done));
  }
  void setOnAllDesktops(bool all) override { inner_->setOnAllDesktops(all); }
  bool onAllDesktops() const override { return inner_->onAllDesktops(); }
  void setDesktop(std::uint64_t desktop) override { inner_->setDesktop(desktop); }
  std::uint64_t desktop() const override { return inner_->desktop(); }
  std::optional<Rect> drawnFrame() const override;
  void setNeedsDisplay() override;
  void display() override;
  std::uint32_t windowId() const override { return inner_->windowId(); }

  // The panel beneath, as the window system has it.
  Panel& inner() { return *inner_; }
  const Panel& inner() const { return *inner_; }

 private:
  friend class HeldPanels;
  const Panel& unwrap(const Panel& other) const;
  void release();

  HeldPanels& owner_;
  std::unique_ptr<Panel> inner_;
  std::optional<Rect> heldFrame_;  // a move not passed on yet
  bool heldDisplay_ = false;       // a display not passed on yet
};

class HeldPanels : public Panels {
 public:
  explicit HeldPanels(Panels& inner) : inner_(inner) {}
  std::unique_ptr<Panel> create(std::shared_ptr<PanelContent> content, const Rect& frame) override;
  void holdDrawing(bool held) override;
  bool held() const { return held_; }

 private:
  friend class HeldPanel;
  Panels& inner_;
  bool held_ = false;
  std::vector<HeldPanel*> live_;
};

}  // namespace mossbit
