/*
 * Drives the application delegate over a simulated desktop and checks what a user would meet: the
 * menu's titles and keys, the tray icon, the context menu, the dialogs, the timers and the saving
 * of settings at the end. Most tests get a launched delegate from the fixture, whose hooks record
 * links, quits and settings requests instead of acting on them. The tests then trigger menu
 * actions or change simulated state, move time forward through the desktop's run loop, and read
 * the delegate, the creature and the log. Titles and checks are brought up to date by
 * menuNeedsUpdate(), so a test calls it after a change and before reading them.
 */
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>

#include "app/about_dialog.h"
#include "app/app_delegate.h"
#include "app/menu_texts.h"
#include "app/status_menu_popper.h"
#include "app_fixture.h"
#include "platform/panels.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings_window/settings_panel.h"

namespace mossbit {
namespace {

// One of the icon key's five fields.
std::string keyField(const std::string& key, int n) {
  // Fields are counted from 0 and parted by '|'. In "a|b|c" with n = 1, from becomes 2, the next
  // bar is at 3, and substr(2, 1) gives "b". For the last field find() returns npos, and substr
  // cuts the huge length at the end of the string. n must stay below the number of fields: npos +
  // 1 wraps to 0 and would start again at the first.
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) from = key.find('|', from) + 1;
  return key.substr(from, key.find('|', from) - from);
}

// Lists hidden actions too, since visibility is not looked at. Separators come out as "---", so
// comparing the list also checks how the items are grouped.
QStringList titles(const QMenu& m) {
  QStringList out;
  for (const QAction* a : m.actions()) out << (a->isSeparator() ? QStringLiteral("---") : a->text());
  return out;
}

// The hooks set in launch() capture this fixture, and the delegate uses the fixture's desktop.
// Each test holds its delegate in a local variable, so it is gone before either of them is.
struct ShellTest : ::testing::Test {
  ShellTest() { testing::ensureApplication(); }

  // A delegate over `desk`, launched, with its outward hooks captured.
  std::unique_ptr<AppDelegate> launch() {
    // Hooks are set before applicationDidFinishLaunching(), so whatever the launch starts, such as
    // the welcome two seconds later, already reaches the recorders.
    auto d = std::make_unique<AppDelegate>(desk.facilities());
    // Answers at once with success, so the code that asked sees its link opened without a browser
    // or mail program taking part.
    d->openUrl = [this](const QUrl& u, const std::function<void(bool)>& done) {
      opened.push_back(u);
      done(true);
    };
    // Counts the request and returns; the test process has to outlive a chosen Quit.
    d->terminate = [this] { ++terminations; };
    d->showSettingsPanel = [this](bool welcome) { settingsShown.push_back(welcome); };
    // A desktop whose toolkit coordinates are the points flipped about 560
    // and shifted 10 to the right.
    d->pointsToToolkit = [](Point p) { return Point{p.x + 10, 560 - p.y}; };
    d->applicationDidFinishLaunching();
    return d;
  }

  sim::SimDesktop desk;
  std::vector<QUrl> opened;
  int terminations = 0;
  std::vector<bool> settingsShown;
};

TEST_F(ShellTest, LaunchWiresTheMenuTrayIconAndCreatureInOrder) {
  auto d = launch();
  ASSERT_TRUE(d->statusItem);
  EXPECT_EQ(d->statusItem->contextMenu(), d->menu.get());
  EXPECT_FALSE(d->statusItem->icon().isNull());
  ASSERT_TRUE(d->pet);
  ASSERT_NE(d->pet->contextMenu, nullptr);
  ASSERT_TRUE(d->pet->panel);
  EXPECT_TRUE(d->pet->panel->isVisible());
  // Qt's default would end the program when its last window closes, and closing Settings or About
  // must leave him running.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
  EXPECT_EQ(titles(*d->menu),
            (QStringList{"Show Friend", "Bring Friend Home", "Keep Friend Off This Window",
                         "Keep Friend Off All Its Windows", "---", "Timers", "Settings\u2026",
                         "Check for Updates\u2026", "Send Feedback\u2026", "---", "About Mossbit", "Quit Mossbit"}));
  EXPECT_EQ(d->settingsItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
  EXPECT_EQ(d->quitItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(d->timersMenu->title(), "Timers");
  // Index 5 counts the separator: four items about him, the separator at 4, then Timers.
  EXPECT_EQ(d->menu->actions()[5]->menu(), d->timersMenu);
  // No timer runs: no countdown to retitle.
  EXPECT_EQ(d->timerTick, 0u);
}

TEST_F(ShellTest, FirstRunIsLoggedAndAsksForTheWelcomeTwoSecondsLater) {
  auto d = launch();
  EXPECT_TRUE(desk.log.contains("first run"));
  // The two runs bracket the delay: nothing after 1.9 seconds, the request present after 2.1.
  desk.runLoop.runFor(1.9);
  EXPECT_TRUE(settingsShown.empty());
  desk.runLoop.runFor(0.2);
  EXPECT_EQ(settingsShown, std::vector<bool>{true});
}

TEST_F(ShellTest, ALaunchWithStoredSettingsShowsNoWelcome) {
  *desk.defaultsStore() = std::string(R"({"friendName":"Bob"})");
  // The fixture's desktop was built before the text above was stored. A second one over the same
  // store starts with that text, which makes this launch a later one.
  sim::SimDesktop second(1, desk.defaultsStore());
  AppDelegate d(second.facilities());
  d.showSettingsPanel = [this](bool welcome) { settingsShown.push_back(welcome); };
  d.applicationDidFinishLaunching();
  // Runs past the two seconds after which a first run would have asked for the welcome.
  second.runLoop.runFor(3);
  EXPECT_TRUE(settingsShown.empty());
  EXPECT_FALSE(second.log.contains("first run"));
}

TEST_F(ShellTest, TitlesCarryHisNameWhenTheMenuOpens) {
  auto d = launch();
  struct Case {
    std::optional<std::string> stored;
    const char* show;
    const char* home;
  };
  // A missing name and an empty one both fall back to "Friend". Tabs and line breaks turn into
  // spaces, so a title stays on one line.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "Show Friend", "Bring Friend Home"},
           {"", "Show Friend", "Bring Friend Home"},
           {"Bob", "Show Bob", "Bring Bob Home"},
           {"R&D", "Show R&&D", "Bring R&&D Home"},  // not a mnemonic
           {"Tab\tand\nline", "Show Tab and line", "Bring Tab and line Home"},
           {std::string(40, 'x'), nullptr, nullptr},
       }) {
    // Removing the key tests a name that was never stored, apart from one stored as an empty
    // string.
    if (c.stored) desk.defaults->set("friendName", *c.stored);
    else desk.defaults->remove("friendName");
    d->menuNeedsUpdate();
    if (c.show == nullptr) {  // a long name is cut short with an ellipsis
      // Forty characters become the first 31 and the ellipsis, 32 in all.
      EXPECT_EQ(d->showItem->text(), "Show " + QString(31, 'x') + QChar(0x2026));
      continue;
    }
    EXPECT_EQ(d->showItem->text(), c.show);
    EXPECT_EQ(d->homeItem->text(), c.home);
  }
}

TEST_F(ShellTest, HomeItemCallsHimOverFromAnotherDesktopOrBringsHimHome) {
  // Stored before the launch, so he has this trait from the start. If he followed to the other
  // desktop by himself, there would be nothing to call him over from.
  desk.defaults->set("trait_loyalty", 0.0);  // he waits where he is
  auto d = launch();
  desk.extras->desktops.setNames({"Work", "", "Play"});
  // Desktops are counted from 1, so 3 is "Play" while he is still on "Work". Once called over he
  // is on the desktop in view, and the title goes back to bringing him home.
  desk.extras->desktops.switchTo(3);
  d->menuNeedsUpdate();
  EXPECT_EQ(d->homeItem->text(), "Call Friend Over from Work");
  d->homeItem->trigger();
  EXPECT_TRUE(desk.log.contains("called over: Work -> Play, "));
  d->menuNeedsUpdate();
  EXPECT_EQ(d->homeItem->text(), "Bring Friend Home");

  // Gone home for a Focus, the item brings him back while it holds.
  d->settings.setFocusChoice(FocusChoice::goesHome);
  desk.extras->focus.set(true);
  ASSERT_TRUE(d->pet->home.goneHome);
  // He is checked at once and again three seconds later, so what ends his stay below is the item
  // and not the passing of time.
  desk.runLoop.runFor(3);
  ASSERT_TRUE(d->pet->home.goneHome);
  d->homeItem->trigger();
  EXPECT_FALSE(d->pet->home.goneHome);
  EXPECT_TRUE(desk.log.contains("back from home: "));
  EXPECT_TRUE(d->pet->panel->isVisible());
}

TEST_F(ShellTest, TheSettingsWindowHearsWhenDoNotDisturbSendsHimHome) {
  auto d = launch();
  d->settings.setFocusChoice(FocusChoice::goesHome);
  SettingsModel& model = d->settingsWindow().model();
  int changes = 0;
  // Connected after the choice is set, so that change is not counted. Each switch of the focus
  // must then give exactly one signal, and the choice alone, without a focus, does not send him
  // home.
  QObject::connect(&model, &SettingsModel::changed, [&] { ++changes; });
  EXPECT_FALSE(model.focusGoesHome());
  desk.extras->focus.set(true);
  EXPECT_TRUE(model.focusGoesHome());
  EXPECT_EQ(changes, 1);
  desk.extras->focus.set(false);
  EXPECT_FALSE(model.focusGoesHome());
  EXPECT_EQ(changes, 2);
}

TEST(MenuTexts, KeepOffAndHomeTitles) {
  const QString bob = QStringLiteral("Bob");
  EXPECT_EQ(keepOffWindowTitle(bob, "Mail", false), "Keep Bob Off This Mail Window");
  EXPECT_EQ(keepOffWindowTitle(bob, "Mail", true), "Let Bob Back on This Mail Window");
  EXPECT_EQ(keepOffAppTitle(bob, "Mail", false), "Keep Bob Off All Mail Windows");
  EXPECT_EQ(keepOffAppTitle(bob, "Mail", true), "Let Bob Back on Mail Windows");
  EXPECT_EQ(homeTitle(bob, std::string("Desktop 2")), "Call Bob Over from Desktop 2");
  EXPECT_EQ(homeTitle(bob, std::string("a full-screen app")), "Call Bob Over from a full-screen app");
  EXPECT_EQ(homeTitle(bob, std::nullopt), "Bring Bob Home");
  // Names passed to arg() are never read as further placeholders.
  EXPECT_EQ(keepOffAppTitle(QStringLiteral("%2"), "%1", false), "Keep %2 Off All %1 Windows");
  // Each ampersand is doubled by itself, also where two already stand together: three in the name
  // become six in the title.
  EXPECT_EQ(actionText(QStringLiteral("A&B && C")), "A&&B &&&& C");
}

TEST_F(ShellTest, WithoutATargetBothKeepOffItemsAreHiddenAndDoNothing) {
  auto d = launch();
  d->menuNeedsUpdate();
  EXPECT_FALSE(d->keepOffTarget.has_value());
  EXPECT_FALSE(d->keepOffWindowItem->isVisible());
  EXPECT_FALSE(d->keepOffAppItem->isVisible());
  // Triggered from code although hidden: without a target the handlers must leave both the set of
  // kept-off windows and the log alone.
  d->keepOffWindowItem->trigger();
  d->keepOffAppItem->trigger();
  EXPECT_TRUE(d->pet->keepOff.keepOffOnce.empty());
  EXPECT_FALSE(desk.log.contains("keep off"));
}

TEST_F(ShellTest, KeepOffWindowActsOnTheTargetTakenWhenTheMenuOpened) {
  auto d = launch();
  // Set by hand in place of opening the menu over a window. The missing value is the bundle id,
  // which is why the application item does nothing at the end.
  d->keepOffTarget = PetController::KeepOffTarget{42, "Mail", std::nullopt, false, false};
  d->toggleKeepOffWindow();
  EXPECT_EQ(d->pet->keepOff.keepOffOnce, std::set<std::uint32_t>{42});
  EXPECT_EQ(desk.log.count("keep off one window"), 1u);
  // The direction of the toggle comes from the target's own flag, not from the set of kept-off
  // windows. The first toggle leaves this snapshot as it was, so the flag has to be changed here
  // for the second to let him back.
  d->keepOffTarget->windowKept = true;  // as the next opening would find it
  d->toggleKeepOffWindow();
  EXPECT_TRUE(d->pet->keepOff.keepOffOnce.empty());
  EXPECT_EQ(desk.log.count("let back on one window"), 1u);
  // The application item needs a bundle id.
  d->toggleKeepOffApp();
  EXPECT_TRUE(d->settings.keepOffApps().empty());
}

TEST_F(ShellTest, ShowItemHidesHimClearsTheCheckAndDimsTheIcon) {
  auto d = launch();
  d->menuNeedsUpdate();
  EXPECT_TRUE(d->showItem->isChecked());
  const std::string shownKey = d->iconKey;
  // Cleared so that the "settings applied" found below comes from the item and not from the
  // launch.
  desk.log.clear();

  d->showItem->trigger();
  EXPECT_FALSE(d->settings.defaults().boolValue("enabled"));
  EXPECT_FALSE(d->pet->panel->isVisible());
  // An id of 0 means no timer: while hidden he is not being ticked.
  EXPECT_EQ(d->pet->timerId(), 0u);
  EXPECT_TRUE(desk.log.contains("settings applied"));
  EXPECT_NE(d->iconKey, shownKey);
  EXPECT_EQ(keyField(d->iconKey, 1), "false");
  d->menuNeedsUpdate();
  EXPECT_FALSE(d->showItem->isChecked());

  d->showItem->trigger();
  EXPECT_TRUE(d->pet->panel->isVisible());
  // The key depends on what the icon shows and not on how it got there, so hiding and showing him
  // leads back to the same key.
  EXPECT_EQ(d->iconKey, shownKey);
}

TEST_F(ShellTest, IconIsRedrawnOnlyWhenSomethingItShowsChanges) {
  auto d = launch();
  // A QImage gets a new cache key when it is drawn anew or altered. An equal key therefore proves
  // that the old picture was kept, which comparing pixels could not.
  const qint64 first = d->iconImage.cacheKey();
  d->settings.setEnvWind(0.7);  // not shown by the icon
  desk.defaults->set("trait_curiosity", 0.1);
  EXPECT_EQ(d->iconImage.cacheKey(), first);

  d->settings.setFriendName("Bob");
  EXPECT_NE(d->iconImage.cacheKey(), first);
  EXPECT_EQ(d->statusItem->toolTip(), "Bob");
  EXPECT_EQ(d->iconDescription, "Bob");
  d->settings.setFriendName("");
  EXPECT_EQ(d->statusItem->toolTip(), "Mossbit");
  d->settings.setFriendName("<b>Bo</b>");
  // Qt would read a tooltip that looks like markup as rich text. The name is escaped and wrapped
  // in <qt>, so the user sees the characters as typed.
  EXPECT_EQ(d->statusItem->toolTip(), "<qt>&lt;b&gt;Bo&lt;/b&gt;</qt>");

  d->settings.setPlainMenuIcon(true);
  EXPECT_EQ(d->iconImage.deviceIndependentSize(), QSizeF(16, 16));
  d->settings.setPlainMenuIcon(false);
  EXPECT_EQ(d->iconImage.deviceIndependentSize(), QSizeF(18, 18));

  const std::string before = d->iconKey;
  d->settings.setColor(PetColor{0.98, 0.45, 0.41});
  EXPECT_NE(d->iconKey, before);
}

TEST_F(ShellTest, WaitingUpdateShowsTheDotAndRetitlesTheItem) {
  auto d = launch();
  d->menuNeedsUpdate();
  EXPECT_EQ(d->updatesItem->text(), "Check for Updates\u2026");
  EXPECT_FALSE(d->updatesItem->isEnabled());  // packages update the program

  d->updates.willShowUpdate(false);
  EXPECT_EQ(keyField(d->iconKey, 3), "true");
  const QImage& img = d->iconImage;
  // Samples the dot's centre at 15, 3 in points. The image is addressed in pixels, so both are
  // scaled: at a ratio of 2 this is pixel 30, 6.
  EXPECT_GT(img.pixelColor(static_cast<int>(15 * img.devicePixelRatio()), static_cast<int>(3 * img.devicePixelRatio())).red(), 200);
  d->menuNeedsUpdate();
  EXPECT_EQ(d->updatesItem->text(), "Update Available\u2026");

  // Once the user has seen the update, the title and the icon's field must both go back, not just
  // one of them.
  d->updates.didReceiveUserAttention();
  d->menuNeedsUpdate();
  EXPECT_EQ(d->updatesItem->text(), "Check for Updates\u2026");
  EXPECT_EQ(keyField(d->iconKey, 3), "false");
}

TEST_F(ShellTest, HeFreezesWhileTheMenuIsOpen) {
  auto d = launch();
  // The signals are sent by hand, which shows that freezing hangs on them and not on a menu being
  // on screen.
  emit d->menu->aboutToShow();
  EXPECT_TRUE(d->pet->frozen);
  emit d->menu->aboutToHide();
  EXPECT_FALSE(d->pet->frozen);
}

TEST_F(ShellTest, HeStopsWaitingForAMenuThatNeverReportsClosing) {
  auto d = launch();
  // Taken before the menu opens, as the number of repeating timers that has to be reached again
  // once the guard has ended.
  const std::size_t timers = desk.runLoop.repeatingCount();
  emit d->menu->aboutToShow();  // shown by a tray host, never on our screen
  // Looks 1.5 seconds before the guard's time is up and, after the next run, half a second past
  // it.
  desk.runLoop.runFor(AppDelegate::kMenuGuardSeconds - 1.5);
  EXPECT_TRUE(d->pet->frozen);
  desk.runLoop.runFor(2);
  EXPECT_FALSE(d->pet->frozen);
  EXPECT_EQ(desk.runLoop.repeatingCount(), timers);  // the guard is gone
}

TEST_F(ShellTest, RightClickOpensTheSameMenuWhereTheDesktopMapsThePointAndFreezesHim) {
  auto d = launch();
  d->pet->contextMenu->popUp(Point{200, 500});
  EXPECT_TRUE(d->menu->isVisible());
  // The mapping set in launch() gives 200 + 10 = 210 across and 560 - 500 = 60 down.
  EXPECT_EQ(d->menu->pos(), QPoint(210, 60));
  EXPECT_TRUE(d->pet->frozen);
  desk.runLoop.runFor(AppDelegate::kMenuGuardSeconds + 2);  // on screen: still open
  EXPECT_TRUE(d->pet->frozen);
  // Hiding a real menu sends aboutToHide, the same path that lets him go when the user closes it.
  d->menu->hide();
  EXPECT_FALSE(d->pet->frozen);
}

// The open menu holds the keyboard: Ctrl+, and Ctrl+Q still choose their
// items, from the menu or its Timers submenu, and close what is open first.
TEST_F(ShellTest, SettingsAndQuitKeysAnswerWhileTheMenuIsOpen) {
  auto d = launch();
  // Sends the key straight to the given menu, so the test does not depend on which window has the
  // focus. sendEvent returns after the key was handled, so results can be read on the next line.
  const auto press = [](QMenu& m, QKeyCombination k) {
    QKeyEvent down(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QCoreApplication::sendEvent(&m, &down);
  };
  struct Case {
    QKeyCombination key;
    bool fromSubmenu;
    int settings, quits;
  };
  // The last two cases are near misses, one with Shift added and one without Ctrl. They must
  // choose nothing, and the menu stays open with him frozen.
  for (const Case& c : std::vector<Case>{
           {Qt::CTRL | Qt::Key_Comma, false, 1, 0},
           {Qt::CTRL | Qt::Key_Q, false, 0, 1},
           {Qt::CTRL | Qt::Key_Q, true, 0, 1},
           {Qt::CTRL | Qt::SHIFT | Qt::Key_Q, false, 0, 0},
           {QKeyCombination(Qt::Key_Q), false, 0, 0},
       }) {
    settingsShown.clear();
    terminations = 0;
    d->menu->popup(QPoint(100, 100));
    ASSERT_TRUE(d->pet->frozen);
    if (c.fromSubmenu) d->timersMenu->popup(QPoint(300, 100));
    press(c.fromSubmenu ? *d->timersMenu : *d->menu, c.key);
    EXPECT_EQ(settingsShown.size(), static_cast<std::size_t>(c.settings)) << c.key.toCombined();
    EXPECT_EQ(terminations, c.quits) << c.key.toCombined();
    const bool chosen = c.settings + c.quits > 0;
    EXPECT_EQ(d->menu->isVisible(), !chosen) << c.key.toCombined();
    EXPECT_EQ(d->pet->frozen, !chosen) << c.key.toCombined();
    // With Quit chosen from the submenu, closing the main menu is not enough; the submenu has to
    // be gone as well.
    EXPECT_FALSE(chosen && d->timersMenu->isVisible());
    // Near misses leave the menu open, so both are closed here and the next case starts afresh.
    d->timersMenu->hide();
    d->menu->hide();
  }
  // Without a Settings window to open, its item is disabled and the key does nothing.
  d->showSettingsPanel = nullptr;
  d->menu->popup(QPoint(100, 100));
  press(*d->menu, Qt::CTRL | Qt::Key_Comma);
  EXPECT_TRUE(d->menu->isVisible());
  d->menu->hide();
}

TEST_F(ShellTest, FeedbackOpensAMailLink) {
  auto d = launch();
  d->feedbackItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  // Fully decoded, the percent escapes turn back into line breaks and the dash, so the text can be
  // compared as the user would read it. The version is left out of the comparison.
  const QString body = QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded);
  EXPECT_TRUE(body.startsWith(QStringLiteral("\n\n\n\u2014\nMossbit ")));
  EXPECT_TRUE(body.endsWith(QStringLiteral("\nSimOS 1.0\nSimulated Machine")));
}

TEST_F(ShellTest, AboutIsADialogInHisCurrentColour) {
  auto d = launch();
  d->settings.setColor(PetColor{0.9, 0.1, 0.1});
  d->aboutItem->trigger();
  // Found through Qt's list of top-level windows by its title, which is also what makes the cast
  // to AboutDialog below valid.
  QWidget* about = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "About Mossbit" && w->isVisible()) about = w;
  ASSERT_NE(about, nullptr);
  d->settings.setColor(PetColor{0.1, 0.2, 0.9});
  // Asking again while the dialog is open must reuse it: the same widget stays visible and takes
  // on the new colour.
  d->showAbout();
  EXPECT_TRUE(about->isVisible());
  const auto* dialog = static_cast<AboutDialog*>(about);
  const QImage& icon = dialog->icon();
  // Twenty points of 128 across and half way down, which is beside the face. Worked out from the
  // pixel width, it holds at any ratio: 256 pixels give 40.
  EXPECT_GT(icon.pixelColor(icon.width() * 20 / 128, icon.height() / 2).blue(), 180);

  // A dialog's title bar: a close button, nothing to minimise or maximise,
  // and a size of its own.
  const Qt::WindowFlags flags = about->windowFlags();
  // Window types share bits, so the whole type is masked out and compared; testing for one bit
  // could also match another type.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Equal smallest and largest sizes mean the user cannot resize it.
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
}

TEST_F(ShellTest, QuitAsksToEndAndTheEndSavesTheDefaults) {
  auto d = launch();
  // Quit just asks to end. Saving belongs to applicationWillTerminate(), called below as the
  // platform would on the way out.
  d->quitItem->trigger();
  EXPECT_EQ(terminations, 1);
  d->settings.setFriendName("Bob");
  // No time has run since the change, so it is still unsaved, and the write found below is the one
  // made at the end.
  EXPECT_TRUE(desk.defaults->dirty());
  d->applicationWillTerminate();
  EXPECT_FALSE(desk.defaults->dirty());
  ASSERT_TRUE(desk.defaultsStore()->has_value());
  EXPECT_NE(desk.defaultsStore()->value().find("Bob"), std::string::npos);
}

// The command line's --census-period reaches the creature; without it he
// keeps his own half minute.
TEST_F(ShellTest, CensusLinesComeAtThePeriodGivenOrElseHisOwn) {
  struct Case {
    std::optional<double> period;
    std::size_t linesIn5s;  // one at start, then one each period
  };
  // In five seconds a period of 2 gives lines at 0, 2 and 4, while the half minute gives just the
  // one at the start. Each case has its own desktop, so the counts do not add up.
  for (const Case& c : {Case{std::nullopt, 1}, Case{2.0, 3}}) {
    sim::SimDesktop here;
    AppDelegate d(here.facilities());
    // Must be set before the launch, which is when the creature starts and writes his first line.
    d.censusLogPeriod = c.period;
    d.applicationDidFinishLaunching();
    here.runLoop.runFor(5);
    EXPECT_EQ(here.log.count("census: "), c.linesIn5s) << c.period.value_or(0);
  }
}

TEST_F(ShellTest, SettingsOpensOneWindowWithTheWelcomeOnTheFirstRunAndAsLeftLater) {
  // Built without launch(), whose hook would take the place of the real settings window.
  AppDelegate d(desk.facilities());
  d.applicationDidFinishLaunching();
  EXPECT_FALSE(d.settingsPanel);  // made on first use
  desk.runLoop.runFor(2.1);
  ASSERT_TRUE(d.settingsPanel);
  SettingsPanel* window = d.settingsPanel.get();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->model().welcome());
  EXPECT_EQ(window->model().pane(), SettingsPane::appearance);
  EXPECT_TRUE(desk.log.contains("settings window: shown on the appearance pane with the welcome"));

  // Closed, another pane chosen, then "Settings…": the same window on that pane.
  window->model().setPane(SettingsPane::moves);
  // Closing hides the window but does not destroy it, so the plain pointer stays good and the
  // chosen pane is kept.
  window->close();
  d.menuNeedsUpdate();
  EXPECT_TRUE(d.settingsItem->isEnabled());
  EXPECT_EQ(d.settingsItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
  d.settingsItem->trigger();
  EXPECT_EQ(d.settingsPanel.get(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->model().pane(), SettingsPane::moves);
  EXPECT_TRUE(desk.log.contains("settings window: shown on the moves pane"));

  // The window shows what the shell knows: the version.
  EXPECT_EQ(window->model().versionText(), QString::fromStdString(Updates::versionString(mainBundleVersion())));
}

}  // namespace
}  // namespace mossbit

namespace mossbit {
namespace {

TEST_F(ShellTest, QuickTimerIsListedAndOpeningItsNotificationStopsTheAlarm) {
  auto d = launch();
  EXPECT_EQ(d->timersMenu->actions().front()->text(), "No timers running");
  QAction* fiveMinutes = nullptr;
  for (QAction* a : d->timersMenu->actions())
    if (a->text() == "5 Minutes") fiveMinutes = a;
  ASSERT_NE(fiveMinutes, nullptr);
  // The action found above must not be used after this, because the new timer rebuilds the submenu
  // it came from.
  fiveMinutes->trigger();
  ASSERT_EQ(d->timerStore.timers.size(), 1u);
  // The store's change rebuilt the submenu, whose countdown is retitled every second.
  EXPECT_TRUE(d->timersMenu->actions().front()->text().startsWith(QStringLiteral("Timer \u2014 ")));
  EXPECT_NE(d->timerTick, 0u);
  EXPECT_DOUBLE_EQ(desk.runLoop.intervalOf(d->timerTick), 1.0);

  // Two seconds beyond the five minutes, so the timer has fired and its alarm is still ringing.
  desk.runLoop.runFor(5 * 60 + 2);
  EXPECT_EQ(d->timerTick, 0u);  // the timer fired: nothing left to count down
  ASSERT_FALSE(desk.extras->notifications.posted.empty());
  ASSERT_TRUE(d->pet->alarmRinging());
  // The stop item leads the submenu while the alarm rings.
  d->rebuildTimersMenu();
  EXPECT_EQ(d->timersMenu->actions().front()->text(), "Stop Alarm: Timer");
  // Opening the notification by its identifier stands for the user's click, and that alone has to
  // silence the alarm.
  EXPECT_TRUE(desk.extras->notifications.open(desk.extras->notifications.posted.back().identifier));
  EXPECT_FALSE(d->pet->alarmRinging());
  EXPECT_TRUE(desk.log.contains("stopped (notification clicked)"));
}

}  // namespace
}  // namespace mossbit

namespace mossbit {
namespace {

TEST(ContextMenuPlace, TheDesktopsMappingGivesWholeFinitePositions) {
  const ToolkitMapping flipped = [](Point p) { return Point{p.x + 0.4, 600.6 - p.y}; };
  // Positions are rounded, not cut off: 100.4 becomes 100, and 600.6 - 50 = 550.6 becomes 551.
  EXPECT_EQ(toolkitPosition(flipped, Point{100, 50}), QPoint(100, 551));
  // Nonsense stays a finite position.
  const QPoint odd = toolkitPosition(flipped, Point{std::nan(""), 1e300});
  // Converting NaN or a value near -1e300 straight to int is undefined in C++, so both have to be
  // brought into range first.
  EXPECT_LE(std::abs(odd.x()), 1'000'000);
  EXPECT_LE(std::abs(odd.y()), 1'000'000);
  // Without a desktop's mapping the points are taken as they are.
  EXPECT_EQ(toolkitPosition(nullptr, Point{7, 8}), QPoint(7, 8));
}

}  // namespace
}  // namespace mossbit
