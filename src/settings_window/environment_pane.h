#pragma once
// The Environment pane: how hard the wind blows, whether he reacts to
// notification banners, and whether he reacts to the processor load and
// heat, with a readout of the load and heat he is reacting to, refreshed
// once a second while the pane is on screen.

#include <QString>
#include <QTimer>

#include <optional>

#include "platform/host.h"
#include "settings_window/pane_pieces.h"
#include "widgets/line_label.h"

namespace mossbit {

// The name of a wind level from the stored value, before any clamping:
// Calm, Breeze (from 0.05), Windy (0.3), Gale (0.55), Hurricane (0.8).
QString windLevelName(double stored);
// Normal, Warm, Hot, Critical; Unknown where it is not measured.
QString thermalStateName(std::optional<ThermalState> state);
// "CPU 37%  ·  Warm"
QString loadReadout(double cpu, std::optional<ThermalState> state);

class EnvironmentPane : public Pane {
  Q_OBJECT
 public:
  explicit EnvironmentPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  // Reads the load and the heat again.
  void refreshReadout();

  LineLabel* windLevel = nullptr;
  FractionSlider* wind = nullptr;
  SwitchButton* respondToNotifications = nullptr;
  SwitchButton* reactToCPU = nullptr;
  LineLabel* readout = nullptr;
  Section* windSection = nullptr;
  Section* computer = nullptr;
  Section* load = nullptr;
  QTimer readoutTimer;

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
};

}  // namespace mossbit
