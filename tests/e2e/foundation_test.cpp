#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace {

TEST(Foundation, DesktopStarts) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(100, 300, 500, 300);
  ASSERT_FALSE(term.id.empty());
  auto g = desk.windowGeometry(term.id);
  ASSERT_TRUE(g);
}

}  // namespace
