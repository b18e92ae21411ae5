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
  enum class ShopPhase : std::uint8_t { fetch, approach, push, wrestle, pause, turn, letGo, runaway, right, receipt, done };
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
  struct ShoppingOuting {
    ShopPhase phase = ShopPhase::fetch;
    double time = 0;
  };
  struct LoosePiece {
    double x = 0, y = 0;
    bool givenUp = false;  // a goal toward it was given up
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
  double travelFrom = 1;  // the side an entrance comes in from: -1 left, +1 right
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
  std::optional<ShoppingOuting> shopping;
  double cartArmsPose = 0;
  bool shopWalking = false;
  double shopLean = 0;
  bool cartPull = false;
  std::optional<Chase> giftChase;
  std::vector<LoosePiece> looseGifts;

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
  // the web, journeys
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
  void updateShoppingPush(const geo::Platform&, double) {}
  void checkShoppingOuting(double) {}
  void updateLooseGifts(double) {}
  void updateDoorbuster() {}
  void putAwayShoppingProps() {}
};

}  // namespace mossbit
