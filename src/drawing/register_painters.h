#pragma once
// Hands the painters of the drawing layer to the desktop's panels. The
// registry belongs to the panels (platform/linux/panel_painters.h), which
// already depend on this layer, so it is passed in rather than called by
// name:
//
//   registerPainters(&registerPanelPainter);

#include "platform/linux/panel_painters.h"

namespace mossbit {

using PanelPainterRegistrar = void (*)(PanelKind, PanelPainter);

// Registers the painters of the creature, the web strand and the name
// marquee, and gives the marquee its font's measure.
void registerPainters(PanelPainterRegistrar registrar);

}  // namespace mossbit
