/*
 * Answers window queries and moves from the simulated window list, with switches that make reads
 * fail or moves lag. Callers speak in top-left points with y down, while the list keeps frames
 * with y up, so position and moveTo convert in opposite directions. A lagging move waits in
 * lagging_ until settle applies it.
 */
#include "platform/sim/sim_accessibility.h"

#include <algorithm>

namespace mossbit::sim {

double SimAccessibility::primaryHeight() const {
  const auto& s = screens_.screens();
  return s.empty() ? 0 : s.front().frame.height();
}

std::optional<std::vector<std::uint32_t>> SimAccessibility::windows(std::int32_t pid) {
  if (!windowsReadable) return std::nullopt;
  std::vector<std::uint32_t> out;
  for (const auto& w : ws_.windows()) {
    // Ordinary windows only: the Dock, banners and the like are not listed.
    if (w.id && w.pid == pid && w.frame && w.onScreen && w.layer.value_or(0) == 0) out.push_back(*w.id);
  }
  return out;
}

std::optional<Point> SimAccessibility::position(std::uint32_t window) {
  if (!positionsReadable) return std::nullopt;
  const auto* w = ws_.window(window);
  if (!w || !w->frame) return std::nullopt;
  // With a primary height of 1000, a frame from y 200 to 500 answers 500; moveTo turns that back
  // into 1000 - 500 - 300 = 200.
  return Point{w->frame->minX(), primaryHeight() - w->frame->maxY()};
}

std::optional<Size> SimAccessibility::size(std::uint32_t window) {
  const auto* w = ws_.window(window);
  if (!w || !w->frame) return std::nullopt;
  return Size{w->frame->width(), w->frame->height()};
}

void SimAccessibility::moveTo(std::uint32_t window, const Rect& frame, Point topLeft) {
  if (movesLag) {
    lagging_.emplace_back(window, topLeft);
    return;
  }
  const Rect f = frame.standardized();
  ws_.moveWindow(window, Rect(topLeft.x, primaryHeight() - topLeft.y - f.height(), f.width(), f.height()));
}

void SimAccessibility::settle() {
  const bool lag = movesLag;
  // Cleared so that moveTo applies each move; otherwise it would append to lagging_ during this
  // loop.
  movesLag = false;
  for (const auto& [window, topLeft] : lagging_) {
    if (const auto* w = ws_.window(window); w && w->frame) moveTo(window, *w->frame, topLeft);
  }
  lagging_.clear();
  movesLag = lag;
}

bool SimAccessibility::setPosition(std::uint32_t window, Point topLeft) {
  if (!trusted()) return false;
  const auto* w = ws_.window(window);
  if (!w || !w->frame || heldInPlace(window)) return false;
  // Comes before the move, while position still reads the old place.
  origins_.moving(window, [&] { return position(window); }, topLeft);
  moveTo(window, *w->frame, topLeft);
  ++moves;
  return true;
}

bool SimAccessibility::putBack(std::uint32_t window, double within) {
  const auto origin = origins_.take(window);
  const auto now = position(window);
  const auto* w = ws_.window(window);
  // The distance must be strictly less: with `within` 10, a window exactly 10 away stays put.
  if (!origin || !now || !w || !w->frame || !((*now - *origin).length() < within)) return false;
  moveTo(window, *w->frame, *origin);
  ++putBacks;
  return true;
}

bool SimAccessibility::heldInPlace(std::uint32_t window) {
  const auto* w = ws_.window(window);
  return w && (w->maximised || w->fullScreen);
}

void SimAccessibility::noteMove(std::uint32_t window) {
  for (auto& [id, places] : places_) {
    if (id != window) continue;
    if (auto p = position(window)) places.push_back(*p);
  }
}

void SimAccessibility::placesSeen(std::uint32_t window, std::vector<Point>& out) {
  for (auto& [id, places] : places_) {
    if (id != window) continue;
    out.insert(out.end(), places.begin(), places.end());
    places.clear();
    return;
  }
  // The first call for a window only starts its record; noteMove ignores windows without one, and
  // later calls hand over and empty the places gathered since.
  places_.emplace_back(window, std::vector<Point>{});
}

void SimAccessibility::forgetPlaces(std::uint32_t window) {
  std::erase_if(places_, [&](const auto& p) { return p.first == window; });
}

}  // namespace mossbit::sim
