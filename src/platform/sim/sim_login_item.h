#pragma once
// The simulated login-item service: a status to read and set, and a reason
// to refuse with when a test wants the service to fail.

#include "platform/login_item.h"

namespace mossbit::sim {

class SimLoginItem : public LoginItem {
 public:
  Status status() const override { return current; }
  std::optional<std::string> registerItem() override {
    ++registers;
    if (refuseWith) return refuseWith;
    current = Status::enabled;
    return std::nullopt;
  }
  std::optional<std::string> unregisterItem() override {
    ++unregisters;
    if (refuseWith) return refuseWith;
    current = Status::notRegistered;
    return std::nullopt;
  }

  Status current = Status::notRegistered;
  std::optional<std::string> refuseWith;  // set: every change fails with this reason
  int registers = 0;
  int unregisters = 0;
};

}  // namespace mossbit::sim
