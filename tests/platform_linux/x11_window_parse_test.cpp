#include "platform/linux/x11_window_parse.h"

#include <gtest/gtest.h>

namespace mossbit::native {
namespace {

TEST(X11WindowParse, WmClassWithAndWithoutTerminators) {
  const char both[] = "xterm\0XTerm\0";
  WmClass c = parseWmClass(both, sizeof(both) - 1);
  EXPECT_EQ(c.instance, "xterm");
  EXPECT_EQ(c.className, "XTerm");
  c = parseWmClass("xterm\0XTerm", 11);  // last terminator missing
  EXPECT_EQ(c.className, "XTerm");
  c = parseWmClass("only", 4);
  EXPECT_EQ(c.instance, "only");
  EXPECT_EQ(c.className, "");
  c = parseWmClass(nullptr, 5);
  EXPECT_EQ(c.instance, "");
  c = parseWmClass("a\nb\0C\x1b[31m\0", 12);  // control characters dropped
  EXPECT_EQ(c.instance, "ab");
  EXPECT_EQ(c.className, "C[31m");
}

TEST(X11WindowParse, PlainTextNeverSplitsACharacter) {
  EXPECT_EQ(plainText("h\xc3\xa9llo", 2), "h");
  EXPECT_EQ(plainText("h\xc3\xa9llo", 3), "h\xc3\xa9");
  EXPECT_EQ(plainText(std::string(1000, 'x')).size(), 256u);
}

TEST(X11WindowParse, FramesGrowByTheirExtents) {
  const PixelRect client{100, 200, 300, 400};
  const std::uint32_t extents[] = {2, 3, 25, 4};
  const auto e = parseFrameExtents(extents, 4);
  EXPECT_EQ(frameRect(client, e), (PixelRect{98, 175, 305, 429}));
  EXPECT_EQ(frameRect(client, std::nullopt), client);  // no extents: the client's own
  EXPECT_EQ(parseFrameExtents(extents, 3), std::nullopt);
  const std::uint32_t absurd[] = {2, 3, 0xFFFFFFFFu, 4};
  EXPECT_EQ(parseFrameExtents(absurd, 4), std::nullopt);
  // A client-side decorated window: its shadow margins are not window.
  const std::array<std::uint32_t, 4> shadow{20, 20, 10, 30};
  EXPECT_EQ(frameRect(client, std::nullopt, shadow), (PixelRect{120, 210, 260, 360}));
  EXPECT_EQ(frameRect(PixelRect{0, 0, 30, 30}, std::nullopt, shadow).width, 0);
  // Near the coordinate limit nothing wraps around.
  const PixelRect far{INT32_MIN + 1, 0, 10, 10};
  EXPECT_EQ(frameRect(far, e).x, INT32_MIN);
}

// The window as shown, and the corner a move asks the window manager to
// place, as the window managers here frame an xterm (root pixels as xwininfo
// gives them) and for a client-side decorated window.
TEST(X11WindowParse, TheShownFrameAndTheCornerAMovePlaces) {
  using Extents = std::optional<std::array<std::uint32_t, 4>>;
  struct Case {
    const char* what;
    PixelRect client;  // with its own border
    std::optional<PixelRect> parent;
    Extents extents, shadow;
    PixelRect shown;
    PixelOffset anchor;
  };
  const Case cases[] = {
      {"openbox", {301, 220, 484, 316}, PixelRect{300, 200, 486, 341}, std::array<std::uint32_t, 4>{1, 1, 20, 5},
       std::nullopt, {300, 200, 486, 341}, {0, 0}},
      // The frame is bordered: its size counts the border, the extents too.
      {"fluxbox", {301, 220, 484, 316}, PixelRect{300, 200, 486, 340}, std::array<std::uint32_t, 4>{1, 1, 20, 4},
       std::nullopt, {300, 200, 486, 340}, {0, 0}},
      // No extents: the frame holding the client, title bar and all, and a
      // move places the client's outer corner.
      {"i3", {302, 218, 486, 318}, PixelRect{300, 200, 490, 338}, std::nullopt, std::nullopt,
       {300, 200, 490, 338}, {2, 18}},
      {"not reparented", {100, 100, 200, 100}, std::nullopt, std::nullopt, std::nullopt, {100, 100, 200, 100}, {0, 0}},
      {"shadowed", {100, 100, 200, 100}, std::nullopt, std::nullopt, std::array<std::uint32_t, 4>{20, 20, 10, 30},
       {120, 110, 160, 60}, {-20, -10}},
      {"shadowed, extents", {100, 100, 200, 100}, PixelRect{95, 80, 210, 125},
       std::array<std::uint32_t, 4>{5, 5, 20, 5}, std::array<std::uint32_t, 4>{20, 20, 10, 30}, {115, 90, 170, 85},
       {-20, -10}},
      // A title bar above a shadowed client: the bar shows, the shadow
      // elsewhere does not.
      {"shadowed in a frame", {300, 220, 200, 100}, PixelRect{300, 200, 200, 120}, std::nullopt,
       std::array<std::uint32_t, 4>{20, 20, 10, 30}, {320, 200, 160, 90}, {-20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(visibleFrame(c.client, c.parent, c.extents, c.shadow), c.shown);
    EXPECT_EQ(moveAnchor(c.client, c.parent, c.extents, c.shadow), c.anchor);
  }
}

TEST(X11WindowParse, LayersByKind) {
  EXPECT_EQ(layerOf(WindowKind::normal, false), 0);
  EXPECT_EQ(layerOf(WindowKind::normal, true), 3);
  EXPECT_EQ(layerOf(WindowKind::floating, false), 3);
  EXPECT_EQ(layerOf(WindowKind::dock, true), 20);
  EXPECT_EQ(layerOf(WindowKind::notification, false), 25);
  EXPECT_NE(layerOf(WindowKind::desktop, false), 0);
}

TEST(X11WindowParse, BottomStrut) {
  const PixelRect dock{500, 1040, 900, 40};
  std::uint32_t partial[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 480, 1439};
  EXPECT_EQ(bottomStrut(partial, 12, 1080, dock), (PixelRect{480, 1040, 960, 40}));
  EXPECT_EQ(bottomStrut(partial, 4, 1080, dock), (PixelRect{500, 1040, 900, 40}));  // plain strut: the dock's width
  partial[11] = 10;  // end before start
  EXPECT_EQ(bottomStrut(partial, 12, 1080, dock), (PixelRect{500, 1040, 900, 40}));
  partial[3] = 0;
  EXPECT_EQ(bottomStrut(partial, 12, 1080, dock), std::nullopt);
  EXPECT_EQ(bottomStrut(partial, 2, 1080, dock), std::nullopt);
}

TEST(X11WindowParse, BottomEdgeOfAnyMonitor) {
  // The primary monitor is not at the root origin.
  const std::vector<PixelRect> monitors{{1280, 0, 1920, 1080}, {0, 200, 1280, 1024}};
  EXPECT_TRUE(onBottomEdge({1500, 1040, 800, 40}, monitors));
  EXPECT_TRUE(onBottomEdge({100, 1184, 800, 40}, monitors));
  EXPECT_FALSE(onBottomEdge({100, 1040, 800, 40}, monitors));  // bottom of the other monitor's x-range
  EXPECT_FALSE(onBottomEdge({1500, 1040, 0, 40}, monitors));
}

// A dock's bar along a screen's bottom ends the visible frame at its top,
// reserved or not; other docks leave it as it is.
TEST(X11WindowParse, VisibleFrameEndsAboveABottomBar) {
  const Rect frame(0, 0, 1280, 800);
  const Rect full = frame;
  const Rect strutted(0, 24, 1280, 776);  // the work area leaves out a 24-point strip
  struct Case {
    const char* what;
    Rect visible;
    std::vector<Rect> bars;
    double bottom;
  };
  for (const Case& c : std::vector<Case>{
           {"no bar", full, {}, 0},
           {"a launcher panel that reserves nothing", full, {Rect(320, 0, 640, 48)}, 48},
           {"a bar a point off the bottom", full, {Rect(0, 1.5, 1280, 20)}, 21.5},
           {"the highest of two", full, {Rect(0, 0, 1280, 20), Rect(500, 0, 280, 56)}, 56},
           {"a bar within the work area's strip", strutted, {Rect(0, 0, 1280, 24)}, 24},
           {"a taller bar than its strut", strutted, {Rect(0, 0, 1280, 40)}, 40},
           {"a bar floating above the bottom", full, {Rect(0, 10, 1280, 20)}, 0},
           {"a top panel", full, {Rect(0, 776, 1280, 24)}, 0},
           {"a side panel reaching the bottom", full, {Rect(0, 0, 48, 800)}, 0},
           {"a bar of another screen", full, {Rect(1280, 0, 1920, 30)}, 0},
           {"a bar as high as the screen", full, {Rect(0, 0, 2000, 800)}, 0},
       }) {
    const Rect v = visibleAboveBars(frame, c.visible, c.bars);
    const double bottom = c.bottom > c.visible.minY() ? c.bottom : c.visible.minY();
    EXPECT_EQ(v, Rect(0, bottom, 1280, 800 - bottom)) << c.what;
  }
}

TEST(X11WindowParse, DesktopEntries) {
  const auto e = parseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
      "Icon=org.gnome.TextEditor\nExec=rm -rf %u\nStartupWMClass=gnome-text-editor\n\n[Desktop Action new]\n"
      "Name=New Window\n",
      "org.gnome.TextEditor");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "Text Editor");
  EXPECT_EQ(e->icon, "org.gnome.TextEditor");
  EXPECT_EQ(e->startupWmClass, "gnome-text-editor");
  EXPECT_FALSE(e->hidden);
  EXPECT_FALSE(parseDesktopEntry("[Desktop Entry]\nType=Link\nName=x\n", "x"));
  EXPECT_FALSE(parseDesktopEntry("Type=Application\n", "x"));
  EXPECT_TRUE(parseDesktopEntry("[Desktop Entry]\r\nType=Application\r\nNoDisplay=true\r\n", "x")->hidden);
}

TEST(X11WindowParse, MatchingWindowsToEntries) {
  std::vector<DesktopEntry> entries(4);
  entries[0].id = "org.gnome.Terminal";
  entries[1].id = "firefox";
  entries[2].id = "code";
  entries[2].startupWmClass = "Code";
  entries[3].id = "org.kde.konsole";
  struct Case {
    AppHints hints;
    const char* id;  // nullptr: no match
  } cases[] = {
      {{"org.gnome.Terminal", "", "gnome-terminal-server", "Gnome-terminal"}, "org.gnome.Terminal"},
      {{"", "org.kde.konsole", "konsole", "konsole"}, "org.kde.konsole"},
      {{"", "", "code", "Code"}, "code"},                 // StartupWMClass
      {{"", "", "Navigator", "Firefox"}, "firefox"},      // id equal to the class, any case
      {{"", "", "konsole", "Konsole"}, "org.kde.konsole"},  // last dotted part
      {{"", "", "xterm", "XTerm"}, nullptr},
      {{"no.such.app", "", "", ""}, nullptr},
  };
  for (const Case& c : cases) {
    const DesktopEntry* e = matchDesktopEntry(c.hints, entries);
    if (!c.id) {
      EXPECT_EQ(e, nullptr) << c.hints.wmClass;
    } else {
      ASSERT_NE(e, nullptr) << c.id;
      EXPECT_EQ(e->id, c.id);
    }
  }
}

}  // namespace
}  // namespace mossbit::native

namespace mossbit::native {
namespace {

// The tracker's own conversion, H - (y + height) against the primary height.
Rect programRect(const Rect& topLeft, double primaryHeight) {
  return Rect(topLeft.x(), primaryHeight - (topLeft.y() + topLeft.height()), topLeft.width(), topLeft.height());
}

TEST(X11WindowParse, TopLeftPointsWithThePrimaryAwayFromTheRootOrigin) {
  // Primary 1920x1080 at root (1280, 0); a 1280x1024 monitor on its left, 176 lower.
  const RootMapping mapping({{1280, 0, 1920, 1080, 1}, {0, 176, 1280, 1024, 1}});
  // A window at the primary's top-left corner.
  EXPECT_EQ(programRect(topLeftPoints(mapping, {1280, 0, 400, 300}), 1080), Rect(0, 780, 400, 300));
  // A window resting on the left monitor's bottom (root y 1200 = 120 below the primary's bottom).
  EXPECT_EQ(programRect(topLeftPoints(mapping, {100, 1000, 300, 200}), 1080), Rect(-1180, -120, 300, 200));
  // Far off every screen, and zero-sized: finite numbers, no surprises.
  const Rect far = programRect(topLeftPoints(mapping, {INT32_MAX - 10, INT32_MIN + 10, 0, 0}), 1080);
  EXPECT_TRUE(isFinite(far));
  EXPECT_EQ(far.width(), 0);
}

TEST(X11WindowParse, TopLeftPointsOnAScaledPrimary) {
  const RootMapping mapping({{0, 0, 1280, 720, 2}});  // 2560x1440 device pixels
  EXPECT_EQ(programRect(topLeftPoints(mapping, {200, 400, 600, 300}), 720), Rect(100, 370, 300, 150));
}

}  // namespace
}  // namespace mossbit::native
