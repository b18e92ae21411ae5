#pragma once
// Hands the painters of the drawing layer to the registry the panels look
// them up in (panel_painters.h). The registry is passed in as its
// registration function, and the composition root makes the call:
//
//   registerPainters(&registerPanelPainter);

#include "drawing/panel_painters.h"

namespace mossbit {

using PanelPainterRegistrar = void (*)(PanelKind, PanelPainter);

// Registers the painters of the creature, the web strand, the name marquee
// and the prop panels, and gives the marquee its font's measure.
void registerPainters(PanelPainterRegistrar registrar);

}  // namespace mossbit
