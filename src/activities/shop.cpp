// The shopping day: going shopping with a cart (or back to the one he
// left), and fetching a present that fell off it (the outing itself:
// shopping.cpp).

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"

namespace mossbit {

namespace {

// A cart worth fetching presents back into.
bool cartTakesPresents(const PetController& pet) {
  return pet.shop.cart && pet.shop.cart->usable() && !pet.shop.cart->crashed;
}

std::optional<double> collectWeight(PetController& pet, const geo::Platform&, const Choice&) {
  if (!cartTakesPresents(pet) || !pet.giftToChase()) return std::nullopt;
  return 3.5;
}

bool collectStart(PetController& pet, const geo::Platform&) {
  const auto present = pet.giftToChase();
  if (!present) return false;
  pet.log("shopping: off to fetch a present");
  pet.shop.giftChase = Chase{SurfaceKey::of(present->platform), present->x};
  pet.setGoal(present->platform, present->x);
  return true;
}

std::optional<double> shopWeight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (collectWeight(pet, p, c) || c.dressed || !pet.isBlackFridayTime()) return std::nullopt;
  const auto& cart = pet.shop.cart;
  if (cart && cart->usable()) return cart->crashed ? 3.5 : 2.5;
  if (!(c.now >= pet.shop.nextShopAt)) return std::nullopt;
  return cart && cart->crashed && !cart->fading ? 3.5 : 1.6;
}

bool shopStart(PetController& pet, const geo::Platform& p) {
  if (!pet.isBlackFridayTime() || pet.wardrobe.outfit.kind != Outfit::Kind::none) return false;
  return pet.startShopping(p);
}

}  // namespace

extern const ActivityRow collectActivity{.activity = Activity::collect, .weight = collectWeight, .start = collectStart};
extern const ActivityRow shopActivity{.activity = Activity::shop, .weight = shopWeight, .start = shopStart,
                                      .dampedWhenHidden = true};

}  // namespace mossbit
