#pragma once
// Every facility the program uses from the system, gathered in one place so
// that the logic can be given either the real desktop or the simulated one.
//
// Every facility always exists: each slot starts out as a do-nothing stand-in
// (no windows, no desktops, no notifications, a clock that stands still ...),
// and a backend replaces the ones the system really has. So the logic never
// tests for a missing facility; where the system has none (Wayland, no
// D-Bus), it simply sees nothing happen.

namespace mossbit {

class Clock;
class RunLoop;
class Random;
class Log;
class Defaults;
class Screens;
class Pointer;
class Host;
class SystemEvents;
class Panels;
class WindowServer;
class Workspace;
class Desktops;
class Focus;
class Accessibility;
class Notifications;
class Sounds;
class LoginItem;
class TrayColors;

// The do-nothing stand-ins, one shared instance each (main thread only).
namespace standIn {
Clock& clock();
RunLoop& runLoop();
Random& random();
Log& log();
Defaults& defaults();
Screens& screens();
Pointer& pointer();
Host& host();
SystemEvents& systemEvents();
Panels& panels();
WindowServer& windowServer();
Workspace& workspace();
Desktops& desktops();
Focus& focus();
Accessibility& accessibility();
Notifications& notifications();
Sounds& sounds();
LoginItem& loginItem();
TrayColors& trayColors();
}  // namespace standIn

struct Facilities {
  Clock* clock = &standIn::clock();
  RunLoop* runLoop = &standIn::runLoop();
  Random* random = &standIn::random();
  Log* log = &standIn::log();
  Defaults* defaults = &standIn::defaults();
  Screens* screens = &standIn::screens();
  Pointer* pointer = &standIn::pointer();
  Host* host = &standIn::host();
  SystemEvents* systemEvents = &standIn::systemEvents();
  Panels* panels = &standIn::panels();
  WindowServer* windowServer = &standIn::windowServer();  // window lists and the Dock's sources
  Workspace* workspace = &standIn::workspace();           // running applications
  Desktops* desktops = &standIn::desktops();              // virtual desktops
  Focus* focus = &standIn::focus();                       // Do Not Disturb, standing for a Focus
  Accessibility* accessibility = &standIn::accessibility();  // moving other applications' windows
  Notifications* notifications = &standIn::notifications();
  Sounds* sounds = &standIn::sounds();
  LoginItem* loginItem = &standIn::loginItem();  // starting at login
  TrayColors* trayColors = &standIn::trayColors();  // the system tray's colours, for the plain icon
  int ownPid = 0;
};

}  // namespace mossbit
