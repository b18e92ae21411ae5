#include "sensing/walkable_geometry.h"

#include <algorithm>
#include <cmath>

namespace mossbit::geo {

bool Platform::isSameSurface(const Platform& other) const {
  if (kind != other.kind || windowID != other.windowID) return false;
  if (kind == Kind::window) return true;
  return std::abs(y - other.y) < 1.5 && std::abs(surfaceMinX - other.surfaceMinX) < 1.5;
}

namespace {

void appendFrom(const Surface& s, const std::vector<Span>& spans, std::vector<Platform>& out) {
  for (const Span& span : spans)
    out.push_back(Platform{s.kind, s.windowID, s.y, span.minX, span.maxX, span.leftBlocked, span.rightBlocked,
                           s.rawMinX});
}

// Scratch lists of one build, kept between frames so a frame allocates
// nothing once they have grown to the desktop's size.
struct Scratch {
  std::vector<Span> cut;
  std::vector<Span> walk;
  std::vector<Interval> intervals;
  std::vector<std::pair<std::size_t, std::size_t>> surfacesOfWindow;  // [first, last) into the surfaces
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// The next surface of `out`, reusing the storage of last frame's surface in
// that place.
Surface& nextSurface(WalkableGeometry& out, std::size_t& used) {
  if (used == out.surfaces.size()) out.surfaces.emplace_back();
  Surface& s = out.surfaces[used++];
  s.spans.clear();
  s.visibleSpans.clear();
  return s;
}

// Cutting only ever narrows a span, so a span too narrow to stand on stays
// too narrow: dropping it at once changes no result, and lets a line whose
// every stretch is too narrow stop cutting early.
void cutNarrowing(std::vector<Span>& spans, double lo, double hi, double minWidth) {
  cutSpans(spans, lo, hi);
  std::erase_if(spans, [&](const Span& s) { return s.maxX - s.minX < minWidth; });
}

void keepWide(const std::vector<Span>& from, std::vector<Span>& to, double minWidth) {
  for (const Span& s : from)
    if (s.maxX - s.minX >= minWidth) to.push_back(s);
}

void fillSurface(Surface& s, Platform::Kind kind, std::uint32_t id, double y, double rawMinX, double rawMaxX,
                 const std::vector<Span>& walk, const std::vector<Span>& visible, double minWidth) {
  s.kind = kind;
  s.windowID = id;
  s.y = y;
  s.rawMinX = rawMinX;
  s.rawMaxX = rawMaxX;
  keepWide(walk, s.spans, minWidth);
  keepWide(visible, s.visibleSpans, minWidth);
}

}  // namespace

void Surface::appendPlatforms(std::vector<Platform>& out) const { appendFrom(*this, spans, out); }
void Surface::appendVisiblePlatforms(std::vector<Platform>& out) const { appendFrom(*this, visibleSpans, out); }

bool Surface::isSurfaceOf(const Platform& p) const {
  return p.isSameSurface(Platform{kind, windowID, y, rawMinX, rawMaxX, false, false, rawMinX});
}

const ScreenInfo* screenContaining(const std::vector<ScreenInfo>& screens, Point p) {
  for (const ScreenInfo& s : screens) {
    const Rect& f = s.frame;
    if (f.minX() <= p.x && p.x <= f.maxX() && f.minY() <= p.y && p.y <= f.maxY()) return &s;
  }
  return nullptr;
}

void intervalsMinus(std::vector<Interval>& intervals, double a, double b) {
  // At most one interval grows into two, so the list is rewritten in place
  // from the back.
  for (std::size_t i = intervals.size(); i-- > 0;) {
    const auto [c, d] = intervals[i];
    if (b <= c || a >= d) continue;
    const bool keepLow = a > c, keepHigh = b < d;
    if (keepLow && keepHigh) {
      intervals[i] = {c, a};
      intervals.insert(intervals.begin() + static_cast<std::ptrdiff_t>(i) + 1, {b, d});
    } else if (keepLow) {
      intervals[i] = {c, a};
    } else if (keepHigh) {
      intervals[i] = {b, d};
    } else {
      intervals.erase(intervals.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void cutSpans(std::vector<Span>& spans, double lo, double hi) {
  for (std::size_t i = spans.size(); i-- > 0;) {
    const Span s = spans[i];
    if (s.minX >= hi || lo >= s.maxX) continue;
    const bool keepLeft = lo > s.minX, keepRight = s.maxX > hi;
    if (keepLeft && keepRight) {
      spans[i] = Span{s.minX, lo, s.leftBlocked, true};
      spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, Span{hi, s.maxX, true, s.rightBlocked});
    } else if (keepLeft) {
      spans[i] = Span{s.minX, lo, s.leftBlocked, true};
    } else if (keepRight) {
      spans[i] = Span{hi, s.maxX, true, s.rightBlocked};
    } else {
      spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

const std::set<std::uint32_t>& GeometryOptions::noWindows() {
  static const std::set<std::uint32_t> none;
  return none;
}

void buildWalkableGeometry(WalkableGeometry& out, const std::vector<ScreenInfo>& screens,
                           const std::vector<TrackedWindow>& windows, const std::optional<DockGeometry>& dock,
                           const GeometryOptions& options) {
  const bool standOnWindows = options.standOnWindows, climbingAllowed = options.climbingAllowed;
  const bool shy = options.shy, sneakBehindDock = options.sneakBehindDock;
  const std::set<std::uint32_t>& keptOff = *options.keptOff;
  const std::optional<std::uint32_t> exempt = options.exempt;
  const double W = options.bodyWidth, S = options.unit;
  const double narrowest = 0.9 * W;
  const double coverBand = 0.5 * S;
  const double lowestWindow = std::max(1.5 * S, 64.0);
  Scratch& tmp = scratch();
  std::size_t used = 0;
  out.ladders.clear();

  // A Dock with no way round it has no ground behind it to sneak along, and
  // its ends meet the screen's sides (or nearly): he stops there rather than
  // dropping off behind it.
  const bool noWayRound = dock && hasNoWayRound(*dock, W);

  // Ground of each screen, and the Dock's top on its screen.
  for (const ScreenInfo& screen : screens) {
    const Rect& f = screen.frame;
    const bool dockScreen = dock && dock->screen.frame == f;
    if (f.width() >= narrowest) {
      const double floor = f.minY();
      const Span whole{f.minX(), f.maxX(), true, true};
      tmp.cut.assign(1, whole);
      for (const TrackedWindow& w : windows) {
        if (tmp.cut.empty()) break;
        if (w.frame.minY() < floor + coverBand && w.frame.maxY() > floor + 1)
          cutNarrowing(tmp.cut, w.frame.minX(), w.frame.maxX(), narrowest);
      }
      if (shy)
        tmp.walk.assign(1, whole);
      else
        tmp.walk = tmp.cut;
      if (dockScreen) {
        cutSpans(tmp.cut, dock->frame.minX(), dock->frame.maxX());  // now the visible list
        if (!sneakBehindDock || noWayRound) cutSpans(tmp.walk, dock->frame.minX(), dock->frame.maxX());
      }
      fillSurface(nextSurface(out, used), Platform::Kind::ground, 0, floor, f.minX(), f.maxX(), tmp.walk, tmp.cut,
                  narrowest);
    }
    if (dockScreen && dock->frame.width() >= narrowest) {
      const Rect& d = dock->frame;
      tmp.cut.assign(1, Span{d.minX(), d.maxX(), noWayRound, noWayRound});
      fillSurface(nextSurface(out, used), Platform::Kind::dock, 0, d.maxY(), d.minX(), d.maxX(), tmp.cut, tmp.cut,
                  narrowest);
    }
  }

  // Window tops, cut by the windows in front of each.
  const bool windowsProcessed = standOnWindows && !windows.empty();
  tmp.surfacesOfWindow.assign(windowsProcessed ? windows.size() : 0, {0, 0});
  if (windowsProcessed) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const TrackedWindow& w = windows[i];
      tmp.surfacesOfWindow[i] = {used, used};
      if (w.frame.height() < lowestWindow) continue;
      if (keptOff.contains(w.id) && !(exempt && *exempt == w.id)) continue;
      const double top = w.frame.maxY();
      for (const ScreenInfo& screen : screens) {
        const Rect& f = screen.frame;
        if (!(f.minY() <= top && top < f.maxY())) continue;
        if (screen.visibleFrame.maxY() < top + 0.6 * S) continue;
        const double lo = std::max(w.frame.minX(), f.minX());
        const double hi = std::min(w.frame.maxX(), f.maxX());
        if (hi - lo < narrowest) continue;
        const Span whole{lo, hi, lo > w.frame.minX() + 0.5, hi < w.frame.maxX() - 0.5};
        tmp.cut.assign(1, whole);
        for (std::size_t j = 0; j < i && !tmp.cut.empty(); ++j) {
          const Rect& g = windows[j].frame;
          if (g.minY() < top + coverBand && g.maxY() > top + 1) cutNarrowing(tmp.cut, g.minX(), g.maxX(), narrowest);
        }
        if (shy)
          tmp.walk.assign(1, whole);
        else
          tmp.walk = tmp.cut;
        // A top that has gone down behind a Dock with no way round it is
        // left as the ground behind it is: neither seen nor walked.
        if (noWayRound && dock->screen.frame == f && top < dock->frame.maxY()) {
          cutSpans(tmp.cut, dock->frame.minX(), dock->frame.maxX());
          cutSpans(tmp.walk, dock->frame.minX(), dock->frame.maxX());
        }
        fillSurface(nextSurface(out, used), Platform::Kind::window, w.id, top, lo, hi, tmp.walk, tmp.cut,
                    narrowest);
      }
      tmp.surfacesOfWindow[i].second = used;
    }
  }
  out.surfaces.erase(out.surfaces.begin() + static_cast<std::ptrdiff_t>(used), out.surfaces.end());

  // Ladders up the sides of windows with a visible top.
  if (!windowsProcessed || !climbingAllowed) return;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const TrackedWindow& w = windows[i];
    if (w.frame.height() < lowestWindow || keptOff.contains(w.id)) continue;
    const auto [first, last] = tmp.surfacesOfWindow[i];
    const double top = w.frame.maxY();
    for (const Ladder::Side side : {Ladder::Side::left, Ladder::Side::right}) {
      const double x = side == Ladder::Side::left ? w.frame.minX() : w.frame.maxX();
      const double direction = side == Ladder::Side::left ? -1 : 1;
      const double climbX = x + direction * 0.5 * W;
      const double landingX = x - direction * 0.9 * S;
      bool landsOnTop = false;
      for (std::size_t k = first; k < last && !landsOnTop; ++k)
        for (const Span& s : out.surfaces[k].visibleSpans)
          if (s.minX <= landingX && landingX <= s.maxX) {
            landsOnTop = true;
            break;
          }
      if (!landsOnTop) continue;
      const ScreenInfo* screen = screenContaining(screens, Point{climbX, top});
      if (!screen) continue;
      // Only a stretch that reaches within 1 point of the top and is at least
      // S long can become the ladder, and removing pieces only shortens
      // stretches: the others are dropped as they appear. (Any later stretch
      // that still reaches the top is under 1 point long, so dropping a short
      // first one changes no answer.)
      const auto useless = [&](const Interval& iv) { return iv.second < top - 1 || iv.second - iv.first < S; };
      tmp.intervals.assign(1, Interval{std::max(w.frame.minY(), screen->frame.minY()), top});
      std::erase_if(tmp.intervals, useless);
      for (std::size_t j = 0; j < i && !tmp.intervals.empty(); ++j) {
        const Rect& g = windows[j].frame;
        if (g.maxX() > climbX - 0.5 * W && g.minX() < climbX + 0.5 * W) {
          intervalsMinus(tmp.intervals, g.minY(), g.maxY());
          std::erase_if(tmp.intervals, useless);
        }
      }
      const auto reach = std::find_if(tmp.intervals.begin(), tmp.intervals.end(),
                                      [&](const Interval& iv) { return iv.second >= top - 1; });
      if (reach == tmp.intervals.end() || reach->second - reach->first < S) continue;
      out.ladders.push_back(Ladder{w.id, side, x, reach->first, top, climbX, landingX});
    }
  }
}

WalkableGeometry buildWalkableGeometry(const std::vector<ScreenInfo>& screens,
                                       const std::vector<TrackedWindow>& windows,
                                       const std::optional<DockGeometry>& dock, const GeometryOptions& options) {
  WalkableGeometry out;
  buildWalkableGeometry(out, screens, windows, dock, options);
  return out;
}

}  // namespace mossbit::geo
