#pragma once
// State of features whose own files are still to come, which the look, the
// depth logic and the two resets read or clear. Each struct is named after
// the feature that owns it and holds only what those readers need, with the
// feature's initial values; the feature's own header takes it over when it
// is built.

#include <cstdint>
#include <optional>

#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

// Wind, energy and heat.
struct WeatherState {
  double windNow = 0;    // signed, magnitude 0...1
  double energy = 0.7;
  double heat = 0;       // 0...1
  bool steaming = false;
  double heatPhase = 0;  // clock of the heat animation
  double fanLeft = 0;    // seconds left of a fanning bout
  double fanSide = 1;
  double steamPose = 0;  // eased by the look
  double fanPose = 0;    // eased by the look
};

// Notification banners.
struct BannerState {
  std::optional<Point> glanceAt;  // a point on screen he looks at
  double glanceLeft = 0;
  double earsLeft = 0;            // seconds more of hands over his ears
  double earsPose = 0;            // eased by the look
};

enum class DanceKind : std::uint8_t { bounce, wiggle, spin, stomp };

// Name fanfare and dance.
struct FanfareState {
  std::optional<double> fanfareTime;  // seconds since the fanfare began
  double danceTimeLeft = 0;
  double danceFlipIn = 0;
  DanceKind danceKind = DanceKind::bounce;
  double dancePhase = 0;
  double stompIn = 0;
  double wiggle = 0;                  // written by the dance motion
};

// Dock peeking.
struct DockPeekState {
  double dockHands = 0;  // 0...1, hands up on the Dock's edge
  std::optional<double> dockPeekX;  // where a walker behind the Dock stops to peek
  double dockPeekBaseY = 0;         // his y on the ground behind the Dock
};

// Climbing.
struct ClimbState {
  std::optional<Ladder> climbingLadder;
  bool cornering = false;
  double climbDirection = 1;  // +1 up, -1 down
};

// Balloon and floating.
struct FloatState {
  std::optional<SurfaceKey> floatKey;
  double floatVx = 0;
  double inflate = 0;  // 0...1
};

// Riding and surfing windows.
struct RideState {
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
};

// Desktops and following the user.
struct FollowState {
  std::optional<double> awaySince;
  bool spaceJustChanged = false;
};

// Desktop slide.
struct SlideState {
  bool sliding = false;
  double slideShift = 0;
  double slideSpeed = 0;
};

enum class TravelKind : std::uint8_t { run, peek, dock, web, parachute, balloon };
enum class TravelPhase : std::uint8_t { approach, look, duck, hide, run, skid, descend, dangle, exit };

// Travel (entrances and exits).
struct TravelState {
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
};

// The activities' state that the look and the resets touch.
struct ActivityLookState {
  enum class SkateTrick : std::uint8_t { none, ollie, kickflip, spin, manual };
  enum class SwingPhase : std::uint8_t { aiming, shooting, missed, swinging };
  enum class WebThrowPhase : std::uint8_t { aim, shoot, bloom, admire };
  enum class ChangePhase : std::uint8_t { unfold, walkIn, changing, walkOut, showOff, fold };
  enum class ShopPhase : std::uint8_t { fetch, approach, push, wrestle, pause, turn, letGo, runaway, right, receipt, done };
  struct WebAnchor {
    std::uint32_t windowID = 0;
    Point offset;
    Point point;
  };
  struct SwingPlan {
    double dir = 1;
    double edgeX = 0;
  };
  struct FishingTrip {
    Point lineEnd;  // screen coordinates
  };
  struct WebThrow {
    WebThrowPhase phase = WebThrowPhase::aim;
  };
  struct WardrobeChange {
    ChangePhase phase = ChangePhase::unfold;
  };
  struct ShoppingOuting {
    ShopPhase phase = ShopPhase::fetch;
    double time = 0;
  };

  // skating
  SkateTrick skateTrick = SkateTrick::none;
  double board = 0, boardTilt = 0, boardFlip = 0, lift = 0, push = 0;
  // web swing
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
  // the other activities
  std::optional<FishingTrip> fishing;
  std::optional<WebThrow> webThrow;
  std::optional<WardrobeChange> change;
  std::optional<ShoppingOuting> shopping;
  double cartArmsPose = 0;
  bool gagWalking = false;
  bool shopWalking = false;
  double headTilt = 0;
  double shopLean = 0;
  double chewClock = 0;
};

}  // namespace mossbit
