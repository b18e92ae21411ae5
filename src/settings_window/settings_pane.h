#pragma once
// The eight panes of the Settings window, in the sidebar's order, with the
// raw values they are stored under ("settingsPane"), their titles, and the
// symbol and tint of their sidebar tiles.

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace mossbit {

enum class SettingsPane { general, appearance, personality, moves, windows, environment, focus, holidays };

const std::array<SettingsPane, 8>& allSettingsPanes();
const char* rawValue(SettingsPane pane);
// Exactly the eight raw values, case included; none for anything else.
std::optional<SettingsPane> settingsPaneFromRaw(std::string_view raw);
QString title(SettingsPane pane);

// A symbol of the window: the freedesktop icon names that mean it (the
// symbolic ones first) and the drawn picture that stands in where the icon
// theme has none.
enum class Symbol {
  gear,
  palette,
  smile,
  run,
  windows,
  wind,
  moon,
  partyPopper,
  sparkles,
  heart,
  rainbow,
  masks,
  hare,
  flag,
  moonStars,
  leaf,
  gift,
  cake,
  plus,
  minusCircle,
  checkCircle,
  exclamationCircle,
};

struct PaneIcon {
  Symbol symbol;
  QColor tint;
};
PaneIcon icon(SettingsPane pane);

// The standard named colours the tiles are tinted with.
namespace tint {
inline const QColor gray{142, 142, 147};
inline const QColor pink{255, 45, 85};
inline const QColor orange{255, 149, 0};
inline const QColor green{52, 199, 89};
inline const QColor blue{0, 122, 255};
inline const QColor teal{48, 176, 199};
inline const QColor indigo{88, 86, 214};
inline const QColor purple{175, 82, 222};
inline const QColor mint{0, 199, 190};
inline const QColor brown{162, 132, 94};
inline const QColor red{255, 59, 48};
inline const QColor yellow{255, 204, 0};
}  // namespace tint

}  // namespace mossbit
