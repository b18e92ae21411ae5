#pragma once
// The one settings object, over the defaults database. A value written by
// anyone is seen at the next read: the plain values the creature asks for
// many times a frame (his size, speed, colour, the switches, his traits) are
// kept as last read only until the database counts a change, and every other
// reader asks the database. Every writer stores, then calls onChange once.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/pet_values.h"

namespace mossbit {

class Defaults;
class Clock;
class Log;

class Settings {
 public:
  // Registers every default in `defaults`. `clock` gives the naming day;
  // `log` (may be null) hears of keep-off entries let go.
  Settings(Defaults& defaults, const Clock& clock, Log* log = nullptr);

  Defaults& defaults() const { return defaults_; }

  // Installed by the creature controller; called after every write.
  std::function<void()> onChange;

  // Booleans.
  bool reactToCPU() const;
  void setReactToCPU(bool v);
  bool respondToNotifications() const;
  void setRespondToNotifications(bool v);
  bool standOnWindows() const;
  void setStandOnWindows(bool v);
  bool stayOnDroppedWindow() const;
  void setStayOnDroppedWindow(bool v);
  bool sneakBehindDock() const;
  void setSneakBehindDock(bool v);
  bool surfWindows() const;
  void setSurfWindows(bool v);
  bool showOverFullScreen() const;
  void setShowOverFullScreen(bool v);
  bool plainMenuIcon() const;
  void setPlainMenuIcon(bool v);
  bool holidayHalloween() const;
  void setHolidayHalloween(bool v);
  bool holidayProps() const;
  void setHolidayProps(bool v);
  bool holidayTrickOrTreat() const;
  void setHolidayTrickOrTreat(bool v);
  bool holidayCobwebs() const;
  void setHolidayCobwebs(bool v);
  bool holidayThanksgiving() const;
  void setHolidayThanksgiving(bool v);
  bool holidayBlackFriday() const;
  void setHolidayBlackFriday(bool v);

  // Fractions, clamped to 0...1 (not a number reads 0).
  double envWind() const;
  void setEnvWind(double v);
  double holidayDressUp() const;
  void setHolidayDressUp(double v);

  PetSize size() const;
  void setSize(PetSize v);
  PetSpeed speed() const;
  void setSpeed(PetSpeed v);
  JumpPower jumpPower() const;
  void setJumpPower(JumpPower v);

  PetColor color() const;
  void setColor(const PetColor& c);
  std::optional<PetColor> customColor() const;

  void setFriendName(const std::string& name);
  // The day he was named; back-filled with today's midnight when a name is
  // stored without one (that store calls no onChange). Wall-clock seconds.
  std::optional<double> friendNamedOn() const;
  void setFriendNamedOn(std::optional<double> wallSeconds);

  // What he does during a Focus, stored under "focusChoice"; no choice (or
  // anything but a known one) means he stays.
  std::optional<FocusChoice> focusChoice() const;
  void setFocusChoice(std::optional<FocusChoice> choice);

  // The applications kept off. The list holds at most kMostKeptOffApps
  // entries, the ones added last, as many as the Windows & Dock pane lists:
  // a longer stored list is cut to them when read at the start, and adding
  // to a full list lets the oldest go; either is logged with what went.
  std::vector<std::string> keepOffApps() const;
  static constexpr std::size_t kMostKeptOffApps = 1000;
  void setKeepOff(const std::string& bundleID, bool kept);

  void reset(const std::vector<Trait>& traits, bool alsoMoves);

  // A trait as stored, not clamped (a negative climbing means never), kept
  // as last read like the values above: the census asks for two every frame.
  double storedTrait(Trait t) const;

 private:
  void setBool(const char* key, bool v);
  void changed();

  // One value as last read, and the database's change count it was read at
  // (0: never read; the count starts at 1).
  template <class T>
  struct Kept {
    std::uint64_t generation = 0;
    T value{};
  };
  template <class T, class Read>
  T kept(Kept<T>& slot, Read read) const;
  struct KeptValues {
    Kept<PetSize> size;
    Kept<PetSpeed> speed;
    Kept<JumpPower> jumpPower;
    Kept<PetColor> color;
    Kept<double> envWind;
    Kept<double> holidayDressUp;
    Kept<bool> reactToCPU, respondToNotifications, standOnWindows, stayOnDroppedWindow, sneakBehindDock,
        surfWindows, showOverFullScreen, plainMenuIcon, holidayHalloween, holidayProps, holidayTrickOrTreat,
        holidayCobwebs, holidayThanksgiving, holidayBlackFriday;
    std::array<Kept<double>, traitCount> traits;
  };

  Defaults& defaults_;
  const Clock& clock_;
  Log* log_;
  mutable KeptValues kept_;
};

}  // namespace mossbit
