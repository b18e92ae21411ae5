// The About window and the feedback mail.

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

#include "app/about_dialog.h"
#include "app/app_delegate.h"
#include "app/feedback.h"
#include "app/product.h"
#include "drawing/icon_painter.h"
#include "platform/log.h"

namespace mossbit {

// Draws the creature's portrait and shows it in a small credits window, and sends the web site
// link and the feedback mail to the desktop. The window is made on the first showAbout and kept;
// each present repaints the portrait in the colour of the moment. A click on the link travels from
// the label through the openLink hook to openOrTell, which sendFeedback also uses, so both report
// an unopened address in the same way.
QImage aboutIcon(PetColor color, double pixelRatio) {
  constexpr double size = 128;
  const int pixels = static_cast<int>(size * pixelRatio);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter starts, so that drawing is measured in points: at ratio 2 the image is
  // 256 pixels wide while the painter still works in 128.
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  drawOffscreen(p, QRectF(0, 0, size, size), color, 3.2, size);
  return image;
}

QString creditsLine() { return QStringLiteral("A little friend who lives on your desktop."); }

QString creditsHtml() {
  const QUrl site(QString::fromLatin1(kWebSite));
  // Both values go into one arg call, so a percent escape in the address cannot be taken for a
  // place marker. Escaping keeps a quote or ampersand from ending the attribute.
  return QStringLiteral("<a href=\"%1\">%2</a>")
      .arg(site.toString(QUrl::FullyEncoded).toHtmlEscaped(), site.host().toHtmlEscaped());
}

AboutDialog::AboutDialog(QWidget* parent)
    // A dialog's title bar: a title and a close button, nothing to minimise
    // or maximise.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("About Mossbit"));
  setAccessibleName(QStringLiteral("About Mossbit"));
  auto* layout = new QVBoxLayout(this);
  layout->setAlignment(Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // its own size, not resizable

  iconLabel_ = new QLabel(this);
  iconLabel_->setAlignment(Qt::AlignCenter);
  iconLabel_->setAccessibleName(QStringLiteral("Mossbit"));
  layout->addWidget(iconLabel_);

  auto* name = new QLabel(QStringLiteral("Mossbit"), this);
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name->setFont(bold);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);

  auto* version = new QLabel(
      QStringLiteral("Version %1").arg(QString::fromStdString(Updates::versionString(mainBundleVersion()))), this);
  version->setTextFormat(Qt::PlainText);
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);

  // The small system size: 11 against the usual 13.
  QFont small = font();
  // A font sized in pixels reports -1 points and keeps its size; a 13 point font becomes 11.
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);

  auto* line = new QLabel(creditsLine(), this);
  line->setTextFormat(Qt::PlainText);
  line->setFont(small);
  line->setAlignment(Qt::AlignCenter);
  line->setForegroundRole(QPalette::PlaceholderText);
  layout->addWidget(line);

  auto* link = new QLabel(creditsHtml(), this);
  link->setTextFormat(Qt::RichText);
  link->setFont(small);
  link->setAlignment(Qt::AlignCenter);
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // The desktop's URL handler (never a shell), through the shell, which
  // tells the user when nothing opened the address.
  link->setOpenExternalLinks(false);
  // The hook is looked up at the click, not here, so it can be set after construction.
  connect(link, &QLabel::linkActivated, this, [this](const QString& href) {
    if (openLink) openLink(QUrl(href));
  });
  layout->addWidget(link);
}

void AboutDialog::present(PetColor color) {
  icon_ = aboutIcon(color);
  iconLabel_->setPixmap(QPixmap::fromImage(icon_));
  show();
  raise();
  activateWindow();
}

void AppDelegate::showAbout() {
  // Closing only hides the dialog, so later calls reuse it and its hook. The hook may hold `this`
  // because the delegate owns the dialog.
  if (!about_) {
    about_ = std::make_unique<AboutDialog>();
    about_->openLink = [this](const QUrl& url) {
      openOrTell(url, QStringLiteral("Mossbit couldn't open the web site: no web browser took the link.\n\n"
                                     "You can copy its address:\n%1")
                          .arg(url.toString()));
    };
  }
  about_->present(settings.color());
}

void AppDelegate::sendFeedback() {
  const QUrl url = feedbackUrl(sys.host);
  if (!url.isValid()) return;
  openOrTell(url, QStringLiteral("Mossbit couldn't start a new mail: no mail program took the link.\n\n"
                                 "You can write to this address:\n%1")
                      .arg(QString::fromLatin1(kFeedbackAddress)));
}

void AppDelegate::openOrTell(const QUrl& url, const QString& failure) {
  if (!openUrl) return;
  // The answer may come after this call has returned, so the failure text is captured by value.
  openUrl(url, [this, failure](bool opened) {
    if (opened) return;
    if (sys.log) sys.log->write("open: nothing opened the address; telling the user");
    if (tellUnopened) tellUnopened(failure);
  });
}

}  // namespace mossbit
