// Placing his panel under his feet every frame, with the windows in front of
// him cut out of his drawing and out of where he takes the mouse; and the two
// resets that put him into a clean state.

#include <algorithm>
#include <cmath>

#include "creature/pet_controller.h"
#include "drawing/look/clip.h"
#include "drawing/look/pet_view.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/screens.h"
#include "sensing/display_desktops.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

// Outward to whole points, so that a region that moves by a fraction of a
// point with him does not count as a change.
Rect wholePointsOutward(const Rect& r) {
  const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  return Rect(x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
}

}  // namespace

Rect PetController::hitBox() const {
  const double s = unit() / 32;
  const double b = state == State::sitting ? 11.52 * s : 4;
  return Rect(x - 18.72 * s, y - b, 37.44 * s, 40 * s + look.lift + b - 4);
}

void PetController::syncWindows() {
  if (!panel || !petView) return;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    if (!placing.badPositionLogged) log("position is not a number; panel left where it was");
    placing.badPositionLogged = true;
    return;
  }
  placing.badPositionLogged = false;
  const Rect frame = panel->frame();
  const Point origin{std::round(x - frame.width() / 2), std::round(y - petView->pad)};
  const Rect placed(origin, Size{frame.width(), frame.height()});

  std::vector<Rect>& holes = placing.holeScratch;
  holes.clear();
  for (const TrackedWindow& w : windowsInFront()) {
    const Rect hole = holeOf(w);
    if (hole.intersects(placed)) holes.push_back(hole.offsetBy(-origin.x, -origin.y));
  }
  // The Dock is not in the window list, but behind it he must not show:
  // his panel floats over it, so what it covers is cut out too.
  if (dockCutsHim() && tracker->dock->frame.intersects(placed))
    holes.push_back(tracker->dock->frame.offsetBy(-origin.x, -origin.y));
  if (holes != petView->holes) {
    petView->holes.swap(holes);
    panel->setNeedsDisplay();
  }

  if (!(panel->frame().origin == origin)) panel->setFrame(placed);
  // Held in the hand he is in front of every window, the bars along the
  // screen's edges too.
  panel->setAboveEverything(state == State::dragged);
  panel->display();
  // Hidden, he takes his props with him; shown again, they wait for his
  // first whole frame, which finds where each now is.
  if (!panel->isVisible()) putAwayProps();
  if (placing.propsAway) {
    updateHover();
    return;
  }
  // The props, after his own panel, so that each is stacked against it. A
  // prop shown afresh goes just above or just below him, so of two that
  // first show in the same frame on the same side the later one ends up
  // nearer him: the cobwebs on window corners go before the candy and the
  // presents lying at his feet.
  syncStrandWindow();
  placeMarquee();
  syncFishingWindow();
  syncCobwebWindows();
  activities.syncChangingScreen(*this);
  activities.syncCandyWindows(*this);
  activities.syncShoppingWindows(*this);
  // Last, with his panel and every prop where this frame puts them.
  updateHover();
}

void PetController::putAwayProps() {
  placing.propsAway = true;
  orderOutStrand();
  if (fanfare.marquee && fanfare.marquee->panel().isVisible()) fanfare.marquee->panel().orderOut();
  if (fishing.fishingWindow) fishing.fishingWindow->hide();
  for (const Cobweb& c : cobweb.cobwebs)
    if (c.window) c.window->hide();
  if (wardrobe.changingScreen) wardrobe.changingScreen->hide();
  for (const CandyPiece& piece : candy.candies)
    if (piece.window) piece.window->hide();
  if (shop.cart && shop.cart->window) shop.cart->window->hide();
  if (shop.receipt && shop.receipt->window) shop.receipt->window->hide();
  for (const LooseGift& g : shop.looseGifts)
    if (g.window) g.window->hide();
}

void PetController::bringPropsBack() {
  if (!placing.propsAway) return;
  placing.propsAway = false;
  // The full list of windows, however lately it was read: a window closed
  // in the last second counts as closed.
  tracker->refreshAllWindowIDs();
  takeDownCobwebsOfClosedWindows();
}

void PetController::keepOnHisDesktop(Panel& prop) const {
  // A panel without a desktop shows on every one; without readable
  // desktops (no home desktop) he is on every one himself.
  const std::uint64_t home = spaces.homeSpace;
  if (home == 0 || prop.desktop() == home || !DisplayDesktops::available(*sys.desktops)) return;
  prop.setDesktop(home);
}

void PetController::syncInputRegion() {
  if (!panel || !petView) return;
  // Measured from where his feet stand in the view before the panel's origin
  // is rounded: the box then keeps the same whole points while he walks, and
  // the region is sent again only when something really changed.
  const Rect box = wholePointsOutward(hitBox().offsetBy(-(x - panel->frame().width() / 2), -(y - petView->pad)));
  const bool alt = sys.pointer != nullptr && sys.pointer->altHeld();
  std::vector<Rect>& region = placing.regionScratch;
  if (alt || state == State::dragged || petView->holes.empty()) {
    region.assign(1, box);
  } else {
    visibleRects(petView->holes, box, region, placing.pieceScratch);
    for (Rect& r : region) r = wholePointsOutward(r);
  }
  if (placing.inputRegionSet && region == placing.inputRegion) return;
  placing.inputRegion.swap(region);
  placing.inputRegionSet = true;
  panel->setInputRegion(placing.inputRegion);
}

void PetController::dropGroundPlans() {
  ground.sitTargetX.reset();
  ground.escapeTargetX.reset();
  web.clearPlans();
}

void PetController::clearMotionAndPlans() {
  vx = 0;
  vy = 0;
  holdDepth.reset();
  occlusion.pendingDepth.reset();
  flight.clearPlans();
  ground.clearTargets();
  goals.goal.reset();
  keepOff.homeWindowID.reset();
  climb.clearMotion();
  balloon.clearMotion();
  ride.clearMotion();
  travel.clearMotion();
  shop.clearPlans();
  web.clearMotion();
}

void PetController::resetOntoSurface() {
  clearMotionAndPlans();

  auto widest = [](const std::vector<geo::Platform>& list, geo::Platform::Kind kind) {
    const geo::Platform* best = nullptr;
    for (const geo::Platform& p : list)
      if (p.kind == kind && (!best || p.maxX - p.minX > best->maxX - best->minX)) best = &p;
    return best;
  };
  const geo::Platform* chosen = widest(census.visiblePlatforms, geo::Platform::Kind::ground);
  if (!chosen) chosen = widest(census.visiblePlatforms, geo::Platform::Kind::dock);
  if (!chosen && !census.platforms.empty()) chosen = &census.platforms.front();
  if (chosen) {
    const geo::Platform p = *chosen;
    x = (p.minX + p.maxX) / 2;
    y = p.y;
    ground.standing = p;
    depth = ownDepth(p);
  } else if (const ScreenInfo* screen = sys.screens->mainScreen()) {
    x = screen->frame.midX();
    y = screen->frame.minY();
    ground.standing.reset();
    depth = Depth::front();
  }
  goIdle(1);
}

// Unlike resetOntoSurface, this also drops the spot he waits at for an
// alarm, a stretch, a toss and whatever pose he was in.
void PetController::resetMotion() {
  clearMotionAndPlans();
  ground.standing.reset();
  ground.stretchTimeLeft = 0;
  alarm.prepTargetX.reset();
  flight.parachute = 0;
  drag.tossing = false;
  look.resetPose();
  dance.stop();
  ride.clearPoses();
  travel.clearPoses();
  web.clearPoses();
  skate.dropBoard();
}

}  // namespace mossbit
