#pragma once
// A fresh directory for one test, named after it and this process, and
// removed afterwards, also when an assertion ends the test early (and when
// the test took its permissions away).

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace mossbit {

struct TempDir {
  std::filesystem::path dir;
  explicit TempDir(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("mossbit-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The settings file in it.
  std::string file() const { return (dir / "defaults.json").string(); }
};

}  // namespace mossbit
