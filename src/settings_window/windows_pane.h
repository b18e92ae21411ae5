#pragma once
// The Windows & Dock pane: walking on windows, staying on a window he was
// dropped on, riding dragged windows and how firmly he holds on, wandering
// behind the Dock, and the applications whose windows he keeps off.

#include <QIcon>
#include <QString>

#include <string>
#include <vector>

#include "platform/workspace.h"
#include "settings_window/app_icons.h"
#include "settings_window/pane_pieces.h"
#include "widgets/line_label.h"

class QMenu;
class QToolButton;

namespace mossbit {

// The running applications the "Add App" menu offers: ordinary ones with an
// identifier, not this program, not kept off yet, each identifier once (the
// first process of it listed); by name, ignoring case.
std::vector<RunningApplication> keepOffCandidates(const std::vector<RunningApplication>& running,
                                                  const std::vector<std::string>& kept, int ownPid);

// One kept-off application: its icon and name (cut to what the row has room
// for, the whole in its tooltip), and a button that lets him back on its
// windows.
class KeepOffRow : public QWidget {
  Q_OBJECT
 public:
  KeepOffRow(const std::string& bundleID, const QIcon& icon, const QString& name, const QString& removeHelp,
             std::function<void()> remove, QWidget* parent = nullptr);
  const std::string& bundleID() const { return bundleID_; }
  QString name() const;
  void setIcon(const QIcon& icon);
  // The remove button's tooltip (it names him).
  void setRemoveHelp(const QString& removeHelp);
  QLabel* iconLabel() const { return icon_; }
  LineLabel* nameLabel() const { return name_; }
  QToolButton* removeButton() const { return remove_; }
  // The longest name a row holds, in characters as people see them.
  static constexpr int kLongestName = 1024;

 private:
  std::string bundleID_;
  QLabel* icon_;
  LineLabel* name_;
  QToolButton* remove_;
};

class WindowsPane : public Pane {
  Q_OBJECT
 public:
  explicit WindowsPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;
  // Fills the "Add App" menu (each time it opens).
  void buildAddMenu();
  // "Other App…": the chosen entries are kept off, in the order chosen.
  void chooseOtherApp();

  SwitchButton* standOnWindows = nullptr;
  SwitchButton* stayOnDroppedWindow = nullptr;
  SwitchButton* surfWindows = nullptr;
  TraitRow* grip = nullptr;
  SwitchButton* sneakBehindDock = nullptr;
  Section* walking = nullptr;
  Section* surfing = nullptr;
  Section* dock = nullptr;
  Section* keepOff = nullptr;
  std::vector<KeepOffRow*> rows;
  QLabel* noApps = nullptr;
  QToolButton* addApp = nullptr;
  QMenu* addMenu = nullptr;
  // Every icon the pane shows, decoded once each, away from his thread.
  ApplicationIcons* icons = nullptr;

  // Points of a row's icon and of the menu's.
  static constexpr int kRowIconSide = 20;
  static constexpr int kMenuIconSide = 16;

 private:
  // The rows of `kept`, in its order: those shown already are kept as they
  // are (nothing of theirs is made or decoded again), new ones made.
  void showRows(const std::vector<std::string>& kept, const QString& him);

  QWidget* listHolder_ = nullptr;
  std::vector<std::string> shownList_;
  QString shownName_;
};

}  // namespace mossbit
