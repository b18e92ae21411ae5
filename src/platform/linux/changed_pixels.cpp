#include "platform/linux/changed_pixels.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mossbit::native {

namespace {
// Room left around what a window must show, in pixels: sideways he walks,
// up and down he bobs and hops.
constexpr int kRoomX = 64;
constexpr int kRoomY = 32;
}  // namespace

QRect changedPixels(const QImage& before, const QImage& now) {
  if (before.size() != now.size() || before.depth() != 32 || now.depth() != 32 || before.format() != now.format()) {
    return now.rect();
  }
  const int w = now.width(), h = now.height();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const std::uint32_t*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Only the columns outside those found so far need looking at.
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int r = w - 1;
    while (r > right && a[r] == b[r]) --r;
    right = std::max(right, r);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect drawnPixels(const QImage& image) {
  if (image.depth() != 32) return image.rect();
  const int w = image.width(), h = image.height();
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    int x = 0;
    while (x < w && row[x] == 0) ++x;
    if (x == w) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, x);
    int r = w - 1;
    while (r > right && row[r] == 0) --r;
    right = std::max(right, r);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect windowFor(const QRect& need, const QRect& panel, const QRect& current) {
  const QRect wanted = need.intersected(panel);
  if (wanted.isEmpty()) return current.isEmpty() ? QRect(panel.topLeft(), QSize(1, 1)) : current;
  const QRect roomy = wanted.adjusted(-kRoomX, -kRoomY, kRoomX, kRoomY);
  const bool covers = current.contains(wanted);
  const bool tooLarge = current.width() > 2 * roomy.width() || current.height() > 2 * roomy.height();
  if (covers && !tooLarge) return current;
  return roomy;
}

}  // namespace mossbit::native
