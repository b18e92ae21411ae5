// The tray icon: his portrait, redrawn only when something it shows changes.

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTextDocument>

#include <charconv>

#include "app/app_delegate.h"
#include "app/menu_texts.h"
#include "drawing/icon_painter.h"
#include "platform/tray_colors.h"

namespace mossbit {

namespace {

// Shortest text that reads back as the same double, so that any change of a
// component changes the key.
std::string numberText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// A tool tip that shows `name` literally: a name that looks like markup is
// escaped inside a rich-text wrapper; any other stays as it is.
QString toolTipFor(const QString& name) {
  if (!Qt::mightBeRichText(name)) return name;
  return QStringLiteral("<qt>%1</qt>").arg(name.toHtmlEscaped());
}

// The desktop's theme arrives as a new application palette; the tray's
// colours through the platform (the delegate's watchTrayColors).
class ThemeWatch : public QObject {
 public:
  explicit ThemeWatch(std::function<void()> changed) {
    // The application's own signal, sent once the new palette is in place.
    // Its replacement, a filter on the application for the palette event,
    // would look at every event of the program (each frame's among them).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(qApp, &QGuiApplication::paletteChanged, this, [changed] { changed(); });
    QT_WARNING_POP
  }
};

QColor qColorOf(TrayColor c) { return QColor::fromRgba64(c.r, c.g, c.b); }

}  // namespace

void AppDelegate::watchTrayColors() {
  if (trayWatch_) return;
  trayWatch_ = std::make_unique<ThemeWatch>([this] { refreshIcon(); });
  sys.trayColors->setOnChange([this] { refreshIcon(); });
}

QColor AppDelegate::plainIconColor() const {
  const QPalette palette = QApplication::palette();
  if (const auto fg = sys.trayColors->foreground()) return qColorOf(*fg);
  if (const auto behind = sys.trayColors->backdrop()) return iconColorOver(qColorOf(*behind), palette);
  return themeIconColor(palette);
}

std::string AppDelegate::currentIconKey() const {
  const PetColor c = settings.color();
  const Defaults& d = settings.defaults();
  std::string key;
  key += numberText(c.r) + "," + numberText(c.g) + "," + numberText(c.b);
  key += "|";
  key += boolText(d.boolValue("enabled"));
  key += "|";
  key += d.stringValue("friendName").value_or("");
  key += "|";
  key += boolText(updates.waiting());
  key += "|";
  key += boolText(settings.plainMenuIcon());
  // What the plain icon is tinted with; the coloured one ignores it.
  key += "|";
  if (settings.plainMenuIcon()) key += plainIconColor().name().toStdString();
  return key;
}

void AppDelegate::refreshIcon() {
  std::string key = currentIconKey();
  if (key == iconKey) return;
  iconKey = std::move(key);

  const Defaults& d = settings.defaults();
  MenuBarImage picture = menuBarImage(!d.boolValue("enabled"), settings.plainMenuIcon(), settings.color());
  if (picture.isTemplate) picture.image = tinted(picture.image, plainIconColor());
  if (updates.waiting()) picture.image = badged(picture.image);
  const QString name = iconName(d.stringValue("friendName"));
  iconImage = picture.image;
  iconDescription = name;
  if (statusItem) {
    statusItem->setIcon(QIcon(QPixmap::fromImage(iconImage)));
    statusItem->setToolTip(toolTipFor(name));
  }
}

QImage AppDelegate::badged(const QImage& image) {
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(image.devicePixelRatio());
  out.fill(Qt::transparent);
  const QSizeF size = out.deviceIndependentSize();
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawImage(QRectF(QPointF(0, 0), size), image);
  // The 6-point square at the top right corner (y grows downwards here).
  const QRectF dot(size.width() - 6, 0, 6, 6);
  p.setPen(Qt::NoPen);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setBrush(Qt::black);
  p.drawEllipse(dot.adjusted(-1.5, -1.5, 1.5, 1.5));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBrush(QColor(255, 59, 48));
  p.drawEllipse(dot);
  return out;
}

}  // namespace mossbit
