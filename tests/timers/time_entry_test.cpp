#include "timers/time_entry.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "timers/timer_store.h"

namespace mossbit {
namespace {

struct CommitCase {
  const char* text;
  double seconds;     // committed length, starting from 300
  const char* shows;  // what the field shows afterwards
};

class CommitTable : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitTable, CommitsFromFiveMinutes) {
  const auto& c = GetParam();
  const double committed = commitTimeText(c.text, 300);
  EXPECT_EQ(committed, c.seconds) << '"' << c.text << '"';
  EXPECT_EQ(formatRemaining(committed), c.shows) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, CommitTable,
    ::testing::Values(CommitCase{"1:30", 90, "1:30"}, CommitCase{"1:30:00", 5400, "1:30:00"},
                      CommitCase{":45", 45, "0:45"}, CommitCase{"5:", 300, "5:00"},
                      CommitCase{"1:75", 135, "2:15"}, CommitCase{"1:2:3:4", 300, "5:00"},
                      CommitCase{"1: 30", 300, "5:00"}, CommitCase{"25", 1500, "25:00"},
                      CommitCase{"1.5", 90, "1:30"}, CommitCase{"90s", 90, "1:30"},
                      CommitCase{"90 s", 90, "1:30"}, CommitCase{"2H", 7200, "2:00:00"},
                      CommitCase{"1.5h", 5400, "1:30:00"}, CommitCase{"5min", 300, "5:00"},
                      CommitCase{"1h30m", 300, "5:00"}, CommitCase{"0.5s", 300, "5:00"},
                      CommitCase{"1.4s", 1, "0:01"}, CommitCase{"0", 300, "5:00"},
                      CommitCase{"-5", 300, "5:00"}, CommitCase{"48h", 86400, "24:00:00"},
                      CommitCase{"", 300, "5:00"}, CommitCase{"   ", 300, "5:00"},
                      CommitCase{":", 300, "5:00"}, CommitCase{"5:00.4", 300, "5:00"},
                      // Beyond the listed cases: spellings a permissive reader would take.
                      CommitCase{"1e400", 86400, "24:00:00"}, CommitCase{"0x10", 300, "5:00"},
                      CommitCase{"inf", 300, "5:00"}, CommitCase{"nan", 300, "5:00"},
                      CommitCase{"1,5", 300, "5:00"}, CommitCase{"\n5", 300, "5:00"}));

struct ParseCase {
  const char* text;
  std::optional<double> seconds;
};

TEST(ParseTimeText, NumbersAndTrimming) {
  const ParseCase cases[] = {
      {".5", 30},           // digits on one side of the point only
      {"5.", 300},
      {".", std::nullopt},  // never on neither side
      {"+2", 120},
      {"1e1s", 10},         // exponent
      {"1E1S", 10},         // letter case ignored
      {"1e", std::nullopt},
      {"1e+s", std::nullopt},
      {"1..5", std::nullopt},
      {"\t2m\xc2\xa0", 120},      // tab and no-break space trimmed
      {"\xe3\x80\x80" "3", 180},  // ideographic space
      {"2 m", 120},
      {"m", std::nullopt},
      {"1:1:1", 3661},
      {"-1:30", -30},       // signs are allowed inside pieces; the commit rejects the result
      {"1:-", std::nullopt},
      {"-1e400:1e400", std::nullopt},  // pieces too large to add up to any length
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseTimeText(c.text), c.seconds) << '"' << c.text << '"';
  }
}

TEST(NudgeTime, MinuteSteps) {
  EXPECT_EQ(nudgeTime(90, -1), 60);
  EXPECT_EQ(nudgeTime(60, -1), 60);
  EXPECT_EQ(nudgeTime(45, -1), 60);
  EXPECT_EQ(nudgeTime(90, +1), 150);
  // Past the cap the nudge shows 24:01:00; the next commit brings it back.
  const double up = nudgeTime(86400, +1);
  EXPECT_EQ(formatRemaining(up), "24:01:00");
  EXPECT_EQ(nudgeTime(commitTimeText(formatRemaining(up), up), +1), 86460);
}

TEST(FormatRemaining, RoundsAndClamps) {
  const std::pair<double, const char*> cases[] = {
      {59.4, "0:59"},   {59.5, "1:00"},       {3599.4, "59:59"},         {3599.5, "1:00:00"},
      {0, "0:00"},      {86400, "24:00:00"},  {-3, "0:00"},              {NAN, "0:00"},
      {INFINITY, "277777:46:40"},  {1e300, "277777:46:40"},
  };
  for (const auto& [s, text] : cases) EXPECT_EQ(formatRemaining(s), text) << s;
}

}  // namespace
}  // namespace mossbit
