/*
 * Keeps a list of the screens in the program's points, primary first, and reports changes to one
 * callback. Qt's screen signals lead to changed(), which rebuilds the list at once and then asks
 * notifyLater() for a single deferred rebuild and callback. Dock frames take a shorter way: they
 * adjust the visible frames in place and notify only if one of them changed. screens_ and
 * toolkitVisible_ share their indexes, so they are replaced together.
 */
#include "platform/linux/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_parse.h"

namespace mossbit::native {

std::string screenIdentifier(const std::string& manufacturer, const std::string& model, const std::string& serial,
                             const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const std::string* part : {&manufacturer, &model, &serial, &name}) {
    for (unsigned char c : *part) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // Closes each part with a byte that UTF-8 text never contains, so "AB", "C" and "A", "BC" feed
    // the hash different bytes.
    h ^= 0xff;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits and the terminating null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(h));
  return buf;
}

QtScreens::QtScreens() : context_(std::make_unique<QObject>()) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app) {
    for (QScreen* s : QGuiApplication::screens()) watch(s);
    QObject::connect(app, &QGuiApplication::screenAdded, context_.get(), [this](QScreen* s) {
      watch(s);
      changed();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, context_.get(), [this] { changed(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, context_.get(), [this] { changed(); });
  }
  rebuild();
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* s) {
  QObject::connect(s, &QScreen::geometryChanged, context_.get(), [this] { changed(); });
  QObject::connect(s, &QScreen::availableGeometryChanged, context_.get(), [this] { changed(); });
  QObject::connect(s, &QScreen::physicalDotsPerInchChanged, context_.get(), [this] { changed(); });
}

void QtScreens::rebuild() {
  const RootMapping mapping = mappingFromQtScreens();
  std::vector<ScreenInfo> out;
  std::vector<Rect> visible;
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](QScreen* s) {
    // The lower edge becomes the origin: with the mapping's bottom at 1080, an area at y 30 of
    // height 1050 ends at 1080 and so starts at y 0 in points.
    auto toPoints = [&mapping](const QRect& r) {
      // Qt's rectangles are logical pixels with a top-left origin.
      const Point bottomLeft = mapping.logicalToPoints(r.x(), double(r.y()) + r.height());
      return Rect(bottomLeft.x, bottomLeft.y, r.width(), r.height());
    };
    ScreenInfo info;
    info.frame = toPoints(s->geometry());
    info.visibleFrame = toPoints(s->availableGeometry()).intersection(info.frame);
    // An available area that shares nothing with the frame falls back to the whole frame.
    if (info.visibleFrame.isNull()) info.visibleFrame = info.frame;
    info.id = screenIdentifier(s->manufacturer().toStdString(), s->model().toStdString(),
                               s->serialNumber().toStdString(), s->name().toStdString());
    info.scale = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
    visible.push_back(info.visibleFrame);
    out.push_back(std::move(info));
  };
  if (primary) add(primary);
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != primary) add(s);
  }
  screens_ = std::move(out);
  toolkitVisible_ = std::move(visible);
  applyDockFrames();
}

bool QtScreens::applyDockFrames() {
  bool any = false;
  for (std::size_t i = 0; i < screens_.size() && i < toolkitVisible_.size(); ++i) {
    ScreenInfo& s = screens_[i];
    // Starts from the toolkit's frame, not the current one, so a dock that goes away gives its
    // room back and repeated calls do not take the same room twice.
    const Rect v = visibleAboveBars(s.frame, toolkitVisible_[i], dockFrames_);
    if (v == s.visibleFrame) continue;
    s.visibleFrame = v;
    any = true;
  }
  return any;
}

void QtScreens::setDockFrames(std::vector<Rect> frames) {
  dockFrames_ = std::move(frames);
  // In place: whoever holds a screen keeps it, with its new visible frame.
  if (applyDockFrames()) notifyLater();
}

void QtScreens::changed() {
  rebuild();
  notifyLater();
}

void QtScreens::notifyLater() {
  // Told once, after Qt has finished the change (one change sends several
  // signals) and after the root mapping has followed it.
  if (notifyPending_) return;
  notifyPending_ = true;
  QTimer::singleShot(0, context_.get(), [this] {
    // Cleared before the callback, so a change made inside it can schedule another round.
    notifyPending_ = false;
    rebuild();
    if (onChange_) onChange_();
  });
}

}  // namespace mossbit::native
