// Pictures of every pane of the Settings window, for people to look at
// (build/out/settings-window/<pane>.png). Each must show something.

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "settings_window/holidays_pane.h"
#include "settings_window/pane_pieces.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

struct Screenshots : WindowTest {
  void save(const QString& name) {
    const QString dir = QStringLiteral(MOSSBIT_BINARY_DIR "/out/settings-window");
    QDir().mkpath(dir);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();  // layouts are redone in posted events
    const QImage shot = panel->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.deviceIndependentSize().toSize(), QSize(700, 540));
    // More than a blank window: many colours in it.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << name.toStdString();
    EXPECT_TRUE(shot.save(dir + "/" + name + ".png")) << name.toStdString();
  }
};

TEST_F(Screenshots, EveryPane) {
  settings.setFriendName("Pip");
  settings.keepOffApps();
  settings.setKeepOff("org.example.Mail", true);
  for (SettingsPane p : allSettingsPanes()) {
    open<Pane>(p);
    save(QString::fromLatin1(rawValue(p)));
  }
  // The first run's welcome, before and after he is named.
  settings.setFriendName("");
  panel->show(/*welcome=*/true);
  save(QStringLiteral("appearance-welcome"));
  settings.setFriendName("Pip");
  save(QStringLiteral("appearance-welcome-named"));
  open<HolidaysPane>(SettingsPane::holidays).select(HolidayTab::birthday);
  save(QStringLiteral("holidays-birthday"));
  open<HolidaysPane>(SettingsPane::holidays).select(HolidayTab::easter);
  save(QStringLiteral("holidays-easter"));
  // An entry of a very long id: cut in its row, which keeps its button.
  settings.setKeepOff("org.example." + std::string(120, 'x') + ".LongNamedApplication", true);
  open<Pane>(SettingsPane::windows);
  save(QStringLiteral("windows-long-name"));
}

}  // namespace
}  // namespace mossbit::testing
