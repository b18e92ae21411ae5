// Root pixels to points and back, also when the primary screen does not sit
// at the root origin and when a screen has two device pixels per point.

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "platform/linux/linux_platform.h"
#include "platform/linux/root_mapping.h"
#include "qt_app.h"

namespace mossbit::native {
namespace {

TEST(RootMapping, PrimaryScreenBottomLeftIsTheOrigin) {
  struct Case {
    const char* name;
    std::vector<MappedScreen> screens;  // primary first
    double px, py;                      // a root pixel
    Point expected;                     // in points
  };
  const Case cases[] = {
      {"primary at the root origin", {{0, 0, 1280, 800, 1}}, 0, 800, {0, 0}},
      {"top-left pixel", {{0, 0, 1280, 800, 1}}, 0, 0, {0, 800}},
      // A second screen to the left: the primary starts at root x 1920.
      {"primary to the right", {{1920, 0, 1280, 1024, 1}, {0, 0, 1920, 1080, 1}}, 1920, 1024, {0, 0}},
      {"on the left screen", {{1920, 0, 1280, 1024, 1}, {0, 0, 1920, 1080, 1}}, 100, 1080, {-1820, -56}},
      // A screen above: the primary's top is at root y 600.
      {"primary below", {{0, 600, 1280, 800, 1}, {0, 0, 1024, 600, 1}}, 10, 1390, {10, 10}},
      {"on the screen above", {{0, 600, 1280, 800, 1}, {0, 0, 1024, 600, 1}}, 0, 0, {0, 1400}},
      // Two device pixels per point.
      {"scaled", {{0, 0, 1280, 800, 2}}, 200, 1500, {100, 50}},
      // A doubled screen right of a plain one: its corner stays at root x 3840
      // and only what lies right of it is halved.
      {"doubled screen to the right", {{0, 0, 3840, 2160, 1}, {3840, 0, 1920, 1080, 2}}, 3960, 200, {3900, 2060}},
      {"doubled primary to the right", {{3840, 0, 1920, 1080, 2}, {0, 0, 3840, 2160, 1}}, 3960, 2160, {60, 0}},
      {"plain screen beside a doubled primary", {{3840, 0, 1920, 1080, 2}, {0, 0, 3840, 2160, 1}}, 100, 2160, {-3740, -1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RootMapping m(c.screens);
    const Point p = m.rootToPoints(c.px, c.py);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x);
    EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    // And back.
    const Point r = m.pointsToRoot(p);
    EXPECT_DOUBLE_EQ(r.x, c.px);
    EXPECT_DOUBLE_EQ(r.y, c.py);
  }
}

TEST(RootMapping, RectanglesTurnAboutTheirBottomEdge) {
  // Primary to the right of a taller screen, so neither origin is the root's.
  const RootMapping m({{1920, 200, 1280, 800, 1}, {0, 0, 1920, 1200, 1}});
  // A window 300 x 100 whose top-left is 50 px below the primary's top edge.
  const Rect r = m.rootRectToPoints(2000, 250, 300, 100);
  EXPECT_EQ(r, Rect(80, 800 - 50 - 100, 300, 100));
  const Rect back = m.rectToRoot(r);
  EXPECT_EQ(back, Rect(2000, 250, 300, 100));
  const Rect logical = m.rectToLogical(r);
  EXPECT_EQ(logical, Rect(2000, 250, 300, 100));

  // On a doubled screen right of a plain one: the size halves, the corner
  // moves by half its distance from the screen's own corner.
  const RootMapping doubled({{0, 0, 3840, 2160, 1}, {3840, 0, 1920, 1080, 2}});
  const Rect d = doubled.rootRectToPoints(3960, 200, 400, 200);
  EXPECT_EQ(d, Rect(3900, 2160 - 100 - 100, 200, 100));
  EXPECT_EQ(doubled.rectToRoot(d), Rect(3960, 200, 400, 200));
}

TEST(RootMapping, BadInputGivesNoNumberThatIsNot) {
  const RootMapping m({{0, 0, 1280, 800, std::numeric_limits<double>::quiet_NaN()}});
  const Point p = m.rootToPoints(640, 400);
  EXPECT_DOUBLE_EQ(p.x, 640);  // a ratio that is not a number counts as 1
  EXPECT_DOUBLE_EQ(p.y, 400);
  EXPECT_TRUE(m.rootRectToPoints(std::numeric_limits<double>::infinity(), 0, 10, 10).isNull());
  const Point q = m.rootToPoints(std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  // No screens at all: a plain flip about the root origin.
  const RootMapping none;
  EXPECT_EQ(none.rootToPoints(5, 7), (Point{5, -7}));
}

// What the shell's menus are placed by: the toolkit's own screens when
// there is no X server (as in these tests).
TEST(RootMapping, ScreenPointsBecomeToolkitPositions) {
  ensureQtApp();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Points grow upwards from the primary screen's bottom left corner.
  EXPECT_EQ(pointsToToolkit(Point{100, 50}), (Point{screen.x() + 100.0, screen.y() + screen.height() - 50.0}));
  EXPECT_EQ(pointsToToolkit(Point{0, 0}), (Point{double(screen.x()), double(screen.y() + screen.height())}));
}

}  // namespace
}  // namespace mossbit::native
