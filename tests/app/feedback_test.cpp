/*
 * Checks the mailto link for feedback, and what the user is told when nothing opens an address.
 * The link tests build a URL and read its query back. The UnopenedTest fixture launches an
 * AppDelegate whose opener and message are replaced by recorders, then drives it through menu
 * items and the About link. The last test runs real scripts as xdg-open, found through a changed
 * PATH.
 */
#include "app/feedback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../temp_dir.h"
#include "app/about_dialog.h"
#include "app/app_delegate.h"
#include "app/product.h"
#include "app/url_opener.h"
#include "app_fixture.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

// Decodes the percent escapes, so expectations can be written as plain text.
QString item(const QUrl& url, const char* name) {
  return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

TEST(Feedback, SubjectAndBodyCarryVersionSystemAndModel) {
  const QUrl url = feedbackUrl("help@example.org", "2.3 (41)", "Version 12.5 (Build 7)", "ThinkPad X1 Carbon Gen 9");
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(), "help@example.org");
  EXPECT_EQ(item(url, "subject"), "Mossbit 2.3 (41) feedback");
  const QStringList lines = item(url, "body").split(QLatin1Char('\n'));
  // Three empty lines come first, then a line with an em dash, then the program, system and model.
  // The system line has lost its leading "Version ".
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
  // An empty system and an empty model still keep their lines, hence two newlines after the
  // version.
  EXPECT_TRUE(item(url, "body").endsWith(QStringLiteral("Mossbit 1 (2)\n\n")));
}

TEST(Feedback, EveryVersionWordIsTakenOut) {
  EXPECT_EQ(cleanedOsVersion("Version 12.5 (Build 7)"), "12.5 (Build 7)");
  EXPECT_EQ(cleanedOsVersion("Debian GNU/Linux 12 (bookworm)"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(cleanedOsVersion("Version Version 1"), "1");
  // Only the word with its following space is removed, in one pass: taking "Version " out of
  // "VersionVersion  2" leaves "Version 2", which is not cleaned again.
  EXPECT_EQ(cleanedOsVersion("VersionVersion  2"), "Version 2");
}

TEST(Feedback, ThisProgramsLinkUsesTheHost) {
  sim::SimDesktop desk;
  const QUrl url = feedbackUrl(desk.facilities().host);
  EXPECT_TRUE(item(url, "body").endsWith(QStringLiteral("\nSimOS 1.0\nSimulated Machine")));
  EXPECT_TRUE(item(url, "subject").startsWith(QStringLiteral("Mossbit " MOSSBIT_VERSION " (")));
}

// With no mail program or browser the user is told, with the address to copy.
struct UnopenedTest : ::testing::Test {
  UnopenedTest() { testing::ensureApplication(); }
  std::unique_ptr<AppDelegate> launch(bool opens) {
    auto d = std::make_unique<AppDelegate>(desk.facilities());
    // Answers at once, inside the call, so tests can check the outcome right after a trigger. The
    // lambdas capture the fixture, so the delegate must not outlive it.
    d->openUrl = [this, opens](const QUrl& u, const std::function<void(bool)>& done) {
      opened.push_back(u);
      done(opens);
    };
    d->tellUnopened = [this](const QString& text) { told.push_back(text); };
    d->showSettingsPanel = nullptr;
    d->applicationDidFinishLaunching();
    return d;
  }
  // The About window's link, as a click on it would follow it.
  static void clickAboutLink() {
    // Emits the label's signal directly instead of simulating a mouse click. Hidden windows are
    // skipped, so an About window left from an earlier test is not followed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() != "About Mossbit" || !w->isVisible()) continue;
      for (QLabel* l : w->findChildren<QLabel*>())
        if (l->textFormat() == Qt::RichText) emit l->linkActivated(QString::fromLatin1(kWebSite));
    }
  }
  sim::SimDesktop desk;
  std::vector<QUrl> opened;
  QStringList told;
};

TEST_F(UnopenedTest, FeedbackAndTheAboutLinkThatNothingOpensAreToldWithTheAddress) {
  auto d = launch(false);
  d->feedbackItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QString::fromLatin1(kFeedbackAddress))) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("mail")) << told[0].toStdString();
  EXPECT_TRUE(desk.log.contains("nothing opened the address"));

  d->aboutItem->trigger();
  clickAboutLink();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], QUrl(QString::fromLatin1(kWebSite)));
  ASSERT_EQ(told.size(), 2);
  EXPECT_TRUE(told[1].contains(QString::fromLatin1(kWebSite))) << told[1].toStdString();
  // The QApplication is shared by the tests of this program. An About window left visible would be
  // found by the next clickAboutLink() and add an extra opened address.
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

TEST_F(UnopenedTest, AnOpenedAddressSaysNothing) {
  auto d = launch(true);
  d->feedbackItem->trigger();
  d->aboutItem->trigger();
  clickAboutLink();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(told.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

TEST_F(UnopenedTest, TheMessageShowsOutsideTextPlainAndLetsItBeCopied) {
  QMessageBox* box = showUnopened(QStringLiteral("Write to:\n<b>x@example.org</b>"));
  // As plain text, the tags show as typed instead of being rendered.
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_TRUE(box->text().contains("<b>x@example.org</b>"));
  EXPECT_TRUE(box->isVisible());
  box->close();  // deletes itself
}

// The desktop's opener starts at once and fails later: its status, not its
// start, says whether the address was opened.
TEST_F(UnopenedTest, TheDesktopOpenersFailureStatusCounts) {
  TempDir bin("opener");
  struct Case {
    const char* script;
    bool opened;
  };
  // The scripts cover a failing status, success, and a process killed by a signal, which has no
  // exit status of its own.
  const Case cases[] = {
      {"#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n", false},
      {"#!/bin/sh\nexit 0\n", true},
      {"#!/bin/sh\nkill -9 $$\n", false},
  };
  const QByteArray path = qgetenv("PATH");
  // The folder goes in front, so this xdg-open is found before an installed one, while the rest of
  // PATH stays usable.
  qputenv("PATH", QByteArray::fromStdString(bin.dir.string()) + ":" + path);
  for (const Case& c : cases) {
    const auto opener = bin.dir / "xdg-open";
    // The temporary stream closes at the end of this statement. The script must be closed before
    // it runs, as Linux refuses to execute a file still open for writing.
    std::ofstream(opener) << c.script;
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::optional<bool> answer;
    QObject context;
    openWithDesktop(QUrl("mailto:x@example.org?subject=hi"), &desk.log, &context, [&](bool ok) { answer = ok; });
    QElapsedTimer t;
    // The result arrives through the event loop, so events are processed by hand until the
    // callback has answered or ten seconds have passed.
    t.start();
    while (!answer && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer.has_value()) << c.script;
    EXPECT_EQ(*answer, c.opened) << c.script;
  }
  qputenv("PATH", path);
  // The logged address stops before "?subject=hi", so the query, which can hold the user's text,
  // stays out of the log.
  EXPECT_TRUE(desk.log.contains("xdg-open did not open mailto:x@example.org (status 3)"));
  EXPECT_TRUE(desk.log.contains("(it crashed)"));
}

}  // namespace
}  // namespace mossbit
