#pragma once
// Small files read on the main thread from places anybody may write to
// (desktop entries, sysfs, release files): whatever is planted at the path
// (a FIFO, a device) must neither block the opening nor the read.

#include <cstddef>
#include <optional>
#include <string>

namespace mossbit::native {

// At most `limit` bytes of a regular file, without blocking; none when the
// file is no regular file, is larger, or cannot be read.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);

}  // namespace mossbit::native
