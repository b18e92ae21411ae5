/*
 * Describes the machine from files under /proc, /sys and /etc: processor ticks, thermal state,
 * model and system version. The free functions only parse text or judge values; the ProcHost
 * methods fetch the input and hand it to them. Every path starts with root_, so another directory
 * tree can take the place of the real one, though uname() still asks the running kernel. Between
 * calls the object keeps the open /proc/stat, the last thermal answer and the paths already
 * logged. What cannot be read comes back as none or an empty string.
 */
#include "platform/linux/proc_host.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/bounded_file.h"
#include "platform/log.h"

namespace mossbit::native {

namespace {
constexpr auto kThermalEvery = std::chrono::seconds(5);
constexpr std::size_t kMaxRead = 64 * 1024;  // a release file; a sysfs value is one page at most
constexpr std::size_t kMaxValue = 4096;

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return std::string();
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Only the start of the trimmed text has to be a number: "45000 x" gives 45000, while empty text,
// a leading word or a value too large for long gives none.
std::optional<long> numberIn(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string t = trim(*text);
  long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p == t.data()) return std::nullopt;
  return v;
}

// Outside text: at most 120 characters, no control characters.
std::string cleanText(std::string_view s) {
  std::string t = sanitizeLogText(trim(s));
  if (t.size() > 120) t.resize(120);
  return t;
}
}  // namespace

// Takes the first eight counters of the aggregate line. The guest counters that may follow are
// left out because the kernel already includes them in user and nice.
std::optional<CpuTicks> parseProcStat(std::string_view text) {
  // The aggregate line comes first in every kernel's /proc/stat, but look
  // for it anyway.
  while (!text.empty() && text.substr(0, 4) != "cpu ") {
    const auto nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;
    text.remove_prefix(nl + 1);
  }
  if (text.empty()) return std::nullopt;
  // The kernel pads the name with a second space; the loop below skips it along with the other
  // separators.
  std::string_view line = text.substr(0, text.find('\n')).substr(4);
  std::uint64_t v[8] = {};
  int n = 0;
  for (; n < 8; ++n) {
    const auto b = line.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) break;
    line.remove_prefix(b);
    const auto e = std::min(line.find_first_of(" \t\r"), line.size());
    const std::string_view word = line.substr(0, e);
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v[n]);
    // The whole word must be digits; one malformed counter rejects the line rather than shifting
    // or truncating values.
    if (ec != std::errc() || p != word.data() + word.size()) return std::nullopt;
    line.remove_prefix(e);
  }
  // The first four counters are required; later ones that are absent stay 0.
  if (n < 4) return std::nullopt;
  // user nice system idle iowait irq softirq steal
  CpuTicks t;
  t.user = v[0];
  t.nice = v[1];
  // Interrupt time is added to system and iowait to idle; steal is read but enters no sum. "cpu 10
  // 1 5 100 7 2 3 0" gives user 10, nice 1, system 5+2+3 = 10 and idle 100+7 = 107.
  t.system = v[2] + v[5] + v[6];
  t.idle = v[3] + v[4];
  return t;
}

// The zone with the highest temperature alone decides, measured against its own trip points; a
// cooler zone nearer to its limit is not considered. No zones means no answer.
std::optional<ThermalState> thermalStateOf(const std::vector<ThermalZone>& zones) {
  const auto hottest = std::max_element(zones.begin(), zones.end(), [](const ThermalZone& a, const ThermalZone& b) {
    return a.temperature < b.temperature;
  });
  if (hottest == zones.end()) return std::nullopt;
  const ThermalZone& z = *hottest;
  const long t = z.temperature;
  // Values are in thousandths of a degree Celsius, and each missing limit is derived from the one
  // above it. With none given they are 100000, 90000 and 80000: fair starts at 70000, serious at
  // 80000, critical at 97000. With only a critical of 85000, hot is 80000 and passive 75000, so
  // fair starts at 65000, serious at 75000 and critical at 82000.
  const long critical = z.critical.value_or(100'000);
  const long hot = z.hot.value_or(std::min(critical - 5'000, 90'000L));
  const long passive = z.passive.value_or(std::min(hot - 5'000, 80'000L));
  if (t >= critical - 3'000) return ThermalState::critical;
  // Both are compared because given trip points need not be in order: passive may lie above hot.
  if (t >= hot || t >= passive) return ThermalState::serious;
  if (t >= passive - 10'000) return ThermalState::fair;
  return ThermalState::nominal;
}

// Prefers PRETTY_NAME, then NAME with VERSION if there is one; without either name the result is
// empty. A key that occurs twice keeps its last value.
std::string parseOsRelease(std::string_view text) {
  std::string pretty, name, version;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trim(std::string_view(line).substr(0, eq));
    std::string value = trim(std::string_view(line).substr(eq + 1));
    // The size check keeps a lone quote, which is its own first and last character, from being
    // taken for a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (key == "PRETTY_NAME") pretty = value;
    else if (key == "NAME") name = value;
    else if (key == "VERSION") version = value;
  }
  if (!pretty.empty()) return cleanText(pretty);
  if (name.empty()) return std::string();
  return cleanText(version.empty() ? name : name + " " + version);
}

ProcHost::ProcHost(std::string root, Log* log) : root_(std::move(root)), log_(log) {}

// The set's size is tested before the insert, which bounds its memory: once it is full, further
// paths are skipped without a line.
std::optional<std::string> ProcHost::read(const std::string& path, std::size_t limit) {
  FileRead file = readBoundedFile(path, limit);
  if (file.ok()) return std::move(file.bytes);
  // A file that is not there is common (trip points end, no DMI in a VM);
  // anything else standing there is named once, not at every reading.
  if (file.result != FileRead::Result::missing && log_ && loggedPaths_.size() < kMostPathsLogged &&
      loggedPaths_.insert(path).second) {
    log_->write("host: skipped " + shortenedPath(path) + " (" + file.problem() + ")");
  }
  return std::nullopt;
}

ProcHost::~ProcHost() {
  if (statFd_ >= 0) ::close(statFd_);
}

std::optional<CpuTicks> ProcHost::cpuTicks() {
  // Read once a second all day: the file stays open and only its first
  // line, the aggregate one, is read, into a buffer on the stack.
  char buf[512];
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The flags keep the open from waiting on a pipe or adopting a terminal, should one stand at
    // this path; the check below then accepts only a regular file, which /proc/stat counts as.
    if (statFd_ < 0) statFd_ = ::open((root_ + "/proc/stat").c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (statFd_ < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(statFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(statFd_);
      statFd_ = -1;
      return std::nullopt;
    }
    // Reading at offset 0 gets fresh counters from the same descriptor without seeking back.
    const ssize_t n = ::pread(statFd_, buf, sizeof buf, 0);
    if (n > 0) {
      std::string_view text(buf, static_cast<std::size_t>(n));
      // A line cut off by the buffer's end is no line.
      const auto nl = text.find('\n');
      // Text without a newline is accepted only if it ended before the buffer did; a full 512
      // bytes without one may have lost digits.
      if (nl != std::string_view::npos) text = text.substr(0, nl + 1);
      else if (static_cast<std::size_t>(n) == sizeof buf) return std::nullopt;
      return parseProcStat(text);
    }
    // Read nothing: open it afresh once.
    ::close(statFd_);
    statFd_ = -1;
  }
  return std::nullopt;
}

std::optional<ThermalState> ProcHost::thermalState() {
  const auto now = std::chrono::steady_clock::now();
  // An answer of none is cached for the five seconds too; thermalRead_ tells it from never having
  // looked.
  if (!thermalRead_ || now - thermalReadAt_ >= kThermalEvery) {
    thermal_ = readThermal();
    thermalReadAt_ = now;
    thermalRead_ = true;
  }
  return thermal_;
}

std::optional<ThermalState> ProcHost::readThermal() {
  namespace fs = std::filesystem;
  std::vector<ThermalZone> zones;
  std::error_code ec;
  // Stepped without exceptions: a folder that fails half-way keeps the zones read.
  constexpr int kMostZones = 256;
  int looked = 0;
  // The limit counts every entry, cooling devices included, not just zones. An error in a step
  // ends the loop through `ec`.
  for (fs::directory_iterator it(root_ + "/sys/class/thermal", ec), end; !ec && it != end && ++looked <= kMostZones;
       it.increment(ec)) {
    const std::string dir = it->path().string();
    if (it->path().filename().string().rfind("thermal_zone", 0) != 0) continue;
    auto temp = numberIn(read(dir + "/temp", kMaxValue));
    if (!temp || *temp <= 0) continue;  // absent or a sensor that reports nothing
    ThermalZone z;
    z.temperature = *temp;
    for (int i = 0; i < 16; ++i) {
      auto type = read(dir + "/trip_point_" + std::to_string(i) + "_type", kMaxValue);
      // Trip points are numbered from 0, so the first missing type ends the list; a point with an
      // unusable temperature is only passed over.
      if (!type) break;
      auto at = numberIn(read(dir + "/trip_point_" + std::to_string(i) + "_temp", kMaxValue));
      if (!at || *at <= 0) continue;
      const std::string kind = trim(*type);
      // A zone may have several points of a kind, and the earliest to be reached counts: 95000
      // then 90000 keeps 90000.
      auto keepLowest = [&](std::optional<long>& slot) { slot = slot ? std::min(*slot, *at) : *at; };
      if (kind == "passive") keepLowest(z.passive);
      else if (kind == "hot") keepLowest(z.hot);
      else if (kind == "critical") keepLowest(z.critical);
    }
    // A zone without trip points is kept as well; thermalStateOf() supplies its limits.
    zones.push_back(z);
  }
  return thermalStateOf(zones);
}

std::string ProcHost::hardwareModel() {
  auto text = read(root_ + "/sys/class/dmi/id/product_name", kMaxValue);
  return text ? cleanText(*text) : std::string();
}

// The second path is tried only when the first cannot be read, not when it names no system. The
// kernel follows in brackets, or stands alone when no name was found; if uname() fails too, the
// result is empty.
std::string ProcHost::osVersion() {
  auto text = read(root_ + "/etc/os-release", kMaxRead);
  if (!text) text = read(root_ + "/usr/lib/os-release", kMaxRead);
  std::string os = text ? parseOsRelease(*text) : std::string();
  struct utsname u {};
  if (::uname(&u) == 0) {
    const std::string kernel = cleanText(std::string(u.sysname) + " " + u.release);
    os = os.empty() ? kernel : os + " (" + kernel + ")";
  }
  return os;
}

}  // namespace mossbit::native
