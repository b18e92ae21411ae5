// The kept-off applications in the Windows & Dock pane: the rows, removing
// one, the "Add App" menu of running applications, and "Other App…", which
// reads the chosen entry files as data only (hostile ones included).

#include <QImage>
#include <QMenu>
#include <QTextDocument>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/x11_workspace.h"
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
  // gives the generic icon, control bytes never reach a label.
  const auto fine = real.applicationAt(chosenFiles[7].toStdString());
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->name, "Fine");
  EXPECT_EQ(applicationIcon(fine->iconName).cacheKey(), genericApplicationIcon().cacheKey());
  const auto bin = real.applicationAt(chosenFiles[2].toStdString());
  ASSERT_TRUE(bin);
  for (char c : bin->name) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << bin->name;
}

TEST(ApplicationIcon, OnlyPlainThemeNamesAndSmallImageFiles) {
  ensureApplication();
  const QIcon generic = genericApplicationIcon();
  for (const char* name : {"", "../../etc/passwd", "a/b", "/dev/zero", "/etc/passwd", "/no/such/icon.png", "-x"})
    EXPECT_EQ(applicationIcon(name).cacheKey(), generic.cacheKey()) << name;

  // An icon file an entry names is read as any outside file: a picture
  // shows, while a link into /proc (read without end, or failing every
  // read) or a FIFO gives the generic icon at once.
  const auto dir = std::filesystem::temp_directory_path() / ("mossbit-icons-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "fine.png").string())));
  std::filesystem::create_symlink("/proc/self/pagemap", dir / "pagemap.png");
  std::filesystem::create_symlink("/proc/self/mem", dir / "mem.svg");
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  const QIcon fine = applicationIcon((dir / "fine.png").string());
  EXPECT_NE(fine.cacheKey(), generic.cacheKey());
  EXPECT_EQ(fine.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  for (const char* name : {"pagemap.png", "mem.svg", "fifo.png"})
    EXPECT_EQ(applicationIcon((dir / name).string()).cacheKey(), generic.cacheKey()) << name;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mossbit::testing
