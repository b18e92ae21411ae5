/*
 * Paints the window's symbols in a single colour, from the icon theme where it has a fitting icon
 * and from shapes built here otherwise. The shapes live in a unit square, 0...1 with y growing
 * downwards, and are filled areas without an outline: details are cut out with subtracted(), so
 * the background shows through them. drawSymbol() scales a shape into its rectangle. paintSymbol()
 * tries the theme first and recolours its icon, and symbolPixmap() runs that on a transparent
 * pixmap.
 */
#include "settings_window/symbols.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>
#include <vector>

namespace mossbit {

namespace {

constexpr double kPi = std::numbers::pi;

// A stroke of `width` (unit square) along `path`, as an area.
QPainterPath stroked(const QPainterPath& path, double width) {
  // Shapes are filled with a brush and no pen, so a line has to become an outline before it can be
  // seen, joined to a shape or cut from one. Round caps add half the width at both ends.
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(Qt::RoundCap);
  s.setJoinStyle(Qt::RoundJoin);
  return s.createStroke(path);
}

QPainterPath circle(double cx, double cy, double r) {
  QPainterPath p;
  p.addEllipse(QPointF(cx, cy), r, r);
  return p;
}

QPainterPath line(QPointF a, QPointF b, double width) {
  QPainterPath p(a);
  p.lineTo(b);
  return stroked(p, width);
}

// A star of `points` points around (cx, cy).
QPainterPath star(double cx, double cy, double outer, double inner, int points) {
  QPainterPath p;
  // Corners alternate between the outer and inner radius, starting straight up at -90 degrees.
  // With 4 points there are 8 corners, 45 degrees apart.
  for (int i = 0; i < 2 * points; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -kPi / 2 + i * kPi / points;
    const QPointF at(cx + r * std::cos(a), cy + r * std::sin(a));
    if (i == 0) p.moveTo(at);
    else p.lineTo(at);
  }
  p.closeSubpath();
  return p;
}

// A crescent: a disc with a bite taken from its upper right.
QPainterPath crescent(double cx, double cy, double r) {
  // For the moon symbol, a disc of radius 0.4 at (0.46, 0.54), the bite is centred at (0.64, 0.4)
  // with radius 0.34.
  return circle(cx, cy, r).subtracted(circle(cx + 0.45 * r, cy - 0.35 * r, 0.85 * r));
}

QPainterPath gear() {
  QPainterPath teeth;
  for (int i = 0; i < 8; ++i) {
    QTransform t;
    t.translate(0.5, 0.5);
    t.rotate(i * 45.0);
    QPainterPath tooth;
    // Drawn around the origin, pointing up from 0.27 to 0.47; the transform turns it first and
    // then moves it to the middle. Its foot reaches inside the 0.33 disc, so tooth and disc join
    // without a gap.
    tooth.addRoundedRect(QRectF(-0.08, -0.47, 0.16, 0.2), 0.03, 0.03);
    teeth.addPath(t.map(tooth));
  }
  // The hole is cut after the union; cut earlier, the disc would fill it again.
  return teeth.united(circle(0.5, 0.5, 0.33)).subtracted(circle(0.5, 0.5, 0.13));
}

QPainterPath palette() {
  QPainterPath body;
  body.moveTo(0.5, 0.08);
  body.cubicTo(0.85, 0.08, 0.96, 0.35, 0.94, 0.52);
  body.cubicTo(0.92, 0.68, 0.72, 0.66, 0.66, 0.72);
  body.cubicTo(0.6, 0.8, 0.7, 0.9, 0.52, 0.92);
  body.cubicTo(0.2, 0.94, 0.05, 0.72, 0.06, 0.48);
  body.cubicTo(0.08, 0.22, 0.28, 0.08, 0.5, 0.08);
  for (const QPointF& dot : {QPointF(0.28, 0.42), QPointF(0.4, 0.24), QPointF(0.62, 0.24), QPointF(0.78, 0.42)})
    body = body.subtracted(circle(dot.x(), dot.y(), 0.075));
  return body.subtracted(circle(0.34, 0.7, 0.09));
}

QPainterPath smile() {
  QPainterPath mouth;
  // The control point at y 0.8 lies below both ends, and y grows downwards, so the curve bends
  // into a smile.
  mouth.moveTo(0.3, 0.58);
  mouth.quadTo(0.5, 0.8, 0.7, 0.58);
  return circle(0.5, 0.5, 0.46)
      .subtracted(circle(0.35, 0.38, 0.07))
      .subtracted(circle(0.65, 0.38, 0.07))
      .subtracted(stroked(mouth, 0.09));
}

QPainterPath runner() {
  QPainterPath body = circle(0.6, 0.13, 0.1);
  QPainterPath limbs;
  // Each moveTo starts a separate limb within one path, so a single stroke call gives them the
  // same thickness. Limbs that begin at (0.45, 0.58) meet at the hip.
  limbs.moveTo(0.55, 0.3);  // torso
  limbs.lineTo(0.45, 0.58);
  limbs.moveTo(0.2, 0.4);   // back arm
  limbs.lineTo(0.38, 0.32);
  limbs.lineTo(0.55, 0.3);
  limbs.lineTo(0.68, 0.46);
  limbs.lineTo(0.84, 0.4);  // front arm
  limbs.moveTo(0.45, 0.58);  // front leg
  limbs.lineTo(0.66, 0.72);
  limbs.lineTo(0.62, 0.94);
  limbs.moveTo(0.45, 0.58);  // back leg
  limbs.lineTo(0.32, 0.78);
  limbs.lineTo(0.12, 0.8);
  return body.united(stroked(limbs, 0.12));
}

QPainterPath windows() {
  QPainterPath back;
  back.addRoundedRect(QRectF(0.3, 0.1, 0.62, 0.5), 0.08, 0.08);
  QPainterPath backHole;
  backHole.addRoundedRect(QRectF(0.38, 0.26, 0.46, 0.26), 0.03, 0.03);
  QPainterPath front;
  front.addRoundedRect(QRectF(0.08, 0.36, 0.62, 0.52), 0.08, 0.08);
  QPainterPath frontHole;
  frontHole.addRoundedRect(QRectF(0.16, 0.52, 0.46, 0.28), 0.03, 0.03);
  QPainterPath gap;
  // The front window's outline grown by 0.05 on each side: 0.08...0.7 across becomes 0.03...0.75.
  gap.addRoundedRect(QRectF(0.03, 0.31, 0.72, 0.62), 0.1, 0.1);
  // The grown outline is cut from the back window before the front one is added, which leaves a
  // clear margin between the two. Without it they would merge into one blot.
  return back.subtracted(backHole).subtracted(gap).united(front.subtracted(frontHole));
}

QPainterPath wind() {
  QPainterPath p;
  p.moveTo(0.08, 0.36);
  p.lineTo(0.62, 0.36);
  p.cubicTo(0.86, 0.36, 0.86, 0.1, 0.66, 0.12);
  p.moveTo(0.08, 0.54);
  p.lineTo(0.8, 0.54);
  p.cubicTo(0.98, 0.54, 0.98, 0.76, 0.8, 0.76);
  p.moveTo(0.16, 0.72);
  p.lineTo(0.5, 0.72);
  p.cubicTo(0.66, 0.72, 0.66, 0.92, 0.5, 0.9);
  // The three gusts are open lines with curled ends; only the stroke gives them an area.
  return stroked(p, 0.09);
}

QPainterPath partyPopper() {
  QPainterPath cone;
  cone.moveTo(0.08, 0.92);
  cone.lineTo(0.3, 0.36);
  cone.lineTo(0.64, 0.7);
  cone.closeSubpath();
  QPainterPath streamers;
  streamers.moveTo(0.44, 0.4);
  streamers.cubicTo(0.5, 0.26, 0.4, 0.18, 0.5, 0.06);
  streamers.moveTo(0.6, 0.56);
  streamers.cubicTo(0.74, 0.5, 0.82, 0.62, 0.94, 0.5);
  // The streamers are stroked before the union, because as open curves they would be filled across
  // their ends.
  QPainterPath out = cone.united(stroked(streamers, 0.07));
  for (const QPointF& dot : {QPointF(0.7, 0.2), QPointF(0.86, 0.3), QPointF(0.62, 0.36), QPointF(0.84, 0.1)})
    out = out.united(circle(dot.x(), dot.y(), 0.05));
  return out;
}

QPainterPath sparkles() {
  // Inner radii of less than a third of the outer ones make the points thin.
  return star(0.42, 0.56, 0.4, 0.09, 4).united(star(0.8, 0.2, 0.18, 0.05, 4)).united(star(0.82, 0.78, 0.12, 0.035, 4));
}

QPainterPath heart() {
  QPainterPath p;
  p.moveTo(0.5, 0.9);
  // Runs from the bottom tip up the left side to the notch at (0.5, 0.24) and back down the right.
  // The control points mirror each other around x 0.5, such as 0.2 and 0.8, so a change on one
  // side needs its twin.
  p.cubicTo(0.2, 0.66, 0.04, 0.5, 0.06, 0.32);
  p.cubicTo(0.08, 0.14, 0.3, 0.04, 0.5, 0.24);
  p.cubicTo(0.7, 0.04, 0.92, 0.14, 0.94, 0.32);
  p.cubicTo(0.96, 0.5, 0.8, 0.66, 0.5, 0.9);
  return p;
}

QPainterPath rainbow() {
  QPainterPath arcs;
  for (double r : {0.42, 0.3, 0.18}) {
    // Placed at the arc's left end, so that arcTo doesn't draw a line over from the arc before.
    // The sweep of -180 then runs clockwise over the top.
    arcs.moveTo(0.5 - r, 0.78);
    arcs.arcTo(QRectF(0.5 - r, 0.78 - r, 2 * r, 2 * r), 180, -180);
  }
  QPainterPathStroker s;
  s.setWidth(0.08);
  // Flat caps end the bands level at y 0.78. With radii 0.12 apart and a width of 0.08, gaps of
  // 0.04 stay between them.
  s.setCapStyle(Qt::FlatCap);
  return s.createStroke(arcs);
}

QPainterPath mask(double cx, double cy, double tilt, bool happy) {
  QPainterPath face;
  face.moveTo(cx - 0.22, cy - 0.22);
  face.cubicTo(cx - 0.08, cy - 0.16, cx + 0.08, cy - 0.16, cx + 0.22, cy - 0.22);
  face.cubicTo(cx + 0.26, cy + 0.1, cx + 0.14, cy + 0.28, cx, cy + 0.3);
  face.cubicTo(cx - 0.14, cy + 0.28, cx - 0.26, cy + 0.1, cx - 0.22, cy - 0.22);
  QPainterPath mouth;
  mouth.moveTo(cx - 0.1, cy + 0.13);
  // Between mouth ends at cy + 0.13, a control point lower down gives a smile and one higher up a
  // frown.
  mouth.quadTo(cx, happy ? cy + 0.22 : cy + 0.06, cx + 0.1, cy + 0.13);
  QPainterPath out = face.subtracted(circle(cx - 0.09, cy - 0.04, 0.045))
                         .subtracted(circle(cx + 0.09, cy - 0.04, 0.045))
                         .subtracted(stroked(mouth, 0.05));
  QTransform t;
  // Moves the centre to the origin, turns, and moves it back, so the mask tilts in place. The
  // calls take effect on the points in reverse order.
  t.translate(cx, cy);
  t.rotate(tilt);
  t.translate(-cx, -cy);
  return t.map(out);
}

QPainterPath masks() {
  const QPainterPath back = mask(0.66, 0.42, 14, false);
  const QPainterPath front = mask(0.36, 0.56, -12, true);
  QPainterPath gap = front;
  QTransform grow;
  grow.translate(0.36, 0.56);
  // Scaled by 1.18 around the front mask's own centre, the copy cuts a clear rim out of the back
  // mask where the two overlap.
  grow.scale(1.18, 1.18);
  grow.translate(-0.36, -0.56);
  return back.subtracted(grow.map(gap)).united(front);
}

QPainterPath hare() {
  QPainterPath out;
  out.addEllipse(QPointF(0.46, 0.7), 0.3, 0.2);
  out = out.united(circle(0.72, 0.5, 0.14));
  QPainterPath ear1;
  // One ear around the origin serves for both; each transform leans it outwards and then sets it
  // on the head.
  ear1.addEllipse(QPointF(0.0, 0.0), 0.06, 0.2);
  QTransform t1;
  t1.translate(0.68, 0.26);
  t1.rotate(-12);
  QTransform t2;
  t2.translate(0.8, 0.26);
  t2.rotate(14);
  out = out.united(t1.map(ear1)).united(t2.map(ear1));
  out = out.united(circle(0.16, 0.66, 0.07));  // tail
  // The eye is cut last, so no later union can close it.
  return out.subtracted(circle(0.76, 0.48, 0.025));
}

QPainterPath flag() {
  QPainterPath cloth;
  cloth.moveTo(0.22, 0.12);
  cloth.cubicTo(0.42, 0.04, 0.6, 0.22, 0.88, 0.12);
  cloth.lineTo(0.88, 0.56);
  cloth.cubicTo(0.6, 0.66, 0.42, 0.48, 0.22, 0.56);
  cloth.closeSubpath();
  // The pole is 0.08 wide around x 0.18, so its right edge at 0.22 just meets the cloth.
  return cloth.united(line(QPointF(0.18, 0.1), QPointF(0.18, 0.94), 0.08));
}

QPainterPath moonStars() {
  return crescent(0.42, 0.58, 0.36).united(star(0.8, 0.2, 0.12, 0.04, 4)).united(star(0.86, 0.52, 0.07, 0.025, 4));
}

QPainterPath leaf() {
  QPainterPath p;
  p.moveTo(0.12, 0.88);
  p.cubicTo(0.1, 0.4, 0.4, 0.1, 0.9, 0.1);
  p.cubicTo(0.9, 0.6, 0.6, 0.9, 0.12, 0.88);
  QPainterPath vein;
  vein.moveTo(0.2, 0.8);
  vein.quadTo(0.5, 0.5, 0.76, 0.24);
  // The stalk ends at (0.2, 0.8), where the cut vein begins, so the one line seems to run on as
  // the other.
  return p.subtracted(stroked(vein, 0.05)).united(line(QPointF(0.06, 0.94), QPointF(0.2, 0.8), 0.06));
}

QPainterPath gift() {
  QPainterPath box;
  box.addRoundedRect(QRectF(0.14, 0.46, 0.72, 0.46), 0.04, 0.04);
  QPainterPath lid;
  lid.addRoundedRect(QRectF(0.08, 0.3, 0.84, 0.16), 0.04, 0.04);
  QPainterPath ribbon;
  ribbon.addRect(QRectF(0.46, 0.3, 0.08, 0.62));
  QPainterPath bow;
  bow.moveTo(0.5, 0.3);
  bow.cubicTo(0.3, 0.04, 0.14, 0.24, 0.5, 0.3);
  bow.moveTo(0.5, 0.3);
  bow.cubicTo(0.7, 0.04, 0.86, 0.24, 0.5, 0.3);
  QPainterPath gapLine;
  // Box and lid touch at y 0.46; this strip from 0.44 to 0.47 parts them again.
  gapLine.addRect(QRectF(0.1, 0.44, 0.8, 0.03));
  // The bow is joined after the cuts, so that the ribbon's slot doesn't bite into its knot at
  // (0.5, 0.3).
  return box.united(lid).subtracted(ribbon).subtracted(gapLine).united(stroked(bow, 0.07));
}

QPainterPath cake() {
  QPainterPath out;
  out.addRoundedRect(QRectF(0.1, 0.64, 0.8, 0.28), 0.05, 0.05);
  QPainterPath top;
  // Reaches down to 0.66, a little into the lower tier that starts at 0.64, so the tiers become
  // one area.
  top.addRoundedRect(QRectF(0.2, 0.42, 0.6, 0.24), 0.05, 0.05);
  out = out.united(top);
  QPainterPath frosting;
  frosting.moveTo(0.14, 0.72);
  frosting.cubicTo(0.3, 0.82, 0.4, 0.66, 0.5, 0.76);
  frosting.cubicTo(0.6, 0.84, 0.72, 0.66, 0.86, 0.74);
  out = out.subtracted(stroked(frosting, 0.04));
  out = out.united(line(QPointF(0.5, 0.2), QPointF(0.5, 0.38), 0.06));
  QPainterPath flame;
  flame.moveTo(0.5, 0.04);
  flame.cubicTo(0.58, 0.12, 0.58, 0.18, 0.5, 0.18);
  flame.cubicTo(0.42, 0.18, 0.42, 0.12, 0.5, 0.04);
  return out.united(flame);
}

QPainterPath plus() {
  // The round caps lengthen each arm by 0.08, so the arms span 0.08...0.92.
  return line(QPointF(0.5, 0.16), QPointF(0.5, 0.84), 0.16).united(line(QPointF(0.16, 0.5), QPointF(0.84, 0.5), 0.16));
}

QPainterPath minusCircle() {
  return circle(0.5, 0.5, 0.46).subtracted(line(QPointF(0.28, 0.5), QPointF(0.72, 0.5), 0.12));
}

QPainterPath checkCircle() {
  QPainterPath tick;
  tick.moveTo(0.28, 0.52);
  tick.lineTo(0.44, 0.67);
  tick.lineTo(0.72, 0.35);
  return circle(0.5, 0.5, 0.46).subtracted(stroked(tick, 0.11));
}

QPainterPath exclamationCircle() {
  // Unlike the minus and check circles this one is hollow, so its mark is added to the ring
  // instead of cut from a disc.
  QPainterPath ring = circle(0.5, 0.5, 0.46).subtracted(circle(0.5, 0.5, 0.38));
  return ring.united(line(QPointF(0.5, 0.26), QPointF(0.5, 0.56), 0.1)).united(circle(0.5, 0.72, 0.06));
}

QPainterPath shapeOf(Symbol s) {
  switch (s) {
    case Symbol::gear: return gear();
    case Symbol::palette: return palette();
    case Symbol::smile: return smile();
    case Symbol::run: return runner();
    case Symbol::windows: return windows();
    case Symbol::wind: return wind();
    case Symbol::moon: return crescent(0.46, 0.54, 0.4);
    case Symbol::partyPopper: return partyPopper();
    case Symbol::sparkles: return sparkles();
    case Symbol::heart: return heart();
    case Symbol::rainbow: return rainbow();
    case Symbol::masks: return masks();
    case Symbol::hare: return hare();
    case Symbol::flag: return flag();
    case Symbol::moonStars: return moonStars();
    case Symbol::leaf: return leaf();
    case Symbol::gift: return gift();
    case Symbol::cake: return cake();
    case Symbol::plus: return plus();
    case Symbol::minusCircle: return minusCircle();
    case Symbol::checkCircle: return checkCircle();
    case Symbol::exclamationCircle: return exclamationCircle();
  }
  // A value outside the enum gives an empty path, which paints nothing.
  return {};
}

// The theme's icon for `symbol`; null when the theme has none.
QIcon themeIcon(Symbol symbol) {
  for (const char* name : themeNames(symbol)) {
    const QString n = QString::fromLatin1(name);
    // Both forms of a name are tried before the next name, so for the gear a plain
    // "preferences-system" wins over "emblem-system-symbolic".
    for (const QString& candidate : {n + QStringLiteral("-symbolic"), n}) {
      if (QIcon::hasThemeIcon(candidate)) return QIcon::fromTheme(candidate);
    }
  }
  return {};
}

}  // namespace

const std::vector<const char*>& themeNames(Symbol symbol) {
  // The lists are static because callers get a reference to them. An empty list sends a symbol
  // straight to its drawn shape.
  static const std::vector<const char*> none;
  static const std::vector<const char*> gearNames = {"preferences-system", "emblem-system"};
  static const std::vector<const char*> paletteNames = {"preferences-desktop-appearance",
                                                        "preferences-desktop-theme"};
  static const std::vector<const char*> smileNames = {"face-smile"};
  static const std::vector<const char*> windowNames = {"preferences-system-windows", "focus-windows"};
  static const std::vector<const char*> windNames = {"weather-windy"};
  static const std::vector<const char*> moonNames = {"weather-clear-night"};
  static const std::vector<const char*> plusNames = {"list-add"};
  static const std::vector<const char*> minusNames = {"list-remove"};
  switch (symbol) {
    case Symbol::gear: return gearNames;
    case Symbol::palette: return paletteNames;
    case Symbol::smile: return smileNames;
    case Symbol::windows: return windowNames;
    case Symbol::wind: return windNames;
    case Symbol::moon:
    case Symbol::moonStars: return moonNames;
    case Symbol::plus: return plusNames;
    case Symbol::minusCircle: return minusNames;
    default: return none;
  }
}

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color) {
  const double side = std::min(rect.width(), rect.height());
  // A rectangle with no width or height has nothing to draw into, and a negative side would mirror
  // the shape.
  if (!(side > 0)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Centres the largest square that fits: in a 30 by 20 rectangle the side is 20 and the shape
  // starts 5 from the left. After the scaling, the unit square covers exactly that square.
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.scale(side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(shapeOf(symbol));
  painter.restore();
}

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color, bool themed) {
  const QIcon icon = themed ? themeIcon(symbol) : QIcon();
  if (icon.isNull()) {
    drawSymbol(painter, symbol, rect, color);
    return;
  }
  // The theme's picture as a silhouette in our colour, like its symbolic icons.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  // Counted in device pixels so the icon stays sharp: 16 points at a ratio of 1.25 ask for 20
  // pixels. At least 1, so the request is never empty.
  const int side = std::max(1, static_cast<int>(std::ceil(std::min(rect.width(), rect.height()) * ratio)));
  QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    // In its own scope so that this painter has finished before the image is changed and drawn
    // below.
    QPainter tint(&image);
    // SourceIn keeps the icon's alpha and replaces its colours, so soft edges stay soft.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
  }
  // From here the image measures itself in points again. Centring uses that measured size, because
  // a theme may deliver a smaller picture than was asked for.
  image.setDevicePixelRatio(ratio);
  const QSizeF drawn = image.deviceIndependentSize();
  painter.drawImage(QPointF(rect.center().x() - drawn.width() / 2, rect.center().y() - drawn.height() / 2), image);
}

QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size, qreal pixelRatio) {
  QPixmap pm(static_cast<int>(std::ceil(size * pixelRatio)), static_cast<int>(std::ceil(size * pixelRatio)));
  // Set before the painter is opened, so that painting is in points: size 20 at ratio 1.5 is a
  // 30-pixel pixmap still drawn as 0...20.
  pm.setDevicePixelRatio(pixelRatio);
  // A new pixmap's pixels are undefined until they are filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paintSymbol(p, symbol, QRectF(0, 0, size, size), color);
  return pm;
}

}  // namespace mossbit
