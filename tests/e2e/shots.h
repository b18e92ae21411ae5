#pragma once
// Screenshots and window frames for the end-to-end tests: a screenshot as
// RGB pixels with his default colour found in it, a window's outer frame,
// and moving a window by its outer frame.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness.h"

namespace e2e {

// A screenshot as RGB pixels.
struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool coral(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
    // His default colour, (0.98, 0.45, 0.40), allowing for shading.
    return std::abs(p[0] - 250) < 35 && std::abs(p[1] - 115) < 40 && std::abs(p[2] - 102) < 40;
  }
  int coralIn(int x0, int y0, int x1, int y1) const {  // inclusive-exclusive box
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += coral(x, y);
    return n;
  }
};

inline std::optional<Shot> screenshot(const e2e::Desktop& desk, const std::string& name) {
  auto px = desk.screenshotPixels(name);
  if (!px) return std::nullopt;
  return Shot{px->width, px->height, std::move(px->rgb)};
}

struct Box {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool empty() const { return maxX < 0; }
};

// Within the box from (x0, y0) to (x1, y1), exclusive.
inline Box coralBox(const Shot& s, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x)
      if (s.coral(x, y)) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
      }
  return b;
}

inline Box coralBox(const Shot& s) { return coralBox(s, 0, 0, s.width, s.height); }

// Whether he shows on a window's top edge (the frame's top row `top`): his
// body above it, his lowest pixels at the edge, and nothing of him further
// down to `below`, except legs that dangle over the edge as he sits there.
inline bool standsOn(const Shot& s, int top, int below) {
  constexpr int kDangle = 16;  // rows his sitting legs reach below the edge
  const Box him = coralBox(s);
  if (him.empty() || him.maxY < top - 12 || him.maxY > top + kDangle) return false;
  const int above = s.coralIn(0, 0, s.width, top + 2);
  const int legs = s.coralIn(0, top + 2, s.width, top + kDangle + 1);
  return legs * 4 <= above && s.coralIn(0, top + kDangle + 1, s.width, below) == 0;
}

// A screenshot that shows him standing on the edge at row `top`, taken up to
// `tries` times half a second apart (a pose can lift him off it for a moment).
inline std::optional<Shot> standingOn(const e2e::Desktop& desk, const std::string& name, int top, int below,
                                      int tries = 8) {
  for (int i = 0; i < tries; ++i) {
    auto s = screenshot(desk, name);
    if (s && standsOn(*s, top, below)) return s;
    e2e::sleepFor(0.5);
  }
  return std::nullopt;
}

// A screenshot that shows him on the edge at row `top`: his body just above
// it and his feet at it. What lies below is not looked at: title bars there
// show the terminal's icon in colours like his, and the tray his own icon.
inline std::optional<Shot> shownOn(const e2e::Desktop& desk, const std::string& name, int top) {
  for (int i = 0; i < 8; ++i) {
    auto s = screenshot(desk, name);
    if (s) {
      const Box him = coralBox(*s, 0, top - 80, s->width, top + 3);
      if (!him.empty() && him.maxY >= top - 12 && s->coralIn(0, top - 80, s->width, top + 3) >= 200) return s;
    }
    e2e::sleepFor(0.5);
  }
  return std::nullopt;
}

// The middle of him where a screenshot shows him standing on a bar whose
// top is the row `bar` (or the screen's bottom); none when none does.
inline std::optional<std::pair<int, int>> middleOfHim(const e2e::Desktop& desk, const std::string& shotName, int bar) {
  const auto onBar = shownOn(desk, shotName, bar);
  if (!onBar) return std::nullopt;
  // Above the bar only: his tray icon sits in it.
  const Box him = coralBox(*onBar, 0, bar - 80, onBar->width, bar - 2);
  return std::pair{(him.minX + him.maxX) / 2, (him.minY + him.maxY) / 2};
}

// Takes him where a screenshot shows him standing on a bar whose top is the
// row `bar`, carries him over the window whose top is the row `top` (at
// `dropX`, else straight up) and lets go 60 rows above it. Pressed at once,
// before a pointer resting on him startles him away; he may walk off between
// the screenshot and the press, so up to five times. The index just past
// the line of his landing; none when he never landed.
inline std::optional<std::size_t> carriedOffTheBar(const e2e::Desktop& desk, e2e::App& app,
                                                   const std::string& shotName, int bar, std::optional<int> dropX,
                                                   int top) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto middle = middleOfHim(desk, shotName, bar);
    if (!middle) return std::nullopt;
    const auto [grabX, grabY] = *middle;
    const std::string x = std::to_string(dropX.value_or(grabX));
    const std::size_t beforeCarry = app.log().size();
    if (desk.xdotool({"mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1", "sleep", "0.2",
                      "mousemove", x, std::to_string(top - 80), "sleep", "0.2", "mousemove", x,
                      std::to_string(top - 60), "sleep", "0.2", "mouseup", "1", "mousemove", "5", "5"}) != 0)
      return std::nullopt;
    if (auto landed = app.log().waitForIndex("^(land on window|dropped onto a ledge)", 5, beforeCarry)) return landed;
  }
  return std::nullopt;
}

// The windows of his own panel that are shown (one at most): the window
// follows his drawing, so it is known by its name, never by its size.
inline std::vector<std::string> creatureWindows(const e2e::Desktop& desk) {
  std::istringstream in(
      desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^mossbit creature$"}).out);
  std::vector<std::string> ids;
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}

// Where his colour shows within a window (his panel's), once two
// screenshots in a row agree on it (within two pixels), so that he stands still; none when he
// does not within `seconds`.
inline std::optional<Box> stillIn(const e2e::Desktop& desk, const std::string& window, double seconds) {
  const auto shows = [&]() -> std::optional<Box> {
    const auto g = desk.windowGeometry(window);
    if (!g) return std::nullopt;
    const auto shot = screenshot(desk, "still-in");
    if (!shot) return std::nullopt;
    const Box b = coralBox(*shot, g->x, g->y, g->x + g->width, g->y + g->height);
    if (b.empty()) return std::nullopt;
    return b;
  };
  std::optional<Box> found;
  e2e::waitUntil(
      [&] {
        const auto a = shows();
        e2e::sleepFor(0.1);
        const auto b = shows();
        // A pixel or two of give: a breath or a squash is no step.
        const auto near = [](int p, int q) { return std::abs(p - q) <= 2; };
        if (!a || !b || !near(a->minX, b->minX) || !near(a->maxX, b->maxX) || !near(a->minY, b->minY) ||
            !near(a->maxY, b->maxY))
          return false;
        found = b;
        return true;
      },
      seconds);
  return found;
}

// An xterm of `geometry` ("80x20+200+150", in character cells) titled
// `title`, once it shows; its id is empty when it does not. For window
// managers that tile it (i3), where Desktop::openXterm would wait for a size
// and a place that never come.
struct StartedXterm {
  std::string id;
  e2e::Process* process = nullptr;
};
inline StartedXterm startXterm(e2e::Desktop& desk, const std::string& title, const std::string& geometry) {
  StartedXterm t;
  t.process = &desk.spawn({"xterm", "-T", title, "-geometry", geometry, "-e", "sleep", "100000"});
  std::string out;
  if (desk.xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &out) == 0)
    t.id = out.substr(0, out.find('\n'));
  return t;
}

// The top-level window holding a window (the window manager's frame, or the
// window itself when it is not reparented), in decimal; none when it cannot
// be read.
inline std::optional<std::string> topLevelOf(const e2e::Desktop& desk, const std::string& id) {
  std::string window = id;
  for (int depth = 0; depth < 8; ++depth) {
    const std::string tree = desk.runCommand({"xwininfo", "-tree", "-id", window}).out;
    const auto at = tree.find("Parent window id:");
    if (at == std::string::npos) return std::nullopt;
    const std::string line = tree.substr(at, tree.find('\n', at) - at);
    if (line.find("(the root window)") != std::string::npos) return window;
    const auto parent = line.find("0x");
    if (parent == std::string::npos) return std::nullopt;
    window = std::to_string(std::stoul(line.substr(parent), nullptr, 16));
  }
  return std::nullopt;
}

// A window's rectangle with its own border, as xwininfo tells it.
inline std::optional<e2e::WindowGeometry> outerOf(const e2e::Desktop& desk, const std::string& id) {
  const std::string info = desk.runCommand({"xwininfo", "-id", id}).out;
  const auto x = e2e::numberIn(info, R"(Absolute upper-left X:\s+(-?[0-9]+))");
  const auto y = e2e::numberIn(info, R"(Absolute upper-left Y:\s+(-?[0-9]+))");
  const auto w = e2e::numberIn(info, R"(Width:\s+([0-9]+))");
  const auto h = e2e::numberIn(info, R"(Height:\s+([0-9]+))");
  const auto b = e2e::numberIn(info, R"(Border width:\s+([0-9]+))");
  if (!x || !y || !w || !h || !b) return std::nullopt;
  // xwininfo places the border's outer corner; the size is inside it.
  return e2e::WindowGeometry{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w + 2 * *b),
                             static_cast<int>(*h + 2 * *b)};
}

// The window's outer frame (decorations included), root pixels: the window
// grown by the frame extents its window manager names, or, naming none (i3),
// the frame it took the window into.
inline std::optional<e2e::WindowGeometry> frameOf(const e2e::Desktop& desk, const std::string& id) {
  const auto r = desk.runCommand({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
  const auto eq = r.out.find('=');
  if (eq == std::string::npos) {
    const auto top = topLevelOf(desk, id);
    return top ? outerOf(desk, *top) : std::nullopt;
  }
  auto g = outerOf(desk, id);
  if (!g) return std::nullopt;
  int l = 0, rt = 0, t = 0, b = 0;
  std::string nums = r.out.substr(eq + 1);
  for (char& c : nums)
    if (c == ',') c = ' ';
  std::istringstream(nums) >> l >> rt >> t >> b;
  return e2e::WindowGeometry{g->x - l, g->y - t, g->width + l + rt, g->height + t + b};
}

// Moves a window so that its outer frame's top-left corner is at (x, y): a
// move may place the frame or the client, so move once, see where the frame
// went, and move again by the difference.
inline void moveFrameTo(const e2e::Desktop& desk, const std::string& id, int x, int y) {
  desk.xdotool({"windowmove", "--sync", id, std::to_string(x), std::to_string(y)});
  e2e::sleepFor(0.2);
  const auto f = frameOf(desk, id);
  if (!f) return;
  desk.xdotool({"windowmove", "--sync", id, std::to_string(x - (f->x - x)), std::to_string(y - (f->y - y))});
  e2e::sleepFor(0.2);
}

// Where a move puts a window's frame depends on the window manager: the
// offset between the corner asked for and the frame's corner it gives, found
// by one move to the frame's own corner. None when the frame cannot be read.
struct MoveOffset {
  int x = 0, y = 0;
};
inline std::optional<MoveOffset> moveOffset(const e2e::Desktop& desk, const std::string& id) {
  const auto f = frameOf(desk, id);
  if (!f) return std::nullopt;
  desk.xdotool({"windowmove", "--sync", id, std::to_string(f->x), std::to_string(f->y)});
  e2e::sleepFor(0.3);
  const auto probed = frameOf(desk, id);
  if (!probed) return std::nullopt;
  return MoveOffset{f->x - probed->x, f->y - probed->y};
}

// Moves a window's frame slowly by (dx, dy) pixels, as another program
// would: 3 pixels every 60 ms, each move waited for. The frame where it
// ended; none when it cannot be read.
inline std::optional<e2e::WindowGeometry> moveFrameSlowly(const e2e::Desktop& desk, const std::string& id,
                                                          MoveOffset offset, int dx, int dy) {
  const auto f = frameOf(desk, id);
  if (!f) return std::nullopt;
  const int n = std::max(1, std::max(std::abs(dx), std::abs(dy)) / 3);
  std::vector<std::string> steps;
  for (int i = 1; i <= n; ++i)
    steps.insert(steps.end(), {"windowmove", "--sync", id, std::to_string(f->x + offset.x + dx * i / n),
                               std::to_string(f->y + offset.y + dy * i / n), "sleep", "0.06"});
  desk.xdotool(steps);
  return frameOf(desk, id);
}

// A point in root pixels (or in points, where a test says so).
struct Where {
  double x = 0, y = 0;
};

// Where the pointer is, root pixels.
inline std::optional<Where> pointerAt(const e2e::Desktop& desk) {
  std::string out;
  if (desk.xdotool({"getmouselocation", "--shell"}, &out) != 0) return std::nullopt;
  const auto x = e2e::numberIn(out, "X=(-?[0-9]+)");
  const auto y = e2e::numberIn(out, "Y=(-?[0-9]+)");
  if (!x || !y) return std::nullopt;
  return Where{*x, *y};
}

// Moves the pointer from `from` to `to` in steps of about 4 pixels, one step
// every 12 ms: an approach, not a jab. He takes the pointer for a jab when it
// comes more than 5 points nearer his head from one frame to the next, and
// faster than 1200 points a second. On a busy machine his frames bunch up, so
// that one of them can come a millisecond after the last; a single step of
// 4 is never a jab however short that frame, and two steps in one frame
// mean the frame lasted 12 ms or more, too slow for one.
inline void glide(const e2e::Desktop& desk, Where from, Where to) {
  const double d = std::hypot(to.x - from.x, to.y - from.y);
  const int n = std::max(1, static_cast<int>(std::ceil(d / 4)));
  std::vector<std::string> args;
  for (int i = 1; i <= n; ++i) {
    const double f = static_cast<double>(i) / n;
    args.insert(args.end(), {"mousemove", std::to_string(std::lround(from.x + (to.x - from.x) * f)),
                             std::to_string(std::lround(from.y + (to.y - from.y) * f)), "sleep", "0.012"});
  }
  desk.xdotool(args);
}

// Glides the pointer to (x, y), a point on him: from wherever it is when
// that is near, else from a point put at once 160 pixels short of it, further
// than a jab reaches at his default size (three units, 132 points from his
// head), so that the glide is short and he has little time to walk off.
inline void glideTo(const e2e::Desktop& desk, int x, int y) {
  constexpr double kFrom = 160;
  const Where to{static_cast<double>(x), static_cast<double>(y)};
  Where from = pointerAt(desk).value_or(to);
  const double d = std::hypot(from.x - to.x, from.y - to.y);
  if (d > kFrom) {
    from = Where{to.x + (from.x - to.x) * kFrom / d, to.y + (from.y - to.y) * kFrom / d};
    desk.xdotool({"mousemove", std::to_string(std::lround(from.x)), std::to_string(std::lround(from.y))});
  }
  glide(desk, from, to);
}

}  // namespace e2e
