#pragma once
// The one place that bridges QPainter and the drawing model our painters are
// written in: a y-up frame, lengths in points, angles in radians with
// positive turns counter-clockwise, arcs given by centre, radius, start and
// end angle and a direction, shapes anchored at their lower-left corner, the
// non-zero winding rule, butt caps and miter joins unless a step says
// otherwise, context alpha, layers, a clear blend mode and text that stays
// upright. Painters use only this kit to talk to QPainter.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cmath>
#include <functional>

namespace mossbit::kit {

class Path;
Path textPath(QPainter& p, const QFont& font, const QString& text, QPointF origin, QSizeF box);

// ---- numbers

// Finite values pass; NaN and infinities become `fallback`.
inline double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
// v minus its integer part, in 0...1 (0 for a non-finite v).
double frac(double v);
// Clamps without ever seeing inverted bounds or a NaN.
double clampTo(double v, double lo, double hi);

// ---- colours (components 0...1, clamped; NaN counts as 0)

QColor rgb(double r, double g, double b, double a = 1);
QColor grey(double white, double a = 1);
// An opaque colour with red, green and blue times `factor`.
QColor darkened(const QColor& c, double factor);

// ---- paths

enum class Direction { counterClockwise, clockwise };

// A path in the y-up frame. Filled with the non-zero winding rule.
class Path {
 public:
  // A path's storage goes back to a small pool when it dies, and a new path
  // takes it from there: the paths a frame builds and throws away don't
  // allocate each time.
  Path();
  ~Path();
  Path(const Path&) = default;
  Path& operator=(const Path&) = default;
  Path(Path&& other) noexcept;
  Path& operator=(Path&& other) noexcept;
  Path& moveTo(double x, double y);
  Path& lineTo(double x, double y);
  Path& quadTo(double cx, double cy, double x, double y);
  Path& curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // An arc of the circle about (cx, cy) from angle a0 to a1 (radians). When
  // the path has a current point, a line joins it to the arc's start; else
  // the arc starts a new subpath. Going counter-clockwise from a0 the sweep
  // is (a1 - a0) wrapped into 0...2 pi; clockwise, into -2 pi...0.
  Path& arc(double cx, double cy, double r, double a0, double a1,
            Direction dir = Direction::counterClockwise);
  Path& close();
  // Closed subpaths. The rectangles' origins are their lower-left corners.
  Path& addRect(double x, double y, double w, double h);
  // Corner radius is capped at half the smaller side.
  Path& addRoundedRect(double x, double y, double w, double h, double radius);
  // Corners with a radius across and another up, each capped at half its side.
  Path& addRoundedRect(double x, double y, double w, double h, double rx, double ry);
  // The ellipse inscribed in the rectangle, traced clockwise.
  Path& addEllipse(double x, double y, double w, double h);
  Path& addCircle(double cx, double cy, double r);
  bool isEmpty() const { return path_.isEmpty(); }
  const QPainterPath& qt() const { return path_; }

 private:
  friend Path textPath(QPainter& p, const QFont& font, const QString& text, QPointF origin, QSizeF box);
  bool ok(double a, double b) const;
  // A straight line from the current point, unless it is too short to be
  // anything but a rounding error.
  void joinTo(double x, double y);
  QPainterPath path_;
  bool hasCurrent_ = false;
};

// ---- fills and strokes

enum class Cap { butt, round, square };
enum class Join { miter, round, bevel };

void fill(QPainter& p, const Path& path, const QColor& c);
void stroke(QPainter& p, const Path& path, const QColor& c, double width, Cap cap = Cap::butt,
            Join join = Join::miter);
// Fills with `fillColor`, then strokes the same path with `line`.
void fillAndStroke(QPainter& p, const Path& path, const QColor& fillColor, const QColor& line,
                   double width = 1);
// A two-colour linear gradient between two points of the current frame.
void fillLinearGradient(QPainter& p, const Path& path, QPointF from, const QColor& fromColor,
                        QPointF to, const QColor& toColor);
// A soft glow around the shape, as a shadow without offset blurred by
// `blur` points would give: its outline stroked in rings that widen as
// their alpha falls. The shape itself is drawn after, over it.
void glow(QPainter& p, const Path& path, const QColor& c, double blur);
// The same glow around a disc of radius r, as one smooth radial fill.
void glowAroundDisc(QPainter& p, double cx, double cy, double r, const QColor& c, double blur);

// ---- state

// Save on construction, restore on destruction.
class Saved {
 public:
  explicit Saved(QPainter& p) : p_(p) { p_.save(); }
  ~Saved() { p_.restore(); }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  QPainter& p_;
};

// Puts back only the context alpha on destruction. Unlike Saved, it
// allocates nothing: for a step that changes the alpha and nothing else.
class SavedAlpha {
 public:
  explicit SavedAlpha(QPainter& p) : p_(p), alpha_(p.opacity()) {}
  ~SavedAlpha() { p_.setOpacity(alpha_); }
  SavedAlpha(const SavedAlpha&) = delete;
  SavedAlpha& operator=(const SavedAlpha&) = delete;

 private:
  QPainter& p_;
  double alpha_;
};

// Puts back only the transform on destruction, allocating nothing: for a
// step that moves, turns or scales and changes nothing else.
class SavedTransform {
 public:
  explicit SavedTransform(QPainter& p) : p_(p), transform_(p.transform()) {}
  ~SavedTransform() { p_.setTransform(transform_); }
  SavedTransform(const SavedTransform&) = delete;
  SavedTransform& operator=(const SavedTransform&) = delete;

 private:
  QPainter& p_;
  QTransform transform_;
};

// Turns a painter whose coordinates are those of a Qt view (origin top left,
// y down) into the y-up frame of that view: origin bottom left.
void enterYUp(QPainter& p, double viewHeight);
void translate(QPainter& p, double x, double y);
// Positive angles turn counter-clockwise in the y-up frame.
void rotate(QPainter& p, double radians);
void scale(QPainter& p, double sx, double sy);
// Intersects the clip with the path.
void clipTo(QPainter& p, const Path& path);
// The context alpha, as absolute value (not multiplied with the previous one).
void setAlpha(QPainter& p, double a);
// Everything drawn next erases where it covers, until restored or reset.
void setClearMode(QPainter& p, bool on);

// Draws `draw` into a transparency layer, then composites the layer at
// `alpha` with what is below: overlapping parts don't darken one another.
void drawInLayer(QPainter& p, double alpha, const std::function<void(QPainter&)>& draw);

// ---- text

// The system font at `size` points of the current frame. The rounded design
// is asked for where the desktop has one; otherwise the regular design.
QFont systemFont(QPainter& p, double size, QFont::Weight weight, bool rounded = false);
// Width and height of the text's box (several lines when it holds newlines).
QSizeF measureText(QPainter& p, const QFont& font, const QString& text);
// Draws the text upright with its box's lower-left corner at `origin`.
void drawText(QPainter& p, const QFont& font, const QColor& c, const QString& text,
              QPointF origin, QSizeF box);
// The outline of one line of text, placed as drawText places it: to fill,
// or to give a glow.
Path textPath(QPainter& p, const QFont& font, const QString& text, QPointF origin, QSizeF box);

}  // namespace mossbit::kit
