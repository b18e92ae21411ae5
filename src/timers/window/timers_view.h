#pragma once
// The content of the Timers window, top to bottom: the big time field with
// the quick chips, a card of options (label, notification, rattle, sound)
// with a hint under it, the Start Timer button, and, while timers run, the
// list of them with the time each has left.
//
// Everything shown is read from the model (and its store) each time the
// model changes; every control writes back to the model. The time field
// keeps its own text while the user types: it is read into the model when
// it is committed (Return, leaving the field, an arrow key, Start), and
// then shows the committed length again. The chip shown selected is the one
// of the committed length: typing alone changes no chip.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "timers/timers_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mossbit {

class ChipButton;
class RunningList;

class TimersView : public QWidget {
 public:
  // `requestConsent` asks the user to allow moving other applications'
  // windows (the hint's "Allow…").
  TimersView(TimersModel& model, std::function<void()> requestConsent, QWidget* parent = nullptr);
  ~TimersView() override;

  // A quick chip: its title and the length it picks.
  struct Chip {
    const char* title;
    double seconds;
  };
  static const std::vector<Chip> chips;

  // Reads the field's text into the model's length when it is one, then
  // shows the committed length.
  void commit();
  // An arrow key: a minute more (+1) or less (-1), never below a minute.
  void nudge(int step);
  // A chip: its length, without reading the field first.
  void pickChip(const Chip& chip);
  // The Start Timer button (also Return anywhere in the window).
  void startTimer();
  // The window is being shown: the field shows the committed length.
  void shown();
  // Everything from the model again.
  void render();

  TimersModel& model;

  // The controls, for the window and its tests.
  QLineEdit* timeField = nullptr;
  std::vector<ChipButton*> chipButtons;
  QLineEdit* labelField = nullptr;
  QCheckBox* notifySwitch = nullptr;
  QCheckBox* rattleSwitch = nullptr;
  QComboBox* soundPicker = nullptr;
  QLabel* hintText = nullptr;
  QPushButton* allowButton = nullptr;
  QPushButton* startButton = nullptr;
  QWidget* runningSection = nullptr;
  RunningList* runningList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setTimeText(double seconds);
  // Selects the chip of the committed length, if any.
  void renderChips();
  void renderHint();

  std::function<void()> requestConsent_;
  QWidget* hint_ = nullptr;
  int seenFocusRequest_ = 0;
  std::string hintKey_;
};

}  // namespace mossbit
