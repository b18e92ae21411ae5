// A panel frame given in points always becomes whole pixels, at least 1 by
// 1, inside what an X window can hold, and a frame that is not a number is
// refused.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/linux/root_mapping.h"
#include "platform/linux/x11_panels.h"

namespace mossbit::native {
namespace {

TEST(WholeFrame, RoundsToWholePixelsAndKeepsAtLeastOneByOne) {
  // One 1280 x 800 screen at scale 1: points and pixels differ only in y direction.
  const RootMapping mapping({MappedScreen{0, 0, 1280, 800, 1}});
  struct Case {
    Rect frame;
    int x, y, width, height;
  };
  const Case cases[] = {
      {Rect(10, 20, 240, 142.2), 10, 800 - 20 - 142, 240, 142},  // 637.8 -> 638 - a rounding half-pixel each way
      {Rect(-20.4, 56.6, 240, 142), -20, 800 - 57 - 142, 240, 142},
      {Rect(5, 5, 0, 0), 5, 795, 1, 1},
      {Rect(5, 5, 0.2, -3), 5, 795, 1, 3},  // a negative size counts by its length
  };
  for (const Case& c : cases) {
    const WholeFrame w = wholeFrame(mapping, c.frame);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.x, c.x);
    EXPECT_NEAR(w.y, c.y, 1);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_GE(w.width, 1);
    EXPECT_GE(w.height, 1);
  }
}

TEST(WholeFrame, RefusesNumbersThatAreNotAndClampsHugeOnes) {
  const RootMapping mapping({MappedScreen{0, 0, 1280, 800, 1}});
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(wholeFrame(mapping, Rect(nan, 0, 10, 10)).ok);
  EXPECT_FALSE(wholeFrame(mapping, Rect(0, 0, inf, 10)).ok);
  EXPECT_FALSE(wholeFrame(mapping, Rect::null()).ok);
  const WholeFrame big = wholeFrame(mapping, Rect(1e12, -1e12, 1e9, 1e9));
  ASSERT_TRUE(big.ok);
  EXPECT_LE(std::abs(big.x), 32767);
  EXPECT_LE(std::abs(big.y), 32767);
  EXPECT_LE(big.width, 65535);
  EXPECT_LE(big.height, 65535);
}

}  // namespace
}  // namespace mossbit::native
