// Cobwebs in October, with the Halloween and cobweb switches on: he picks a
// free top corner of a window, throws a wad of web at it, a cobweb blooms
// there and he admires it. Up to three hang at a time; each moves with its
// window, ages, and comes down when the window goes, when he is kept off it,
// when its time is up, or at once when the season or the switches end.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "creature/ground_text.h"
#include "creature/holiday_calendar.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/panels.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// Downward acceleration of a cobweb that comes down, points per second squared.
constexpr double kFallAcceleration = 770;

Point cornerOf(const Rect& frame, double side) { return {side < 0 ? frame.minX() : frame.maxX(), frame.maxY()}; }

}  // namespace

// One weighted pick among the corners found, in the order found.
std::optional<PetController::CobwebCorner> weightedCorner(Random& random,
                                                          const std::vector<std::pair<PetController::CobwebCorner, double>>& candidates) {
  return weightedPick<PetController::CobwebCorner>(random, candidates);
}

bool PetController::cobwebSeason() {
  if (!settings.holidayHalloween() || !settings.holidayCobwebs()) return false;
  // The calendar is read at most once a second, and at once when the clock
  // is set to another day, not every frame.
  const double wall = sys.clock->wallNow(), now = sys.clock->now();
  if (!(wall >= cobweb.dayStart && wall < cobweb.dayEnd) || !(now - cobweb.calendarReadAt < 1)) {
    cobweb.calendarReadAt = now;
    cobweb.octoberToday = isHalloweenSeason(*sys.clock, wall);
    cobweb.dayStart = sys.clock->startOfLocalDay(wall);
    // The next day's start, counted from the middle of this one so that a
    // day of 23 or 25 hours ends where it does.
    cobweb.dayEnd = sys.clock->startOfLocalDay(cobweb.dayStart + 36 * 3600);
    if (!(cobweb.dayEnd > wall)) cobweb.dayEnd = cobweb.dayStart = 0;  // read again next time
  }
  return cobweb.octoberToday;
}

std::optional<PetController::CobwebCorner> PetController::cobwebCorner() {
  if (cobweb.cobwebs.size() >= CobwebState::kMaxCobwebs || !(sys.clock->now() >= cobweb.nextCobwebAt) || !cobwebSeason())
    return std::nullopt;
  const double S = units(1.9), cornerHeight = units(1.2);
  const auto& windows = tracker->windows;
  const auto& screens = sys.screens->screens();
  std::vector<std::pair<CobwebCorner, double>> candidates;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const TrackedWindow& w = windows[i];
    if (!(w.frame.width() >= 1.8 * S && w.frame.height() >= 1.6 * S) || keepOff.keepOffIDs.count(w.id)) continue;
    for (const double side : {-1.0, 1.0}) {
      const bool taken = std::any_of(cobweb.cobwebs.begin(), cobweb.cobwebs.end(), [&](const Cobweb& c) {
        return c.windowID == w.id && (c.look.side < 0) == (side < 0);
      });
      if (taken) continue;
      const Point c = cornerOf(w.frame, side);
      if (!(c.y > y + cornerHeight)) continue;
      const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const ScreenInfo& s) {
        const Rect v = s.visibleFrame;
        return c.x >= v.minX() - 1 && c.x <= v.maxX() + 1 && c.y >= v.minY() - 1 && c.y <= v.maxY() + 1;
      });
      if (!onScreen) continue;
      const double dx = c.x - x, dist = std::hypot(dx, c.y - (y + unit()));
      if (!(std::abs(dx) < 1000 && dist < 1500)) continue;
      const Rect web(side < 0 ? c.x : c.x - S, c.y - 1.3 * S, S, 1.3 * S);
      bool covered = false;
      for (std::size_t j = 0; j < i && !covered; ++j) {
        const Rect f = windows[j].frame;
        covered = Rect(f.minX() - 6, f.minY() - 6, f.width() + 12, f.height() + 12).intersects(web);
      }
      if (covered) continue;
      candidates.push_back({CobwebCorner{w.id, w.owner, side, c}, 1 / (dist / 300 + 1)});
    }
  }
  return weightedCorner(*sys.random, candidates);
}

void PetController::startCobwebThrow(const CobwebCorner& c) {
  facing = web.swingSide = c.corner.x >= x ? 1 : -1;
  cobweb.webThrow = WebThrow{c.windowID, c.owner, c.side, c.corner, WebThrowPhase::aim, 0, 0};
  cobweb.nextCobwebAt = CobwebState::kNever;
  log(std::string("cobweb: aiming at the ") + (c.side < 0 ? "left" : "right") + " corner of " + c.owner + "'s window");
  state = State::idle;
  ground.nextDecisionIn = 60;
}

void PetController::holdOffCobwebs(double seconds) { cobweb.nextCobwebAt = sys.clock->now() + seconds; }

void PetController::updateCobwebThrow(double dt) {
  if (!cobweb.webThrow) return;
  WebThrow& th = *cobweb.webThrow;
  const TrackedWindow* w = trackedWindow(th.windowID);
  if (!w) {
    log("cobweb: the window went");
    cobweb.webThrow.reset();
    holdOffCobwebs(20);
    goIdle(restTime());
    return;
  }
  th.corner = cornerOf(w->frame, th.side);
  th.time += dt;
  const Point hand = webHandPoint();
  if (th.phase == WebThrowPhase::aim || th.phase == WebThrowPhase::shoot)
    look.eyeTarget = {std::clamp((th.corner.x - x) / 250, -1.0, 1.0), std::clamp((th.corner.y - hand.y) / 250, -1.0, 1.0)};
  switch (th.phase) {
    case WebThrowPhase::aim:
      if (th.time > 0.5) {
        th.phase = WebThrowPhase::shoot;
        th.time = 0;
        look.squash = 0.15;
      }
      break;
    case WebThrowPhase::shoot:
      // The wad flies at 2200 points per second.
      th.progress = std::min(th.time * 2200 / std::max((th.corner - hand).length(), 1.0), 1.0);
      if (th.progress >= 1) {
        const double u = unit();
        Cobweb c;
        c.windowID = th.windowID;
        c.owner = th.owner;
        c.look.size = units(1.9);
        c.look.side = th.side;
        c.look.grow = 0;
        c.look.decay = 0;
        c.look.alpha = 1;
        std::uint64_t seed = 0;
        while (seed == 0)
          seed = static_cast<std::uint64_t>(sys.random->integer(0, 0xFFFFFFFFLL)) << 32 |
                 static_cast<std::uint64_t>(sys.random->integer(0, 0xFFFFFFFFLL));
        c.look.seed = seed;
        c.look.spider = !sys.random->boolean();
        c.look.spiderPhase = 0;
        c.look.scale = u / 44;
        c.corner = th.corner;
        c.lifetime = sys.random->uniform(180, 360);
        c.window = std::make_unique<CobwebWindow>(*sys.panels);
        cobweb.cobwebs.push_back(std::move(c));
        log("cobweb blooms on " + th.owner + "'s window");
        th.phase = WebThrowPhase::bloom;
        th.time = 0;
      }
      break;
    case WebThrowPhase::bloom:
      if (th.time > 1.4) {
        th.phase = WebThrowPhase::admire;
        th.time = 0;
        showMood(PetView::Mood::excited, 1.3);
        look.squash = 0.3;
      }
      break;
    case WebThrowPhase::admire:
      if (th.time > 1.3) {
        cobweb.webThrow.reset();
        holdOffCobwebs(sys.random->uniform(90, 200));
        goIdle(restTime());
      }
      break;
  }
}

void PetController::updateCobwebs(double dt) {
  if (cobweb.cobwebs.empty()) return;
  const bool inSeason = cobwebSeason();
  const double fadeDistance = units(3.8);
  auto& list = cobweb.cobwebs;
  for (std::size_t k = list.size(); k-- > 0;) {
    Cobweb& c = list[k];
    c.age += dt;
    c.look.spiderPhase += dt;
    c.look.grow = std::min(c.age / 1.6, 1.0);
    bool gone = false;
    if (!c.fall) {
      if (cobwebWindowGone(c)) {
        log("cobweb came down with " + c.owner + "'s window");
        c.fall = Cobweb::Fall{};
      } else if (keepOff.keepOffIDs.count(c.windowID)) {
        log("cobweb came down: " + c.owner + "'s window is kept off");
        c.fall = Cobweb::Fall{};
      } else {
        if (!inSeason)
          c.look.decay = std::min(c.look.decay + 0.5 * dt, 1.0);
        else if (c.age > c.lifetime)
          c.look.decay = std::min((c.age - c.lifetime) / 25, 1.0);
        if (c.look.alpha <= 0.01 || c.look.decay >= 1) {
          log("cobweb fell apart");
          gone = true;
        }
      }
    }
    if (c.fall && !gone) {
      c.fall->v += kFallAcceleration * dt;
      c.fall->drop += c.fall->v * dt;
      c.look.alpha = std::max(0.0, 1 - c.fall->drop / fadeDistance);
      gone = c.look.alpha <= 0.01 || c.look.decay >= 1;
    }
    if (gone) {
      if (c.window) c.window->hide();
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}

bool PetController::cobwebWindowGone(const Cobweb& c) const {
  // Gone from a full list that was read, even an empty one: closing the
  // last window brings its cobwebs down too.
  const WindowIDSet& all = tracker->allWindowIDs;
  return all.everRead() && !all.contains(c.windowID) && !trackedWindow(c.windowID);
}

void PetController::takeDownCobwebsOfClosedWindows() {
  std::erase_if(cobweb.cobwebs, [this](Cobweb& c) {
    if (c.fall || !cobwebWindowGone(c)) return false;
    log("cobweb came down with " + c.owner + "'s window");
    if (c.window) c.window->hide();
    return true;
  });
}

void PetController::syncCobwebWindows() {
  if (!panel || cobweb.cobwebs.empty()) return;
  const auto& windows = tracker->windows;
  std::vector<Rect>& holes = placing.holeScratch;
  for (Cobweb& c : cobweb.cobwebs) {
    if (!c.window) continue;
    keepOnHisDesktop(c.window->panel());
    if (c.fall) {
      holes.clear();
      c.window->show(c.look, holes, *panel, {c.corner.x, c.corner.y - c.fall->drop});
      continue;
    }
    std::size_t i = 0;
    while (i < windows.size() && windows[i].id != c.windowID) ++i;
    if (i == windows.size()) {
      // Minimised, hidden or on another desktop: hidden with it.
      c.window->hide();
      continue;
    }
    c.corner = cornerOf(windows[i].frame, c.look.side);
    holes.clear();
    for (std::size_t j = 0; j < i; ++j) holes.push_back(holeOf(windows[j]));
    c.window->show(c.look, holes, *panel, c.corner);
  }
}

}  // namespace mossbit
