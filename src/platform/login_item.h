#pragma once
// Starting the program when the user logs in. On Linux desktops that is an
// entry in the XDG autostart folder; the status is whether it is there.

#include <optional>
#include <string>

namespace mossbit {

class LoginItem {
 public:
  enum class Status {
    notRegistered,     // the program does not start at login
    enabled,           // it does
    requiresApproval,  // registered, but waiting for the user to approve it elsewhere
    notFound,          // the system has no way to start it at login
  };

  virtual ~LoginItem() = default;
  virtual Status status() const = 0;
  // Makes the program start at login. None when done; otherwise why it
  // could not be done, in words for the user.
  virtual std::optional<std::string> registerItem() = 0;
  // Stops the program starting at login; none when done (also when it was
  // not registered), otherwise why it failed.
  virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace mossbit
