#pragma once
// Numbers as the log lines print them.

#include <cmath>
#include <cstdio>
#include <string>

namespace mossbit::text {

// A whole number, the fraction dropped (toward zero); any magnitude, no
// conversion to an integer type.
inline std::string whole(double v) {
  if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
  double t = std::trunc(v);
  if (t == 0) t = 0;  // no "-0"
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", t);
  return buf;
}

// "%.Nf", rounded.
inline std::string fixed(double v, int digits) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace mossbit::text
