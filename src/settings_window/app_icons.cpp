#include "settings_window/app_icons.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMetaObject>
#include <QPixmap>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

#include "platform/bounded_file.h"
#include "platform/log.h"
#include "settings_window/pane_pieces.h"
#include "settings_window/symbols.h"

namespace mossbit {

namespace {

// Both in bytes, handed to the bounded readers: 1,048,576 for an icon and 262,144 for a theme's
// index.
constexpr std::size_t kLargestIconFile = 1024 * 1024;
constexpr std::size_t kLargestThemeIndex = 256 * 1024;
constexpr int kLargestIconSide = 4096;  // pixels of the picture as stored; an icon's are far fewer
constexpr std::size_t kMostThemeFolders = 4096;  // folders of one theme looked in
constexpr std::size_t kMostThemes = 16;          // a theme, its parents and theirs
constexpr std::size_t kMostSvgDepth = 64;        // elements inside elements, and <use> inside <use>

// Also the order of preference within one folder: a .png wins over an .svg of the same name. A jpg
// is not searched for and is accepted only through an absolute path.
const char* const kExtensions[] = {".png", ".svg", ".xpm"};

// Letters, digits and "._-+": an icon name, never a path.
bool plainIconName(const std::string& name) {
  // Names are joined into paths, so a slash must not get through, nor a leading dot as in "..".
  // "my-app.2" passes, "../x" does not.
  if (name.empty() || name.size() > 255 || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '+';
  });
}

// stat follows symbolic links, so a link to a regular file counts, while folders and pipes do not.
bool regularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lowerSuffix(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/icon" has no suffix, "/x/Icon.PNG"
  // gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string s = path.substr(dot + 1);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strips '\r' as well, so index files with Windows line endings read the same. Newlines are
// already gone when lines are split.
std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> commaList(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // `<=` lets a trailing comma lead to one last, empty part, which is dropped like the other empty
  // ones: "a, b," gives "a" and "b".
  while (start <= s.size()) {
    const auto comma = s.find(',', start);
    std::string part = trimmed(std::string_view(s).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) out.push_back(std::move(part));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

int numberOr(const std::string& s, int fallback) {
  int v = 0;
  // At most six digits, so the value stays below 1,000,000 and cannot overflow an int. Signs and
  // decimal points give the fallback.
  if (s.empty() || s.size() > 6) return fallback;
  for (char c : s) {
    if (c < '0' || c > '9') return fallback;
    v = v * 10 + (c - '0');
  }
  return v;
}

// One folder of a theme, as its index file describes it.
struct ThemeFolder {
  std::string path;
  enum class Type { fixed, scalable, threshold } type = Type::threshold;
  int size = 0, minSize = 0, maxSize = 0, threshold = 2;

  // Whether an icon of `side` pixels may come from this folder as it is. A threshold folder of
  // size 48 with threshold 2 takes 46 to 50.
  bool matches(int side) const {
    switch (type) {
      case Type::fixed:
        return side == size;
      case Type::scalable:
        return minSize <= side && side <= maxSize;
      case Type::threshold:
        return size - threshold <= side && side <= size + threshold;
    }
    return false;
  }
  // How many pixels `side` lies outside the folder's range, 0 inside it. For side 40, a fixed 48
  // is 8 away and a threshold 48 with threshold 2 is 6 away, since its range starts at 46.
  int distance(int side) const {
    switch (type) {
      case Type::fixed:
        return std::abs(size - side);
      case Type::scalable:
        return side < minSize ? minSize - side : side > maxSize ? side - maxSize : 0;
      case Type::threshold:
        return side < size - threshold ? size - threshold - side : side > size + threshold ? side - size - threshold : 0;
    }
    return 0;
  }
};

struct ThemeIndex {
  std::vector<ThemeFolder> folders;  // of scale 1 only: the sizes are pixels
  std::vector<std::string> parents;
};

// A theme's index file, from the first icon folder that holds one.
std::optional<ThemeIndex> readThemeIndex(const std::string& theme, const IconPlaces& places) {
  // Theme names become part of a path too, and parents come out of index files, so they pass the
  // same test as icon names.
  if (!plainIconName(theme)) return std::nullopt;
  for (const std::string& base : places.bases) {
    const auto text = readSmallFile(base + "/" + theme + "/index.theme", kLargestThemeIndex);
    // The first base with a readable index decides, and indexes in later bases are not merged in.
    // The icons themselves are still looked for under all bases.
    if (!text) continue;
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::size_t start = 0;
    while (start < text->size()) {
      auto end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      const std::string line = trimmed(std::string_view(*text).substr(start, end - start));
      start = end + 1;
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
        continue;
      }
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      // emplace keeps the first value when a key repeats within a section. Sections that appear
      // twice are joined.
      sections[section].emplace(trimmed(std::string_view(line).substr(0, eq)), trimmed(std::string_view(line).substr(eq + 1)));
    }
    ThemeIndex index;
    auto& head = sections["Icon Theme"];
    index.parents = commaList(head["Inherits"]);
    for (const std::string& dir : commaList(head["Directories"])) {
      if (index.folders.size() >= kMostThemeFolders) break;
      auto it = sections.find(dir);
      // A folder listed but not described has no sizes to go by. One with ".." could lead out of
      // the theme, so it is skipped as well.
      if (it == sections.end() || dir.find("..") != std::string::npos) continue;
      auto& keys = it->second;
      if (numberOr(keys["Scale"], 1) != 1) continue;
      ThemeFolder f;
      f.path = dir;
      f.size = numberOr(keys["Size"], 0);
      // MinSize and MaxSize fall back to Size, so a folder without a usable Size cannot be
      // compared with the wanted side.
      if (f.size <= 0) continue;
      f.minSize = numberOr(keys["MinSize"], f.size);
      f.maxSize = numberOr(keys["MaxSize"], f.size);
      f.threshold = numberOr(keys["Threshold"], 2);
      const std::string& type = keys["Type"];
      // A missing or unknown Type counts as threshold.
      f.type = type == "Fixed" ? ThemeFolder::Type::fixed
               : type == "Scalable" ? ThemeFolder::Type::scalable
                                    : ThemeFolder::Type::threshold;
      index.folders.push_back(std::move(f));
    }
    return index;
  }
  return std::nullopt;
}

// `name` in one theme: a folder of the size, else the closest.
std::optional<std::string> lookInTheme(const std::string& theme, const ThemeIndex& index, const std::string& name,
                                       int side, const IconPlaces& places) {
  // First pass: the first matching folder in index order that has the file, trying the bases in
  // turn and then the extensions.
  for (const ThemeFolder& f : index.folders) {
    if (!f.matches(side)) continue;
    for (const std::string& base : places.bases) {
      for (const char* ext : kExtensions) {
        std::string path = base + "/" + theme + "/" + f.path + "/" + name + ext;
        if (regularFile(path)) return path;
      }
    }
  }
  // Second pass, reached only when no matching folder has the icon: the file in the folder at the
  // smallest distance.
  std::optional<std::string> closest;
  int best = 0;
  for (const ThemeFolder& f : index.folders) {
    const int d = f.distance(side);
    // Only a strictly nearer folder is worth looking in, so the earlier one wins a tie and files
    // are not tested for nothing.
    if (closest && d >= best) continue;
    for (const std::string& base : places.bases) {
      for (const char* ext : kExtensions) {
        std::string path = base + "/" + theme + "/" + f.path + "/" + name + ext;
        if (regularFile(path)) {
          closest = std::move(path);
          best = d;
          break;
        }
      }
      // The break above leaves only the extension loop. `best` equals `d` here only if this folder
      // just gave the file, since folders not nearer were skipped, so the remaining bases need no
      // look.
      if (closest && best == d) break;
    }
  }
  return closest;
}

// How many numbers a path's data or a list of points holds.
std::size_t countNumbers(QStringView text) {
  // Counts where numbers begin. "M10-5.5e3" gives 2: 10, then 5.5e3, because the minus ends the
  // first. A signed exponent such as 1e-5 counts as two, which is good enough for a measure of
  // work.
  std::size_t n = 0;
  bool inNumber = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool digit = c.isDigit();
    const bool starts = digit || (c == u'.' && i + 1 < text.size() && text[i + 1].isDigit());
    if (starts && !inNumber) ++n;
    inNumber = digit || c == u'.' || ((c == u'e' || c == u'E') && inNumber);
  }
  return n;
}

std::string withThousands(std::size_t n) {
  std::string digits = std::to_string(n);
  // Inserts from the right so that the positions still to come do not shift: 1234567 becomes
  // 1234,567 and then 1,234,567.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// Stops at SIZE_MAX instead of wrapping round, as a wrapped sum could fall back below the limit it
// is tested against.
std::size_t saturatingAdd(std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

}  // namespace

IconPlaces IconPlaces::fromToolkit() {
  IconPlaces p;
  // Search paths may also name Qt resources such as ":/icons". Only absolute paths are folders
  // that the file tests here can use.
  for (const QString& dir : QIcon::themeSearchPaths()) {
    if (dir.startsWith(u'/')) p.bases.push_back(dir.toStdString());
  }
  // Order is preference: the current theme, the fallback theme, then hicolor. Empty names and
  // repeats are left out.
  for (const QString& theme : {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")}) {
    const std::string t = theme.toStdString();
    if (!t.empty() && std::find(p.themes.begin(), p.themes.end(), t) == p.themes.end()) p.themes.push_back(t);
  }
  for (const QString& dir : QIcon::fallbackSearchPaths()) {
    if (dir.startsWith(u'/')) p.pixmaps.push_back(dir.toStdString());
  }
  if (std::find(p.pixmaps.begin(), p.pixmaps.end(), "/usr/share/pixmaps") == p.pixmaps.end()) {
    p.pixmaps.push_back("/usr/share/pixmaps");
  }
  return p;
}

std::optional<std::string> findThemeIcon(const std::string& name, int side, const IconPlaces& places) {
  if (!plainIconName(name)) return std::nullopt;
  // Each theme, then its parents, breadth first; hicolor, every theme's
  // last parent, after all of them.
  constexpr const char* kLast = "hicolor";
  std::vector<std::string> order;
  for (const std::string& t : places.themes) {
    if (t != kLast && std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
  }
  // `order` grows while it is walked, hence the index instead of iterators. With themes A and B,
  // where A inherits C, the walk is A, B, C. The test for names already listed ends inheritance
  // loops, and kMostThemes bounds the rest.
  for (std::size_t i = 0; i < order.size() && i < kMostThemes; ++i) {
    const auto index = readThemeIndex(order[i], places);
    if (!index) continue;
    if (auto found = lookInTheme(order[i], *index, name, side, places)) return found;
    for (const std::string& parent : index->parents) {
      if (parent != kLast && std::find(order.begin(), order.end(), parent) == order.end()) order.push_back(parent);
    }
  }
  if (const auto index = readThemeIndex(kLast, places)) {
    if (auto found = lookInTheme(kLast, *index, name, side, places)) return found;
  }
  // Loose files outside the themes come last. They carry no size information, so the first one
  // found is taken.
  for (const std::string& dir : places.pixmaps) {
    for (const char* ext : kExtensions) {
      std::string path = dir + "/" + name + ext;
      if (regularFile(path)) return path;
    }
  }
  return std::nullopt;
}

// Returns why the SVG would take too much work to draw, or none. The first pass adds up the
// elements and numbers in each subtree; the second adds what <use> draws again, where a small file
// can multiply into a huge drawing.
std::optional<std::string> svgTooComplex(std::string_view svg) {
  // fromRawData does not copy, so `svg` must stay alive and unchanged while the reader is in use.
  QXmlStreamReader xml(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  // Each open element: the drawing it holds itself (its own and its
  // children's), and the elements the <use>s inside it draw again.
  struct Open {
    int id = -1;
    std::size_t work = 0;
    std::vector<int> uses;
  };
  std::map<std::string, int> ids;  // element ids, numbered
  const auto idOf = [&ids](QStringView name) {
    // Gives a name its number at first mention, whether as an id or in a <use>, so a reference may
    // come before the element it names.
    return ids.emplace(name.toString().toStdString(), static_cast<int>(ids.size())).first->second;
  };
  struct Named {
    bool seen = false;
    std::size_t work = 0;
    std::vector<int> uses;
  };
  std::vector<Named> named;
  std::vector<Open> open(1);  // the document itself at the bottom
  const auto tooMuch = [](std::size_t work) {
    return "it asks for drawing " + withThousands(work) + " shapes and numbers, more than the " +
           withThousands(kMostSvgWork) + " an icon may";
  };
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      // `open` includes the document itself, so 64 nested elements are allowed and the 65th is
      // refused.
      if (open.size() > kMostSvgDepth) {
        return "it nests elements more than " + std::to_string(kMostSvgDepth) + " levels deep";
      }
      Open e;
      // One for the element plus one for each number in its data: a path with d="M0 0L5 5" costs
      // 5.
      e.work = 1;
      const bool use = xml.name() == u"use";
      for (const QXmlStreamAttribute& a : xml.attributes()) {
        const QStringView name = a.name();
        if (name == u"d" || name == u"points") {
          e.work = saturatingAdd(e.work, countNumbers(a.value()));
        } else if (name == u"id" && a.namespaceUri().isEmpty()) {
          e.id = idOf(a.value());
        } else if (use && name == u"href" && a.value().startsWith(u'#')) {
          // Matches the local name, so xlink:href counts as well as href. Only references within
          // the same document are followed.
          e.uses.push_back(idOf(a.value().mid(1)));
        }
      }
      open.push_back(std::move(e));
    } else if (token == QXmlStreamReader::EndElement && open.size() > 1) {
      Open e = std::move(open.back());
      open.pop_back();
      if (e.id >= 0) {
        // New ids may have been numbered since the last resize, including ones so far only
        // mentioned by a <use>.
        if (named.size() < ids.size()) named.resize(ids.size());
        Named& n = named[static_cast<std::size_t>(e.id)];
        if (!n.seen) n = Named{true, e.work, e.uses};  // the first of an id is the one drawn
      }
      Open& parent = open.back();
      // Work and uses flow up to the parent, so a named element's figures cover its whole subtree
      // and the bottom entry ends up holding those of the document.
      parent.work = saturatingAdd(parent.work, e.work);
      parent.uses.insert(parent.uses.end(), e.uses.begin(), e.uses.end());
      if (parent.work > kMostSvgWork) return tooMuch(parent.work);
    }
  }
  // What could not be read as XML is no picture either: the decoder says so.
  named.resize(ids.size());
  // The drawing of an element with what its <use>s draw again, once per id.
  std::vector<std::optional<std::size_t>> cost(named.size());
  std::vector<bool> visiting(named.size(), false);
  bool tooDeep = false;
  // Cost of drawing one id with its <use>s expanded. If `a` costs 10, a group `b` of ten uses of
  // it costs 11 + 10 x 10 = 111, and a group of ten uses of `b` costs 11 + 10 x 111 = 1121. `cost`
  // remembers each finished id, so repeated uses add up without being walked again.
  std::function<std::size_t(int, std::size_t)> costOf = [&](int id, std::size_t depth) -> std::size_t {
    const auto i = static_cast<std::size_t>(id);
    if (cost[i]) return *cost[i];
    // A <use> of itself, or a chain deeper than any icon's: nothing to draw in a bounded time.
    if (visiting[i] || depth > kMostSvgDepth) {
      tooDeep = true;
      // The largest value pushes the callers' totals over the limit, which ends their loops too.
      return SIZE_MAX;
    }
    if (!named[i].seen) return 0;  // names nothing: draws nothing
    visiting[i] = true;
    std::size_t total = named[i].work;
    for (int used : named[i].uses) {
      total = saturatingAdd(total, costOf(used, depth + 1));
      // The total may be incomplete from here on, but it is already over the limit, and that alone
      // decides the outcome.
      if (total > kMostSvgWork) break;
    }
    visiting[i] = false;
    cost[i] = total;
    return total;
  };
  std::size_t total = open.front().work;
  for (int used : open.front().uses) {
    total = saturatingAdd(total, costOf(used, 1));
    if (total > kMostSvgWork) break;
  }
  // Tested before the size, because the total has then saturated and would print as a meaningless
  // number.
  if (tooDeep) return "its <use> elements draw one another in a loop or more than " + std::to_string(kMostSvgDepth) + " deep";
  if (total > kMostSvgWork) return tooMuch(total);
  return std::nullopt;
}

// Leaves either a picture, or a problem with the file it concerns, or neither when there is simply
// no such icon. It runs on pool threads, so it works from its arguments and yields a QImage; a
// QPixmap belongs to the interface thread.
IconDecode decodeApplicationIcon(const std::string& iconName, int side, const IconPlaces& places,
                                 double deadlineSeconds) {
  const auto began = std::chrono::steady_clock::now();
  IconDecode out;
  if (iconName.empty()) return out;
  // An absolute path is used as given, without the name test or the theme search.
  if (iconName.front() == '/') {
    out.file = iconName;
  } else if (auto found = findThemeIcon(iconName, side, places)) {
    out.file = *found;
  } else {
    return out;  // no theme has it (or it is no name at all): nothing to tell
  }
  const std::string suffix = lowerSuffix(out.file);
  // Judged by name before the file is opened, so other kinds of file are not read at all.
  if (suffix != "png" && suffix != "svg" && suffix != "xpm" && suffix != "jpg") {
    out.problem = "is no picture an icon may be (png, svg, xpm or jpg)";
    return out;
  }
  // Named by an entry anybody may write: read as every outside file is.
  FileRead file = readBoundedFile(out.file, kLargestIconFile);
  // A file that is not there is treated like a name no theme has, and nothing is reported.
  if (file.result == FileRead::Result::missing) return out;
  if (!file.ok()) {
    out.problem = "could not be read (" + file.problem() + ")";
    return out;
  }
  if (suffix == "svg") {
    // Compressed, it could not be measured before it is drawn.
    if (file.bytes.size() >= 2 && file.bytes[0] == '\x1f' && file.bytes[1] == '\x8b') {
      out.problem = "is compressed, which an SVG icon may not be";
      return out;
    }
    if (const auto why = svgTooComplex(file.bytes)) {
      out.problem = "is too complex for an icon (" + *why + ")";
      return out;
    }
  }
  QBuffer buffer;
  buffer.setData(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
  // The suffix "jpg" is translated because Qt's name for the format is "jpeg".
  QImageReader reader(&buffer, suffix == "jpg" ? QByteArray("jpeg") : QByteArray(suffix.c_str()));
  // Only as what its name says it is: an SVG named .png must not be drawn
  // past the measure above.
  reader.setAutoDetectImageFormat(false);
  // Asked before read(), so that an oversized picture is refused before its pixels are decoded.
  // Formats that cannot tell give an invalid size.
  const QSize stored = reader.size();
  if (stored.isValid() && (stored.width() > kLargestIconSide || stored.height() > kLargestIconSide)) {
    out.problem = "is too large for an icon (" + std::to_string(stored.width()) + " x " +
                  std::to_string(stored.height()) + " pixels)";
    return out;
  }
  // Fits the picture into the square, enlarging small ones too: 512 x 256 with side 48 becomes 48
  // x 24. Without a known size the full square is used.
  reader.setScaledSize(stored.isValid() && !stored.isEmpty() ? stored.scaled(side, side, Qt::KeepAspectRatio)
                                                             : QSize(side, side));
  QImage picture = reader.read();
  // Counts the search and the reading as well as the decoding. The deadline is compared only
  // afterwards: it does not interrupt a slow decode, but its picture is discarded.
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (picture.isNull()) {
    out.problem = "could not be decoded (" + reader.errorString().toStdString() + ")";
  } else if (took > deadlineSeconds) {
    char text[96];
    std::snprintf(text, sizeof text, "took %.1f s to decode, more than the %.0f s an icon may", took, deadlineSeconds);
    out.problem = text;
  } else {
    out.image = std::move(picture);
  }
  return out;
}

QIcon genericApplicationIcon() {
  static const QIcon generic(IconTile::pixmap(Symbol::windows, tint::gray, 20));
  return generic;
}

// ---------------------------------------------------------------------------

struct ApplicationIcons::Mailbox {
  std::mutex mutex;
  ApplicationIcons* owner = nullptr;
};

ApplicationIcons::ApplicationIcons(Log* log, IconPlaces places, QObject* parent)
    : QObject(parent), log_(log), places_(std::move(places)), pool_(new QThreadPool), mailbox_(std::make_shared<Mailbox>()) {
  // Two at most: the machine keeps a core for him and the desktop.
  pool_->setMaxThreadCount(2);
  mailbox_->owner = this;
}

ApplicationIcons::~ApplicationIcons() {
  {
    std::lock_guard lock(mailbox_->mutex);
    // Comes first: a job that holds the lock finishes posting before this, and later ones find no
    // owner. Qt drops calls still queued for an object once it is destroyed.
    mailbox_->owner = nullptr;
  }
  // Drops jobs that have not started, so the short wait below concerns only the running ones.
  pool_->clear();
  // A decode past its deadline may still be running: the pool is left to
  // the end of the process rather than waited for, so that a quit never
  // waits on a picture.
  if (pool_->waitForDone(200)) delete pool_;
}

// Returns what can be shown right now. `show` is called later, and only if a decode was still
// pending and gave something better; an icon already at hand is just returned.
QIcon ApplicationIcons::icon(const std::string& iconName, int side, QObject* receiver,
                             std::function<void(const QIcon&)> show) {
  const std::string name = iconName.empty() ? std::string(kGenericIconName) : iconName;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  // `side` is in logical pixels: 20 at a ratio of 1.5 asks for 30. The pixel count is part of the
  // key, so a change of screen ratio leads to a fresh decode.
  const int pixels = std::max(1, static_cast<int>(std::ceil(side * ratio)));
  const Key key{name, pixels};
  // Makes room only for a new key. Pending entries are not removed, so the map can exceed
  // kMostKept while many decodes are under way.
  if (entries_.size() >= kMostKept && !entries_.contains(key)) letGoOfDone();
  Entry& e = entries_[key];
  e.side = side;
  if (e.done) {
    if (!e.icon.isNull()) return e.icon;
    if (name == kGenericIconName) return genericApplicationIcon();
    // Gave no picture: the theme's generic icon, at once or when it is decoded.
    return icon(kGenericIconName, side, receiver, std::move(show));
  }
  // Requests for an icon already being decoded join its waiters, so one decode serves them all.
  e.waiters.push_back({receiver, std::move(show)});
  if (!e.started) {
    e.started = true;
    ++started_;
    ++running_;
    // The job gets copies and the mailbox, not `this`, because the object may be gone before it
    // finishes.
    pool_->start([mailbox = mailbox_, key, places = places_, ratio] {
      IconDecode decoded = decodeApplicationIcon(key.first, key.second, places);
      // Taken after the decode, so a slow picture does not block the destructor here, and held
      // while posting, so the owner cannot be destroyed between the check and the call.
      std::lock_guard lock(mailbox->mutex);
      if (!mailbox->owner) return;
      ApplicationIcons* owner = mailbox->owner;
      // Queued to the owner's thread, which is why finish() can change entries_ without a lock.
      QMetaObject::invokeMethod(
          owner, [owner, key, decoded = std::move(decoded), ratio]() mutable { owner->finish(key, std::move(decoded), ratio); },
          Qt::QueuedConnection);
    });
  }
  return genericApplicationIcon();
}

void ApplicationIcons::finish(const Key& key, IconDecode decoded, qreal pixelRatio) {
  --running_;
  // insert() reports whether the file is new to the set, so a file that fails at several sizes is
  // logged once.
  if (!decoded.problem.empty() && log_ && logged_.insert(decoded.file).second) {
    log_->write("applications: the icon " + shortenedPath(decoded.file) + " " + decoded.problem +
                "; the generic icon stands in");
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) return;  // let go of meanwhile
  Entry& e = it->second;
  // Set for failures too: a done entry with a null icon is answered with the generic one and not
  // decoded again until it is let go of.
  e.done = true;
  if (!decoded.image.isNull()) {
    QPixmap pixmap = QPixmap::fromImage(std::move(decoded.image));
    // Makes 30 pixels at a ratio of 1.5 show as 20 logical ones.
    pixmap.setDevicePixelRatio(pixelRatio);
    e.icon = QIcon(pixmap);
  }
  // Waiters, icon and side are taken out before the callbacks run, because a callback may call
  // icon() again and change entries_, leaving `e` dangling.
  std::vector<Waiter> waiters = std::move(e.waiters);
  e.waiters.clear();
  const QIcon shown = e.icon;
  const int side = e.side;
  for (Waiter& w : waiters) {
    if (!w.receiver || !w.show) continue;
    if (!shown.isNull()) {
      w.show(shown);
    } else if (key.first != kGenericIconName) {
      showGeneric(side, std::move(w));
    }
  }
}

void ApplicationIcons::showGeneric(int side, Waiter waiter) {
  // A QPointer turns null if the receiver is destroyed, which the test before the final call
  // relies on.
  QPointer<QObject> receiver = waiter.receiver;
  auto show = waiter.show;
  const QIcon generic = icon(kGenericIconName, side, receiver, show);
  // At hand already: the waiter hears of it now (a decode still running
  // tells it when it is done).
  if (generic.cacheKey() != genericApplicationIcon().cacheKey() && receiver) show(generic);
}

void ApplicationIcons::letGoOfDone() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Pending entries must stay: they hold the waiters that finish() looks up. An icon let go of
    // here is decoded again when next asked for.
    if (it->second.done) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace mossbit
