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

// Registers the painters of his panel and of the prop panels.
void registerPainters(PanelPainterRegistrar registrar);

}  // namespace mossbit
