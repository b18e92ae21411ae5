// EWMH numbers desktops from 0; the program numbers them from 1, with 0 for none.

#include <gtest/gtest.h>

#include "platform/linux/x11_desktops.h"

namespace mossbit::native {
namespace {

TEST(X11Desktops, CurrentDesktopFromEwmh) {
  struct Case {
    std::uint32_t current;
    int count;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 4, 1},           {3, 4, 4},
      {4, 4, 0},           // past the last desktop: a stale or broken property
      {0, 0, 0},           // the number of desktops is unknown
      {0xFFFFFFFF, 4, 0},  // "none", as some window managers write while switching
  };
  for (const Case& c : cases) EXPECT_EQ(desktopFromEwmh(c.current, c.count), c.expected) << c.current;
}

TEST(X11Desktops, WithoutAnXServerThereAreNone) {
  X11Desktops d(nullptr, "none");
  EXPECT_FALSE(d.available());
  EXPECT_EQ(d.count(), 0);
  EXPECT_EQ(d.current(), 0u);
  EXPECT_EQ(d.displayId(), "none");
}

}  // namespace
}  // namespace mossbit::native
