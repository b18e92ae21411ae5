/*
 * Shows the general switches, the permissions and the version, with ConsentControl as a small
 * two-page widget for the one permission the user can grant. Changes go straight from a widget's
 * signal to the model or its settings, and refresh() carries values the other way, from the model
 * into the widgets. GeneralPane::refresh() also refreshes the consent control, so one call brings
 * the pane up to date. Several of the model's hooks are optional callbacks, which are tested
 * before they are called.
 */
#include "settings_window/general_pane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/accessibility.h"
#include "settings_window/settings_model.h"

namespace mossbit {

// Both pages are built up front and refresh() picks one. Without `revocable`, `revoke_` stays
// null, so callers of revokeButton() must expect null.
ConsentControl::ConsentControl(SettingsModel& model, bool revocable, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);

  allowedPage_ = new QWidget(stack_);
  auto* row = new QHBoxLayout(allowedPage_);
  row->setContentsMargins(0, 0, 0, 0);
  allowed_ = new StatusLabel(allowedPage_);
  allowed_->set(QStringLiteral("Allowed"), true);
  row->addWidget(allowed_);
  if (revocable) {
    // The desktop keeps no list of such permissions, so it is taken back here.
    revoke_ = new QPushButton(QStringLiteral("Revoke"), allowedPage_);
    revoke_->setFlat(true);
    revoke_->setToolTip(QStringLiteral("Stop Mossbit moving other apps' windows"));
    row->addWidget(revoke_);
    // This only stores the withdrawn consent. The control goes back to the "Allow…" page when
    // refresh() next runs and trusted() answers false.
    connect(revoke_, &QPushButton::clicked, this,
            [this] { model_.defaults().set(kAllowMovingWindowsKey, false); });
  }
  stack_->addWidget(allowedPage_);

  allow_ = new QPushButton(QStringLiteral("Allow\u2026"), stack_);
  stack_->addWidget(allow_);
  connect(allow_, &QPushButton::clicked, this, [this] {
    // The request gets the top-level window this control sits in. When no request callback is set,
    // the announcement below still goes out.
    if (model_.requestAccessibility) model_.requestAccessibility(window());
    // The answer is seen when the panes read the consent again.
    model_.announce();
  });
  refresh();
}

void ConsentControl::refresh() {
  // Asked afresh each time: the consent can change in another window.
  const bool trusted = model_.sys.accessibility->trusted();
  stack_->setCurrentWidget(trusted ? allowedPage_ : static_cast<QWidget*>(allow_));
  // A stacked widget's own size hint covers its largest page. Fixing the size to the current page
  // stops the smaller page from taking the larger one's room, and it has to follow the page change
  // to measure the right one.
  stack_->setFixedSize(stack_->currentWidget()->sizeHint());
}

GeneralPane::GeneralPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);

  main = form->addSection();
  launchAtLogin = new SwitchButton(QStringLiteral("Launch at login"));
  main->addRow(launchAtLogin);
  showOverFullScreen = new SwitchButton(QStringLiteral("Show over full-screen apps"));
  main->addRow(showOverFullScreen);
  main->setFooter({});
  // Inside these lambdas `this->model` is needed, because the bare name would mean the
  // constructor's parameter, which isn't captured.
  connect(launchAtLogin, &SwitchButton::toggled, this, [this](bool on) { this->model.setLaunchAtLogin(on); });
  connect(showOverFullScreen, &SwitchButton::toggled, this,
          [this](bool on) { this->model.settings.setShowOverFullScreen(on); });

  permissions = form->addSection(QStringLiteral("Permissions"));
  consent = new ConsentControl(model, /*revocable=*/true);
  permissions->addLabeledRow(QStringLiteral("Moving windows"), consent);
  dockPosition = new StatusLabel;
  permissions->addLabeledRow(QStringLiteral("Dock position"), dockPosition);
  permissions->setFooter({});

  updates = form->addSection(QStringLiteral("Updates"));
  checkForUpdates = new SwitchButton(QStringLiteral("Check for updates automatically"));
  // Packages update the program: there is nothing for it to check.
  checkForUpdates->setEnabled(false);
  updates->addRow(checkForUpdates);
  version = new QLabel;
  version->setTextFormat(Qt::PlainText);
  // Lets the user select the version and copy it.
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  updates->addLabeledRow(QStringLiteral("Version"), version);
  updates->setFooter({});
  connect(checkForUpdates, &SwitchButton::toggled, this, [this](bool on) { this->model.setChecksForUpdates(on); });

  Section* tipSection = form->addSection(QStringLiteral("Tip"));
  tip = new QLabel;
  tip->setTextFormat(Qt::PlainText);
  tip->setWordWrap(true);
  useSecondaryText(tip);
  tipSection->addRow(tip);
  refresh();
}

// Footnotes are rewritten here along with the values because they contain his name. The fallback
// differs by sentence: "he" where he is the subject, "him" where he is the object.
void GeneralPane::refresh() {
  const Defaults& d = model.defaults();
  launchAtLogin->showValue(model.launchAtLogin());
  showOverFullScreen->showValue(model.settings.showOverFullScreen());
  main->footnote()->setText(QStringLiteral("Off, %1 stays on your desktop while a full-screen app is up, and "
                                           "doesn't follow you into one.")
                                .arg(nameOr(d, QStringLiteral("he"))));
  consent->refresh();
  // With no callback set, the position counts as estimated. The same flag picks the wording and
  // the label's state, so the two can't disagree.
  const bool exact = model.dockIsExact && model.dockIsExact();
  dockPosition->set(exact ? QStringLiteral("Measured") : QStringLiteral("Estimated"), exact);
  permissions->footnote()->setText(
      QStringLiteral("Moving windows lets %1 shake other apps' windows when a timer goes off. Without it he still "
                     "jumps; the window just stays put.")
          .arg(nameOr(d, QStringLiteral("him"))));
  // An unset callback shows the switch as off, and a missing version callback leaves the version
  // blank.
  checkForUpdates->showValue(model.checksForUpdates && model.checksForUpdates());
  version->setText(model.versionText ? model.versionText() : QString());
  updates->footnote()->setText(
      QStringLiteral("Your system's packages keep Mossbit up to date: %1 never looks for updates himself, and "
                     "sends nothing anywhere.")
          .arg(nameOr(d, QStringLiteral("he"))));
  tip->setText(QStringLiteral("Hold Alt to pick %1 up when he's behind a window. Otherwise clicks there go to the "
                              "window.")
                   .arg(nameOr(d, QStringLiteral("him"))));
}

}  // namespace mossbit
