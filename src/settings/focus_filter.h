#pragma once
// Whether the running Focus sends him home: the desktop's Do Not Disturb
// stands for the Focus, and the user's stored choice ("Goes home" or
// "Stays", none meaning he stays) says what he does during one. The flag
// changes when either changes; each change is stored first, then told to
// the creature (onChange), then to every other listener (the Settings
// window). A value equal to the stored flag tells no one.
//
//   FocusFilter filter(*sys.focus, settings);
//   filter.onChange = [&](bool home) { pet.focusChanged(home); };
//   filter.readCurrent();   // the first answer arrives later, on the main thread

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mossbit {

class Focus;
class Settings;

class FocusFilter {
 public:
  FocusFilter(Focus& focus, Settings& settings);
  ~FocusFilter();
  FocusFilter(const FocusFilter&) = delete;
  FocusFilter& operator=(const FocusFilter&) = delete;

  // True while the running Focus sends him home.
  bool goesHome() const { return goesHome_; }
  // Told each new value of goesHome(); installed by the creature's start.
  std::function<void(bool)> onChange;
  // Told after each change, after onChange.
  using ObserverId = std::uint64_t;
  ObserverId addHomeChangedObserver(std::function<void()> fn);
  void removeHomeChangedObserver(ObserverId id);

  // Applies a value: nothing when it equals the flag; else stores it, calls
  // onChange, then tells the observers.
  void setGoesHome(bool value);
  // Reads the desktop's Do Not Disturb once, asynchronously, and from then
  // on follows its changes. Before the first answer the flag stays false.
  void readCurrent();

  // What the desktop last said; none before its first answer.
  std::optional<bool> doNotDisturb() const { return doNotDisturb_; }

 private:
  void recompute();

  Focus& focus_;
  Settings& settings_;
  bool goesHome_ = false;
  std::optional<bool> doNotDisturb_;
  std::uint64_t defaultsObserver_ = 0;
  ObserverId nextObserver_ = 1;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
  // Callbacks handed out hold this weakly: they do nothing once it is gone.
  std::shared_ptr<FocusFilter*> self_;
};

}  // namespace mossbit
