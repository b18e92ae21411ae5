#pragma once
// Key equivalents that answer while the menu is open. An open menu holds the
// keyboard, and the toolkit matches an item's shortcut only in a window that
// shows the item, never in the popup itself: so the menu answers them.

#include <QObject>

class QMenu;

namespace mossbit {

class StatusMenuKeys : public QObject {
 public:
  // Watches `root`; a key that matches the shortcut of one of its enabled,
  // visible items closes the open menus and chooses that item.
  explicit StatusMenuKeys(QMenu& root);
  // Also answers the keys while `submenu` (opened from `root`) has the keyboard.
  void watch(QMenu& submenu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMenu& root_;
};

}  // namespace mossbit
