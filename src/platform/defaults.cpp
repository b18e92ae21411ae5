#include "platform/defaults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/json_numbers.h"
#include "platform/log.h"
#include "platform/run_loop.h"

namespace mossbit {

namespace {
constexpr double kSaveDelay = 1.0;  // writes are coalesced for up to a second

const nlohmann::json* find(const nlohmann::json& obj, std::string_view key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Every live Defaults, so that a process ended through exit() without
// unwinding (the X connection breaking at logout) still saves what was
// written in its last second. Never freed: the exit handler may run after
// static destructors of objects built before it was registered.
std::vector<Defaults*>& liveDefaults() {
  static auto* live = new std::vector<Defaults*>();
  return *live;
}

void flushLiveDefaults() {
  const std::vector<Defaults*> live = liveDefaults();
  for (Defaults* d : live) {
    try {
      d->flushAtExit();
    } catch (...) {
      // Nothing can be reported this late; the other objects still save.
    }
  }
}

void enlist(Defaults* d) {
  static const bool registered = std::atexit(flushLiveDefaults) == 0;
  (void)registered;
  liveDefaults().push_back(d);
}

void dismiss(Defaults* d) { std::erase(liveDefaults(), d); }
}  // namespace

Defaults::Defaults(std::unique_ptr<DefaultsStorage> storage, RunLoop* runLoop, Log* log)
    : storage_(std::move(storage)), runLoop_(runLoop), log_(log) {
  loadStored();
  enlist(this);
}

namespace {
// What keeps stored bytes from being the settings object, in words for the
// log: where the text stops making sense, or what it holds instead.
std::string whyNotAnObject(const std::string& bytes, nlohmann::json& parsed) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
  // Measured before any tree is built: one that deep could not be written,
  // copied or compared without overflowing the stack.
  if (nestedDeeperThan(bytes)) {
    return "it nests lists or objects more than " + std::to_string(kMostJsonDepth) + " levels deep";
  }
  try {
    parsed = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {  // a parse error, or a number out of range
    // "[json.exception.parse_error.101] parse error at line 3, column 7:
    // syntax error while parsing object - invalid literal; last read: '...'"
    // without the library's tag, and without the bytes last read, which may
    // be anything.
    std::string what = e.what();
    if (const auto tag = what.find("] "); what.rfind("[json.exception", 0) == 0 && tag != std::string::npos) {
      what.erase(0, tag + 2);
    }
    if (const auto last = what.find("; last read:"); last != std::string::npos) what.erase(last);
    return what;
  }
  if (parsed.is_object()) return std::string();
  return std::string("it holds a JSON ") + parsed.type_name() + ", not an object";
}
}  // namespace

void Defaults::loadStored() {
  std::string problem;
  try {
    auto bytes = storage_->load();
    if (!bytes) return;
    nlohmann::json parsed;
    problem = whyNotAnObject(*bytes, parsed);
    if (problem.empty()) {
      persisted_ = std::move(parsed);
      firstRun_ = persisted_.empty();
      sharedBytes_ = std::move(bytes);
      return;
    }
    if (loadAroundOverflows(*bytes)) return;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Stored but unreadable: keep it where no save of ours can reach it.
  const std::string where = moveStoredAside();
  savesBlocked_ = where.empty();
  if (savesBlocked_) blockedBecause_ = storage_->name() + " could not be read (" + problem + ") nor kept aside";
  if (log_) {
    log_->write("defaults: " + storage_->name() + " could not be read (" + problem + "); kept aside as " +
                (where.empty() ? std::string("(nowhere)") : shortenedPath(where)) + ", starting from the defaults");
  }
}

bool Defaults::loadAroundOverflows(const std::string& bytes) {
  // A number too large for a double makes the parser refuse the whole file;
  // only the keys that hold one need be lost.
  if (nestedDeeperThan(bytes)) return false;
  std::size_t overflowing = 0;
  constexpr std::size_t kNamed = 20;  // a file may hold millions: the log names the first few
  std::vector<std::string> paths;
  auto repaired = nlohmann::json::parse(withOverflowsAsNull(bytes, overflowing, &paths, kNamed), nullptr,
                                        /*allow_exceptions=*/false);
  if (overflowing == 0 || !repaired.is_object()) return false;
  // The file as it was stays where no save of ours can reach it; without
  // that, it is treated as unreadable (and saves stay blocked).
  const std::string where = moveStoredAside();
  if (where.empty()) return false;
  // A key that held one is unset; one inside a list or an object reads as
  // null there (the list keeps its length and the other values their places).
  std::string unset, nulled;
  for (const std::string& path : paths) {
    const bool topLevel = repaired.contains(path) && repaired[path].is_null();
    std::string& names = topLevel ? unset : nulled;
    names += (names.empty() ? "" : ", ") + path;
  }
  for (auto it = repaired.begin(); it != repaired.end();) {
    if (it->is_null()) {
      it = repaired.erase(it);
    } else {
      ++it;
    }
  }
  persisted_ = std::move(repaired);
  firstRun_ = persisted_.empty();
  if (log_) {
    std::string named;
    if (!unset.empty()) named = unset + " read as unset";
    if (!nulled.empty()) named += (named.empty() ? "" : "; ") + nulled + " read as null";
    if (overflowing > paths.size()) named += ", and " + std::to_string(overflowing - paths.size()) + " more";
    log_->write("defaults: " + storage_->name() + " holds " + std::to_string(overflowing) +
                (overflowing == 1 ? " number" : " numbers") + " too large to read" +
                (named.empty() ? std::string() : " (" + named + ")") +
                "; the rest is read, and the file as it was is kept as " + shortenedPath(where));
  }
  // Written back at once, so that the settings read are stored again.
  dirty_ = true;
  scheduleSave();
  return true;
}

Defaults::~Defaults() {
  if (saveTimer_ && runLoop_) runLoop_->cancel(saveTimer_);
  flush();
  dismiss(this);
}

void Defaults::registerDefaults(const nlohmann::json& dict) {
  if (!dict.is_object()) return;
  for (auto it = dict.begin(); it != dict.end(); ++it) registered_[it.key()] = it.value();
  ++generation_;
}

const nlohmann::json* Defaults::object(std::string_view key) const {
  if (auto* v = find(persisted_, key)) return v;
  return find(registered_, key);
}

bool Defaults::hasPersisted(std::string_view key) const { return find(persisted_, key) != nullptr; }

template <class Reader>
auto Defaults::read(std::string_view key, const char* kind, Reader readable, std::string_view insteadText) const
    -> decltype(readable(nlohmann::json())) {
  if (const auto* v = find(persisted_, key)) {
    if (auto value = readable(*v)) return value;
    // Written by hand or by another program: the registered default (or
    // what the caller falls back on) stands in, and the user hears once
    // where his setting went and what is used instead.
    if (log_ && std::find(illTypedLogged_.begin(), illTypedLogged_.end(), key) == illTypedLogged_.end()) {
      illTypedLogged_.emplace_back(key);
      std::string shown = v->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
      const std::string instead = find(registered_, key) ? std::string("using the default")
                                  : insteadText.empty()  ? std::string("ignoring it")
                                                         : "using " + std::string(insteadText);
      log_->write("defaults: the stored " + std::string(key) + " is " + shown + ", not " + kind + "; " + instead);
    }
  }
  if (const auto* v = find(registered_, key)) return readable(*v);
  return std::nullopt;
}

namespace {
std::optional<bool> asBool(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    const double d = v.get<double>();
    if (std::isfinite(d)) return d != 0;
  }
  return std::nullopt;
}

std::optional<double> asNumber(const nlohmann::json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::int64_t> asInteger(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return i;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<std::string> asString(const nlohmann::json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}
}  // namespace

bool Defaults::boolValue(std::string_view key) const { return read(key, "a Bool", asBool).value_or(false); }

std::optional<double> Defaults::numberValue(std::string_view key, std::string_view insteadText) const {
  return read(key, "a number", asNumber, insteadText);
}

double Defaults::doubleValue(std::string_view key) const { return numberValue(key).value_or(0.0); }

std::optional<std::int64_t> Defaults::integerValue(std::string_view key) const {
  return read(key, "a whole number", asInteger);
}

std::optional<std::string> Defaults::stringValue(std::string_view key) const {
  return read(key, "a text", asString);
}

void Defaults::set(std::string_view key, nlohmann::json value, By by) {
  // JSON has no NaN or infinity: such a value would make the file unreadable.
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    if (log_) log_->write("defaults: refused to store a non-finite number under " + std::string(key));
    return;
  }
  persisted_[std::string(key)] = std::move(value);
  changed(by);
}

void Defaults::remove(std::string_view key, By by) {
  auto it = persisted_.find(key);
  if (it != persisted_.end()) persisted_.erase(it);
  changed(by);
}

namespace {
// Where a copy kept aside stands among its kind, from what follows its
// prefix: the date it was made ("20250101-120000") and the count after it
// ("-2"; none reads as 0). None for a name of another form: no copy of ours.
std::optional<std::pair<std::string, unsigned long>> copyStamp(std::string_view rest) {
  constexpr std::size_t kDate = 15;
  if (rest.size() < kDate) return std::nullopt;
  for (std::size_t i = 0; i < kDate; ++i) {
    if (i == 8 ? rest[i] != '-' : (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
  }
  unsigned long count = 0;
  if (rest.size() > kDate) {
    const std::string_view tail = rest.substr(kDate + 1);
    if (rest[kDate] != '-' || tail.empty() || tail.size() > 9) return std::nullopt;
    for (char c : tail) {
      if (c < '0' || c > '9') return std::nullopt;
      count = count * 10 + static_cast<unsigned long>(c - '0');
    }
  }
  return std::make_pair(std::string(rest.substr(0, kDate)), count);
}

// A copy kept aside: where it stands among its kind, and its name.
using Copy = std::pair<std::pair<std::string, unsigned long>, std::string>;

std::size_t sizeOf(const nlohmann::json& v) {
  return v.is_string() ? v.get_ref<const std::string&>().size()
                       : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}

std::string copiesKept() { return "the newest " + std::to_string(kMostKeptAside) + " are kept"; }

// The names of `copies` beyond the newest kMostKeptAside, oldest first;
// never `kept`, just made (the clock may have gone back since the others).
std::vector<std::string> copiesToLetGo(std::vector<Copy> copies, const std::string& kept) {
  std::vector<std::string> out;
  if (copies.size() <= kMostKeptAside) return out;
  std::sort(copies.begin(), copies.end());
  for (const Copy& copy : copies) {
    if (out.size() == copies.size() - kMostKeptAside) break;
    if (copy.second != kept) out.push_back(copy.second);
  }
  return out;
}
}  // namespace

const std::string* Defaults::familyOf(std::string_view key) const {
  for (const std::string& family : asideFamilies_) {
    if (key.starts_with(family)) return &family;
  }
  return nullptr;
}

bool Defaults::letGoOfOldKeys(const std::string& family, const std::string& kept) {
  std::vector<Copy> copies;
  for (auto it = persisted_.begin(); it != persisted_.end(); ++it) {
    if (!it.key().starts_with(family)) continue;
    if (auto stamp = copyStamp(std::string_view(it.key()).substr(family.size()))) copies.emplace_back(*stamp, it.key());
  }
  const std::vector<std::string> old = copiesToLetGo(std::move(copies), kept);
  for (const std::string& key : old) {
    const auto it = persisted_.find(key);
    if (log_) {
      log_->write("defaults: let go of " + key + ", an older copy kept aside (" + std::to_string(sizeOf(*it)) +
                  " bytes; " + copiesKept() + ")");
    }
    persisted_.erase(it);
  }
  return !old.empty();
}

void Defaults::keepAsideUnder(std::string prefix) {
  if (prefix.empty() || std::find(asideFamilies_.begin(), asideFamilies_.end(), prefix) != asideFamilies_.end()) return;
  asideFamilies_.push_back(std::move(prefix));
  // A file from before may hold any number.
  if (letGoOfOldKeys(asideFamilies_.back(), std::string())) changed(By::program);
}

void Defaults::keepAside(const std::string& key, nlohmann::json value) {
  persisted_[key] = std::move(value);
  if (const std::string* family = familyOf(key)) letGoOfOldKeys(*family, key);
  changed(By::program);
}

std::string Defaults::moveStoredAside() {
  const std::string where = storage_->moveAside();
  if (!where.empty()) letGoOfOldFiles(where);
  return where;
}

void Defaults::letGoOfOldFiles(const std::string& newest) {
  for (const std::string& gone : storage_->letGoOfOldCopies(newest)) {
    if (log_) log_->write("defaults: removed " + shortenedPath(gone) + ", an older settings file kept aside (" + copiesKept() + ")");
  }
}

std::string Defaults::bytesToSave() {
  // Compact, numbers too ("1e5" stays "1e5", not "100000.0"): a file that
  // was read must fit when it is written back. Stored text comes from
  // outside (window app ids, labels): bytes that are not UTF-8 are replaced
  // rather than failing the whole save.
  const auto dump = [this] {
    return withCompactNumbers(persisted_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) + "\n";
  };
  std::string bytes = dump();
  if (bytes.size() <= kMaxStoredBytes) return bytes;
  // Too large with the copies kept aside: they go before what the user set.
  std::vector<Copy> copies;
  for (auto it = persisted_.begin(); it != persisted_.end(); ++it) {
    const std::string* family = familyOf(it.key());
    if (!family) continue;
    if (auto stamp = copyStamp(std::string_view(it.key()).substr(family->size()))) copies.emplace_back(*stamp, it.key());
  }
  std::sort(copies.begin(), copies.end());
  bool keptWhole = false;
  for (const Copy& copy : copies) {
    if (bytes.size() <= kMaxStoredBytes) break;
    // What they hold is in the file as it stands (as copies, or as what
    // could not be read of it): kept whole beside it, once.
    if (!keptWhole && sharedBytes_) {
      keptWhole = true;
      const std::string where = storage_->keepCopyAside(*sharedBytes_);
      if (!where.empty()) letGoOfOldFiles(where);
      if (log_) {
        log_->write("defaults: the settings do not fit in " + std::to_string(kMaxStoredBytes >> 20) +
                    " MiB with the copies kept aside in them; " +
                    (where.empty() ? std::string("the file as it stood could not be kept aside")
                                   : "the file as it stood is kept as " + shortenedPath(where)));
      }
    }
    const auto it = persisted_.find(copy.second);
    if (log_) {
      log_->write("defaults: let go of " + copy.second + ", a copy kept aside (" + std::to_string(sizeOf(*it)) +
                  " bytes), to make room for the settings");
    }
    persisted_.erase(it);
    ++generation_;
    bytes = dump();
  }
  return bytes;
}

Defaults::ObserverId Defaults::addObserver(std::function<void()> fn) {
  const ObserverId id = nextObserver_++;
  observers_.emplace_back(id, std::move(fn));
  return id;
}

void Defaults::removeObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& p) { return p.first == id; });
}

void Defaults::changed(By by) {
  ++generation_;
  dirty_ = true;
  if (by == By::user) userChanged_ = true;
  scheduleSave();
  announce();
}

void Defaults::scheduleSave() {
  if (!runLoop_) {
    flush();
    return;
  }
  if (saveTimer_) return;
  saveTimer_ = runLoop_->scheduleOnce(kSaveDelay, [this] {
    saveTimer_ = 0;
    flush();
  });
}

struct Defaults::StorageLock {
  Defaults& owner;
  explicit StorageLock(Defaults& d) : owner(d) { owner.noteLock(owner.storage_->lock()); }
  ~StorageLock() { owner.storage_->unlock(); }
  StorageLock(const StorageLock&) = delete;
  StorageLock& operator=(const StorageLock&) = delete;
};

void Defaults::noteLock(const std::string& problem) {
  if (problem.empty()) {
    lockMissLogged_ = false;
    return;
  }
  // Once while it lasts: a lock held for good (a stopped instance) would
  // otherwise cost a line at every save.
  if (lockMissLogged_) return;
  lockMissLogged_ = true;
  if (log_) {
    log_->write("defaults: going on without the settings folder's lock (" + problem +
                "); what another Mossbit saves at the same moment may be lost");
  }
}

namespace {
bool same(const nlohmann::json* a, const nlohmann::json* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

// The reason of a failed save in plain words, without the path.
std::string reasonOf(const std::exception& e) {
  if (const auto* s = dynamic_cast<const std::system_error*>(&e)) return s->code().message();
  return e.what();
}
}  // namespace

void Defaults::setMerge(std::string key, Merge merge) {
  if (merge) {
    merges_[std::move(key)] = std::move(merge);
  } else {
    merges_.erase(key);
  }
}

bool Defaults::mergeOutsideChanges() {
  // Blocked: what stands there is looked at again, changed or not (its
  // permissions may have been mended, or the folder made writable).
  if (!savesBlocked_ && !storage_->changedOutside()) return false;
  std::optional<std::string> bytes;
  nlohmann::json theirs;
  std::string problem;
  try {
    bytes = storage_->load();
    if (bytes) problem = whyNotAnObject(*bytes, theirs);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  const bool wasBlocked = savesBlocked_;
  // Removed meanwhile: nothing to take in, and ours are written again.
  if (!bytes && problem.empty()) {
    savesBlocked_ = false;
    return false;
  }
  if (!problem.empty()) {
    // Written by hand or by another program: kept where our save cannot reach it.
    const std::string where = moveStoredAside();
    if (where.empty()) {
      // Not to be saved over; the save says so (once per reason) and this
      // is tried again at the next one.
      savesBlocked_ = true;
      blockedBecause_ = storage_->name() + " could not be read (" + problem + ") nor kept aside";
      return false;
    }
    if (log_) {
      const char* what = wasBlocked ? " still could not be read (" : " was changed outside and could not be read (";
      log_->write("defaults: " + storage_->name() + what + problem + "); kept aside as " + shortenedPath(where));
    }
    savesBlocked_ = false;
    sharedBytes_.reset();
    dirty_ = true;
    return false;
  }
  savesBlocked_ = false;
  nlohmann::json shared = nlohmann::json::object();
  if (sharedBytes_) {
    nlohmann::json parsed;
    if (whyNotAnObject(*sharedBytes_, parsed).empty()) shared = std::move(parsed);
  }
  sharedBytes_ = std::move(bytes);

  std::vector<std::string> keys;
  for (auto it = shared.begin(); it != shared.end(); ++it) keys.push_back(it.key());
  for (auto it = theirs.begin(); it != theirs.end(); ++it) {
    if (!shared.contains(it.key())) keys.push_back(it.key());
  }
  bool changedOurs = false;
  std::vector<std::string> taken;
  nlohmann::json aside = nlohmann::json::object();  // what a merge could not take in
  for (const std::string& key : keys) {
    const nlohmann::json* before = find(shared, key);
    const nlohmann::json* other = find(theirs, key);
    if (same(before, other)) continue;  // only we may have changed it: ours stands
    const nlohmann::json* ours = find(persisted_, key);
    nlohmann::json value;
    if (const auto m = merges_.find(key); m != merges_.end()) {
      value = m->second(before, other, ours, aside);
      // Kept otherwise than the storage now holds it (the merge kept what
      // the other side dropped): written back, also when nothing of ours
      // changed, or the next start reads the other side's.
      if (!same(other, value.is_null() ? nullptr : &value)) {
        dirty_ = true;
        userChanged_ = true;
      }
    } else if (same(before, ours)) {
      value = other ? *other : nlohmann::json();
    } else {
      continue;  // both changed it: ours is the later word here
    }
    if (same(ours, value.is_null() ? nullptr : &value)) continue;
    if (value.is_null()) {
      persisted_.erase(key);
    } else {
      persisted_[key] = std::move(value);
    }
    changedOurs = true;
    taken.push_back(key);
  }
  // Kept with ours and saved soon: the storage no longer holds it once ours
  // are written.
  for (auto it = aside.begin(); it != aside.end(); ++it) {
    if (persisted_.contains(it.key())) continue;
    persisted_[it.key()] = std::move(it.value());
    if (const std::string* family = familyOf(it.key())) letGoOfOldKeys(*family, it.key());
    changedOurs = true;
    dirty_ = true;
  }
  // What differs from the storage now is ours alone: written at the next save.
  if (changedOurs) {
    ++generation_;
    if (log_ && !taken.empty()) {
      std::string names;
      for (const auto& k : taken) names += (names.empty() ? "" : ", ") + k;
      if (names.size() > 200) names = names.substr(0, 200) + "...";
      log_->write("defaults: took in what another Mossbit saved in " + storage_->name() + " (" + names + ")");
    }
  }
  return changedOurs;
}

void Defaults::announce() {
  // Copy: an observer may add or remove observers.
  auto observers = observers_;
  for (auto& [id, fn] : observers) {
    if (fn) fn();
  }
}

void Defaults::announceTakenIn() {
  announce();
  if (onTakenIn) onTakenIn();
}

void Defaults::takeInOutsideChanges() {
  bool merged = false;
  {
    StorageLock lock(*this);
    merged = mergeOutsideChanges();
  }
  if (merged) announceTakenIn();
  // What was there could not be read and went aside: ours take its place.
  if (dirty_) scheduleSave();
}

void Defaults::flush() {
  if (!dirty_) return;
  if (const auto reason = storage_->cannotSave()) {
    tell(saveFailed(storage_->name() + ": " + *reason, *reason, false));
    return;
  }
  bool merged = false;
  std::optional<SaveFailure> failure;
  {
    StorageLock lock(*this);
    try {
      merged = mergeOutsideChanges();
      if (savesBlocked_) {
        // Never saved over: what stands there is the user's.
        failure = saveFailed(blockedBecause_, "the settings file there could not be read or kept aside");
      } else {
        std::string bytes = bytesToSave();
        // Never write what the next start would refuse to read.
        if (bytes.size() > kMaxStoredBytes) {
          const std::string why = "they would take " + std::to_string(bytes.size()) + " bytes, more than the " +
                                  std::to_string(kMaxStoredBytes >> 20) + " MiB a settings file may hold";
          failure = saveFailed(why, why);
        } else {
          storage_->save(bytes);
          sharedBytes_ = std::move(bytes);
          dirty_ = false;
          userChanged_ = false;
          lastSaveProblem_.clear();
          saveFailureTold_ = false;
        }
      }
    } catch (const std::exception& e) {
      failure = saveFailed(e.what(), reasonOf(e));
    }
  }
  // Outside the lock: what the user is told and what observers do may save again.
  tell(failure);
  if (merged && !exiting_) announceTakenIn();
}

void Defaults::flushAtExit() {
  exiting_ = true;
  onSaveFailed = nullptr;
  onTakenIn = nullptr;
  flush();
}

std::optional<Defaults::SaveFailure> Defaults::saveFailed(const std::string& why, const std::string& reason,
                                                          bool triedAgain) {
  // The log once per reason: a full disk is not worth a line at every change.
  if (why != lastSaveProblem_) {
    lastSaveProblem_ = why;
    if (log_) {
      log_->write("defaults: could not save the settings (" + why + "); " +
                  (triedAgain ? "will try again at the next change" : "nothing is saved in this run"));
    }
  }
  // The user once, until a save succeeds again.
  if (saveFailureTold_ || !onSaveFailed) return std::nullopt;
  saveFailureTold_ = true;
  return SaveFailure{storage_->folder(), reason, triedAgain};
}

void Defaults::tellIfNothingIsSaved() {
  if (const auto reason = storage_->cannotSave()) tell(saveFailed(storage_->name() + ": " + *reason, *reason, false));
}

void Defaults::tell(const std::optional<SaveFailure>& failure) {
  if (failure && onSaveFailed) onSaveFailed(*failure);
}

// ---------------------------------------------------------------------------

FileDefaultsStorage::FileDefaultsStorage(std::string path) : path_(std::move(path)) {}

namespace {
std::string errorText(int err) { return std::generic_category().message(err); }

// Between the settings file's name and the date of a copy kept aside.
constexpr const char* kAsideMark = ".broken-";

// Writes all of `bytes` to `fd` and makes sure they reached the disk: 0, or
// the errno of what failed.
int writeWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Closes a descriptor however the function is left.
struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int f) : fd(f) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
};

std::string tooLarge(const std::string& path) {
  return shortenedPath(path) + " is larger than the " + std::to_string(kMaxStoredBytes >> 20) + " MiB a settings file may hold";
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file `path` names once every symbolic link at its end is followed
// (a link to a link is followed on); `path` itself when it is no link.
std::string finalTarget(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return p;
    target.resize(static_cast<std::size_t>(n));
    p = target.front() == '/' ? target : folderOf(p) + "/" + target;
  }
  return p;
}

FileDefaultsStorage::Identity identityOf(const struct stat& st) {
  FileDefaultsStorage::Identity id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modifiedSeconds = st.st_mtim.tv_sec;
  id.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return id;
}
}  // namespace

std::string FileDefaultsStorage::folder() const { return folderOf(finalTarget(path_)); }

bool FileDefaultsStorage::changedOutside() {
  struct stat st {};
  Identity now;
  if (::stat(path_.c_str(), &st) == 0) {
    now = identityOf(st);
  } else if (errno != ENOENT) {
    // The folder cannot be searched, or is a file now: whatever is there
    // cannot be read, nor saved over; the save that follows says why.
    return false;
  }
  return now != seen_;
}

std::string FileDefaultsStorage::lock() {
  if (lockFd_ >= 0) return std::string();
  const std::string dir = folder();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open " + dir + ": " + errorText(errno);
  // The other instance holds it only while it reads and writes a small file.
  constexpr int kTries = 40;
  constexpr useconds_t kPause = 5000;
  std::string problem =
      "another process has held the lock on " + dir + " for more than " + std::to_string(kTries * kPause / 1000) + " ms";
  for (int tries = 0; tries < kTries; ++tries) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lockFd_ = fd;
      return std::string();
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      problem = "cannot lock " + dir + ": " + errorText(errno);
      break;
    }
    ::usleep(kPause);
  }
  // Not to be had: saved unlocked rather than not at all.
  ::close(fd);
  return problem;
}

void FileDefaultsStorage::unlock() {
  if (lockFd_ < 0) return;
  ::flock(lockFd_, LOCK_UN);
  ::close(lockFd_);
  lockFd_ = -1;
}

std::optional<std::string> FileDefaultsStorage::load() {
  // Only a regular file is read, never blocking on a FIFO in its place, and
  // never more than one byte past the most a settings file may hold, whatever
  // size it reports (a link into /proc reports none).
  FileRead file = readBoundedFile(path_, kMaxStoredBytes);
  if (file.result == FileRead::Result::missing) seen_ = Identity{};
  if (file.result != FileRead::Result::missing && file.result != FileRead::Result::cannotOpen) {
    seen_ = identityOf(file.info);
  }
  switch (file.result) {
    case FileRead::Result::read:
      return std::move(file.bytes);
    case FileRead::Result::missing:
      // Only a missing file is "nothing stored"; a file we may not or cannot
      // read still holds the user's settings.
      return std::nullopt;
    case FileRead::Result::cannotOpen:
      throw std::system_error(file.error, std::generic_category(), "opening " + shortenedPath(path_));
    case FileRead::Result::notRegular:
      throw std::runtime_error(shortenedPath(path_) + " is " + kindOfFile(file.info.st_mode) + ", not a regular file");
    case FileRead::Result::tooLarge:
      throw std::runtime_error(tooLarge(path_));
    case FileRead::Result::failed:
      throw std::system_error(file.error, std::generic_category(), "reading " + shortenedPath(path_));
  }
  return std::nullopt;
}

void FileDefaultsStorage::save(const std::string& bytes) {
  // Through a symbolic link to the file it names, so that the link stays.
  const std::string target = finalTarget(path_);
  const std::string tmp = target + ".tmp";
  // The folder was made at start; it may have been removed since.
  ::mkdir(folderOf(target).c_str(), 0700);
  // Always a new file: never through a link, never into a file someone left
  // there. A leftover from an interrupted save (or a planted link) is removed
  // first; removing a link leaves what it names alone.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "creating " + shortenedPath(tmp));
  // Reads errno before anything else can change it.
  const auto fail = [&](const char* what, const std::string& path, int err = errno) {
    ::unlink(tmp.c_str());
    throw std::system_error(err, std::generic_category(), what + shortenedPath(path));
  };
  FileDescriptor file(fd);
  // The file keeps the permissions it had (a dotfiles folder may share it),
  // but never so few that he could not read it back.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, (old.st_mode & 0777) | S_IRUSR | S_IWUSR);
  // A temp file that did not reach the disk in full must never replace the
  // good one: fsync and close report late write errors (full disk, NFS).
  if (const int err = writeWhole(fd, bytes)) fail("writing ", tmp, err);
  struct stat written {};
  const bool known = ::fstat(fd, &written) == 0;
  file.fd = -1;
  if (::close(fd) != 0) fail("writing ", tmp);
  if (::rename(tmp.c_str(), target.c_str()) != 0) fail("replacing ", target);
  seen_ = known ? identityOf(written) : Identity{};
}

std::string FileDefaultsStorage::name() const { return shortenedPath(path_); }

namespace {
// Where a copy of `path` kept aside now goes: a name beside it that nothing
// stands at yet; empty when the folder cannot be looked in. Never a call
// that throws: a folder he may not search answers an error here.
std::string freeAsideName(const std::string& path) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path + kAsideMark + stamp;
  std::string target = base;
  struct stat st {};
  for (int i = 1; ::lstat(target.c_str(), &st) == 0; ++i) target = base + "-" + std::to_string(i);
  return errno == ENOENT ? target : std::string();
}
}  // namespace

std::string FileDefaultsStorage::moveAside() {
  const std::string target = freeAsideName(path_);
  if (target.empty() || ::rename(path_.c_str(), target.c_str()) != 0) return std::string();
  return target;
}

std::string FileDefaultsStorage::keepCopyAside(const std::string& bytes) {
  const std::string target = freeAsideName(path_);
  if (target.empty()) return std::string();
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::string();
  const int err = writeWhole(fd, bytes);
  if (::close(fd) != 0 || err != 0) {
    ::unlink(target.c_str());
    return std::string();
  }
  return target;
}

std::vector<std::string> FileDefaultsStorage::letGoOfOldCopies(const std::string& newest) {
  const std::string dir = folderOf(path_);
  const std::string prefix = path_.substr(path_.rfind('/') + 1) + kAsideMark;
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return {};
  std::vector<Copy> copies;
  while (const dirent* e = ::readdir(folder)) {
    const std::string_view name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    auto stamp = copyStamp(name.substr(prefix.size()));
    if (!stamp) continue;
    const std::string path = (dir == "/" ? std::string() : dir) + "/" + std::string(name);
    // Only what a removal takes whole: a folder kept aside stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    copies.emplace_back(std::move(*stamp), path);
  }
  ::closedir(folder);
  std::vector<std::string> gone;
  for (const std::string& path : copiesToLetGo(std::move(copies), newest)) {
    if (::unlink(path.c_str()) == 0) gone.push_back(path);
  }
  return gone;
}

namespace {
// Makes `dir` and the folders above it that are missing, each for the user
// only. One that is there but cannot be reached is left to the checks after.
bool makeFolders(const std::string& dir, FolderProblem* problem) {
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    const std::string folder = dir.substr(0, i);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) continue;
    if (errno == EACCES) return true;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      if (problem) *problem = {dir, "cannot create " + shortenedPath(folder) + ": " + errorText(errno)};
      return false;
    }
  }
  return true;
}

// Why `dir`, which stat() cannot follow to anything, is no folder.
std::string whyUnreachable(const std::string& dir, int err) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return err == ELOOP ? "it is a symbolic link that loops" : "it is a symbolic link to nothing";
  }
  if (err == EACCES) return "a folder above it cannot be opened (permission denied)";
  return errorText(err);
}
}  // namespace

std::optional<std::string> configDirectoryPath(FolderProblem* problem) {
  const auto home = configHome();
  if (!home) {
    if (problem) *problem = {std::string(), "there is no home folder for user " + std::to_string(::geteuid())};
    return std::nullopt;
  }
  std::string base = *home;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/mossbit";
}

std::optional<std::string> usableFolder(const std::string& dir, unsigned owner, FolderProblem* problem) {
  if (!makeFolders(dir, problem)) return std::nullopt;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    if (problem) *problem = {dir, whyUnreachable(dir, errno)};
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (problem) *problem = {dir, std::string("it is ") + (S_ISREG(st.st_mode) ? "a file" : kindOfFile(st.st_mode)) + ", not a folder"};
    return std::nullopt;
  }
  // Someone else's folder could hold settings planted for us, or links.
  if (st.st_uid != owner) {
    if (problem) *problem = {dir, "it belongs to another user (uid " + std::to_string(st.st_uid) + ")"};
    return std::nullopt;
  }
  // Without search permission (mode 600, say) no file in it can be opened,
  // read, written or even looked at: nothing of his could be kept there.
  if (::faccessat(AT_FDCWD, dir.c_str(), X_OK, AT_EACCESS) != 0) {
    const std::string why = errno == EACCES ? std::string("permission denied") : errorText(errno);
    if (problem) *problem = {dir, "its files cannot be opened: " + why};
    return std::nullopt;
  }
  return dir;
}

std::optional<std::string> configDirectory(FolderProblem* problem) {
  const auto path = configDirectoryPath(problem);
  if (!path) return std::nullopt;
  return usableFolder(*path, ::geteuid(), problem);
}

}  // namespace mossbit
