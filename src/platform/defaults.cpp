#include "platform/defaults.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/atomic_file.h"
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
      d->flush();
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

void Defaults::loadStored() {
  std::string problem;
  try {
    const auto bytes = storage_->load();
    if (!bytes) return;
    nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded() && parsed.is_object()) {
      persisted_ = std::move(parsed);
      firstRun_ = persisted_.empty();
      return;
    }
    problem = "not a JSON object";
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Stored but unreadable: keep it where no save of ours can reach it.
  const std::string where = storage_->moveAside();
  savesBlocked_ = where.empty();
  if (log_) {
    log_->write("defaults: stored settings could not be read (" + problem + "); kept aside as " +
                (where.empty() ? std::string("(nowhere)") : where) + ", starting from the defaults");
  }
}

Defaults::~Defaults() {
  if (saveTimer_ && runLoop_) runLoop_->cancel(saveTimer_);
  flush();
  dismiss(this);
}

void Defaults::registerDefaults(const nlohmann::json& dict) {
  if (!dict.is_object()) return;
  for (auto it = dict.begin(); it != dict.end(); ++it) registered_[it.key()] = it.value();
}

const nlohmann::json* Defaults::object(std::string_view key) const {
  if (auto* v = find(persisted_, key)) return v;
  return find(registered_, key);
}

bool Defaults::hasPersisted(std::string_view key) const { return find(persisted_, key) != nullptr; }

bool Defaults::boolValue(std::string_view key) const {
  const auto* v = object(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) {
    const double d = v->get<double>();
    return std::isfinite(d) && d != 0;
  }
  return false;
}

std::optional<double> Defaults::numberValue(std::string_view key) const {
  const auto* v = object(key);
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

double Defaults::doubleValue(std::string_view key) const { return numberValue(key).value_or(0.0); }

std::optional<std::int64_t> Defaults::integerValue(std::string_view key) const {
  const auto* v = object(key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    const auto i = v->get<std::int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return i;
  }
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<std::string> Defaults::stringValue(std::string_view key) const {
  const auto* v = object(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

void Defaults::set(std::string_view key, nlohmann::json value) {
  // JSON has no NaN or infinity: such a value would make the file unreadable.
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    if (log_) log_->write("defaults: refused to store a non-finite number under " + std::string(key));
    return;
  }
  persisted_[std::string(key)] = std::move(value);
  changed();
}

void Defaults::remove(std::string_view key) {
  auto it = persisted_.find(key);
  if (it != persisted_.end()) persisted_.erase(it);
  changed();
}

Defaults::ObserverId Defaults::addObserver(std::function<void()> fn) {
  const ObserverId id = nextObserver_++;
  observers_.emplace_back(id, std::move(fn));
  return id;
}

void Defaults::removeObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& p) { return p.first == id; });
}

void Defaults::changed() {
  dirty_ = true;
  scheduleSave();
  // Copy: an observer may add or remove observers.
  auto observers = observers_;
  for (auto& [id, fn] : observers) {
    if (fn) fn();
  }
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

void Defaults::flush() {
  if (!dirty_) return;
  if (savesBlocked_) {
    if (log_) log_->write("defaults: not saving, the unreadable settings file could not be kept aside");
    return;
  }
  try {
    // Stored text comes from outside (window app ids, labels): bytes that are
    // not UTF-8 are replaced rather than failing the whole save.
    const std::string bytes = persisted_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (storage_->save(bytes)) {
      dirty_ = false;
    } else if (log_) {
      log_->write("defaults: could not save the settings; will try again at the next change");
    }
  } catch (const std::exception& e) {
    if (log_) {
      log_->write(std::string("defaults: could not save the settings (") + e.what() +
                  "); will try again at the next change");
    }
  }
}

// ---------------------------------------------------------------------------

FileDefaultsStorage::FileDefaultsStorage(std::string path) : path_(std::move(path)) {}

std::optional<std::string> FileDefaultsStorage::load() {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file is "nothing stored"; a file we may not or cannot
    // read still holds the user's settings.
    const int err = errno;
    if (err == ENOENT) return std::nullopt;
    throw std::system_error(err, std::generic_category(), "opening " + path_);
  }
  std::string bytes;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw std::system_error(err, std::generic_category(), "reading " + path_);
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool FileDefaultsStorage::save(const std::string& bytes) {
  // Only its owner may read the settings: they hold his name and timers.
  return writeFileAtomically(path_, bytes, 0600);
}

std::string FileDefaultsStorage::moveAside() {
  namespace fs = std::filesystem;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path_ + ".broken-" + stamp;
  for (int i = 1; fs::exists(target); ++i) target = path_ + ".broken-" + stamp + "-" + std::to_string(i);
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) return std::string();
  return target;
}

std::string configDirectory() {
  const std::string dir = configHome() + "/mossbit";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace mossbit
