// Do Not Disturb from every source the desktop has: the notification
// server's signals (delivered here as the bus would) and GNOME's setting
// (on GSettings' in-memory backend, with a schema of our own).

#include "platform/linux/do_not_disturb.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDBusVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/sim/sim_core.h"
#include "qt_app.h"

namespace mossbit::native {
namespace {

const QString kDunst = QStringLiteral("org.dunstproject.cmd0");
const QString kServer = QStringLiteral("org.freedesktop.Notifications");

// A connection name that was never opened gives a disconnected connection, so no real notification
// server can disturb the results.
QDBusConnection noBus() { return QDBusConnection(QStringLiteral("no bus")); }

TEST(DoNotDisturb, TheNotificationServerSaysSoAndAnySourceThatIsOnCounts) {
  ensureQtApp();
  sim::SimLog log;
  DoNotDisturb dnd(noBus(), &log, false);
  std::vector<bool> heard;
  dnd.watch([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(heard.empty()) << "no source answered";
  EXPECT_EQ(log.count("Focus: no Do Not Disturb on this desktop"), 1u);

  dnd.notificationPropertiesChanged(kDunst, {{"paused", true}}, {});
  EXPECT_TRUE(log.contains("Focus: Do Not Disturb read from dunst"));
  // The value can arrive wrapped in a QDBusVariant or plain, as in the later signal that turns it
  // off; both must be read.
  dnd.notificationPropertiesChanged(kServer, {{"Inhibited", QVariant::fromValue(QDBusVariant(true))}}, {});
  dnd.notificationPropertiesChanged(kDunst, {{"paused", false}}, {});  // still inhibited
  dnd.notificationPropertiesChanged(kServer, {{"Inhibited", false}}, {});
  // Not ours, not a Boolean, or another property: nothing.
  dnd.notificationPropertiesChanged(QStringLiteral("org.example.Other"), {{"paused", true}}, {});
  dnd.notificationPropertiesChanged(kDunst, {{"paused", QStringLiteral("yes")}}, {});
  dnd.notificationPropertiesChanged(kDunst, {{"displayedLength", 3u}}, {});
  // Four valid signals, two reports: dunst turns it on, the server joins in, dunst leaves, the
  // server leaves. Only a change of the combined answer is told, so the middle two are silent.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(dnd.dunstPaused(), false);
  EXPECT_EQ(dnd.serverInhibited(), false);
  EXPECT_EQ(log.count("Focus: no Do Not Disturb"), 1u) << "said once";
}

TEST(DoNotDisturb, GnomesBannerSettingIsASourceInAGnomeSession) {
  ensureQtApp();
  ::setenv("GSETTINGS_SCHEMA_DIR", MOSSBIT_TEST_SCHEMAS, 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  // GSettings picks its schema folder and backend from the environment on first use, so both
  // variables have to be set before this call.
  GSettings* gnome = g_settings_new("org.gnome.desktop.notifications");
  ASSERT_NE(gnome, nullptr);
  // The setting is the reverse of Do Not Disturb: banners FALSE means on.
  g_settings_set_boolean(gnome, "show-banners", FALSE);

  sim::SimLog log;
  DoNotDisturb other(noBus(), &log, false);
  std::optional<bool> otherHeard;
  other.watch([&](bool on) { otherHeard = on; });
  EXPECT_FALSE(other.gnomeBannersOff()) << "not GNOME's session: not a source";

  DoNotDisturb dnd(noBus(), &log, true);
  std::vector<bool> heard;
  dnd.watch([&](bool on) { heard.push_back(on); });
  // Watching reports the current state at once, before any change.
  EXPECT_EQ(heard, std::vector<bool>{true}) << "banners off: Do Not Disturb";
  EXPECT_TRUE(log.contains("Focus: Do Not Disturb read from GNOME"));
  g_settings_set_boolean(gnome, "show-banners", TRUE);
  // The change may arrive through the event loop, so the second report is waited for.
  EXPECT_TRUE(runUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // Still empty: the same setting changed, but this one does not listen to it.
  EXPECT_FALSE(otherHeard);
  g_object_unref(gnome);
}

}  // namespace
}  // namespace mossbit::native
