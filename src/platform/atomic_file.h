#pragma once
// Replacing a small file as a whole: the bytes go to a temporary file beside
// it, reach the disk, and only then take the file's place with a rename, so
// that a crash or a full disk never leaves half a file behind.

#include <optional>
#include <string>
#include <sys/types.h>

namespace mossbit {

// Writes `bytes` to `path` with permissions exactly `mode`, creating the
// missing directories above it. On failure returns false, leaves any old
// file as it was and, when `error` is given, says why in plain words.
bool writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                         std::string* error = nullptr);

// The user's configuration home: $XDG_CONFIG_HOME when it is an absolute
// path, else .config in the home folder ($HOME, or the user's entry in the
// password database without it). None without a home folder: never a
// folder other users can write to.
std::optional<std::string> configHome();

}  // namespace mossbit
