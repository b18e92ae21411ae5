#pragma once
// The Personality pane (six temperament sliders) and the Moves pane (speed,
// jump power and five trick sliders), each with "Reset to Defaults".

#include <vector>

#include "settings_window/pane_pieces.h"

namespace mossbit {

class PersonalityPane : public Pane {
  Q_OBJECT
 public:
  explicit PersonalityPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  std::vector<TraitRow*> rows;
  ResetButton* reset = nullptr;
};

class MovesPane : public Pane {
  Q_OBJECT
 public:
  explicit MovesPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  Segmented* speed = nullptr;
  Segmented* jumpPower = nullptr;
  std::vector<TraitRow*> rows;
  ResetButton* reset = nullptr;
};

}  // namespace mossbit
