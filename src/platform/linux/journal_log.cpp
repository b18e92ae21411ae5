#include "platform/linux/journal_log.h"

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstdio>

namespace mossbit::native {

JournalLog::JournalLog(bool toStderr) {
  journal_ = ::access("/run/systemd/journal/socket", W_OK) == 0;
  stderr_ = toStderr || !journal_;
}

void JournalLog::write(std::string_view line) {
  const std::string text = sanitizeLogText(line);
  std::lock_guard lock(mutex_);
  if (journal_) {
    // The text is data, never a format.
    const int r = sd_journal_send("MESSAGE=%s", text.c_str(), "SYSLOG_IDENTIFIER=mossbit",
                                  "MOSSBIT_CATEGORY=pet", "PRIORITY=6", nullptr);
    if (r < 0 && !stderr_) {
      // The journal went away: keep the lines on standard error from now on.
      journal_ = false;
      stderr_ = true;
    }
  }
  if (stderr_) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

}  // namespace mossbit::native
