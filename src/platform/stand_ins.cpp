// The do-nothing facilities every slot of Facilities starts with: each
// answers as a desktop where that facility has nothing to say.

#include <memory>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktops.h"
#include "platform/facilities.h"
#include "platform/focus.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/login_item.h"
#include "platform/notifications.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/run_loop.h"
#include "platform/screens.h"
#include "platform/sounds.h"
#include "platform/system_events.h"
#include "platform/tray_colors.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace mossbit::standIn {

namespace {

// Never goes backwards and is never near 0 (0 means "never").
class StillClock : public Clock {
 public:
  double now() const override { return 1e6; }
  // Equal to startOfLocalDay, so the time passed since the start of the day comes out as 0.
  double wallNow() const override { return 0; }
  LocalDateTime localDateTime(double) const override { return {}; }
  double startOfLocalDay(double) const override { return 0; }
};

// Callbacks are dropped rather than queued, so work handed to this loop does not run, and code
// that waits for a timer or a post waits for good. Every schedule call returns the same id, 0,
// which cancel accepts and ignores.
class IdleRunLoop : public RunLoop {
 public:
  TimerId scheduleRepeating(double, double, std::function<void()>) override { return 0; }
  TimerId scheduleOnce(double, std::function<void()>) override { return 0; }
  void cancel(TimerId) override {}
  void post(std::function<void()>) override {}
  double intervalOf(TimerId) const override { return 0; }
};

// Both draws give the midpoint, so a value scaled to a range lands at its centre: 2 + 0.5 * (6 -
// 2) is 4. A loop that redraws until it gets a different value would not end.
class MiddleRandom : public Random {
 public:
  double next01() override { return 0.5; }
  double nextClosed01() override { return 0.5; }
};

class SilentLog : public Log {
 public:
  void write(std::string_view) override {}
};

class NoScreens : public Screens {
 public:
  const std::vector<ScreenInfo>& screens() const override { return none_; }
  void setOnChange(std::function<void()>) override {}

 private:
  // Held as a member because screens() returns a reference, which must outlive the call.
  std::vector<ScreenInfo> none_;
};

class NoPointer : public Pointer {
 public:
  // Far off every screen, so that nothing takes it for being near him.
  Point location() const override { return {-1e6, -1e6}; }
  bool altHeld() const override { return false; }
  unsigned buttons() const override { return 0; }
};

// Readings that can be absent come back as nullopt, while the two descriptive strings come back
// empty.
class NoHost : public Host {
 public:
  std::optional<CpuTicks> cpuTicks() override { return std::nullopt; }
  std::optional<ThermalState> thermalState() override { return std::nullopt; }
  std::string hardwareModel() override { return {}; }
  std::string osVersion() override { return {}; }
};

class NoSystemEvents : public SystemEvents {
 public:
  void observe(std::function<void(SystemEvent)>) override {}
};

// Remembers its content and its frame and ignores every other setting. The getters therefore
// report fixed values: after orderFront the panel is still not visible, and after setAlpha(0) its
// alpha is still 1.
class NoPanel : public Panel {
 public:
  NoPanel(std::shared_ptr<PanelContent> content, const Rect& frame) : content_(std::move(content)), frame_(frame) {}
  // Dereferenced without a check, so the panel must be created with non-null content.
  PanelContent& content() override { return *content_; }
  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame) override { frame_ = frame; }
  bool isVisible() const override { return false; }
  void orderFront() override {}
  void orderOut() override {}
  void orderAbove(const Panel&) override {}
  void orderBelow(const Panel&) override {}
  void setAboveEverything(bool) override {}
  bool aboveEverything() const override { return false; }
  void setIgnoresMouse(bool) override {}
  void setInputRegion(const std::vector<Rect>&) override {}
  double alpha() const override { return 1; }
  void setAlpha(double) override {}
  // No animation runs, so completion is reported at once, inside the call itself. Callers that
  // chain a step on the end of a fade still get there, but must be ready for `done` to run before
  // animateAlpha returns. An empty function is skipped because calling it would throw.
  void animateAlpha(double, double, std::function<void()> done) override {
    if (done) done();
  }
  void setOnAllDesktops(bool) override {}
  bool onAllDesktops() const override { return true; }
  void setDesktop(std::uint64_t) override {}
  std::uint64_t desktop() const override { return 0; }
  std::optional<Rect> drawnFrame() const override { return std::nullopt; }
  void setNeedsDisplay() override {}
  void display() override {}
  std::uint32_t windowId() const override { return 0; }

 private:
  // Shared ownership keeps the content alive at least as long as the panel, so the reference from
  // content() holds while the panel exists.
  std::shared_ptr<PanelContent> content_;
  Rect frame_;
};

class NoPanels : public Panels {
 public:
  // Each call makes a separate panel owned by the caller, unlike the facilities themselves, which
  // are shared objects.
  std::unique_ptr<Panel> create(std::shared_ptr<PanelContent> content, const Rect& frame) override {
    return std::make_unique<NoPanel>(std::move(content), frame);
  }
};

class NoWindowServer : public WindowServer {
 public:
  // An empty list, not null: null would mean that the list could not be read, whereas here it
  // reads fine and holds no windows.
  const std::vector<WindowInfo>* windowList(WindowListOption) override { return &none_; }
  std::optional<WindowInfo> windowInfo(std::uint32_t) override { return std::nullopt; }
  // No answer at all, rather than a failure status, tells the caller that this desktop has no way
  // to ask for the Dock.
  std::optional<DockRectAnswer> dockRect() override { return std::nullopt; }
  std::optional<Rect> dockStrutRect() override { return std::nullopt; }
  std::optional<DockPreferences> dockPreferences() override { return std::nullopt; }
  std::vector<Rect> windowsWithin(const Rect&) override { return {}; }

 private:
  std::vector<WindowInfo> none_;
};

class NoWorkspace : public Workspace {
 public:
  std::optional<RunningApplication> application(std::int32_t) override { return std::nullopt; }
  std::vector<RunningApplication> runningApplications() override { return {}; }
  std::optional<InstalledApplication> installedApplication(std::string_view) override { return std::nullopt; }
  std::optional<InstalledApplication> applicationAt(const std::string&) override { return std::nullopt; }
};

class NoDesktops : public Desktops {
 public:
  int count() const override { return 0; }
  std::uint64_t current() const override { return 0; }
  // displayId and names return references, so the empty values behind them are members and not
  // temporaries.
  const std::string& displayId() const override { return noId_; }
  const std::vector<std::string>& names() const override { return none_; }
  void setOnChange(std::function<void()>) override {}

 protected:
  bool readable() const override { return false; }

 private:
  std::string noId_;
  std::vector<std::string> none_;
};

class NoFocus : public Focus {
 public:
  void watch(std::function<void(bool)>) override {}
};

class NoAccessibility : public Accessibility {
 public:
  bool trusted() const override { return false; }
  // nullopt keeps "could not ask" apart from an empty vector, which would say that the process has
  // no windows.
  std::optional<std::vector<std::uint32_t>> windows(std::int32_t) override { return std::nullopt; }
  std::optional<Point> position(std::uint32_t) override { return std::nullopt; }
  std::optional<Size> size(std::uint32_t) override { return std::nullopt; }
  bool setPosition(std::uint32_t, Point) override { return false; }
  bool putBack(std::uint32_t, double) override { return false; }
  bool heldInPlace(std::uint32_t) override { return false; }
  // The vector is left untouched, so anything the caller had in it is still there afterwards.
  void placesSeen(std::uint32_t, std::vector<Point>&) override {}
  void forgetPlaces(std::uint32_t) override {}
};

class NoNotifications : public Notifications {
 public:
  void post(const NotificationRequest&) override {}
  void setOnOpened(std::function<void(const std::string&)>) override {}
};

class NoSounds : public Sounds {
 public:
  void play(std::string_view) override {}
};

// Nowhere to register: the program cannot start itself at login.
class NoLoginItem : public LoginItem {
 public:
  // Stays notFound whatever is called, as registerItem changes no state and just returns its
  // message.
  Status status() const override { return Status::notFound; }
  std::optional<std::string> registerItem() override {
    return std::string("This desktop offers no way to start programs at login.");
  }
  std::optional<std::string> unregisterItem() override { return std::nullopt; }
};

// No tray, or none whose colours can be known: the theme decides.
class NoTrayColors : public TrayColors {
 public:
  std::optional<TrayColor> foreground() const override { return std::nullopt; }
  std::optional<TrayColor> backdrop() const override { return std::nullopt; }
  void setOnChange(std::function<void()>) override {}
};

}  // namespace

// Like the accessors below, this builds its object on the first call and returns that same one
// from then on. Initialisation of a local static is thread-safe, and the reference stays good
// until static objects are destroyed at program exit.
Clock& clock() {
  static StillClock c;
  return c;
}
RunLoop& runLoop() {
  static IdleRunLoop r;
  return r;
}
Random& random() {
  static MiddleRandom r;
  return r;
}
Log& log() {
  static SilentLog l;
  return l;
}
// Unlike the fixed answers around it, this object can take in values. All who use this accessor
// share them, so a value written in one place is seen in another for the rest of the run.
Defaults& defaults() {
  // Kept in memory only and saved at once (no run loop): nothing reaches a file.
  static Defaults d(std::make_unique<MemoryDefaultsStorage>(), nullptr, nullptr);
  return d;
}
Screens& screens() {
  static NoScreens s;
  return s;
}
Pointer& pointer() {
  static NoPointer p;
  return p;
}
Host& host() {
  static NoHost h;
  return h;
}
SystemEvents& systemEvents() {
  static NoSystemEvents e;
  return e;
}
// What is shared is the factory, which has no state of its own; the panels it makes are
// independent of one another.
Panels& panels() {
  static NoPanels p;
  return p;
}
WindowServer& windowServer() {
  static NoWindowServer w;
  return w;
}
Workspace& workspace() {
  static NoWorkspace w;
  return w;
}
Desktops& desktops() {
  static NoDesktops d;
  return d;
}
Focus& focus() {
  static NoFocus f;
  return f;
}
Accessibility& accessibility() {
  static NoAccessibility a;
  return a;
}
Notifications& notifications() {
  static NoNotifications n;
  return n;
}
Sounds& sounds() {
  static NoSounds s;
  return s;
}
LoginItem& loginItem() {
  static NoLoginItem l;
  return l;
}
TrayColors& trayColors() {
  static NoTrayColors t;
  return t;
}

}  // namespace mossbit::standIn
