#pragma once
// The texts of the status menu and the tray icon. Names come from the
// settings file and other programs' window lists, so they are shortened and
// cleaned of control characters before they are shown, and every '&' is
// doubled where a menu would read it as a mnemonic.

#include <QString>

#include <optional>
#include <string>

namespace mossbit {

// Longest name shown, in code points; longer ones end in an ellipsis.
inline constexpr int kShownNameLength = 32;

// `text` cleaned of control characters, cut to `maxLength` code points, and
// kept from reordering the words around it (isolatedText).
QString shownText(const std::string& text, int maxLength = kShownNameLength);

// His name in menu titles: the stored name when not empty, else "Friend".
QString menuName(const std::optional<std::string>& friendName);
// His name for the tray icon's tool tip: the stored name, else "Mossbit".
QString iconName(const std::optional<std::string>& friendName);

// A title as a menu action's text ('&' doubled).
QString actionText(const QString& title);

QString showTitle(const QString& name);
// `awayDesktop` is the name of his home desktop while the user is elsewhere.
QString homeTitle(const QString& name, const std::optional<std::string>& awayDesktop);
QString keepOffWindowTitle(const QString& name, const std::string& app, bool windowKept);
QString keepOffAppTitle(const QString& name, const std::string& app, bool appKept);
QString updatesTitle(bool waiting);

}  // namespace mossbit
