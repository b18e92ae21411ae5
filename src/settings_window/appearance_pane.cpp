/*
 * Builds the pane's form once, then keeps controls and settings in step: refresh() copies the
 * stored values into the controls, and the handlers connected here write a changed colour, size,
 * name or icon style straight to the model's settings. None of those handlers redraws the pane, so
 * the picture and selection follow at the next refresh(). The name field stands apart: showEvent()
 * fills it and commitName() reads it back, while refresh() leaves it alone so that a name being
 * typed is not overwritten.
 */
#include "settings_window/appearance_pane.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "settings_window/general_pane.h"
#include "settings_window/pet_preview.h"
#include "settings_window/settings_model.h"
#include "settings_window/swatches.h"
#include "widgets/outside_text.h"

namespace mossbit {

// The cut falls at the end of a grapheme cluster, not after 20 QChars, so an emoji or an accented
// letter is never split: twenty emoji of two QChars each keep all 40. A draft of blanks alone
// gives an empty name.
QString committedName(const QString& draft) {
  const QString trimmed = draft.trimmed();
  constexpr int kMaxCharacters = 20;
  return trimmed.left(graphemesEnd(trimmed, kMaxCharacters));
}

AppearancePane::AppearancePane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);

  welcome = form->addSection();
  welcomeTitle = new QLabel(QStringLiteral("Meet your new friend"));
  welcomeTitle->setTextFormat(Qt::PlainText);
  welcomeTitle->setFont(title3Font(welcomeTitle));
  auto* intro = new QWidget;
  auto* introLayout = new QVBoxLayout(intro);
  introLayout->setContentsMargins(0, 0, 0, 0);
  introLayout->addWidget(welcomeTitle);
  auto* text = new Footnote(
      QStringLiteral("He lives on your desktop: he walks along your windows, climbs them, naps, and gets up to "
                     "things on his own. His face in the system tray is where you show him, bring him home and set "
                     "timers. Give him a name below, if you like."));
  text->setFont(font());
  introLayout->addWidget(text);
  welcome->addRow(intro);
  consent = new ConsentControl(model, /*revocable=*/false);
  welcome->addLabeledRow(QStringLiteral("Moving windows"), consent);
  welcome->setFooter(
      QStringLiteral("Optional. It lets him shake a window when a timer goes off, and for a few of his gags; "
                     "everything else works without it. Nothing he sees leaves your computer."));

  main = form->addSection();
  // The clock is looked up through the model at each call, so the model has to outlive the
  // preview.
  preview = new PetPreview([&sys = model.sys] { return sys.clock->wallNow(); });
  main->addRow(preview);

  nameField = new QLineEdit;
  nameField->setPlaceholderText(QStringLiteral("Friend"));
  nameField->setMinimumWidth(220);
  nameField->setAccessibleName(QStringLiteral("Name"));
  main->addLabeledRow(QStringLiteral("Name"), nameField);
  // Both Return and leaving the field emit this, so one edit can arrive twice; commitName()
  // compares with the stored name first.
  connect(nameField, &QLineEdit::editingFinished, this, &AppearancePane::commitName);

  auto* colors = new QWidget;
  auto* row = new QHBoxLayout(colors);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  for (const PetColor& c : PetColor::presets()) {
    auto* s = new Swatch(c, colors);
    // The colour is captured by value because the loop's reference is gone by the time of a click.
    connect(s, &QAbstractButton::clicked, this, [this, c] { this->model.settings.setColor(c); });
    swatches.push_back(s);
    row->addWidget(s);
  }
  customSwatch = new CustomSwatch(model, colors);
  row->addWidget(customSwatch);
  main->addLabeledRow(QStringLiteral("Color"), colors);

  size = new Segmented;
  // Segments carry the enum's raw numbers, which refresh() passes to showValue() and the handler
  // turns back with petSizeFromRaw().
  size->addSegment(QStringLiteral("Small"), static_cast<int>(PetSize::small));
  size->addSegment(QStringLiteral("Medium"), static_cast<int>(PetSize::medium));
  size->addSegment(QStringLiteral("Large"), static_cast<int>(PetSize::large));
  main->addLabeledRow(QStringLiteral("Size"), size);
  connect(size, &Segmented::picked, this,
          [this](int v) { this->model.settings.setSize(petSizeFromRaw(v).value_or(PetSize::medium)); });

  menuIcon = new Segmented;
  menuIcon->addSegment(QStringLiteral("In color"), 0);
  menuIcon->addSegment(QStringLiteral("Plain"), 1);
  menuIcon->setToolTip(QStringLiteral("Plain matches the other icons in your panel, light or dark."));
  main->addLabeledRow(QStringLiteral("Tray icon"), menuIcon);
  connect(menuIcon, &Segmented::picked, this, [this](int v) { this->model.settings.setPlainMenuIcon(v == 1); });

  refresh();
}

void AppearancePane::showEvent(QShowEvent* e) {
  Pane::showEvent(e);
  // The field starts from the stored name each time the pane comes on screen.
  nameField->setText(storedFriendName(model.defaults()));
}

void AppearancePane::commitName() {
  const QString name = committedName(nameField->text());
  // setText() moves the cursor and clears the undo history, so it runs only when trimming or
  // cutting changed something. It does not emit editingFinished, so this cannot call itself.
  if (name != nameField->text()) nameField->setText(name);
  if (name == storedFriendName(model.defaults())) return;
  model.settings.setFriendName(name.toStdString());
}

void AppearancePane::refresh() {
  welcome->setVisible(model.welcome());
  consent->refresh();
  Settings& s = model.settings;
  const PetColor color = s.color();
  // The picture shows the stored name, not the one being typed.
  preview->set(color, s.size(), storedFriendName(model.defaults()).toStdString());
  // A colour that equals no preset leaves every one of these swatches unselected.
  for (Swatch* sw : swatches) sw->setSelected(sw->color() == color);
  customSwatch->refresh();
  size->showValue(static_cast<int>(s.size()));
  menuIcon->showValue(s.plainMenuIcon() ? 1 : 0);
}

}  // namespace mossbit
