#pragma once
// His state and place as the end of each of his log lines tells them
// ("message | state x=.. y=.. face=.. energy=..").

#include <optional>
#include <regex>
#include <string>

namespace e2e {

struct LogPlace {
  std::string state;
  double x = 0, y = 0;  // points, origin at the bottom left
};

// None for a line without his place (a line of the program's own).
inline std::optional<LogPlace> placeIn(const std::string& line) {
  static const std::regex tail(R"( \| (\w+) x=(-?[0-9]+) y=(-?[0-9]+) )");
  std::smatch m;
  if (!std::regex_search(line, m, tail)) return std::nullopt;
  return LogPlace{m[1], std::stod(m[2]), std::stod(m[3])};
}

// The states in which he stands on nothing.
inline bool offHisFeet(const std::string& state) {
  for (const char* off : {"airborne", "climbing", "floating", "swinging", "travelling", "dragged"})
    if (state == off) return true;
  return false;
}

}  // namespace e2e
