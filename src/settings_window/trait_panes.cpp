/*
 * Builds two panes of settings controls and keeps them in step with the model. Each constructor
 * lays out a form, connects any pickers to setters on the settings, and ends with refresh(), which
 * copies the stored values into the controls. Both use one helper for the trait rows and the reset
 * button, and the vector it fills is the one refresh() walks later.
 */
#include "settings_window/trait_panes.h"

#include <QVBoxLayout>

#include "settings_window/settings_model.h"

namespace mossbit {

namespace {

// One row per trait of `pane`'s list, then its reset button as the footer.
void addTraits(Section* section, SettingsPane pane, SettingsModel& model, std::vector<TraitRow*>& rows,
               ResetButton*& reset) {
  // resetTraits() supplies the list, so a trait added there for this pane gets its row here
  // without further change.
  for (Trait t : resetTraits(pane)) {
    auto* row = new TraitRow(t, model);
    section->addRow(row);
    rows.push_back(row);
  }
  reset = new ResetButton(pane, model);
  section->setFooterWidget(reset);
}

}  // namespace

PersonalityPane::PersonalityPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  addTraits(form->addSection(), SettingsPane::personality, model, rows, reset);
  refresh();
}

void PersonalityPane::refresh() {
  for (TraitRow* r : rows) r->refresh();
}

MovesPane::MovesPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  Section* pickers = form->addSection();
  speed = new Segmented;
  speed->addSegment(QStringLiteral("Even Slower"), static_cast<int>(PetSpeed::evenSlower));
  speed->addSegment(QStringLiteral("Slow"), static_cast<int>(PetSpeed::slow));
  speed->addSegment(QStringLiteral("Normal"), static_cast<int>(PetSpeed::normal));
  speed->addSegment(QStringLiteral("Fast"), static_cast<int>(PetSpeed::fast));
  pickers->addLabeledRow(QStringLiteral("Speed"), speed);
  // The picked value is the int given to addSegment(); one petSpeedFromRaw() doesn't know becomes
  // normal. `this->model` is needed because plain `model` would name the constructor's parameter,
  // which isn't captured.
  connect(speed, &Segmented::picked, this,
          [this](int v) { this->model.settings.setSpeed(petSpeedFromRaw(v).value_or(PetSpeed::normal)); });

  jumpPower = new Segmented;
  jumpPower->addSegment(QStringLiteral("Low"), static_cast<int>(JumpPower::low));
  jumpPower->addSegment(QStringLiteral("Medium"), static_cast<int>(JumpPower::medium));
  jumpPower->addSegment(QStringLiteral("High"), static_cast<int>(JumpPower::high));
  pickers->addLabeledRow(QStringLiteral("Jump power"), jumpPower);
  connect(jumpPower, &Segmented::picked, this,
          [this](int v) { this->model.settings.setJumpPower(jumpPowerFromRaw(v).value_or(JumpPower::medium)); });

  addTraits(form->addSection(QStringLiteral("Tricks")), SettingsPane::moves, model, rows, reset);
  // Must come last: refresh() dereferences both pickers, which are null until made above.
  refresh();
}

void MovesPane::refresh() {
  speed->showValue(static_cast<int>(model.settings.speed()));
  jumpPower->showValue(static_cast<int>(model.settings.jumpPower()));
  for (TraitRow* r : rows) r->refresh();
}

}  // namespace mossbit
