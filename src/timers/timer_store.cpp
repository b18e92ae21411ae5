#include "timers/timer_store.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/json_numbers.h"
#include "platform/log.h"

namespace mossbit {

namespace {
constexpr std::string_view kEllipsis = "\u2026";

// The byte where `text` is cut to `maxCodePoints` code points; npos when it
// is no longer.
std::size_t cutPoint(std::string_view text, std::size_t maxCodePoints) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Count lead bytes only; continuation bytes (10xxxxxx) belong to the code point before.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
      if (count == maxCodePoints) return i;
      ++count;
    }
  }
  return std::string_view::npos;
}
}  // namespace

std::string shortenedText(std::string_view text, std::size_t maxCodePoints) {
  const std::size_t cut = cutPoint(text, maxCodePoints);
  if (cut == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, cut)).append(kEllipsis);
}

std::string FriendTimer::displayLabel() const {
  return label.empty() ? std::string("Timer") : shortenedText(label, kShownLabelLength);
}

bool FriendTimer::displays(std::string_view shown) const {
  if (label.empty()) return shown == "Timer";
  const std::size_t cut = cutPoint(label, kShownLabelLength);
  if (cut == std::string_view::npos) return shown == label;
  return shown.size() == cut + kEllipsis.size() && shown.starts_with(std::string_view(label).substr(0, cut)) &&
         shown.ends_with(kEllipsis);
}

std::string formatRemaining(double seconds) {
  // Stored dates and chosen lengths are outside input: keep the conversion
  // to an integer defined whatever arrives.
  if (!(seconds >= 0)) seconds = 0;  // negative and not-a-number
  if (seconds > 1e9) seconds = 1e9;
  const auto total = static_cast<std::int64_t>(std::round(seconds));
  char buf[48];
  if (total < 3600) {
    std::snprintf(buf, sizeof buf, "%" PRId64 ":%02" PRId64, total / 60, total % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%" PRId64 ":%02" PRId64 ":%02" PRId64, total / 3600, (total / 60) % 60,
                  total % 60);
  }
  return buf;
}

// ---------------------------------------------------------------------------

namespace {
// The due date as stored: the shortest number that reads back as the same
// date. The date read is the stored number plus the reference offset,
// rounded; taken back, the difference can carry digits the stored text never
// had ("812345678.1" comes back as 812345678.10000002), and a list written
// by another program would grow at each save.
double storedDateOf(double fireDate) {
  const double exact = fireDate - kReferenceDateOffset;
  if (!std::isfinite(exact)) return exact;
  double scale = 1;
  for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10) {
    const double shorter = std::round(exact * scale) / scale;
    if (shorter + kReferenceDateOffset == fireDate) return shorter;
  }
  return exact;
}
}  // namespace

std::string TimerStore::encode(const std::vector<FriendTimer>& timers) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& t : timers) {
    const double storedDate = storedDateOf(t.fireDate);
    if (!std::isfinite(t.duration) || !std::isfinite(storedDate)) {
      throw std::domain_error("a timer's length or due date is not a finite number");
    }
    nlohmann::ordered_json o;
    o["id"] = t.id.toString();
    o["label"] = t.label;
    o["duration"] = t.duration;
    o["fireDate"] = storedDate;
    o["notify"] = t.notify;
    o["rattle"] = t.rattle;
    o["sound"] = t.sound;
    array.push_back(std::move(o));
  }
  // Labels are outside text: bytes that are not UTF-8 are replaced rather
  // than failing the whole list. Numbers as short as they read back ("300",
  // "1e5"), so that a list read is not longer when it is written back.
  return withCompactNumbers(array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

namespace {

// One stored record, or the reason it cannot be read.
std::optional<FriendTimer> decodeOne(const nlohmann::json& o, std::string& problem) {
  if (!o.is_object()) {
    problem = "an entry is not an object";
    return std::nullopt;
  }
  auto field = [&](const char* name) -> const nlohmann::json* {
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
  };
  const auto* id = field("id");
  const auto* label = field("label");
  const auto* duration = field("duration");
  const auto* fireDate = field("fireDate");
  const auto* notify = field("notify");
  const auto* rattle = field("rattle");
  const auto* sound = field("sound");
  if (!id || !label || !duration || !fireDate || !notify || !rattle || !sound) {
    problem = "an entry lacks a field";
    return std::nullopt;
  }
  if (!id->is_string() || !label->is_string() || !duration->is_number() || !fireDate->is_number() ||
      !notify->is_boolean() || !rattle->is_boolean() || !sound->is_string()) {
    problem = "an entry has a field of the wrong type";
    return std::nullopt;
  }
  const auto uuid = Uuid::parse(id->get<std::string>());
  if (!uuid) {
    problem = "an entry has a bad id";
    return std::nullopt;
  }
  FriendTimer t;
  t.id = *uuid;
  t.label = label->get<std::string>();
  t.duration = duration->get<double>();
  t.fireDate = fireDate->get<double>() + kReferenceDateOffset;
  t.notify = notify->get<bool>();
  t.rattle = rattle->get<bool>();
  t.sound = sound->get<std::string>();
  if (!std::isfinite(t.duration) || !std::isfinite(t.fireDate)) {
    problem = "an entry has a number out of range";
    return std::nullopt;
  }
  return t;
}

// A new id for a timer whose id an earlier one has: drawn from the id and a
// count, so that every instance reading the same list makes the same one,
// and never one in `used`.
Uuid freshIdFor(const Uuid& id, const std::set<Uuid>& used) {
  for (std::uint64_t n = 1;; ++n) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull * n;
    Uuid fresh;
    for (std::size_t i = 0; i < fresh.bytes.size(); ++i) {
      // splitmix64 over the id's bytes
      h += 0x9e3779b97f4a7c15ull + id.bytes[i];
      std::uint64_t z = h;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      fresh.bytes[i] = static_cast<std::uint8_t>((z ^ (z >> 31)) >> 56);
    }
    fresh.bytes[6] = static_cast<std::uint8_t>((fresh.bytes[6] & 0x0f) | 0x40);  // version 4
    fresh.bytes[8] = static_cast<std::uint8_t>((fresh.bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    if (!used.contains(fresh)) return fresh;
  }
}

// Gives every timer whose id an earlier one in `list` has a new id, so that
// one is neither shown nor cancelled for the other; logs each. Answers
// whether any was given one.
bool makeIdsUnique(std::vector<FriendTimer>& list, Log* log, const char* where) {
  std::set<Uuid> used;
  for (const auto& t : list) used.insert(t.id);
  if (used.size() == list.size()) return false;
  std::set<Uuid> seen;
  for (auto& t : list) {
    if (seen.insert(t.id).second) continue;
    const Uuid fresh = freshIdFor(t.id, used);
    used.insert(fresh);
    seen.insert(fresh);
    if (log) {
      log->write(std::string("timers: two timers ") + where + " had the id " + t.id.toString() +
                 "; the later one now has the id " + fresh.toString());
    }
    t.id = fresh;
  }
  return true;
}

// Earliest due first; equal dates keep their order.
void sortByDue(std::vector<FriendTimer>& timers) {
  std::stable_sort(timers.begin(), timers.end(),
                   [](const FriendTimer& a, const FriendTimer& b) { return a.fireDate < b.fireDate; });
}

}  // namespace

TimerStore::Decoded TimerStore::decode(std::string_view text) {
  Decoded out;
  const auto unreadableWhole = [&](std::string problem) {
    out.timers.clear();
    out.complete = false;
    out.problem = std::move(problem);
    out.unreadable = std::string(text);
    out.unreadableMayBeAny = true;
    return out;
  };
  // Measured before any tree is built (see kMostJsonDepth).
  if (nestedDeeperThan(text)) {
    return unreadableWhole("lists or objects nested more than " + std::to_string(kMostJsonDepth) + " levels deep");
  }
  auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::size_t overflowing = 0;
  if (parsed.is_discarded()) {
    // Perhaps only a number out of range: the rest is still the user's.
    parsed = nlohmann::json::parse(withOverflowsAsNull(text, overflowing), nullptr, /*allow_exceptions=*/false);
  }
  if (parsed.is_discarded()) return unreadableWhole("not JSON");
  if (!parsed.is_array()) return unreadableWhole("not a list");
  std::vector<std::size_t> left;  // the records left out, by place
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const nlohmann::json& element = parsed[i];
    std::string problem;
    if (auto t = decodeOne(element, problem)) {
      out.timers.push_back(std::move(*t));
      continue;
    }
    if (left.empty()) {
      // Numbers too large to read, when there are any, are the likeliest
      // spoiler: the log names them.
      out.problem = overflowing > 0 ? std::to_string(overflowing) +
                                          (overflowing == 1 ? " number is" : " numbers are") + " too large to read"
                                    : problem;
    }
    left.push_back(i);
    const auto id = element.is_object() ? element.find("id") : element.end();
    const auto uuid = id != element.end() && id->is_string() ? Uuid::parse(id->get<std::string>()) : std::nullopt;
    if (uuid) {
      out.unreadableIds.insert(*uuid);
    } else {
      out.unreadableMayBeAny = true;
    }
  }
  if (left.empty()) return out;
  out.complete = false;
  out.unreadableRecords = left.size();
  // Each as it was written (a number too large to read included), so that
  // nothing of it is lost and the copy takes no more room than it did.
  const std::vector<std::string_view> written = listElements(text);
  out.unreadable = "[";
  for (const std::size_t i : left) {
    if (out.unreadable.size() > 1) out.unreadable += ',';
    if (written.size() == parsed.size()) {
      out.unreadable += written[i];
    } else {
      out.unreadable += parsed[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  out.unreadable += ']';
  return out;
}

// ---------------------------------------------------------------------------

namespace {
// Between "timers" and the date in the keys of what is kept aside.
constexpr const char* kAsideInfix = ".unreadable-";

// The stored value read as a list: a value that is no text cannot be read at all.
TimerStore::Decoded decodeValue(const nlohmann::json& v) {
  if (v.is_string()) return TimerStore::decode(v.get_ref<const std::string&>());
  TimerStore::Decoded out;
  out.complete = false;
  out.problem = "not a text value";
  out.unreadableMayBeAny = true;
  return out;
}

// What to keep aside of a stored value that could not be read in full: the
// records left out (or the whole text) as text, a value that is no text as it is.
nlohmann::json unreadablePart(const nlohmann::json& stored, const TimerStore::Decoded& decoded) {
  return stored.is_string() ? nlohmann::json(decoded.unreadable) : stored;
}

// `read`: the timers read, which may have left `d` already.
std::string howMuchWasRead(const TimerStore::Decoded& d, std::size_t read) {
  std::string text = std::to_string(read) + " timer" + (read == 1 ? "" : "s") + " read";
  if (d.unreadableRecords > 0) {
    text += ", " + std::to_string(d.unreadableRecords) + " record" + (d.unreadableRecords == 1 ? "" : "s") + " not";
  }
  return text;
}
}  // namespace

TimerStore::TimerStore(Defaults& defaults, const Clock& clock, Log* log)
    : defaults(defaults), clock(clock), log_(log) {
  // The newest few only: another program that spoils the list again and
  // again must not fill the settings with copies.
  defaults.keepAsideUnder(std::string(kKey) + kAsideInfix);
  load();
  defaults.setMerge(std::string(kKey), [this](const nlohmann::json* shared, const nlohmann::json* theirs,
                                              const nlohmann::json* ours, nlohmann::json& aside) {
    return merge(shared, theirs, ours, aside);
  });
  // Told after the merge is done, never from inside it.
  observer_ = defaults.addObserver([this] {
    if (!takenIn_ || saving_) return;
    takenIn_ = false;
    if (onChange) onChange();
  });
}

TimerStore::~TimerStore() {
  defaults.setMerge(std::string(kKey), nullptr);
  defaults.removeObserver(observer_);
}

std::string TimerStore::asideKey(const nlohmann::json& besides) const {
  const LocalDateTime t = clock.localDateTime(clock.wallNow());
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                static_cast<int>(t.second));
  const std::string base = std::string(kKey) + kAsideInfix + stamp;
  std::string key = base;
  for (int i = 2; defaults.hasPersisted(key) || besides.contains(key); ++i) key = base + "-" + std::to_string(i);
  return key;
}

nlohmann::json TimerStore::merge(const nlohmann::json* shared, const nlohmann::json* theirs,
                                 const nlohmann::json* ours, nlohmann::json& aside) {
  // Ids made unique the same way on every side, so that a timer renamed
  // here is the same timer in what both shared.
  const auto listOf = [](const nlohmann::json* v, Log* log = nullptr) {
    auto list = v ? decodeValue(*v).timers : std::vector<FriendTimer>{};
    makeIdsUnique(list, log, "saved by another program");
    return list;
  };
  const auto idsOf = [](const std::vector<FriendTimer>& list) {
    std::set<Uuid> ids;
    for (const auto& t : list) ids.insert(t.id);
    return ids;
  };
  Decoded other = theirs ? decodeValue(*theirs) : Decoded{};
  if (!other.complete) {
    // Kept where no save reaches it, as at load; and what could not be read
    // is no sign that a timer was cancelled there.
    const std::string key = asideKey(aside);
    aside[key] = unreadablePart(*theirs, other);
    if (log_) {
      log_->write("timers: the timer list another program saved could not be read in full (" + other.problem +
                  "); kept what could not be read under " + key + ", " + howMuchWasRead(other, other.timers.size()) +
                  (other.unreadableMayBeAny ? "; no timer of ours is taken as cancelled there"
                                            : "; only timers it lacks are taken as cancelled there"));
    }
  }
  makeIdsUnique(other.timers, log_, "saved by another program");
  const std::vector<FriendTimer> mine = listOf(ours);
  if (!theirs && shared && ours) {
    // Every Mossbit writes the list once it has one, so a file without it
    // was not saved by one (a dotfile manager putting a template in place,
    // a hand edit): no timer was cancelled there. Ours stay, and are
    // written back with the rest.
    if (log_) {
      log_->write("timers: the settings were saved by another program without the timer list; no Mossbit does "
                  "that, so the " + std::to_string(mine.size()) + " running timer" + (mine.size() == 1 ? "" : "s") +
                  " stay and are saved again");
    }
    if (mine != timers) {
      timers = mine;
      takenIn_ = true;
    }
    return *ours;
  }
  const std::set<Uuid> had = idsOf(listOf(shared));
  const std::set<Uuid> have = idsOf(mine);
  // Whether the other side ended `id`: it had it, and its list truly lacks it.
  const auto endedThere = [&](const Uuid& id) {
    return had.contains(id) && !other.unreadableMayBeAny && !other.unreadableIds.contains(id);
  };
  std::vector<FriendTimer> merged;
  std::set<Uuid> taken;
  for (auto& t : other.timers) {
    if (had.contains(t.id) && !have.contains(t.id)) continue;  // cancelled or rung here
    taken.insert(t.id);
    merged.push_back(std::move(t));
  }
  for (const auto& t : mine) {
    if (!taken.contains(t.id) && !endedThere(t.id)) merged.push_back(t);  // set here, or not ended there
  }
  sortByDue(merged);
  logEndedThere(mine, merged);
  if (merged != timers) {
    timers = merged;
    takenIn_ = true;
  }
  if (!theirs && !ours) return nullptr;
  return encode(merged);  // every record read is finite
}

void TimerStore::logEndedThere(const std::vector<FriendTimer>& before, const std::vector<FriendTimer>& after) const {
  if (!log_) return;
  std::set<Uuid> kept;
  for (const auto& t : after) kept.insert(t.id);
  std::vector<const FriendTimer*> ended;
  for (const auto& t : before) {
    if (!kept.contains(t.id)) ended.push_back(&t);
  }
  if (ended.empty()) return;
  // Named one by one for the first few: a list of thousands is summed up.
  constexpr std::size_t kNamed = 5;
  std::string names;
  for (std::size_t i = 0; i < ended.size() && i < kNamed; ++i) {
    names += (i ? ", \"" : "\"") + ended[i]->displayLabel() + "\" (" + ended[i]->id.toString() + ")";
  }
  if (ended.size() > kNamed) names += " and " + std::to_string(ended.size() - kNamed) + " more";
  log_->write("timers: the list another Mossbit saved ends " + std::to_string(ended.size()) + " timer" +
              (ended.size() == 1 ? "" : "s") + " running here (cancelled or rung there): " + names);
}

void TimerStore::load() {
  const nlohmann::json* stored = defaults.object(kKey);
  if (!stored) return;
  Decoded decoded = decodeValue(*stored);
  timers = std::move(decoded.timers);
  const bool renamed = makeIdsUnique(timers, log_, "stored");
  // The stored order is only a hint: the list may have been edited outside.
  sortByDue(timers);
  if (decoded.complete) {
    // Stored with their new ids at once: nothing is renamed again at the next start.
    if (renamed) defaults.set(kKey, encode(timers), Defaults::By::program);
    return;
  }

  // Keep what could not be read where no save of ours can reach it, then
  // store the readable part, so that the copy is made once, not at every
  // start. Only what was left out is kept: the list and the copy together
  // take no more room than the list did, so a file that was read can be saved.
  const std::string key = asideKey(nlohmann::json::object());
  defaults.keepAside(key, unreadablePart(*stored, decoded));
  setAsideKey_ = key;
  if (log_) {
    log_->write("timers: the stored timer list could not be read in full (" + decoded.problem +
                "); kept what could not be read under " + key + ", " + howMuchWasRead(decoded, timers.size()));
  }
  try {
    defaults.set(kKey, encode(timers), Defaults::By::program);
  } catch (const std::exception&) {
    // Only finite records are decoded, so this cannot fail; the copy is kept either way.
  }
  defaults.flush();
}

void TimerStore::save() {
  saving_ = true;
  try {
    defaults.set(kKey, encode(timers));
    // Not left to the coalesced save: a crash in the next second must not
    // take a timer just set (or bring back one just rung).
    defaults.flush();
  } catch (const std::exception& e) {
    // Never store a broken list nor drop the key: the last good list stays.
    if (log_) log_->write(std::string("timers: could not save the timer list (") + e.what() + "); the stored list is unchanged");
  }
  saving_ = false;
  takenIn_ = false;
  if (onChange) onChange();
}

void TimerStore::add(FriendTimer timer) {
  if (!std::isfinite(timer.duration) || !std::isfinite(timer.fireDate)) {
    if (log_) log_->write("timers: refused a timer whose length or due date is not a finite number");
    return;
  }
  const auto at = std::upper_bound(timers.begin(), timers.end(), timer.fireDate,
                                   [](double date, const FriendTimer& t) { return date < t.fireDate; });
  timers.insert(at, std::move(timer));
  save();
}

void TimerStore::remove(const Uuid& id) {
  std::erase_if(timers, [&](const FriendTimer& t) { return t.id == id; });
  save();
}

std::vector<FriendTimer> TimerStore::takeDue(double wallNow) {
  if (timers.empty() || timers.front().fireDate > wallNow) return {};
  // Cancelled on another display meanwhile: it must not ring here.
  defaults.takeInOutsideChanges();
  const auto end = std::find_if(timers.begin(), timers.end(), [&](const FriendTimer& t) { return t.fireDate > wallNow; });
  if (end == timers.begin()) return {};
  std::vector<FriendTimer> due(std::make_move_iterator(timers.begin()), std::make_move_iterator(end));
  timers.erase(timers.begin(), end);
  save();
  return due;
}

}  // namespace mossbit
