// What a panel paints and sends: only drawings that changed, only the pixels
// that differ, and a window that shows the drawing wherever the panel goes.
// Away from X (offscreen) the panel keeps what its window would show.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drawing/panel_painters.h"
#include "platform/linux/changed_pixels.h"
#include "platform/linux/x11_panels.h"
#include "qt_app.h"

namespace mossbit::native {
namespace {

// A box of one colour, in the painter's coordinates (top left, y down).
// Of the kind whose window follows its drawing (the web strand's), unless told.
class Box : public PanelContent {
 public:
  explicit Box(PanelKind kind = PanelKind::webStrand) : kind_(kind) {}
  PanelKind kind() const override { return kind_; }
  bool drawingChanged() override {
    if (!tells) return true;
    const bool changed = !(drawn == std::make_pair(rect, rgba));
    drawn = {rect, rgba};
    return changed;
  }
  QRect rect{10, 10, 20, 20};
  QRgb rgba = qRgba(200, 40, 40, 255);
  bool tells = true;  // answers the comparison; otherwise always "changed"
  std::pair<QRect, QRgb> drawn{};

 private:
  PanelKind kind_;
};

class PanelSends : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ensureQtApp();
    for (const PanelKind kind : {PanelKind::webStrand, PanelKind::receipt}) {
      registerPanelPainter(kind, [](QPainter& p, PanelContent& c, QSizeF) {
        const Box& b = static_cast<Box&>(c);
        p.fillRect(b.rect, QColor::fromRgba(b.rgba));
      });
    }
  }
  X11Panels panels{nullptr, nullptr, nullptr};
  std::shared_ptr<Box> box = std::make_shared<Box>();
  std::unique_ptr<Panel> created = panels.create(box, Rect(100, 100, 120, 80));
  X11Panel& panel = static_cast<X11Panel&>(*created);

  X11Panels::Counts since(const X11Panels::Counts& before) const {
    const X11Panels::Counts& n = panels.counts();
    return {n.displays - before.displays, n.paints - before.paints, n.sends - before.sends,
            n.sentPixels - before.sentPixels};
  }
  // What the window must show: the drawing at the panel's place, nothing elsewhere.
  QImage expectedWindow() const {
    QImage want(panel.windowRect().size(), panel.drawing().format());
    want.fill(0);
    QPainter p(&want);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QImage drawing = panel.drawing();
    drawing.setDevicePixelRatio(1);
    p.drawImage(panel.panelRect().topLeft() - panel.windowRect().topLeft(), drawing);
    return want;
  }
  // The box painted afresh on a clear image: what the panel's drawing must be,
  // with nothing left over from drawings before.
  QImage freshDrawing() const {
    QImage want(panel.drawing().size(), panel.drawing().format());
    want.fill(0);
    QPainter p(&want);
    p.fillRect(box->rect, QColor::fromRgba(box->rgba));
    return want;
  }
};

TEST_F(PanelSends, OnlyAChangedDrawingIsPaintedAndOnlyItsChangedPixelsAreSent) {
  panel.orderFront();
  auto mark = panels.counts();
  panel.display();
  EXPECT_EQ(since(mark).paints, 0u) << "shown a moment ago: nothing new";
  EXPECT_EQ(since(mark).sends, 0u);

  box->rgba = qRgba(40, 200, 40, 255);
  mark = panels.counts();
  panel.display();
  EXPECT_EQ(since(mark).paints, 1u);
  EXPECT_EQ(since(mark).sends, 1u);
  EXPECT_EQ(since(mark).sentPixels, 20u * 20u) << "the box, no more";

  // A content that cannot tell is painted, and its pixels tell.
  box->tells = false;
  mark = panels.counts();
  panel.display();
  EXPECT_EQ(since(mark).paints, 1u);
  EXPECT_EQ(since(mark).sends, 0u);
  box->rect = QRect(12, 10, 20, 20);
  panel.display();
  EXPECT_EQ(since(mark).sends, 1u);
  EXPECT_EQ(since(mark).sentPixels, 22u * 20u) << "where it was and where it is";

  // Hidden, nothing is painted or sent; shown again, the drawing is whole.
  box->tells = true;
  panel.orderOut();
  box->rgba = qRgba(40, 40, 200, 255);
  mark = panels.counts();
  panel.display();
  EXPECT_EQ(since(mark).paints + since(mark).sends, 0u);
  panel.orderFront();
  EXPECT_EQ(since(mark).paints, 1u);
  EXPECT_EQ(panel.windowPixels(), expectedWindow());
}

TEST_F(PanelSends, MovingThePanelMovesTheDrawingAndTheWindowOnlyWhenItMust) {
  panel.orderFront();
  const QRect firstWindow = panel.windowRect();
  EXPECT_TRUE(panel.windowRect().contains(panel.panelRect().topLeft() + box->rect.topLeft()));
  EXPECT_LT(panel.windowRect().width() * panel.windowRect().height(), 120 * 80 * 2)
      << "the window is about what is drawn, not the whole panel";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool windowMoves;
  };
  const Rect f = panel.frame();
  const std::vector<Step> steps = {
      {"a step right", [&] { panel.setFrame(Rect(f.x() + 2, f.y(), 120, 80)); }, false},
      {"a new colour", [&] { box->rgba = qRgba(10, 10, 10, 128); }, false},
      {"a few steps up and left", [&] { panel.setFrame(Rect(f.x() - 5, f.y() + 7, 120, 80)); }, false},
      {"across the screen", [&] { panel.setFrame(Rect(f.x() + 400, f.y() + 50, 120, 80)); }, true},
      {"the box fills the panel", [&] { box->rect = QRect(0, 0, 120, 80); }, true},
      {"the box shrinks to a dot", [&] { box->rect = QRect(60, 40, 2, 2); }, true},
      {"nothing drawn", [&] { box->rect = QRect(); }, false},
      {"drawn again", [&] { box->rect = QRect(60, 40, 10, 10); }, false},
      {"a larger panel", [&] { panel.setFrame(Rect(f.x(), f.y(), 160, 100)); }, true},
  };
  QRect window = firstWindow;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    panel.display();
    EXPECT_EQ(panel.windowRect() != window, s.windowMoves);
    window = panel.windowRect();
    EXPECT_EQ(panel.windowPixels(), expectedWindow());
    EXPECT_EQ(panel.drawing(), freshDrawing());
  }
}

// A prop's panel is about the size of its drawing: its window is the panel,
// wherever the drawing lies in it, and goes where the panel goes.
TEST_F(PanelSends, APropsWindowIsItsPanel) {
  auto prop = std::make_shared<Box>(PanelKind::receipt);
  const auto made = panels.create(prop, Rect(300, 200, 120, 80));
  auto& propPanel = static_cast<X11Panel&>(*made);
  propPanel.orderFront();
  EXPECT_EQ(propPanel.windowRect(), propPanel.panelRect());
  prop->rect = QRect(100, 60, 5, 5);
  propPanel.setFrame(Rect(340, 180, 120, 80));
  propPanel.display();
  EXPECT_EQ(propPanel.windowRect(), propPanel.panelRect());
}

// Boxes that name their drawings: the same boxes are the same key, and with
// `inParts` each box is a part of its own.
class NamedBoxes : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::gift; }
  bool drawingChanged() override {
    const bool changed = boxes != drawn_;
    drawn_ = boxes;
    return changed;
  }
  int drawingParts() const override { return inParts ? static_cast<int>(boxes.size()) : 1; }
  std::uint64_t drawingKey(int part) const override {
    std::vector<Box> named = boxes;
    if (inParts) named = {boxes[static_cast<std::size_t>(part)]};
    auto [it, added] = keys_.try_emplace({inParts, named}, keys_.size() + 1);
    return it->second;
  }
  void paintPart(int part) override { part_ = part; }
  static void paint(QPainter& p, PanelContent& c, QSizeF) {
    const auto& n = static_cast<NamedBoxes&>(c);
    for (std::size_t i = 0; i < n.boxes.size(); ++i)
      if (n.part_ < 0 || static_cast<std::size_t>(n.part_) == i) p.fillRect(n.boxes[i].first, QColor::fromRgba(n.boxes[i].second));
  }
  using Box = std::pair<QRect, QRgb>;
  std::vector<Box> boxes;
  bool inParts = false;

 private:
  struct Less {
    bool operator()(const std::pair<bool, std::vector<Box>>& a, const std::pair<bool, std::vector<Box>>& b) const {
      const auto flat = [](const std::pair<bool, std::vector<Box>>& k) {
        std::vector<int> v{k.first};
        for (const Box& b : k.second) v.insert(v.end(), {b.first.x(), b.first.y(), b.first.width(), b.first.height(), static_cast<int>(b.second)});
        return v;
      };
      return flat(a) < flat(b);
    }
  };
  std::vector<Box> drawn_;
  int part_ = -1;
  mutable std::map<std::pair<bool, std::vector<Box>>, std::uint64_t, Less> keys_;
};

class KeptDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureQtApp();
    registerPanelPainter(PanelKind::gift, &NamedBoxes::paint);
    panel.orderFront();
  }
  X11Panels panels{nullptr, nullptr, nullptr};
  std::shared_ptr<NamedBoxes> boxes = std::make_shared<NamedBoxes>();
  std::unique_ptr<Panel> created = panels.create(boxes, Rect(100, 100, 120, 80));
  X11Panel& panel = static_cast<X11Panel&>(*created);

  // Shows `b` and answers how many paints and kept drawings it took.
  std::pair<std::uint64_t, std::uint64_t> show(const std::vector<NamedBoxes::Box>& b) {
    const X11Panels::Counts before = panels.counts();
    boxes->boxes = b;
    panel.display();
    return {panels.counts().paints - before.paints, panels.counts().reused - before.reused};
  }
  // The boxes painted afresh, whole, on a clear image, and the window holding them.
  ::testing::AssertionResult showsAFreshPainting() const {
    QImage want(panel.drawing().size(), panel.drawing().format());
    want.fill(0);
    QPainter p(&want);
    NamedBoxes::paint(p, *boxes, QSizeF());
    p.end();
    if (panel.drawing() != want) return ::testing::AssertionFailure() << "the drawing is not a fresh painting";
    QImage window(panel.windowRect().size(), want.format());
    window.fill(0);
    QPainter w(&window);
    w.setCompositionMode(QPainter::CompositionMode_Source);
    w.drawImage(panel.panelRect().topLeft() - panel.windowRect().topLeft(), want);
    w.end();
    if (panel.windowPixels() != window) return ::testing::AssertionFailure() << "the window shows something else";
    return ::testing::AssertionSuccess();
  }
};

const NamedBoxes::Box kRed{QRect(10, 10, 20, 20), qRgba(200, 40, 40, 255)};
const NamedBoxes::Box kGreen{QRect(50, 30, 30, 10), qRgba(40, 200, 40, 200)};
const NamedBoxes::Box kBlue{QRect(20, 15, 20, 20), qRgba(40, 40, 200, 255)};  // over the red one

// A drawing that comes round again is shown from what was kept of it, not
// painted: exactly the pixels a painting would give, in the drawing and in
// the window.
TEST_F(KeptDrawings, ADrawingThatComesRoundAgainIsNotPaintedAgain) {
  struct Step {
    const char* what;
    std::vector<NamedBoxes::Box> boxes;
    bool inParts;
    std::uint64_t paints, reused;
  };
  const std::vector<Step> steps = {
      {"red", {kRed}, false, 1, 0},
      {"green", {kGreen}, false, 1, 0},
      {"red again", {kRed}, false, 0, 1},
      {"both", {kRed, kGreen}, false, 1, 0},
      {"green again", {kGreen}, false, 0, 1},
      {"both again", {kRed, kGreen}, false, 0, 1},
      {"nothing, as when first shown", {}, false, 0, 1},
      {"red once more", {kRed}, false, 0, 1},
      // In parts: the parts not yet kept are painted alone, then put together.
      {"in parts", {kRed, kGreen}, true, 2, 1},
      {"one part new", {kBlue, kGreen}, true, 1, 1},
      {"parts that share pixels are painted whole", {kRed, kBlue}, true, 1, 0},
      {"the parts again", {kRed, kGreen}, true, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    boxes->inParts = s.inParts;
    const auto [paints, reused] = show(s.boxes);
    EXPECT_EQ(paints, s.paints);
    EXPECT_EQ(reused, s.reused);
    EXPECT_TRUE(showsAFreshPainting());
  }
}

// Kept drawings are of the panel's size: a panel of another size paints
// afresh. And they are bounded: a drawing crowded out by many newer ones is
// painted again when it comes back.
TEST_F(KeptDrawings, ANewSizeAndManyNewerDrawingsSendKeptOnesAway) {
  show({kRed});
  show({kGreen});
  panel.setFrame(Rect(100, 100, 160, 90));
  EXPECT_EQ(show({kRed}).first, 1u) << "another size";
  EXPECT_TRUE(showsAFreshPainting());
  for (int i = 0; i < 300; ++i) show({{QRect(i % 100, 5, 10, 10), qRgba(i, 100, 100, 255)}});
  EXPECT_EQ(show({kRed}).first, 1u) << "crowded out";
  EXPECT_TRUE(showsAFreshPainting());
  EXPECT_EQ(show({{QRect(99, 5, 10, 10), qRgba(299, 100, 100, 255)}}), std::make_pair(0ul, 1ul)) << "a recent one stays";
}

TEST(PixelRects, ChangedAndDrawnPixels) {
  QImage a(8, 6, QImage::Format_ARGB32_Premultiplied);
  a.fill(0);
  QImage b = a;
  EXPECT_TRUE(changedPixels(a, b).isEmpty());
  EXPECT_TRUE(drawnPixels(a).isEmpty());
  b.setPixel(2, 1, 0xff000000);
  b.setPixel(6, 4, 0x80102030);
  EXPECT_EQ(changedPixels(a, b), QRect(QPoint(2, 1), QPoint(6, 4)));
  EXPECT_EQ(drawnPixels(b), QRect(QPoint(2, 1), QPoint(6, 4)));
  b.setPixel(0, 5, 0x01000000);  // a faint corner counts
  EXPECT_EQ(changedPixels(a, b), QRect(QPoint(0, 1), QPoint(6, 5)));
  // Images that cannot be compared differ everywhere.
  EXPECT_EQ(changedPixels(a, QImage(8, 7, QImage::Format_ARGB32_Premultiplied)), QRect(0, 0, 8, 7));
  EXPECT_EQ(changedPixels(a, a.convertToFormat(QImage::Format_RGB888)), QRect(0, 0, 8, 6));
}

// Against pixel-by-pixel answers, on sparse images of many shapes: rows
// wider than the compare's chunk, marks at the edges, single pixels.
TEST(PixelRects, TheRectanglesAreThoseOfEveryPixel) {
  const auto slowDrawn = [](const QImage& im) {
    QRect r;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x)
        if (im.pixel(x, y) != 0) r |= QRect(x, y, 1, 1);
    return r;
  };
  const auto slowChanged = [](const QImage& a, const QImage& b, const QRect& within) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (within.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
  };
  std::uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(240, 142), QSize(600, 40), QSize(1, 50)}) {
    for (int round = 0; round < 20; ++round) {
      QImage a(size, QImage::Format_ARGB32_Premultiplied), b(size, QImage::Format_ARGB32_Premultiplied);
      a.fill(0);
      const int marks = next(4);
      for (int i = 0; i < marks; ++i) a.setPixel(next(size.width()), next(size.height()), 0x01000000u + next(255));
      b = a.copy();
      const int changes = next(4);
      for (int i = 0; i < changes; ++i) b.setPixel(next(size.width()), next(size.height()), 0xff000000u + next(255));
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " round " << round);
      EXPECT_EQ(drawnPixels(a), slowDrawn(a));
      EXPECT_EQ(drawnPixels(b), slowDrawn(b));
      EXPECT_EQ(changedPixels(a, b), slowChanged(a, b, a.rect()));

      // A rectangle anywhere, partly outside the images, empty or not.
      const QRect area(next(size.width() + 2) - 1, next(size.height() + 2) - 1, next(size.width() + 1), next(size.height() + 1));
      EXPECT_EQ(changedPixels(a, b, area), slowChanged(a, b, area));
      QImage c = b.copy();
      clearPixels(c, area);
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          ASSERT_EQ(c.pixel(x, y), area.contains(x, y) ? 0u : b.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(PixelRects, TheWindowStaysWhileItServesAndGetsRoomWhenItMoves) {
  const QRect panel(1000, 500, 240, 142);
  const QRect body(1100, 560, 40, 60);
  const QRect first = windowFor(body, panel, QRect());
  EXPECT_TRUE(first.contains(body.adjusted(-32, -16, 32, 16))) << "room to move in";
  struct Case {
    const char* what;
    QRect need;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"a little to the right", body.translated(6, 0), true},
      {"a little up", body.translated(0, -4), true},
      {"beyond the room", body.translated(90, 0), false},
      {"grown wide (a bubble)", body.adjusted(-100, -40, 100, 0), false},
      {"nothing to show", QRect(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect w = windowFor(c.need, panel, first);
    EXPECT_EQ(w == first, c.stays);
    if (!c.need.isEmpty()) {
      EXPECT_TRUE(w.contains(c.need.intersected(panel)));
    }
  }
  // After a wide bubble, the window shrinks back around him.
  const QRect wide = windowFor(body.adjusted(-100, -40, 100, 0), panel, first);
  EXPECT_LT(windowFor(body, panel, wide).width(), wide.width());
  // What lies outside the panel is never asked for.
  EXPECT_TRUE(panel.contains(windowFor(QRect(0, 0, 5000, 5000), panel, QRect()).intersected(panel)));
}

}  // namespace
}  // namespace mossbit::native
