#pragma once
// The Appearance pane: a live picture of him, his name, his colour, his
// size and how his tray icon looks; on the first run it begins with a
// welcome.

#include <QString>

#include <vector>

#include "settings_window/pane_pieces.h"

class QLineEdit;

namespace mossbit {

class ConsentControl;
class CustomSwatch;
class PetPreview;
class Swatch;

// A name as it is stored from the field: blanks and line breaks trimmed
// from both ends, then at most 20 characters as the user sees them
// (grapheme clusters).
QString committedName(const QString& draft);

class AppearancePane : public Pane {
  Q_OBJECT
 public:
  explicit AppearancePane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  // Stores the name in the field, trimmed and cut (Return, leaving the field).
  void commitName();

  Section* welcome = nullptr;
  QLabel* welcomeTitle = nullptr;
  ConsentControl* consent = nullptr;
  Section* main = nullptr;
  PetPreview* preview = nullptr;
  QLineEdit* nameField = nullptr;
  std::vector<Swatch*> swatches;
  CustomSwatch* customSwatch = nullptr;
  Segmented* size = nullptr;
  Segmented* menuIcon = nullptr;

 protected:
  void showEvent(QShowEvent*) override;
};

}  // namespace mossbit
