#pragma once
// Applications' icons for the kept-off list and the "Add App" menu, as their
// entries name them (Icon=): a theme icon name or an absolute path to a
// picture. Those files are anybody's to write, and a picture of a few hundred
// kilobytes can take seconds to draw (one path of a hundred thousand points
// drawn large, one shape drawn again thousands of times through <use>), so:
// - a file is read as every outside file is: never blocking, never past 1 MiB;
// - an SVG asking for more drawing than an icon does (its elements and the
//   numbers of its shapes, each shape a <use> draws counted again) is not
//   drawn at all, nor is a picture of more pixels than an icon has;
// - every decode runs on a worker thread, never on the thread that draws
//   him, and one that takes longer than a second is let go;
// - each is decoded once per name and size and kept while the program runs.
// What cannot be shown gets the generic application icon, with one log line
// naming the file and why.
//
//   ApplicationIcons icons(log);
//   row->setIcon(icons.icon(entry.iconName, 20, row, [row](const QIcon& i) { row->setIcon(i); }));

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QThreadPool;

namespace mossbit {

class Log;

// Where theme icons are looked for.
struct IconPlaces {
  std::vector<std::string> bases;    // the icon folders (".../icons"), most important first
  std::vector<std::string> themes;   // the desktop's theme, then the fallbacks; their parents come from their index files
  std::vector<std::string> pixmaps;  // folders of icons outside any theme ("/usr/share/pixmaps")
  // As the toolkit knows them (the desktop's theme and folders); main thread.
  static IconPlaces fromToolkit();
};

// The file of theme icon `name` for `side` pixels, as the freedesktop icon
// theme lookup finds it: a folder of that size in the first theme that has
// the icon (its parents after it), else the closest size there, else an
// unthemed one. None when nobody has it. File lookups only: any thread.
std::optional<std::string> findThemeIcon(const std::string& name, int side, const IconPlaces& places);

// The most drawing an SVG icon may ask for: elements plus the numbers of
// its shapes, each shape a <use> draws counted again. Icons take a few
// thousand; a detailed one some tens of thousands.
inline constexpr std::size_t kMostSvgWork = 100'000;

// Why `svg` asks for more drawing than an icon, in words for the log; none
// when it does not. Reads the text only (nothing is drawn): any thread.
std::optional<std::string> svgTooComplex(std::string_view svg);

// The longest a decode may take before its picture is let go.
inline constexpr double kIconDecodeDeadline = 1.0;

struct IconDecode {
  QImage image;         // null when there is no picture
  std::string file;     // the file it came from, or was looked for in; empty when none was found
  std::string problem;  // why the file gave no picture, for the log; empty when it did, or when there was no file
};

// Entry icon `iconName` at most `side` × `side` pixels (the picture keeps
// its shape). Any thread: makes no pixmap or icon and uses no toolkit cache.
IconDecode decodeApplicationIcon(const std::string& iconName, int side, const IconPlaces& places,
                                 double deadlineSeconds = kIconDecodeDeadline);

// The generic application icon as drawn here, never read from a file: shown
// while an icon is decoded, and where neither the icon nor the theme's
// generic one can be had.
QIcon genericApplicationIcon();

// The theme's generic application icon, shown for what has no icon of its own.
inline constexpr const char* kGenericIconName = "application-x-executable";

class ApplicationIcons : public QObject {
  Q_OBJECT
 public:
  // `log` (may be null) hears of each file that gave no picture, once.
  explicit ApplicationIcons(Log* log, IconPlaces places = IconPlaces::fromToolkit(), QObject* parent = nullptr);
  ~ApplicationIcons() override;
  ApplicationIcons(const ApplicationIcons&) = delete;
  ApplicationIcons& operator=(const ApplicationIcons&) = delete;

  // The icon for `iconName` (an entry's Icon= value; empty for none) at
  // `side` points: the one decoded before, at once. Otherwise the drawn
  // generic icon now, while a worker decodes it (once, however many ask),
  // and `show` gets it on this thread when it is done, unless `receiver` is
  // gone by then. A name that gives no picture gets the theme's generic icon
  // the same way.
  QIcon icon(const std::string& iconName, int side, QObject* receiver, std::function<void(const QIcon&)> show);

  // Decodes started, one per name and size.
  int decodesStarted() const { return started_; }
  // Whether a decode has not come back yet.
  bool busy() const { return running_ > 0; }

  // The most names and sizes kept; past it, what was decoded is let go.
  static constexpr std::size_t kMostKept = 2048;

 private:
  struct Waiter {
    QPointer<QObject> receiver;
    std::function<void(const QIcon&)> show;
  };
  struct Entry {
    int side = 0;  // points
    bool started = false;
    bool done = false;
    QIcon icon;  // null when it gave no picture: the generic one stands in
    std::vector<Waiter> waiters;
  };
  using Key = std::pair<std::string, int>;  // name, pixels
  // Told by a worker, through the event loop.
  void finish(const Key& key, IconDecode decoded, qreal pixelRatio);
  // The theme's generic icon for `waiter`: `show` gets it when it is at hand.
  void showGeneric(int side, Waiter waiter);
  void letGoOfDone();

  Log* log_;
  IconPlaces places_;
  std::map<Key, Entry> entries_;
  std::set<std::string> logged_;  // files already named in the log
  int started_ = 0;
  int running_ = 0;
  QThreadPool* pool_;
  // What a worker posts its result through: emptied when this goes, so that
  // a decode still running then posts nothing.
  struct Mailbox;
  std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace mossbit
