#pragma once
// Choosing his colour: one round swatch per preset colour, and a last one
// standing for any other colour, which opens the colour dialog. The dialog
// reports every change while the user drags, and each one is stored as his
// colour at once.

#include <QAbstractButton>
#include <QColorDialog>
#include <QObject>
#include <QPointer>

#include <optional>

#include "settings/pet_values.h"


namespace mossbit {

class Settings;
class SettingsModel;

// A circle of a colour; ringed in the accent colour while it is his colour.
class Swatch : public QAbstractButton {
  Q_OBJECT
 public:
  Swatch(PetColor color, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {26, 26}; }
  PetColor color() const { return color_; }
  bool selected() const { return selected_; }
  void setSelected(bool on);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PetColor color_;
  bool selected_ = false;
};

// The rainbow swatch: shows the last custom colour (a white plus when there
// is none) and is ringed while his colour is no preset. A click brings the
// last custom colour back and opens the colour dialog on his colour.
class CustomSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  CustomSwatch(SettingsModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {26, 26}; }
  void refresh();
  std::optional<PetColor> shown() const { return shown_; }
  bool selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SettingsModel& model_;
  std::optional<PetColor> shown_;
  bool selected_ = false;
};

// Between the colour dialog and the settings: every colour the dialog
// reports becomes his colour. The dialog is made on first use and kept.
class ColorPanelBridge : public QObject {
  Q_OBJECT
 public:
  explicit ColorPanelBridge(Settings& settings, QObject* parent = nullptr);
  ~ColorPanelBridge() override;
  // Opens the dialog on `color`, above `over`, without storing anything.
  void show(PetColor color, QWidget* over);
  // The dialog's colour changed.
  void picked(const QColor& color);
  QColorDialog* dialog() const { return dialog_; }

 private:
  Settings& settings_;
  QPointer<QColorDialog> dialog_;
  QMetaObject::Connection connection_;
};

// The colour a dialog's colour stands for: a preset when it is that preset
// as closely as the dialog can show it (eight bits a channel), otherwise the
// colour itself. None for a colour without an sRGB form.
std::optional<PetColor> petColorFrom(const QColor& color);

}  // namespace mossbit
