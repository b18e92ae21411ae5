/*
 * Turns wind, processor load and heat into words, and runs the pane that shows them. Two paths
 * feed the pane: refresh() copies stored settings into the controls and writes the footers, while
 * refreshReadout() takes live measurements and touches only the readout. The timer behind the
 * second path runs from showEvent() to hideEvent(), so a hidden pane measures nothing on its own.
 * Changes made by the user go from each control's signal straight to the settings.
 */
#include "settings_window/environment_pane.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "settings_window/settings_model.h"

namespace mossbit {

QString windLevelName(double v) {
  // Written as a negation so that NaN lands here along with negative numbers; it fails every
  // comparison below and would otherwise come out as a hurricane.
  if (!(v >= 0)) return QStringLiteral("Calm");
  if (v >= 1) return QStringLiteral("Hurricane");
  if (v < 0.05) return QStringLiteral("Calm");
  // Each bound belongs to the stronger level: 0.3 is not below 0.3, so it goes on to Windy.
  if (v < 0.3) return QStringLiteral("Breeze");
  if (v < 0.55) return QStringLiteral("Windy");
  if (v < 0.8) return QStringLiteral("Gale");
  return QStringLiteral("Hurricane");
}

QString thermalStateName(std::optional<ThermalState> state) {
  if (!state) return QStringLiteral("Unknown");
  // With no default case, the compiler can warn when a new state lacks a name; the return after
  // the switch covers a value outside the enum.
  switch (*state) {
    case ThermalState::nominal: return QStringLiteral("Normal");
    case ThermalState::fair: return QStringLiteral("Warm");
    case ThermalState::serious: return QStringLiteral("Hot");
    case ThermalState::critical: return QStringLiteral("Critical");
  }
  return QStringLiteral("Unknown");
}

QString loadReadout(double cpu, std::optional<ThermalState> state) {
  // The finite check comes first because clamping NaN gives NaN back. A load of 0.374 reads as
  // 37%, 1.7 as 100%, and an infinite one as 0%.
  const double busy = std::isfinite(cpu) ? std::clamp(cpu, 0.0, 1.0) : 0.0;
  return QString::asprintf("CPU %.0f%%  \u00B7  ", busy * 100) + thermalStateName(state);
}

namespace {
// A readout in the secondary colour, with digits of equal width.
LineLabel* secondaryReadout(QWidget* parent) {
  auto* l = new LineLabel(LineLabel::Kind::equalDigits, Qt::AlignRight, parent);
  useSecondaryText(l);
  return l;
}
}  // namespace

EnvironmentPane::EnvironmentPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);
  // The handlers below capture this reference, which stands for the model's own settings and not
  // for a local copy, so they stay valid after the constructor for as long as the model lives.
  Settings& s = model.settings;

  windSection = form->addSection();
  auto* windRow = new QWidget;
  auto* col = new QVBoxLayout(windRow);
  col->setContentsMargins(0, 2, 0, 2);
  col->setSpacing(6);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Wind"), windRow);
  header->addWidget(title);
  header->addStretch(1);
  windLevel = secondaryReadout(windRow);
  header->addWidget(windLevel);
  col->addLayout(header);
  wind = new FractionSlider(QStringLiteral("Calm"), QStringLiteral("Hurricane"), windRow);
  wind->slider()->setAccessibleName(QStringLiteral("Wind"));
  col->addWidget(wind);
  windSection->addRow(windRow);
  // Left empty because the text contains his name, which can change; refresh() writes it through
  // footnote(), here and for the two sections below.
  windSection->setFooter({});
  connect(wind, &FractionSlider::moved, this, [&s](double v) { s.setEnvWind(v); });

  computer = form->addSection(QStringLiteral("Your computer"));
  respondToNotifications = new SwitchButton(QStringLiteral("Respond to notifications"));
  computer->addRow(respondToNotifications);
  computer->setFooter({});
  connect(respondToNotifications, &SwitchButton::toggled, this, [&s](bool on) { s.setRespondToNotifications(on); });

  load = form->addSection();
  reactToCPU = new SwitchButton(QStringLiteral("React to CPU load"));
  load->addRow(reactToCPU);
  readout = secondaryReadout(nullptr);
  load->addLabeledRow(QStringLiteral("Right now"), readout);
  load->setFooter({});
  connect(reactToCPU, &SwitchButton::toggled, this, [&s](bool on) { s.setReactToCPU(on); });

  // Only the interval is set here. The refresh() below does not fill the readout either; its first
  // text comes with showEvent().
  readoutTimer.setInterval(1000);
  connect(&readoutTimer, &QTimer::timeout, this, &EnvironmentPane::refreshReadout);
  refresh();
}

void EnvironmentPane::showEvent(QShowEvent* e) {
  Pane::showEvent(e);
  // Measured at once, since the timer's first tick is a full second away.
  refreshReadout();
  readoutTimer.start();
}

void EnvironmentPane::hideEvent(QHideEvent* e) {
  readoutTimer.stop();
  Pane::hideEvent(e);
}

// The load source is optional: without one the load counts as 0 and the readout says CPU 0%.
void EnvironmentPane::refreshReadout() {
  // Says what was measured: where nothing measures the temperature it is
  // unknown, though his reaction takes it as normal.
  readout->setText(loadReadout(model.cpuLoad ? model.cpuLoad() : 0, model.sys.host->thermalState()));
}

void EnvironmentPane::refresh() {
  Settings& s = model.settings;
  const Defaults& d = model.defaults();
  // The name comes from the value as stored; the slider shows it clamped.
  windLevel->setText(windLevelName(d.doubleValue("env_wind")));
  wind->showValue(s.envWind());
  windSection->footnote()->setText(
      QStringLiteral("Pushes %1 about under a balloon or a parachute and leans him over on the ground. From a gale "
                     "up, an updraft can carry a parachute upward; in a hurricane the chute can fold.")
          .arg(nameOr(d, QStringLiteral("him"))));
  respondToNotifications->showValue(s.respondToNotifications());
  computer->footnote()->setText(
      QStringLiteral("A banner makes %1 jump and look up at it. The third in half a minute and he covers his ears; "
                     "keep them coming and he stomps. Needs no permission: he sees that a banner is showing, never "
                     "what it says, and only the ones you'd see, so none during Do Not Disturb.")
          .arg(nameOr(d, QStringLiteral("him"))));
  reactToCPU->showValue(s.reactToCPU());
  // The fallback is "he" because the name is the subject of this sentence; in the two footers
  // above it is the object, hence "him".
  load->footnote()->setText(
      QStringLiteral("Busy for a while, %1 gets warm: flushed cheeks, slower steps, more sitting about. Flat out, he "
                     "sweats, pants and fans himself. If the computer itself runs hot, he steams.")
          .arg(nameOr(d, QStringLiteral("he"))));
}

}  // namespace mossbit
