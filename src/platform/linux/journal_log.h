#pragma once
// The program's log: the system journal (identifier "mossbit", field
// MOSSBIT_CATEGORY=pet), and standard error when asked or when there is no
// journal. Every line is stripped of control characters first.

#include <mutex>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace mossbit::native {

class JournalLog : public Log {
 public:
  // `toStderr`: every line also goes to standard error.
  explicit JournalLog(bool toStderr);
  void write(std::string_view line) override;
  bool writesStderr() const { return stderr_; }

 private:
  bool journal_ = false;
  bool stderr_ = false;
  std::mutex mutex_;
};

}  // namespace mossbit::native
