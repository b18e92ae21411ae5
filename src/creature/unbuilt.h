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
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creature/activity_kinds.h"
#include "creature/edge_state.h"
#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "drawing/look/pet_view.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

enum class DanceKind : std::uint8_t { bounce, wiggle, spin, stomp };

struct Unbuilt {
  enum class SkateTrick : std::uint8_t { none, ollie, kickflip, spin, manual };
  enum class SwingPhase : std::uint8_t { aiming, shooting, missed, swinging };
  enum class WebThrowPhase : std::uint8_t { aim, shoot, bloom, admire };
  enum class ChangePhase : std::uint8_t { unfold, walkIn, changing, walkOut, showOff, fold };
  enum class ShopPhase : std::uint8_t { fetch, approach, push, wrestle, pause, turn, letGo, runaway, right, receipt, done };
  enum class GagKind : std::uint8_t { lurk, stalk, poke, marshmallow, eat, trickOrTreat, flap };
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
  struct WardrobeChange {
    ChangePhase phase = ChangePhase::unfold;
  };
  struct ShoppingOuting {
    ShopPhase phase = ShopPhase::fetch;
    double time = 0;
  };
  struct Gag {
    GagKind kind = GagKind::lurk;
    int phase = 0;
  };
  // A chase after a candy piece or a present lying on some surface.
  struct Chase {
    SurfaceKey key;
    double x = 0;
  };
  struct LoosePiece {
    double x = 0, y = 0;
    bool givenUp = false;  // a goal toward it was given up
  };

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
  // ---- notification banners
  double earsLeft = 0;  // seconds more of hands over his ears
  double earsPose = 0;  // eased by the look
  // ---- the name fanfare and dancing
  std::string knownName;  // the name he already answers to (no fanfare for it)
  std::optional<double> fanfareTime;  // seconds since the fanfare began
  double danceTimeLeft = 0;
  DanceKind danceKind = DanceKind::bounce;
  double wiggle = 0;  // written by the dance motion
  // ---- peeking over the Dock
  double dockHands = 0;      // 0...1, hands up on the Dock's edge
  double dockPeekBaseY = 0;  // his y on the ground behind the Dock
  double shiftyIn = 0;       // seconds to the next dart of his shifty eyes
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
  std::optional<WardrobeChange> change;
  std::optional<ShoppingOuting> shopping;
  double cartArmsPose = 0;
  bool gagWalking = false;
  bool shopWalking = false;
  double headTilt = 0;
  double shopLean = 0;
  double chewClock = 0;
  std::optional<Gag> gag;
  bool cartPull = false;
  std::optional<Chase> candyChase;
  std::optional<Chase> giftChase;
  std::vector<LoosePiece> candies;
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
  void startDance(DanceKind, double) {}
  void updateDance(double) {
    if (danceTimeLeft <= 0) wiggle = 0;
  }
  // the Dock peek, riding, surfing: until the Dock peek is built, no
  // entrance climbs out from behind the Dock
  bool dockPeekBuilt() const { return false; }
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
  // the balloon and the web: until they are built, no entrance floats in
  // under a balloon or comes down a strand
  bool balloonBuilt() const { return false; }
  bool webBuilt() const { return false; }
  void startBalloon(const geo::Platform&, double) {}
  void popBalloon(FallCause) {}
  void updateFloating(double) {}
  std::optional<std::pair<WebAnchor, double>> webAnchors(bool, double, double, double) { return std::nullopt; }
  void shootWeb(const WebAnchor&, bool) {}
  void letGoOfWeb(bool) {}
  // the web strand's panel: none is shown yet
  void orderOutStrand() {}
  void updateSwinging(double) {}
  // the activities of the seasons and the gags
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
  void updateCostumeChange(double) {}
  void interruptChange() {}
  bool wearsTurkey() const { return false; }
  bool wearsNoOutfit() const { return true; }
  PetView::Costume currentCostume() const { return {}; }
  void updatePointerGags(double) {}
  void updateGag(double) {}
  bool gagRunning() const { return false; }
  bool gagNeedsTrickOrTreatTime() const { return false; }
  void endGag(bool) {}
  void giveTreat(double, double) {}
  void updateKnifeJab(double) {}
  void updateCandy(double) {}
  void stepPokeShaker() {}
  void updateHolidayProps(double) {}
  SeasonPhase seasonPhase(bool, double) const { return SeasonPhase::off; }
};

}  // namespace mossbit
