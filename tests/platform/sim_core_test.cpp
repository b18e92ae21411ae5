#include <gtest/gtest.h>

#include "platform/defaults.h"
#include "platform/log.h"
#include "platform/sim/sim_desktop.h"

using namespace mossbit;

TEST(SimRunLoop, FiresTimersInTimeOrderAndRepeats) {
  sim::SimDesktop desk;
  std::vector<std::string> fired;
  desk.runLoop.scheduleOnce(0.3, [&] { fired.push_back("once"); });
  auto rep = desk.runLoop.scheduleRepeating(0.25, 0, [&] { fired.push_back("rep"); });
  desk.runLoop.runFor(0.6);
  EXPECT_EQ(fired, (std::vector<std::string>{"rep", "once", "rep"}));
  desk.runLoop.cancel(rep);
  desk.runLoop.runFor(1);
  EXPECT_EQ(fired.size(), 3u);
}

TEST(SimClock, LocalCalendarAndStartOfDay) {
  sim::SimClock clock;
  clock.utcOffsetSeconds = 3600;
  clock.setLocalDate(2026, 10, 31, 15, 30);
  auto t = clock.localDateTime(clock.wallNow());
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 10);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.weekday, 7);  // a Saturday
  auto mid = clock.localDateTime(clock.startOfLocalDay(clock.wallNow()));
  EXPECT_EQ(mid.day, 31);
  EXPECT_EQ(mid.hour, 0);
}

TEST(LogText, ControlCharactersAreReplaced) {
  EXPECT_EQ(sanitizeLogText("a\nb\tc\x7f" "d"), "a b c d");
  EXPECT_EQ(sanitizeLogText("caf\xc3\xa9 \xc2\x85x"), "caf\xc3\xa9  x");
}

// A file name is any bytes: a lone 0x9b (CSI on a terminal that reads 8-bit
// text) passed the cleaner and reached the log as it was, and so did every
// byte that is no UTF-8. C1 bytes are controls like the rest; other bytes
// outside any character show as U+FFFD; every well-formed character stays.
TEST(LogText, BytesOutsideUtf8AreCleanedAndCharactersKept) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"x\x9b" "31mred.desktop", "x 31mred.desktop"},            // a lone C1 byte
      {"\x80\x85\x9f", "   "},                                   // every one of them
      {"caf\xe9.desktop", "caf\ufffd.desktop"},                  // Latin-1
      {"\xff\xfe", "\ufffd\ufffd"},                              // never UTF-8
      {"\xc3", "\ufffd"},                                          // a character cut short
      {"\xc0\xaf", "\ufffd\ufffd"},                              // an overlong '/'
      {"\xed\xa0\x80", "\ufffd\ufffd "},                         // a surrogate
      {"\xf4\x90\x80\x80", "\ufffd   "},                          // past U+10FFFF
      {"\xe2\x82\xac \xf0\x9f\x90\xb8 \xe2\x80\x8f", "\xe2\x82\xac \xf0\x9f\x90\xb8 \xe2\x80\x8f"},  // €, 🐸, RLM
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizeLogText(c.in), c.out) << c.in;
}

// A line of outside text a megabyte long is cut, never inside a character.
TEST(LogText, LongLinesAreCut) {
  const std::string exact(kMaxLogLineBytes, 'x');
  EXPECT_EQ(sanitizeLogText(exact), exact);
  EXPECT_EQ(sanitizeLogText(std::string(1 << 20, 'x')), exact + "\u2026");
  std::string accents = "yy";  // puts the limit between the two bytes of an é
  while (accents.size() < kMaxLogLineBytes + 10) accents += "x\xc3\xa9";
  const std::string cut = sanitizeLogText(accents);
  EXPECT_LE(cut.size(), kMaxLogLineBytes + 3);
  EXPECT_EQ(cut.substr(0, cut.size() - 3), accents.substr(0, cut.size() - 3));
  EXPECT_EQ(cut[cut.size() - 4], 'x');  // the é the limit fell into is left out whole
}

TEST(Defaults, UnreadableStoredBytesAreKeptAsideAndNotOverwrittenSilently) {
  auto bytes = std::make_shared<std::optional<std::string>>("{not json");
  sim::SimLog log;
  auto storage = std::make_unique<MemoryDefaultsStorage>(bytes);
  auto* raw = storage.get();
  Defaults d(std::move(storage), nullptr, &log);
  EXPECT_TRUE(d.firstRun());
  ASSERT_TRUE(raw->aside.has_value());
  EXPECT_EQ(*raw->aside, "{not json");
  EXPECT_TRUE(log.contains("could not be read"));
  d.set("size", 2);
  EXPECT_EQ(d.integerValue("size"), 2);
}

// A stored value a reader cannot take (written by hand, or by another
// program) reads as the registered default, and the user hears of it once;
// a key without a registered default reads as the reader's fallback.
TEST(Defaults, TypedReadersFallBackToTheRegisteredDefault) {
  sim::SimDesktop desk;
  auto& d = *desk.defaults;
  d.registerDefaults({{"enabled", true}, {"n", 1}, {"name", "Pip"}});
  EXPECT_TRUE(d.boolValue("enabled"));
  EXPECT_EQ(d.integerValue("n"), 1);

  struct Case {
    const char* key;
    nlohmann::json stored;
  };
  const Case cases[] = {
      {"enabled", "true"}, {"enabled", nullptr}, {"n", 1e300}, {"n", 2.5}, {"n", "seven"}, {"name", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    d.set(c.key, c.stored);
    EXPECT_TRUE(d.boolValue("enabled"));
    EXPECT_EQ(d.integerValue("n"), 1);
    EXPECT_EQ(d.stringValue("name"), "Pip");
    d.remove(c.key);
  }
  // One line per key and run, however often it is read or rewritten.
  EXPECT_TRUE(desk.log.contains(R"(defaults: the stored enabled is "true", not a Bool; using the default)"));
  for (const char* key : {"enabled", "n", "name"}) {
    EXPECT_EQ(desk.log.count(std::string("the stored ") + key + " is "), 1u) << key;
  }

  d.set("answer", "x");
  EXPECT_FALSE(d.integerValue("answer").has_value());
  EXPECT_EQ(d.doubleValue("answer"), 0.0);
  EXPECT_FALSE(d.boolValue("answer"));

  d.set("x", std::numeric_limits<double>::infinity());
  EXPECT_FALSE(d.hasPersisted("x"));
}

TEST(Defaults, WritesAreCoalescedAndSurviveARestart) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  {
    sim::SimDesktop desk(1, bytes);
    int changes = 0;
    desk.defaults->addObserver([&] { ++changes; });
    desk.defaults->set("a", 1);
    desk.defaults->set("b", "two");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(bytes->has_value());  // not saved yet
    desk.runLoop.runFor(1.1);
    EXPECT_TRUE(bytes->has_value());
  }
  sim::SimDesktop again(1, bytes);
  EXPECT_FALSE(again.defaults->firstRun());
  EXPECT_EQ(again.defaults->stringValue("b"), "two");
}
