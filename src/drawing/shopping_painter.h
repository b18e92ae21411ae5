#pragma once
// Draws the shopping props: the cart with its pile of presents, a loose
// present and the receipt, each clipped behind the windows covering it.

#include <QSizeF>

class QPainter;

namespace mossbit {

class CartView;
class GiftView;
class ReceiptView;

// Each paints its view into `painter`, whose coordinates are the widget's
// (origin top left, y down, one unit per point), `viewSize` points large.
void paintCart(QPainter& painter, const CartView& view, QSizeF viewSize);
void paintGift(QPainter& painter, const GiftView& view, QSizeF viewSize);
void paintReceipt(QPainter& painter, const ReceiptView& view, QSizeF viewSize);

}  // namespace mossbit
