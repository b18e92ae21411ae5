// The soak: a seeded script of desktop churn played frame by frame against
// the creature on the simulated desktop, his invariants checked after every
// frame.
//
// Adding to it: a churn move is one row of kMoves (a weight and what it does
// to the desktop, to him or to the user's data); an invariant is a line in
// checkFrame() that returns what broke.

#include "soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/pet_values.h"
#include "settings/settings.h"
#include "timers/timer_store.h"
#include "timers/uuid.h"

namespace mossbit::soak {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kApps = 16;  // made-up applications the windows belong to
constexpr long long kMostGrowthKb = 4096;
// AddressSanitizer holds freed memory back for a while, so resident memory
// grows by design there; its own leak check stands in for this one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

long long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string bundleOf(int app) { return "org.example.soak" + std::to_string(app); }

// X11 keeps window positions in 16-bit signed and sizes in 16-bit unsigned
// numbers.
bool fitsX11(const Rect& r, double primaryHeight) {
  const double top = primaryHeight - r.maxY();
  const auto inInt16 = [](double v) { return std::isfinite(v) && v >= -32768 && v <= 32767; };
  return inInt16(r.minX()) && inInt16(top) && inInt16(r.maxX()) && inInt16(top + r.height()) &&
         r.width() >= 1 && r.width() <= 65535 && r.height() >= 1 && r.height() <= 65535;
}

class Soak {
 public:
  explicit Soak(const Options& o) : opt_(o), desk_(o.seed), script_(o.seed * 0x9E3779B97F4A7C15ULL + 17), ids_(o.seed + 991) {
    desk_.log.echo = o.verbose;
    report_.seed = o.seed;
    for (int a = 0; a < kApps; ++a)
      desk_.extras->workspace.addApplication(3000 + a, bundleOf(a), "Soak App " + std::to_string(a));
    desk_.extras->windowServer.setDock(Rect(400, 0, 640, 60));
    desk_.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 70, 1440, 805), "Built-in", 1}});
    for (int i = 0; i < 8; ++i) openWindow();
    desk_.defaults->set(kAllowMovingWindowsKey, true);
    timers_.onChange = [this] {
      if (pet_) pet_->timersChanged();
    };
    pet_ = std::make_unique<PetController>(desk_.facilities(), settings_, timers_, nullptr, activityBook());
    pet_->start();
    pet_->notifier.onOpened = [this](const Uuid&) { pet_->stopAlarm("notification clicked"); };
  }

  Report run() {
    const auto frames = static_cast<long long>(opt_.hours * 3600 * 60);
    double nextMove = 1;
    double nextSample = 60;
    const double quarter = opt_.hours * 3600 / 4;
    for (frame_ = 0; frame_ < frames && report_.failure.empty(); ++frame_) {
      const double t = simSeconds();
      if (t >= nextMove) {
        move();
        nextMove = t + std::exponential_distribution<double>(1.0)(script_);  // about one a second
      }
      if (gesture_) stepGesture();
      while (!later_.empty() && later_.begin()->first <= t) {
        auto fn = std::move(later_.begin()->second);
        later_.erase(later_.begin());
        (this->*fn)();
      }

      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = threadCpuSeconds();
      desk_.runLoop.runFor(kFrame);
      const double cpu = threadCpuSeconds() - cpuStart;
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      report_.wallSeconds += spent;
      report_.longestFrameSeconds = std::max(report_.longestFrameSeconds, spent);
      // The slowest frame by the processor time it took: on a busy machine
      // the wall clock also counts the time other programs had the processor.
      if (cpu > report_.longestFrameCpuSeconds) {
        report_.longestFrameCpuSeconds = cpu;
        report_.longestFrameAt = t;
        report_.longestFrameAfter = lastMove_;
      }
      ++report_.frames;

      if (auto broken = checkFrame()) fail(*broken);
      if (t >= nextSample) {
        if (auto broken = checkMinute()) fail(*broken);
        if (report_.rssFirstQuarterKb == 0 && t >= quarter) report_.rssFirstQuarterKb = residentKb();
        nextSample = t + 60;
      }
    }
    if (report_.failure.empty())
      if (auto broken = checkMinute()) fail(*broken);
    report_.rssEndKb = residentKb();
    if (report_.rssFirstQuarterKb == 0) report_.rssFirstQuarterKb = report_.rssEndKb;
    // Memory bounded: once warmed up, a long run keeps to what it had (the
    // simulated desktop's own lists are let go every minute).
    if (report_.failure.empty() && !kSanitized && report_.rssEndKb - report_.rssFirstQuarterKb > kMostGrowthKb)
      fail("resident memory grew by " + std::to_string(report_.rssEndKb - report_.rssFirstQuarterKb) +
           " KB after the first quarter of the run");
    for (const auto& line : recentLog_) report_.lastLog.push_back(line);
    return report_;
  }

 private:
  // ---- the script's dice ----
  double u01() { return std::uniform_real_distribution<double>(0, 1)(script_); }
  double uniform(double lo, double hi) { return lo + (hi - lo) * u01(); }
  bool chance(double p) { return u01() < p; }
  template <class C>
  auto& pick(C& c) {
    return c[static_cast<std::size_t>(u01() * static_cast<double>(c.size())) % c.size()];
  }
  double simSeconds() const { return static_cast<double>(frame_) * kFrame; }

  sim::SimWindowServer& ws() { return desk_.extras->windowServer; }
  std::vector<std::uint32_t> windowIds() {
    std::vector<std::uint32_t> out;
    for (const auto& w : ws().windows())
      if (w.id) out.push_back(*w.id);
    return out;
  }
  std::optional<std::uint32_t> anyWindow() {
    auto all = windowIds();
    if (all.empty()) return std::nullopt;
    return pick(all);
  }
  Rect allScreens() const {
    Rect all = Rect::null();
    for (const auto& s : desk_.screens.screens()) all = all.unite(s.frame);
    return all;
  }
  // A frame for a window: mostly ordinary, sometimes odd (tiny, huge, far
  // off screen, fractional), as real windows can be.
  Rect someFrame() {
    const Rect all = allScreens();
    const double r = u01();
    if (r < 0.05) return Rect(uniform(all.minX(), all.maxX()), uniform(all.minY(), all.maxY()), uniform(0, 3), uniform(0, 3));
    if (r < 0.08) return Rect(uniform(-40000, 40000), uniform(-40000, 40000), uniform(100, 70000), uniform(100, 70000));
    if (r < 0.12) return Rect(all.minX() - 500 + uniform(0, 200), uniform(0, 900), uniform(300, 900), uniform(200, 700));
    return Rect(uniform(all.minX() - 100, all.maxX() - 100), uniform(all.minY(), all.maxY() - 50), uniform(200, 1000),
                uniform(120, 800));
  }
  // The point kept on the screens, as the pointer always is: on the nearest
  // screen's nearest edge when outside them all.
  Point onScreens(Point p) const {
    std::optional<Point> best;
    double bestDistance = 0;
    for (const auto& s : desk_.screens.screens()) {
      const Rect& f = s.frame;
      const Point q{std::clamp(p.x, f.minX(), f.maxX() - 1), std::clamp(p.y, f.minY(), f.maxY() - 1)};
      const double d = std::hypot(q.x - p.x, q.y - p.y);
      if (!best || d < bestDistance) {
        best = q;
        bestDistance = d;
      }
    }
    return best.value_or(p);
  }
  // The window he has something to do with: the one he stands on, the one a
  // jump aims at, the one the alarm rattles.
  std::optional<std::uint32_t> hisWindow() const {
    const PetController& p = *pet_;
    if (p.alarmRinging() && p.alarm.alarmPlan.windowID) return p.alarm.alarmPlan.windowID;
    if (p.flight.aimedLadder && p.flight.aimedLadder->windowID) return p.flight.aimedLadder->windowID;
    if (p.ground.standing && p.ground.standing->windowID) return p.ground.standing->windowID;
    return std::nullopt;
  }

  // ---- the churn ----
  struct Move {
    const char* name;
    double weight;
    void (Soak::*run)();
  };
  static const std::vector<Move>& moves();

  void move() {
    double total = 0;
    for (const auto& m : moves()) total += m.weight;
    double at = u01() * total;
    for (const auto& m : moves()) {
      at -= m.weight;
      if (at <= 0) {
        lastMove_ = m.name;
        (this->*m.run)();
        ++report_.moves;
        return;
      }
    }
  }

  void openWindow() {
    if (static_cast<int>(ws().windows().size()) >= opt_.mostWindows) return closeWindow();
    const int app = static_cast<int>(u01() * kApps) % kApps;
    if (chance(0.2))
      ws().addWindowBehind(someFrame(), 3000 + app, "Soak App " + std::to_string(app));
    else
      ws().addWindow(someFrame(), 3000 + app, "Soak App " + std::to_string(app));
    report_.peakWindows = std::max<long>(report_.peakWindows, static_cast<long>(ws().windows().size()));
  }
  void openMany() {
    const int n = 5 + static_cast<int>(u01() * 40);
    for (int i = 0; i < n; ++i) openWindow();
  }
  void moveWindow() {
    if (auto id = anyWindow())
      if (auto* w = ws().window(*id); w && w->frame)
        ws().moveWindow(*id, w->frame->offsetBy(uniform(-300, 300), uniform(-200, 200)));
  }
  void resizeWindow() {
    if (auto id = anyWindow())
      if (auto* w = ws().window(*id); w && w->frame)
        ws().moveWindow(*id, Rect(w->frame->origin, Size{uniform(1, 1600), uniform(1, 1000)}));
  }
  void raiseWindow() {
    if (auto id = anyWindow()) ws().raiseWindow(*id);
  }
  void minimiseWindow() {
    if (auto id = anyWindow())
      if (auto* w = ws().window(*id)) ws().setOnScreen(*id, !w->onScreen);
  }
  void closeWindow() {
    if (auto id = anyWindow()) ws().removeWindow(*id);
  }
  // His window moves under him (a ride) or goes away (mid-ride, mid-jump,
  // mid-rattle).
  void rideHisWindow() {
    const auto id = hisWindow();
    if (!id) return moveWindow();
    if (auto* w = ws().window(*id); w && w->frame) ws().moveWindow(*id, w->frame->offsetBy(uniform(-80, 80), uniform(-60, 60)));
  }
  void vanishHisWindow() {
    const auto id = hisWindow();
    if (!id) return closeWindow();
    if (chance(0.3))
      ws().setOnScreen(*id, false);
    else
      ws().removeWindow(*id);
  }
  void switchDesktop() {
    auto& d = desk_.extras->desktops;
    if (chance(0.1)) d.setCount(1 + static_cast<int>(u01() * 8));
    d.switchTo(1 + static_cast<std::uint64_t>(u01() * d.count()));
  }
  void changeScreens() {
    std::vector<ScreenInfo> screens;
    const double w = pick(widths_), h = std::round(w * uniform(0.4, 0.8));
    const double bar = chance(0.7) ? 30 : 0;
    screens.push_back(ScreenInfo{Rect(0, 0, w, h), Rect(0, chance(0.5) ? 60 : 0, w, h - bar - 60), "Built-in", 1});
    const int more = static_cast<int>(u01() * 3);
    for (int i = 0; i < more; ++i) {
      const double w2 = pick(widths_), h2 = std::round(w2 * uniform(0.4, 0.8));
      const Rect last = screens.back().frame;
      const double r = u01();
      Rect f = r < 0.5   ? Rect(last.maxX(), uniform(-200, 200), w2, h2)
               : r < 0.75 ? Rect(-w2 - (i * 4000.0), uniform(-200, 200), w2, h2)
                          : Rect(uniform(0, 600), last.maxY(), w2, h2);
      screens.push_back(ScreenInfo{f, f, "Screen " + std::to_string(i + 2), chance(0.3) ? 2.0 : 1.0});
    }
    desk_.screens.setScreens(std::move(screens));
    screensChangedAt_ = simSeconds();
  }
  // Grab him, drag him about for a moment, and throw him (or let him drop).
  void grab() {
    if (gesture_ || !pet_->timerId()) return;
    const Rect box = pet_->hitBox();
    if (!std::isfinite(box.midX())) return;
    // Only where the pointer can be: he cannot be caught between screens.
    const Point at{box.midX(), box.midY()};
    if (const Point p = onScreens(at); p.x != at.x || p.y != at.y) return;
    desk_.pointer.moveTo(at);
    desk_.pointer.setButtons(1);
    pet_->mouseDown(at);
    gesture_ = Gesture{at, Point{uniform(-40, 40), uniform(-30, 45)}, 5 + static_cast<int>(u01() * 60)};
  }
  void stepGesture() {
    Gesture& g = *gesture_;
    g.at = onScreens(Point{g.at.x + g.step.x, g.at.y + g.step.y});
    desk_.pointer.moveTo(g.at);
    if (--g.framesLeft > 0) {
      pet_->mouseDragged(g.at);
      if (chance(0.1)) g.step = Point{uniform(-60, 60), uniform(-60, 60)};
      return;
    }
    desk_.pointer.setButtons(0);
    pet_->mouseUp(g.at);
    gesture_.reset();
  }
  void wanderPointer() {
    const Rect all = allScreens();
    if (chance(0.5))
      desk_.pointer.moveTo(Point{pet_->x + uniform(-60, 60), pet_->y + uniform(-20, 80)});
    else
      desk_.pointer.moveTo(Point{uniform(all.minX(), all.maxX()), uniform(all.minY(), all.maxY())});
    desk_.pointer.setAlt(chance(0.1));
  }
  void setTimer() {
    FriendTimer t;
    t.id = Uuid::random(ids_);
    const double r = u01();
    t.duration = r < 0.3 ? 1 + u01() * 10 : r < 0.9 ? 10 + u01() * 600 : 600 + u01() * 7200;
    t.fireDate = desk_.clock.wallNow() + t.duration;
    t.notify = chance(0.8);
    t.rattle = chance(0.7);
    t.sound = chance(0.5) ? "Glass" : "";
    if (chance(0.1)) t.label = std::string(static_cast<std::size_t>(uniform(100, 4000)), 'x');
    else if (chance(0.3)) t.label = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D tea \xF0\x9F\x8D\xB5";
    live_.emplace(t.id, t.fireDate);
    timers_.add(t);
    ++report_.timersSet;
  }
  void cancelTimer() {
    if (timers_.timers.empty()) return;
    const Uuid id = pick(timers_.timers).id;
    live_.erase(id);
    gone_.insert(id);
    timers_.remove(id);
    ++report_.timersCancelled;
  }
  // The user answers a ringing alarm: a click on him, the menu, or the notification.
  void answerAlarm() {
    if (!pet_->alarmRinging()) return;
    const double r = u01();
    if (r < 0.4) {
      pet_->stopAlarm("clicked");
    } else if (r < 0.7) {
      pet_->stopAlarm("menu");
    } else {
      auto& posted = desk_.extras->notifications.posted;
      if (!posted.empty()) desk_.extras->notifications.open(posted.back().identifier);
    }
  }
  void changeSettings() {
    const double r = u01();
    if (r < 0.15) {
      settings_.setSize(static_cast<PetSize>(static_cast<int>(u01() * 3) % 3));
    } else if (r < 0.3) {
      static constexpr PetSpeed kSpeeds[] = {PetSpeed::evenSlower, PetSpeed::slow, PetSpeed::normal, PetSpeed::fast};
      settings_.setSpeed(kSpeeds[static_cast<int>(u01() * 4) % 4]);
    } else if (r < 0.4) {
      settings_.setJumpPower(static_cast<JumpPower>(static_cast<int>(u01() * 3) % 3));
    } else if (r < 0.6) {
      const auto& traits = allTraits();
      desk_.defaults->set(traitKey(traits[static_cast<std::size_t>(u01() * traits.size()) % traits.size()]), u01());
      if (settings_.onChange) settings_.onChange();
    } else if (r < 0.75) {
      settings_.setKeepOff(bundleOf(static_cast<int>(u01() * kApps) % kApps), chance(0.6));
    } else if (r < 0.82) {
      settings_.setStandOnWindows(chance(0.8));
    } else if (r < 0.88) {
      settings_.setEnvWind(u01());
    } else if (r < 0.92) {
      desk_.defaults->set(kAllowMovingWindowsKey, chance(0.8));
    } else {
      std::vector<Trait> traits(allTraits().begin(), allTraits().end());
      settings_.reset(traits, chance(0.5));
    }
  }
  // Switched off from the menu, and back on a little later.
  void switchOffAndOn() {
    if (!desk_.defaults->boolValue("enabled")) return;
    toggleEnabled();
    later(uniform(1, 120), &Soak::toggleEnabled);
  }
  void toggleEnabled() {
    desk_.defaults->set("enabled", !desk_.defaults->boolValue("enabled"));
    if (settings_.onChange) settings_.onChange();
  }
  // His menu opens, and closes a few seconds later.
  void openMenu() {
    if (pet_->frozen) return;
    pet_->menuOpened();
    later(uniform(0.5, 15), &Soak::closeMenu);
  }
  void closeMenu() { pet_->menuClosed(); }
  void later(double seconds, void (Soak::*fn)()) { later_.emplace(simSeconds() + seconds, fn); }
  // The machine sleeps (the display first), the clock runs on, and it wakes.
  void sleep() {
    desk_.systemEvents.send(SystemEvent::displaySlept);
    if (chance(0.5)) desk_.systemEvents.send(SystemEvent::screenLocked);
    desk_.clock.advance(chance(0.5) ? uniform(5, 600) : uniform(600, 10 * 3600));
    desk_.runLoop.runPending();
    desk_.systemEvents.send(SystemEvent::displayWoke);
    desk_.systemEvents.send(SystemEvent::screenUnlocked);
    clockJumpedAt_ = simSeconds();
  }
  // The wall clock jumps: a time-zone change, the user setting the time.
  void jumpClock() {
    desk_.clock.utcOffsetSeconds = 3600.0 * std::round(uniform(-12, 14));
    desk_.clock.setWall(desk_.clock.wallNow() + (chance(0.5) ? uniform(-86400, 86400) : uniform(-120, 120)));
    clockJumpedAt_ = simSeconds();
  }
  void screensaver() {
    desk_.systemEvents.send(SystemEvent::screensaverStarted);
    later(uniform(5, 900), &Soak::screensaverStops);
  }
  void screensaverStops() { desk_.systemEvents.send(SystemEvent::screensaverStopped); }

  // ---- the invariants ----
  bool onAScreen(double slack) const {
    for (const auto& s : desk_.screens.screens()) {
      const Rect& f = s.frame;
      if (pet_->x >= f.minX() - slack && pet_->x <= f.maxX() + slack && pet_->y >= f.minY() - slack &&
          pet_->y <= f.maxY() + slack)
        return true;
    }
    return false;
  }

  std::optional<std::string> checkFrame() {
    const PetController& p = *pet_;
    for (double v : {p.x, p.y, p.vx, p.vy, p.facing})
      if (!std::isfinite(v)) return "a coordinate or speed is not a finite number";

    // Off every screen only while off his feet (tossed, falling, on his way
    // back), never for long, and never standing somewhere nobody can see.
    // (His position stands still while he is switched off, his menu is open,
    // or he waits on a desktop the user left; his frames take up the screens
    // as they are once he runs again.)
    const double t = simSeconds();
    if (onAScreen(p.units(1)) || !p.timerId() || p.frozen || p.spaces.awaySince) {
      offScreenSince_.reset();
    } else if (!offScreenSince_) {
      offScreenSince_ = t;
    } else {
      const double off = t - *offScreenSince_;
      if (isGroundState(p.state) && off > 1.0 && t - screensChangedAt_ > 1.0)
        return std::string("standing off every screen (") + stateName(p.state) + ")";
      // A toss or a slow parachute may carry him through the gaps between
      // screens of different sizes for a while, never for good.
      if (off > 60) return std::string("off every screen for a minute (") + stateName(p.state) + ")";
    }

    const double primaryHeight = desk_.screens.screens().empty() ? 0 : desk_.screens.screens().front().frame.height();
    for (const auto* panel : desk_.panels.all())
      if (panel->isVisible() && !fitsX11(panel->frame(), primaryHeight))
        return "a panel's frame does not fit X11's 16-bit numbers";

    // Timers: each one the user set is either still stored once, or went
    // away when it was due (rang) or cancelled; none comes back.
    {
      std::set<Uuid> seen;
      for (std::size_t i = 0; i < timers_.timers.size(); ++i) {
        const auto& tm = timers_.timers[i];
        if (!seen.insert(tm.id).second) return "a timer is stored twice";
        if (i > 0 && timers_.timers[i - 1].fireDate > tm.fireDate) return "the timers are out of due order";
        if (!live_.count(tm.id)) return gone_.count(tm.id) ? "a rung or cancelled timer came back" : "a timer nobody set";
      }
      for (auto it = live_.begin(); it != live_.end();) {
        if (seen.count(it->first)) {
          ++it;
          continue;
        }
        if (it->second > desk_.clock.wallNow() + 0.5) return "a timer went away before it was due";
        gone_.insert(it->first);
        ++report_.timersRung;
        it = live_.erase(it);
      }
    }
    // A due timer rings within seconds, whether he is on or off.
    if (!timers_.timers.empty() && timers_.timers.front().fireDate < desk_.clock.wallNow() - 0.5) {
      if (!overdueSince_) overdueSince_ = t;
      if (t - *overdueSince_ > 5) return "a due timer has not rung for 5 s";
    } else {
      overdueSince_.reset();
    }

    if (desk_.runLoop.timerCount() > 64) return "the run loop keeps piling up timers";
    if (desk_.panels.all().size() > 8) return "panels pile up";
    return std::nullopt;
  }

  // Once a simulated minute: what is saved, the log's volume, and what the
  // simulated desktop kept for the checks is let go.
  std::optional<std::string> checkMinute() {
    Defaults saved(std::make_unique<MemoryDefaultsStorage>(desk_.defaultsStore()), nullptr, nullptr);
    const auto decoded = TimerStore::decode(saved.stringValue(TimerStore::kKey).value_or("[]"));
    if (!decoded.complete) return "the saved timers cannot be read back: " + decoded.problem;
    if (decoded.timers.size() != timers_.timers.size()) return "the saved timers are not the running ones";
    for (std::size_t i = 0; i < decoded.timers.size(); ++i)
      if (decoded.timers[i].id != timers_.timers[i].id) return "the saved timers are not the running ones";

    const auto& lines = desk_.log.lines();
    report_.logLines += static_cast<long long>(lines.size());
    report_.mostLogLinesInAMinute = std::max<long long>(report_.mostLogLinesInAMinute, static_cast<long long>(lines.size()));
    for (const auto& line : lines) {
      recentLog_.push_back(line);
      if (recentLog_.size() > 40) recentLog_.pop_front();
    }
    const std::size_t minuteLines = lines.size();
    desk_.log.clear();
    desk_.extras->notifications.posted.clear();
    desk_.extras->sounds.played.clear();
    if (minuteLines > 3000) return "more than 3000 log lines in a simulated minute";
    return std::nullopt;
  }

  void fail(const std::string& what) {
    char when[64];
    const auto s = static_cast<long long>(simSeconds());
    std::snprintf(when, sizeof when, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    std::ostringstream out;
    out << what << " (seed " << opt_.seed << ", frame " << frame_ << ", simulated " << when << ", state "
        << stateName(pet_->state) << ", x=" << pet_->x << " y=" << pet_->y << ", last move: " << lastMove_ << ")";
    report_.failure = out.str();
    for (const auto& line : desk_.log.lines()) {
      recentLog_.push_back(line);
      if (recentLog_.size() > 40) recentLog_.pop_front();
    }
  }

  struct Gesture {
    Point at;
    Point step;
    int framesLeft = 0;
  };

  Options opt_;
  sim::SimDesktop desk_;
  Settings settings_{*desk_.defaults, desk_.clock};
  TimerStore timers_{*desk_.defaults, desk_.clock, &desk_.log};
  std::unique_ptr<PetController> pet_;
  std::mt19937_64 script_;
  sim::SimRandom ids_;
  Report report_;
  long long frame_ = 0;
  const char* lastMove_ = "none";
  std::optional<Gesture> gesture_;
  std::multimap<double, void (Soak::*)()> later_;  // the second half of a move, by when it comes
  std::map<Uuid, double> live_;  // timers set and not yet gone, with their due dates
  std::set<Uuid> gone_;          // rung or cancelled
  std::optional<double> offScreenSince_;
  std::optional<double> overdueSince_;
  double screensChangedAt_ = -10;
  double clockJumpedAt_ = -10;
  std::deque<std::string> recentLog_;
  std::vector<double> widths_ = {640, 1024, 1280, 1440, 1920, 2560, 3840, 7680};
};

const std::vector<Soak::Move>& Soak::moves() {
  static const std::vector<Move> kMoves = {
      {"open a window", 10, &Soak::openWindow},
      {"open many windows", 1, &Soak::openMany},
      {"move a window", 10, &Soak::moveWindow},
      {"resize a window", 5, &Soak::resizeWindow},
      {"raise a window", 6, &Soak::raiseWindow},
      {"minimise or restore a window", 4, &Soak::minimiseWindow},
      {"close a window", 9, &Soak::closeWindow},
      {"move his window", 5, &Soak::rideHisWindow},
      {"take his window away", 3, &Soak::vanishHisWindow},
      {"switch desktops", 2, &Soak::switchDesktop},
      {"change the screens", 1, &Soak::changeScreens},
      {"grab and throw him", 3, &Soak::grab},
      {"move the pointer", 6, &Soak::wanderPointer},
      {"set a timer", 3, &Soak::setTimer},
      {"cancel a timer", 0.7, &Soak::cancelTimer},
      {"answer the alarm", 2, &Soak::answerAlarm},
      {"change a setting", 3, &Soak::changeSettings},
      {"switch him off or on", 0.5, &Soak::switchOffAndOn},
      {"open or close his menu", 0.5, &Soak::openMenu},
      {"sleep", 0.1, &Soak::sleep},
      {"jump the clock", 0.1, &Soak::jumpClock},
      {"screensaver", 0.2, &Soak::screensaver},
  };
  return kMoves;
}

}  // namespace

Report run(const Options& options) {
  Soak soak(options);
  return soak.run();
}

}  // namespace mossbit::soak
