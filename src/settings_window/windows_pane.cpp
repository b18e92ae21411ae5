/*
 * Shows switches for behaviour around windows and the dock, and an editable list of applications
 * to keep off. The switches and list buttons write to the Settings object, and refresh() carries
 * values the other way; the handlers here don't call it themselves, so the list on screen changes
 * when refresh() next runs. It passes a changed list to showRows(), which reuses rows by
 * application identifier. The add menu is rebuilt at each opening from the running applications,
 * filtered by keepOffCandidates(). Rows and menu entries get their icons from one shared
 * ApplicationIcons object.
 */
#include "settings_window/windows_pane.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

#include "settings_window/settings_model.h"
#include "settings_window/symbols.h"
#include "widgets/outside_text.h"

namespace mossbit {

std::vector<RunningApplication> keepOffCandidates(const std::vector<RunningApplication>& running,
                                                  const std::vector<std::string>& kept, int ownPid) {
  static constexpr const char* kOwnId = "mossbit";
  const std::set<std::string> keptSet(kept.begin(), kept.end());
  // Here an application is often several processes (each terminal window
  // its own): the menu offers each identifier once, as its first process.
  std::set<std::string> offered;
  std::vector<RunningApplication> out;
  for (const RunningApplication& app : running) {
    // The identifier is optional, so its presence is tested before it is read. Every entry
    // returned has a non-empty one, which buildAddMenu() relies on when it dereferences it
    // unchecked.
    if (!app.regular || !app.bundleID || app.bundleID->empty()) continue;
    if (*app.bundleID == kOwnId || app.pid == ownPid || keptSet.contains(*app.bundleID)) continue;
    // insert() reports false for an identifier already taken: if pids 10 and 20 share one, only
    // the first listed is offered. This test follows the filters so that a skipped process doesn't
    // use up the identifier for a later, ordinary one.
    if (!offered.insert(*app.bundleID).second) continue;
    out.push_back(app);
  }
  QCollator byName;
  byName.setCaseSensitivity(Qt::CaseInsensitive);
  // Stable, so applications whose names compare equal stay in the order they were listed.
  std::stable_sort(out.begin(), out.end(), [&](const RunningApplication& a, const RunningApplication& b) {
    return byName.compare(QString::fromStdString(a.localizedName), QString::fromStdString(b.localizedName)) < 0;
  });
  return out;
}

// ---- KeepOffRow ----

KeepOffRow::KeepOffRow(const std::string& bundleID, const QIcon& icon, const QString& name, const QString& removeHelp,
                       std::function<void()> remove, QWidget* parent)
    : QWidget(parent), bundleID_(bundleID) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  icon_ = new QLabel(this);
  icon_->setFixedSize(WindowsPane::kRowIconSide, WindowsPane::kRowIconSide);
  setIcon(icon);
  row->addWidget(icon_);
  // Names come from entry files, other programs' windows and the settings
  // file, of any length: the row shows what fits and the tooltip the rest,
  // so the switch and the remove button always stay in the window.
  const QString shown = shortText(name, kLongestName);
  name_ = new LineLabel(LineLabel::Kind::elided, Qt::AlignLeading, this);
  name_->setText(shown);
  name_->setToolTip(plainToolTip(shown));
  row->addWidget(name_, 1);
  remove_ = new QToolButton(this);
  remove_->setAutoRaise(true);
  remove_->setIcon(QIcon(symbolPixmap(Symbol::minusCircle, secondaryTextColor(this), 16)));
  setRemoveHelp(removeHelp);
  row->addWidget(remove_);
  // The callback moves into the connection and lives as long as it does. It is called unchecked,
  // so callers must pass a non-empty function.
  connect(remove_, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

QString KeepOffRow::name() const { return name_->text(); }

void KeepOffRow::setIcon(const QIcon& icon) {
  icon_->setPixmap(icon.pixmap(QSize(WindowsPane::kRowIconSide, WindowsPane::kRowIconSide)));
}

void KeepOffRow::setRemoveHelp(const QString& removeHelp) {
  remove_->setToolTip(plainToolTip(removeHelp));
  remove_->setAccessibleName(removeHelp);
}

// ---- WindowsPane ----

WindowsPane::WindowsPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  // Made before anything else because refresh(), at the end of this constructor, can reach
  // showRows(), which asks it for icons.
  icons = new ApplicationIcons(model.sys.log, IconPlaces::fromToolkit(), this);
  Form* form = formIn(this);
  // The handlers below capture this reference; it refers to the model's own Settings, not to a
  // local, so it stays good after the constructor returns as long as the model outlives the pane.
  Settings& s = model.settings;

  walking = form->addSection();
  standOnWindows = new SwitchButton(QStringLiteral("Walk on windows"));
  walking->addRow(standOnWindows);
  // Made without text because its wording contains a name that can change; refresh() fills it in,
  // as it does the footnotes and the last section's header.
  stayOnDroppedWindow = new SwitchButton(QString());
  walking->addRow(stayOnDroppedWindow);
  walking->setFooter({});
  connect(standOnWindows, &SwitchButton::toggled, this, [&s](bool on) { s.setStandOnWindows(on); });
  connect(stayOnDroppedWindow, &SwitchButton::toggled, this, [&s](bool on) { s.setStayOnDroppedWindow(on); });

  surfing = form->addSection();
  surfWindows = new SwitchButton(QStringLiteral("Surf moving windows"));
  surfing->addRow(surfWindows);
  grip = new TraitRow(Trait::grip, model);
  surfing->addRow(grip);
  surfing->setFooter({});
  connect(surfWindows, &SwitchButton::toggled, this, [&s](bool on) { s.setSurfWindows(on); });

  dock = form->addSection();
  sneakBehindDock = new SwitchButton(QStringLiteral("Wander behind the Dock"));
  dock->addRow(sneakBehindDock);
  dock->setFooter({});
  connect(sneakBehindDock, &SwitchButton::toggled, this, [&s](bool on) { s.setSneakBehindDock(on); });

  keepOff = form->addSection(QStringLiteral(" "));
  // The kept-off rows get a widget and layout of their own, one row to the section, so showRows()
  // can add, drop and reorder them without touching the add button's row below.
  listHolder_ = new QWidget;
  auto* list = new QVBoxLayout(listHolder_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(6);
  keepOff->addRow(listHolder_);

  auto* addRow = new QWidget;
  auto* add = new QHBoxLayout(addRow);
  add->setContentsMargins(0, 0, 0, 0);
  noApps = new QLabel(QStringLiteral("No apps yet"), addRow);
  useSecondaryText(noApps);
  add->addWidget(noApps);
  add->addStretch(1);
  addApp = new QToolButton(addRow);
  addApp->setText(QStringLiteral("Add App"));
  addApp->setIcon(QIcon(symbolPixmap(Symbol::plus, palette().color(QPalette::ButtonText), 12)));
  addApp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addApp->setPopupMode(QToolButton::InstantPopup);
  addMenu = new QMenu(addApp);
  addApp->setMenu(addMenu);
  connect(addMenu, &QMenu::aboutToShow, this, &WindowsPane::buildAddMenu);
  add->addWidget(addApp);
  keepOff->addRow(addRow);
  keepOff->setFooter({});

  refresh();
}

void WindowsPane::refresh() {
  Settings& s = model.settings;
  const Defaults& d = model.defaults();
  const QString him = nameOr(d, QStringLiteral("him"));
  const QString he = nameOr(d, QStringLiteral("he"));

  standOnWindows->showValue(s.standOnWindows());
  stayOnDroppedWindow->setText(QStringLiteral("Stay on a window I drop %1 on").arg(him));
  stayOnDroppedWindow->setAccessibleName(stayOnDroppedWindow->text());
  stayOnDroppedWindow->showValue(s.stayOnDroppedWindow());
  walking->footnote()->setText(QStringLiteral("Off, %1 keeps to the floor and the Dock. Dropped on a window, he "
                                              "stays until it closes, and waits there when you switch desktops.")
                                   .arg(he));

  const bool surf = s.surfWindows();
  surfWindows->showValue(surf);
  grip->refresh();
  // The slider keeps showing its stored value while surfing is off; it just can't be moved.
  grip->setEnabled(surf);
  surfing->footnote()->setText(
      QStringLiteral("Drag the window %1's on and he rides it, arms out. Shake it hard enough and he's thrown off.")
          .arg(he));

  sneakBehindDock->showValue(s.sneakBehindDock());
  dock->footnote()->setText(QStringLiteral("Sometimes %1 walks behind it and peeks over the top.").arg(he));

  keepOff->setHeader(QStringLiteral("Keep %1 off").arg(him));
  keepOff->footnote()->setText(QStringLiteral("%1 won't climb onto or play on these apps' windows. To keep him off "
                                              "just one window, use his menu in the system tray.")
                                   .arg(nameOr(d, QStringLiteral("He"))));

  const std::vector<std::string> kept = s.keepOffApps();
  noApps->setVisible(kept.empty());
  // The rows change only when the list or the name in their tooltips did.
  if (kept == shownList_ && him == shownName_) return;
  // Runs before shownName_ is updated, since showRows() compares the new name with the old one to
  // decide whether tooltips need rewriting.
  showRows(kept, him);
  shownList_ = kept;
  shownName_ = him;
  // shownName_ starts out empty, so the first refresh gets this far even with an empty list, and
  // the empty holder is hidden from the start.
  listHolder_->setVisible(!kept.empty());
}

void WindowsPane::showRows(const std::vector<std::string>& kept, const QString& him) {
  Settings& s = model.settings;
  const QString removeHelp = QStringLiteral("Let %1 back on its windows").arg(him);
  // The rows there now, by application, in their order (an application may
  // stand in the list more than once).
  std::multimap<std::string, KeepOffRow*> shown;
  for (KeepOffRow* r : rows) shown.emplace(r->bundleID(), r);
  std::vector<KeepOffRow*> next;
  next.reserve(kept.size());
  for (const std::string& id : kept) {
    if (const auto it = shown.find(id); it != shown.end()) {
      KeepOffRow* row = it->second;
      // Taking the match out means an identifier listed twice gets two separate rows, and whatever
      // remains in `shown` after the loop is no longer wanted.
      shown.erase(it);
      if (him != shownName_) row->setRemoveHelp(removeHelp);
      next.push_back(row);
      continue;
    }
    std::string iconName;
    // An application that isn't found, or has no name, is shown by its identifier, so its entry
    // can still be seen and removed.
    QString name = QString::fromStdString(id);
    if (const auto app = model.sys.workspace->installedApplication(id)) {
      iconName = app->iconName;
      if (!app->name.empty()) name = QString::fromStdString(app->name);
    }
    // `id` is captured by value: the loop's reference points into the caller's list, which is gone
    // by the time the button is clicked.
    auto* row = new KeepOffRow(id, genericApplicationIcon(), name, removeHelp, [&s, id] { s.setKeepOff(id, false); },
                               listHolder_);
    // The icon returned is shown at once; the callback replaces it on the same row if another
    // arrives later.
    row->setIcon(icons->icon(iconName, kRowIconSide, row, [row](const QIcon& icon) { row->setIcon(icon); }));
    next.push_back(row);
  }
  for (const auto& [id, row] : shown) {
    // Deletion waits for the event loop, so hiding takes the row off the screen now. The loops
    // over the old `rows` below still use these pointers, which the delay keeps valid.
    row->hide();
    row->deleteLater();  // a row may be the one whose button is being clicked
  }
  auto* list = static_cast<QVBoxLayout*>(listHolder_->layout());
  // Laid out again only when rows came or the order changed: a removal
  // leaves the others where they are.
  const std::set<KeepOffRow*> nextRows(next.begin(), next.end());
  std::vector<KeepOffRow*> stayed;
  for (KeepOffRow* r : rows) {
    if (nextRows.contains(r)) stayed.push_back(r);
  }
  // `stayed` is what the layout would show if left alone. Going from A, B, C to A, C gives A, C on
  // both sides, so nothing moves; adding D makes `next` A, C, D and the rows are laid out afresh,
  // as addWidget() can only append.
  if (stayed != next) {
    for (KeepOffRow* r : rows) list->removeWidget(r);
    for (KeepOffRow* r : next) list->addWidget(r);
  }
  rows = std::move(next);
}

void WindowsPane::buildAddMenu() {
  // Clearing also deletes the actions the menu owns, and their connections with them, so entries
  // from the last opening can't fire.
  addMenu->clear();
  Settings& s = model.settings;
  const auto candidates =
      keepOffCandidates(model.sys.workspace->runningApplications(), s.keepOffApps(), model.sys.ownPid);
  for (const RunningApplication& app : candidates) {
    const QString name = QString::fromStdString(!app.localizedName.empty() ? app.localizedName : *app.bundleID);
    // A single ampersand would be taken as a shortcut marker, so "R&D" is passed as "R&&D" to
    // appear as written. The copy is there because replace() changes the string in place.
    QAction* a = addMenu->addAction(genericApplicationIcon(), QString(name).replace('&', QLatin1String("&&")));
    a->setIcon(icons->icon(app.iconName, kMenuIconSide, a, [a](const QIcon& icon) { a->setIcon(icon); }));
    // Copied for the handler, because `candidates` is destroyed when this function returns, before
    // an entry can be triggered.
    const std::string id = *app.bundleID;
    connect(a, &QAction::triggered, this, [&s, id] { s.setKeepOff(id, true); });
  }
  if (!candidates.empty()) addMenu->addSeparator();
  // Added even when there are no candidates, so the menu is never empty.
  addMenu->addAction(QStringLiteral("Other App\u2026"), this, &WindowsPane::chooseOtherApp);
}

void WindowsPane::chooseOtherApp() {
  // The chooser is supplied through the model and may be unset; the menu entry then does nothing.
  if (!model.chooseApplications) return;
  const QString message =
      QStringLiteral("Choose apps for %1 to keep off.").arg(nameOr(model.defaults(), QStringLiteral("him")));
  const QStringList chosen = model.chooseApplications(window(), message);
  for (const QString& path : chosen) {
    // Read as data only; a file that is no application entry is passed over.
    const auto app = model.sys.workspace->applicationAt(path.toStdString());
    if (app && !app->bundleID.empty()) model.settings.setKeepOff(app->bundleID, true);
  }
}

}  // namespace mossbit
