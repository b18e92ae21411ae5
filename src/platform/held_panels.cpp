#include "platform/held_panels.h"

#include <algorithm>

namespace mossbit {

HeldPanel::HeldPanel(HeldPanels& owner, std::unique_ptr<Panel> inner) : owner_(owner), inner_(std::move(inner)) {
  owner_.live_.push_back(this);
}

HeldPanel::~HeldPanel() { std::erase(owner_.live_, this); }

const Panel& HeldPanel::unwrap(const Panel& other) const {
  const auto* held = dynamic_cast<const HeldPanel*>(&other);
  return held ? *held->inner_ : other;
}

Rect HeldPanel::frame() const { return heldFrame_ ? *heldFrame_ : inner_->frame(); }

void HeldPanel::setFrame(const Rect& frame) {
  // Only a pure move waits: a new size is a new drawing, and the panel
  // beneath is the one that knows how a size is rounded.
  if (owner_.held_ && frame.size == inner_->frame().size) {
    heldFrame_ = frame;
    return;
  }
  heldFrame_.reset();
  inner_->setFrame(frame);
}

std::optional<Rect> HeldPanel::drawnFrame() const {
  const std::optional<Rect> drawn = inner_->drawnFrame();
  if (!drawn || !heldFrame_) return drawn;
  // Where it would be drawn, had the move been passed on.
  const Rect now = inner_->frame();
  return drawn->offsetBy(heldFrame_->origin.x - now.origin.x, heldFrame_->origin.y - now.origin.y);
}

void HeldPanel::setNeedsDisplay() {
  if (owner_.held_) {
    heldDisplay_ = true;
    return;
  }
  inner_->setNeedsDisplay();
}

void HeldPanel::display() {
  if (owner_.held_) {
    heldDisplay_ = true;
    return;
  }
  inner_->display();
}

void HeldPanel::release() {
  const bool moved = heldFrame_.has_value();
  if (moved) inner_->setFrame(*heldFrame_);
  heldFrame_.reset();
  // Displayed at the next turn of the event loop, from what the content is then.
  if (moved || heldDisplay_) inner_->setNeedsDisplay();
  heldDisplay_ = false;
}

std::unique_ptr<Panel> HeldPanels::create(std::shared_ptr<PanelContent> content, const Rect& frame) {
  return std::make_unique<HeldPanel>(*this, inner_.create(std::move(content), frame));
}

void HeldPanels::holdDrawing(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held_) return;
  // A panel released may create or drop others while it displays: go by a copy.
  const std::vector<HeldPanel*> panels = live_;
  for (HeldPanel* p : panels)
    if (std::find(live_.begin(), live_.end(), p) != live_.end()) p->release();
}

}  // namespace mossbit
