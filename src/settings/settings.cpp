/*
 * Keeps the pet's settings in a key-value defaults database and hands them out as typed values.
 * The constructor registers defaults, trims an overlong keep-off list and installs the merge used
 * when another instance shares the data. Frequently read getters go through kept(), which asks the
 * database again only after its change count has moved; the others read it directly. Setters store
 * first and then call changed(), so a listener that reads back during onChange finds the new
 * value. Stored data may be written by others, so getters check or clamp much of what they read.
 */
#include "settings/settings.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/log.h"

namespace mossbit {

namespace {

// Shared by the readers and writers below. The constructor's table spells "color" out again, so
// the two must stay the same.
constexpr const char* kColor = "color";
constexpr const char* kUseCustomColor = "useCustomColor";
constexpr const char* kCustomColor = "customColor";
constexpr const char* kFriendName = "friendName";
constexpr const char* kFriendNamedOn = "friendNamedOn";
constexpr const char* kKeepOffApps = "keepOffApps";
constexpr const char* kFocusChoice = "focusChoice";

// Below 0 or not a number gives 0, above 1 gives 1.
double clampFraction(double v) {
  // Written as a negation because comparing NaN gives false, which sends NaN to 0 along with the
  // negatives.
  if (!(v >= 0)) return 0;
  return v > 1 ? 1 : v;
}

// Keeps the last kMostKeptOffApps entries of `apps`, logging what goes.
void capKeepOff(nlohmann::json& apps, const char* when, Log* log) {
  constexpr std::size_t kMostKeptOffApps = Settings::kMostKeptOffApps;
  // Lists within the limit and values that are no array pass untouched, so callers need not check
  // first.
  if (!apps.is_array() || apps.size() <= kMostKeptOffApps) return;
  const std::size_t drop = apps.size() - kMostKeptOffApps;
  std::string shown;
  // Names at most three of the entries that go, to keep the log line short. With 1005 entries,
  // drop is 5: the first three are named and ", ..." follows. Elements that are not strings appear
  // as their JSON text.
  for (std::size_t i = 0; i < drop && i < 3; ++i) {
    const auto& e = apps[i];
    shown += (i ? ", " : "") + (e.is_string() ? e.get<std::string>() : e.dump());
  }
  if (drop > 3) shown += ", ...";
  auto& list = apps.get_ref<nlohmann::json::array_t&>();
  // Newer entries sit at the end, so the cut is made at the front. It comes after the names are
  // gathered, since they are read from these same elements.
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
  if (log) {
    log->write("settings: the keep-off list " + std::string(when) + " held " + std::to_string(drop + kMostKeptOffApps) +
                " entries, more than the " + std::to_string(kMostKeptOffApps) + " kept; let go of the oldest " +
                std::to_string(drop) + " (" + shown + ")");
  }
}

}  // namespace

Settings::Settings(Defaults& defaults, const Clock& clock, Log* log) : defaults_(defaults), clock_(clock), log_(log) {
  // The numbers for size, speed, jumpPower and color are raw values: 1 is medium, normal and
  // medium, 0 the first preset. They match the fallbacks in the getters, so keep both in step. The
  // friend's name, naming day, keep-off list and focus choice have no entry, and their readers
  // handle absence.
  nlohmann::json dict = {
      {"enabled", true},
      {"size", 1},
      {"speed", 1},
      {"jumpPower", 1},
      {"color", 0},
      {"reactToCPU", true},
      {"respondToNotifications", true},
      {"standOnWindows", true},
      {"stayOnDroppedWindow", true},
      {"sneakBehindDock", true},
      {"surfWindows", true},
      {"showOverFullScreen", false},
      {"plainMenuIcon", false},
      {"env_wind", 0.12},
      {"holiday_halloween", true},
      {"holiday_props", false},
      {"holiday_dressUp", 0.5},
      {"holiday_trickOrTreat", true},
      {"holiday_cobwebs", true},
      {"holiday_thanksgiving", true},
      {"holiday_blackFriday", true},
  };
  for (Trait t : allTraits()) dict[traitKey(t)] = traitDefault(t);
  defaults_.registerDefaults(dict);

  // A list grown past what the pane lists (by hand, by another program) is
  // cut once here, so that it is not carried into every save.
  if (const auto* stored = defaults_.object(kKeepOffApps);
      stored && stored->is_array() && stored->size() > kMostKeptOffApps) {
    // The stored list is only lent as const, so the cut is made on a copy that is then written
    // back.
    nlohmann::json apps = *stored;
    capKeepOff(apps, "as read", log_);
    defaults_.set(kKeepOffApps, std::move(apps));  // no onChange: nothing was applied yet
  }

  // Another instance sharing the folder may add or remove apps too: its list
  // without the ones let go here, and the ones added here at the end.
  defaults_.setMerge(kKeepOffApps, [log = log_](const nlohmann::json* shared, const nlohmann::json* theirs,
                                                const nlohmann::json* ours, nlohmann::json&) -> nlohmann::json {
    // With no value on either side the result is null rather than an empty list, so the merge does
    // not invent one.
    if (!theirs && !ours) return nullptr;
    const auto listOf = [](const nlohmann::json* v) {
      return v && v->is_array() ? *v : nlohmann::json::array();
    };
    // Three-way merge, with `shared` as the common starting point. For shared [A, B], theirs [A,
    // B, C] and ours [B, D], A was let go here and is skipped, B and C are taken from theirs, and
    // D is added at the end: [B, C, D]. The lambda holds the log pointer and not `this`, so the
    // log must outlive its use.
    nlohmann::json other = listOf(theirs);
    capKeepOff(other, "from another Mossbit", log);
    const nlohmann::json before = listOf(shared);
    const nlohmann::json mine = listOf(ours);
    const std::unordered_set<nlohmann::json> had(before.begin(), before.end());
    const std::unordered_set<nlohmann::json> have(mine.begin(), mine.end());
    nlohmann::json merged = nlohmann::json::array();
    std::unordered_set<nlohmann::json> taken;
    for (const auto& e : other) {
      // An entry absent from `shared` is new on their side and stays, even though this instance
      // does not have it.
      if (had.contains(e) && !have.contains(e)) continue;  // let go here
      merged.push_back(e);
      taken.insert(e);
    }
    for (const auto& e : mine) {
      // An entry in `had` but missing from theirs was let go there, so it is not brought back.
      // `taken` keeps an app added on both sides from appearing twice.
      if (!had.contains(e) && !taken.contains(e)) merged.push_back(e);  // added here
    }
    // Two lists within the limit can exceed it together. Entries added here stand at the end and
    // so are the last to be cut.
    capKeepOff(merged, "when merged", log);
    return merged;
  });
}

// The count is taken before read() runs, so a change made during the read leaves the slot marked
// with the older count and the next call reads again. Slots are written from const methods without
// a lock.
template <class T, class Read>
T Settings::kept(Kept<T>& slot, Read read) const {
  const std::uint64_t generation = defaults_.generation();
  if (slot.generation != generation) {
    slot.value = read();
    slot.generation = generation;
  }
  return slot.value;
}

// The trait's enum value is its slot index. Values run from 0 to 11 and traitCount is 12, so a new
// trait needs the count raised with it.
double Settings::storedTrait(Trait t) const {
  return kept(kept_.traits[static_cast<std::size_t>(t)], [&] { return defaults_.doubleValue(traitKey(t)); });
}

void Settings::changed() {
  if (onChange) onChange();
}

// Stores and notifies even when the value is the same as before.
void Settings::setBool(const char* key, bool v) {
  defaults_.set(key, v);
  changed();
}

// The getter's name is also the name of its slot in KeptValues, so a new switch needs a field
// spelled the same way. The key must match the one registered in the constructor; a misspelt key
// would still compile.
#define MOSSBIT_BOOL_SETTING(getter, setter, key)                   \
  bool Settings::getter() const {                                   \
    return kept(kept_.getter, [this] { return defaults_.boolValue(key); }); \
  }                                                                 \
  void Settings::setter(bool v) { setBool(key, v); }

MOSSBIT_BOOL_SETTING(reactToCPU, setReactToCPU, "reactToCPU")
MOSSBIT_BOOL_SETTING(respondToNotifications, setRespondToNotifications, "respondToNotifications")
MOSSBIT_BOOL_SETTING(standOnWindows, setStandOnWindows, "standOnWindows")
MOSSBIT_BOOL_SETTING(stayOnDroppedWindow, setStayOnDroppedWindow, "stayOnDroppedWindow")
MOSSBIT_BOOL_SETTING(sneakBehindDock, setSneakBehindDock, "sneakBehindDock")
MOSSBIT_BOOL_SETTING(surfWindows, setSurfWindows, "surfWindows")
MOSSBIT_BOOL_SETTING(showOverFullScreen, setShowOverFullScreen, "showOverFullScreen")
MOSSBIT_BOOL_SETTING(plainMenuIcon, setPlainMenuIcon, "plainMenuIcon")
MOSSBIT_BOOL_SETTING(holidayHalloween, setHolidayHalloween, "holiday_halloween")
MOSSBIT_BOOL_SETTING(holidayProps, setHolidayProps, "holiday_props")
MOSSBIT_BOOL_SETTING(holidayTrickOrTreat, setHolidayTrickOrTreat, "holiday_trickOrTreat")
MOSSBIT_BOOL_SETTING(holidayCobwebs, setHolidayCobwebs, "holiday_cobwebs")
MOSSBIT_BOOL_SETTING(holidayThanksgiving, setHolidayThanksgiving, "holiday_thanksgiving")
MOSSBIT_BOOL_SETTING(holidayBlackFriday, setHolidayBlackFriday, "holiday_blackFriday")

#undef MOSSBIT_BOOL_SETTING

double Settings::envWind() const {
  // Clamped on reading as well as on writing, because the stored number may not have come from
  // setEnvWind.
  return kept(kept_.envWind, [this] { return clampFraction(defaults_.doubleValue("env_wind")); });
}
void Settings::setEnvWind(double v) {
  defaults_.set("env_wind", clampFraction(v));
  changed();
}

double Settings::holidayDressUp() const {
  return kept(kept_.holidayDressUp, [this] { return clampFraction(defaults_.doubleValue("holiday_dressUp")); });
}
void Settings::setHolidayDressUp(double v) {
  defaults_.set("holiday_dressUp", clampFraction(v));
  changed();
}

// Only an integral number inside the int range that names a case counts as
// stored; anything else (a fraction, a huge number, a string) reads as
// `fallback`.
namespace {

// Both steps can fail, the integer read and the lookup of its case, and both end in `fallback`.
// Nothing is written back, so the unusable value stays stored until the next set.
template <class E>
E readCase(const Defaults& db, const char* key, std::optional<E> (*fromRaw)(std::int64_t), E fallback) {
  if (const auto raw = db.integerValue(key)) {
    if (const auto v = fromRaw(*raw)) return *v;
  }
  return fallback;
}

// Stores the enumerator's number, not its place in the declaration: evenSlower is declared first
// but stored as 3. Renumbering a case would change the meaning of settings already stored.
template <class E>
void writeRaw(Defaults& db, const char* key, E v) {
  db.set(key, static_cast<int>(v));
}

}  // namespace

PetSize Settings::size() const {
  return kept(kept_.size, [this] { return readCase(defaults_, "size", petSizeFromRaw, PetSize::medium); });
}
void Settings::setSize(PetSize v) {
  writeRaw(defaults_, "size", v);
  changed();
}

PetSpeed Settings::speed() const {
  return kept(kept_.speed, [this] { return readCase(defaults_, "speed", petSpeedFromRaw, PetSpeed::normal); });
}
void Settings::setSpeed(PetSpeed v) {
  writeRaw(defaults_, "speed", v);
  changed();
}

JumpPower Settings::jumpPower() const {
  return kept(kept_.jumpPower, [this] { return readCase(defaults_, "jumpPower", jumpPowerFromRaw, JumpPower::medium); });
}
void Settings::setJumpPower(JumpPower v) {
  writeRaw(defaults_, "jumpPower", v);
  changed();
}

// Needs an array of exactly three numbers, and does not clamp them. It ignores the useCustomColor
// switch, so the last custom colour can still be read while a preset is in use.
std::optional<PetColor> Settings::customColor() const {
  const auto* v = defaults_.object(kCustomColor);
  if (!v || !v->is_array() || v->size() != 3) return std::nullopt;
  for (const auto& e : *v) {
    if (!e.is_number()) return std::nullopt;
  }
  return PetColor{(*v)[0].get<double>(), (*v)[1].get<double>(), (*v)[2].get<double>()};
}

PetColor Settings::color() const {
  return kept(kept_.color, [this] {
    // If the switch is on but the custom colour is malformed, reading falls through to the preset
    // index.
    if (defaults_.boolValue(kUseCustomColor)) {
      if (auto c = customColor()) return *c;
    }
    // 0 to 4 are the indices of the five presets, so this bound must follow the size of presets().
    // A stored 7 gives the first preset.
    if (const auto raw = defaults_.integerValue(kColor); raw && *raw >= 0 && *raw <= 4) {
      return PetColor::presets()[static_cast<std::size_t>(*raw)];
    }
    return PetColor::presets()[0];
  });
}

void Settings::setColor(const PetColor& c) {
  if (const auto index = PetColor::presetIndex(c)) {
    defaults_.set(kColor, *index);
    defaults_.set(kUseCustomColor, false);
  } else {
    // The components go in before the switch, so a read between the two stores does not pair the
    // switch with an older colour. Choosing a preset leaves them stored.
    defaults_.set(kCustomColor, nlohmann::json::array({c.r, c.g, c.b}));
    defaults_.set(kUseCustomColor, true);
  }
  changed();
}

void Settings::setFriendName(const std::string& name) {
  defaults_.set(kFriendName, name);
  // Called only for its side effect of recording the naming day. A day already stored is kept, so
  // renaming him does not move it, nor does clearing the name remove it.
  if (!name.empty()) (void)friendNamedOn();
  changed();
}

// A const getter that may write: the first call with a name but no day stores one. A stored day is
// returned even when there is no name.
std::optional<double> Settings::friendNamedOn() const {
  if (const auto stored = defaults_.numberValue(kFriendNamedOn)) return stored;
  const auto name = defaults_.stringValue(kFriendName);
  if (!name || name->empty()) return std::nullopt;
  // A name without a naming day: the day is today, recorded quietly.
  const double midnight = clock_.startOfLocalDay(clock_.wallNow());
  defaults_.set(kFriendNamedOn, midnight);
  return midnight;
}

void Settings::setFriendNamedOn(std::optional<double> wallSeconds) {
  if (wallSeconds) {
    defaults_.set(kFriendNamedOn, *wallSeconds);
  } else {
    // While a name is stored, removing the day does not last: the next friendNamedOn() fills in
    // today's midnight.
    defaults_.remove(kFriendNamedOn);
  }
  changed();
}

std::vector<std::string> Settings::keepOffApps() const {
  std::vector<std::string> out;
  const auto* v = defaults_.object(kKeepOffApps);
  if (!v || !v->is_array()) return out;
  // Anything else in the list (written by another version or by hand) is
  // passed over, not a reason to forget the apps around it. Added ones go
  // to the end, so the end is what counts.
  for (auto it = v->rbegin(); it != v->rend() && out.size() < kMostKeptOffApps; ++it) {
    if (it->is_string()) out.push_back(it->get<std::string>());
  }
  // Collected from the end backwards, so reversing restores the stored order.
  std::reverse(out.begin(), out.end());
  return out;
}

void Settings::setKeepOff(const std::string& bundleID, bool kept) {
  // Edits the stored list in place, so that elements this version cannot
  // read are kept rather than dropped.
  const auto* stored = defaults_.object(kKeepOffApps);
  nlohmann::json apps = stored && stored->is_array() ? *stored : nlohmann::json::array();
  // Removing earlier copies first means that adding an app again moves it to the end, where it
  // counts as newest, and leaves it in the list once.
  std::erase_if(apps.get_ref<nlohmann::json::array_t&>(),
                [&](const nlohmann::json& e) { return e.is_string() && e.get_ref<const std::string&>() == bundleID; });
  if (kept) apps.push_back(bundleID);
  capKeepOff(apps, "with one more", log_);
  defaults_.set(kKeepOffApps, std::move(apps));
  changed();
}

// Removes the stored values instead of writing defaults over them. Size and colour are untouched,
// and onChange runs once however many traits are given.
void Settings::reset(const std::vector<Trait>& traits, bool alsoMoves) {
  for (Trait t : traits) defaults_.remove(traitKey(t));
  if (alsoMoves) {
    defaults_.remove("speed");
    defaults_.remove("jumpPower");
  }
  changed();
}

std::optional<FocusChoice> Settings::focusChoice() const {
  const auto raw = defaults_.stringValue(kFocusChoice);
  return raw ? focusChoiceFromRaw(*raw) : std::nullopt;
}

// No choice is stored as the absence of the key, which focusChoice() reads back as none.
void Settings::setFocusChoice(std::optional<FocusChoice> choice) {
  if (choice)
    defaults_.set(kFocusChoice, focusChoiceRawValue(*choice));
  else
    defaults_.remove(kFocusChoice);
  changed();
}

}  // namespace mossbit
