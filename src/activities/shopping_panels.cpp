// Placing the shopping panels every frame, after his own: the cart, each
// loose present and the receipt, each clipped behind the windows that cover
// what it stands on, stacked against his panel (presents lying about below
// him, everything else above) and kept on his desktop.

#include <algorithm>
#include <vector>

#include "creature/pet_controller.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

// A prop is hidden behind a covering window grown by this much.
constexpr double kHoleGrowth = 2;

}  // namespace

void PetController::propHoles(Kind kind, std::uint32_t windowID, std::vector<Rect>& holes) const {
  holes.clear();
  const auto& windows = tracker->windows;
  auto end = windows.end();
  if (kind == Kind::dock) return;
  if (kind == Kind::window)
    end = std::find_if(windows.begin(), windows.end(), [windowID](const TrackedWindow& w) { return w.id == windowID; });
  // Not listed: nothing known to be in front of it.
  if (kind == Kind::window && end == windows.end()) return;
  for (auto w = windows.begin(); w != end; ++w) holes.push_back(w->frame.insetBy(-kHoleGrowth, -kHoleGrowth));
}

void PetController::syncCartWindow() {
  if (!shop.cart || !panel) return;
  Cart& cart = *shop.cart;
  if (!cart.window) cart.window = std::make_shared<CartWindow>(*sys.panels);
  if (!panel->isVisible()) {
    cart.window->hide();
    return;
  }
  thread_local std::vector<Rect> holes;
  holes.clear();
  if (isShopping()) {
    for (const TrackedWindow& w : windowsInFront()) holes.push_back(holeOf(w));
  } else if (!cart.fallVy) {
    propHoles(cart.kind, cart.windowID, holes);
  }
  keepOnHisDesktop(cart.window->panel());
  cart.window->show(cart.look, Point{cart.x, cart.y}, holes, *panel);
}

void PetController::syncGiftWindows() {
  if (!panel) return;
  const bool shown = panel->isVisible();
  thread_local std::vector<Rect> holes;
  for (LooseGift& g : shop.looseGifts) {
    if (!g.window) g.window = std::make_shared<GiftWindow>(*sys.panels);
    if (!shown) {
      g.window->hide();
      continue;
    }
    holes.clear();
    const bool lying = g.resting && !g.toss;
    if (lying) propHoles(g.restKind, g.windowID, holes);
    keepOnHisDesktop(g.window->panel());
    g.window->show(g.look, Point{g.x, g.y}, holes, *panel, lying ? PropOrder::below : PropOrder::above);
  }
}

void PetController::syncReceiptWindow() {
  if (!shop.receipt) return;
  Receipt& r = *shop.receipt;
  if (!r.window) r.window = std::make_shared<ReceiptWindow>(*sys.panels);
  if (!shop.cart || !panel || !panel->isVisible()) {
    r.window->hide();
    return;
  }
  const Cart& cart = *shop.cart;
  thread_local std::vector<Rect> holes;
  propHoles(cart.kind, cart.windowID, holes);
  keepOnHisDesktop(r.window->panel());
  r.window->show(r.look, holes, *panel, Point{cart.x + r.footOffset, cart.y});
}

}  // namespace mossbit
