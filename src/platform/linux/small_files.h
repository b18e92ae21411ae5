#pragma once
// Small files read on the main thread from places anybody may write to
// (desktop entries, sysfs, release files): whatever is planted at the path
// (a FIFO, a device) must neither block the opening nor the read.

#include <cstddef>
#include <optional>
#include <string>

namespace mossbit::native {

// The whole of a regular file of at most `limit` bytes, without blocking;
// none when the file is no regular file, holds more, or cannot be read.
// Whatever size the file system reports, at most `limit` + 1 bytes are read.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);

}  // namespace mossbit::native
