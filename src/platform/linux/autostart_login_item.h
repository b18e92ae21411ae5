#pragma once
// Launch at login through the XDG autostart folder: the program starts at
// login while $XDG_CONFIG_HOME/autostart/mossbit.desktop exists. The entry
// is written whole (temporary file, then rename), readable by all and
// writable by the user only, and runs this program's own absolute path,
// quoted by the Desktop Entry rules; nothing of the settings goes into it.

#include <optional>
#include <string>

#include "platform/login_item.h"

namespace mossbit::native {

class AutostartLoginItem : public LoginItem {
 public:
  // `executable`: the absolute path to run at login; `directory`: the
  // autostart folder.
  AutostartLoginItem(std::string executable, std::string directory);
  // This program's own path and the user's autostart folder.
  AutostartLoginItem();

  Status status() const override;
  std::optional<std::string> registerItem() override;
  std::optional<std::string> unregisterItem() override;

  const std::string& entryPath() const { return path_; }

 private:
  std::string executable_;
  std::string path_;
};

// An Exec= value that runs `program` with no arguments: the path in double
// quotes with '"', '`', '$' and '\' escaped, then written as a string value
// ('\' doubled, newline, tab and return as \n, \t, \r) with '%' doubled.
// None for a path no entry can hold: not absolute, not UTF-8, holding '=' or
// another control character.
std::optional<std::string> desktopExecValue(const std::string& program);

// The autostart entry's whole text for an Exec= value.
std::string autostartEntry(const std::string& execValue);

// $XDG_CONFIG_HOME/autostart (or ~/.config/autostart); empty without a home
// folder (the entry then cannot be registered).
std::string autostartDirectory();

// The absolute path of the running program; empty when unknown.
std::string ownExecutable();

}  // namespace mossbit::native
