#pragma once
// Colours the creature and costume painters share, made once and kept.

#include <QColor>

#include <array>

namespace mossbit {

struct FixedColors {
  QColor devilRed, devilDarkRed;
  QColor featherBrown, featherGold, featherOrange, featherRed;
  QColor wingBrown, snoodRed, turkeyOrange;
  QColor coverallNavy, coverallDarkNavy, bootBlack;
  // The turkey's tail fan, outermost left to outermost right.
  std::array<QColor, 11> turkeyFeathers;

  static const FixedColors& shared();
};

}  // namespace mossbit
