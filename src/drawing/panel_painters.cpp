/*
 * Keeps the painters in one table made on first use; lookup returns a pointer into it, or null for
 * a missing or empty function.
 */
#include "drawing/panel_painters.h"

#include <map>

namespace mossbit {

namespace {
std::map<PanelKind, PanelPainter>& painters() {
  static std::map<PanelKind, PanelPainter> table;
  return table;
}
}  // namespace

void registerPanelPainter(PanelKind kind, PanelPainter painter) { painters()[kind] = std::move(painter); }

const PanelPainter* panelPainter(PanelKind kind) {
  auto& t = painters();
  auto it = t.find(kind);
  return (it == t.end() || !it->second) ? nullptr : &it->second;
}

}  // namespace mossbit
