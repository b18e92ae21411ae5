/*
 * Builds the Settings window: a sidebar list, a title and a stack of panes, all driven by one
 * SettingsModel. A click in the sidebar only changes the model; the model's paneChanged signal
 * then makes the view switch, so a change made by the program takes the same path. Its changed
 * signal makes the shown pane read its values again, while hidden panes wait until they are shown.
 * The window around the view owns the model and announces a change when it is presented or
 * activated.
 */
#include "settings_window/settings_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "settings_window/appearance_pane.h"
#include "settings_window/environment_pane.h"
#include "settings_window/focus_pane.h"
#include "settings_window/general_pane.h"
#include "settings_window/holidays_pane.h"
#include "settings_window/trait_panes.h"
#include "settings_window/windows_pane.h"
#include "widgets/front_windows.h"

namespace mossbit {

namespace {

Pane* makePane(SettingsPane which, SettingsModel& model) {
  switch (which) {
    case SettingsPane::general: return new GeneralPane(model);
    case SettingsPane::appearance: return new AppearancePane(model);
    case SettingsPane::personality: return new PersonalityPane(model);
    case SettingsPane::moves: return new MovesPane(model);
    case SettingsPane::windows: return new WindowsPane(model);
    case SettingsPane::environment: return new EnvironmentPane(model);
    case SettingsPane::focus: return new FocusPane(model);
    case SettingsPane::holidays: return new HolidaysPane(model);
  }
  // Reached only by a value outside the enum; it keeps the result from being null.
  return new GeneralPane(model);
}

}  // namespace

SettingsView::SettingsView(SettingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  sidebar_ = new QListWidget(this);
  sidebar_->setMinimumWidth(200);
  sidebar_->setMaximumWidth(240);
  sidebar_->setFixedWidth(210);
  sidebar_->setIconSize(QSize(20, 20));
  sidebar_->setFrameShape(QFrame::NoFrame);
  sidebar_->setSpacing(2);
  sidebar_->setAccessibleName(QStringLiteral("Panes"));
  for (SettingsPane p : allSettingsPanes()) {
    const PaneIcon i = icon(p);
    // The tile looks the same whether its row is chosen or not.
    const QPixmap tile = IconTile::pixmap(i.symbol, i.tint, 20);
    QIcon tileIcon(tile);
    tileIcon.addPixmap(tile, QIcon::Selected);
    // Giving the list as parent appends the item, so rows follow allSettingsPanes() and a row
    // number equals the pane's enum value. showPane() relies on that.
    auto* item = new QListWidgetItem(tileIcon, mossbit::title(p), sidebar_);
    item->setData(Qt::UserRole, static_cast<int>(p));
    item->setSizeHint(QSize(0, 30));
  }
  row->addWidget(sidebar_);

  auto* detail = new QWidget(this);
  auto* col = new QVBoxLayout(detail);
  col->setContentsMargins(0, 10, 0, 0);
  col->setSpacing(4);
  title_ = new QLabel(detail);
  title_->setFont(title3Font(title_));
  title_->setContentsMargins(20, 0, 20, 0);
  col->addWidget(title_);
  detail_ = new QStackedWidget(detail);
  col->addWidget(detail_, 1);
  row->addWidget(detail, 1);

  connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int r) {
    // The list reports -1 when no row is current.
    if (r < 0 || r >= static_cast<int>(allSettingsPanes().size())) return;
    const SettingsPane p = allSettingsPanes()[static_cast<std::size_t>(r)];
    if (p != model_.pane()) model_.setPane(p);
  });
  connect(&model_, &SettingsModel::paneChanged, this, [this](SettingsPane p) { showPane(p); });
  connect(&model_, &SettingsModel::changed, this, [this] { refresh(); });
  // The connections only report later changes, so the pane the model starts with has to be shown
  // by hand.
  showPane(model_.pane());
}

// Looks the pane up in panes_ and builds it on a miss. The stack becomes its parent and deletes
// it, so the map holds plain pointers.
Pane* SettingsView::pane(SettingsPane which) {
  auto it = panes_.find(which);
  if (it != panes_.end()) return it->second;
  Pane* p = makePane(which, model_);
  detail_->addWidget(p);
  panes_[which] = p;
  return p;
}

// The cast holds because pane() is the only place that adds widgets to the stack. Null until the
// first pane is added.
Pane* SettingsView::currentPane() const { return static_cast<Pane*>(detail_->currentWidget()); }

void SettingsView::showPane(SettingsPane which) {
  const int row = static_cast<int>(which);
  if (sidebar_->currentRow() != row) {
    // Without the block, moving the row here would send currentRowChanged back into the handler
    // that sets the model's pane. The earlier state is put back rather than a plain false.
    const bool was = sidebar_->blockSignals(true);
    sidebar_->setCurrentRow(row);
    sidebar_->blockSignals(was);
  }
  title_->setText(mossbit::title(which));
  Pane* p = pane(which);
  detail_->setCurrentWidget(p);
  refresh();
}

void SettingsView::refresh() {
  // A pane that reads a value may store it (his naming day); the write
  // announces a change again, which is done once this read is over.
  if (refreshing_) {
    // A nested call only leaves a note for the loop below, so a pane's refresh() is never entered
    // again while it runs.
    again_ = true;
    return;
  }
  refreshing_ = true;
  // Say a pane stores a value while reading: the write announces, the nested refresh() sets
  // again_, and a second pass follows. If that pass writes nothing, the loop ends. A pane that
  // wrote on every pass would keep it running forever.
  do {
    again_ = false;
    if (Pane* p = currentPane()) p->refresh();
  } while (again_);
  refreshing_ = false;
}

SettingsPanel::SettingsPanel(Settings& settings, Facilities& sys, std::function<bool()> dockIsExact, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(settings, sys) {
  // An empty function is not taken over, so the model's own default stays callable.
  if (dockIsExact) model_.dockIsExact = std::move(dockIsExact);
  model_.dialogParent = this;
  setWindowTitle(QStringLiteral("Mossbit Settings"));
  setObjectName(QStringLiteral("MossbitSettings"));
  setFixedSize(700, 540);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new SettingsView(model_, this);
  layout->addWidget(view_);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Uses the size fixed above: half of 700 by 540 puts the corner 350 left of and 270 above the
    // middle of the usable screen area.
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void SettingsPanel::show(bool welcome) {
  if (welcome) {
    // Set before the pane changes, so that the Appearance pane already finds the flag when it is
    // first read.
    model_.setWelcome(true);
    model_.setPane(SettingsPane::appearance, Defaults::By::program);
  }
  present();
}

void SettingsPanel::present() {
  model_.announce();
  // Open on another desktop: shown anew, it comes to the desktop the user is on.
  openHere(this);
  // Qualified because show(bool) in this class hides the base class's show().
  QWidget::show();
  raise();
  activateWindow();
}

bool SettingsPanel::event(QEvent* e) {
  // Coming back to the window (after allowing something elsewhere, say)
  // reads everything again.
  if (e->type() == QEvent::WindowActivate) model_.announce();
  return QWidget::event(e);
}

}  // namespace mossbit
