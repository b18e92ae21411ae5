#include "timers/window/running_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace mossbit {

namespace {
// Between the scroll bar and the card's edge.
constexpr int kBarInset = 4;
}  // namespace

RunningList::RunningList(const std::vector<FriendTimer>& timers, std::function<void(const Uuid&)> cancel,
                         QWidget* parent)
    : Card(parent), timers_(timers), cancel_(std::move(cancel)) {
  column_ = static_cast<QVBoxLayout*>(layout());
  // Placed by hand at the trailing edge (see placeScrollBar), so that the
  // rows stay the card's own column.
  scrollBar = new QScrollBar(Qt::Vertical, this);
  scrollBar->setSingleStep(1);
  // The rows take the keys (see navigate); the bar is for the pointer and
  // tells the accessibility tools where in the list the rows are.
  scrollBar->setFocusPolicy(Qt::NoFocus);
  scrollBar->setAccessibleName(QStringLiteral("Running timers"));
  scrollBar->hide();
  connect(scrollBar, &QScrollBar::valueChanged, this, [this] { render(now_); });
}

std::size_t RunningList::first() const { return static_cast<std::size_t>(std::max(0, scrollBar->value())); }

void RunningList::render(double now) {
  now_ = now;
  const std::size_t count = timers_.size();
  const std::size_t shown = std::min(count, kShownRows);
  if (rows.size() != shown) {
    while (rows.size() < shown) addRow();
    while (rows.size() > shown) removeLastRow();
    updateGeometry();  // the window grows or shrinks with the rows
  }

  const int last = static_cast<int>(std::min<std::size_t>(count - shown, INT_MAX));
  {
    // Kept to the list as it is now (a cancel or a rung timer may have
    // shortened it); the rows are filled below, once.
    const QSignalBlocker block(scrollBar);
    scrollBar->setRange(0, last);
    scrollBar->setPageStep(static_cast<int>(shown));
  }
  if (scrollBar->isHidden() == (last > 0)) {
    scrollBar->setVisible(last > 0);
    // The rows make room for the bar beside them.
    const int room = last > 0 ? scrollBar->sizeHint().width() + kBarInset : 0;
    column_->setContentsMargins(layoutDirection() == Qt::RightToLeft ? room : 0, 0,
                                layoutDirection() == Qt::RightToLeft ? 0 : room, 0);
    placeScrollBar();
  }
  fillRows();
}

void RunningList::placeScrollBar() {
  const int width = scrollBar->sizeHint().width();
  // Clear of the card's rounded corners.
  const int x = layoutDirection() == Qt::RightToLeft ? kBarInset : this->width() - width - kBarInset;
  scrollBar->setGeometry(x, 6, width, std::max(0, height() - 12));
}

void RunningList::resizeEvent(QResizeEvent* event) {
  Card::resizeEvent(event);
  placeScrollBar();
}

void RunningList::fillRows() {
  const std::size_t from = first();
  for (std::size_t i = 0; i < rows.size() && from + i < timers_.size(); ++i) rows[i]->setTimer(timers_[from + i], now_);
}

void RunningList::addRow() {
  if (!rows.empty()) {
    auto* divider = new Divider(44, this);
    column_->addWidget(divider);
    dividers_.push_back(divider);
  }
  auto* row = new RunningRow(this);
  // The row stands for whichever timer it shows when it is pressed.
  connect(row->cancel, &QToolButton::clicked, this, [this, row] {
    const Uuid id = row->id();
    if (cancel_) cancel_(id);
  });
  row->cancel->installEventFilter(this);
  column_->addWidget(row);
  rows.push_back(row);
}

void RunningList::removeLastRow() {
  RunningRow* row = rows.back();
  rows.pop_back();
  const bool hadFocus = row->isAncestorOf(QApplication::focusWidget());
  // Deleted later: this may run inside the row's own cancel click.
  const auto drop = [this](QWidget* w) {
    column_->removeWidget(w);
    w->hide();
    w->deleteLater();
  };
  drop(row);
  if (!dividers_.empty()) {
    drop(dividers_.back());
    dividers_.pop_back();
  }
  // The keyboard stays in the list: on the row now last.
  if (hadFocus && !rows.empty()) focusRow(rows.size() - 1);
}

void RunningList::focusRow(std::size_t row) { rows[row]->cancel->setFocus(Qt::TabFocusReason); }

bool RunningList::navigate(std::size_t row, int key) {
  const auto scrollTo = [this](int value) { scrollBar->setValue(std::clamp(value, 0, scrollBar->maximum())); };
  switch (key) {
    case Qt::Key_Down:
      if (row + 1 < rows.size()) focusRow(row + 1);
      else scrollTo(scrollBar->value() + 1);
      return true;
    case Qt::Key_Up:
      if (row > 0) focusRow(row - 1);
      else scrollTo(scrollBar->value() - 1);
      return true;
    case Qt::Key_PageDown:
      scrollTo(scrollBar->value() + scrollBar->pageStep());
      return true;
    case Qt::Key_PageUp:
      scrollTo(scrollBar->value() - scrollBar->pageStep());
      return true;
    case Qt::Key_Home:
      scrollTo(0);
      focusRow(0);
      return true;
    case Qt::Key_End:
      scrollTo(scrollBar->maximum());
      focusRow(rows.size() - 1);
      return true;
    default:
      return false;
  }
}

bool RunningList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->cancel == watched) return navigate(i, key->key());
      }
    }
  }
  return Card::eventFilter(watched, event);
}

void RunningList::wheelEvent(QWheelEvent* event) {
  // Anywhere over the rows scrolls them, as over a list.
  if (scrollBar->maximum() > 0) QCoreApplication::sendEvent(scrollBar, event);
  else event->ignore();
}

}  // namespace mossbit
