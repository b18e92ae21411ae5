#pragma once
// Reading a file that anything may stand in the place of: a FIFO nobody
// writes to, a device, a link into /proc (whose files report no size, and
// one of which fails every read), a file far larger than any we write. Every
// file the program reads itself goes through here, so that no read blocks,
// none throws, and none takes more than the reader allowed before it began.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace mossbit {

struct FileRead {
  enum class Result {
    read,        // `bytes` holds the whole file
    missing,     // nothing stands at the path (a link to nothing included)
    cannotOpen,  // it cannot be reached or opened; `error` says why
    notRegular,  // a folder, a FIFO, a device, a socket: never opened
    tooLarge,    // it holds more than the limit; never more than one byte past it is read
    failed,      // a read failed (/proc/self/mem at once, pagemap at a read of one byte); `error` says why
  };
  Result result = Result::missing;
  std::string bytes;
  int error = 0;        // errno, for cannotOpen and failed
  std::size_t limit = 0;
  struct stat info {};  // what stands there; zero when missing or cannotOpen

  bool ok() const { return result == Result::read; }
  // Why it was not read, in plain words for the log and without the path
  // ("it is a FIFO, not a regular file", "it holds more than 65536 bytes",
  // "Input/output error"); empty when it was.
  std::string problem() const;
};

// The whole of the regular file at `path` (links followed), when it holds at
// most `limit` bytes. Whatever size the file system reports (sysfs a page
// for every attribute, /proc nothing), at most `limit` + 1 bytes are read.
// Only a regular file is opened, and without blocking.
FileRead readBoundedFile(const std::string& path, std::size_t limit);

// The bytes alone; none whenever readBoundedFile answers anything but read.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);

// "a folder", "a FIFO", "a character device" ... for what is no regular file.
const char* kindOfFile(mode_t mode);

}  // namespace mossbit
