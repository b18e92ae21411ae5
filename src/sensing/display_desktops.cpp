/*
 * Turns the window manager's desktop list into one display record numbered from 1, and moves
 * panels between those desktops. The static calls ask the facility or panel passed in and keep
 * nothing themselves; a filled record is a snapshot that name() reads without asking again. Names
 * from outside pass through plainDesktopName only when one is looked up.
 */
#include "sensing/display_desktops.h"

#include <algorithm>

#include "platform/desktops.h"
#include "platform/panels.h"

namespace mossbit {

namespace {
constexpr std::size_t kNameLength = 40;  // characters shown of a desktop's name
}

bool DisplayDesktops::available(const Desktops& desktops) { return desktops.available(); }

bool DisplayDesktops::appeared(Desktops& desktops) { return desktops.judgeAgain(); }

bool DisplayDesktops::appearing(const Desktops& desktops) { return desktops.partlyPublished(); }

std::vector<DisplayDesktops> DisplayDesktops::all(const Desktops& desktops) {
  std::vector<DisplayDesktops> out;
  readAll(desktops, out);
  return out;
}

void DisplayDesktops::readAll(const Desktops& desktops, std::vector<DisplayDesktops>& out) {
  if (!available(desktops)) {
    out.clear();
    return;
  }
  // Resizing to one, not clearing, keeps the record's vectors and strings allocated between calls.
  out.resize(1);
  DisplayDesktops& d = out.front();
  d.id = desktops.displayId();
  const int n = desktops.count();
  d.spaces.clear();
  for (int i = 1; i <= n; ++i) d.spaces.push_back(static_cast<std::uint64_t>(i));
  d.fullScreen.clear();
  d.current = desktops.current();
  const std::vector<std::string>& given = desktops.names();
  // A negative count is raised to 0 first, since the cast would make it huge.
  d.names.resize(std::min(given.size(), static_cast<std::size_t>(std::max(n, 0))));
  for (std::size_t i = 0; i < d.names.size(); ++i) d.names[i] = given[i];
}

std::optional<std::uint64_t> DisplayDesktops::desktopOf(const Panel& panel) {
  if (panel.onAllDesktops() || panel.desktop() == 0) return std::nullopt;
  return panel.desktop();
}

bool DisplayDesktops::move(const Desktops& desktops, Panel& panel, std::uint64_t space) {
  if (space == 0 || !available(desktops)) return false;
  panel.setOnAllDesktops(false);
  panel.setDesktop(space);
  // Read back from the panel, so a tag that did not take gives false.
  return !panel.onAllDesktops() && panel.desktop() == space;
}

std::string DisplayDesktops::name(std::uint64_t space) const {
  if (fullScreen.contains(space)) return "a full-screen app";
  int n = 0;
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    const std::uint64_t s = spaces[i];
    // Skipped desktops use no number but keep their index: with spaces 1, 2, 3 and 2 full-screen,
    // space 3 falls back to "Desktop 2" yet reads names[2].
    if (fullScreen.contains(s)) continue;
    ++n;
    if (s != space) continue;
    if (i < names.size()) {
      std::string given = plainDesktopName(names[i]);
      if (!given.empty()) return given;
    }
    return "Desktop " + std::to_string(n);
  }
  return "a desktop";
}

std::string plainDesktopName(const std::string& raw) {
  std::string s = raw;
  for (char& c : s) {
    // Where char is signed, UTF-8 bytes would be negative and count as control characters without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = ' ';
  }
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  // Count characters by their UTF-8 lead bytes; cut before the 41st.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (++chars > kNameLength) {
      // Here i is the 41st character's lead byte, so no sequence is split.
      s.resize(i);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s + "\u2026";
    }
  }
  return s;
}

}  // namespace mossbit
