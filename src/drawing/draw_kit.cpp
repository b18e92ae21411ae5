#include "drawing/draw_kit.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPaintDevice>
#include <QPen>
#include <QTransform>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace mossbit::kit {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegrees = 180.0 / kPi;

double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Text needs the font database, which exists only in a Gui application.
bool haveFonts() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The painter's device in device pixels. A QImage reports its size in
// pixels; other devices in device-independent units.
QRect devicePixels(const QPainter& p) {
  const QPaintDevice* dev = p.device();
  if (dev == nullptr) return {};
  if (dev->devType() == QInternal::Image) return QRect(QPoint(0, 0), static_cast<const QImage*>(dev)->size());
  const double dpr = dev->devicePixelRatioF();
  return QRect(0, 0, static_cast<int>(std::ceil(dev->width() * dpr)),
               static_cast<int>(std::ceil(dev->height() * dpr)));
}

// An image kept for drawing through, with its painter kept open: a fill
// through it makes no image, painter or paint engine. It only grows, and
// only the area a drawing will use is cleared before it.
class Scratch {
 public:
  // A painter whose top-left w x h device pixels are transparent, with no
  // transform, clip or opacity; its render hints are those given.
  QPainter& begin(int w, int h, QPainter::RenderHints hints) {
    if (w > img_.width() || h > img_.height()) {
      painter_.reset();
      // Rounded up, so that a shape growing a pixel a frame grows the image
      // only now and then.
      img_ = QImage(std::max(img_.width(), roundUp(w)), std::max(img_.height(), roundUp(h)),
                    QImage::Format_ARGB32_Premultiplied);
      img_.fill(Qt::transparent);
      painter_ = std::make_unique<QPainter>(&img_);
    }
    QPainter& q = *painter_;
    q.resetTransform();
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.fillRect(QRect(0, 0, w, h), Qt::transparent);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.setRenderHints(~hints, false);
    q.setRenderHints(hints, true);
    return q;
  }
  const QImage& image() const { return img_; }

 private:
  static int roundUp(int v) { return (v + 63) / 64 * 64; }
  QImage img_;
  std::unique_ptr<QPainter> painter_;
};

// Bigger areas are drawn through an image made for the one drawing, so that
// a rare large layer doesn't stay in memory.
constexpr double kScratchMaxPixels = 1 << 20;
// A drawing through an image may hold another (a layer whose content has
// translucent fills): one scratch per depth. One pool: painting happens on
// the main thread only.
constexpr int kScratchDepth = 3;

struct ScratchPool {
  std::array<Scratch, kScratchDepth> levels;
  int depth = 0;
};

std::unique_ptr<ScratchPool>& scratchPool() {
  static std::unique_ptr<ScratchPool> pool;
  return pool;
}

// The open painters and their images go before the application that made
// their fonts does.
void dropScratchPool() { scratchPool().reset(); }

ScratchPool& sharedScratch() {
  std::unique_ptr<ScratchPool>& pool = scratchPool();
  if (!pool) {
    pool = std::make_unique<ScratchPool>();
    qAddPostRoutine(dropScratchPool);
  }
  return *pool;
}

// Draws `draw` with the painter's transform into a transparent image over
// `area` (device pixels), then composites it onto the painter at `alpha`.
// `draw` must leave the painter's state as it found it. False, drawing
// nothing, when the area is too big to be worth an image.
bool drawThroughImage(QPainter& p, QRectF area, double alpha,
                      const std::function<void(QPainter&)>& draw) {
  const QTransform toDevice = p.deviceTransform();
  area = area.intersected(QRectF(devicePixels(p)));
  if (p.hasClipping()) area = area.intersected(toDevice.mapRect(p.clipBoundingRect()));
  if (area.isEmpty()) return true;
  const double x0 = std::floor(area.left()), y0 = std::floor(area.top());
  const double w = std::ceil(area.right()) - x0, h = std::ceil(area.bottom()) - y0;
  if (!(w > 0 && h > 0 && w * h <= 16e6)) return false;
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  const QTransform shifted = toDevice * QTransform::fromTranslate(-x0, -y0);

  ScratchPool& pool = sharedScratch();
  QImage own;
  const QImage* img = nullptr;
  if (w * h <= kScratchMaxPixels && pool.depth < kScratchDepth) {
    Scratch& scratch = pool.levels[static_cast<std::size_t>(pool.depth)];
    QPainter& q = scratch.begin(iw, ih, p.renderHints());
    q.setTransform(shifted);
    ++pool.depth;
    draw(q);
    --pool.depth;
    img = &scratch.image();
  } else {
    own = QImage(iw, ih, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    QPainter q(&own);
    q.setRenderHints(p.renderHints());
    q.setTransform(shifted);
    draw(q);
    img = &own;
  }
  const double dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
  // The painter's state is put back by hand: save() would allocate.
  const QTransform world = p.transform();
  const double opacity = p.opacity();
  p.resetTransform();
  p.setOpacity(alpha);
  p.drawImage(QRectF(x0 / dpr, y0 / dpr, w / dpr, h / dpr), *img, QRectF(0, 0, w, h));
  p.setTransform(world);
  p.setOpacity(opacity);
  return true;
}

}  // namespace

double frac(double v) {
  if (!std::isfinite(v)) return 0;
  const double f = v - std::floor(v);
  return f < 1 ? f : 0;
}

double clampTo(double v, double lo, double hi) {
  if (std::isnan(v)) return lo;
  if (hi < lo) std::swap(lo, hi);
  return std::clamp(v, lo, hi);
}

QColor rgb(double r, double g, double b, double a) {
  return QColor::fromRgbF(static_cast<float>(unit(r)), static_cast<float>(unit(g)),
                          static_cast<float>(unit(b)), static_cast<float>(unit(a)));
}

QColor grey(double white, double a) { return rgb(white, white, white, a); }

QColor darkened(const QColor& c, double factor) {
  return rgb(c.redF() * factor, c.greenF() * factor, c.blueF() * factor, 1);
}

// ---- Path

namespace {

constexpr std::size_t kKeptPaths = 32;

// Storage of paths gone out of use. Never freed, so that a path dying late
// in the program's exit still finds it; main thread only, like the scratch
// images.
std::vector<QPainterPath>& keptPaths() {
  static auto* kept = [] {
    auto* v = new std::vector<QPainterPath>;
    v->reserve(kKeptPaths);
    return v;
  }();
  return *kept;
}

}  // namespace

Path::Path() {
  std::vector<QPainterPath>& kept = keptPaths();
  if (!kept.empty()) {
    path_.swap(kept.back());
    kept.pop_back();
    // Keeps the storage; one still shared (a clip holding it) is copied
    // first, so no other holder sees it change.
    path_.clear();
  }
  path_.setFillRule(Qt::WindingFill);
}

Path::~Path() {
  // A moved-from path holds no storage.
  if (path_.elementCount() == 0) return;
  std::vector<QPainterPath>& kept = keptPaths();
  if (kept.size() >= kKeptPaths) return;
  kept.emplace_back();
  kept.back().swap(path_);
}

Path::Path(Path&& other) noexcept : hasCurrent_(other.hasCurrent_) {
  path_.swap(other.path_);
  other.hasCurrent_ = false;
}

Path& Path::operator=(Path&& other) noexcept {
  path_.swap(other.path_);
  std::swap(hasCurrent_, other.hasCurrent_);
  return *this;
}

bool Path::ok(double a, double b) const { return std::isfinite(a) && std::isfinite(b); }

Path& Path::moveTo(double x, double y) {
  if (!ok(x, y)) return *this;
  path_.moveTo(x, y);
  hasCurrent_ = true;
  return *this;
}

Path& Path::lineTo(double x, double y) {
  if (!ok(x, y)) return *this;
  if (!hasCurrent_) return moveTo(x, y);
  joinTo(x, y);
  return *this;
}

void Path::joinTo(double x, double y) {
  // A line of a rounding error's length (an arc's end computed one way
  // meeting the same point computed another) may point any way, and a
  // stroke's miter join turns it into a spike: it is left out. A line that
  // starts a subpath stays, for a round cap to draw a dot.
  const QPointF at = path_.currentPosition();
  const double tiny = 1e-9 * (1 + std::abs(x) + std::abs(y));
  const bool afterMove = path_.elementAt(path_.elementCount() - 1).isMoveTo();
  if (!afterMove && std::abs(at.x() - x) <= tiny && std::abs(at.y() - y) <= tiny) return;
  path_.lineTo(x, y);
}

Path& Path::quadTo(double cx, double cy, double x, double y) {
  if (!ok(cx, cy) || !ok(x, y)) return *this;
  if (!hasCurrent_) moveTo(cx, cy);
  path_.quadTo(cx, cy, x, y);
  return *this;
}

Path& Path::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!ok(c1x, c1y) || !ok(c2x, c2y) || !ok(x, y)) return *this;
  if (!hasCurrent_) moveTo(c1x, c1y);
  path_.cubicTo(c1x, c1y, c2x, c2y, x, y);
  return *this;
}

Path& Path::arc(double cx, double cy, double r, double a0, double a1, Direction dir) {
  if (!ok(cx, cy) || !ok(a0, a1) || !std::isfinite(r)) return *this;
  r = std::abs(r);
  const double d = a1 - a0;
  double sweep;
  if (dir == Direction::counterClockwise) {
    sweep = d >= 2 * kPi ? 2 * kPi : std::fmod(d, 2 * kPi);
    if (sweep < 0) sweep += 2 * kPi;
  } else {
    sweep = d <= -2 * kPi ? -2 * kPi : std::fmod(d, 2 * kPi);
    if (sweep > 0) sweep -= 2 * kPi;
  }
  const double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
  if (hasCurrent_) {
    joinTo(sx, sy);
  } else {
    moveTo(sx, sy);
  }
  // Cubic segments of at most a quarter turn each.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = a0;
  for (int i = 0; i < n; ++i) {
    const double b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    path_.cubicTo(cx + r * (ca - k * sa), cy + r * (sa + k * ca), cx + r * (cb + k * sb),
                  cy + r * (sb - k * cb), cx + r * cb, cy + r * sb);
    a = b;
  }
  return *this;
}

Path& Path::close() {
  if (hasCurrent_) path_.closeSubpath();
  return *this;
}

Path& Path::addRect(double x, double y, double w, double h) {
  if (!ok(x, y) || !ok(w, h)) return *this;
  path_.addRect(QRectF(x, y, w, h).normalized());
  hasCurrent_ = true;
  return *this;
}

Path& Path::addRoundedRect(double x, double y, double w, double h, double radius) {
  return addRoundedRect(x, y, w, h, radius, radius);
}

Path& Path::addRoundedRect(double x, double y, double w, double h, double rx, double ry) {
  if (!ok(x, y) || !ok(w, h)) return *this;
  const QRectF r = QRectF(x, y, w, h).normalized();
  const auto capped = [](double v, double limit) { return std::min(std::isfinite(v) ? std::max(v, 0.0) : 0.0, limit); };
  double across = capped(rx, r.width() / 2), up = capped(ry, r.height() / 2);
  // One radius keeps its corners round: capped at half the smaller side.
  if (rx == ry) across = up = std::min(across, up);
  if (across <= 0 || up <= 0) {
    path_.addRect(r);
    hasCurrent_ = true;
    return *this;
  }
  // Traced here rather than by QPainterPath::addRoundedRect, which leaves a
  // straight side of a hair's length (pointing backwards, as rounding has
  // it) where the corners take up the whole side: a stroke's miter join
  // turns that sliver into a spike several widths long. A side the corners
  // fill has no straight part at all, so every join is smooth.
  const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
  const auto sides = [](double lo, double hi, double radius) {
    double a = lo + radius, b = hi - radius;
    if (!(b - a > 1e-9 * (1 + std::abs(lo) + std::abs(hi)))) a = b = lo + (hi - lo) / 2;
    return std::pair{a, b};
  };
  const auto [xa, xb] = sides(x0, x1, across);
  const auto [ya, yb] = sides(y0, y1, up);
  // A quarter ellipse from (ax, ay) to (bx, by) round the corner (cx, cy).
  constexpr double k = 0.5522847498307936;
  const auto corner = [&](double ax, double ay, double cx, double cy, double bx, double by) {
    path_.cubicTo(ax + k * (cx - ax), ay + k * (cy - ay), bx + k * (cx - bx), by + k * (cy - by), bx, by);
  };
  // Counter-clockwise in the y-up frame, from the lower end of the left side.
  path_.moveTo(x0, ya);
  corner(x0, ya, x0, y0, xa, y0);
  if (xb != xa) path_.lineTo(xb, y0);
  corner(xb, y0, x1, y0, x1, ya);
  if (yb != ya) path_.lineTo(x1, yb);
  corner(x1, yb, x1, y1, xb, y1);
  if (xb != xa) path_.lineTo(xa, y1);
  corner(xa, y1, x0, y1, x0, yb);
  path_.closeSubpath();
  hasCurrent_ = true;
  return *this;
}

Path& Path::addEllipse(double x, double y, double w, double h) {
  if (!ok(x, y) || !ok(w, h)) return *this;
  const QRectF r = QRectF(x, y, w, h).normalized();
  const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
  // Four quarter arcs, clockwise in the y-up frame, starting on the right.
  constexpr double k = 0.5522847498307936;
  path_.moveTo(cx + rx, cy);
  path_.cubicTo(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry);
  path_.cubicTo(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy);
  path_.cubicTo(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry);
  path_.cubicTo(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy);
  path_.closeSubpath();
  hasCurrent_ = true;
  return *this;
}

Path& Path::addCircle(double cx, double cy, double r) {
  return addEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

// ---- fills and strokes

namespace {

// Qt blends a translucent antialiased fill by handing its spans to worker
// threads and waiting for them, which costs far more than the fill itself
// for shapes of our size. The same pixels come from filling the shape
// opaque into a small image and drawing that image at the alpha.

// A frame uses a handful of colours and pens, the same ones frame after
// frame. Making a QBrush or QPen allocates, and changing one's colour does
// too while the paint engine still holds it, so the last few made are kept
// and handed out again whenever one is asked for exactly. Main thread only,
// like the scratch images.
constexpr std::size_t kKeptTools = 12;

template <typename T>
struct KeptTools {
  std::array<T, kKeptTools> tools;
  std::array<bool, kKeptTools> used{};
  std::size_t next = 0;

  template <typename Same, typename Make>
  const T& get(Same&& same, Make&& make) {
    for (std::size_t i = 0; i < kKeptTools; ++i) {
      if (used[i] && same(tools[i])) return tools[i];
    }
    const std::size_t i = next;
    next = (next + 1) % kKeptTools;
    tools[i] = make();
    used[i] = true;
    return tools[i];
  }
};

const QBrush& solidBrush(const QColor& c) {
  static KeptTools<QBrush> kept;
  return kept.get([&](const QBrush& b) { return b.color() == c; }, [&] { return QBrush(c); });
}

const QPen& solidPen(const QColor& c, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                     double miterLimit = 10) {
  static KeptTools<QPen> kept;
  return kept.get(
      [&](const QPen& pen) {
        return pen.widthF() == width && pen.capStyle() == cap && pen.joinStyle() == join &&
               pen.miterLimit() == miterLimit && pen.color() == c;
      },
      [&] {
        QPen pen(c, width);
        pen.setCapStyle(cap);
        pen.setJoinStyle(join);
        pen.setMiterLimit(miterLimit);
        return pen;
      });
}

// The pen QPainter::setPen(QColor) would make (Qt's default width, cap,
// join and miter limit): text takes its colour from it.
const QPen& textPen(const QColor& c) {
  return solidPen(c.isValid() ? c : QColor(Qt::black), 1, Qt::SquareCap, Qt::BevelJoin, 2);
}
}  // namespace

void fill(QPainter& p, const Path& path, const QColor& c) {
  if (path.isEmpty()) return;
  const double alpha = c.alphaF() * p.opacity();
  if (alpha <= 0 && p.compositionMode() == QPainter::CompositionMode_SourceOver) return;
  if (alpha >= 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver) {
    p.fillPath(path.qt(), solidBrush(c));
    return;
  }
  QColor opaque = c;
  opaque.setAlphaF(1);
  const QRectF area = p.deviceTransform().mapRect(path.qt().controlPointRect());
  if (!drawThroughImage(p, area, alpha,
                        [&](QPainter& q) { q.fillPath(path.qt(), solidBrush(opaque)); })) {
    p.fillPath(path.qt(), solidBrush(c));
  }
}

void stroke(QPainter& p, const Path& path, const QColor& c, double width, Cap cap, Join join) {
  // A zero width would be Qt's one-pixel cosmetic pen; nothing is asked for.
  if (path.isEmpty() || !std::isfinite(width) || width <= 0) return;
  p.strokePath(path.qt(),
               solidPen(c, width,
                        cap == Cap::butt    ? Qt::FlatCap
                        : cap == Cap::round ? Qt::RoundCap
                                            : Qt::SquareCap,
                        join == Join::miter   ? Qt::MiterJoin
                        : join == Join::round ? Qt::RoundJoin
                                              : Qt::BevelJoin));
}

void fillAndStroke(QPainter& p, const Path& path, const QColor& fillColor, const QColor& line,
                   double width) {
  fill(p, path, fillColor);
  stroke(p, path, line, width);
}

void fillLinearGradient(QPainter& p, const Path& path, QPointF from, const QColor& fromColor,
                        QPointF to, const QColor& toColor) {
  if (path.isEmpty()) return;
  QLinearGradient g(from, to);
  g.setColorAt(0, fromColor);
  g.setColorAt(1, toColor);
  p.fillPath(path.qt(), QBrush(g));
}

void glow(QPainter& p, const Path& path, const QColor& c, double blur) {
  if (path.isEmpty() || !std::isfinite(blur) || blur <= 0) return;
  // Each ring adds a little; where they all overlap, at the outline, the
  // glow is about half the colour's strength, fading to nothing at `blur`.
  constexpr int kRings = 8;
  QColor ring = c;
  ring.setAlphaF(unit(c.alphaF()) * 0.095);
  for (int k = kRings; k >= 1; --k) stroke(p, path, ring, 2 * blur * k / kRings, Cap::round, Join::round);
}

void glowAroundDisc(QPainter& p, double cx, double cy, double r, const QColor& c, double blur) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(blur) || r < 0 || blur <= 0)
    return;
  const double outer = r + blur;
  QRadialGradient g(QPointF(cx, cy), outer);
  QColor at = c;
  const double a = unit(c.alphaF());
  at.setAlphaF(0.55 * a);
  g.setColorAt(0, at);
  g.setColorAt(r / outer, at);
  at.setAlphaF(0.15 * a);
  g.setColorAt((r + 0.45 * blur) / outer, at);
  at.setAlphaF(0);
  g.setColorAt(1, at);
  QPainterPath disc;
  disc.addEllipse(QPointF(cx, cy), outer, outer);
  p.fillPath(disc, QBrush(g));
}

// ---- state

void enterYUp(QPainter& p, double viewHeight) {
  p.translate(0, finiteOr(viewHeight, 0));
  p.scale(1, -1);
}

void translate(QPainter& p, double x, double y) {
  if (std::isfinite(x) && std::isfinite(y)) p.translate(x, y);
}

void rotate(QPainter& p, double radians) {
  if (std::isfinite(radians)) p.rotate(radians * kDegrees);
}

void scale(QPainter& p, double sx, double sy) {
  if (std::isfinite(sx) && std::isfinite(sy)) p.scale(sx, sy);
}

void clipTo(QPainter& p, const Path& path) { p.setClipPath(path.qt(), Qt::IntersectClip); }

void setAlpha(QPainter& p, double a) { p.setOpacity(unit(a)); }

void setClearMode(QPainter& p, bool on) {
  p.setCompositionMode(on ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
}

void drawInLayer(QPainter& p, double alpha, const std::function<void(QPainter&)>& draw) {
  const auto drawLeavingStateAsFound = [&](QPainter& q) {
    Saved s(q);
    draw(q);
  };
  if (!drawThroughImage(p, QRectF(devicePixels(p)), unit(alpha), drawLeavingStateAsFound)) {
    Saved s(p);
    p.setOpacity(unit(alpha));
    draw(p);
  }
}

// ---- text

QFont systemFont(QPainter& p, double size, QFont::Weight weight, bool rounded) {
  if (!haveFonts()) return QFont();
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (rounded) {
    // Prefer a rounded face when one is installed; the fallback is the
    // regular system design.
    f.setFamilies({QStringLiteral("Nunito"), QStringLiteral("Varela Round"), f.family()});
  }
  const int dpi = p.device() != nullptr ? std::max(1, p.device()->logicalDpiY()) : 72;
  // Point sizes scale with the device's dpi; our lengths are points of the
  // frame, so undo that.
  f.setPointSizeF(clampTo(size, 1, 1000) * 72.0 / dpi);
  f.setWeight(weight);
  return f;
}

QSizeF measureText(QPainter& p, const QFont& font, const QString& text) {
  if (!haveFonts() || text.isEmpty()) return {0, 0};
  const QFontMetricsF fm(font, p.device());
  const QRectF r = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
  return r.size();
}

void drawText(QPainter& p, const QFont& font, const QColor& c, const QString& text, QPointF origin,
              QSizeF box) {
  if (!haveFonts() || text.isEmpty()) return;
  Saved s(p);
  translate(p, origin.x(), origin.y() + box.height());
  p.scale(1, -1);
  p.setFont(font);
  p.setPen(textPen(c));
  p.drawText(QRectF(QPointF(0, 0), box), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

Path textPath(QPainter& p, const QFont& font, const QString& text, QPointF origin, QSizeF box) {
  Path path;
  if (!haveFonts() || text.isEmpty() || !std::isfinite(origin.x()) || !std::isfinite(origin.y())) return path;
  // A path's text is laid out at the application's resolution, the painter's
  // text at its device's: the path is scaled to the device's size.
  const QFontMetricsF onDevice(font, p.device());
  const QFontMetricsF laidOut(font);
  const double k = laidOut.height() > 0 ? onDevice.height() / laidOut.height() : 1;
  QPainterPath upsideDown;
  // As drawText lays out one line: its top at the box's top, so its
  // baseline an ascent below.
  upsideDown.addText(QPointF(0, laidOut.ascent()), font, text);
  const QTransform upright = QTransform::fromScale(k, -k) *
                             QTransform::fromTranslate(origin.x(), origin.y() + finiteOr(box.height(), 0));
  path.path_ = upright.map(upsideDown);
  return path;
}

}  // namespace mossbit::kit
