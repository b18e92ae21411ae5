#pragma once
// Every facility the program uses from the system, gathered in one place so
// that the logic can be given either the real desktop or the simulated one.
// A facility that a build does not provide is null; its users carry on
// without it (the way a missing service is handled at run time).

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
class Accessibility;
class Notifications;
class Sounds;
class Focus;
class LoginItem;

struct Platform {
  Clock* clock = nullptr;
  RunLoop* runLoop = nullptr;
  Random* random = nullptr;
  Log* log = nullptr;
  Defaults* defaults = nullptr;
  Screens* screens = nullptr;
  Pointer* pointer = nullptr;
  Host* host = nullptr;
  SystemEvents* systemEvents = nullptr;
  Panels* panels = nullptr;
  WindowServer* windowServer = nullptr;  // window lists and the Dock's sources
  Workspace* workspace = nullptr;        // running applications
  Desktops* desktops = nullptr;          // virtual desktops
  Accessibility* accessibility = nullptr;  // moving other applications' windows
  Notifications* notifications = nullptr;
  Sounds* sounds = nullptr;
  Focus* focus = nullptr;          // do-not-disturb standing for a Focus
  LoginItem* loginItem = nullptr;  // launch at login
  int ownPid = 0;
};

}  // namespace mossbit
