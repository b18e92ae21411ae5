/*
 * Turns raw window properties, geometry and desktop file text into cleaned names, rectangles and
 * the desktop entry that fits a window. Nothing here keeps state between calls. The frame
 * functions build on one another: frameRect applies margins, visibleFrame chooses which margins to
 * give it, and moveAnchor measures against that result. Pixel rectangles have y growing downwards,
 * while visibleAboveBars works in points with y growing upwards.
 */
#include "platform/linux/x11_window_parse.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mossbit::native {

std::string plainText(std::string_view raw, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(raw.size(), maxBytes));
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass, so UTF-8 text survives. The size limit applies to what is left
    // after this.
    if (c < 0x20 || c == 0x7f) continue;
    out.push_back(ch);
  }
  // out[cut] is the first byte to go. With a limit of 4, "abc" plus a two-byte character is 5
  // bytes; out[4] is a continuation byte, so the cut moves to 3 and the whole character goes.
  if (out.size() > maxBytes) {
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so that no sequence is split.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

WmClass parseWmClass(const char* data, std::size_t length) {
  WmClass out;
  if (!data || length == 0) return out;
  const std::string_view all(data, length);
  const std::size_t nul = all.find('\0');
  // Without a NUL the whole value becomes the instance and the class stays empty.
  out.instance = plainText(all.substr(0, nul));
  if (nul != std::string_view::npos) {
    std::string_view rest = all.substr(nul + 1);
    rest = rest.substr(0, rest.find('\0'));
    out.className = plainText(rest);
  }
  return out;
}

// keptAbove counts for normal windows only, lifting them to the layer of floating ones; every
// other kind has a fixed layer.
int layerOf(WindowKind kind, bool keptAbove) {
  switch (kind) {
    case WindowKind::dock: return 20;
    case WindowKind::notification: return 25;
    case WindowKind::floating: return 3;
    case WindowKind::desktop: return -1;
    case WindowKind::normal: break;
  }
  return keptAbove ? 3 : 0;
}

Rect topLeftPoints(const RootMapping& mapping, const PixelRect& r) {
  const Rect p = mapping.rootRectToPoints(r.x, r.y, r.width, r.height);
  if (p.isNull()) return p;
  // Flips y against the first screen's height: on a height of 1000, a rect at y 100 and 50 tall
  // ends up at 850.
  const double height = mapping.screens().empty() ? 0 : mapping.screens().front().height;
  return Rect(p.x(), height - (p.y() + p.height()), p.width(), p.height());
}

std::optional<std::array<std::uint32_t, 4>> parseFrameExtents(const std::uint32_t* values, std::size_t count) {
  if (!values || count < 4) return std::nullopt;
  std::array<std::uint32_t, 4> e{values[0], values[1], values[2], values[3]};
  // One margin above 4096 discards all four, since the rest of such a set is no more believable.
  for (std::uint32_t v : e)
    if (v > 4096) return std::nullopt;
  return e;
}

// Extents grow the client outwards and the shadow shrinks it inwards. A client at x 100, 800 wide,
// with 5 left and right becomes x 95, width 810; with a shadow of 26 on both sides instead, x 126,
// width 748.
PixelRect frameRect(const PixelRect& client, const std::optional<std::array<std::uint32_t, 4>>& extents,
                    const std::optional<std::array<std::uint32_t, 4>>& shadow) {
  // 64-bit sums: a client near the coordinate limits cannot overflow.
  std::int64_t left = 0, right = 0, top = 0, bottom = 0;
  if (extents) {
    left += (*extents)[0];
    right += (*extents)[1];
    top += (*extents)[2];
    bottom += (*extents)[3];
  }
  if (shadow) {
    left -= (*shadow)[0];
    right -= (*shadow)[1];
    top -= (*shadow)[2];
    bottom -= (*shadow)[3];
  }
  const auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // A shadow larger than the client gives an empty rect, not a negative size.
  const std::int64_t width = std::max<std::int64_t>(0, std::int64_t(client.width) + left + right);
  const std::int64_t height = std::max<std::int64_t>(0, std::int64_t(client.height) + top + bottom);
  return PixelRect{clamp32(std::int64_t(client.x) - left), clamp32(std::int64_t(client.y) - top), clamp32(width),
                   clamp32(height)};
}

PixelRect visibleFrame(const PixelRect& clientOuter, const std::optional<PixelRect>& parentFrame,
                       const std::optional<std::array<std::uint32_t, 4>>& extents,
                       const std::optional<std::array<std::uint32_t, 4>>& shadow) {
  // Stated extents win over the parent's geometry, which is used only when there are none.
  if (extents || !parentFrame) return frameRect(clientOuter, extents, shadow);
  // How far the parent reaches beyond the client on each side (left, right,
  // top, bottom), as the extents would say; a side where it does not is none.
  const PixelRect& p = *parentFrame;
  const auto beyond = [](std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 4096)); };
  // A client at x 105, 800 wide, in a parent at x 100, 810 wide, gets 5 on the left and 910 - 905
  // = 5 on the right.
  const std::array<std::uint32_t, 4> around{
      beyond(std::int64_t(clientOuter.x) - p.x),
      beyond((std::int64_t(p.x) + p.width) - (std::int64_t(clientOuter.x) + clientOuter.width)),
      beyond(std::int64_t(clientOuter.y) - p.y),
      beyond((std::int64_t(p.y) + p.height) - (std::int64_t(clientOuter.y) + clientOuter.height))};
  std::optional<std::array<std::uint32_t, 4>> bare = shadow;
  if (bare)
    for (std::size_t i = 0; i < 4; ++i)
      if (around[i] > 0) (*bare)[i] = 0;  // the frame's edge shows there, not the shadow
  return frameRect(clientOuter, around, bare);
}

// The offset from the visible frame's corner to the client's corner moved out by its extents.
// Extents alone cancel out to 0; a left shadow of 26 with neither extents nor parent gives x -26,
// and a parent starting 5 to the left gives x 5.
PixelOffset moveAnchor(const PixelRect& clientOuter, const std::optional<PixelRect>& parentFrame,
                       const std::optional<std::array<std::uint32_t, 4>>& extents,
                       const std::optional<std::array<std::uint32_t, 4>>& shadow) {
  const PixelRect seen = visibleFrame(clientOuter, parentFrame, extents, shadow);
  std::int64_t x = clientOuter.x, y = clientOuter.y;
  if (extents) {
    x -= (*extents)[0];
    y -= (*extents)[2];
  }
  const auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return PixelOffset{clamp32(x - seen.x), clamp32(y - seen.y)};
}

std::optional<PixelRect> bottomStrut(const std::uint32_t* values, std::size_t count, std::int32_t rootHeight,
                                     const PixelRect& dockFrame) {
  if (!values || count < 4) return std::nullopt;
  const std::uint32_t bottom = values[3];
  // Zero means no space is reserved at the bottom, and a height above 16384 is taken as nonsense.
  if (bottom == 0 || bottom > 16384 || rootHeight <= 0) return std::nullopt;
  std::int64_t x0 = dockFrame.x, x1 = std::int64_t(dockFrame.x) + dockFrame.width;
  // Only the twelve-value form carries a horizontal range, and a reversed one is ignored;
  // otherwise the dock's own width serves. A range of 0 to 1919 with bottom 40 on a root 1080 high
  // gives x 0, y 1040, 1920 by 40.
  if (count >= 12 && values[11] >= values[10]) {
    x0 = values[10];
    x1 = std::int64_t(values[11]) + 1;  // the end is inclusive
  }
  if (x1 <= x0 || x1 - x0 > INT32_MAX) return std::nullopt;
  return PixelRect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(rootHeight - std::int64_t(bottom)),
                   static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(bottom)};
}

bool onBottomEdge(const PixelRect& r, const std::vector<PixelRect>& monitors) {
  if (r.width <= 0 || r.height <= 0) return false;
  const std::int64_t bottom = std::int64_t(r.y) + r.height;
  for (const PixelRect& m : monitors) {
    const std::int64_t mBottom = std::int64_t(m.y) + m.height;
    // Strict comparisons: a rect that only touches a monitor's side does not overlap it.
    const bool overlaps = std::int64_t(r.x) < std::int64_t(m.x) + m.width && std::int64_t(m.x) < std::int64_t(r.x) + r.width;
    // Two pixels of slack either way, so a bar ending at 1078 still counts on a monitor ending at
    // 1080.
    if (overlaps && bottom >= mBottom - 2 && bottom <= mBottom + 2) return true;
  }
  return false;
}

Rect visibleAboveBars(const Rect& frame, const Rect& visible, const std::vector<Rect>& bars) {
  double bottom = visible.minY();
  for (const Rect& b : bars) {
    // Only bars wider than tall that sit within 2 points of the frame's bottom edge count;
    // vertical bars are passed over.
    if (!(b.width() > b.height()) || std::abs(b.minY() - frame.minY()) > 2) continue;
    if (!(b.minX() < frame.maxX() && frame.minX() < b.maxX())) continue;
    bottom = std::max(bottom, b.maxY());
  }
  // A bar that adds nothing, or would leave no height at all, keeps the visible area as given.
  // Otherwise a bar up to 48 turns an area from 0 to 1080 into one from 48, 1032 high.
  if (!(bottom > visible.minY()) || !(bottom < visible.maxY())) return visible;
  return Rect(visible.minX(), bottom, visible.width(), visible.maxY() - bottom);
}

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal gets no end for `b`. The casts keep tolower from
  // receiving a negative value, which is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text, std::string id) {
  DesktopEntry e;
  e.id = std::move(id);
  bool inEntry = false, sawEntry = false, isApplication = false;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the entry, so a Name in an action group cannot replace the
      // application's.
      inEntry = line == "[Desktop Entry]";
      sawEntry = sawEntry || inEntry;
      continue;
    }
    if (!inEntry) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Keys match exactly, so a translated "Name[de]" is skipped. A repeated key overwrites the
    // earlier value, but nothing resets `hidden` once set.
    if (key == "Type") isApplication = value == "Application";
    else if (key == "Name") e.name = plainText(value);
    else if (key == "Icon") e.icon = plainText(value, 1024);
    else if (key == "StartupWMClass") e.startupWmClass = plainText(value);
    else if ((key == "NoDisplay" || key == "Hidden") && value == "true") e.hidden = true;
  }
  if (!sawEntry || !isApplication) return std::nullopt;
  return e;
}

// Passes run from the strongest hint to the weakest, and within each the first entry in the list
// wins. The result points into `entries`, so it is valid only while that vector is unchanged.
const DesktopEntry* matchDesktopEntry(const AppHints& hints, const std::vector<DesktopEntry>& entries) {
  const auto findIf = [&](auto pred) -> const DesktopEntry* {
    auto it = std::find_if(entries.begin(), entries.end(), pred);
    return it == entries.end() ? nullptr : &*it;
  };
  for (const std::string* exact : {&hints.gtkApplicationId, &hints.kdeDesktopFile}) {
    if (exact->empty()) continue;
    if (auto* e = findIf([&](const DesktopEntry& d) { return d.id == *exact; })) return e;
  }
  // The class is tried against every entry before the instance gets a turn. Empty names are
  // skipped, or they would match entries that have no StartupWMClass.
  for (const std::string* name : {&hints.wmClass, &hints.wmInstance}) {
    if (name->empty()) continue;
    if (auto* e = findIf([&](const DesktopEntry& d) { return d.startupWmClass == *name; })) return e;
  }
  for (const std::string* name : {&hints.wmClass, &hints.wmInstance}) {
    if (name->empty()) continue;
    if (auto* e = findIf([&](const DesktopEntry& d) { return equalNoCase(d.id, *name); })) return e;
  }
  // Last resort: the part after the final dot, so class "viewer" finds the id
  // "org.example.Viewer".
  if (!hints.wmClass.empty()) {
    if (auto* e = findIf([&](const DesktopEntry& d) {
          const std::size_t dot = d.id.rfind('.');
          return dot != std::string::npos && equalNoCase(std::string_view(d.id).substr(dot + 1), hints.wmClass);
        }))
      return e;
  }
  return nullptr;
}

}  // namespace mossbit::native
