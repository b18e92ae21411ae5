// An application's .desktop file, as anyone who installs a program could
// write it: read as data only, names as plain text, and matched to windows
// without a crash.

#include "fuzz_check.h"
#include "platform/linux/x11_window_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mossbit::native;
  const auto entry = parseDesktopEntry(asText(data, size), "org.example.App");
  if (!entry) return 0;
  for (const std::string* text : {&entry->name, &entry->startupWmClass, &entry->icon}) {
    for (const char ch : *text) FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f);
  }
  const std::vector<DesktopEntry> entries{*entry};
  // The entry's own names as a window's hints find it again.
  AppHints hints;
  hints.wmClass = entry->startupWmClass.empty() ? std::string("App") : entry->startupWmClass;
  hints.wmInstance = entry->name;
  matchDesktopEntry(hints, entries);
  hints.gtkApplicationId = entry->id;
  FUZZ_CHECK(matchDesktopEntry(hints, entries) == &entries.front());
  return 0;
}
