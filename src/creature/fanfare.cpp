// His name in lights: when the stored name changes to a new one he
// celebrates, at the first good moment, on a fixed time line: a marquee with
// his name rises above his head, he giggles, says his name, spins and
// settles down content.

#include <algorithm>
#include <cmath>
#include <limits>

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/panels.h"
#include "platform/screens.h"
#include "sensing/display_desktops.h"

namespace mossbit {

namespace {

constexpr const char* kNameKey = "friendName";
// The time line, seconds from the start of the fanfare.
constexpr double kGiggleAt = 0.9;
constexpr double kNameAt = 2.8;
constexpr double kSpinAt = 3.6;
constexpr double kFadeFrom = 5.1;
constexpr double kFadeFor = 0.6;
constexpr double kEndAfter = 5.7;

// The stored name, without copying it; "" when none is stored.
std::string_view storedName(const Defaults& d) {
  const nlohmann::json* v = d.object(kNameKey);
  if (!v || !v->is_string()) return {};
  return v->get_ref<const std::string&>();
}

// The first screen whose frame holds the point (x, the larger of y and that
// screen's bottom): the screen he stands on, or the one above which he is.
const ScreenInfo* screenUnder(const Screens& screens, double x, double y) {
  for (const ScreenInfo& s : screens.screens())
    if (s.frame.contains(Point{x, std::max(y, s.frame.minY())})) return &s;
  return nullptr;
}

}  // namespace

void PetController::noticeFriendName() {
  FanfareState& f = fanfare;
  // Only a change of the settings can bring a new name.
  const std::uint64_t generation = sys.defaults->generation();
  if (f.nameSeen == generation) return;
  f.nameSeen = generation;
  const std::string_view name = storedName(*sys.defaults);
  if (name == f.knownName) return;
  f.knownName.assign(name);
  if (!name.empty()) readFriendName();
}

void PetController::watchFriendName(double dt) {
  FanfareState& f = fanfare;
  noticeFriendName();
  if (f.fanfarePending && !f.fanfareTime && isGroundState(state) && state != State::dockPeeking &&
      state != State::surfing && state != State::tumbling && !alarmSet()) {
    f.fanfarePending = false;
    showNameInLights();
  }
  if (!f.fanfareTime) return;

  const double before = *f.fanfareTime;
  const double after = before + dt;
  f.fanfareTime = after;
  const auto crosses = [&](double t) { return before < t && after >= t; };
  if (crosses(kGiggleAt)) {
    look.bubbleText = "Hee hee!";
    look.bubbleTimeLeft = 1.8;
  }
  if (crosses(kNameAt)) {
    const std::string_view now = storedName(*sys.defaults);
    look.bubbleText = std::string(now.empty() ? std::string_view("Friend") : now) + "!";
    look.bubbleTimeLeft = 1;
  }
  if (crosses(kSpinAt) && isGroundState(state)) startDance(DanceKind::spin, 1.4);

  if (after > kEndAfter) {
    f.fanfareTime.reset();
    if (f.marquee) f.marquee->panel().orderOut();
    look.moodOverride = PetView::Mood::content;
    look.moodOverrideLeft = 2;
    // Going idle in mid-air or in the user's hand would leave him hanging
    // there: then the flight or the drag ends as it always does.
    if (isGroundState(state)) goIdle(1.5);
  }
}

void PetController::readFriendName() {
  log("named " + fanfare.knownName);
  if (!sys.defaults->boolValue("enabled")) return;
  fanfare.fanfarePending = true;
  // The fanfare happens where the user is.
  if (DisplayDesktops::available(*sys.desktops) && spaces.awaySince) arrive(2, nullptr);
}

void PetController::showNameInLights() {
  const std::string_view name = storedName(*sys.defaults);
  log("his name in lights: " + std::string(name));
  goals.goal.reset();
  dropGroundPlans();
  dance.danceTimeLeft = 0;

  fanfare.fanfareTime = 0;
  look.moodOverride = PetView::Mood::excited;
  look.moodOverrideLeft = 0.9;
  look.squash = 0.3;
  switch (state) {
    case State::idle:
    case State::walking:
    case State::sitting:
    case State::napping:
    case State::watching:
    case State::skating:
      skate.board = 0;
      goIdle(6);
      hop();
      break;
    default: break;  // peeking: he stays as he is
  }

  if (!fanfare.marquee) fanfare.marquee = std::make_unique<MarqueeWindow>(*sys.panels);
  MarqueeView& view = fanfare.marquee->marquee();
  // However long the name, the sign fits on the screen he is on.
  double room = std::numeric_limits<double>::infinity();
  if (const ScreenInfo* s = screenUnder(*sys.screens, x, y)) {
    room = s->frame.width();
  } else if (const Rect all = allScreensFrame(); !all.isNull()) {
    room = all.width();
  }
  view.fontSize = bySize(18, 24.2, 35.2);
  view.name = MarqueeView::fitName(name, view.fontSize, room);
  fanfare.marqueeSign = MarqueeView::size(view.name, view.fontSize);
  fanfare.marquee->panel().setNeedsDisplay();

  placeMarquee();
  Panel& marquee = fanfare.marquee->panel();
  marquee.orderFront();
  keepOnHisDesktop(marquee);
}

void PetController::placeMarquee() {
  if (!fanfare.marquee || !fanfare.fanfareTime) return;
  Panel& marquee = fanfare.marquee->panel();
  // Nobody sees him (switched off): nor his sign. It comes back with him.
  if (!panel || !panel->isVisible()) {
    if (marquee.isVisible()) marquee.orderOut();
    return;
  }
  MarqueeView& view = fanfare.marquee->marquee();
  const double t = *fanfare.fanfareTime;
  view.time = t;
  view.opacity = t < kFadeFrom ? 1 : std::max(1 - (t - kFadeFrom) / kFadeFor, 0.0);
  marquee.setNeedsDisplay();

  const double f = view.fontSize;
  const Size sign = fanfare.marqueeSign;
  const Size size = MarqueeView::panelSize(sign, f);
  double originX = std::round(x - size.width / 2);
  if (const ScreenInfo* s = screenUnder(*sys.screens, x, y))
    originX = std::max(s->frame.minX(), std::min(originX, s->frame.maxX() - size.width));
  // The sign's bottom stands 2.05 units above his feet, under the top bar.
  const double originY = std::min(std::round(y + units(2.05) - MarqueeView::signBase(sign, f)), ceilingY() - size.height);
  // Compared with the frame last asked for: the real panel rounds to whole
  // pixels, so its own answer could differ every frame.
  const Rect frame(originX, originY, size.width, size.height);
  if (!(fanfare.marqueeFrame == frame)) {
    marquee.setFrame(frame);
    fanfare.marqueeFrame = frame;
  }
  marquee.display();
  if (!marquee.isVisible()) marquee.orderFront();
}

}  // namespace mossbit
