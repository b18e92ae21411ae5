// The controller's life: creation, start, the settings callback, his panel,
// the main-loop timer and its slow-down while nobody can see him, the menu
// freeze and the log.

#include "creature/pet_controller.h"

#include <cstdio>

#include "drawing/look/pet_view.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktops.h"
#include "platform/log.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/run_loop.h"
#include "platform/screens.h"
#include "platform/system_events.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// Panel height less the pad: 2.6 units.
constexpr double kPanelBaseUnits = 2.6;
// The width is the larger of this and the height. Even at the large size the height is 166.4 +
// 32.8 + 4 = 203.2, so all three sizes end up 240 wide.
constexpr double kPanelMinWidth = 240;

// The two events of a pair must return the same text, because it is the key in unseenBecause: a
// differing one would never be erased and he would tick slowly for good.
const char* reasonFor(SystemEvent e, bool& add) {
  switch (e) {
    case SystemEvent::displaySlept: add = true; return "display asleep";
    case SystemEvent::displayWoke: add = false; return "display asleep";
    case SystemEvent::sessionResignedActive: add = true; return "another session";
    case SystemEvent::sessionBecameActive: add = false; return "another session";
    case SystemEvent::screenLocked: add = true; return "locked";
    case SystemEvent::screenUnlocked: add = false; return "locked";
    case SystemEvent::screensaverStarted: add = true; return "screensaver";
    case SystemEvent::screensaverStopped: add = false; return "screensaver";
  }
  // Any other event becomes an erase of the empty string, which the observer never inserts, so
  // nothing changes.
  add = false;
  return "";
}

}  // namespace

PetController::PetController(Facilities& sys, Settings& settings, TimerStore& timerStore,
                             ContextMenu* contextMenu, ActivityPort& activities)
    : sys(sys),
      settings(settings),
      timerStore(timerStore),
      contextMenu(contextMenu),
      activities(activities),
      tracker(std::make_unique<WindowTracker>(sys)),
      self_(std::make_shared<PetController*>(this)) {
  startedAt = sys.clock->now();
  body.windPhase = sys.random->uniform(0, 6);
  hover.lastPointer = sys.pointer->location();
  // Callbacks handed to longer-lived objects hold this weak handle instead of a bare this. Once
  // self_ is gone, lock() fails and a late call does nothing.
  std::weak_ptr<PetController*> weak = self_;
  settings.onChange = [weak] {
    if (auto self = weak.lock()) (*self)->applySettings();
  };
  sys.desktops->setOnChange([weak] {
    if (auto self = weak.lock()) (*self)->spaceChanged();
  });
}

PetController::~PetController() {
  if (timer_) sys.runLoop->cancel(timer_);
  activities.watchTimersWhileOff(*this, false);
  // Dropped by hand so that callbacks stop finding him before any of the members they use is
  // destroyed.
  self_.reset();
}

// The order matters: windows are refreshed before the census is taken, and he is placed before
// applySettings, which starts the ticking and can bring the panel to the front.
void PetController::start() {
  buildPanel();
  // Without the desktop calls the panel can't be moved from one desktop to another, so it is put
  // on all of them.
  if (!DisplayDesktops::available(*sys.desktops) && panel) panel->setOnAllDesktops(true);
  tracker->refreshAll();
  takeCensus();
  resetOntoSurface();
  applySettings();
  observeUnseenReasons();
  startedAt = sys.clock->now();
  // A Focus change reaches him through the filter; the first read answers
  // later, through the same callback.
  std::weak_ptr<PetController*> weak = self_;
  focusFilter.onChange = [weak](bool goesHome) {
    if (auto self = weak.lock()) (*self)->focusChanged(goesHome);
  };
  focusFilter.readCurrent();
  // The name he has at launch gets no fanfare.
  fanfare.knownName = sys.defaults->stringValue("friendName").value_or("");
  // Filled before desktop() looks up the one he stands on. A homeSpace of 0 means that none was
  // found, and the panel is then left where it is.
  spaces.desktops = DisplayDesktops::all(*sys.desktops);
  const DisplayDesktops* here = desktop(Point{x, y});
  spaces.homeSpace = here ? here->current : 0;
  // His panel lives on his desktop alone, and goes where he goes.
  if (panel && spaces.homeSpace != 0) DisplayDesktops::move(*sys.desktops, *panel, spaces.homeSpace);

  std::string line = "desktops: " + desktopsSummary();
  if (!DisplayDesktops::available(*sys.desktops)) line += " (desktop calls missing: on every desktop)";
  log(line);
}

// Runs at start and again on each settings change, so every step has to bear repeating in either
// state.
void PetController::applySettings() {
  buildPanel();
  log(settings.standOnWindows() ? "settings applied (windows on)" : "settings applied (WALK ON WINDOWS IS OFF)");
  if (!settings.stayOnDroppedWindow()) keepOff.homeWindowID.reset();
  rereadKeptOffApps();
  if (sys.defaults->boolValue("enabled")) {
    activities.watchTimersWhileOff(*this, false);
    // A running timer is left alone; restarting it on each change would also reset lastTick.
    if (!timer_) scheduleTick();
    if (panel && !panel->isVisible() && !home.goneHome) orderPanelFront();
  } else {
    if (timer_) sys.runLoop->cancel(timer_);
    // Zero means that no timer runs. With the old handle left here, switching him on again would
    // skip scheduleTick and he would stand still.
    timer_ = 0;
    // Switching him off ends an alarm as the menu's stop does (later
    // settings changes while off leave a newly ringing one be).
    if (!switchedOff() && alarmRinging()) activities.stopAlarm(*this, "switched off");
    letGo("switched off while held: let go where he is");
    if (panel) panel->orderOut();
    activities.putAwayShoppingProps(*this);
    // No frames place his props while he is off: none is left hanging.
    putAwayProps();
    // With the tick stopped, the activities take over watching the timers; the branch above ends
    // that watch when he is switched on.
    activities.watchTimersWhileOff(*this, true);
  }
  syncWindows();
  if (panel) panel->setNeedsDisplay();
}

// Creates the panel and its view on the first call and afterwards only fits them to the current
// size, so it can be called at any time.
void PetController::buildPanel() {
  const double pad = bySize(18.4, 23.8, 32.8);
  const double height = units(kPanelBaseUnits) + pad + 4;
  const double width = std::max(kPanelMinWidth, height);
  if (panel) {
    const Rect frame = panel->frame();
    if (frame.width() != width || frame.height() != height) {
      // The origin is kept, so a new size grows or shrinks the panel from that corner.
      panel->setFrame(Rect(frame.origin, Size{width, height}));
    }
  } else {
    petView = std::make_shared<PetView>();
    petView->menu = contextMenu;
    // The panel shares ownership of the view, so the mouse handlers can't count on the controller
    // still being there.
    std::weak_ptr<PetController*> weak = self_;
    petView->onMouseDown = [weak](Point p) {
      if (auto self = weak.lock()) (*self)->mouseDown(p);
    };
    petView->onMouseDragged = [weak](Point p) {
      if (auto self = weak.lock()) (*self)->mouseDragged(p);
    };
    petView->onMouseUp = [weak](Point p) {
      if (auto self = weak.lock()) (*self)->mouseUp(p);
    };
    panel = sys.panels->create(petView, Rect(0, 0, width, height));
    panel->setIgnoresMouse(false);
  }
  // Set on every call, because all three values follow the size setting even when the panel
  // already exists.
  petView->bodyWidth = bodyWidth();
  petView->bodyHeight = unit();
  petView->pad = pad;
}

// Replaces any running timer with one at the rate that fits now: 60 times a second with a
// tolerance of 2 ms while he can be seen, twice a second with 100 ms while he can't.
void PetController::scheduleTick() {
  if (timer_) sys.runLoop->cancel(timer_);
  // Restarted with the timer, so that time spent without one isn't counted as part of the first
  // step.
  lastTick = sys.clock->now();
  const bool seen = unseenBecause.empty();
  std::weak_ptr<PetController*> weak = self_;
  timer_ = sys.runLoop->scheduleRepeating(seen ? 1.0 / 60 : 0.5, seen ? 0.002 : 0.1, [weak] {
    if (auto self = weak.lock()) (*self)->tick();
  });
}

void PetController::observeUnseenReasons() {
  std::weak_ptr<PetController*> weak = self_;
  sys.systemEvents->observe([weak](SystemEvent e) {
    auto self = weak.lock();
    if (!self) return;
    PetController& c = **self;
    bool add = false;
    const std::string reason = reasonFor(e, add);
    // A copy from before the change, which lets unseenBecauseChanged tell a real switch from one
    // more reason on the pile.
    const auto before = c.unseenBecause;
    if (add) {
      c.unseenBecause.insert(reason);
    } else {
      c.unseenBecause.erase(reason);
    }
    c.unseenBecauseChanged(before);
  });
}

void PetController::unseenBecauseChanged(const std::set<std::string>& before) {
  // Only the step between no reason and some reason counts. If the display sleeps and the screen
  // then locks, the second event ends here, and unlocking alone keeps him slow until the display
  // wakes.
  if (before.empty() == unseenBecause.empty()) return;
  if (unseenBecause.empty()) {
    log("seen again: full speed");
  } else {
    // A std::set iterates in ascending order already.
    std::string reasons;
    for (const auto& r : unseenBecause) {
      if (!reasons.empty()) reasons += ", ";
      reasons += r;
    }
    log("nobody can see him (" + reasons + "): ticking slowly");
  }
  sys.panels->holdDrawing(!unseenBecause.empty());
  if (sys.pointer) sys.pointer->holdReadings(!unseenBecause.empty());
  // While he is switched off there is no timer, and none may be started here. scheduleTick reads
  // the reasons itself when he is switched on again.
  if (timer_) scheduleTick();
}

void PetController::menuOpened() { frozen = true; }
void PetController::menuClosed() { frozen = false; }

void PetController::log(std::string_view message) {
  char numbers[160];
  // The plus flag prints the sign of facing in both directions. An overlong result is cut to the
  // buffer and still ends in a null, so appending it below stays within bounds.
  std::snprintf(numbers, sizeof numbers, " x=%.0f y=%.0f face=%+.0f energy=%.2f", x, y, facing, body.energy);
  std::string line;
  line.reserve(message.size() + 16 + sizeof numbers);
  line.append(message);
  line += " | ";
  line += stateName(state);
  line += numbers;
  sys.log->write(line);
}

}  // namespace mossbit
