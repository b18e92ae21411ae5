// Outlines of rounded shapes (limbs, feathers, legs, hands, the board, his
// body blown up to a capsule, the headband round his head) stay on their
// shape at every size: a corner radius that takes up a whole side leaves no
// sliver of a straight side for the stroke's miter join to throw out as a
// spike.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/costume_painter.h"
#include "drawing/creature_frame.h"
#include "drawing/creature_painter.h"
#include "drawing/draw_kit.h"
#include "drawing/gui_app.h"
#include "drawing/look/pet_view.h"

using namespace mossbit;

namespace {

constexpr double kPi = std::numbers::pi;

// His three sizes: body width and height.
struct Size {
  const char* name;
  double W, H;
};
constexpr Size kSizes[] = {{"small", 28.8, 32}, {"medium", 39.6, 44}, {"large", 57.6, 64}};

// An antialiased edge paints a pixel whose centre lies up to 0.71 pixels
// outside it; a spike reaches several line widths out.
constexpr double kEdgeSlack = 1.0;
// Fainter pixels than this are the edge's own smoothing.
constexpr int kPaintedAlpha = 16;
// An ordinary screen and a high-density one: lines a point wide are drawn
// by another stroker on each.
constexpr int kDprs[] = {1, 2};

struct Point2 {
  double x, y;
};

double distanceToSegment(Point2 p, Point2 a, Point2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// (x, y) of a frame turned by `angle` about `origin`, in the outer frame.
Point2 turned(Point2 origin, double angle, Point2 local) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {origin.x + c * local.x - s * local.y, origin.y + s * local.x + c * local.y};
}

class RoundedOutlines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }

  static constexpr int kSide = 300;
  static constexpr double kPad = 80;  // his soles above the image's bottom

  // Every pixel painted more than faintly, as a point of the y-up frame whose
  // origin is the middle of the image's width, `pad` points above its
  // bottom; those `allowed` refuses, described.
  static std::vector<std::string> strays(const QImage& img, const std::function<bool(Point2)>& allowed,
                                         double pad = kPad) {
    std::vector<std::string> out;
    const double dpr = img.devicePixelRatio();
    const double side = img.width() / dpr;
    for (int iy = 0; iy < img.height(); ++iy)
      for (int ix = 0; ix < img.width(); ++ix) {
        if (qAlpha(img.pixel(ix, iy)) <= kPaintedAlpha) continue;
        const Point2 p{(ix + 0.5) / dpr - side / 2, (side - pad) - (iy + 0.5) / dpr};
        if (!allowed(p) && out.size() < 5) out.push_back("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
      }
    return out;
  }
  // A transparent square `side` points wide, `dpr` pixels to a point (2 as on
  // a high-density screen).
  static QImage blank(int dpr, int side = kSide) {
    QImage img(side * dpr, side * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
  }
  // Draws through the painters' y-up frame, its origin as strays() has it.
  static QImage draw(int dpr, const std::function<void(QPainter&)>& f, int side = kSide, double pad = kPad) {
    QImage img = blank(dpr, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    kit::enterYUp(p, side);
    kit::translate(p, side / 2.0, pad);
    f(p);
    return img;
  }
};

// Each rounded rectangle the creature and costume painters outline, in the
// proportions they give it, filled and outlined as they do, turned every
// which way at each size: the outline stays within half its width of the
// rectangle.
TEST_F(RoundedOutlines, EveryRoundedShapeOfHisStaysOnItsOwnBoundsAtEverySize) {
  struct Shape {
    const char* name;
    // Width, height, corner radius (or radii across and up) and line width, from W and H.
    std::function<void(double W, double H, double amount, double& w, double& h, double& rx, double& ry, double& lw)> make;
  };
  const auto limb = [](double w, double h, double& rx, double& ry) { rx = ry = std::min(w, h) / 2; };
  const std::vector<Shape> shapes = {
      {"tail feather",
       [](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.34 * W;
         h = (1.08 * H * (0.6 + 0.5 * a)) - 0.1 * H;
         rx = ry = 0.17 * W;
         lw = std::max(0.022 * H, 1.0);
       }},
      {"balancing arm",
       [&](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = a * 0.36 * W, h = 0.12 * H, lw = 1;
         limb(w, h, rx, ry);
       }},
      {"cart arm",
       [&](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = a * 0.42 * W, h = 0.11 * H, lw = 1;
         limb(w, h, rx, ry);
       }},
      {"web arm",
       [&](double, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.12 * H, h = a * 0.55 * H, lw = 1;
         limb(w, h, rx, ry);
       }},
      {"fanning arm",
       [&](double, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = a * 0.4 * H, h = 0.12 * H, lw = 1;
         limb(w, h, rx, ry);
       }},
      {"hand over an ear",
       [&](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.17 * W, h = a * 0.26 * H, lw = 1;
         limb(w, h, rx, ry);
       }},
      {"hand on the dock",
       [](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.2 * W, h = 0.09 * H * a, lw = 1;
         rx = ry = h / 2;
       }},
      {"hanging leg",
       [](double W, double H, double, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.15 * W, h = 0.32 * H, lw = 1;
         rx = ry = w / 2;
       }},
      {"pushing leg",
       [](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.15 * W, h = std::sin(a * kPi) * 0.3 * H, lw = 1;
         rx = ry = 0.075 * W;
       }},
      {"skateboard",
       [](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         h = std::max(0.075 * H, 2.0), w = 1.4 * W * a, lw = 1;
         rx = ry = h / 2;
       }},
      {"body blown up",
       [](double W, double H, double a, double& w, double& h, double& rx, double& ry, double& lw) {
         w = W * (1 - 0.45 * a), h = H;
         rx = ry = std::min(H, w) * 0.5;
         lw = std::max(0.035 * H, 1.5);
       }},
      {"candy pail",
       [](double, double H, double, double& w, double& h, double& rx, double& ry, double& lw) {
         w = 0.4 * H, h = 0.32 * H;
         rx = 0.28 * w, ry = 0.35 * h;
         lw = std::max(0.022 * H, 1.0);
       }},
  };
  constexpr int kCanvas = 180;  // points; the shapes turn about its middle
  for (const int dpr : kDprs)
  for (const Size& size : kSizes) {
    for (const Shape& shape : shapes) {
      // The amounts a pose eases through, and the ways a limb turns.
      for (int step = 1; step <= 10; ++step) {
        const double amount = step / 10.0;
        double w = 0, h = 0, rx = 0, ry = 0, lw = 1;
        shape.make(size.W, size.H, amount, w, h, rx, ry, lw);
        if (!(w > 0 && h > 0)) continue;
        for (int turn = 0; turn < 6; ++turn) {
          const double angle = turn * kPi / 6;
          const Point2 centre{0.3, 0.2};  // off the pixel grid
          const QImage img = draw(
              dpr,
              [&](QPainter& p) {
                kit::translate(p, centre.x, centre.y);
                kit::rotate(p, angle);
                kit::Path path;
                path.addRoundedRect(-w / 2, -h / 2, w, h, rx, ry);
                kit::fillAndStroke(p, path, Qt::red, Qt::black, lw);
              },
              kCanvas, kCanvas / 2.0);
          const auto off = strays(
              img,
              [&](Point2 q) {
                const Point2 local = turned({0, 0}, -angle, {q.x - centre.x, q.y - centre.y});
                const double dx = std::max(0.0, std::abs(local.x) - w / 2);
                const double dy = std::max(0.0, std::abs(local.y) - h / 2);
                return std::hypot(dx, dy) <= lw / 2 + kEdgeSlack;
              },
              kCanvas / 2.0);
          EXPECT_TRUE(off.empty()) << size.name << " " << shape.name << " at " << amount << ", turned " << turn
                                   << "/6, " << dpr << " pixels a point: " << ::testing::PrintToString(off);
        }
      }
    }
  }
}

// The turkey's tail fan, as the costume painter draws it: each feather is a
// bar with ends as round as it is wide, so every pixel of the fan lies
// within a feather's half width (and its outline's) of its middle line.
TEST_F(RoundedOutlines, TheTurkeysFeathersEndRoundAtEverySizeAndSpread) {
  for (const int dpr : kDprs)
  for (const Size& size : kSizes) {
    const double W = size.W, H = size.H, lw = std::max(0.022 * H, 1.0);
    for (const double fan : {0.5, 1.0, 1.1, 1.2}) {
      for (const bool tallMiddle : {true, false}) {
        const QImage img = draw(dpr, [&](QPainter& p) { drawFan(p, tallMiddle, W, H, 0, 0, fan); });
        const double spread = fan < 1.1 ? 1.6 * fan : 1.76;
        const double lf = 0.6 + 0.4 * std::min(fan, 1.0) + 0.1 * std::max(fan - 1, 0.0);
        const auto off = strays(img, [&](Point2 q) {
          for (int e = 0; e <= 10; ++e) {
            const double length = (e == 5 && tallMiddle ? 1.08 : 1) * H * lf - 0.1 * H;
            const double angle = spread - e * 2 * spread / 10;
            const Point2 base = turned({0, 0.5 * H}, angle, {0, 0.1 * H + 0.17 * W});
            const Point2 tip = turned({0, 0.5 * H}, angle, {0, 0.1 * H + length - 0.17 * W});
            if (distanceToSegment(q, base, tip) <= 0.17 * W + lw / 2 + kEdgeSlack) return true;
          }
          return false;
        });
        ASSERT_FALSE(strays(img, [](Point2) { return false; }).empty()) << "a fan is drawn";
        EXPECT_TRUE(off.empty()) << size.name << " fan " << fan << (tallMiddle ? ", tall middle" : "") << ", " << dpr
                                 << " pixels a point: " << ::testing::PrintToString(off);
      }
    }
  }
}

// The devil's headband hugs the top of his head, its corners round with his
// body's: blown up round, the corners meet at the top with no straight part
// between them, and the band still follows his outline there.
TEST_F(RoundedOutlines, TheHeadbandFollowsHisHeadRoundedOrBlownUpAtEverySize) {
  for (const int dpr : kDprs)
  for (const Size& size : kSizes) {
    for (const double inflate : {0.0, 0.5, 1.0}) {
      PetView::Look look;
      look.inflate = inflate;
      const CreatureFrame f(look, size.W, size.H);
      const double H = f.H, w = f.w, t = 0.012 * H, r = f.bodyRadius, lw = std::max(0.03 * H, 1.0);
      const QImage img = draw(dpr, [&](QPainter& p) { drawHeadband(p, f); });
      // How far a point is from the band's middle line: each side up to
      // where his corner begins (from 0.86 H, or from there when that is
      // lower), round the corner a little outside his own, across the top.
      const auto fromBand = [&](Point2 q) {
        const Point2 p{std::abs(q.x), q.y};
        const double side = w / 2 + t, across = w / 2 - r, corner = H - r;
        double d = std::min(distanceToSegment(p, {side, std::min(0.86 * H, corner)}, {side, corner}),
                            distanceToSegment(p, {0, H + t}, {across, H + t}));
        if (p.x >= across && p.y >= corner) d = std::min(d, std::abs(std::hypot(p.x - across, p.y - corner) - (t + r)));
        return d;
      };
      ASSERT_FALSE(strays(img, [](Point2) { return false; }).empty()) << "a band is drawn";
      const auto off = strays(img, [&](Point2 q) { return fromBand(q) <= lw / 2 + kEdgeSlack; });
      EXPECT_TRUE(off.empty()) << size.name << " blown up " << inflate << ", " << dpr
                               << " pixels a point: " << ::testing::PrintToString(off);
    }
  }
}

// His arm up to the web line and his fanning arm, in his whole drawing at
// each size: beside and above his body nothing is painted but the arm (and
// the fanning hand), round-ended as wide as it is.
TEST_F(RoundedOutlines, HisArmsEndRoundInTheWebSwingAndFanningPosesAtEverySize) {
  for (const Size& size : kSizes) {
    const double W = size.W, H = size.H, aw = 0.12 * H;
    const double outline = std::max(0.035 * H, 1.5);
    const auto beyondBody = [&](Point2 q) {
      return std::abs(q.x) > W / 2 + outline / 2 + kEdgeSlack || q.y > H + outline / 2 + kEdgeSlack;
    };
    struct Pose {
      const char* name;
      std::function<void(PetView::Look&)> set;
      std::function<bool(Point2)> onArm;
    };
    const double side = -1;
    const double heatPhase = 0.3;
    const std::vector<Pose> poses = {
        {"web swing", [&](PetView::Look& l) { l.swing = 1, l.swingSide = side; },
         [&](Point2 q) {
           const Point2 shoulder{(0.5 * W - aw / 2) * side, 0.62 * H};
           const double turn = -0.12 * side, length = 0.55 * H;
           return distanceToSegment(q, turned(shoulder, turn, {0, aw / 2}), turned(shoulder, turn, {0, length - aw / 2})) <=
                  aw / 2 + 0.5 + kEdgeSlack;
         }},
        {"fanning", [&](PetView::Look& l) { l.fan = 1, l.fanSide = side, l.heatPhase = heatPhase; },
         [&](Point2 q) {
           const Point2 shoulder{(0.5 * W - aw / 2) * side, 0.55 * H};
           const double turn = (std::sin(16 * heatPhase) * 0.35 + 1.15) * side, length = 0.4 * H;
           if (distanceToSegment(q, turned(shoulder, turn, {side * aw / 2, 0}),
                                 turned(shoulder, turn, {side * (length - aw / 2), 0})) <= aw / 2 + 0.5 + kEdgeSlack)
             return true;
           // The hand: an ellipse 1.7 by 1.3 arm widths at the arm's end.
           const Point2 hand = turned({0, 0}, -turn, {q.x - shoulder.x, q.y - shoulder.y});
           const double rx = 0.85 * aw + 0.5 + kEdgeSlack, ry = 0.65 * aw + 0.5 + kEdgeSlack;
           return std::hypot((hand.x - side * length) / rx, hand.y / ry) <= 1;
         }},
    };
    for (const int dpr : kDprs)
    for (const Pose& pose : poses) {
      PetView v;
      v.bodyWidth = W;
      v.bodyHeight = H;
      v.pad = kPad;
      pose.set(v.look);
      QImage img = blank(dpr);
      {
        QPainter p(&img);
        paintPetView(p, v, QSizeF(kSide, kSide));
      }
      const auto off = strays(img, [&](Point2 q) { return !beyondBody(q) || pose.onArm(q); });
      EXPECT_TRUE(off.empty()) << size.name << " " << pose.name << ", " << dpr
                               << " pixels a point: " << ::testing::PrintToString(off);
      // And the arm does reach out beyond him.
      EXPECT_GT(strays(img, [&](Point2 q) { return !beyondBody(q); }).size(), 0u) << size.name << " " << pose.name;
    }
  }
}

}  // namespace
