#pragma once
// The random source: a 64-bit Mersenne twister, seeded from the system or
// with a fixed seed for repeatable runs.

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "platform/random.h"

namespace mossbit::native {

class SystemRandom : public Random {
 public:
  explicit SystemRandom(std::optional<std::uint64_t> seed = std::nullopt)
      : gen_(seed ? *seed : systemSeed()) {}
  // 53 random bits scaled below 1.
  double next01() override { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
  // 53 random bits scaled so that both 0 and 1 can come out.
  double nextClosed01() override { return static_cast<double>(gen_() >> 11) / 9007199254740991.0; }

 private:
  static std::uint64_t systemSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  }
  std::mt19937_64 gen_;
};

}  // namespace mossbit::native
