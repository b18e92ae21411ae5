/*
 * Filters key presses on the root menu and the submenus it is told to watch, and triggers the root
 * item whose shortcut matches; other events pass through untouched.
 */
#include "app/status_menu_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace mossbit {

StatusMenuKeys::StatusMenuKeys(QMenu& root) : QObject(&root), root_(root) { root.installEventFilter(this); }

void StatusMenuKeys::watch(QMenu& submenu) { submenu.installEventFilter(this); }

bool StatusMenuKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == 0 || key->key() == Qt::Key_unknown) return false;
  // Keypad keys carry an extra modifier that would spoil the exact comparison with a shortcut, so
  // it is dropped.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const QKeySequence pressed(QKeyCombination(mods, static_cast<Qt::Key>(key->key())));
  // The first match wins, and a disabled or hidden item never answers.
  for (QAction* a : root_.actions()) {
    if (a->shortcut().isEmpty() || a->shortcut() != pressed || !a->isEnabled() || !a->isVisible()) continue;
    // As a click does: the menus close first, then the item acts.
    if (auto* open = qobject_cast<QMenu*>(watched); open && open != &root_) open->hide();
    root_.hide();
    a->trigger();
    return true;
  }
  return false;
}

}  // namespace mossbit
