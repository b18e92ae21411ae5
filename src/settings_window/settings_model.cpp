/*
 * Keeps the values the Settings panes show and passes their edits on. Traits and the pane choice
 * go to the defaults, where the observer registered in the constructor turns a write into
 * changed(). The login item and the welcome flag live outside that store, so their setters call
 * announce() themselves. Nothing read through this model is cached except the pane and the welcome
 * flag.
 */
#include "settings_window/settings_model.h"

#include <QFileDialog>
#include <QMessageBox>

#include "platform/log.h"
#include "platform/login_item.h"
#include "settings_window/swatches.h"
#include "widgets/front_windows.h"

namespace mossbit {

namespace {

double clampFraction(double v) {
  // The negated test also catches NaN, for which every comparison is false; `v < 0` would let it
  // through. So NaN and -0.2 give 0, and 1.7 gives 1.
  if (!(v >= 0)) return 0;
  return v > 1 ? 1 : v;
}

void showAlert(QWidget* parent, const QString& message, const QString& informative) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Warning);
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  box.setInformativeText(informative);
  box.setWindowTitle(QStringLiteral("Mossbit"));
  keepMessageInFront(&box);
  box.exec();
}

QStringList chooseEntries(QWidget* parent, const QString& message) {
  QFileDialog dialog(parent, message, QStringLiteral("/usr/share/applications"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilter(QStringLiteral("Applications (*.desktop)"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Keep Off"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace

SettingsModel::SettingsModel(Settings& settings, Facilities& sys, QObject* parent)
    : QObject(parent), settings(settings), sys(sys), alert(showAlert), chooseApplications(chooseEntries) {
  if (const auto stored = settings.defaults().stringValue(kSettingsPaneKey)) {
    // A stored name that matches no pane leaves the default, general.
    if (const auto p = settingsPaneFromRaw(*stored)) pane_ = *p;
  }
  observer_ = settings.defaults().addObserver([this] { announce(); });
}

SettingsModel::~SettingsModel() {
  // The observer captures `this`, so it has to go before the model does; 0 means none is
  // registered.
  if (observer_ != 0) settings.defaults().removeObserver(observer_);
}

void SettingsModel::setPane(SettingsPane pane, Defaults::By by) {
  const bool moved = pane != pane_;
  // Assigned before either signal goes out, so that a slot calling pane() already gets the new
  // one.
  pane_ = pane;
  if (moved) emit paneChanged(pane);
  defaults().set(kSettingsPaneKey, rawValue(pane), by);  // announces through the observer
}

void SettingsModel::setWelcome(bool on) {
  welcome_ = on;
  announce();
}

double SettingsModel::trait(Trait t) const { return clampFraction(defaults().doubleValue(traitKey(t))); }

void SettingsModel::setTrait(Trait t, double value) {
  defaults().set(traitKey(t), clampFraction(value));
  if (settings.onChange) settings.onChange();
}

bool SettingsModel::launchAtLogin() const { return sys.loginItem->status() == LoginItem::Status::enabled; }

void SettingsModel::setLaunchAtLogin(bool on) {
  const auto failure = on ? sys.loginItem->registerItem() : sys.loginItem->unregisterItem();
  if (failure) {
    sys.log->write("launch at login: could not turn it " + std::string(on ? "on" : "off") + " (" + *failure + ")");
    if (alert) alert(dialogParent, QStringLiteral("Couldn't change Launch at Login"), QString::fromStdString(*failure));
  } else {
    sys.log->write(on ? "launch at login: on" : "launch at login: off");
  }
  announce();
}

void SettingsModel::announce() { emit changed(); }

ColorPanelBridge& SettingsModel::colorPanel() {
  if (!colorPanel_) colorPanel_ = std::make_unique<ColorPanelBridge>(settings);
  return *colorPanel_;
}

}  // namespace mossbit
