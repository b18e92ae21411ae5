#include "platform/repeat_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace mossbit {
namespace {

// A flood of one kind: a few lines of it in each stretch, the rest counted
// and answered once that stretch is over; other kinds keep their own few,
// and all kinds together are bounded too.
TEST(RepeatLimit, AFewOfEachKindAStretchAndTheRestSummedUp) {
  RepeatLimit limit(3, 5, 10);
  int shown = 0;
  for (int i = 0; i < 100000; ++i) shown += limit.admit("Unhandled client message", 1.0 + i * 1e-5);
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(limit.admit("other", 2));
  EXPECT_TRUE(limit.admit("third", 2));
  EXPECT_FALSE(limit.admit("fourth", 2)) << "five of all kinds in a stretch";
  EXPECT_TRUE(limit.takeLeftOut(5).empty()) << "the stretch is not over";
  ASSERT_EQ(limit.leftOutDueAt(), 11.0);

  const auto left = limit.takeLeftOut(11);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].kind, "Unhandled client message");
  EXPECT_EQ(left[0].count, 99997u);
  EXPECT_EQ(left[0].seconds, 10);
  EXPECT_EQ(left[1].kind, "fourth");
  EXPECT_EQ(left[1].count, 1u);
  EXPECT_TRUE(limit.takeLeftOut(12).empty()) << "answered once";
  EXPECT_EQ(limit.leftOutDueAt(), std::nullopt);

  // A new stretch: the kind shows again.
  EXPECT_TRUE(limit.admit("Unhandled client message", 11.5));

  // Kinds without end count as one more kind past the most told apart.
  RepeatLimit kinds(1, 100000, 10);
  for (int i = 0; i < 1000; ++i) kinds.admit("kind " + std::to_string(i), 1);
  const auto many = kinds.takeLeftOut(20);
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0].kind, "other lines");
  EXPECT_EQ(many[0].count, 1000u - RepeatLimit::kMostKinds - 1);
}

}  // namespace
}  // namespace mossbit
