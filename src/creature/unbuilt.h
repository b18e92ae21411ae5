#pragma once
// Everything the built features read or call of features that are not built
// yet, in one place: the controller's `unbuilt` member. Its values rest where
// those features would leave them when idle (no ride, no journey, no
// activity of the seasons ...), and its steps do nothing or answer "none",
// so that their callers take their nothing-happens path. Tests set a value here to see how a built feature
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


struct Unbuilt {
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
  double propSide = 1;  // the hand his costume props are held in
  double jabTime = 0;   // seconds into a knife jab; 0 when none runs

  // Back to rest after a reset of his motion: what a reset clears of these.
  void clearMotion();
  void clearPoses();

  // ---- the steps they would take, doing nothing yet
  // the web: until it is built, no entrance comes down a strand
  bool webBuilt() const { return false; }
  std::optional<std::pair<WebAnchor, double>> webAnchors(bool, double, double, double) { return std::nullopt; }
  void shootWeb(const WebAnchor&, bool) {}
  void letGoOfWeb(bool) {}
  // the web strand's panel: none is shown yet
  void orderOutStrand() {}
  void updateSwinging(double) {}
  // the activities of the seasons and the gags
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
  bool wearsSlasher() const { return false; }
  PetView::Costume currentCostume() const { return {}; }
  // The trick-or-treat and stalk watches of the pointer, given where it is
  // and how fast it moves.
  void watchGagPointer(Point, double, double) {}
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
