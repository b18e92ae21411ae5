/*
 * Admits or counts lines per kind within a stretch that begins at a call to admit, not on a fixed
 * grid. An expired stretch is rolled over on the next admit or takeLeftOut, which moves its
 * left-out counts to over_ until they are taken.
 */
#include "platform/repeat_limit.h"

namespace mossbit {

RepeatLimit::RepeatLimit(std::size_t perKind, std::size_t overall, double seconds)
    : perKind_(perKind), overall_(overall), seconds_(seconds) {}

void RepeatLimit::roll(double now) {
  if (started_ && now < start_ + seconds_) return;
  for (const auto& [kind, counts] : kinds_) {
    if (counts.leftOut > 0) over_.push_back({kind, counts.leftOut, seconds_});
  }
  kinds_.clear();
  shown_ = 0;
  started_ = true;
  start_ = now;
}

bool RepeatLimit::admit(std::string_view kind, double now) {
  roll(now);
  static constexpr std::string_view kOther = "other lines";
  auto it = kinds_.find(kind);
  if (it == kinds_.end()) {
    // Once 256 kinds are held, a new one shares this entry, so the map stays within 257.
    if (kinds_.size() >= kMostKinds) kind = kOther;
    it = kinds_.try_emplace(std::string(kind)).first;
  }
  Counts& c = it->second;
  if (c.shown < perKind_ && shown_ < overall_) {
    ++c.shown;
    ++shown_;
    return true;
  }
  ++c.leftOut;
  return false;
}

std::vector<RepeatLimit::LeftOut> RepeatLimit::takeLeftOut(double now) {
  if (started_) roll(now);
  std::vector<LeftOut> out = std::move(over_);
  over_.clear();
  return out;
}

std::optional<double> RepeatLimit::leftOutDueAt() const {
  // start_ is the time of the latest roll, so these are due already.
  if (!over_.empty()) return start_;
  for (const auto& [kind, counts] : kinds_) {
    if (counts.leftOut > 0) return start_ + seconds_;
  }
  return std::nullopt;
}

}  // namespace mossbit
