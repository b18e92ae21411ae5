#include "settings/focus_filter.h"

#include "platform/defaults.h"
#include "platform/focus.h"
#include "settings/settings.h"

namespace mossbit {

FocusFilter::FocusFilter(Focus& focus, Settings& settings)
    : focus_(focus), settings_(settings), self_(std::make_shared<FocusFilter*>(this)) {
  // The choice may change at any time (the Settings window); while Do Not
  // Disturb is on, that alone sends him home or brings him back.
  std::weak_ptr<FocusFilter*> weak = self_;
  defaultsObserver_ = settings_.defaults().addObserver([weak] {
    if (auto self = weak.lock()) (*self)->recompute();
  });
}

FocusFilter::~FocusFilter() {
  settings_.defaults().removeObserver(defaultsObserver_);
  self_.reset();
}

FocusFilter::ObserverId FocusFilter::addHomeChangedObserver(std::function<void()> fn) {
  const ObserverId id = nextObserver_++;
  observers_.emplace_back(id, std::move(fn));
  return id;
}

void FocusFilter::removeHomeChangedObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void FocusFilter::setGoesHome(bool value) {
  if (value == goesHome_) return;
  goesHome_ = value;
  if (onChange) onChange(value);
  // A listener may add or remove listeners: tell the ones there were.
  const auto listeners = observers_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn();
}

void FocusFilter::readCurrent() {
  std::weak_ptr<FocusFilter*> weak = self_;
  focus_.watch([weak](bool on) {
    auto self = weak.lock();
    if (!self) return;
    (*self)->doNotDisturb_ = on;
    (*self)->recompute();
  });
}

void FocusFilter::recompute() {
  const bool on = doNotDisturb_.value_or(false);
  setGoesHome(on && settings_.focusChoice() == FocusChoice::goesHome);
}

}  // namespace mossbit
