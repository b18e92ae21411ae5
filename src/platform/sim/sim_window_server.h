#pragma once
// The simulated window server: a scriptable stack of other applications'
// windows (front to back), a notification banner, and a Dock window with the
// area it reserves. Frames are given in the program's coordinates and handed
// out in the window server's top-left coordinates, as on a real desktop.
//
//   auto& ws = desk.extras->windowServer;
//   auto id = ws.addWindow(Rect(100, 200, 400, 300), 4242, "Editor");
//   ws.moveWindow(id, Rect(120, 200, 400, 300));
//   ws.setDock(Rect(400, 0, 800, 60));
//   ws.unlistedWindows.push_back(Rect(0, 0, 1440, 26));  // a taskbar, no Dock

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_core.h"
#include "platform/window_server.h"

namespace mossbit::sim {

// One list entry; every value may be left out to script a malformed entry.
struct SimWindow {
  std::optional<std::uint32_t> id;
  std::optional<std::int64_t> layer = 0;
  std::optional<Rect> frame;  // program coordinates
  std::optional<std::int32_t> pid;
  std::optional<std::string> owner;
  std::optional<double> alpha = 1.0;
  bool onScreen = true;  // false: hidden or minimised (only in the full list)
  bool fullScreen = false;  // the window asked to be shown full screen
  bool maximised = false;   // maximised on either axis
  bool notificationType = false;  // a notification popup by its own word
  std::uint32_t popupsShown = 0;  // counted as the X server's news would count them
};

class SimWindowServer : public WindowServer {
 public:
  explicit SimWindowServer(const SimScreens& screens) : screens_(screens) {}

  const std::vector<WindowInfo>* windowList(WindowListOption option) override;
  std::optional<WindowInfo> windowInfo(std::uint32_t number) override;
  std::optional<DockRectAnswer> dockRect() override;
  std::optional<Rect> dockStrutRect() override;
  std::optional<DockPreferences> dockPreferences() override { return preferences; }
  std::vector<Rect> windowsWithin(const Rect& area) override;

  // ---- scripting ----
  // A new window in front of all others; answers its id.
  std::uint32_t addWindow(const Rect& frame, std::int32_t pid = 1000, std::string owner = "App");
  // A window behind all others; answers its id.
  std::uint32_t addWindowBehind(const Rect& frame, std::int32_t pid = 1000, std::string owner = "App");
  // Any entry, as given, in front of all others (ids are not checked).
  void addEntry(SimWindow entry);
  // A notification window that grows by a popup shows one more; so does
  // any window put on screen again. `moved` hears of each move.
  void moveWindow(std::uint32_t id, const Rect& frame);
  std::function<void(std::uint32_t id)> moved;
  void removeWindow(std::uint32_t id);
  void raiseWindow(std::uint32_t id);
  void setOnScreen(std::uint32_t id, bool onScreen);
  // The entry of a window, to change any value; null when unknown.
  SimWindow* window(std::uint32_t id);
  void removeAll();
  // Windows front to back (after scripting).
  const std::vector<SimWindow>& windows() const { return windows_; }

  // A notification popup's window, as a notification server shows it, in
  // front of everything; answers its id.
  std::uint32_t showBanner(const Rect& frame);

  // A Dock window on the bottom of a screen: its frame answers dockRect and
  // it reserves its height at that screen's bottom (dockStrutRect). A null
  // rectangle removes it. The screens' visible frames are not changed: give
  // the Dock's screen its bottom gap with SimScreens::setScreens.
  void setDock(const Rect& frame);

  bool onScreenListReadable = true;
  bool allListReadable = true;
  bool dockLookupAvailable = true;  // false: the exact Dock source is absent
  std::optional<Rect> strutOverride;  // replaces the reserved area when set (program coordinates)
  std::optional<DockPreferences> preferences;  // none, as on X11
  // Windows shown outside the lists (program coordinates): a window
  // manager's own bar such as icewm's taskbar, which is no Dock window.
  std::vector<Rect> unlistedWindows;

  // How often each list was asked for.
  int onScreenListCalls = 0;
  int allListCalls = 0;
  int dockRectCalls = 0;

 private:
  std::uint32_t nextId();
  double primaryHeight() const;
  Rect toTopLeft(const Rect& r) const;
  void fill(std::vector<WindowInfo>& out, bool onScreenOnly) const;

  const SimScreens& screens_;
  std::vector<SimWindow> windows_;
  std::optional<Rect> dockFrame_;
  std::uint32_t lastId_ = 100;
  std::vector<WindowInfo> onScreenList_;
  std::vector<WindowInfo> allList_;
  bool onScreenDirty_ = true;
  bool allDirty_ = true;
  double listHeight_ = -1;  // the primary height the lists were made with
};

}  // namespace mossbit::sim
