#include "timers/window/timers_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/defaults.h"
#include "platform/sounds.h"
#include "timers/isolated_text.h"
#include "timers/time_entry.h"
#include "timers/window/running_list.h"
#include "timers/window/timers_pieces.h"
#include "widgets/outside_text.h"

namespace mossbit {

const std::vector<TimersView::Chip> TimersView::chips = {
    {"1m", 60}, {"5m", 300}, {"10m", 600}, {"15m", 900}, {"30m", 1800}, {"1h", 3600},
};

namespace {

constexpr int kWidth = 340;
constexpr int kSideInset = 20;
constexpr int kHintInset = 12;
// His name as stored has no length limit; a sentence shows this many
// characters of it.
constexpr int kShownNameLength = 32;

// A field without border or background, as text on the window.
void makePlain(QLineEdit* field) {
  field->setFrame(false);
  QPalette p = field->palette();
  p.setColor(QPalette::Base, Qt::transparent);
  field->setPalette(p);
}

void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

}  // namespace

TimersView::TimersView(TimersModel& model, std::function<void()> requestConsent, QWidget* parent)
    : QWidget(parent), model(model), requestConsent_(std::move(requestConsent)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSideInset, 6, kSideInset, 20);
  column->setSpacing(20);

  // ---- the time field and the chips
  auto* time = new QVBoxLayout;
  time->setSpacing(12);
  timeField = new QLineEdit(this);
  makePlain(timeField);
  // 54 points in light weight, whatever the desktop's text size: the
  // window's width is fixed, and the longest length ("24:00:00") must fit.
  QFont big = font();
  big.setPixelSize(54);
  big.setWeight(QFont::Light);
  timeField->setFont(big);
  timeField->setAlignment(Qt::AlignCenter);
  timeField->setPlaceholderText(QStringLiteral("0:00"));
  timeField->setToolTip(
      QStringLiteral("Minutes, or a time like 1:30. Up and down arrows change it a minute at a time."));
  timeField->setAccessibleName(QStringLiteral("Length"));
  timeField->installEventFilter(this);
  // Return commits here, then reaches the window, which starts the timer.
  connect(timeField, &QLineEdit::editingFinished, this, [this] { commit(); });
  time->addWidget(timeField);

  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(6);
  for (const Chip& chip : chips) {
    auto* b = new ChipButton(QString::fromLatin1(chip.title), this);
    connect(b, &QAbstractButton::clicked, this, [this, chip] { pickChip(chip); });
    chipRow->addWidget(b, 1, Qt::AlignVCenter);
    chipButtons.push_back(b);
  }
  time->addLayout(chipRow);
  column->addLayout(time);

  // ---- the options card and its hint
  auto* options = new QVBoxLayout;
  options->setSpacing(7);
  auto* card = new Card(this);
  labelField = new QLineEdit(card);
  makePlain(labelField);
  labelField->setPlaceholderText(QStringLiteral("Tea"));
  labelField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(labelField, &QLineEdit::textEdited, this, [this](const QString& t) { this->model.setLabel(t.toStdString()); });
  notifySwitch = new QCheckBox(card);
  connect(notifySwitch, &QCheckBox::clicked, this, [this](bool on) { this->model.setNotify(on); });
  rattleSwitch = new QCheckBox(card);
  connect(rattleSwitch, &QCheckBox::clicked, this, [this](bool on) { this->model.setRattle(on); });
  soundPicker = new QComboBox(card);
  soundPicker->addItem(QStringLiteral("None"), QString());
  soundPicker->insertSeparator(1);
  for (std::string_view name : kTimerSounds) {
    const QString n = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    soundPicker->addItem(n, n);
  }
  soundPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(soundPicker, &QComboBox::activated, this,
          [this](int index) { this->model.setSound(soundPicker->itemData(index).toString().toStdString()); });

  auto* cardColumn = static_cast<QVBoxLayout*>(card->layout());
  labelField->setMinimumWidth(120);
  cardColumn->addWidget(makeRow(QStringLiteral("Label"), labelField, card));
  cardColumn->addWidget(new Divider(12, card));
  cardColumn->addWidget(makeRow(QStringLiteral("Notification"), notifySwitch, card));
  cardColumn->addWidget(new Divider(12, card));
  cardColumn->addWidget(makeRow(QStringLiteral("Rattle the window"), rattleSwitch, card));
  cardColumn->addWidget(new Divider(12, card));
  cardColumn->addWidget(makeRow(QStringLiteral("Sound"), soundPicker, card));
  options->addWidget(card);

  hint_ = new QWidget(this);
  auto* hintLine = new QHBoxLayout(hint_);
  hintLine->setContentsMargins(kHintInset, 0, kHintInset, 0);
  hintLine->setSpacing(4);
  hintText = new QLabel(hint_);
  hintText->setTextFormat(Qt::PlainText);  // his name is outside text
  hintText->setWordWrap(true);
  hintText->setFont(textFont(font(), TextStyle::callout));
  hintLine->addWidget(hintText);
  allowButton = new QPushButton(QStringLiteral("Allow\u2026"), hint_);
  allowButton->setFlat(true);
  allowButton->setFont(textFont(font(), TextStyle::callout));
  allowButton->setCursor(Qt::PointingHandCursor);
  {
    QPalette p = allowButton->palette();
    p.setColor(QPalette::ButtonText, p.color(QPalette::Link));
    allowButton->setPalette(p);
  }
  connect(allowButton, &QPushButton::clicked, this, [this] {
    if (requestConsent_) requestConsent_();
  });
  hintLine->addWidget(allowButton, 0, Qt::AlignVCenter);
  hintLine->addStretch(1);
  options->addWidget(hint_);
  column->addLayout(options);

  // ---- Start Timer
  startButton = new QPushButton(QStringLiteral("Start Timer"), this);
  startButton->setDefault(true);
  startButton->setMinimumHeight(32);
  startButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  {
    // In the accent colour while it can be pressed; disabled, it keeps the
    // theme's own disabled colours, and looks like any disabled button.
    QPalette p = startButton->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(group, QPalette::Button, p.color(QPalette::Active, QPalette::Highlight));
      p.setColor(group, QPalette::ButtonText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    startButton->setPalette(p);
  }
  connect(startButton, &QPushButton::clicked, this, [this] { startTimer(); });
  column->addWidget(startButton);

  // ---- the running timers
  runningSection = new QWidget(this);
  auto* running = new QVBoxLayout(runningSection);
  running->setContentsMargins(0, 0, 0, 0);
  running->setSpacing(7);
  auto* heading = new QLabel(QStringLiteral("Running"), runningSection);
  heading->setFont(textFont(font(), TextStyle::callout, QFont::DemiBold));
  heading->setContentsMargins(12, 0, 0, 0);
  setTextColor(heading, secondaryColor(*this));
  running->addWidget(heading);
  runningList = new RunningList(model.store.timers, [this](const Uuid& id) { this->model.cancel(id); }, runningSection);
  running->addWidget(runningList);
  column->addWidget(runningSection);

  render();
}

TimersView::~TimersView() = default;

// ---------------------------------------------------------------------------

void TimersView::setTimeText(double seconds) {
  // Set only when it changes: setting it again would drop the selection.
  const QString text = QString::fromStdString(formatRemaining(seconds));
  if (timeField->text() != text) timeField->setText(text);
}

void TimersView::commit() {
  model.setSeconds(commitTimeText(timeField->text().toStdString(), model.seconds()));
  setTimeText(model.seconds());
}

void TimersView::nudge(int step) {
  commit();
  model.setSeconds(nudgeTime(model.seconds(), step));
  setTimeText(model.seconds());
}

void TimersView::pickChip(const Chip& chip) {
  model.setSeconds(chip.seconds);
  setTimeText(model.seconds());
  render();  // the chip's own click toggled it: show the committed choice again
}

void TimersView::startTimer() {
  commit();
  model.start();
  model.requestFocus();
}

void TimersView::shown() { setTimeText(model.seconds()); }

bool TimersView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == timeField && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      nudge(key == Qt::Key_Up ? 1 : -1);
      return true;  // handled: the insertion point stays
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void TimersView::renderChips() {
  // The committed length's chip: while the user types, the chips (like the
  // Start button) keep showing what Start would use until the text is
  // committed.
  for (std::size_t i = 0; i < chips.size(); ++i) {
    chipButtons[i]->setSelected(std::abs(model.seconds() - chips[i].seconds) < 0.5);
  }
}

void TimersView::render() {
  renderChips();

  const QString label = QString::fromStdString(model.label());
  if (labelField->text() != label) labelField->setText(label);
  notifySwitch->setChecked(model.notify());
  rattleSwitch->setChecked(model.rattle());
  // A stored name outside the list plays nothing: it shows as "None". Set
  // only when it changes: setting it lays the window out again.
  if (const int index = std::max(0, soundPicker->findData(QString::fromStdString(model.sound())));
      index != soundPicker->currentIndex()) {
    const QSignalBlocker block(soundPicker);
    soundPicker->setCurrentIndex(index);
  }
  startButton->setEnabled(model.canStart());
  renderHint();
  // The rows first: showing the section lays it out with them.
  runningList->render(model.now());
  runningSection->setVisible(!model.store.timers.empty());

  if (model.focusRequest() != seenFocusRequest_) {
    seenFocusRequest_ = model.focusRequest();
    timeField->setFocus(Qt::OtherFocusReason);
    timeField->selectAll();
  }
}

void TimersView::renderHint() {
  enum { none, turnOn, allow, jumps } kind = none;
  if (!model.notify() && !model.rattle()) kind = turnOn;
  else if (model.rattle() && !model.trusted()) kind = allow;
  else if (model.rattle()) kind = jumps;

  QString text;
  if (kind == turnOn) {
    text = QStringLiteral("Turn on the notification, the rattle, or both.");
  } else if (kind == allow) {
    text = QStringLiteral("Shaking other apps' windows needs your permission.");
  } else if (kind == jumps) {
    const auto stored = model.store.defaults.stringValue("friendName");
    QString name = QStringLiteral("He");
    if (stored && !stored->empty()) {
      // Kept from reordering the sentence it begins.
      const QString shown = shortText(QString::fromStdString(*stored), kShownNameLength);
      name = QString::fromStdString(isolatedText(shown.toStdString()));
    }
    text = name + QStringLiteral(" jumps on the window he's on, or head-butts the one above, until you click him.");
  }
  // Laid out again only when what it says changed.
  const std::string key = std::to_string(kind) + text.toStdString();
  if (key == hintKey_) return;
  hintKey_ = key;

  hint_->setVisible(kind != none);
  allowButton->setVisible(kind == allow);
  if (kind == turnOn) {
    const bool light = palette().color(QPalette::Window).lightness() > 128;
    setTextColor(hintText, light ? QColor(0xc8, 0x64, 0x00) : QColor(0xff, 0x9f, 0x0a));  // orange
  } else {
    setTextColor(hintText, secondaryColor(*this));
  }
  hintText->setText(text);
  // The window takes the size its content asks for, so the text is given
  // its width (its own, or what the line leaves it, wrapped) and the height
  // that needs.
  int width = kWidth - 2 * kSideInset - 2 * kHintInset;
  if (kind == allow) width -= allowButton->sizeHint().width() + 4;
  width = std::min(width, hintText->fontMetrics().boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text).width() + 1);
  hintText->setFixedSize(width, hintText->heightForWidth(width));
}

}  // namespace mossbit
