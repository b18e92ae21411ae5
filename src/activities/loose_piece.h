#pragma once

// A loose piece lying about (a candy, a present): what happens when its fall
// meets a surface. Anything with x, y, vx, vy, bounced, resting, restKind,
// windowID, offsetFromLeft and a panel in `window` will do.

#include <cmath>
#include <cstdint>

#include "sensing/walkable_geometry.h"
#include "sensing/window_tracker.h"

namespace mossbit {

// A first fall faster than this bounces once.
inline constexpr double kLooseBounceSpeed = 250;

// Puts `piece` on the surface it met. A fast first fall bounces, its speeds
// scaled by (bounceVx, bounceVy); otherwise it comes to rest there, riding
// the window under it (found with `findWindow(id)`), and its panel is hidden
// until the next placing orders it in again. True when it came to rest.
template <class Piece, class FindWindow>
bool landLoosePiece(Piece& piece, const geo::Platform& landing, double bounceVx, double bounceVy,
                    FindWindow findWindow) {
  piece.y = landing.y;
  if (!piece.bounced && std::abs(piece.vy) > kLooseBounceSpeed) {
    piece.vx *= bounceVx;
    piece.vy *= bounceVy;
    piece.bounced = true;
    return false;
  }
  piece.resting = true;
  piece.vx = piece.vy = 0;
  piece.restKind = landing.kind;
  piece.windowID = landing.kind == geo::Platform::Kind::window ? landing.windowID : 0;
  const TrackedWindow* w = piece.windowID ? findWindow(piece.windowID) : nullptr;
  piece.offsetFromLeft = w ? piece.x - w->frame.minX() : piece.x;
  if (piece.window) piece.window->hide();
  return true;
}

}  // namespace mossbit
