/*
 * Builds the shared colour table on the first call to shared() and hands out a constant reference
 * to that one copy, which lives until the program ends.
 */
#include "drawing/fixed_colors.h"

#include "drawing/draw_kit.h"

namespace mossbit {

const FixedColors& FixedColors::shared() {
  static const FixedColors colors = [] {
    FixedColors c;
    c.devilRed = kit::rgb(0.86, 0.10, 0.12);
    c.devilDarkRed = kit::rgb(0.38, 0.03, 0.05);
    c.featherBrown = kit::rgb(0.48, 0.25, 0.12);
    c.featherGold = kit::rgb(0.98, 0.74, 0.20);
    c.featherOrange = kit::rgb(0.90, 0.40, 0.14);
    c.featherRed = kit::rgb(0.78, 0.20, 0.16);
    c.wingBrown = kit::rgb(0.56, 0.32, 0.16);
    c.snoodRed = kit::rgb(0.86, 0.18, 0.14);
    c.turkeyOrange = kit::rgb(0.98, 0.58, 0.10);
    c.coverallNavy = kit::rgb(0.17, 0.22, 0.33);
    c.coverallDarkNavy = kit::rgb(0.07, 0.09, 0.15);
    c.bootBlack = kit::rgb(0.10, 0.10, 0.12);
    // These copies must follow the four feather assignments, since the fan is filled from them;
    // taken earlier they would be invalid colours.
    const QColor b = c.featherBrown, g = c.featherGold, o = c.featherOrange, r = c.featherRed;
    c.turkeyFeathers = {b, g, o, b, g, r, g, b, o, g, b};
    return c;
  }();
  return colors;
}

}  // namespace mossbit
