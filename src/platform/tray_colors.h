#pragma once
// The colours of the system tray the program's icon sits in, for the plain
// icon, which must stand out from the tray the way the tray's own icons do:
// the foreground the tray asks its icons to draw in, when it names one, and
// the colour the tray shows around the icon, read from the screen, for trays
// that name none. Both are followed by the platform itself (the tray
// starting, changing its colours, taking the icon in, moving or resizing);
// reading them costs nothing.
//
//   sys.trayColors->setOnChange([&] { redrawIcon(); });
//   if (auto fg = sys.trayColors->foreground()) ...

#include <cstdint>
#include <functional>
#include <optional>

namespace mossbit {

// One colour in 16-bit components, as X hands them over.
struct TrayColor {
  std::uint16_t r = 0, g = 0, b = 0;
  bool operator==(const TrayColor&) const = default;
};

class TrayColors {
 public:
  virtual ~TrayColors() = default;
  // The colour the tray asks its icons to draw in; none without a tray or
  // when it names none.
  virtual std::optional<TrayColor> foreground() const = 0;
  // The tray's own colour around the icon as last seen on the screen; none
  // while the icon is in no tray or its surroundings could not be read.
  virtual std::optional<TrayColor> backdrop() const = 0;
  // `fn` runs on the main thread after either of them changed; a later call
  // replaces it, an empty one removes it.
  virtual void setOnChange(std::function<void()> fn) = 0;
};

}  // namespace mossbit
