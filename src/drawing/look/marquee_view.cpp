/*
 * Works out the measures of a name sign with bulbs round its edge and stars about it, and shortens
 * a name until its panel fits a given width. A name's measured width sets the sign's size, which
 * sets the panel's; fitting runs that same chain on each candidate text. The measuring function is
 * shared by all of them, so a name fitted with one measure may not fit after another is set.
 */
#include "drawing/look/marquee_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

namespace {

// Stars: their farthest centres as fractions of (w + 1.2 f) across and of h
// below the sign, their largest size, and a little room for their edges.
constexpr double kStarAcross = 0.66;
constexpr double kStarBelow = 0.15;
constexpr double kStarSize = 0.32;
constexpr double kStarEdge = 0.1;

constexpr std::string_view kEllipsis = "\u2026";

double estimate(std::string_view name, double fontSize) {
  std::size_t chars = 0;
  // Counts the bytes that start a UTF-8 character, skipping continuation bytes (10xxxxxx): three
  // letters at font size 20 make 36 points, accented or not.
  for (const char c : name)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return 0.6 * fontSize * static_cast<double>(chars);
}

MarqueeView::NameMeasure& measure() {
  static MarqueeView::NameMeasure m = &estimate;
  return m;
}

// Byte offsets where each UTF-8 character starts, and the end.
std::vector<std::size_t> characterStarts(std::string_view s) {
  // With the end included, starts[n] is the byte length of the first n characters, even for all of
  // them: "aé" gives 0, 1, 3.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// `endByte` must be a character's start or the end, or a character would be cut in half. Spaces
// before the cut are dropped, so the ellipsis follows a letter directly.
std::string shortened(std::string_view s, std::size_t endByte) {
  std::string out(s.substr(0, endByte));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += kEllipsis;
  return out;
}

}  // namespace

void MarqueeView::setNameMeasure(NameMeasure m) { measure() = m ? m : &estimate; }

double MarqueeView::nameWidth(std::string_view name, double fontSize) {
  if (name.empty()) return 0;
  const double w = measure()(name, fontSize);
  // An unusable answer from the measure counts as no width, which keeps the sizes built on it
  // finite.
  return std::isfinite(w) && w > 0 ? w : 0;
}

Size MarqueeView::size(std::string_view name, double fontSize) {
  return Size{std::ceil(1.8 * fontSize + nameWidth(name, fontSize)), std::ceil(2.1 * fontSize)};
}

std::vector<Point> MarqueeView::bulbPositions(const Rect& rect, double spacing) {
  std::vector<Point> out;
  if (!(spacing > 0) || !isFinite(rect)) return out;
  const double w = rect.width(), h = rect.height();
  const int nx = std::max(2, static_cast<int>(std::round(w / spacing)));
  const int ny = std::max(1, static_cast<int>(std::round(h / spacing)));
  out.reserve(static_cast<std::size_t>(2 * nx + 2 * ny));
  // Clockwise from the top left; each side leaves its last corner to the next, so no corner gets
  // two bulbs. A 136 x 42 sign at spacing 14 gets 10 across and 3 down, 26 in all.
  for (int i = 0; i < nx; ++i) out.push_back({rect.minX() + w * i / nx, rect.maxY()});
  for (int i = 0; i < ny; ++i) out.push_back({rect.maxX(), rect.maxY() - h * i / ny});
  for (int i = 0; i < nx; ++i) out.push_back({rect.maxX() - w * i / nx, rect.minY()});
  for (int i = 0; i < ny; ++i) out.push_back({rect.minX(), rect.minY() + h * i / ny});
  return out;
}

double MarqueeView::signBase(Size sign, double fontSize) {
  return std::max(0.5 * fontSize, kStarBelow * sign.height + (kStarSize + kStarEdge) * fontSize);
}

Size MarqueeView::panelSize(Size sign, double fontSize) {
  const double f = fontSize, w = sign.width;
  const double starHalf = kStarAcross * (w + 1.2 * f) + (kStarSize + kStarEdge) * f;
  // For a 136-point sign at font size 20 the stars reach about 114 points either side of the
  // middle, so they decide the width, not the 184 of sign and margin.
  const double width = std::max(w + 2.4 * f, 2 * starHalf);
  // The 2 f already holds half a font size below the sign, so only what the stars need beyond it
  // is added.
  const double height = sign.height + 2 * f + (signBase(sign, f) - 0.5 * f);
  return Size{std::ceil(width), std::ceil(height)};
}

std::string MarqueeView::fitName(std::string_view stored, double fontSize, double maxPanelWidth) {
  std::string clean(stored);
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const std::vector<std::size_t> starts = characterStarts(clean);
  const std::size_t count = starts.size() - 1;
  const auto fits = [&](std::string_view text) {
    return panelSize(size(text, fontSize), fontSize).width <= maxPanelWidth;
  };
  std::string whole = count > kMaxCharacters ? shortened(clean, starts[kMaxCharacters]) : clean;
  // A limit that is not above zero means no limit on width; the character limit has been applied
  // by then.
  if (count == 0 || !(maxPanelWidth > 0) || fits(whole)) return whole;
  // The most characters that fit before the ellipsis; the width grows with
  // the count, so a binary search finds it in a few measures. With none
  // fitting, the ellipsis alone stands for the name.
  std::size_t lo = 0, hi = std::min(count, kMaxCharacters) - 1;
  // `mid` rounds up so that `lo = mid` moves on: with 3 and 4 left it tries 4, where rounding down
  // would try 3 for ever.
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (fits(shortened(clean, starts[mid])))
      lo = mid;
    else
      hi = mid - 1;
  }
  return shortened(clean, starts[lo]);
}

// The panel is created round the view, so `marquee_` has to be initialised before `panel_`, which
// follows their order in the class.
MarqueeWindow::MarqueeWindow(Panels& panels)
    : marquee_(std::make_shared<MarqueeView>()), panel_(panels.create(marquee_, Rect(0, 0, 10, 10))) {
  panel_->setIgnoresMouse(true);
}

}  // namespace mossbit
