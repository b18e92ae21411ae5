#pragma once
// The running timers in the Timers window: a card of rows, one per timer,
// earliest due first. It shows at most kShownRows rows; with more timers a
// scroll bar beside the rows moves through the rest, a row at a time. Only
// the rows on show exist (the rows are reused as the list scrolls), so the
// window's size, its opening and its once-a-second redraw cost the same for
// ten thousand timers as for five.
//
//   RunningList list(store.timers, [&](const Uuid& id) { model.cancel(id); });
//   list.render(model.now());   // after every change of the list or the clock
//
// Keyboard: Tab reaches each shown row's cancel button; the Up and Down
// arrow keys move between them and scroll at the ends, Page Up and Page
// Down scroll a page, Home and End go to the first and the last timer.

#include <cstddef>
#include <functional>
#include <vector>

#include "timers/timer_store.h"
#include "timers/window/timers_pieces.h"

class QScrollBar;
class QVBoxLayout;

namespace mossbit {

class RunningList : public Card {
 public:
  static constexpr std::size_t kShownRows = 5;

  // `timers` is the list shown (the store's, kept current by its owner);
  // `cancel` is called with the id of the timer whose cancel button was
  // pressed.
  RunningList(const std::vector<FriendTimer>& timers, std::function<void(const Uuid&)> cancel,
              QWidget* parent = nullptr);

  // Shows the list as it is now, drawn against the wall-clock time `now`,
  // from the timer the scroll bar is at.
  void render(double now);

  // The index in the list of the timer in the top row.
  std::size_t first() const;

  // The rows on show, top to bottom, and the scroll bar (shown only when
  // there are more timers than rows), for the window and its tests.
  std::vector<RunningRow*> rows;
  QScrollBar* scrollBar = nullptr;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void addRow();
  void removeLastRow();
  // Puts the timers from first() on into the rows.
  void fillRows();
  // A key on row `row`'s cancel button; true when it was one of the list's.
  bool navigate(std::size_t row, int key);
  void focusRow(std::size_t row);
  void placeScrollBar();

  const std::vector<FriendTimer>& timers_;
  std::function<void(const Uuid&)> cancel_;
  QVBoxLayout* column_ = nullptr;
  std::vector<QWidget*> dividers_;  // dividers_[i] stands above rows[i + 1]
  double now_ = 0;
};

}  // namespace mossbit
