#pragma once
// The random source. Draws follow the program's conventions: a closed range
// includes both ends, a half-open one excludes the upper end, log-uniform
// waiting times draw the exponent uniformly between the bounds' logarithms.

#include <cmath>
#include <cstdint>

namespace mossbit {

class Random {
 public:
  virtual ~Random() = default;
  // A draw in [0, 1) (half-open).
  virtual double next01() = 0;
  // A draw in [0, 1] (closed).
  virtual double nextClosed01() = 0;

  // Uniform in the closed range [a, b].
  double uniform(double a, double b) { return a + (b - a) * nextClosed01(); }
  // Uniform in the half-open range [a, b).
  double uniformHalfOpen(double a, double b) {
    const double v = a + (b - a) * next01();
    return (v >= b && b > a) ? std::nextafter(b, a) : v;
  }
  // e^U(ln a, ln b) for positive bounds.
  double logUniform(double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); }
  // True with probability p.
  bool chance(double p) { return next01() < p; }
  // An integer uniformly in the closed range [lo, hi].
  std::int64_t integer(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    const double span = static_cast<double>(hi - lo) + 1.0;
    auto k = static_cast<std::int64_t>(next01() * span);
    if (k > hi - lo) k = hi - lo;
    return lo + k;
  }
  bool boolean() { return next01() < 0.5; }
};

}  // namespace mossbit
