#include "drawing/register_painters.h"

#include <QPainter>

#include "drawing/creature_painter.h"
#include "drawing/fishing_painter.h"
#include "drawing/look/fishing_view.h"
#include "drawing/look/marquee_view.h"
#include "drawing/look/pet_view.h"
#include "drawing/look/web_strand_view.h"
#include "drawing/marquee_painter.h"
#include "drawing/web_strand_painter.h"

namespace mossbit {

void registerPainters(PanelPainterRegistrar registrar) {
  registrar(PanelKind::creature, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintPetView(p, static_cast<PetView&>(c), size);
  });
  registrar(PanelKind::webStrand, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintWebStrand(p, static_cast<WebStrandView&>(c), size.height());
  });
  registrar(PanelKind::fishing, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintFishingView(p, static_cast<FishingView&>(c), size);
  });
  registrar(PanelKind::marquee, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintMarquee(p, static_cast<MarqueeView&>(c), size.width(), size.height());
  });
  // The controller sizes the marquee's panel from the name as this font sets it.
  MarqueeView::setNameMeasure(&marqueeNameWidth);
}

}  // namespace mossbit
