#pragma once
// The About window: his portrait in his current colour, the program's name
// and version, and a line of credits with a link to the web site.

#include <QDialog>
#include <QImage>
#include <QUrl>

#include <functional>

#include "settings/pet_values.h"

class QLabel;

namespace mossbit {

// The About icon: 128 points square, drawn by the creature painter in `color`.
QImage aboutIcon(PetColor color, double pixelRatio = 2);

// The credits: the line about him, then the web site's host name as a link.
QString creditsLine();
QString creditsHtml();

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  // Shows the window with `color` and brings it to the front.
  void present(PetColor color);
  const QImage& icon() const { return icon_; }
  // Opens the credits' link when it is clicked (none: nothing happens).
  std::function<void(const QUrl&)> openLink;

 private:
  QLabel* iconLabel_ = nullptr;
  QImage icon_;
};

}  // namespace mossbit
