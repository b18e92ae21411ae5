#include "platform/atomic_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace mossbit {

namespace {

bool failed(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) return failed(error, "Could not create the folder " + parent.string(), ec.value());

  const std::string tmp = path + ".tmp";
  // Never through a link someone left where the temporary file goes.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return failed(error, "Could not write " + tmp, errno);
  auto giveUp = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return failed(error, what, err);
  };
  // The umask only ever narrows what open() creates; the mode asked for is
  // the mode the file gets.
  if (::fchmod(fd, mode) != 0) return giveUp("Could not set the permissions of " + tmp, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return giveUp("Could not write " + tmp, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  // A temporary file that did not reach the disk in full must never replace
  // the good one: fsync and close report late write errors (full disk, NFS).
  if (::fsync(fd) != 0) return giveUp("Could not write " + tmp, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return failed(error, "Could not write " + tmp, err);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return failed(error, "Could not replace " + path, err);
  }
  return true;
}

std::optional<std::string> configHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return std::string(xdg);
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.config";
  // Started without HOME (a service, a stripped environment): the user's own
  // entry.
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::string(found->pw_dir) + "/.config";
}

}  // namespace mossbit
