#include "platform/linux/small_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mossbit::native {

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  // The size reported is not what the file holds: sysfs reports a page for
  // every attribute, /proc nothing. What the reads give is what counts, and
  // one byte past the limit is enough to know the file is larger.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string text;
    char buf[8192];
    for (;;) {
      const std::size_t want = std::min(sizeof buf, limit + 1 - text.size());
      const ssize_t n = ::read(fd, buf, want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) out = std::move(text);
        break;
      }
      text.append(buf, static_cast<std::size_t>(n));
      if (text.size() > limit) break;  // holds more than it may
    }
  }
  ::close(fd);
  return out;
}

}  // namespace mossbit::native
