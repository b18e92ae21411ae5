/*
 * Pairs each kind of prop panel, the creature, the web strand and the marquee with the function
 * that paints it. The registry deals only in PanelContent, so each lambda casts that reference
 * down to the view its painter takes and passes the size on in the form the painter wants. The
 * marquee's width measure goes to MarqueeView directly, not through the registrar.
 */
#include "drawing/register_painters.h"

#include <QPainter>

#include "drawing/candy_painter.h"
#include "drawing/changing_screen_painter.h"
#include "drawing/cobweb_painter.h"
#include "drawing/creature_painter.h"
#include "drawing/fishing_painter.h"
#include "drawing/look/candy_view.h"
#include "drawing/look/changing_screen_view.h"
#include "drawing/look/cobweb_view.h"
#include "drawing/look/fishing_view.h"
#include "drawing/look/marquee_view.h"
#include "drawing/look/pet_view.h"
#include "drawing/look/shopping_view.h"
#include "drawing/look/web_strand_view.h"
#include "drawing/marquee_painter.h"
#include "drawing/shopping_painter.h"
#include "drawing/web_strand_painter.h"

namespace mossbit {

// The registrar is called at once and not kept. The lambdas capture nothing, so the registry may
// hold them for as long as it likes.
void registerPainters(PanelPainterRegistrar registrar) {
  // The cast is not checked at run time: the kind named here must be the one the view's kind()
  // returns.
  registrar(PanelKind::creature, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintPetView(p, static_cast<PetView&>(c), size);
  });
  registrar(PanelKind::webStrand, [](QPainter& p, PanelContent& c, QSizeF size) {
    // The height alone relates the view's coordinates, which run up from the bottom, to the
    // painter's, which run down from the top.
    paintWebStrand(p, static_cast<WebStrandView&>(c), size.height());
  });
  registrar(PanelKind::fishing, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintFishingView(p, static_cast<FishingView&>(c), size);
  });
  registrar(PanelKind::candy, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintCandy(p, static_cast<CandyView&>(c), size);
  });
  registrar(PanelKind::cart, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintCart(p, static_cast<CartView&>(c), size);
  });
  registrar(PanelKind::gift, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintGift(p, static_cast<GiftView&>(c), size);
  });
  registrar(PanelKind::receipt, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintReceipt(p, static_cast<ReceiptView&>(c), size);
  });
  registrar(PanelKind::changingScreen, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintChangingScreen(p, static_cast<ChangingScreenView&>(c), size);
  });
  registrar(PanelKind::cobweb, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintCobweb(p, static_cast<CobwebView&>(c), size);
  });
  registrar(PanelKind::marquee, [](QPainter& p, PanelContent& c, QSizeF size) {
    paintMarquee(p, static_cast<MarqueeView&>(c), size.width(), size.height());
  });
  // The controller sizes the marquee's panel from the name as this font sets it.
  MarqueeView::setNameMeasure(&marqueeNameWidth);
}

}  // namespace mossbit
