#include "platform/linux/linux_platform.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/defaults.h"
#include "platform/held_panels.h"
#include "platform/repeat_limit.h"
#include "platform/linux/autostart_login_item.h"
#include "platform/linux/canberra_sounds.h"
#include "platform/linux/dbus_notifications.h"
#include "platform/linux/do_not_disturb.h"
#include "platform/linux/journal_log.h"
#include "platform/linux/proc_host.h"
#include "platform/linux/qt_run_loop.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/session_events.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random.h"
#include "platform/linux/tray_colors.h"
#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_desktops.h"
#include "platform/linux/x11_panels.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_window_server.h"
#include "platform/linux/x11_workspace.h"

namespace mossbit::native {

namespace {
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

namespace {
// A value of a D-Bus address: bytes outside the few it allows as they are
// are written %XX.
std::string busAddressValue(const std::string& raw) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}
}  // namespace

std::string useOnlyARunningSessionBus() {
  if (envSet("DBUS_SESSION_BUS_ADDRESS")) return std::string();
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    const std::string path = std::string(runtime) + "/bus";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busAddressValue(path)).c_str(), 1);
      return "session bus: " + path + " (DBUS_SESSION_BUS_ADDRESS is not set)";
    }
  }
  // An address of no known kind: every connection fails at once, and nothing
  // is started for it.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  return "session bus: none (DBUS_SESSION_BUS_ADDRESS is not set and there is no user bus); no notifications and "
         "no screensaver watch";
}

bool canOpenX11Display(std::string* why) {
  if (!envSet("DISPLAY")) {
    if (why) {
      *why = envSet("WAYLAND_DISPLAY")
                 ? "this is a Wayland session without X11 support (DISPLAY is not set); Mossbit needs X11 (XWayland)"
                 : "no X display (DISPLAY is not set); Mossbit needs an X11 session";
    }
    return false;
  }
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  const bool ok = c && !xcb_connection_has_error(c);
  if (c) xcb_disconnect(c);
  if (!ok && why) *why = std::string("cannot open the X display ") + std::getenv("DISPLAY");
  return ok;
}

Point pointsToToolkit(Point p) {
  const auto* x = X11Connection::instance();
  return x ? x->mapping().pointsToLogical(p) : mappingFromQtScreens().pointsToLogical(p);
}

LinuxPlatform::LinuxPlatform(const LinuxPlatformOptions& options) {
  log_ = std::make_unique<JournalLog>(options.logToStderr);
  clock = std::make_unique<SystemClock>();
  runLoop = std::make_unique<QtRunLoop>();
  random = std::make_unique<SystemRandom>(options.seed);
  std::string path = options.defaultsPath;
  FolderProblem problem;
  if (path.empty()) {
    if (const auto dir = configDirectory(&problem)) path = *dir + "/defaults.json";
  }
  if (path.empty()) {
    // Nowhere safe to keep them: he still runs, with what is changed kept
    // until he ends, and the user is told as of a failed save.
    log_->write("defaults: cannot keep the settings in " +
                (problem.folder.empty() ? "a folder" : shortenedPath(problem.folder)) + " (" + problem.reason +
                "); settings are not saved in this run");
    defaults = std::make_unique<Defaults>(std::make_unique<UnusableFolderStorage>(problem.folder, problem.reason),
                                          runLoop.get(), log_.get());
  } else {
    defaults = std::make_unique<Defaults>(std::make_unique<FileDefaultsStorage>(path), runLoop.get(), log_.get());
  }

  x11_ = X11Connection::instance();
  if (x11_) logClosesKeptFromToolkit();
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  wayland_ = envSet("WAYLAND_DISPLAY") || (sessionType && std::string(sessionType) == "wayland");

  screens = std::make_unique<QtScreens>();
  const std::string displayId = screens->mainScreen() ? screens->mainScreen()->id : std::string("none");
  desktops = std::make_unique<X11Desktops>(x11_, displayId);
  panels = std::make_unique<X11Panels>(x11_, desktops.get(), log_.get());
  heldPanels = std::make_unique<HeldPanels>(*panels);
  pointer = std::make_unique<X11Pointer>(x11_);
  host = std::make_unique<ProcHost>("", log_.get());
  systemEvents = std::make_unique<SessionEvents>(log_.get(), x11_);
  // Under Wayland the X server shows only XWayland's windows: none to walk on.
  windowServer = std::make_unique<X11WindowServer>(wayland_ ? nullptr : x11_, static_cast<std::int32_t>(::getpid()));
  // A dock along a screen's bottom ends its visible frame, whether or not
  // the window manager counts the room it takes.
  windowServer->setOnDockFramesChange(
      [s = screens.get()](const std::vector<Rect>& frames) { s->setDockFrames(frames); });
  // His panels stand in front of other programs' windows: the window list
  // knows which of the root's children hold them.
  panels->setTopLevels([ws = windowServer.get()](std::uint32_t topLevel) {
    switch (ws->topLevelOf(topLevel)) {
      case X11WindowServer::TopLevel::window: return StackRole::window;
      case X11WindowServer::TopLevel::dock: return StackRole::bar;
      case X11WindowServer::TopLevel::unknown: break;
    }
    return StackRole::other;
  });
  windowServer->setOnTopLevelKnown([p = panels.get()] { p->topLevelsChanged(); });
  workspace = std::make_unique<X11Workspace>(windowServer.get(), log_.get());
  // Reads the consent through the platform and the windows from the window server's cache.
  accessibility = std::make_unique<X11Accessibility>(facilities_, wayland_ ? nullptr : x11_, windowServer.get());
  notifications = std::make_unique<DBusNotifications>(QDBusConnection::sessionBus(), log_.get());
  focus = std::make_unique<DoNotDisturb>(QDBusConnection::sessionBus(), log_.get());
  sounds = std::make_unique<CanberraSounds>(log_.get());
  loginItem = std::make_unique<AutostartLoginItem>();
  trayColors = std::make_unique<X11TrayColors>(x11_, log_.get());
  if (options.traceTicks) {
    runLoop->traceTicks(log_.get());
    panels->traceCounts(log_.get());
  }
  wire();

  if (!x11_) log_->write("session: not on X11; he sees no windows and walks the screen bottoms");
  else if (wayland_) log_->write("session: Wayland; he sees no other applications' windows and walks the screen bottoms");
}

void LinuxPlatform::logClosesKeptFromToolkit() {
  // Another program may send them by the thousand: a line a minute at most,
  // the next one saying how many went without one.
  auto limit = std::make_shared<RepeatLimit>(1, 1, 60.0);
  x11_->onCloseKeptFromToolkit = [log = log_.get(), limit](const char* what) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::size_t before = 0;
    for (const auto& left : limit->takeLeftOut(now)) before += left.count;
    if (!limit->admit("close", now)) return;
    log->write(std::string("ignored a request from another program to close ") + what +
               ", a window no window manager manages" +
               (before ? "; " + std::to_string(before) + " more such requests were ignored without a line before it"
                       : std::string()));
  };
}

LinuxPlatform::~LinuxPlatform() {
  if (defaults) defaults->flush();
  // The X11 facilities go before the defaults and the log they write to.
  if (x11_) x11_->onCloseKeptFromToolkit = nullptr;
  trayColors.reset();
  systemEvents.reset();
  focus.reset();
  notifications.reset();
  accessibility.reset();
  workspace.reset();
  if (panels) panels->setTopLevels(nullptr);
  windowServer.reset();
  pointer.reset();
  heldPanels.reset();
  panels.reset();
  desktops.reset();
  screens.reset();
  defaults.reset();
}

void LinuxPlatform::wire() {
  Facilities& p = facilities_;
  p.clock = clock.get();
  p.runLoop = runLoop.get();
  p.random = random.get();
  p.log = log_.get();
  p.defaults = defaults.get();
  p.screens = screens.get();
  p.pointer = pointer.get();
  p.host = host.get();
  p.systemEvents = systemEvents.get();
  p.desktops = desktops.get();
  p.focus = focus.get();
  p.panels = heldPanels.get();
  p.windowServer = windowServer.get();
  p.workspace = workspace.get();
  p.accessibility = accessibility.get();
  p.notifications = notifications.get();
  p.sounds = sounds.get();
  p.loginItem = loginItem.get();
  p.trayColors = trayColors.get();
  p.ownPid = static_cast<int>(::getpid());
}

}  // namespace mossbit::native
