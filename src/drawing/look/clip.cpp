/*
 * Cuts the holes out of the bounds one at a time: each pass rewrites the pieces left so far, less
 * one hole, into the second buffer and swaps the two.
 */
#include "drawing/look/clip.h"

namespace mossbit {

// `out` and `scratch` must be different vectors, since one is cleared while the other is read.
void visibleRects(const std::vector<Rect>& holes, const Rect& bounds, std::vector<Rect>& out,
                  std::vector<Rect>& scratch) {
  out.clear();
  out.push_back(bounds);
  for (const Rect& hole : holes) {
    scratch.clear();
    for (const Rect& p : out) {
      const Rect i = p.intersection(hole);
      if (i.isEmpty()) {  // null, or touching along an edge only
        scratch.push_back(p);
        continue;
      }
      // A 10 x 10 piece with a 2 x 2 hole at (4, 4) leaves two 4 x 10 strips and two 2 x 4 ones:
      // 96, the area less the hole.
      if (i.minX() > p.minX()) scratch.emplace_back(p.minX(), p.minY(), i.minX() - p.minX(), p.height());
      if (p.maxX() > i.maxX()) scratch.emplace_back(i.maxX(), p.minY(), p.maxX() - i.maxX(), p.height());
      if (i.minY() > p.minY()) scratch.emplace_back(i.minX(), p.minY(), i.width(), i.minY() - p.minY());
      if (p.maxY() > i.maxY()) scratch.emplace_back(i.minX(), i.maxY(), i.width(), p.maxY() - i.maxY());
    }
    out.swap(scratch);
    if (out.empty()) break;  // nothing left to cut
  }
}

std::vector<Rect> visibleRects(const std::vector<Rect>& holes, const Rect& bounds) {
  std::vector<Rect> out;
  std::vector<Rect> scratch;
  visibleRects(holes, bounds, out, scratch);
  return out;
}

}  // namespace mossbit
