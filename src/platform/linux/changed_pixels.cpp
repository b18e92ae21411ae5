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

// Whether `n` pixels from `p` are all 0. memcmp against zeros is the
// library's wide compare, where a loop of pixel tests would go one by one.
bool allClear(const std::uint32_t* p, int n) {
  static constexpr std::uint32_t kZeros[256] = {};
  while (n > 0) {
    const int k = std::min(n, 256);
    if (std::memcmp(p, kZeros, static_cast<std::size_t>(k) * 4) != 0) return false;
    p += k;
    n -= k;
  }
  return true;
}

// Whether pixels [from, to) of two rows are the same.
bool sameSpan(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
  return to <= from || std::memcmp(a + from, b + from, static_cast<std::size_t>(to - from) * 4) == 0;
}

}  // namespace

QRect changedPixels(const QImage& before, const QImage& now, const QRect& within) {
  if (before.size() != now.size() || before.depth() != 32 || now.depth() != 32 || before.format() != now.format()) {
    return now.rect();
  }
  const QRect area = within.intersected(now.rect());
  if (area.isEmpty()) return {};
  const int w = area.width(), x0 = area.left();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* a = reinterpret_cast<const std::uint32_t*>(before.constScanLine(y)) + x0;
    const auto* b = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y)) + x0;
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Only the columns outside those found so far need looking at.
    if (!sameSpan(a, b, 0, left)) {
      int x = 0;
      while (a[x] == b[x]) ++x;
      left = x;
    }
    if (!sameSpan(a, b, right + 1, w)) {
      int r = w - 1;
      while (a[r] == b[r]) --r;
      right = r;
    }
  }
  if (top < 0) return {};
  return QRect(QPoint(x0 + left, top), QPoint(x0 + right, bottom));
}

QRect changedPixels(const QImage& before, const QImage& now) { return changedPixels(before, now, now.rect()); }

QRect drawnPixels(const QImage& image) {
  if (image.depth() != 32) return image.rect();
  const int w = image.width(), h = image.height();
  const auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); };
  // The first and last rows with anything, each looked for from its edge.
  int top = 0;
  while (top < h && allClear(row(top), w)) ++top;
  if (top == h) return {};
  int bottom = h - 1;
  while (allClear(row(bottom), w)) --bottom;  // the top row stops it at the latest
  // In the rows between, only the columns outside those found so far.
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint32_t* r = row(y);
    if (left > 0 && !allClear(r, left)) {
      int x = 0;
      while (r[x] == 0) ++x;
      left = x;
    }
    if (right < w - 1 && !allClear(r + right + 1, w - right - 1)) {
      int x = w - 1;
      while (r[x] == 0) --x;
      right = x;
    }
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void clearPixels(QImage& image, const QRect& area) {
  if (image.depth() != 32) {
    image.fill(Qt::transparent);
    return;
  }
  const QRect r = area.intersected(image.rect());
  if (r.isEmpty()) return;
  if (r == image.rect()) {
    image.fill(0u);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memset(image.scanLine(y) + static_cast<std::size_t>(r.left()) * 4, 0, bytes);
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
