#pragma once
// The user-defaults database: a typed key-value store persisted as one JSON
// object, with registered defaults that live in memory only, one in-process
// change signal, and the first-run test ("the domain is missing or empty").
//
// Reads never fail: a missing or ill-typed value reads as the reader's
// fallback. Writes are kept in memory at once and saved through the storage
// within a second (coalesced), and at flush().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace mossbit {

class RunLoop;

// The most the stored object may take. A file larger than this is not read
// (kept aside like any unreadable file), so nothing larger is ever saved.
// Saves are compact, so that what was read fits when it is written back.
inline constexpr std::size_t kMaxStoredBytes = 8u << 20;

// How many copies kept aside of each kind stay: settings files kept aside
// beside the settings file ("defaults.json.broken-<date>"), and each family
// of copies kept among the settings ("timers.unreadable-<date>"). The newest
// stay; an older one goes, with a log line, when a newer one comes.
inline constexpr std::size_t kMostKeptAside = 3;

// Where the persisted object lives.
class DefaultsStorage {
 public:
  virtual ~DefaultsStorage() = default;
  // The stored bytes; none when nothing is stored yet. Throws (a
  // std::system_error, say) when something is stored but cannot be read;
  // what() says what and where, for the log.
  virtual std::optional<std::string> load() = 0;
  // Replaces the stored bytes as a whole (atomically where it can). Throws
  // on failure; what() says what and where, for the log.
  virtual void save(const std::string& bytes) = 0;
  // Keeps unreadable bytes aside so that the next save cannot overwrite them;
  // answers where they went, for the log (empty when nothing was kept).
  virtual std::string moveAside() = 0;
  // Keeps a copy of `bytes` (what is stored now) aside as moveAside keeps
  // what it moves, the stored bytes staying where they are; answers where
  // (empty when it could not).
  virtual std::string keepCopyAside(const std::string& bytes) {
    (void)bytes;
    return std::string();
  }
  // Removes what moveAside and keepCopyAside kept, all but the newest
  // kMostKeptAside (`newest`, the one just kept, always stays); answers
  // what went, for the log.
  virtual std::vector<std::string> letGoOfOldCopies(const std::string& newest) {
    (void)newest;
    return {};
  }
  // Where the bytes are, for the log ("/home/pat/.config/mossbit/defaults.json").
  virtual std::string name() const = 0;
  // The folder they are kept in, for the user ("/home/pat/.config/mossbit").
  virtual std::string folder() const { return name(); }

  // Another instance (on another display, with the same configuration) may
  // share the storage. Whether the stored bytes were replaced since this
  // storage last loaded or saved them; false when that cannot be told (the
  // folder cannot be reached just now: the save says why).
  virtual bool changedOutside() { return false; }
  // Keeps the other instances from saving between this one's reading and
  // writing, as far as it can and never for long; unlock() lets them in.
  // Answers why the lock could not be had, for the log (empty: held, or
  // nothing to hold); what follows goes on without it.
  virtual std::string lock() { return std::string(); }
  virtual void unlock() {}

  // Why nothing can be saved here in this run (no usable folder), in plain
  // words for the user; none when saves may go through.
  virtual std::optional<std::string> cannotSave() const { return std::nullopt; }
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

  // Typed readers with the database's fallbacks. A persisted value the
  // reader cannot take (a string where a Bool belongs, say) reads as the
  // registered default, and is logged once per key.
  bool boolValue(std::string_view key) const;             // a Bool or a number; else false
  double doubleValue(std::string_view key) const;         // missing or ill-typed: 0
  // A finite number, else none. `insteadText` says, for the log, what the
  // caller uses in place of a stored value that is no number ("1 second"),
  // when no default is registered.
  std::optional<double> numberValue(std::string_view key, std::string_view insteadText = {}) const;
  // An integral number inside the int range; anything else is none.
  std::optional<std::int64_t> integerValue(std::string_view key) const;
  std::optional<std::string> stringValue(std::string_view key) const;

  // Who made a change: the user (a setting, a timer set or rung) or the
  // program by itself (the pane the welcome opens on, a list stored again as
  // it was read, a copy kept aside). Both are saved alike; only the user's
  // are lost changes when a quit cannot save them.
  enum class By { user, program };

  // Writers; each fires the change signal once.
  void set(std::string_view key, nlohmann::json value, By by = By::user);
  void remove(std::string_view key, By by = By::user);

  // Copies kept aside among the settings, under keys that begin with
  // `prefix` and go on with the date they were made ("timers.unreadable-
  // 20250101-120000", "...-120000-2"): at most kMostKeptAside of the family
  // stay, the newest; an older one goes, with a log line, when a newer one
  // comes and when the family is named here (a file from before may hold
  // more). They are saved last: when the settings would not fit in a file
  // with them, they are let go, the oldest first, each logged, rather than
  // the save refused (the file as it stood is first kept aside whole), so
  // that what the user set is always saved.
  void keepAsideUnder(std::string prefix);
  // Stores `value` under `key`, of a family named above, as such a copy.
  void keepAside(const std::string& key, nlohmann::json value);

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
  //
  // Another instance may have saved meanwhile: its changes are taken in
  // first, key by key. A key only one side changed takes that side's value;
  // a key both changed takes ours, unless the key has a merge of its own.
  void flush();
  // The save at the end of the process (exit() without unwinding): nobody
  // is left to tell of a failure or of values taken in, so neither
  // observers nor callbacks run.
  void flushAtExit();
  bool dirty() const { return dirty_; }
  // Whether changes the user made are not saved yet (dirty() counts the
  // program's own too).
  bool unsavedUserChanges() const { return userChanged_; }
  // Why the last save did not go through, as logged; empty after a save.
  const std::string& saveProblem() const { return lastSaveProblem_; }

  // Takes in what another instance saved since we last read or wrote the
  // storage, without saving. Observers hear of it as of any change.
  void takeInOutsideChanges();
  // Called after observers whenever values saved by another instance were
  // taken in (by a save or by takeInOutsideChanges).
  std::function<void()> onTakenIn;

  // How a key that the other instance changed becomes one value: given the
  // value both sides last shared, the other's and ours (each null when
  // missing), answers the value to keep (null: none). What of theirs it
  // cannot take in it may keep aside in `aside`, an object of new keys
  // (none already stored) saved with the rest. Called whenever the other
  // side changed the key, whether or not we did; an empty one removes the
  // key's merge.
  using Merge = std::function<nlohmann::json(const nlohmann::json* shared, const nlohmann::json* theirs,
                                             const nlohmann::json* ours, nlohmann::json& aside)>;
  void setMerge(std::string key, Merge merge);

  // Why a save failed: the folder it went to and the reason in plain words.
  struct SaveFailure {
    std::string folder;  // empty when there is none (no home folder)
    std::string reason;
    bool triedAgain = true;  // false: the folder cannot be used, nothing is saved in this run
  };
  // Called when a save fails, once until a save succeeds again (the log
  // has every new reason); the changes stay in memory meanwhile.
  std::function<void(const SaveFailure&)> onSaveFailed;
  // When the storage can save nothing in this run, tells onSaveFailed now
  // rather than at the first change; the user hears of it once either way.
  void tellIfNothingIsSaved();

 private:
  void loadStored();
  // Reads unparsable `bytes` around numbers too large for a double, when
  // those are all that is wrong; answers whether it did.
  bool loadAroundOverflows(const std::string& bytes);
  void changed(By by);
  void scheduleSave();
  // The family `key` belongs to; null when none.
  const std::string* familyOf(std::string_view key) const;
  // Lets go of the copies of `family` beyond the newest kMostKeptAside,
  // never `kept`; answers whether any went.
  bool letGoOfOldKeys(const std::string& family, const std::string& kept);
  // Keeps unreadable stored bytes aside (moveAside), letting go of older
  // copies; answers where they went, empty when they could not be.
  std::string moveStoredAside();
  // Logs the copies the storage let go of to make room for `newest`.
  void letGoOfOldFiles(const std::string& newest);
  // The settings as saved, kept-aside copies let go of (oldest first) as
  // long as they would not fit otherwise.
  std::string bytesToSave();
  // Logs a failed save (once per reason); answers what to tell the user,
  // once until a save succeeds again.
  std::optional<SaveFailure> saveFailed(const std::string& why, const std::string& reason, bool triedAgain = true);
  void tell(const std::optional<SaveFailure>& failure);
  // Holds the storage's lock while it lives; a lock that cannot be had is logged.
  struct StorageLock;
  // Logs going on without the lock once, until the lock is had again.
  void noteLock(const std::string& problem);
  // Merges what the storage now holds into ours when another instance
  // replaced it; true when any of our values changed. Stored bytes that can
  // be neither read nor kept aside block saving (savesBlocked_) until a
  // later call finds them readable, gone or kept aside.
  bool mergeOutsideChanges();
  void announce();
  void announceTakenIn();
  // The persisted value of `key` when `readable` takes it, else the
  // registered one (the persisted one logged once); none when neither is.
  template <class Reader>
  auto read(std::string_view key, const char* kind, Reader readable, std::string_view insteadText = {}) const
      -> decltype(readable(nlohmann::json()));

  std::unique_ptr<DefaultsStorage> storage_;
  RunLoop* runLoop_;
  Log* log_;
  nlohmann::json persisted_ = nlohmann::json::object();
  nlohmann::json registered_ = nlohmann::json::object();
  bool firstRun_ = true;
  bool dirty_ = false;
  bool userChanged_ = false;  // a change of the user's is among what is not saved
  std::vector<std::string> asideFamilies_;
  std::uint64_t generation_ = 1;
  // Unreadable bytes that could not be kept aside: nothing is saved over
  // them; looked at again at every save.
  bool savesBlocked_ = false;
  std::string blockedBecause_;  // why, for the log
  std::string lastSaveProblem_;  // logged already; empty after a save
  bool saveFailureTold_ = false;  // onSaveFailed was called; cleared by a save
  bool lockMissLogged_ = false;   // went on without the lock; cleared when it is had
  bool exiting_ = false;          // flushAtExit: nothing is announced
  // The stored bytes as this instance last read or wrote them: what both
  // sides shared when another instance saves in between.
  std::optional<std::string> sharedBytes_;
  std::map<std::string, Merge, std::less<>> merges_;
  std::uint64_t saveTimer_ = 0;
  ObserverId nextObserver_ = 1;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
  mutable std::vector<std::string> illTypedLogged_;  // keys whose stored value was passed over
};

// Keeps the object in a file, written through a temporary file and a rename.
// What is kept aside goes beside it, as "<file>.broken-<date>"; of those, the
// newest kMostKeptAside stay (only files and links are ever removed).
// Only a missing file means nothing is stored; any other error reading it
// throws, so that the file is kept aside rather than saved over. Only a
// regular file of at most kMaxStoredBytes is read (never a device, a FIFO or
// a directory, and never blocking). A settings file that is a symbolic link
// (into a folder of dotfiles, say) stays one: its target is replaced, in the
// target's own folder. The temporary file is always made afresh, never
// through a link someone left in its place. Another instance's save is seen
// in the file's identity (every save makes a new file); reading, merging and
// writing are kept apart from its with a lock on the folder.
class FileDefaultsStorage : public DefaultsStorage {
 public:
  explicit FileDefaultsStorage(std::string path);
  std::optional<std::string> load() override;
  void save(const std::string& bytes) override;
  std::string moveAside() override;
  std::string keepCopyAside(const std::string& bytes) override;
  std::vector<std::string> letGoOfOldCopies(const std::string& newest) override;
  std::string name() const override;
  std::string folder() const override;
  bool changedOutside() override;
  // Locks the folder (flock), waiting at most a fifth of a second.
  std::string lock() override;
  void unlock() override;
  const std::string& path() const { return path_; }

  // What tells one stored file from the next: a save makes a new file.
  struct Identity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

 private:
  std::string path_;
  Identity seen_;       // the file as last loaded or saved
  int lockFd_ = -1;
};

// Keeps the object in memory (the simulated desktop, tests).
class MemoryDefaultsStorage : public DefaultsStorage {
 public:
  explicit MemoryDefaultsStorage(std::shared_ptr<std::optional<std::string>> bytes =
                                     std::make_shared<std::optional<std::string>>())
      : bytes_(std::move(bytes)) {}
  std::optional<std::string> load() override {
    seen_ = *bytes_;
    return *bytes_;
  }
  void save(const std::string& bytes) override {
    if (failSaves) throw std::runtime_error("the storage refused it");
    *bytes_ = bytes;
    seen_ = bytes;
    ++saves;
  }
  // Two objects over the same bytes stand for two instances sharing a folder.
  bool changedOutside() override { return *bytes_ != seen_; }
  std::string moveAside() override {
    aside = *bytes_;
    return "memory (aside)";
  }
  std::string keepCopyAside(const std::string& bytes) override {
    aside = bytes;
    return "memory (aside)";
  }
  std::string name() const override { return "the stored settings"; }
  std::shared_ptr<std::optional<std::string>> bytes() const { return bytes_; }
  bool failSaves = false;
  int saves = 0;
  std::optional<std::string> aside;

 private:
  std::shared_ptr<std::optional<std::string>> bytes_;
  std::optional<std::string> seen_;  // as last loaded or saved
};

// Keeps the object in memory when the settings folder cannot be used (a file
// in its place, a link that loops, another user's folder): nothing is saved
// in this run, and the user is told as of a failed save.
class UnusableFolderStorage : public DefaultsStorage {
 public:
  UnusableFolderStorage(std::string folder, std::string reason)
      : folder_(std::move(folder)), reason_(std::move(reason)) {}
  std::optional<std::string> load() override { return std::nullopt; }
  void save(const std::string&) override { throw std::runtime_error(reason_); }
  std::string moveAside() override { return std::string(); }
  std::string name() const override {
    return folder_.empty() ? std::string("the settings folder") : shortenedPath(folder_);
  }
  std::string folder() const override { return folder_; }
  std::optional<std::string> cannotSave() const override { return reason_; }

 private:
  std::string folder_;
  std::string reason_;
};

// Why the settings folder cannot be used: the folder (empty when there is no
// home to put it in) and the reason in plain words ("it is a file, not a folder").
struct FolderProblem {
  std::string folder;
  std::string reason;
};

// The folder of the settings file: $XDG_CONFIG_HOME/mossbit, else
// <home>/.config/mossbit, the home being $HOME or, without it, the user's
// entry in the password database (never a shared folder such as /tmp).
// Created with mode 0700 where missing. None when there is no home, when it
// cannot be made or reached, when it is no folder of this user's, or when
// the files in it cannot be opened (no search permission); `problem` then
// says which.
std::optional<std::string> configDirectory(FolderProblem* problem = nullptr);
// The same folder's path, without making or checking it.
std::optional<std::string> configDirectoryPath(FolderProblem* problem = nullptr);
// `dir`, made where missing (each folder for its user only), when it is a
// folder that belongs to `owner` and whose files this process may open;
// none otherwise, `problem` saying why.
std::optional<std::string> usableFolder(const std::string& dir, unsigned owner, FolderProblem* problem = nullptr);

}  // namespace mossbit
