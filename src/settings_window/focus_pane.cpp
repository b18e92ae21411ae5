/*
 * Builds the pane's widgets once, then fills them from the stored settings in refresh(), which the
 * constructor calls last. From top to bottom come the picture, two centred texts, a numbered
 * how-to and a status row. Picking a segment stores a string under "focusChoice" and then calls
 * the settings' change callback, while refresh() reads that key back, so both must use the same
 * strings. Text that contains the friend's name is set in refresh() alone, so a new name shows
 * after the next call.
 */
#include "settings_window/focus_pane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "settings_window/focus_art.h"
#include "settings_window/settings_model.h"

namespace mossbit {

namespace {

// The round number badge of a step.
class Badge : public QWidget {
 public:
  Badge(int number, QWidget* parent) : QWidget(parent), number_(number) { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint::indigo);
    p.drawEllipse(QRectF(rect()));
    QFont f = calloutFont(this);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
};

// Plain text format matters here: the name goes into these labels, and any markup characters in it
// must show as typed.
QLabel* centredText(const QFont& font, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignHCenter);
  l->setFont(font);
  return l;
}

}  // namespace

Step::Step(int number, const QString& text, QWidget* trailing, QWidget* parent) : QWidget(parent), number_(number) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addWidget(new Badge(number, this), 0, Qt::AlignTop);
  text_ = new QLabel(text, this);
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  row->addWidget(text_, 1);
  if (trailing) {
    row->addSpacing(8);
    // The control may have been created without a parent, as FocusPane's `choice` is. From here
    // the step owns it and deletes it with itself.
    trailing->setParent(this);
    row->addWidget(trailing);
  }
}

FocusPane::FocusPane(SettingsModel& model, QWidget* parent) : Pane(model, parent) {
  Form* form = formIn(this);

  auto* header = new QWidget;
  auto* col = new QVBoxLayout(header);
  col->setContentsMargins(0, 6, 0, 6);
  col->setSpacing(10);
  // The lambda holds a reference into the model, so the model must outlive the picture. The time
  // is read afresh at each call.
  art = new FocusArt([&sys = model.sys] { return sys.clock->wallNow(); }, header);
  col->addWidget(art);
  headline = centredText(title3Font(header), header);
  col->addWidget(headline);
  intro = centredText(font(), header);
  useSecondaryText(intro);
  col->addWidget(intro);
  form->addWidget(header);

  setUp = form->addSection(QStringLiteral("Set it up"));
  choice = new Segmented;
  // The numbers 1 and 0 are what `picked` is compared with and what refresh() passes to
  // showValue(), so all three places must change together.
  choice->addSegment(QStringLiteral("Goes home"), 1);
  choice->addSegment(QStringLiteral("Stays"), 0);
  steps.push_back(new Step(1, QStringLiteral("Choose what your friend does while Do Not Disturb is on."), choice));
  steps.push_back(new Step(2, QStringLiteral("Turn on Do Not Disturb in your desktop's notifications when you need "
                                             "to focus.")));
  for (Step* s : steps) setUp->addRow(s);
  setUp->setFooter(QStringLiteral("He never sees your notifications, only whether Do Not Disturb is on and it's time "
                                  "to go."));
  connect(choice, &Segmented::picked, this, [this](int goesHome) {
    this->model.defaults().set("focusChoice", goesHome == 1 ? "goesHome" : "stays");
    // Called after the choice is stored, so a listener that reads the defaults finds the new
    // value. The callback may be unset.
    if (this->model.settings.onChange) this->model.settings.onChange();
  });

  status = form->addSection();
  rightNow = new QLabel;
  rightNow->setTextFormat(Qt::PlainText);
  useSecondaryText(rightNow);
  status->addLabeledRow(QStringLiteral("Right now"), rightNow);
  status->setFooter({});
  refresh();
}

void FocusPane::refresh() {
  const Defaults& d = model.defaults();
  const QString he = nameOr(d, QStringLiteral("he"));
  art->setColor(model.settings.color());
  headline->setText(QStringLiteral("When you need to focus, %1 can go home").arg(he));
  intro->setText(QStringLiteral("Choose Goes home below. When Do Not Disturb comes on, %1 strolls off the edge of your "
                                "screen, and when it ends he comes back. A timer still brings him back to ring it.")
                     .arg(he));
  // Nothing stored becomes an empty string, which isn't "goesHome", so the control shows 0,
  // "Stays". An unknown string ends up there too.
  choice->showValue(d.stringValue("focusChoice").value_or("") == "goesHome" ? 1 : 0);
  // An unset callback counts as not gone home.
  const bool home = model.focusGoesHome && model.focusGoesHome();
  rightNow->setText(home ? QStringLiteral("Gone home for Do Not Disturb") : QStringLiteral("Out and about"));
  status->footnote()->setText(
      QStringLiteral("Want him back sooner? Bring %1 Home in his menu brings him back until Do Not Disturb changes.")
          .arg(nameOr(d, QStringLiteral("Friend"))));
}

}  // namespace mossbit
