// Every control of every pane reads its setting from the settings store and
// writes it back through it: switches, segmented pickers and sliders, one
// table each; the texts that name him, in whatever script and direction his
// name is written; and the two reset buttons.

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTextDocument>

#include "cursor_xs.h"
#include "settings_window/environment_pane.h"
#include "settings_window/focus_pane.h"
#include "settings_window/general_pane.h"
#include "settings_window/holidays_pane.h"
#include "settings_window/trait_panes.h"
#include "settings_window/windows_pane.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

using Controls = WindowTest;

// Opens `pane`; on the Holidays pane, on the tab `tab` first.
Pane& openOn(WindowTest& t, SettingsPane pane, const char* tab) {
  // The tab is picked through the stored key, so it has to be written before the pane opens. A
  // null `tab` leaves the key as it was.
  if (tab) t.defaults().set(kSettingsHolidayTabKey, tab);
  return t.open<Pane>(pane);
}

// The texts shown or read out under `root` that hold `letters`: labels',
// buttons' and (as shown) tooltips' texts, and accessible names.
QSet<QString> textsHolding(QWidget* root, const QString& letters) {
  // A set, so a text that a widget shows and also reads out counts once, and callers can count
  // distinct texts.
  QSet<QString> out;
  const auto take = [&](const QString& text) {
    if (text.contains(letters)) out.insert(text);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Asked relative to `root`, so widgets that are explicitly hidden, or sit in a hidden parent
    // below it, are skipped without needing the window itself on screen.
    if (!w->isVisibleTo(root)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) take(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) take(b->text());
    take(w->accessibleName());
    // A rich tooltip is turned into plain text before the search, so markup is not taken for
    // words. A plain one is used as it is, because reading it as HTML would collapse its spacing.
    QTextDocument tip;
    tip.setHtml(w->toolTip());
    take(Qt::mightBeRichText(w->toolTip()) ? tip.toPlainText() : w->toolTip());
  }
  return out;
}

// Whether the words after the name in `text` read on from it: laid out on
// one line, in the direction the text's first strong character gives it (as
// a wrapped label lays it out), they stand left to right, right of the
// name's `letters`.
::testing::AssertionResult wordsAfterTheNameReadOn(const QString& text, const QString& letters) {
  // Only the first occurrence is measured; -1 means the name is not in the text.
  const qsizetype at = text.indexOf(letters);
  if (at < 0) return ::testing::AssertionFailure() << "no name";
  // Moves past invisible format characters, such as the marks that close a change of direction, to
  // the first character that belongs to our words.
  qsizetype after = at + letters.size();
  while (after < text.size() && text.at(after).category() == QChar::Other_Format) ++after;
  // At least two characters must follow the name, because the loop below starts one past `after`.
  // The place right at the edge of the name is left out: where direction changes, a cursor there
  // can stand on either side.
  if (after + 1 >= text.size()) return ::testing::AssertionFailure() << "no words after the name";
  // The direction is left automatic on purpose. A Hebrew name at the start of a sentence could
  // otherwise turn the whole line right to left, and a fixed left-to-right layout would hide that.
  const std::vector<qreal> xs = cursorXs(text, Qt::LayoutDirectionAuto);
  const auto x = [&](qsizetype i) { return xs[static_cast<std::size_t>(i)]; };
  // The largest x among the cursor places inside the name. In a left-to-right name that is the
  // last of them, in a right-to-left one the first, so both have to be looked at. With "Bob" at 5,
  // places 6 and 7 are compared; with a single letter only the place after it is used.
  qreal nameRight = x(at + 1);
  for (qsizetype i = at + 1; i < at + letters.size(); ++i) nameRight = std::max(nameRight, x(i));
  for (qsizetype i = after + 1; i < text.size(); ++i) {
    // Words that jumped to the other side of the name are caught here; words that stayed on the
    // right but run backwards are caught by the next check.
    if (x(i) <= nameRight) return ::testing::AssertionFailure() << "left of the name at " << i;
    // Reads one place past the last character when `i` is the last index, so `xs` needs one more
    // entry than the text has characters.
    if (x(i + 1) <= x(i)) return ::testing::AssertionFailure() << "out of order at " << i;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Controls, SwitchesReadTheirKeyAndWriteItThroughTheStore) {
  const struct {
    SettingsPane pane;
    const char* tab;
    const char* title;
    const char* key;
    // What the switch shows while nothing is stored for its key, that is, the default.
    bool registered;
  } cases[] = {
      {SettingsPane::general, nullptr, "Show over full-screen apps", "showOverFullScreen", false},
      {SettingsPane::windows, nullptr, "Walk on windows", "standOnWindows", true},
      {SettingsPane::windows, nullptr, "Stay on a window I drop him on", "stayOnDroppedWindow", true},
      {SettingsPane::windows, nullptr, "Surf moving windows", "surfWindows", true},
      {SettingsPane::windows, nullptr, "Wander behind the Dock", "sneakBehindDock", true},
      {SettingsPane::environment, nullptr, "Respond to notifications", "respondToNotifications", true},
      {SettingsPane::environment, nullptr, "React to CPU load", "reactToCPU", true},
      {SettingsPane::holidays, "halloween", "Halloween", "holiday_halloween", true},
      {SettingsPane::holidays, "halloween", "Cobwebs", "holiday_cobwebs", true},
      {SettingsPane::holidays, "halloween", "Trick-or-treat", "holiday_trickOrTreat", true},
      {SettingsPane::holidays, "halloween", "Props", "holiday_props", false},
      {SettingsPane::holidays, "thanksgiving", "Thanksgiving", "holiday_thanksgiving", true},
      {SettingsPane::holidays, "thanksgiving", "Black Friday", "holiday_blackFriday", true},
  };
  // A row starts from the default, flips it in the store and clicks it back, so it leaves its
  // setting as the next row expects to find it.
  for (const auto& c : cases) {
    Pane& pane = openOn(*this, c.pane, c.tab);
    // The switch is looked up by its visible title, so rewording a title in a pane means changing
    // this table too.
    SwitchButton* sw = find<SwitchButton>(&pane, QString::fromLatin1(c.title));
    ASSERT_NE(sw, nullptr) << c.title;
    EXPECT_EQ(sw->isChecked(), c.registered) << c.title;
    // Written behind the switch's back while the pane is open: the switch has to follow the store
    // without the pane being opened again.
    defaults().set(c.key, !c.registered);
    EXPECT_EQ(sw->isChecked(), !c.registered) << c.title;
    // Zeroed after the direct write above, so that only the click is counted.
    changes = 0;
    sw->click();
    EXPECT_EQ(defaults().boolValue(c.key), c.registered) << c.title;
    EXPECT_EQ(changes, 1) << c.title;
    EXPECT_EQ(sw->isChecked(), c.registered) << c.title;
  }
}

TEST_F(Controls, SegmentedPickersShowTheStoredCaseAndStoreItsRawValue) {
  const struct {
    SettingsPane pane;
    const char* key;
    nlohmann::json odd;     // a stored value that is no case
    const char* oddShows;   // the segment it shows
    const char* pick;
    // The raw value is not the segment's place in order of speed: "Even Slower" stores 3 while
    // "Fast" stores 2. As JSON the type counts as well, so "Plain" has to store true and not 1.
    nlohmann::json stores;
  } cases[] = {
      {SettingsPane::appearance, "size", 9, "Medium", "Large", 2},
      {SettingsPane::appearance, "size", 0.5, "Medium", "Small", 0},
      {SettingsPane::appearance, "plainMenuIcon", "yes", "In color", "Plain", true},
      {SettingsPane::moves, "speed", 7, "Normal", "Even Slower", 3},
      {SettingsPane::moves, "speed", nullptr, "Normal", "Fast", 2},
      {SettingsPane::moves, "jumpPower", 5, "Medium", "High", 2},
      {SettingsPane::moves, "jumpPower", -1, "Medium", "Low", 0},
  };
  for (const auto& c : cases) {
    Pane& pane = open<Pane>(c.pane);
    // Values that are no case fall back to the default, not to the nearest case or the last pick.
    // 0.5 must not be cut to 0, which is "Small", and the second "size" row still shows "Medium"
    // although the row before it stored 2, "Large".
    defaults().set(c.key, c.odd);
    QAbstractButton* shown = find<QAbstractButton>(&pane, QString::fromLatin1(c.oddShows));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isChecked()) << c.key << " " << c.odd.dump();
    changes = 0;
    // The picked segment differs from the fallback in each row, so the click really moves the
    // selection and the last check below means something.
    find<QAbstractButton>(&pane, QString::fromLatin1(c.pick))->click();
    EXPECT_EQ(*defaults().object(c.key), c.stores) << c.pick;
    EXPECT_EQ(changes, 1) << c.pick;
    EXPECT_TRUE(find<QAbstractButton>(&pane, QString::fromLatin1(c.pick))->isChecked());
    EXPECT_FALSE(shown->isChecked());
  }
}

TEST_F(Controls, SlidersShowTheStoredFractionAndWriteWhileTheyMove) {
  const struct {
    SettingsPane pane;
    const char* tab;
    const char* name;
    const char* key;
  } cases[] = {
      {SettingsPane::personality, nullptr, "Curiosity", "trait_curiosity"},
      {SettingsPane::personality, nullptr, "Loyalty", "trait_loyalty"},
      {SettingsPane::moves, nullptr, "Fishing", "trait_fishing"},
      {SettingsPane::windows, nullptr, "Grip", "trait_grip"},
      {SettingsPane::environment, nullptr, "Wind", "env_wind"},
      {SettingsPane::holidays, "halloween", "Dress up", "holiday_dressUp"},
      {SettingsPane::holidays, "thanksgiving", "Dress up", "holiday_dressUp"},
  };
  for (const auto& c : cases) {
    Pane& pane = openOn(*this, c.pane, c.tab);
    QSlider* slider = find<QSlider>(&pane, QString::fromLatin1(c.name));
    ASSERT_NE(slider, nullptr) << c.name;
    defaults().set(c.key, 0.25);
    // Compared in whole slider steps: a stored 0.25 stands a quarter of the way along the range.
    EXPECT_EQ(slider->value(), slider->maximum() / 4) << c.name;
    defaults().set(c.key, 3.0);  // out of range: shown clamped, not rewritten
    EXPECT_EQ(slider->value(), slider->maximum()) << c.name;
    EXPECT_EQ(defaults().doubleValue(c.key), 3.0);
    // The two direct writes above are not to be counted, only the drags.
    changes = 0;
    drag(slider, 0.5);
    drag(slider, 0.8);
    // The second drag replaces the first. The comparison allows just a few units in the last
    // place, so a value that landed on a neighbouring step would fail.
    EXPECT_DOUBLE_EQ(defaults().doubleValue(c.key), 0.8) << c.name;
    // Two moves make two changes, so a slider that held its value back and wrote once at the end
    // would fail.
    EXPECT_EQ(changes, 2) << c.name;
  }
}

TEST_F(Controls, TraitReadoutsRoundHalvesUpAndFollowTheSlider) {
  auto& personality = open<PersonalityPane>(SettingsPane::personality);
  TraitRow* curiosity = personality.rows[0];
  // Rows are reached by index here and in the reset test, so this pins down which trait comes
  // first.
  ASSERT_EQ(curiosity->trait(), Trait::curiosity);
  EXPECT_EQ(curiosity->readout()->text(), "55%");
  EXPECT_EQ(curiosity->toolTip(), "How often he picks somewhere new to go");
  // 0.125 is 12.5 percent and shows as 13%, where rounding halves to even would give 12%. 0.004 is
  // 0.4 percent and goes down to 0%. 1.7 and -0.2 lie outside the range and show as its ends.
  const struct {
    double stored;
    const char* shows;
  } cases[] = {{0.125, "13%"}, {0.5, "50%"}, {1.7, "100%"}, {-0.2, "0%"}, {0.004, "0%"}, {0.995, "100%"}};
  for (const auto& c : cases) {
    defaults().set("trait_curiosity", c.stored);
    EXPECT_EQ(curiosity->readout()->text(), c.shows) << c.stored;
  }
  drag(curiosity->slider()->slider(), 0.42);
  EXPECT_EQ(curiosity->readout()->text(), "42%");
}

TEST_F(Controls, ResetButtonsResetTheirOwnTraitsOnly) {
  // One value for all traits, and not the default of the one whose readout is checked, so what a
  // reset touched can be told from what it left alone.
  for (Trait t : allTraits()) defaults().set(traitKey(t), 0.99);
  defaults().set("speed", 2);
  defaults().set("jumpPower", 2);

  auto& personality = open<PersonalityPane>(SettingsPane::personality);
  changes = 0;
  personality.reset->button()->click();
  // Six traits are reset, yet listeners hear of it once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(personality.rows[0]->readout()->text(), "55%");
  // A reset removes the stored keys instead of writing the defaults into them.
  for (Trait t : {Trait::curiosity, Trait::bravery, Trait::laziness, Trait::shyness, Trait::jumpiness, Trait::loyalty})
    EXPECT_FALSE(defaults().hasPersisted(traitKey(t))) << traitKey(t);
  // The traits that belong to other panes keep their 0.99, grip included.
  for (Trait t : {Trait::climbing, Trait::balloon, Trait::webs, Trait::skating, Trait::fishing, Trait::grip})
    EXPECT_EQ(defaults().doubleValue(traitKey(t)), 0.99) << traitKey(t);
  EXPECT_EQ(settings.speed(), PetSpeed::fast);

  auto& moves = open<MovesPane>(SettingsPane::moves);
  moves.reset->button()->click();
  // This pane's reset covers its two pickers as well as its traits; both were set to 2 at the top.
  EXPECT_EQ(moves.speed->value(), static_cast<int>(PetSpeed::normal));
  EXPECT_EQ(moves.jumpPower->value(), static_cast<int>(JumpPower::medium));
  for (Trait t : {Trait::climbing, Trait::balloon, Trait::webs, Trait::skating, Trait::fishing})
    EXPECT_FALSE(defaults().hasPersisted(traitKey(t))) << traitKey(t);
  EXPECT_EQ(defaults().doubleValue("trait_grip"), 0.99);  // the Windows & Dock pane's
}

TEST_F(Controls, TextsNameHimOrFallBack) {
  const struct {
    SettingsPane pane;
    const char* tab;
    const char* unnamed;
    const char* named;  // with the name "Pip"
  } cases[] = {
      {SettingsPane::general, nullptr, "Off, he stays", "Off, Pip stays"},
      {SettingsPane::general, nullptr, "Moving windows lets him shake", "Moving windows lets Pip shake"},
      {SettingsPane::general, nullptr, "Your system's packages keep Mossbit up to date: he never",
       "Your system's packages keep Mossbit up to date: Pip never"},
      {SettingsPane::windows, nullptr, "Off, he keeps", "Off, Pip keeps"},
      {SettingsPane::windows, nullptr, "Drag the window he's on", "Drag the window Pip's on"},
      {SettingsPane::windows, nullptr, "Sometimes he", "Sometimes Pip"},
      {SettingsPane::windows, nullptr, "He won't", "Pip won't"},
      {SettingsPane::environment, nullptr, "Pushes him about", "Pushes Pip about"},
      {SettingsPane::environment, nullptr, "A banner makes him jump", "A banner makes Pip jump"},
      {SettingsPane::environment, nullptr, "Busy for a while, he gets warm", "Busy for a while, Pip gets warm"},
      {SettingsPane::holidays, "halloween", "From the 17th a changing screen turns up now and then: he ducks",
       "From the 17th a changing screen turns up now and then: Pip ducks"},
      {SettingsPane::holidays, "halloween", "Through October he hangs", "Through October Pip hangs"},
      {SettingsPane::holidays, "halloween", "Lets him carry", "Lets Pip carry"},
      {SettingsPane::holidays, "halloween", "How often he puts", "How often Pip puts"},
      {SettingsPane::holidays, "thanksgiving", "The day after, he's himself", "The day after, Pip's himself"},
      {SettingsPane::focus, nullptr, "Want him back sooner? Bring Friend Home", "Want him back sooner? Bring Pip Home"},
  };
  // "Pip" has to come last, since the checks after the loop still rely on that name.
  for (const char* name : {"", "Pip"}) {
    settings.setFriendName(name);
    for (const auto& c : cases) {
      Pane& pane = openOn(*this, c.pane, c.tab);
      // An empty name selects the wording with "he" or "him", and "Friend" in the Focus pane's
      // case.
      const QString start = QString::fromUtf8(*name ? c.named : c.unnamed);
      EXPECT_FALSE(footnote(&pane, start).isEmpty()) << "no footnote begins: " << start.toStdString();
    }
  }
  auto& general = open<GeneralPane>(SettingsPane::general);
  EXPECT_TRUE(general.tip->text().startsWith("Hold Alt to pick Pip up"));
  auto& focus = open<FocusPane>(SettingsPane::focus);
  EXPECT_EQ(focus.headline->text(), "When you need to focus, Pip can go home");
  auto& windows = open<WindowsPane>(SettingsPane::windows);
  EXPECT_EQ(windows.keepOff->header()->text(), "Keep Pip off");
  EXPECT_EQ(windows.stayOnDroppedWindow->text(), "Stay on a window I drop Pip on");

  // A name of blanks is a name; outside text is cut and cleaned for showing.
  settings.setFriendName(" ");
  // Three spaces: one on either side of the name, and the name itself. The store keeps the blank;
  // trimming belongs to the Appearance pane's field.
  EXPECT_EQ(windows.stayOnDroppedWindow->text(), "Stay on a window I drop   on");
  // 44 characters with a line break inside. The break shows as a space, and the name is cut to 32
  // characters including the ellipsis: "Bo b", 27 times x, and the ellipsis.
  settings.setFriendName(std::string("Bo\nb") + std::string(40, 'x'));
  const QString shown = windows.keepOff->header()->text();
  EXPECT_TRUE(shown.startsWith("Keep Bo bxxx")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("x\u2026 off"))) << shown.toStdString();
  // The size counts invisible characters too, so this also shows that a plain left-to-right name
  // gets no direction marks here.
  EXPECT_EQ(shown.size(), QStringLiteral("Keep  off").size() + 32);
}

// A name that turns text backwards, or one in a right-to-left script at the
// start of a sentence, reorders only itself: our words around it read on
// ("Keep \u202eBob off", never "Keep ffo boB").
TEST_F(Controls, HisNameNeverReordersTheWordsAroundIt) {
  const struct {
    SettingsPane pane;
    const char* tab;
    int texts;  // at least this many name him
  } places[] = {
      {SettingsPane::general, nullptr, 4},       {SettingsPane::windows, nullptr, 6},
      {SettingsPane::environment, nullptr, 3},   {SettingsPane::focus, nullptr, 3},
      {SettingsPane::holidays, "halloween", 5},  {SettingsPane::holidays, "thanksgiving", 3},
      {SettingsPane::holidays, "birthday", 1},
  };
  settings.setKeepOff("x.y", true);  // a row, whose remove button names him
  const QString bob = QStringLiteral("Bob"), hebrew = QString::fromUtf8("\u05D1\u05D5\u05D1");
  // The first two names open a right-to-left override and an embedding and never close them, so
  // left alone they would carry on into the words that follow. The third is right to left by its
  // own letters.
  for (const QString& name : {QString::fromUtf8("\u202E") + bob, QString::fromUtf8("\u202B") + bob, hebrew}) {
    SCOPED_TRACE(name.toStdString());
    settings.setFriendName(name.toStdString());
    // The search uses the visible letters alone, so it does not depend on what becomes of the
    // control character in front of them.
    const QString letters = name.endsWith(bob) ? bob : hebrew;
    for (const auto& p : places) {
      Pane& pane = openOn(*this, p.pane, p.tab);
      const QSet<QString> texts = textsHolding(&pane, letters);
      // Without a minimum, a pane that stopped naming him would pass, as the loop below would have
      // nothing to check.
      EXPECT_GE(texts.size(), p.texts) << rawValue(p.pane) << " " << (p.tab ? p.tab : "");
      for (const QString& text : texts) EXPECT_TRUE(wordsAfterTheNameReadOn(text, letters)) << text.toStdString();
    }
    // The file chooser's message too.
    open<WindowsPane>(SettingsPane::windows).chooseOtherApp();
    // Checked first because back() on an empty list is undefined. Messages pile up over the three
    // names, and the last one belongs to the current name.
    ASSERT_FALSE(chooserMessages.empty());
    EXPECT_TRUE(wordsAfterTheNameReadOn(QString::fromStdString(chooserMessages.back()), letters));
  }
}

TEST_F(Controls, GripFollowsSurfingAndDockPositionFollowsTheCreature) {
  auto& windows = open<WindowsPane>(SettingsPane::windows);
  defaults().set("trait_grip", 0.7);
  // Surfing is on by default, so this first click turns it off. Grip is then disabled but keeps
  // its stored 0.7 for when surfing returns.
  windows.surfWindows->click();
  EXPECT_FALSE(windows.grip->isEnabled());
  EXPECT_EQ(defaults().doubleValue("trait_grip"), 0.7);
  windows.surfWindows->click();
  EXPECT_TRUE(windows.grip->isEnabled());

  auto& general = open<GeneralPane>(SettingsPane::general);
  EXPECT_EQ(general.dockPosition->text(), "Estimated");
  EXPECT_FALSE(general.dockPosition->good());
  dockExact = true;
  // The flag is no stored setting, so changing it tells nobody; the pane reads it again when the
  // model announces.
  model().announce();
  EXPECT_EQ(general.dockPosition->text(), "Measured");
  EXPECT_TRUE(general.dockPosition->good());
  EXPECT_EQ(general.dockPosition->color(), QColor(52, 199, 89));
}

TEST_F(Controls, ConsentIsAskedForAndCanBeTakenBack) {
  auto& general = open<GeneralPane>(SettingsPane::general);
  general.consent->allowButton()->click();
  // The click only asks. Consent itself comes from the system side, played by the next line, and
  // the row follows without an announcement.
  EXPECT_EQ(consentAsked, 1);
  desk.extras->accessibility.setTrusted(true);
  EXPECT_EQ(general.consent->allowed()->text(), "Allowed");
  // The button is used through its pointer next, so a missing one has to end the test here.
  ASSERT_NE(general.consent->revokeButton(), nullptr);
  general.consent->revokeButton()->click();
  EXPECT_FALSE(desk.extras->accessibility.trusted());
  EXPECT_TRUE(general.consent->allowButton()->isVisibleTo(&general));
  // The version, and no automatic checks: the packages bring updates.
  EXPECT_EQ(general.version->text(), "? (?)");
  EXPECT_FALSE(general.checkForUpdates->isEnabled());
}

}  // namespace
}  // namespace mossbit::testing
