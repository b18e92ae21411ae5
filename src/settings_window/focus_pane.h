#pragma once
// The Focus pane: the desktop's Do Not Disturb stands for a Focus here.
// It says what he does while Do Not Disturb is on (the user's stored
// choice, offered right here), how to turn it on, and whether he is gone
// home for it right now. Its header is a picture of him napping under the
// moon.

#include <QString>

#include <functional>

#include "settings_window/pane_pieces.h"

namespace mossbit {

class FocusArt;

// One numbered step of a how-to: a badge with the number, the text, and a
// control at the end (none when `trailing` is null).
class Step : public QWidget {
  Q_OBJECT
 public:
  Step(int number, const QString& text, QWidget* trailing = nullptr, QWidget* parent = nullptr);
  int number() const { return number_; }
  QLabel* text() const { return text_; }

 private:
  int number_;
  QLabel* text_;
};

class FocusPane : public Pane {
  Q_OBJECT
 public:
  explicit FocusPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;

  FocusArt* art = nullptr;
  QLabel* headline = nullptr;
  QLabel* intro = nullptr;
  Section* setUp = nullptr;
  std::vector<Step*> steps;
  Segmented* choice = nullptr;
  Section* status = nullptr;
  QLabel* rightNow = nullptr;
};

}  // namespace mossbit
