// A desktop slide: where the window system animates a desktop switch by
// sliding whole desktops sideways, it draws his panel away from where it was
// placed. Seen from where it draws the panel, the slide holds him still (he
// looks along, or flails when his desktop slides into view), and shortly
// after it stops the desktops are read again and the outcome commented on.
// On X11 desktops switch without sliding: a panel is drawn where it is
// placed, and no slide is ever seen.

#include <cmath>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/desktops.h"
#include "platform/panels.h"

namespace mossbit {

namespace {
constexpr double kPlacedWithin = 1;   // points: a drawn x this near a recent placed x is no offset
constexpr double kSlideOffset = 40;   // points
constexpr int kSlideSamples = 2;      // consecutive samples past the offset that make a slide
constexpr double kVerdictAfter = 0.6; // seconds after the slide stops
constexpr double kHeldOffset = 2;     // points
constexpr int kMaxHeld = 30;          // frames held for a small offset
}  // namespace

void PetController::recordPanelX() {
  if (!panel) return;
  const double px = panel->frame().minX();
  auto& r = slide.recentPanelX;
  if (slide.recentCount < r.size()) {
    r[slide.recentCount++] = px;
    return;
  }
  for (std::size_t i = 1; i < r.size(); ++i) r[i - 1] = r[i];
  r.back() = px;
}

double PetController::samplePanelSlide() {
  if (!panel || panel->onAllDesktops()) return 0;
  const std::optional<Rect> drawn = panel->drawnFrame();
  if (!drawn || drawn->isNull()) {
    recordPanelX();
    return 0;
  }
  const double drawnX = drawn->minX();
  for (std::size_t i = 0; i < slide.recentCount; ++i) {
    if (std::abs(drawnX - slide.recentPanelX[i]) <= kPlacedWithin) {
      recordPanelX();
      return 0;
    }
  }
  const double offset = drawnX - panel->frame().minX();
  recordPanelX();
  return std::isfinite(offset) ? offset : 0;
}

bool PetController::watchDesktopSlide(double dt) {
  if (!DisplayDesktops::available(*sys.desktops)) return false;
  const double now = sys.clock->now();

  if (slide.slideVerdictAt && now >= *slide.slideVerdictAt) {
    slide.slideVerdictAt.reset();
    refreshDesktops();
    if (slide.slideWasAway) {
      if (spaces.awaySince && state != State::napping) {
        log("you had a peek and went again");
        showMood(PetView::Mood::worried, 3);
        lookAndPlace(0);
      }
    } else if (!spaces.awaySince) {
      log("phew, it came back");
      showMood(PetView::Mood::content, 1.4);
      look.squash = 0.25;
    }
  }

  const double offset = samplePanelSlide();
  const double a = std::abs(offset);
  const bool atHome = !spaces.awaySince;

  if (a > kSlideOffset) {
    slide.slideFrames += 1;
    if (slide.sliding || slide.slideFrames >= kSlideSamples) {
      if (!slide.sliding) {
        slide.slideHeld = 0;
        slide.sliding = true;
        slide.slideShift = offset;
        slide.slideSpeed = 0;
        slide.slidePeak = 0;
        // He looks the way the desktops come from.
        if (state != State::napping) facing = offset < 0 ? 1 : -1;
        log(atHome ? std::string("his desktop's sliding away, ") + (offset < 0 ? "left" : "right")
                   : std::string("his desktop's sliding into view"));
      }
      slide.slideSpeed += 0.3 * (std::abs(offset - slide.slideShift) / std::max(dt, 0.001) - slide.slideSpeed);
      slide.slideShift = offset;
      slide.slidePeak = std::max(slide.slidePeak, a);
      if (state != State::napping) look.eyeTarget = {facing, 0.2};
      lookAndPlace(dt);
      return true;
    }
  } else {
    slide.slideFrames = 0;
    if (slide.sliding) {
      log("slide stopped, got " + text::fixed(slide.slidePeak, 0) + " pt across");
      slide.sliding = false;
      slide.slideShift = 0;
      slide.slideSpeed = 0;
      slide.slideWasAway = spaces.awaySince.has_value();
      slide.slideVerdictAt = now + kVerdictAfter;
      return false;
    }
  }

  // A small offset (or the first sample of a big one) at home: hold still a
  // while, in case it is the start of a slide.
  if (a > kHeldOffset && atHome && slide.slideHeld < kMaxHeld) {
    slide.slideHeld += 1;
    lookAndPlace(dt);
    return true;
  }
  if (a <= kHeldOffset) {
    slide.slideHeld = 0;
  } else if (slide.slideHeld == kMaxHeld) {
    log("drawn " + text::fixed(offset, 0) + " pt off, not a slide");
    slide.slideHeld += 1;
  }
  return false;
}

}  // namespace mossbit
