#include "app/feedback.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

QString item(const QUrl& url, const char* name) {
  return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

TEST(Feedback, SubjectAndBodyCarryVersionSystemAndModel) {
  const QUrl url = feedbackUrl("help@example.org", "2.3 (41)", "Version 12.5 (Build 7)", "ThinkPad X1 Carbon Gen 9");
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(), "help@example.org");
  EXPECT_EQ(item(url, "subject"), "Mossbit 2.3 (41) feedback");
  const QStringList lines = item(url, "body").split(QLatin1Char('\n'));
  EXPECT_EQ(lines, (QStringList{"", "", "", QString(QChar(0x2014)), "Mossbit 2.3 (41)", "12.5 (Build 7)",
                                "ThinkPad X1 Carbon Gen 9"}));
  // subject first, then body
  const auto items = QUrlQuery(url).queryItems();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].first, "subject");
  EXPECT_EQ(items[1].first, "body");
}

TEST(Feedback, OutsideTextCannotChangeTheLink) {
  // A model or system name full of the query's own delimiters and escapes.
  const std::string model = "A&body=x+y%41#frag?";
  const QUrl url = feedbackUrl("help@example.org", "1 (2)", "Linux\r\n& more", model);
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.fragment(), "");
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(item(url, "body").endsWith(QString::fromStdString("\nLinux\r\n& more\n" + model)));
}

TEST(Feedback, UnknownModelLeavesTheLastLineEmpty) {
  const QUrl url = feedbackUrl("help@example.org", "1 (2)", "", "");
  EXPECT_TRUE(item(url, "body").endsWith(QStringLiteral("Mossbit 1 (2)\n\n")));
}

TEST(Feedback, EveryVersionWordIsTakenOut) {
  EXPECT_EQ(cleanedOsVersion("Version 12.5 (Build 7)"), "12.5 (Build 7)");
  EXPECT_EQ(cleanedOsVersion("Debian GNU/Linux 12 (bookworm)"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(cleanedOsVersion("Version Version 1"), "1");
  EXPECT_EQ(cleanedOsVersion("VersionVersion  2"), "Version 2");
}

TEST(Feedback, ThisProgramsLinkUsesTheHost) {
  sim::SimDesktop desk;
  const QUrl url = feedbackUrl(desk.facilities().host);
  EXPECT_TRUE(item(url, "body").endsWith(QStringLiteral("\nSimOS 1.0\nSimulated Machine")));
  EXPECT_TRUE(item(url, "subject").startsWith(QStringLiteral("Mossbit " MOSSBIT_VERSION " (")));
}

}  // namespace
}  // namespace mossbit
