#pragma once
// Prop panels: everything he handles that can leave his body (a candy, the
// changing screen, the cart, a present, a cobweb, the fishing scene ...) is
// drawn in a small panel of its own, so that it can stand anywhere on the
// screen and be stacked just above or just below his panel. All of them are
// made and placed one way, here; each prop gives its own frame formula, look
// and painter.
//
// A prop's show step, in order: its frame (whole points, by the prop's own
// formula) is set only when it differs from the last one asked for; the look
// and the world point (relative to the new frame) go to the view; of the
// rectangles of the windows in front of the prop, those that meet the frame
// become the view's holes, moved into the view's coordinates; the view is
// drawn at once when its holes or what it draws (one value, compared with
// the last drawing's) changed, so that a prop that only travels is moved and
// not drawn again; and a hidden panel is ordered in just above or below his
// panel. A visible panel keeps its place in the
// stacking order. Panels are hidden when their prop is gone, never closed.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/panels.h"

namespace mossbit {

// Where a prop is stacked against his panel when it is first shown.
enum class PropOrder { above, below };

// One prop's panel and its view (the panel's content), made hidden with a
// small frame; it never takes a click.
class PropPanel {
 public:
  PropPanel(Panels& panels, std::shared_ptr<PanelContent> view);
  PropPanel(const PropPanel&) = delete;
  PropPanel& operator=(const PropPanel&) = delete;

  // Of `windows` (screen rectangles), in their order, those that meet
  // `frame`, moved by minus the frame's origin, into `holes`; true when that
  // changed them.
  static bool clipHoles(std::span<const Rect> windows, const Rect& frame, std::vector<Rect>& holes);
  // Orders a visible panel out.
  void hide();
  bool isVisible() const { return panel_->isVisible(); }
  Panel& panel() { return *panel_; }
  const Panel& panel() const { return *panel_; }

 protected:
  // Moves the panel to `frame` unless that is the frame last asked for, and
  // answers where the panel really is (its origin), for the view's points.
  // False for a frame with a coordinate that is not a number: nothing moves.
  bool place(const Rect& frame, Point& origin);
  // Draws now when `changed` or when the panel was hidden; a hidden panel is
  // then ordered in against `creature`.
  void present(bool changed, const Panel& creature, PropOrder order);

 private:
  std::unique_ptr<Panel> panel_;
  Rect lastFrame_ = Rect::null();
};

// A prop panel that keeps its view by its own type, and what that view last
// drew as one value: `View::Drawn`, everything its painter draws apart from
// the holes, compared with ==. A prop's window derives from it, giving its
// frame formula and its show step; the show step hands the view its values
// and says what they draw, and this decides whether to draw again.
template <class View>
class PropWindow : public PropPanel {
 public:
  using Drawn = typename View::Drawn;

  explicit PropWindow(Panels& panels) : PropWindow(panels, std::make_shared<View>()) {}
  View& view() { return *view_; }
  const View& view() const { return *view_; }

 protected:
  // The end of the show step, for a view with holes: those of `windows` that
  // meet `frame` become the view's holes, and the panel is drawn when they or
  // `drawn` differ from the last drawing's.
  void present(const Drawn& drawn, std::span<const Rect> windows, const Rect& frame, const Panel& creature,
               PropOrder order) {
    const bool holesChanged = clipHoles(windows, frame, view_->holes);
    presentDrawn(drawn, holesChanged, creature, order);
  }
  // The same for a view without holes.
  void present(const Drawn& drawn, const Panel& creature, PropOrder order) {
    presentDrawn(drawn, false, creature, order);
  }

 private:
  PropWindow(Panels& panels, std::shared_ptr<View> view) : PropPanel(panels, view), view_(std::move(view)) {}

  void presentDrawn(const Drawn& drawn, bool changed, const Panel& creature, PropOrder order) {
    // Copied only on a change: a look that holds still costs a comparison.
    if (!drawn_ || !(*drawn_ == drawn)) {
      drawn_ = drawn;
      changed = true;
    }
    PropPanel::present(changed, creature, order);
  }

  std::shared_ptr<View> view_;
  std::optional<Drawn> drawn_;  // none until first drawn
};

// The smallest rectangle of whole points with the origin rounded down and
// the size rounded up, as most props' frames are.
Rect wholePointFrame(double x, double y, double width, double height);

// The entry `index` of a prop's table of colours, counted round: modulo the
// table's size, negative numbers too.
template <class T, std::size_t N>
const T& wrappedEntry(const std::array<T, N>& table, int index) {
  constexpr int n = static_cast<int>(N);
  return table[static_cast<std::size_t>((index % n + n) % n)];
}

}  // namespace mossbit
