#pragma once
// The real desktop: every Linux facility, built once after the
// QApplication and gathered into one Facilities. A facility that is not
// built keeps its do-nothing stand-in.
//
// Adding a facility: a member below, built in the constructor in the order
// of its needs, and its pointer set in wire().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/facilities.h"
#include "platform/geometry.h"

namespace mossbit {
class Defaults;
class HeldPanels;
}

namespace mossbit::native {

class X11Connection;
class SystemClock;
class QtRunLoop;
class SystemRandom;
class JournalLog;
class QtScreens;
class X11Pointer;
class ProcHost;
class SessionEvents;
class X11Desktops;
class X11Panels;
class X11Accessibility;
class X11WindowServer;
class X11Workspace;
class DBusNotifications;
class DoNotDisturb;
class CanberraSounds;
class AutostartLoginItem;
class X11TrayColors;

struct LinuxPlatformOptions {
  bool logToStderr = false;               // every log line also on standard error
  std::optional<std::uint64_t> seed;      // a fixed random seed
  bool traceTicks = false;                // log the frame rate and the panels' work once a second
  std::string defaultsPath;               // empty: configDirectory() + "/defaults.json", or none saved
};

class LinuxPlatform {
 public:
  // Needs a running QGuiApplication (on xcb for the X11 facilities; without
  // X11 those answer as a desktop with nothing on it).
  explicit LinuxPlatform(const LinuxPlatformOptions& options);
  // Saves pending defaults.
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Facilities& facilities() { return facilities_; }
  X11Connection* x11() const { return x11_; }
  JournalLog& log() { return *log_; }
  // Started in a Wayland session (through XWayland): other windows are out of sight.
  bool waylandSession() const { return wayland_; }

  std::unique_ptr<SystemClock> clock;
  std::unique_ptr<QtRunLoop> runLoop;
  std::unique_ptr<SystemRandom> random;
  std::unique_ptr<JournalLog> log_;
  std::unique_ptr<Defaults> defaults;
  std::unique_ptr<QtScreens> screens;
  std::unique_ptr<X11Pointer> pointer;
  std::unique_ptr<ProcHost> host;
  std::unique_ptr<SessionEvents> systemEvents;
  std::unique_ptr<X11Desktops> desktops;
  std::unique_ptr<X11Panels> panels;
  std::unique_ptr<HeldPanels> heldPanels;  // the panels as the logic has them: held while nobody can see
  std::unique_ptr<X11WindowServer> windowServer;
  std::unique_ptr<X11Workspace> workspace;
  std::unique_ptr<X11Accessibility> accessibility;
  std::unique_ptr<DBusNotifications> notifications;
  std::unique_ptr<DoNotDisturb> focus;
  std::unique_ptr<CanberraSounds> sounds;
  std::unique_ptr<AutostartLoginItem> loginItem;
  std::unique_ptr<X11TrayColors> trayColors;

 private:
  void wire();
  // Logs the close requests the X11 layer keeps from the toolkit.
  void logClosesKeptFromToolkit();
  X11Connection* x11_ = nullptr;
  bool wayland_ = false;
  Facilities facilities_;
};

// Keeps libdbus from starting a session bus of its own when none is named
// ("autolaunch": a bus for the display, and the services it starts, all
// outliving him). Without DBUS_SESSION_BUS_ADDRESS: the user's bus at
// $XDG_RUNTIME_DIR/bus when there is one, else no session bus at all. Call
// before anything asks for the bus. Answers a line for the log; empty when
// the address was given.
std::string useOnlyARunningSessionBus();

// Whether an X display can be opened, before Qt tries (Qt aborts when it
// cannot). On failure `why` says what is missing, for the user.
bool canOpenX11Display(std::string* why);

// The program's screen points as the toolkit's logical coordinates (origin
// top left, y down), over the screens as they are now; without X11
// (offscreen) over the toolkit's own screens. For the shell, which opens
// menus through the toolkit.
Point pointsToToolkit(Point p);

}  // namespace mossbit::native
