#pragma once
// Screenshots of the test desktop as RGB pixels, and where his colour shows
// in them.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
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

// Saves out/e2e/NAME-PID.png and reads it back.
inline std::optional<Shot> screenshot(const e2e::Desktop& desk, const std::string& name) {
  const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(dir);
  // The process id keeps two runs of this test from sharing a file.
  const std::string base = dir + "/" + name + "-" + std::to_string(::getpid());
  const std::string png = base + ".png", ppm = base + ".ppm";
  if (!desk.screenshot(png)) return std::nullopt;
  if (desk.runCommand({"convert", png, "-depth", "8", "ppm:" + ppm}).status != 0) return std::nullopt;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxv = 0;
  Shot s;
  in >> magic >> s.width >> s.height >> maxv;
  in.get();
  if (magic != "P6" || maxv != 255 || s.width <= 0 || s.height <= 0) return std::nullopt;
  s.rgb.resize(static_cast<std::size_t>(s.width) * s.height * 3);
  in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()));
  if (!in) return std::nullopt;
  return s;
}

struct Box {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool empty() const { return maxX < 0; }
};

// The box around every pixel of his colour.
inline Box coralBox(const Shot& s) {
  Box b;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.coral(x, y)) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
      }
  return b;
}

}  // namespace e2e
