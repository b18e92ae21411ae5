#pragma once
// A weighted random choice: an option is picked with probability weight /
// total. An option whose weight is not positive is never picked, not even
// when the draw lands exactly on 0 or rounding runs past the end.

#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "platform/random.h"

namespace mossbit {

template <class T>
std::optional<T> weightedPick(Random& random, std::span<const std::pair<T, double>> options) {
  double total = 0;
  for (const auto& [option, weight] : options) {
    if (weight > 0) total += weight;
  }
  if (!(total > 0) || !std::isfinite(total)) return std::nullopt;
  double r = random.uniformHalfOpen(0, total);
  const std::pair<T, double>* lastPositive = nullptr;
  for (const auto& entry : options) {
    if (!(entry.second > 0)) continue;
    lastPositive = &entry;
    r -= entry.second;
    if (r <= 0) return entry.first;
  }
  return lastPositive->first;
}

}  // namespace mossbit
