/*
 * Builds the display strings for the menu and the tray icon from stored names and window data.
 * Outside text goes through shownText first and is then placed in a title; actionText comes last,
 * on the finished title. The title functions insert the friend's name as given, so callers pass
 * one that menuName has already cleaned.
 */
#include "app/menu_texts.h"

#include "timers/isolated_text.h"

namespace mossbit {

QString shownText(const std::string& text, int maxLength) {
  // Working in code points keeps the cut below from splitting a surrogate pair.
  std::u32string cps = QString::fromStdString(text).toStdU32String();
  for (char32_t& c : cps) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) c = U' ';
  }
  // The ellipsis takes the last place: with a limit of 32, a text of 33 code points keeps 31 and
  // gains the ellipsis, while one of 32 stays whole. A limit of zero or less turns the cut off.
  if (maxLength > 0 && cps.size() > static_cast<std::size_t>(maxLength)) {
    cps.resize(static_cast<std::size_t>(maxLength - 1));
    cps.push_back(U'\u2026');
  }
  // Always joined with the menu's own words, whose order it must not change.
  return QString::fromStdString(isolatedText(QString::fromStdU32String(cps).toStdString()));
}

QString menuName(const std::optional<std::string>& friendName) {
  if (friendName && !friendName->empty()) return shownText(*friendName);
  return QStringLiteral("Friend");
}

QString iconName(const std::optional<std::string>& friendName) {
  if (friendName && !friendName->empty()) return shownText(*friendName);
  return QStringLiteral("Mossbit");
}

QString actionText(const QString& title) {
  QString t = title;
  t.replace(QLatin1Char('&'), QLatin1String("&&"));
  return t;
}

QString showTitle(const QString& name) { return QStringLiteral("Show %1").arg(name); }

QString homeTitle(const QString& name, const std::optional<std::string>& awayDesktop) {
  // One arg call fills both places, so a name that itself contains %2 is left as it is.
  if (awayDesktop) return QStringLiteral("Call %1 Over from %2").arg(name, shownText(*awayDesktop));
  return QStringLiteral("Bring %1 Home").arg(name);
}

QString keepOffWindowTitle(const QString& name, const std::string& app, bool windowKept) {
  const QString a = shownText(app);
  return windowKept ? QStringLiteral("Let %1 Back on This %2 Window").arg(name, a)
                    : QStringLiteral("Keep %1 Off This %2 Window").arg(name, a);
}

QString keepOffAppTitle(const QString& name, const std::string& app, bool appKept) {
  const QString a = shownText(app);
  return appKept ? QStringLiteral("Let %1 Back on %2 Windows").arg(name, a)
                 : QStringLiteral("Keep %1 Off All %2 Windows").arg(name, a);
}

QString updatesTitle(bool waiting) {
  return waiting ? QStringLiteral("Update Available\u2026") : QStringLiteral("Check for Updates\u2026");
}

}  // namespace mossbit
