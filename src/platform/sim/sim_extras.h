#pragma once
// The simulated facilities beyond the basic ones. Each gets a member here and
// a line in wire(); their classes live in their own sim_*.h files.

#include "platform/facilities.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_desktops.h"
#include "platform/sim/sim_focus.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_login_item.h"
#include "platform/sim/sim_notifications.h"
#include "platform/sim/sim_tray_colors.h"
#include "platform/sim/sim_window_server.h"
#include "platform/sim/sim_workspace.h"

namespace mossbit::sim {

class SimDesktop;

struct SimDesktop::Extras {
  explicit Extras(SimDesktop& desk) : desk(desk) {}
  void wire(Facilities& p) {
    p.desktops = &desktops;
    p.focus = &focus;
    p.windowServer = &windowServer;
    p.workspace = &workspace;
    p.accessibility = &accessibility;
    p.notifications = &notifications;
    p.sounds = &sounds;
    p.loginItem = &loginItem;
    p.trayColors = &trayColors;
  }
  SimDesktop& desk;
  SimDesktops desktops;
  SimFocus focus{desk.runLoop};
  SimWindowServer windowServer{desk.screens};
  SimWorkspace workspace;
  SimAccessibility accessibility{windowServer, desk.screens, *desk.defaults};
  SimNotifications notifications;
  SimSounds sounds;
  SimLoginItem loginItem;
  SimTrayColors trayColors;
};

}  // namespace mossbit::sim
