// His panels away from X (the offscreen platform): frames, order, fades and
// the desktop tag; what X adds (stacking, input shapes) is tested end to end.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>

#include "platform/linux/x11_panels.h"
#include "qt_app.h"

namespace mossbit::native {
namespace {

class Content : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::creature; }
};

class Panels : public ::testing::Test {
 protected:
  void SetUp() override { ensureQtApp(); }
  X11Panels panels{nullptr, nullptr, nullptr};
};

TEST_F(Panels, FramesAreWholeAndOrderIsKept) {
  auto a = panels.create(std::make_shared<Content>(), Rect(10.4, 20.6, 240, 142.2));
  EXPECT_FALSE(a->isVisible());
  const Rect f = a->frame();
  EXPECT_EQ(f.width(), 240);
  EXPECT_EQ(f.height(), 142);
  EXPECT_EQ(f.x(), 10);
  // Nothing that is not a number reaches the window.
  a->setFrame(Rect(std::numeric_limits<double>::quiet_NaN(), 0, 10, 10));
  EXPECT_EQ(a->frame(), f);

  auto b = panels.create(std::make_shared<Content>(), Rect(0, 0, 10, 10));
  auto c = panels.create(std::make_shared<Content>(), Rect(0, 0, 10, 10));
  a->orderFront();
  b->orderBelow(*a);
  c->orderAbove(*b);
  ASSERT_EQ(panels.stack().size(), 3u);
  EXPECT_EQ(panels.stack()[0], b.get());
  EXPECT_EQ(panels.stack()[1], c.get());
  EXPECT_EQ(panels.stack()[2], a.get());
  EXPECT_TRUE(b->isVisible());
  c->orderOut();
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(panels.stack().size(), 2u);
  b.reset();  // a panel that goes leaves the order
  EXPECT_EQ(panels.stack().size(), 1u);
}

TEST_F(Panels, AFadeEndsWithItsCompletionUnlessAnotherTakesOver) {
  auto p = panels.create(std::make_shared<Content>(), Rect(0, 0, 50, 50));
  p->orderFront();
  int firstDone = 0, secondDone = 0;
  p->animateAlpha(0.0, 5.0, [&] { ++firstDone; });
  p->animateAlpha(0.25, 0.05, [&] { ++secondDone; });
  ASSERT_TRUE(runUntil([&] { return secondDone > 0; }));
  EXPECT_EQ(firstDone, 0);
  EXPECT_NEAR(p->alpha(), 0.25, 0.01);
  // A direct alpha stops a fade without its completion.
  p->animateAlpha(1.0, 5.0, [&] { ++firstDone; });
  p->setAlpha(7);  // clamped
  EXPECT_DOUBLE_EQ(p->alpha(), 1.0);
  runFor(100);
  EXPECT_EQ(firstDone, 0);
}

TEST_F(Panels, WithoutDesktopsEveryTagShows) {
  auto created = panels.create(std::make_shared<Content>(), Rect(0, 0, 50, 50));
  auto* p = static_cast<X11Panel*>(created.get());
  p->setDesktop(3);
  p->orderFront();
  EXPECT_TRUE(p->mapped());
  EXPECT_TRUE(p->shown());
  EXPECT_EQ(p->desktop(), 3u);
  p->setOnAllDesktops(true);
  EXPECT_TRUE(p->onAllDesktops());
  p->orderOut();
  EXPECT_FALSE(p->mapped());
  EXPECT_FALSE(p->shown());
}

}  // namespace
}  // namespace mossbit::native
