#pragma once
// His own windows and his place in the stack on a real window manager, as
// the end-to-end tests read them from the X server: his Settings, Timers
// and message windows found by their titles, his panel's window, where a
// window's top-level window stands among the root's shown children, a
// desktop under a window manager named.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace e2e {

inline constexpr const char* kStarted = R"(^settings applied \(windows on\))";

// He keeps still: the keyboard stays with the windows, and he stays on the ground.
inline void writeStillSettings(const Desktop& desk) {
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json")
      << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "trait_energy": 0, "env_wind": 0, "settingsPane": "general"})";
}

// A shown window of his with this exact title; empty when none is.
inline std::string hisWindow(const Desktop& desk, const std::string& title) {
  std::istringstream in(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out);
  std::string id;
  in >> id;
  return id;
}

inline std::string waitForWindow(const Desktop& desk, const std::string& title, double seconds = 10) {
  std::string id;
  waitUntil([&] { return !(id = hisWindow(desk, title)).empty(); }, seconds);
  return id;
}

// Opens his Settings or Timers window as his menu does ("settings",
// "timers"); its id once it shows, empty when it does not.
inline std::string opened(App& app, const Desktop& desk, const std::string& which) {
  app.process().writeLine(which);
  return waitForWindow(desk, which == "settings" ? "Mossbit Settings" : "Timers");
}

// The root's child holding `window` (the window manager's frame, or the
// window itself), in decimal; empty when it is gone.
inline std::string rootChild(const Desktop& desk, const std::string& window) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(desk.display().c_str(), &screen);
  std::string out;
  if (c && !xcb_connection_has_error(c)) {
    auto id = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    for (int depth = 0; depth < 8 && id; ++depth) {
      auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
      if (!tree) break;
      const bool top = tree->parent == tree->root;
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (top) {
        out = std::to_string(id);
        break;
      }
      id = parent;
    }
  }
  if (c) xcb_disconnect(c);
  return out;
}

// Where `window` stands among the root's shown children, bottom to top; -1
// when it is not shown.
inline int level(const Desktop& desk, const std::string& window) {
  const std::string child = rootChild(desk, window);
  const auto tops = desk.mappedTopLevels();
  const auto it = std::find(tops.begin(), tops.end(), child);
  return child.empty() || it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
}

// `lower` is shown below `upper`, both shown, within `seconds`.
inline bool below(const Desktop& desk, const std::string& lower, const std::string& upper, double seconds = 5) {
  return waitUntil(
      [&] {
        const int l = level(desk, lower), u = level(desk, upper);
        return l >= 0 && u >= 0 && l < u;
      },
      seconds);
}

inline std::string hisPanel(const Desktop& desk) {
  std::string id;
  waitUntil(
      [&] {
        const auto ids = creatureWindows(desk);
        if (!ids.empty()) id = ids.front();
        return !ids.empty();
      },
      10);
  return id;
}

inline std::string stackDump(const Desktop& desk, const std::vector<std::pair<std::string, std::string>>& named) {
  std::ostringstream out;
  for (const auto& [name, id] : named) out << name << " " << id << " at " << level(desk, id) << "; ";
  return out.str();
}

// The active window's id, decimal; empty when there is none.
inline std::string activeWindow(const Desktop& desk) {
  std::istringstream in(desk.runCommand({"xdotool", "getactivewindow"}).out);
  std::string id;
  in >> id;
  return id;
}

// Whether `ok` holds on every look for `seconds` (it may not hold at first).
inline bool holdsFor(const std::function<bool()>& ok, double seconds) {
  for (const double end = e2e::seconds() + seconds; e2e::seconds() < end; sleepFor(0.1)) {
    if (!ok()) return false;
  }
  return ok();
}

// A desktop under the window manager named (xfwm4 composites itself).
inline Desktop::Options under(const std::string& windowManager, bool firstRun = false) {
  Desktop::Options o;
  o.windowManagerName = windowManager;
  o.compositor = windowManager != "xfwm4";
  o.firstRun = firstRun;
  return o;
}

// Failures of the tries, one a line.
inline std::string listed(const std::vector<std::string>& faults) {
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  return all;
}

}  // namespace e2e
