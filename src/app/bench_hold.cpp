#include "app/bench_hold.h"

#include <QTimer>

#include <algorithm>

#include "creature/pet_controller.h"

namespace mossbit {

namespace {
// Long enough that an activity never runs out between two nudges.
constexpr double kKeepGoing = 60;
}  // namespace

std::optional<BenchHold> benchHoldFromName(std::string_view name) {
  if (name == "walk") return BenchHold::walk;
  if (name == "stand") return BenchHold::stand;
  if (name == "sit") return BenchHold::sit;
  if (name == "nap") return BenchHold::nap;
  return std::nullopt;
}

void nudgeForBenchmark(PetController& pet, BenchHold hold) {
  GroundState& g = pet.ground;
  if (pet.state == State::idle && g.standing) {
    switch (hold) {
      case BenchHold::walk: pet.startActivity(Activity::walk, *g.standing); break;
      case BenchHold::stand: g.nextDecisionIn = std::max(g.nextDecisionIn, kKeepGoing); break;
      case BenchHold::sit:
        // He sits on a window's top or the Dock, never on the ground: from
        // the ground he first sets out for one.
        if (!pet.startActivity(Activity::sit, *g.standing)) pet.startActivity(Activity::goal, *g.standing);
        break;
      case BenchHold::nap: pet.startActivity(Activity::nap, *g.standing); break;
    }
  }
  switch (hold) {
    case BenchHold::walk:
      if (pet.state == State::walking) g.walkTimeLeft = std::max(g.walkTimeLeft, kKeepGoing);
      break;
    case BenchHold::sit:
      if (pet.state == State::sitting) g.sitTimeLeft = std::max(g.sitTimeLeft, kKeepGoing);
      break;
    case BenchHold::nap:
      if (pet.state == State::napping) g.napTimeLeft = std::max(g.napTimeLeft, kKeepGoing);
      break;
    case BenchHold::stand: break;
  }
}

void holdForBenchmark(PetController& pet, BenchHold hold, QObject* context) {
  auto* timer = new QTimer(context);
  timer->setInterval(250);
  QObject::connect(timer, &QTimer::timeout, context, [&pet, hold] { nudgeForBenchmark(pet, hold); });
  timer->start();
}

}  // namespace mossbit
