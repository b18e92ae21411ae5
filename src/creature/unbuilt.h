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
  struct WebAnchor {
    std::uint32_t windowID = 0;
    Point offset;
    Point point;
  };
  struct WebThrow {
    WebThrowPhase phase = WebThrowPhase::aim;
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
  // the activities of the seasons
  void updateCobwebThrow(double) {}
  void holdOffCobwebs(double) {}
  void updateCobwebs(double) {}
};

}  // namespace mossbit
