#pragma once
// The painters of the panels' contents, one per kind of panel. The drawing
// layer registers them at start-up (register_painters.h) and the desktop's
// panels look them up here when they paint; a panel of a kind without a
// painter stays clear (transparent).
//
//   registerPanelPainter(PanelKind::webStrand, [](QPainter& p, PanelContent& c, QSizeF size) {
//     paintWebStrand(p, static_cast<WebStrandView&>(c), size.height());
//   });
//
// The painter is given the widget's coordinates (origin top left, y down,
// one unit per point), already cleared to transparent, and the panel's size
// in points.

#include <functional>

#include <QSizeF>

#include "platform/panels.h"

class QPainter;

namespace mossbit {

using PanelPainter = std::function<void(QPainter&, PanelContent&, QSizeF)>;

// Replaces any painter registered for `kind` before. Main thread only.
void registerPanelPainter(PanelKind kind, PanelPainter painter);
// The painter of `kind`; null when none is registered.
const PanelPainter* panelPainter(PanelKind kind);

}  // namespace mossbit
