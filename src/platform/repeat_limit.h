#pragma once
// A bound on lines that repeat: any program may send his windows messages
// by the hundred thousand, and a line for each would fill the disk. Lines
// are grouped by kind; in each stretch of time a few of a kind are written,
// and the rest counted and summed up once the stretch is over.
//
//   RepeatLimit limit;
//   if (limit.admit("Unhandled client message", now)) write(line);
//   for (const auto& left : limit.takeLeftOut(now)) write(summary(left));
//
// Not thread-safe: its owner locks where lines come from several threads.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mossbit {

class RepeatLimit {
 public:
  // At most `perKind` lines of one kind and `overall` of all kinds in each
  // stretch of `seconds`.
  explicit RepeatLimit(std::size_t perKind = 5, std::size_t overall = 100, double seconds = 10);

  // Whether a line of `kind` at `now` (seconds, any clock that never goes
  // back) is written; one that is not is counted.
  bool admit(std::string_view kind, double now);

  struct LeftOut {
    std::string kind;
    std::size_t count = 0;
    double seconds = 0;  // the length of the stretch they fell in
  };
  // The lines left out in stretches over by `now`, each kind once; they are
  // not answered again.
  std::vector<LeftOut> takeLeftOut(double now);
  // When the stretch holding lines left out and not answered yet is over;
  // none when there are none.
  std::optional<double> leftOutDueAt() const;

  // Kinds told apart in one stretch; past it, lines count as one more kind.
  static constexpr std::size_t kMostKinds = 256;

 private:
  void roll(double now);

  struct Counts {
    std::size_t shown = 0;
    std::size_t leftOut = 0;
  };
  std::size_t perKind_;
  std::size_t overall_;
  double seconds_;
  bool started_ = false;
  double start_ = 0;  // of the stretch now
  std::size_t shown_ = 0;
  std::map<std::string, Counts, std::less<>> kinds_;
  std::vector<LeftOut> over_;  // from stretches that are over
};

}  // namespace mossbit
