// JSON text from outside: its depth measured before a tree is built, and its
// numbers written back no longer than they were read.

#include "platform/json_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mossbit {
namespace {

std::string nested(std::size_t depth, const std::string& inside = "") {
  return std::string(depth, '[') + inside + std::string(depth, ']');
}

// Where the numbers too large to read stand, named from the top, and the
// elements of a list as they are written: what a reader needs to lose no
// more than those.
TEST(JsonOverflows, AreNamedWhereTheyStand) {
  const struct {
    std::string text;
    std::vector<std::string> paths;
  } cases[] = {
      {R"({"a":1e999,"b":[2,-1e999,{"c":[1e400]}],"d":{"e":{"f":9e999}}})", {"a", "b[1]", "b[2].c[0]", "d.e.f"}},
      {R"({ "k\"ey" : [ 1 , 1e999 ] , "x,y": {"z": 1e999}})", {"k\"ey[1]", "x,y.z"}},  // escapes, commas in keys
      {R"([{"a":"1e999"},1e-999,1e999])", {"[2]"}},                                   // a text, a tiny number
      {"1e999", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t count = 0;
    std::vector<std::string> paths;
    withOverflowsAsNull(c.text, count, &paths);
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(count, c.paths.size());
  }
  std::size_t count = 0;
  std::vector<std::string> paths;
  withOverflowsAsNull("[1e999,1e999,1e999]", count, &paths, 2);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(paths.size(), 2u);
}

TEST(JsonListElements, AreTheTextsAsWritten) {
  EXPECT_EQ(listElements(R"( [ {"a":[1,2]} ,"x,]" ,  1e999,[] ] )"),
            (std::vector<std::string_view>{R"({"a":[1,2]})", R"("x,]")", "1e999", "[]"}));
  EXPECT_TRUE(listElements("[]").empty());
  EXPECT_TRUE(listElements(R"({"a":1})").empty());
}

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  const struct {
    std::string text;
    std::size_t most;
    bool deeper;
  } cases[] = {
      {nested(64), 64, false},
      {nested(65), 64, true},
      {R"({"a":{"b":[1]}})", 3, false},
      {R"({"a":{"b":[1]}})", 2, true},
      {"[[[]],[[]],[[]]]", 3, false},  // siblings do not add up
      {R"(["[[[[", "{{{{\"[[["])", 1, false},  // brackets in strings, an escaped quote
      {nested(100000), 64, true},
      {"[[[", 2, true},  // cut short: still measured
      {"", 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(nestedDeeperThan(c.text, c.most), c.deeper);
  }
}

// What the library writes for a number read from `text`, made compact: the
// same double, and never more characters than `text` had.
void expectCompactRoundTrip(const std::string& text) {
  SCOPED_TRACE(text);
  const auto read = nlohmann::json::parse(text);
  const std::string written = withCompactNumbers(read.dump());
  EXPECT_LE(written.size(), text.size()) << written;
  const auto again = nlohmann::json::parse(written);
  EXPECT_EQ(again, read) << written;
  const double a = read.get<double>(), b = again.get<double>();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << written;  // the sign of zero too
}

TEST(JsonNumbers, AreWrittenNoLongerThanTheyWereRead) {
  for (const char* text :
       {"1e5", "1E+05", "100000.0", "-1e5", "0.12", "1.5e-7", "15e-8", "0.1e-9", "2.5", "300.0", "3e2", "-0.0",
        "5e-324", "1.7976931348623157e308", "123456789012345678901", "1152921504606846976.0", "1e15", "1e22",
        "0.30000000000000004", "0.29999999999999999", "9.999999999999999999e9", "4.9406564584124654e-324",
        "0.000001", "1e-6", "7e22", "12345678.9", "1e0", "0.0"}) {
    expectCompactRoundTrip(text);
  }
  // Random doubles in the forms other programs write them.
  std::mt19937_64 gen(7);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; ++i) {
    double d = 0;
    const std::uint64_t b = bits(gen);
    std::memcpy(&d, &b, sizeof d);
    if (!std::isfinite(d)) continue;
    const int digits = 1 + i % 17;
    char buf[64];
    const auto check = [&](const char* format, double value) {
      std::snprintf(buf, sizeof buf, format, digits, value);
      // Rounded to fewer digits, the largest doubles read as too large.
      if (!nlohmann::json::parse(buf, nullptr, false).is_discarded()) expectCompactRoundTrip(buf);
    };
    check("%.*e", d);
    check("%.*g", d);
    check("%.*g", std::ldexp(static_cast<double>(b >> 40), i % 60 - 30));  // short and round ones
  }
}

TEST(JsonNumbers, OnlyNumbersOutsideStringsAreRewritten) {
  const nlohmann::json value = {{"a", 100000.0}, {"b", "100000.0 \"1.50\""}, {"c", {1.5, 7, -2.0, 1e300}}};
  const std::string written = withCompactNumbers(value.dump());
  EXPECT_EQ(written, R"({"a":1e5,"b":"100000.0 \"1.50\"","c":[1.5,7,-2,1e300]})");
  EXPECT_EQ(nlohmann::json::parse(written), value);
}

}  // namespace
}  // namespace mossbit
