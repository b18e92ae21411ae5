/*
 * Models panels as entries in a shared back-to-front stack, without painting anything. Showing or
 * reordering a panel goes through the owner's `place`, and hiding takes it off the stack. The
 * owner keeps raw pointers that each panel's destructor removes, so it must outlive its panels.
 */
#include "platform/sim/sim_panels.h"

#include <algorithm>

namespace mossbit::sim {

SimPanel::SimPanel(SimPanels& owner, std::shared_ptr<PanelContent> content, const Rect& frame)
    : owner_(owner), content_(std::move(content)), frame_(frame) {}

SimPanel::~SimPanel() { owner_.remove(this); }

void SimPanel::setFrame(const Rect& frame) {
  frame_ = frame;
  ++frameSets;
}

void SimPanel::display() {
  ++displayCount;
  if (!visible_) {
    // A display asked for while hidden is remembered, so the first one after showing counts as a
    // flush even if the drawing is unchanged.
    stale_ = true;
    return;
  }
  const bool resized = !(frame_.size == flushedSize_);
  if (!content_->drawingChanged() && !stale_ && !resized) return;
  stale_ = false;
  flushedSize_ = frame_.size;
  ++flushCount;
}

void SimPanel::orderFront() {
  visible_ = true;
  owner_.place(this, nullptr, true);
}

void SimPanel::orderOut() {
  visible_ = false;
  std::erase(owner_.stack_, this);
}

void SimPanel::orderAbove(const Panel& other) {
  visible_ = true;
  owner_.place(this, dynamic_cast<const SimPanel*>(&other), true);
}

void SimPanel::orderBelow(const Panel& other) {
  visible_ = true;
  owner_.place(this, dynamic_cast<const SimPanel*>(&other), false);
}

void SimPanel::animateAlpha(double alpha, double, std::function<void()> done) {
  // The final alpha applies at once; only `done` waits, until finishFades.
  alpha_ = alpha;
  pendingFadeDone = std::move(done);
}

std::unique_ptr<Panel> SimPanels::create(std::shared_ptr<PanelContent> content, const Rect& frame) {
  auto p = std::make_unique<SimPanel>(*this, std::move(content), frame);
  all_.push_back(p.get());
  return p;
}

void SimPanels::remove(SimPanel* p) {
  std::erase(stack_, p);
  std::erase(all_, p);
}

void SimPanels::place(SimPanel* p, const SimPanel* relativeTo, bool above) {
  std::erase(stack_, p);
  // A null or hidden reference panel yields the end, which puts `p` on top even when "below" was
  // asked.
  auto it = relativeTo ? std::find(stack_.begin(), stack_.end(), relativeTo) : stack_.end();
  if (it == stack_.end()) {
    stack_.push_back(p);
    return;
  }
  stack_.insert(above ? it + 1 : it, p);
}

void SimPanels::finishFades() {
  for (auto* p : all_) {
    if (p->pendingFadeDone) {
      // Cleared before the call, so a fade started by the callback keeps its own `done`.
      auto fn = std::move(p->pendingFadeDone);
      p->pendingFadeDone = nullptr;
      fn();
    }
  }
}

}  // namespace mossbit::sim
