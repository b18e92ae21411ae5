#pragma once
// Three slow variables of his body, each advanced once a frame: the wind
// that blows across the desktop, his energy (he tires moving and rests
// idle), and his heat, which follows the machine's load and temperature and
// makes him slower, flushed, fanning and at worst steaming.

#include <cstdint>

namespace mossbit {

struct BodyState {
  // ---- the settings these read every frame, read again after a change
  std::uint64_t settingsSeen = 0;  // the defaults' generation they were read at; 0: never
  double windLevel = 0;            // env_wind, 0...1
  bool reactToCPU = true;
  // ---- wind
  double windTime = 0;         // running clock of the gusts
  double windDirection = 1;    // +1 blowing right, -1 left
  double windDirectionIn = 30; // seconds to the next chance of turning
  double windPhase = 0;        // this run's phase of the gust pattern, 0...6
  double windNow = 0;          // signed, magnitude 0...1
  // ---- energy
  double energy = 0.7;         // 0.05...1 once updated
  // ---- heat
  double heat = 0;             // 0...1, follows the target heat
  bool steaming = false;       // the worst stage
  double flatOutFor = 0;       // seconds the sustained load has stayed above 0.9
  int heatStage = 0;           // 0 cool, 1 warming up, 2 hot, 3 steaming
  int heatPeak = 0;            // highest stage since the last cool one
  double heatPhase = 0;        // clock of the heat animation
  double fanLeft = 0;          // seconds left of a fanning bout
  double fanRestIn = 2;        // seconds to the next bout
  double fanSide = 1;          // the hand he fans with, -1 or +1
  double steamPose = 0;        // eased by the look
  double fanPose = 0;          // eased by the look
  bool unmeasuredLogged = false;  // the machine's temperature cannot be read: said once
};

}  // namespace mossbit
