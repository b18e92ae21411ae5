// The Appearance pane: his name from the field (trimmed, cut to 20
// characters as people see them), the colour swatches and the colour
// dialog, and the live picture with his name sign.

#include <QColorDialog>
#include <QLineEdit>
#include <QScrollBar>

#include "drawing/look/marquee_view.h"
#include "settings_window/appearance_pane.h"
#include "settings_window/pet_preview.h"
#include "settings_window/swatches.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

using Appearance = WindowTest;

// `n` copies of `s`.
QString times(const QString& s, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(CommittedName, TrimsAndCutsByCharactersAsPeopleSeeThem) {
  const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // 5 code points
  const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7");                         // 2 code points
  const QString eAcute = QString::fromUtf8("e\u0301");                                    // e + combining acute
  const struct {
    QString draft;
    QString stored;
  } cases[] = {
      {QStringLiteral("  Pip\n"), QStringLiteral("Pip")},
      {QStringLiteral("\t \n"), QString()},
      {QStringLiteral("  Mr  Pip  "), QStringLiteral("Mr  Pip")},
      {times(QStringLiteral("a"), 25), times(QStringLiteral("a"), 20)},
      {times(family, 20), times(family, 20)},
      {times(family, 21), times(family, 20)},
      {times(flag, 22), times(flag, 20)},
      {times(eAcute, 20) + QStringLiteral("x"), times(eAcute, 20)},
      {QString::fromUtf8("\u3000Pip\u00A0"), QStringLiteral("Pip")},  // wide and no-break spaces
  };
  for (const auto& c : cases) EXPECT_EQ(committedName(c.draft), c.stored) << c.draft.toStdString();
}

TEST_F(Appearance, TheFieldCommitsOnReturnOrLeavingAndOnlyWhatChanged) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  EXPECT_EQ(a.nameField->placeholderText(), "Friend");
  EXPECT_EQ(a.preview->previewHeight(), 104);

  a.nameField->setText(QStringLiteral("  Pip\n"));
  changes = 0;
  emit a.nameField->editingFinished();  // Return
  EXPECT_EQ(defaults().stringValue("friendName"), "Pip");
  EXPECT_EQ(a.nameField->text(), "Pip");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(settings.friendNamedOn().has_value());
  EXPECT_EQ(a.preview->name(), "Pip");
  EXPECT_EQ(a.preview->previewHeight(), 140);

  // The same name again writes nothing.
  const auto named = settings.friendNamedOn();
  emit a.nameField->editingFinished();
  EXPECT_EQ(changes, 1);

  // Typed but not committed: the picture keeps the stored name; leaving the
  // field (the focus going elsewhere) commits it.
  QApplication::setActiveWindow(panel.get());
  a.nameField->setFocus();
  a.nameField->end(false);
  a.nameField->insert(QStringLiteral("sy"));
  EXPECT_EQ(a.preview->name(), "Pip");
  a.swatches[1]->setFocus();
  EXPECT_EQ(defaults().stringValue("friendName"), "Pipsy");

  // Cleared: stored empty, no sign, the naming day kept.
  a.nameField->clear();
  emit a.nameField->editingFinished();
  EXPECT_EQ(defaults().stringValue("friendName"), "");
  EXPECT_EQ(a.preview->previewHeight(), 104);
  EXPECT_EQ(settings.friendNamedOn(), named);
}

TEST_F(Appearance, TheFieldStartsFromTheStoredNameEachTimeThePaneComesOnScreen) {
  settings.setFriendName("Bob");
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  EXPECT_EQ(a.nameField->text(), "Bob");
  a.nameField->setText(QStringLiteral("draft"));
  open<Pane>(SettingsPane::general);
  settings.setFriendName("Rob");
  open<Pane>(SettingsPane::appearance);
  EXPECT_EQ(a.nameField->text(), "Rob");
}

TEST_F(Appearance, PresetSwatchesShowAndSetTheColour) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  ASSERT_EQ(a.swatches.size(), 5u);
  QStringList tips;
  for (Swatch* s : a.swatches) tips << s->toolTip();
  EXPECT_EQ(tips, (QStringList{"Coral", "Mint", "Sky", "Lemon", "Lavender"}));
  EXPECT_TRUE(a.swatches[0]->selected());
  EXPECT_FALSE(a.customSwatch->selected());
  EXPECT_FALSE(a.customSwatch->shown());  // a white plus

  changes = 0;
  a.swatches[3]->click();
  EXPECT_EQ(defaults().integerValue("color"), 3);
  EXPECT_FALSE(defaults().boolValue("useCustomColor"));
  EXPECT_EQ(changes, 1);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(a.swatches[i]->selected(), i == 3);
  EXPECT_EQ(a.preview->color(), PetColor::presets()[3]);
}

TEST_F(Appearance, CustomColourGoesThroughTheColourDialog) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  // Never a custom colour: the dialog opens on his colour, storing nothing.
  changes = 0;
  a.customSwatch->click();
  QColorDialog* dialog = model().colorPanel().dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
  EXPECT_EQ(dialog->currentColor().rgb(), QColor::fromRgbF(0.98f, 0.45f, 0.40f).rgb());
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(defaults().hasPersisted("customColor"));

  // Dragging in the dialog stores every colour it passes.
  dialog->setCurrentColor(QColor(10, 200, 30));
  dialog->setCurrentColor(QColor(20, 100, 240));
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(defaults().boolValue("useCustomColor"));
  const auto custom = settings.customColor();
  ASSERT_TRUE(custom);
  EXPECT_NEAR(custom->b, 240 / 255.0, 1e-4);
  EXPECT_TRUE(a.customSwatch->selected());
  EXPECT_EQ(a.customSwatch->shown(), custom);
  for (Swatch* s : a.swatches) EXPECT_FALSE(s->selected());

  // Mint as the dialog can show it is Mint: the preset, not a custom colour.
  dialog->setCurrentColor(QColor::fromRgbF(0.40f, 0.85f, 0.65f));
  EXPECT_EQ(defaults().integerValue("color"), 1);
  EXPECT_FALSE(defaults().boolValue("useCustomColor"));
  EXPECT_TRUE(a.swatches[1]->selected());
  EXPECT_EQ(settings.customColor(), custom);  // kept for the rainbow swatch

  // Lemon, then the rainbow swatch: the last custom colour comes back, and
  // the dialog opens on it without that counting as a pick.
  a.swatches[3]->click();
  changes = 0;
  a.customSwatch->click();
  EXPECT_EQ(settings.color(), *custom);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dialog->currentColor().rgb(), QColor(20, 100, 240).rgb());
}

TEST(PetColorFrom, PresetsWithinTheDialogsPrecisionElseTheColour) {
  EXPECT_EQ(petColorFrom(QColor(102, 217, 166)), PetColor::presets()[1]);  // Mint in 8 bits
  EXPECT_EQ(petColorFrom(QColor::fromRgbF(0.98f, 0.45f, 0.40f)), PetColor::presets()[0]);
  const auto other = petColorFrom(QColor(102, 217, 167));
  ASSERT_TRUE(other);
  EXPECT_FALSE(PetColor::presetIndex(*other));
  EXPECT_FALSE(petColorFrom(QColor()));
  // Another colour model is converted first.
  EXPECT_EQ(petColorFrom(QColor(102, 217, 166).toHsv()), PetColor::presets()[1]);
}

TEST_F(Appearance, PictureFollowsColourSizeAndStoredName) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  const struct {
    PetSize size;
    double shadow;
  } sizes[] = {{PetSize::small, 30.4}, {PetSize::medium, 41.8}, {PetSize::large, 60.8}};
  for (const auto& s : sizes) {
    settings.setSize(s.size);
    EXPECT_EQ(a.preview->size(), s.size);
    EXPECT_NEAR(a.preview->shadowRect().width(), s.shadow, 1e-9);
    EXPECT_DOUBLE_EQ(a.preview->shadowRect().height(), 5);
    // Centred on the floor line, 16 points above the bottom.
    EXPECT_DOUBLE_EQ(a.preview->height() - a.preview->shadowRect().center().y(), 16);
  }
  EXPECT_TRUE(a.preview->animating());
  open<Pane>(SettingsPane::general);
  EXPECT_FALSE(a.preview->animating());  // no ticks off screen
  open<Pane>(SettingsPane::appearance);
  EXPECT_TRUE(a.preview->animating());
  panel->hide();  // closed (a minimised window is hidden the same way)
  EXPECT_FALSE(a.preview->animating());
}

// The first-run welcome and everything under it fit the window as it is,
// before and after he is named, so no scroll bar stands beside them; a pane
// that does not fit (the Holidays tab) still scrolls.
TEST_F(Appearance, TheWelcomeFitsTheWindowWithoutAScrollBar) {
  const auto settled = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();  // layouts are redone in posted events
  };
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {{"", false}, {"", true}, {"Pip", false}, {"WWWWWWWWWWWWWWWWWWWW", true}};
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  panel->show(/*welcome=*/true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.setFriendName(c.name);
    desk.extras->accessibility.setTrusted(c.allowed);
    model().announce();
    settled();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->size(), QSize(700, 540));
    ASSERT_TRUE(a.welcome->isVisible());
    auto* form = a.findChild<Form*>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->verticalScrollBar()->isVisible());
    // All of it inside the window, the last row too.
    const QWidget* last = a.menuIcon;
    EXPECT_LE(last->mapTo(form->viewport(), QPoint(0, last->height())).y(), form->viewport()->height());
  }
  auto& holidays = open<Pane>(SettingsPane::holidays);
  settled();
  int scrolling = 0;
  for (Form* tab : holidays.findChildren<Form*>())
    if (tab->isVisible() && tab->verticalScrollBar()->isVisible()) ++scrolling;
  EXPECT_EQ(scrolling, 1);
}

// Dark pixels (the name sign's board) in `rect` of `picture`: the preview's
// background is light, and he is not dark.
int darkPixels(const QImage& picture, const QRect& rect) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (picture.pixelColor(x, y).lightness() < 90) ++n;
  return n;
}

TEST(NameSign, RunsOnAClockFrom10AndIsFramedAroundTheSign) {
  const struct {
    double t, time;
  } clocks[] = {{0, 10}, {5.5, 15.5}, {999.5, 1009.5}, {1000, 10}, {812345678.25, 688.25}};
  for (const auto& c : clocks) EXPECT_DOUBLE_EQ(nameSignTime(c.t), c.time) << c.t;

  for (const char* name : {"Pip", "Bartholomew"}) {
    const QSizeF frame = nameSignFrame(name);
    EXPECT_EQ(frame.height(), 62) << name;  // ceil(ceil(2.1 x 15) + 30)
    EXPECT_EQ(frame.width(), std::ceil(MarqueeView::size(name, 15).width + 36)) << name;
  }
}

TEST_F(Appearance, TheNameSignStandsAboveHimOnlyWhileHeHasAName) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  PetPreview& preview = *a.preview;
  EXPECT_TRUE(preview.signRect().isEmpty());
  EXPECT_EQ(darkPixels(preview.grab().toImage(), QRect(0, 0, preview.width(), 40)), 0);  // above his head

  settings.setFriendName("Pip");
  QApplication::processEvents();
  ASSERT_EQ(preview.height(), 140);
  const QRectF sign = preview.signRect();
  EXPECT_EQ(sign.size(), nameSignFrame("Pip"));
  EXPECT_EQ(sign.top(), 0);
  EXPECT_DOUBLE_EQ(sign.center().x(), preview.width() / 2.0);
  EXPECT_EQ(preview.signText(), "Pip");
  // Drawn: a dark board (under the glowing name and bulbs) within the frame,
  // nothing of it outside, and he stands below it.
  const QImage picture = preview.grab().toImage();
  ASSERT_EQ(picture.size(), preview.QWidget::size());
  const double board = (sign.width() - 36) * (sign.height() - 30);
  EXPECT_GT(darkPixels(picture, sign.toRect()), board / 5);
  EXPECT_EQ(darkPixels(picture, QRect(0, 0, preview.width(), 62)), darkPixels(picture, sign.toRect()));
  EXPECT_EQ(darkPixels(picture, QRect(0, 62, preview.width(), 16)), 0);
  EXPECT_TRUE(preview.animating());

  // A name too long for the preview is cut to fit it.
  settings.setFriendName(std::string(200, 'W'));
  QApplication::processEvents();
  EXPECT_LE(preview.signRect().width(), preview.width());
  EXPECT_TRUE(preview.signText().ends_with("\u2026"));

  settings.setFriendName("");
  EXPECT_TRUE(preview.signRect().isEmpty());
  EXPECT_EQ(preview.height(), 104);
}

TEST(PreviewLook, BlinksBrieflyAndLetsTheEyesDrift) {
  const PetColor sky = PetColor::presets()[2];
  const struct {
    double t;
    bool blink;
  } cases[] = {{0.05, true}, {0.12, false}, {3.7 * 100 + 0.05, true}, {3.7 * 100 + 0.2, false}, {2.0, false}};
  for (const auto& c : cases) EXPECT_EQ(previewLook(c.t, sky).blink, c.blink) << c.t;
  const PetView::Look look = previewLook(10, sky);
  EXPECT_EQ(look.color, sky);
  EXPECT_DOUBLE_EQ(look.eyeOffset.x, 0.6 * std::sin(6.0));
  EXPECT_DOUBLE_EQ(look.eyeOffset.y, 0.25 * std::sin(3.7));
  // Otherwise standing still, happy, as himself.
  EXPECT_EQ(look.mood, PetView::Mood::happy);
  EXPECT_FALSE(look.walking || look.napping || look.bubble || look.costume.pail);
  EXPECT_TRUE(look.feet);
  EXPECT_EQ(previewBodyHeight(PetSize::large), 64);
}

}  // namespace
}  // namespace mossbit::testing
