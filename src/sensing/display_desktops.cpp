#include "sensing/display_desktops.h"

#include "platform/desktops.h"

namespace mossbit {

bool DisplayDesktops::available(const Desktops& desktops) { return desktops.available(); }

std::vector<DisplayDesktops> DisplayDesktops::all(const Desktops& desktops) {
  std::vector<DisplayDesktops> out;
  if (!available(desktops)) return out;
  DisplayDesktops d;
  d.id = desktops.displayId();
  const int n = desktops.count();
  for (int i = 1; i <= n; ++i) d.spaces.push_back(static_cast<std::uint64_t>(i));
  d.current = desktops.current();
  out.push_back(std::move(d));
  return out;
}

std::string DisplayDesktops::name(std::uint64_t space) const {
  if (fullScreen.contains(space)) return "a full-screen app";
  int n = 0;
  for (std::uint64_t s : spaces) {
    if (fullScreen.contains(s)) continue;
    ++n;
    if (s == space) return "Desktop " + std::to_string(n);
  }
  return "a desktop";
}

}  // namespace mossbit
