#pragma once
// Everything the built features read or call of features that are not built
// yet, in one place: the controller's `unbuilt` member. Its values rest where
// those features would leave them when idle (full energy, no wind, no heat,
// no dance, no ride, no journey, no activity of the seasons ...), and its
// steps do nothing or answer "none", so that their callers take their
// nothing-happens path. Tests set a value here to see how a built feature
// reacts to it.
//
// A feature that is built moves its values into its own state struct and its
// steps into its own file, and takes them out of here.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "creature/activity_kinds.h"
#include "creature/edge_state.h"
#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "drawing/look/pet_view.h"
#include "platform/geometry.h"
#include "sensing/display_desktops.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

enum class DanceKind : std::uint8_t { bounce, wiggle, spin, stomp };
enum class TravelKind : std::uint8_t { run, peek, dock, web, parachute, balloon };
enum class TravelPhase : std::uint8_t { approach, look, duck, hide, run, skid, descend, dangle, exit };

struct Unbuilt {
  enum class SkateTrick : std::uint8_t { none, ollie, kickflip, spin, manual };
  enum class SwingPhase : std::uint8_t { aiming, shooting, missed, swinging };
  enum class WebThrowPhase : std::uint8_t { aim, shoot, bloom, admire };
  struct WebAnchor {
    std::uint32_t windowID = 0;
    Point offset;
    Point point;
  };
  struct FishingTrip {
    Point lineEnd;  // screen coordinates
  };
  struct WebThrow {
    WebThrowPhase phase = WebThrowPhase::aim;
  };

  // ---- going home and the Focus
  bool leavingForFocus = false;  // on his way out for a Focus
  bool goneHome = false;         // no panel, frames end early
  double leaveX = 0;             // x he walks to when leaving on foot
  double leaveDeadline = 0;      // when leaving on foot is given up
  bool focusOverride = false;    // called back during a Focus that keeps him home
  double goneHomeAt = 0;         // when he went home
  // ---- wind, energy and heat
  double windNow = 0;  // signed, magnitude 0...1
  double energy = 0.7;
  double heat = 0;     // 0...1
  bool steaming = false;
  double heatPhase = 0;  // clock of the heat animation
  double fanLeft = 0;    // seconds left of a fanning bout
  double fanSide = 1;
  double steamPose = 0;  // eased by the look
  double fanPose = 0;    // eased by the look
  // ---- hover and startle
  double startleCooldown = 0;  // seconds before another startle may happen
  // ---- notification banners
  double earsLeft = 0;  // seconds more of hands over his ears
  double earsPose = 0;  // eased by the look
  // ---- the name fanfare and dancing
  std::optional<double> fanfareTime;  // seconds since the fanfare began
  double danceTimeLeft = 0;
  DanceKind danceKind = DanceKind::bounce;
  double wiggle = 0;  // written by the dance motion
  // ---- peeking over the Dock
  double dockHands = 0;      // 0...1, hands up on the Dock's edge
  double dockPeekBaseY = 0;  // his y on the ground behind the Dock
  // ---- climbing
  std::optional<Ladder> climbingLadder;
  bool cornering = false;
  double climbDirection = 1;  // +1 up, -1 down
  // ---- the balloon
  std::optional<SurfaceKey> floatKey;
  double floatVx = 0;
  double inflate = 0;  // 0...1
  // ---- riding and surfing windows
  Point rideV;  // smoothed velocity of the window under him
  std::optional<Rect> standingWindowFrame;
  double surfLean = 0;
  double surfLeanV = 0;
  double surfSlip = 0;
  double surfBrink = 0;
  double surfTopSpeed = 0;
  double surfPose = 0;
  double armPhase = 0;
  double shake = 0;
  bool flung = false;
  // ---- desktops, following the user and the desktop slide
  std::optional<double> awaySince;
  bool spaceJustChanged = false;
  bool sliding = false;
  double slideShift = 0;
  double slideSpeed = 0;
  // ---- journeys: entrances and exits
  TravelKind travelKind = TravelKind::run;
  TravelPhase travelPhase = TravelPhase::run;
  double travelTime = 0;
  double travelSpeed = 0;
  int travelDucks = 0;
  double travelLean = 0;
  double travelRoll = 0;
  bool arrivalPending = false;
  double pantLeft = 0;
  double pantPhase = 0;
  bool droppingIn = false;
  bool driftingIn = false;
  // ---- skating
  SkateTrick skateTrick = SkateTrick::none;
  double board = 0, boardTilt = 0, boardFlip = 0, push = 0;
  // ---- the web swing
  std::optional<WebAnchor> webAnchor;
  SwingPhase swingPhase = SwingPhase::aiming;
  double swingSide = 1;
  std::optional<double> swingEdgeX;
  std::optional<SwingPlan> pendingSwing;
  int swingsThisOuting = 0;
  double swingPose = 0;
  bool swung = false;
  std::optional<Point> strandTail;
  Point strandTailV;
  double strandFade = 0;
  // ---- the other activities
  std::optional<FishingTrip> fishing;
  std::optional<WebThrow> webThrow;

  // Back to rest after a reset of his motion: what a reset clears of these.
  void clearMotion();
  void clearPoses();

  // ---- the steps they would take, doing nothing yet
  // wind, energy, heat, CPU load, banners, the name fanfare
  void sampleLoad() {}
  void updateWind(double) {}
  void updateEnergy(double) {}
  void updateHeat(double) {}
  void watchBanners(double) {}
  void watchFriendName(double) {}
  void rememberKnownName() {}
  void startDance(DanceKind, double) {}
  void updateDance(double) {
    if (danceTimeLeft <= 0) wiggle = 0;
  }
  // desktops, going home, the Focus, coming back
  void spaceChanged() {}
  bool updateFollowing(double) { return false; }
  bool watchDesktopSlide(double) { return false; }
  bool checkFullScreen() { return false; }
  bool focusGoesHome() const { return false; }
  void startFocusExit() {}
  void slipAway() {}
  bool walkOutForFocus() { return false; }
  void watchFocus() {}
  void comeBack(bool) {}
  void arrive(std::uint8_t, std::optional<DisplayDesktops>) {}
  void finishArrival() {}
  void bringHome() {}
  std::optional<DisplayDesktops> homeDesktop() const { return std::nullopt; }
  // the Dock peek, riding, surfing
  void startDockPeek(const Rect&) {}
  void updateDockPeek(double) {}
  void checkRide() {}
  void rideDraggedWindow() {}
  void updateSurfing(const geo::Platform&, double) {}
  void shakeOff(std::string_view, double, double) {}
  // climbing: until ladders can be climbed, no decision of his takes a route
  // that ends on one
  bool climbingBuilt() const { return false; }
  void climbUp(const Ladder&) {}
  void climbDown(const Ladder&) {}
  void letGoOfLadder() {}
  void updateClimbing(double) {}
  // the balloon, the web, journeys
  void startBalloon(const geo::Platform&, double) {}
  void popBalloon(FallCause) {}
  void updateFloating(double) {}
  std::optional<std::pair<WebAnchor, double>> webAnchors(bool, double, double, double) { return std::nullopt; }
  void shootWeb(const WebAnchor&, bool) {}
  void letGoOfWeb(bool) {}
  void updateSwinging(double) {}
  void updateTravel(double) {}
  // hover and startle: a jab of the pointer at his head
  void startle(Point) { startleCooldown = 4; }
  // the activities of the seasons
  void updateSkating(const geo::Platform&, double) {}
  void updateFishing(double) {}
  void stopFishing(bool) {}
  void updateCobwebThrow(double) {}
  void holdOffCobwebs(double) {}
  void updateCobwebs(double) {}
};

}  // namespace mossbit
