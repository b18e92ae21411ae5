#pragma once
// The web line he slings to a window corner or under the menu bar: the shot,
// the swing on it and letting go, and the strand's panel that shows the line,
// the wad of a cobweb throw, the burst where it lands and the remnant that
// falls and fades once he lets go.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "creature/edge_state.h"
#include "drawing/look/web_strand_view.h"
#include "platform/geometry.h"

namespace mossbit {

enum class SwingPhase : std::uint8_t { aiming, shooting, missed, swinging };

// Where a web line is fixed. The offset is the point less the origin of the
// window's frame when the anchor was found, so that the anchor travels with
// the window; window 0 is no window (under the menu bar, or the fixed point
// of the web entrance).
struct WebAnchor {
  std::uint32_t windowID = 0;
  Point offset;
  Point point;  // screen coordinates, refreshed every frame while swinging
};

// How slack his line hangs while he swings on it, 0 (taut) ... 1 (loose):
// the rope's length against his hand's distance from the anchor. A rope of a
// point or less has no slack to show (and no length to divide by).
inline double swingSlack(double ropeLength, double handToAnchor) {
  if (!(ropeLength > 1)) return 0;
  return std::clamp(6 * (ropeLength - handToAnchor) / ropeLength, 0.0, 1.0);
}

struct WebState {
  // ---- the line and the swing
  std::optional<WebAnchor> webAnchor;  // none while no line is attached
  SwingPhase swingPhase = SwingPhase::aiming;
  double swingTimer = 0;         // seconds into the current phase
  double ropeLength = 0;         // from his hand to the anchor
  double swingReleaseAngle = 0;  // rope angle from the vertical where he lets go on the far side
  bool swingMissed = false;      // this shot falls short
  int swingsThisOuting = 0;      // lines let go of since he last landed
  double swingTopSpeed = 0;      // points per second, this swing
  double swingPose = 0;          // 0...1, the swinging pose's blend
  double swingSide = 1;          // +1 the anchor is to his right; also the throwing hand
  std::optional<double> swingEdgeX;        // the platform end he walks to before slinging
  std::optional<SwingPlan> pendingSwing;   // the sling planned while he walks there
  bool swung = false;            // he has let go of a line and not yet landed
  // ---- the strand's panel
  std::unique_ptr<WebStrandWindow> strandWindow;  // made on first use, then kept
  double strandProgress = 0;          // 0...1, how far a shot line has travelled
  std::optional<Point> strandAnchor;  // the anchor of the line just let go of
  std::optional<Point> strandTail;    // its loose end
  Point strandTailV;                  // the loose end's velocity
  double strandFade = 0;              // the remnant's opacity

  // What clearing his motion drops: the line (silently, no remnant) and
  // the outing's flag, and the plan of where to sling from.
  void clearMotion() {
    swung = false;
    webAnchor.reset();
    clearPlans();
  }
  void clearPlans() {
    swingEdgeX.reset();
    pendingSwing.reset();
  }
  // What a full reset of his poses also ends: the remnant and the count.
  void clearPoses() {
    strandFade = 0;
    swingsThisOuting = 0;
  }
};

}  // namespace mossbit
