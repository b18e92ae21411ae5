#pragma once
// The creature's brain: one object that owns everything of the creature and
// runs his life frame by frame. Its member functions live in several files of
// creature/ and activities/, one file per feature; its state is grouped in one
// struct per feature, each a base of the class so that the features read one
// another's state by name.
//
// Adding a feature: put its state struct in its own header (creature/ or
// activities/), add it to the bases below, declare its member functions in
// the feature's section, and define them in the feature's .cpp file.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "creature/core_state.h"
#include "creature/depth_state.h"
#include "creature/look_inputs.h"
#include "creature/look_state.h"
#include "creature/state.h"
#include "platform/geometry.h"
#include "platform/platform.h"

namespace mossbit {

class ContextMenu;
class Settings;
class TimerStore;
class MacLoad;
class Panel;
class PetView;
class WindowTracker;

class PetController : public CoreState,
                      public LookState,
                      public DepthState,
                      // state of features still to come (look_inputs.h)
                      public WeatherState,
                      public BannerState,
                      public FanfareState,
                      public DockPeekState,
                      public KeepOffState,
                      public FlightState,
                      public ClimbState,
                      public FloatState,
                      public DragState,
                      public RideState,
                      public FollowState,
                      public SlideState,
                      public TravelState,
                      public ActivityLookState {
 public:
  // `contextMenu` is the shell's status menu (none in tests).
  PetController(Platform& platform, Settings& settings, TimerStore& timerStore, ContextMenu* contextMenu);
  ~PetController();
  PetController(const PetController&) = delete;
  PetController& operator=(const PetController&) = delete;

  // ---- lifecycle and frame loop (pet_controller.cpp, frame.cpp) ----
  void start();
  void applySettings();
  void buildPanel();
  void scheduleTick();
  void observeUnseenReasons();
  void unseenBecauseChanged(const std::set<std::string>& before);
  void tick();  // one frame
  void menuOpened();
  void menuClosed();
  void spaceChanged();
  // One log line: the message, then his state, position, facing and energy.
  void log(std::string_view message);

  // ---- measures and helpers (measures.cpp) ----

  // ---- feature sections: each feature adds its declarations below ----

  // Facilities, shared objects and owned parts.
  Platform& platform;
  Settings& settings;
  TimerStore& timerStore;
  ContextMenu* const contextMenu;
  std::unique_ptr<Panel> panel;
  std::shared_ptr<PetView> petView;

 private:
  std::uint64_t timer_ = 0;  // the main-loop timer; 0 while switched off
};

}  // namespace mossbit
