#pragma once
// The user-defaults database: a typed key-value store persisted as one JSON
// object, with registered defaults that live in memory only, one in-process
// change signal, and the first-run test ("the domain is missing or empty").
//
// Reads never fail: a missing or ill-typed value reads as the reader's
// fallback. Writes are kept in memory at once and saved through the storage
// within a second (coalesced), and at flush().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mossbit {

class Log;
class RunLoop;

// Where the persisted object lives.
class DefaultsStorage {
 public:
  virtual ~DefaultsStorage() = default;
  // The stored bytes; none when nothing is stored yet. Throws (a
  // std::system_error, say) when something is stored but cannot be read.
  virtual std::optional<std::string> load() = 0;
  // Replaces the stored bytes as a whole (atomically where it can); false on failure.
  virtual bool save(const std::string& bytes) = 0;
  // Keeps unreadable bytes aside so that the next save cannot overwrite them;
  // answers where they went, for the log (empty when nothing was kept).
  virtual std::string moveAside() = 0;
};

class Defaults {
 public:
  // `runLoop` coalesces writes (saved at once when none); `log` receives the
  // lines about unreadable or unwritable storage.
  Defaults(std::unique_ptr<DefaultsStorage> storage, RunLoop* runLoop, Log* log);
  ~Defaults();
  Defaults(const Defaults&) = delete;
  Defaults& operator=(const Defaults&) = delete;

  // True when the stored object was missing, unreadable or held no keys at load.
  bool firstRun() const { return firstRun_; }

  // Merges `dict` (a JSON object) into the registered defaults.
  void registerDefaults(const nlohmann::json& dict);

  // The persisted value of `key`, else its registered default, else none.
  const nlohmann::json* object(std::string_view key) const;
  bool hasPersisted(std::string_view key) const;

  // Typed readers with the database's fallbacks.
  bool boolValue(std::string_view key) const;             // missing or ill-typed: false
  double doubleValue(std::string_view key) const;         // missing or ill-typed: 0
  std::optional<double> numberValue(std::string_view key) const;  // a finite number, else none
  // An integral number inside the int range; anything else is none.
  std::optional<std::int64_t> integerValue(std::string_view key) const;
  std::optional<std::string> stringValue(std::string_view key) const;

  // Writers; each fires the change signal once.
  void set(std::string_view key, nlohmann::json value);
  void remove(std::string_view key);

  // Counts the changes (writes, removals, newly registered defaults): a
  // reader that asks every frame may keep what it read until this moves.
  std::uint64_t generation() const { return generation_; }

  // Called after every change, synchronously on the writer's thread (main).
  using ObserverId = std::uint64_t;
  ObserverId addObserver(std::function<void()> fn);
  void removeObserver(ObserverId id);

  // Saves pending changes now. Never throws: a failed save is logged and
  // tried again at the next change. Live objects are also flushed when the
  // process ends through exit() without unwinding.
  void flush();
  bool dirty() const { return dirty_; }

 private:
  void loadStored();
  void changed();
  void scheduleSave();

  std::unique_ptr<DefaultsStorage> storage_;
  RunLoop* runLoop_;
  Log* log_;
  nlohmann::json persisted_ = nlohmann::json::object();
  nlohmann::json registered_ = nlohmann::json::object();
  bool firstRun_ = true;
  bool dirty_ = false;
  std::uint64_t generation_ = 1;
  bool savesBlocked_ = false;  // unreadable bytes that could not be kept aside
  std::uint64_t saveTimer_ = 0;
  ObserverId nextObserver_ = 1;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
};

// Keeps the object in a file, written through a temporary file and a rename.
// Only a missing file means nothing is stored; any other error reading it
// throws, so that the file is kept aside rather than saved over.
class FileDefaultsStorage : public DefaultsStorage {
 public:
  explicit FileDefaultsStorage(std::string path);
  std::optional<std::string> load() override;
  bool save(const std::string& bytes) override;
  std::string moveAside() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Keeps the object in memory (the simulated desktop, tests).
class MemoryDefaultsStorage : public DefaultsStorage {
 public:
  explicit MemoryDefaultsStorage(std::shared_ptr<std::optional<std::string>> bytes =
                                     std::make_shared<std::optional<std::string>>())
      : bytes_(std::move(bytes)) {}
  std::optional<std::string> load() override { return *bytes_; }
  bool save(const std::string& bytes) override {
    if (failSaves) return false;
    *bytes_ = bytes;
    ++saves;
    return true;
  }
  std::string moveAside() override {
    aside = *bytes_;
    return "memory (aside)";
  }
  std::shared_ptr<std::optional<std::string>> bytes() const { return bytes_; }
  bool failSaves = false;
  int saves = 0;
  std::optional<std::string> aside;

 private:
  std::shared_ptr<std::optional<std::string>> bytes_;
};

// $XDG_CONFIG_HOME/mossbit (or ~/.config/mossbit), created when missing.
std::string configDirectory();

}  // namespace mossbit
