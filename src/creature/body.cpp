// Wind, energy and heat: three slow variables of his body, advanced once a
// frame. The wind's strength is a setting, its direction and gusts change by
// themselves; energy falls while he moves and comes back while he rests;
// heat follows the machine's load and temperature (when the user lets it)
// and is told in the log stage by stage.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// Below this wind setting, a change of direction is not worth a log line.
constexpr double kWindWorthTelling = 0.05;

const char* stageName(int stage) {
  switch (stage) {
    case 1: return "warming up";
    case 2: return "hot";
    case 3: return "steaming";
    default: return "cool again";
  }
}

const char* thermalName(ThermalState t) {
  switch (t) {
    case ThermalState::nominal: return "Normal";
    case ThermalState::fair: return "Warm";
    case ThermalState::serious: return "Hot";
    case ThermalState::critical: return "Critical";
  }
  return "Unknown";
}

// The wind setting and the heat switch, as stored now: read from the
// settings only when they changed since the last frame.
void readBodySettings(PetController& pet) {
  BodyState& b = pet.body;
  const std::uint64_t generation = pet.sys.defaults->generation();
  if (b.settingsSeen == generation) return;
  b.settingsSeen = generation;
  b.windLevel = pet.settings.envWind();
  b.reactToCPU = pet.settings.reactToCPU();
}

}  // namespace

double PetController::updateWind(double dt) {
  BodyState& b = body;
  readBodySettings(*this);
  b.windTime += dt;
  b.windDirectionIn -= dt;
  const double level = b.windLevel;
  if (b.windDirectionIn <= 0) {
    b.windDirectionIn = sys.random->uniform(20, 60);
    if (sys.random->next01() < 0.4) {
      b.windDirection = -b.windDirection;
      if (level > kWindWorthTelling) log(std::string("wind now blowing ") + (b.windDirection > 0 ? "right" : "left"));
    }
  }
  const double gust =
      0.5 + 0.5 * std::sin(0.4 * b.windTime + b.windPhase) * std::sin(2 * b.windPhase + 0.13 * b.windTime);
  b.windNow = (0.35 + 0.65 * gust) * level * b.windDirection;
  return b.windNow;
}

void PetController::updateEnergy(double dt) {
  double& energy = body.energy;
  switch (state) {
    case State::idle:
    case State::peeking:
    case State::dockPeeking:
    case State::watching: energy += 0.01 * dt; break;
    case State::sitting:
    case State::napping: energy += 0.03 * dt; break;
    case State::surfing:
    case State::dragged: break;
    case State::walking:
    case State::skating:
    case State::tumbling:
    case State::airborne:
    case State::climbing:
    case State::floating:
    case State::swinging:
    case State::travelling: energy -= 0.012 * dt; break;
  }
  if (shop.shopping) energy -= 0.013 * dt;
  energy -= 0.004 * body.heat * dt;
  energy = std::clamp(energy, 0.05, 1.0);
}

void PetController::updateHeat(double dt) {
  BodyState& b = body;
  if (!load.thermalMeasured && !b.unmeasuredLogged) {
    log("the machine's temperature is not measured here: thermal taken as Normal");
    b.unmeasuredLogged = true;
  }
  const ThermalState thermal = load.thermal;
  const bool thermalHot = thermal == ThermalState::serious || thermal == ThermalState::critical;
  readBodySettings(*this);
  const bool react = b.reactToCPU;

  double target = 0;
  if (react) {
    const double busy = std::clamp((load.sustained - 0.45) / 0.45, 0.0, 1.0);
    target = thermalHot ? 1 : thermal == ThermalState::fair ? std::max(0.45, busy) : busy;
  }
  b.heat += (target - b.heat) * std::min(dt / 3, 1.0);
  b.flatOutFor = react && load.sustained > 0.9 ? b.flatOutFor + dt : 0;
  b.steaming = react && (thermalHot || b.flatOutFor > 60);
  b.heatPhase += dt;

  const int stage = b.steaming ? 3 : b.heat > 0.6 ? 2 : b.heat > 0.25 ? 1 : 0;
  if (stage != b.heatStage) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: CPU %.0f%% now, %.0f%% lately, thermal %s", stageName(stage),
                  load.cpu * 100, load.sustained * 100, thermalName(thermal));
    log(line);
    const int peakBefore = b.heatPeak;
    b.heatPeak = std::max(b.heatPeak, stage);
    if (stage == 0) {
      if (peakBefore >= 2 && isGroundState(state) && !alarmSet()) {
        log("phew");
        look.moodOverride = PetView::Mood::content;
        look.moodOverrideLeft = 2;
        if (state == State::idle) ground.stretchTimeLeft = 1.2;
      }
      b.heatPeak = 0;
    }
    b.heatStage = stage;
  }

  // Fanning himself: bouts with rests between while he stands, sits or
  // watches hot and is not dancing.
  const bool fanning = b.heat > 0.6 && (state == State::idle || state == State::sitting || state == State::watching) &&
                       dance.danceTimeLeft <= 0;
  if (!fanning) {
    b.fanLeft = 0;
    return;
  }
  if (b.fanLeft > 0) {
    b.fanLeft -= dt;
    if (b.fanLeft <= 0) b.fanRestIn = sys.random->uniform(1.5, 5);
  } else {
    b.fanRestIn -= dt;
    if (b.fanRestIn <= 0) {
      b.fanLeft = sys.random->uniform(1.2, 3.5);
      b.fanSide = sys.random->boolean() ? -1 : 1;
    }
  }
  if (state == State::idle) travel.pantLeft = std::max(travel.pantLeft, 0.1);
}

}  // namespace mossbit
