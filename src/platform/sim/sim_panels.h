#pragma once
// Panels of the simulated desktop: they keep their frame, visibility, order,
// desktop and alpha, and count how often they were asked to display and how
// often a real panel would have painted and sent its drawing.

#include <memory>
#include <optional>
#include <vector>

#include "platform/panels.h"

namespace mossbit::sim {

class SimPanels;

class SimPanel : public Panel {
 public:
  SimPanel(SimPanels& owner, std::shared_ptr<PanelContent> content, const Rect& frame);
  ~SimPanel() override;
  PanelContent& content() override { return *content_; }
  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame) override;
  bool isVisible() const override { return visible_; }
  void orderFront() override;
  void orderOut() override;
  void orderAbove(const Panel& other) override;
  void orderBelow(const Panel& other) override;
  void setAboveEverything(bool above) override { aboveEverything_ = above; }
  bool aboveEverything() const override { return aboveEverything_; }
  void setIgnoresMouse(bool ignores) override { ignoresMouse_ = ignores; }
  void setInputRegion(const std::vector<Rect>& localRects) override { inputRegion = localRects; }
  double alpha() const override { return alpha_; }
  void setAlpha(double alpha) override { alpha_ = alpha; }
  void animateAlpha(double alpha, double seconds, std::function<void()> done) override;
  void setOnAllDesktops(bool all) override { allDesktops_ = all; }
  bool onAllDesktops() const override { return allDesktops_; }
  void setDesktop(std::uint64_t desktop) override { desktop_ = desktop; }
  std::uint64_t desktop() const override { return desktop_; }
  std::optional<Rect> drawnFrame() const override {
    if (!describable) return std::nullopt;
    return frame_.offsetBy(drawnShiftX, 0);
  }
  void setNeedsDisplay() override { ++needsDisplayCount; }
  void display() override;
  std::uint32_t windowId() const override { return 0; }

  bool ignoresMouse() const { return ignoresMouse_; }
  std::vector<Rect> inputRegion;
  int frameSets = 0;
  int displayCount = 0;
  int needsDisplayCount = 0;
  // Displays that painted and sent a drawing: the content's drawing changed,
  // the size did, or the panel was shown afresh. A hidden panel sends nothing.
  int flushCount = 0;
  // Where the simulated window system draws the panel: shifted by this much
  // from its frame (a desktop slide), or not describable at all.
  double drawnShiftX = 0;
  bool describable = true;
  // A pending fade finishes when the simulated desktop runs its run loop.
  std::function<void()> pendingFadeDone;

 private:
  SimPanels& owner_;
  std::shared_ptr<PanelContent> content_;
  Rect frame_;
  bool visible_ = false;
  bool ignoresMouse_ = false;
  bool aboveEverything_ = false;
  double alpha_ = 1;
  bool allDesktops_ = false;
  std::uint64_t desktop_ = 0;
  bool stale_ = true;  // the next display of a shown panel sends the whole drawing
  Size flushedSize_;
};

class SimPanels : public Panels {
 public:
  std::unique_ptr<Panel> create(std::shared_ptr<PanelContent> content, const Rect& frame) override;
  // Visible panels, back to front.
  const std::vector<SimPanel*>& stack() const { return stack_; }
  const std::vector<SimPanel*>& all() const { return all_; }
  // Finishes every pending fade.
  void finishFades();

 private:
  friend class SimPanel;
  void remove(SimPanel* p);
  void place(SimPanel* p, const SimPanel* relativeTo, bool above);
  std::vector<SimPanel*> stack_;
  std::vector<SimPanel*> all_;
};

}  // namespace mossbit::sim
