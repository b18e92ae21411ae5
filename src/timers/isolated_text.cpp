#include "timers/isolated_text.h"

#include <vector>

namespace mossbit {

namespace {

constexpr char32_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kRLO = 0x202E;
constexpr char32_t kLRI = 0x2066, kRLI = 0x2067, kFSI = 0x2068, kPDI = 0x2069;
constexpr std::string_view kFSIText = "\u2068", kPDIText = "\u2069", kPDFText = "\u202C";

// The next code point of `text` at `at` and its length in bytes; a byte that
// starts no well-formed sequence is returned alone, as U+FFFD.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return {b, 1};
  std::size_t n = 0;
  char32_t cp = 0, least = 0;
  if ((b & 0xE0) == 0xC0) n = 2, cp = b & 0x1F, least = 0x80;
  else if ((b & 0xF0) == 0xE0) n = 3, cp = b & 0x0F, least = 0x800;
  else if ((b & 0xF8) == 0xF0) n = 4, cp = b & 0x07, least = 0x10000;
  else return {0xFFFD, 1};
  if (at + n > text.size()) return {0xFFFD, 1};
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, n};
}

// Characters of the right-to-left scripts' blocks (Hebrew to Arabic
// Extended, their presentation forms, and the historic and Arabic
// mathematical blocks above the BMP), and the right-to-left and Arabic
// letter marks. Unassigned code points of these blocks are right-to-left by
// default too.
bool rightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F;
}

}  // namespace

std::string isolatedText(std::string_view text) {
  enum class Opened { embedding, isolate };
  std::vector<Opened> open;
  std::string out;
  out.reserve(text.size() + 8);
  bool isolate = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = decode(text, at);
    const std::string_view piece = text.substr(at, length);
    at += length;
    switch (c) {
      case kLRE: case kRLE: case kLRO: case kRLO:
        open.push_back(Opened::embedding);
        break;
      case kLRI: case kRLI: case kFSI:
        open.push_back(Opened::isolate);
        break;
      case kPDF:
        // Closes an embedding of its own, never one outside an isolate.
        if (open.empty() || open.back() != Opened::embedding) continue;
        open.pop_back();
        break;
      case kPDI: {
        bool inIsolate = false;
        for (Opened o : open) inIsolate = inIsolate || o == Opened::isolate;
        if (!inIsolate) continue;
        // The embeddings it ends are closed by name, then the isolate.
        for (; open.back() == Opened::embedding; open.pop_back()) out += kPDFText;
        open.pop_back();
        break;
      }
      default:
        isolate = isolate || rightToLeft(c);
        out += piece;
        continue;
    }
    isolate = true;
    out += piece;
  }
  for (; !open.empty(); open.pop_back()) out += open.back() == Opened::embedding ? kPDFText : kPDIText;
  if (!isolate) return out;
  return std::string(kFSIText).append(out).append(kPDIText);
}

}  // namespace mossbit
