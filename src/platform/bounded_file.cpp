#include "platform/bounded_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace mossbit {

const char* kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string FileRead::problem() const {
  switch (result) {
    case Result::read:
      return std::string();
    case Result::missing:
      return "there is no such file";
    case Result::notRegular:
      return std::string("it is ") + kindOfFile(info.st_mode) + ", not a regular file";
    case Result::tooLarge:
      return "it holds more than " + std::to_string(limit) + " bytes";
    case Result::cannotOpen:
    case Result::failed:
      return std::generic_category().message(error);
  }
  return std::string();
}

FileRead readBoundedFile(const std::string& path, std::size_t limit) {
  FileRead out;
  out.limit = limit;
  const auto fail = [&](FileRead::Result result, int error) {
    out.result = result;
    out.error = error;
    out.bytes.clear();
    return out;
  };
  // Looked at before it is opened: opening a device may do something, and a
  // FIFO would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    return fail(err == ENOENT ? FileRead::Result::missing : FileRead::Result::cannotOpen, err);
  }
  out.info = st;
  if (!S_ISREG(st.st_mode)) return fail(FileRead::Result::notRegular, 0);
  // The size reported is not what the file holds (sysfs reports a page for
  // every attribute, /proc nothing): what the reads give is what counts.
  // Non-blocking all the same: what stands there may change in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    out.info = {};
    return fail(err == ENOENT ? FileRead::Result::missing : FileRead::Result::cannotOpen, err);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return fail(FileRead::Result::cannotOpen, errno);
  out.info = st;
  if (!S_ISREG(st.st_mode)) return fail(FileRead::Result::notRegular, 0);
  out.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
  char buf[16384];
  for (;;) {
    // One byte past the limit is enough to know the file is larger.
    const std::size_t want = std::min(sizeof buf, limit + 1 - out.bytes.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(FileRead::Result::failed, errno);
    if (n == 0) break;
    out.bytes.append(buf, static_cast<std::size_t>(n));
    if (out.bytes.size() > limit) return fail(FileRead::Result::tooLarge, 0);
  }
  out.result = FileRead::Result::read;
  return out;
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  FileRead r = readBoundedFile(path, limit);
  if (!r.ok()) return std::nullopt;
  return std::move(r.bytes);
}

}  // namespace mossbit
