// The shopping props in pixels: the cart empty and piled, its pile resting
// layer on layer, mirrored and squashed as it turns, its front wheel's
// wobble; each present's wrapping; the receipt's strip, its hanging end and
// the sheet in his hands; and what none of them draws.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

#include "drawing/gui_app.h"
#include "drawing/look/shopping_view.h"
#include "drawing/shopping_painter.h"

using namespace mossbit;

namespace {

class ShoppingPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  static constexpr int kSide = 96;
  template <class View, class Paint>
  static QImage paint(const View& v, Paint paintView, int w = kSide, int h = kSide) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintView(p, v, QSizeF(w, h));
    return img;
  }
  static int inked(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
  }
  // The pixel at (x, y) of a view, y up from its bottom edge.
  static QColor at(const QImage& img, double x, double y) {
    return QColor::fromRgba(img.pixel(static_cast<int>(std::floor(x)), img.height() - 1 - static_cast<int>(std::floor(y))));
  }
  static CartView cart(const std::function<void(CartLook&)>& set) {
    CartView v;
    CartLook l;
    l.alpha = 1;
    l.gifts = {Gift{0, 12, 9, -0.65, 0, 0}, Gift{1, 12, 9, 0, 0, 0}, Gift{2, 12, 9, 0.65, 0, 0},
               Gift{3, 12, 8, -0.35, 1, 0}, Gift{4, 12, 8, 0.4, 1, 0}, Gift{5, 12, 10, 0.05, 2, 0}};
    set(l);
    v.cart = l;
    return v;
  }
  static bool isPaper(const QColor& c, int wrapping) {
    const LookColor& w = giftWrap(wrapping).paper;
    return c.alpha() == 255 && std::abs(c.redF() - w.r) < 0.03 && std::abs(c.greenF() - w.g) < 0.03 &&
           std::abs(c.blueF() - w.b) < 0.03;
  }
  static QImage mirrored(const QImage& img) { return img.mirrored(true, false); }
};

TEST_F(ShoppingPaint, NothingIsDrawnWithoutALookWhenFadedOrWhollyCovered) {
  EXPECT_EQ(inked(paint(CartView{}, paintCart)), 0);
  EXPECT_EQ(inked(paint(cart([](CartLook& l) { l.alpha = 0.01; }), paintCart)), 0);
  CartView covered = cart([](CartLook&) {});
  covered.holes = {Rect(-5, -5, 200, 200)};
  EXPECT_EQ(inked(paint(covered, paintCart)), 0);
  EXPECT_EQ(inked(paint(GiftView{}, paintGift)), 0);
  GiftView faded;
  faded.gift = GiftLook{Gift{}, 0, 0.005, 1};
  EXPECT_EQ(inked(paint(faded, paintGift)), 0);
  EXPECT_EQ(inked(paint(ReceiptView{}, paintReceipt)), 0);
}

TEST_F(ShoppingPaint, APiledCartShowsItsPresentsStackedLayerOnLayerAnEmptyOneItsBasket) {
  const QImage empty = paint(cart([](CartLook& l) { l.gifts.clear(); }), paintCart);
  const QImage piled = paint(cart([](CartLook&) {}), paintCart);
  EXPECT_GT(inked(empty), 300) << "the basket, frame, handle and wheels";
  EXPECT_GT(inked(piled), inked(empty) + 150);
  // Ground point at (48, 6): the top present (layer 2, wrap 5) sits on the
  // two rows below, its paper around 9.5 + 9 + 8 + 5 up, at 12 x 0.05 + 1 across.
  EXPECT_TRUE(isPaper(at(piled, 48 + 1.6 + 3, 6 + 9.5 + 17 + 3), 5));
  // Layer 1 with no layer 0 under it stands on the pile's base line instead.
  const QImage floating = paint(cart([](CartLook& l) { l.gifts = {Gift{3, 12, 18, 0, 1, 0}}; }), paintCart);
  EXPECT_TRUE(isPaper(at(floating, 48 + 1 + 3.5, 6 + 9.5 + 17), 3));
  EXPECT_EQ(at(floating, 48 + 1 + 4.5, 6 + 9.5 + 19.5).alpha(), 0);
  // The base of layer 2 is the tallest of each row below, whatever the order.
  const QImage reordered = paint(cart([](CartLook& l) { std::reverse(l.gifts.begin(), l.gifts.end()); }), paintCart);
  EXPECT_TRUE(isPaper(at(reordered, 48 + 1.6 + 3, 6 + 9.5 + 17 + 3), 5));
}

TEST_F(ShoppingPaint, TheCartMirrorsFacingLeftAndSquashesAsItTurns) {
  const QImage right = paint(cart([](CartLook&) {}), paintCart);
  const QImage left = paint(cart([](CartLook& l) { l.facing = -1; }), paintCart);
  const QImage turnedBack = paint(cart([](CartLook& l) { l.turn = -1; }), paintCart);
  int differing = 0;
  const QImage flipped = mirrored(right);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const QRgb a = flipped.pixel(x, y), b = left.pixel(x, y);
      differing += std::abs(qAlpha(a) - qAlpha(b)) > 60 || std::abs(qRed(a) - qRed(b)) > 60 ||
                   std::abs(qGreen(a) - qGreen(b)) > 60 || std::abs(qBlue(a) - qBlue(b)) > 60;
    }
  EXPECT_LT(differing, kSide * kSide / 100) << "facing left is facing right mirrored (but for edge pixels)";
  EXPECT_EQ(turnedBack, left);
  const QImage sideOn = paint(cart([](CartLook& l) { l.turn = 0; }), paintCart);
  int outside = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) outside += qAlpha(sideOn.pixel(x, y)) > 0 && std::abs(x + 0.5 - 48) > 2;
  EXPECT_EQ(outside, 0) << "side-on it is a thin upright line";
}

TEST_F(ShoppingPaint, TheFrontWheelWobblesOnlyWithAWonk) {
  const QImage sound = paint(cart([](CartLook& l) { l.wonkPhase = 1; }), paintCart);
  const QImage straight = paint(cart([](CartLook& l) {
    l.wonkPhase = 1;
    l.wonk = 0;
  }), paintCart);
  EXPECT_EQ(sound, straight);
  const QImage wonky = paint(cart([](CartLook& l) {
    l.wonkPhase = 1;
    l.wonk = 1;
  }), paintCart);
  EXPECT_NE(wonky, sound);
  // The rear wheel stays put: its column left of the middle is the same.
  EXPECT_EQ(wonky.copy(0, 80, 44, 16), sound.copy(0, 80, 44, 16));
}

TEST_F(ShoppingPaint, EachWrappingHasItsPaperAndWrapsRoundEverySix) {
  for (const auto& [wrapping, same] : {std::pair{6, 0}, std::pair{13, 1}, std::pair{-1, 5}}) {
    GiftView a, b;
    a.gift = GiftLook{Gift{wrapping, 14, 10, 0, 0, 0}, 0, 1, 1};
    b.gift = GiftLook{Gift{same, 14, 10, 0, 0, 0}, 0, 1, 1};
    EXPECT_EQ(paint(a, paintGift, 36, 36), paint(b, paintGift, 36, 36)) << wrapping;
  }
  for (int i = 0; i < kGiftWrapCount; ++i) {
    GiftView v;
    v.gift = GiftLook{Gift{i, 14, 10, 0, 0, 0}, 0, 1, 1};
    // Foot at (18, 8): paper left of the ribbon, below the band.
    EXPECT_TRUE(isPaper(at(paint(v, paintGift, 36, 36), 18 - 4.5, 8 + 2.5), i)) << i;
  }
}

TEST_F(ShoppingPaint, TheReceiptRunsAlongTheSurfaceHangsOverTheEndAndSitsInHisHands) {
  const auto receipt = [](const std::function<void(ReceiptLook&)>& set) {
    ReceiptView v;
    ReceiptLook l;
    l.edgeAt = 60;
    l.hands = ReceiptLook::Hands{{0.98, 0.45, 0.4, 1}, {0.5, 0.25, 0.2, 1}};
    set(l);
    v.receipt = l;
    v.feet = Point{40, 110};
    return v;
  };
  const auto img = [&](const std::function<void(ReceiptLook&)>& set) { return paint(receipt(set), paintReceipt, 130, 160); };
  const auto inkIn = [](const QImage& i, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += qAlpha(i.pixel(x, i.height() - 1 - y)) > 0;
    return n;
  };
  // No strip (nor a hanging part) without a pile; no sheet at held 1 or less.
  EXPECT_EQ(inked(img([](ReceiptLook& l) {
    l.held = 1;
    l.hang = 50;
  })), 0);
  const QImage piled = img([](ReceiptLook& l) { l.pile = 60; });
  EXPECT_GT(inkIn(piled, 45, 106, 50, 10), 200) << "along the surface to the right";
  EXPECT_EQ(inkIn(piled, 0, 106, 34, 10), 0) << "nothing behind his feet";
  const QImage hanging = img([](ReceiptLook& l) {
    l.pile = 60;
    l.hang = 80;
  });
  EXPECT_GT(inkIn(hanging, 100, 40, 10, 60), 100) << "down past the end";
  const QImage left = img([](ReceiptLook& l) {
    l.pile = 60;
    l.dir = -1;
  });
  EXPECT_GT(inkIn(left, 0, 106, 34, 10), 150);
  const QImage held = img([](ReceiptLook& l) { l.held = 25; });
  const QImage bare = img([](ReceiptLook& l) {
    l.held = 25;
    l.hands.reset();
  });
  EXPECT_GT(inkIn(held, 27, 110, 26, 25), 500) << "the sheet above his feet";
  EXPECT_GT(inked(held), inked(bare)) << "his hands on its sides";
}

TEST_F(ShoppingPaint, TheReceiptPanelSpansFromBehindHisFeetToTheStripsReach) {
  ReceiptLook l;
  l.pile = 40;
  l.edgeAt = 60;
  l.held = 25;
  l.hang = 0;
  l.scale = 1;
  const Rect right = ReceiptWindow::frameFor(l, Point{500, 300});
  EXPECT_EQ(right, Rect(482, 294, 18 + 52, 41));
  l.dir = -1;
  const Rect left = ReceiptWindow::frameFor(l, Point{500, 300});
  EXPECT_EQ(left, Rect(448, 294, 70, 41));
}

}  // namespace
