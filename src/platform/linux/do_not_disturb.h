#pragma once
// The desktop's Do Not Disturb, standing for a Focus, read from every source
// the desktop has and each watched for changes (never polled):
//   - dunst's paused state (org.dunstproject.cmd0 "paused" on the
//     notification server's object);
//   - the notification server's "Inhibited" property where it offers one
//     (KDE Plasma);
//   - GNOME's org.gnome.desktop.notifications show-banners, through
//     GSettings, in a GNOME session where that schema is installed.
// It is on while any source says so. The bus's signals are subscribed with
// the service's name, so that only its owner's count, and the server is
// never started just to be asked (no auto-start). With no source at all
// nothing is ever reported, and the log says so once.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "platform/focus.h"

namespace mossbit {
class Log;
}

namespace mossbit::native {

class DoNotDisturb : public QObject, public Focus {
  Q_OBJECT
 public:
  // `gnomeSession`: whether GNOME's own setting is one of the sources (the
  // desktop is GNOME's); by default read from XDG_CURRENT_DESKTOP.
  DoNotDisturb(QDBusConnection bus, Log* log, std::optional<bool> gnomeSession = std::nullopt);
  ~DoNotDisturb() override;
  void watch(std::function<void(bool)> fn) override;

  // What each source last said; none while it is not there.
  std::optional<bool> dunstPaused() const { return dunst_; }
  std::optional<bool> serverInhibited() const { return inhibited_; }
  std::optional<bool> gnomeBannersOff() const { return gnome_; }
  // On while any source says so.
  bool on() const;

 public slots:
  // The notification server's PropertiesChanged (the bus delivers only its owner's).
  void notificationPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated);

 private:
  void start();
  void readServer();
  void readServerProperty(const QString& interface, const QString& property, std::optional<bool>* into);
  void serverGone();
  void startGnome();
  void gnomeChanged();
  // Tells the listener when the state changed, or the first answer once
  // every first read is in; logs the sources and their absence once.
  void report();

  QDBusConnection bus_;
  Log* log_;
  bool gnomeSession_;
  std::function<void(bool)> listener_;
  bool started_ = false;
  int readsPending_ = 0;
  std::optional<bool> dunst_, inhibited_, gnome_;
  std::optional<bool> reported_;
  bool noneLogged_ = false;
  void* settings_ = nullptr;  // GSettings*, kept out of this header (GLib and Qt both claim `signals`)
  unsigned long gnomeHandler_ = 0;
};

}  // namespace mossbit::native
