#include "platform/linux/x11_panel_place.h"

namespace mossbit::native {

PanelPlace planPanelPlace(std::span<const StackRole> roles, bool placedUnderOwn) {
  const int n = static_cast<int>(roles.size());
  const auto role = [&](int i) { return roles[static_cast<std::size_t>(i)]; };
  // The topmost window he stands in front of.
  int front = -1;
  for (int i = 0; i < n; ++i) {
    if (role(i) == StackRole::window) front = i;
  }
  // The lowest window of his own above it: he stays under it.
  int own = n;
  for (int i = front + 1; i < n; ++i) {
    if (role(i) == StackRole::own) {
      own = i;
      break;
    }
  }
  // The topmost window under that he is in front of, bars included.
  int floor = -1;
  for (int i = 0; i < own; ++i) {
    if (role(i) == StackRole::window || role(i) == StackRole::bar) floor = i;
  }
  bool any = false, inside = true;
  for (int i = 0; i < n; ++i) {
    if (role(i) != StackRole::panel) continue;
    any = true;
    inside = inside && i > floor && i < own;
  }
  PanelPlace place;
  if (!any) return place;
  if (own < n) {
    place.underOwn = true;
    if (inside) return place;
    place.move = floor >= 0 ? PanelPlace::Move::above : PanelPlace::Move::below;
    place.sibling = floor >= 0 ? floor : own;
    return place;
  }
  if (inside && !placedUnderOwn) return place;
  // As high as can be, under other programs' popups and his held panels.
  for (int i = floor + 1; i < n; ++i) {
    if (role(i) == StackRole::popup || role(i) == StackRole::held) {
      place.move = PanelPlace::Move::below;
      place.sibling = i;
      return place;
    }
  }
  place.move = PanelPlace::Move::top;
  return place;
}

}  // namespace mossbit::native
