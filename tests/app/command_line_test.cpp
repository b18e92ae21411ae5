// The program's command line: what it accepts, what ends the program at
// once, and the messages of a line it refuses.

#include <gtest/gtest.h>

#include "app/launch.h"

namespace mossbit {
namespace {

using Args = std::vector<std::string>;

// An option that is absent must leave its field empty, so std::nullopt in a case means the option
// was not given.
TEST(CommandLine, AcceptedLinesSetWhatTheyName) {
  struct Case {
    Args args;
    bool logToStderr;
    std::optional<std::uint64_t> seed;
    std::optional<double> censusPeriod;
  };
  // Values may follow as the next word or after '='. The seed 18446744073709551615 is 2^64 - 1,
  // the largest std::uint64_t, so parsing through a signed or floating type would fail here. Seed
  // 0 counts as given and differs from std::nullopt.
  const Case cases[] = {
      {{}, false, std::nullopt, std::nullopt},
      {{"--log-stderr", "--seed", "42", "--census-period", "2"}, true, 42, 2.0},
      {{"--seed=0", "--census-period=0.25"}, false, 0, 0.25},
      {{"--seed", "18446744073709551615"}, false, 18446744073709551615u, std::nullopt},
      {{"--census-period", "1e3"}, false, std::nullopt, 1000.0},
      // A later value wins.
      {{"--seed", "1", "--seed", "2", "--census-period", "9", "--census-period", "3"}, false, 2, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine cmd = parseCommandLine(c.args);
    // Tests that no status is set at all. A status of 0 would fail here too, since that also ends
    // the program.
    EXPECT_FALSE(cmd.exitStatus) << cmd.message;
    EXPECT_EQ(cmd.logToStderr, c.logToStderr);
    EXPECT_EQ(cmd.seed, c.seed);
    EXPECT_EQ(cmd.censusPeriod, c.censusPeriod);
  }
}

// Parsing stops at the first --help or --version, so what stands before it must be valid and what
// follows is ignored.
TEST(CommandLine, HelpAndVersionEndAtOnceAndTheFirstGivenWins) {
  struct Case {
    Args args;
    std::string message;
  };
  const Case cases[] = {
      {{"--version"}, versionText()},
      {{"--help"}, helpText()},
      {{"-h"}, helpText()},
      {{"--log-stderr", "--help", "--version"}, helpText()},
      {{"--version", "-h"}, versionText()},
      // A value is checked where it stands: after --version it is never read.
      {{"--version", "--seed", "x"}, versionText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine cmd = parseCommandLine(c.args);
    EXPECT_EQ(cmd.exitStatus, 0);
    EXPECT_EQ(cmd.message, c.message);
  }
  // The cases above compare against versionText() itself, so its exact text is fixed here.
  EXPECT_EQ(versionText(), std::string("mossbit ") + MOSSBIT_VERSION + "\n");
}

TEST(CommandLine, ARefusedLineEndsWithStatusTwoAndSaysWhy) {
  // Compares the whole message, including the hint and the final newline, so a change of wording
  // in the parser must be made here as well.
  const auto expectRefused = [](const Args& args, const std::string& why) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLine cmd = parseCommandLine(args);
    EXPECT_EQ(cmd.exitStatus, 2);
    EXPECT_EQ(cmd.message, "mossbit: " + why + "\nTry 'mossbit --help'.\n");
  };
  expectRefused({"--frobnicate"}, "unknown option '--frobnicate'");
  expectRefused({"-x"}, "unknown option '-x'");
  expectRefused({"stray"}, "unknown option 'stray'");
  // The first problem ends parsing, so a later --help does not rescue the line.
  expectRefused({"--log-stderr", "--frobnicate", "--help"}, "unknown option '--frobnicate'");
  expectRefused({"--seed"}, "--seed needs a number");
  expectRefused({"--log-stderr", "--census-period"}, "--census-period needs a number");
  expectRefused({"--seed", "x", "--version"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'x'");

  // Each bad value, as the next word (even one that looks like an option)
  // and after '='.
  const struct {
    // The text ends in "not " because the loop below appends the quoted value: 5x gives "not
    // '5x'".
    std::string option, why;
    std::vector<std::string> values;
  } bad[] = {
      {"--seed", "--seed needs a whole number from 0 to 18446744073709551615, not ",
       {"twelve", "-1", "+5", "18446744073709551616", "5x", " 5", "", "--help"}},
      {"--census-period", "--census-period needs a positive number of seconds, not ",
       {"0", "-2", "nan", "inf", "2s", "0x10", "", "--log-stderr"}},
  };
  for (const auto& b : bad) {
    for (const std::string& value : b.values) {
      // The next word is always taken as the value, so --seed --help complains about '--help' and
      // shows no help. An empty word is a bad value, not a missing one.
      expectRefused({b.option, value}, b.why + "'" + value + "'");
      expectRefused({b.option + "=" + value}, b.why + "'" + value + "'");
    }
  }

  // A value given to an option that takes none is refused too.
  const CommandLine cmd = parseCommandLine({"--version=3"});
  EXPECT_EQ(cmd.exitStatus, 2);
  EXPECT_NE(cmd.message.find("'--version'"), std::string::npos) << cmd.message;
}

TEST(CommandLine, HelpListsEveryOptionWithItsValue) {
  const std::string help = helpText();
  // rfind with position 0 can match only at the start, which makes this a starts-with test.
  EXPECT_EQ(help.rfind("Usage: mossbit [options]\n", 0), 0u) << help;
  // The newline and two spaces tie each option to the start of its own help line.
  for (const char* line : {"\n  --version ", "\n  --help ", "\n  --log-stderr ", "\n  --seed N ",
                           "\n  --census-period SECONDS "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
  }
}

}  // namespace
}  // namespace mossbit
