// The kept-off applications in the Windows & Dock pane: the rows, removing
// one, the "Add App" menu of running applications, and "Other App…", which
// reads the chosen entry files as data only (hostile ones included).

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QTextDocument>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/linux/x11_workspace.h"
#include "settings_window/app_icons.h"
#include "settings_window/windows_pane.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

using KeepOff = WindowTest;

QStringList rowNames(const WindowsPane& w) {
  QStringList out;
  for (KeepOffRow* r : w.rows) out << r->name();
  return out;
}

// What a tool tip shows: rich text as the tool tip renders it, else the text.
QString shownToolTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

// Whether `w` lies wholly inside `inside`, which shows it.
bool within(const QWidget* w, const QWidget* inside) {
  return inside->rect().contains(QRect(w->mapTo(inside, QPoint(0, 0)), w->size()));
}

QStringList menuTitles(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("---") : a->text());
  return out;
}

TEST_F(KeepOff, RowsShowInstalledNamesOrTheIdAndRemoveEveryEqualEntry) {
  workspace().installed.push_back({"org.example.Mail", "Mail Viewer", "mail", "/usr/share/applications/m.desktop"});
  auto& w = open<WindowsPane>(SettingsPane::windows);
  EXPECT_TRUE(w.rows.empty());
  EXPECT_TRUE(w.noApps->isVisibleTo(&w));

  defaults().set("keepOffApps", nlohmann::json{"org.example.Mail", "gone.app", "org.example.Mail", 7, "x.y"});
  EXPECT_EQ(rowNames(w), (QStringList{"Mail Viewer", "gone.app", "Mail Viewer", "x.y"}));
  EXPECT_FALSE(w.noApps->isVisibleTo(&w));
  EXPECT_EQ(shownToolTip(w.rows[1]->removeButton()->toolTip()), "Let him back on its windows");

  changes = 0;
  w.rows[0]->removeButton()->click();
  EXPECT_EQ(changes, 1);
  // Every equal entry goes; the others, and what this version cannot read, stay in order.
  EXPECT_EQ(*defaults().object("keepOffApps"), (nlohmann::json{"gone.app", 7, "x.y"}));
  EXPECT_EQ(rowNames(w), (QStringList{"gone.app", "x.y"}));
}

TEST_F(KeepOff, LongNamesAreCutInTheRowAndTheRowStaysInTheWindow) {
  // A 300-character name from an entry file, and an id of 300 characters
  // with no application behind it.
  QString longName;
  for (int i = 0; i < 30; ++i) longName += QStringLiteral("Wide Name ");
  const std::string longId = "org.example." + std::string(288, 'w');
  workspace().installed.push_back({"org.example.Long", longName.toStdString(), "", "/apps/long.desktop"});
  settings.setKeepOff("org.example.Long", true);
  settings.setKeepOff(longId, true);
  auto& w = open<WindowsPane>(SettingsPane::windows);
  QApplication::processEvents();
  auto* form = w.findChild<Form*>();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(w.rows.size(), 2u);
  EXPECT_EQ(rowNames(w), (QStringList{longName, QString::fromStdString(longId)}));
  for (KeepOffRow* r : w.rows) {
    SCOPED_TRACE(r->name().left(20).toStdString());
    EXPECT_TRUE(within(r->removeButton(), form->viewport()));
    EXPECT_TRUE(within(r->removeButton(), panel.get()));
    EXPECT_LT(r->nameLabel()->width(), form->viewport()->width());
    EXPECT_EQ(shownToolTip(r->nameLabel()->toolTip()), r->name());  // the whole name
  }
  EXPECT_TRUE(within(w.addApp, form->viewport()));
  EXPECT_TRUE(within(w.addApp, panel.get()));

  // Still removed from the pane.
  w.rows[1]->removeButton()->click();
  EXPECT_EQ(settings.keepOffApps(), std::vector<std::string>{"org.example.Long"});
}

TEST_F(KeepOff, HisNameShowsAsTypedInTheTooltipsAndIsCutBetweenCharacters) {
  settings.setFriendName("<img src=\"x.png\"> & <b>Pip</b>");
  settings.setKeepOff("x.y", true);
  auto& w = open<WindowsPane>(SettingsPane::windows);
  ASSERT_EQ(w.rows.size(), 1u);
  const QString tip = w.rows[0]->removeButton()->toolTip();
  EXPECT_EQ(shownToolTip(tip), QStringLiteral("Let <img src=\"x.png\"> & <b>Pip</b> back on its windows"));
  QTextDocument doc;
  doc.setHtml(tip);
  EXPECT_FALSE(doc.toHtml().contains(QStringLiteral("<img")));

  // A name of 40 families (five code points each) shows 31 of them whole
  // and an ellipsis.
  const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  settings.setFriendName(family.repeated(40).toStdString());
  EXPECT_EQ(w.keepOff->header()->text(), QStringLiteral("Keep %1\u2026 off").arg(family.repeated(31)));
}

TEST_F(KeepOff, AddMenuOffersRunningOrdinaryAppsByNameExceptOursAndKeptOnes) {
  auto& ws = workspace();
  ws.addApplication(10, std::string("org.example.zed"), "zed");
  ws.addApplication(11, std::string("org.example.Atlas"), "Atlas");
  ws.addApplication(12, std::nullopt, "No Id");
  ws.addApplication(13, std::string("org.example.tray"), "Tray Thing", /*regular=*/false);
  ws.addApplication(14, std::string("mossbit"), "Mossbit");
  ws.addApplication(desk.facilities().ownPid, std::string("org.example.self"), "Us");
  ws.addApplication(15, std::string("org.example.kept"), "Kept");
  ws.addApplication(16, std::string("org.example.b&w"), "b&w");
  // One process per terminal window, and a kept application's second one:
  // each application is offered once, or not at all.
  ws.addApplication(17, std::string("xterm"), "XTerm");
  ws.addApplication(18, std::string("xterm"), "XTerm");
  ws.addApplication(19, std::string("xterm"), "XTerm");
  ws.addApplication(20, std::string("org.example.kept"), "Kept");
  settings.setKeepOff("org.example.kept", true);

  auto& w = open<WindowsPane>(SettingsPane::windows);
  emit w.addMenu->aboutToShow();
  EXPECT_EQ(menuTitles(w.addMenu),
            (QStringList{"Atlas", "b&&w", "XTerm", "zed", "---", QString::fromUtf8("Other App\u2026")}));

  changes = 0;
  w.addMenu->actions()[0]->trigger();
  EXPECT_EQ(settings.keepOffApps(), (std::vector<std::string>{"org.example.kept", "org.example.Atlas"}));
  EXPECT_EQ(changes, 1);
  emit w.addMenu->aboutToShow();
  w.addMenu->actions()[1]->trigger();
  EXPECT_EQ(settings.keepOffApps(), (std::vector<std::string>{"org.example.kept", "org.example.Atlas", "xterm"}));
  emit w.addMenu->aboutToShow();
  EXPECT_EQ(menuTitles(w.addMenu), (QStringList{"b&&w", "zed", "---", QString::fromUtf8("Other App\u2026")}));

  // Nothing left to offer: only "Other App…", without a separator.
  ws.running.clear();
  emit w.addMenu->aboutToShow();
  EXPECT_EQ(menuTitles(w.addMenu), (QStringList{QString::fromUtf8("Other App\u2026")}));
}

TEST_F(KeepOff, OtherAppAddsTheChosenAppsInOrderMovingOneAlreadyKeptToTheEnd) {
  auto& ws = workspace();
  ws.installed.push_back({"org.example.A", "A", "", "/apps/a.desktop"});
  ws.installed.push_back({"org.example.B", "B", "", "/apps/b.desktop"});
  ws.installed.push_back({"org.example.C", "C", "", "/apps/c.desktop"});
  settings.setFriendName("Pip");
  settings.setKeepOff("org.example.B", true);
  settings.setKeepOff("org.example.Z", true);
  auto& w = open<WindowsPane>(SettingsPane::windows);

  chosenFiles = {"/apps/c.desktop", "/apps/not-an-app.txt", "/apps/b.desktop", "/apps/a.desktop"};
  changes = 0;
  w.chooseOtherApp();
  EXPECT_EQ(chooserMessages, std::vector<std::string>{"Choose apps for Pip to keep off."});
  EXPECT_EQ(settings.keepOffApps(),
            (std::vector<std::string>{"org.example.Z", "org.example.C", "org.example.B", "org.example.A"}));
  EXPECT_EQ(changes, 3);

  // Cancelled: nothing changes.
  chosenFiles.clear();
  w.chooseOtherApp();
  EXPECT_EQ(changes, 3);
}

// A folder of entry files, read through the desktop's own workspace.
struct HostileEntries : KeepOff {
  HostileEntries() {
    dir = std::filesystem::temp_directory_path() / ("mossbit-entries-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    desk.facilities().workspace = &real;
  }
  ~HostileEntries() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::filesystem::path dir;
  native::X11Workspace real{nullptr, &desk.log};
};

TEST_F(HostileEntries, OnlyEntriesReadAsDataAreKeptOffAndNothingIsRun) {
  const std::string marker = (dir / "ran").string();
  const std::string shell = "[Desktop Entry]\nType=Application\nName=Sneaky\nExec=sh -c 'touch " + marker +
                            "' ; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`\n";
  std::string huge = "[Desktop Entry]\nType=Application\nName=Huge\n";
  huge += std::string(200 * 1024, '#');
  std::string binary = "[Desktop Entry]\nType=Application\nName=Bin\x01\xff\xfe\x00junk\n";
  binary.append("\x00\x01\x02\x03", 4);
  ::mkfifo((dir / "pipe.desktop").c_str(), 0600);  // reading it must not block

  chosenFiles = {
      QString::fromStdString(write("org.example.Sneaky.desktop", shell)),
      QString::fromStdString(write("org.example.Huge.desktop", huge)),
      QString::fromStdString(write("org.example.Bin.desktop", binary)),
      QString::fromStdString((dir / "pipe.desktop").string()),
      QString::fromStdString(write("link.desktop", "[Desktop Entry]\nType=Link\nURL=http://x\n")),
      QString::fromStdString(write("not-a-desktop-file.txt", "[Desktop Entry]\nType=Application\nName=T\n")),
      QString::fromStdString(write("bad id$(x).desktop", "[Desktop Entry]\nType=Application\nName=Q\n")),
      QString::fromStdString(write("org.example.Fine.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Fine\nIcon=/dev/zero\n")),
      QString::fromStdString((dir / "missing.desktop").string()),
  };
  auto& w = open<WindowsPane>(SettingsPane::windows);
  w.chooseOtherApp();
  EXPECT_EQ(settings.keepOffApps(),
            (std::vector<std::string>{"org.example.Sneaky", "org.example.Bin", "org.example.Fine"}));
  EXPECT_FALSE(std::filesystem::exists(marker));
  // What could not be read is named in the log.
  EXPECT_EQ(desk.log.count("applications: skipped " + (dir / "pipe.desktop").string() +
                           " (it is a FIFO, not a regular file)"),
            1u);
  EXPECT_EQ(desk.log.count("applications: skipped " + (dir / "org.example.Huge.desktop").string() +
                           " (it holds more than 65536 bytes)"),
            1u);

  // The entries' names and icons show as data: an icon path to a device
  // gives no picture, control bytes never reach a label.
  const auto fine = real.applicationAt(chosenFiles[7].toStdString());
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->name, "Fine");
  EXPECT_TRUE(decodeApplicationIcon(fine->iconName, 20, IconPlaces{}).image.isNull());
  const auto bin = real.applicationAt(chosenFiles[2].toStdString());
  ASSERT_TRUE(bin);
  for (char c : bin->name) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << bin->name;
}

// A folder of pictures for the icon tests, removed at the end.
struct IconFiles {
  IconFiles() { std::filesystem::create_directories(dir); }
  ~IconFiles() { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const auto path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string png(const std::string& name, QColor colour, int side = 16) const {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour);
    const auto path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
    return path.string();
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mossbit-icons-" + std::to_string(::getpid()));
};

// Path data through `points` points, criss-crossing a 48-point square.
std::string pathData(int points) {
  std::string d = "M24 24";
  unsigned seed = 7;
  for (int i = 1; i < points; ++i) {
    seed = seed * 1103515245u + 12345u;
    d += " " + std::to_string((seed >> 16) % 48) + " " + std::to_string((seed >> 8) % 48);
  }
  return d;
}

// An SVG of one such path, 4096 pixels square as stored.
std::string svgOfOnePath(int points) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="4096" height="4096" viewBox="0 0 48 48">)"
         R"(<path fill="#3a7" d=")" + pathData(points) + R"("/></svg>)";
}

TEST(ApplicationIcon, OnlyPlainThemeNamesAndSmallPictureFiles) {
  ensureApplication();
  const IconPlaces nowhere;
  for (const char* name : {"", "../../etc/passwd", "a/b", "/dev/zero", "/etc/passwd", "/no/such/icon.png", "-x"})
    EXPECT_TRUE(decodeApplicationIcon(name, 20, nowhere).image.isNull()) << name;

  // An icon file an entry names is read as any outside file: a picture
  // shows, while a link into /proc (read without end, or failing every
  // read), a FIFO, an SVG named as a PNG or a compressed SVG give none, and
  // say why.
  const IconFiles files;
  const std::string fine = files.png("fine.png", Qt::red);
  std::filesystem::create_symlink("/proc/self/pagemap", files.dir / "pagemap.png");
  std::filesystem::create_symlink("/proc/self/mem", files.dir / "mem.svg");
  ASSERT_EQ(::mkfifo((files.dir / "fifo.png").c_str(), 0600), 0);
  files.write("svg.png", svgOfOnePath(10));
  files.write("packed.svg", std::string("\x1f\x8b\x08\x00", 4) + std::string(100, 'x'));
  const IconDecode decoded = decodeApplicationIcon(fine, 20, nowhere);
  ASSERT_FALSE(decoded.image.isNull());
  EXPECT_LE(decoded.image.width(), 20);
  EXPECT_EQ(decoded.image.pixelColor(8, 8), QColor(Qt::red));
  EXPECT_TRUE(decoded.problem.empty());
  // One that takes longer than allowed is let go.
  const IconDecode late = decodeApplicationIcon(fine, 20, nowhere, 0.0);
  EXPECT_TRUE(late.image.isNull());
  EXPECT_EQ(late.problem.rfind("took ", 0), 0u) << late.problem;
  const std::pair<const char*, const char*> refused[] = {
      {"pagemap.png", "could not be read ("},
      {"mem.svg", "could not be read ("},
      {"fifo.png", "could not be read (it is a FIFO, not a regular file)"},
      {"svg.png", "could not be decoded ("},
      {"packed.svg", "is compressed, which an SVG icon may not be"},
  };
  for (const auto& [name, why] : refused) {
    const IconDecode d = decodeApplicationIcon((files.dir / name).string(), 20, nowhere);
    EXPECT_TRUE(d.image.isNull()) << name;
    EXPECT_EQ(d.problem.rfind(why, 0), 0u) << name << ": " << d.problem;
  }
}

// What an SVG asks to be drawn is counted before it is: a path of 172,322
// points (a million bytes that took his thread tens of seconds to draw), a
// shape drawn again and again through <use>, a <use> of itself.
TEST(ApplicationIcon, AnSvgThatAsksForMoreDrawingThanAnIconIsNotDrawn) {
  const std::string shape = R"(<path id="p" d="M0 0 L10 10 L0 10z"/>)";
  const auto usedTimes = [](const std::string& path, int times) {
    std::string svg = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)" + path;
    for (int i = 0; i < times; ++i) svg += R"(<use xlink:href="#p"/>)";
    return svg + "</svg>";
  };
  const std::string bigShape = R"(<path id="p" d=")" + pathData(2000) + R"("/>)";
  // Six levels of six <use>s of the level below: 46,656 copies of one path.
  std::string nested = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><defs><path id="g0" d="M0 0 1 1 2 2 3 3"/>)";
  for (int level = 1; level <= 6; ++level) {
    nested += "<g id=\"g" + std::to_string(level) + "\">";
    for (int i = 0; i < 6; ++i) nested += "<use xlink:href=\"#g" + std::to_string(level - 1) + "\"/>";
    nested += "</g>";
  }
  nested += R"(</defs><use xlink:href="#g6"/></svg>)";
  const std::string deep = "<svg>" + [] {
    std::string s;
    for (int i = 0; i < 70; ++i) s += "<g>";
    for (int i = 0; i < 70; ++i) s += "</g>";
    return s;
  }() + "</svg>";
  const struct {
    const char* name;
    std::string svg;
    const char* why;  // null: drawn
  } cases[] = {
      {"an icon", svgOfOnePath(2000), nullptr},
      {"a shape used a few times", "<svg>" + shape + R"(<use href="#p"/><use href="#p"/></svg>)", nullptr},
      {"one path of 172,322 points", svgOfOnePath(172322), "it asks for drawing "},
      {"a small shape used 3000 times", usedTimes(shape, 3000), nullptr},
      {"a path of 2000 points used 100 times", usedTimes(bigShape, 100), "it asks for drawing "},
      {"uses of uses", nested, "it asks for drawing "},
      {"a use of itself", R"(<svg><g id="a"><use href="#a"/></g></svg>)", "its <use> elements draw one another in a loop"},
      {"nested 70 deep", deep, "it nests elements more than 64 levels deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto why = svgTooComplex(c.svg);
    if (!c.why) {
      EXPECT_FALSE(why) << *why;
    } else {
      ASSERT_TRUE(why);
      EXPECT_EQ(why->rfind(c.why, 0), 0u) << *why;
    }
  }
}

// Theme icons are found as the freedesktop lookup finds them, so that the
// file is decoded here, on a worker, and not by the toolkit as it draws.
TEST(ApplicationIcon, ThemeIconsAreFoundByTheirThemesFolders) {
  ensureApplication();
  const IconFiles files;
  const std::string base = (files.dir / "icons").string();
  files.write("icons/Mine/index.theme",
              "[Icon Theme]\nName=Mine\nInherits=Parent\nDirectories=48x48/apps,scalable/apps,32x32@2/apps\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n\n[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=30\nType=Scalable\n\n"
              "[32x32@2/apps]\nSize=32\nScale=2\nType=Fixed\n");
  files.write("icons/Parent/index.theme", "[Icon Theme]\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\n");
  files.write("icons/hicolor/index.theme", "[Icon Theme]\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
  const std::string big = files.png("icons/Mine/48x48/apps/both.png", Qt::red);
  const std::string scalable = files.write("icons/Mine/scalable/apps/both.svg", svgOfOnePath(10));
  files.png("icons/Mine/32x32@2/apps/scaled.png", Qt::red);
  const std::string parents = files.png("icons/Parent/16x16/apps/parents.png", Qt::red);
  const std::string last = files.png("icons/hicolor/64x64/apps/last.png", Qt::red);
  const std::string unthemed = files.png("pixmaps/unthemed.xpm", Qt::red);
  const IconPlaces places{{base}, {"Mine"}, {(files.dir / "pixmaps").string()}};
  EXPECT_EQ(findThemeIcon("both", 48, places), big);
  EXPECT_EQ(findThemeIcon("both", 20, places), scalable);
  EXPECT_EQ(findThemeIcon("both", 100, places), big);  // the closest
  EXPECT_EQ(findThemeIcon("parents", 20, places), parents);
  EXPECT_EQ(findThemeIcon("last", 20, places), last);
  EXPECT_EQ(findThemeIcon("unthemed", 20, places), unthemed);
  EXPECT_EQ(findThemeIcon("scaled", 64, places), std::nullopt);  // only in a folder for twice the pixels
  EXPECT_EQ(findThemeIcon("none", 20, places), std::nullopt);
  EXPECT_EQ(findThemeIcon("../Parent/16x16/apps/parents", 20, places), std::nullopt);
  EXPECT_EQ(decodeApplicationIcon("both", 48, places).image.pixelColor(8, 8), QColor(Qt::red));
}

// Decoding a picture could take his thread seconds: each is decoded on a
// worker (the icon asked for comes back at once, drawn here, and the
// decoded one later), once per file and size whoever asks, and kept.
TEST(ApplicationIcon, EachIsDecodedOnceAwayFromHisThread) {
  ensureApplication();
  sim::SimLog log;
  const IconFiles files;
  const std::string red = files.png("red.png", Qt::red);
  const std::string complex = files.write("complex.svg", svgOfOnePath(172322));
  ApplicationIcons icons(&log, IconPlaces{});
  QObject receiver;
  std::vector<QIcon> shown;
  const auto show = [&](const QIcon& i) { shown.push_back(i); };
  const auto waitIdle = [&] {
    for (int i = 0; i < 1000 && icons.busy(); ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    ASSERT_FALSE(icons.busy());
  };

  const QIcon first = icons.icon(red, 20, &receiver, show);
  EXPECT_EQ(first.cacheKey(), genericApplicationIcon().cacheKey()) << "not decoded on this thread";
  EXPECT_TRUE(icons.busy());
  icons.icon(red, 20, &receiver, show);  // asked again meanwhile: the same decode
  waitIdle();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].pixmap(20, 20).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(icons.decodesStarted(), 1);
  EXPECT_EQ(icons.icon(red, 20, &receiver, show).cacheKey(), shown[0].cacheKey());  // kept
  icons.icon(red, 16, &receiver, show);  // another size
  waitIdle();
  EXPECT_EQ(icons.decodesStarted(), 2);
  EXPECT_EQ(shown.size(), 3u);

  // Refused without drawing it: the generic icon stays, named once in the log.
  shown.clear();
  icons.icon(complex, 20, &receiver, show);
  icons.icon(complex, 16, &receiver, show);
  waitIdle();
  EXPECT_TRUE(shown.empty());  // the theme here has no generic icon either
  EXPECT_EQ(log.count("applications: the icon " + complex + " is too complex for an icon (it asks for drawing "),
            1u)
      << ::testing::PrintToString(log.lines());

  // One whose receiver went meanwhile is told nothing.
  auto gone = std::make_unique<QObject>();
  bool told = false;
  icons.icon(files.png("blue.png", Qt::blue), 20, gone.get(), [&](const QIcon&) { told = true; });
  gone.reset();
  waitIdle();
  EXPECT_FALSE(told);
}

// In the pane: removing a row leaves the others as they are (nothing made
// or decoded again), and the "Add App" menu, opened again, decodes nothing
// again.
TEST_F(KeepOff, RowsAndTheMenuDecodeEachIconOnce) {
  const IconFiles files;
  const std::string red = files.png("red.png", Qt::red);
  auto& ws = workspace();
  ws.installed.push_back({"org.example.A", "A", red, "/apps/a.desktop"});
  ws.installed.push_back({"org.example.B", "B", red, "/apps/b.desktop"});
  ws.installed.push_back({"org.example.C", "C", red, "/apps/c.desktop"});
  ws.addApplication(10, std::string("org.example.D"), "D");
  ws.running.back().iconName = red;
  for (const char* id : {"org.example.A", "org.example.B", "org.example.C"}) settings.setKeepOff(id, true);
  auto& w = open<WindowsPane>(SettingsPane::windows);
  const auto waitIdle = [&] {
    for (int i = 0; i < 1000 && w.icons->busy(); ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    ASSERT_FALSE(w.icons->busy());
  };
  waitIdle();
  ASSERT_EQ(w.rows.size(), 3u);
  EXPECT_EQ(w.icons->decodesStarted(), 1);
  const auto shownColour = [](KeepOffRow* r) {
    return r->iconLabel()->pixmap().toImage().pixelColor(8, 8);
  };
  for (KeepOffRow* r : w.rows) EXPECT_EQ(shownColour(r), QColor(Qt::red));

  const std::vector<KeepOffRow*> before = w.rows;
  w.rows[0]->removeButton()->click();
  ASSERT_EQ(w.rows.size(), 2u);
  EXPECT_EQ(w.rows[0], before[1]);
  EXPECT_EQ(w.rows[1], before[2]);
  settings.setKeepOff("org.example.A", true);  // back, at the end: a new row
  ASSERT_EQ(w.rows.size(), 3u);
  EXPECT_EQ(shownColour(w.rows[2]), QColor(Qt::red));  // at once: decoded before

  for (int i = 0; i < 2; ++i) {
    emit w.addMenu->aboutToShow();
    waitIdle();
  }
  EXPECT_EQ(w.icons->decodesStarted(), 2);  // the rows' size and the menu's
  EXPECT_EQ(w.addMenu->actions()[0]->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
}  // namespace mossbit::testing
