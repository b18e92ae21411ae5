/*
 * Folds up to three sources of Do Not Disturb into one on/off state for a single listener. The
 * first watch() starts the sources; later calls only replace the listener. Replies, property
 * signals, a change of the server's owner and the GSettings callback update one optional per
 * source, where none means the source is absent, and then go through report(). That method alone
 * decides whether the listener is called: it waits for the first reads and then passes on changes
 * only.
 */
#include "platform/linux/do_not_disturb.h"

// GLib names a structure member `signals`, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <cstdlib>
#include <string>

#include "platform/linux/dbus_values.h"
#include "platform/log.h"

namespace mossbit::native {

namespace {
const QString kServer = QStringLiteral("org.freedesktop.Notifications");
const QString kServerPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kDunst = QStringLiteral("org.dunstproject.cmd0");
const QString kPaused = QStringLiteral("paused");
const QString kInhibited = QStringLiteral("Inhibited");
constexpr const char* kGnomeSchema = "org.gnome.desktop.notifications";
constexpr const char* kGnomeKey = "show-banners";


// The variable is a colon-separated list, so the name is searched for inside it: "ubuntu:GNOME"
// counts, and an unset variable does not.
bool gnomeDesktop() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  return desktop && std::string(desktop).find("GNOME") != std::string::npos;
}
}  // namespace

DoNotDisturb::DoNotDisturb(QDBusConnection bus, Log* log, std::optional<bool> gnomeSession)
    : bus_(std::move(bus)), log_(log), gnomeSession_(gnomeSession.value_or(gnomeDesktop())) {}

DoNotDisturb::~DoNotDisturb() {
  if (settings_) {
    auto* s = static_cast<GSettings*>(settings_);
    // The handler holds a raw `this`, so it must be off before the object goes, even if something
    // else still keeps the settings alive.
    if (gnomeHandler_) g_signal_handler_disconnect(s, gnomeHandler_);
    g_object_unref(s);
  }
}

// An absent source counts as off here: none, false and true together give true.
bool DoNotDisturb::on() const { return dunst_.value_or(false) || inhibited_.value_or(false) || gnome_.value_or(false); }

void DoNotDisturb::watch(std::function<void(bool)> fn) {
  listener_ = std::move(fn);
  if (started_) {
    // A new listener hears the state at once, from the main loop.
    if (reported_) {
      // Both are tested again when the queued call runs, since the listener may have been replaced
      // or emptied by then. It hears the state of that moment, not of the call to watch().
      QMetaObject::invokeMethod(
          this, [this] { if (listener_ && reported_) listener_(*reported_); }, Qt::QueuedConnection);
    }
    return;
  }
  started_ = true;
  start();
}

void DoNotDisturb::start() {
  // Sets gnome_ directly without reporting, so that the first report can weigh it together with
  // the server's answers.
  startGnome();
  if (bus_.isConnected()) {
    // With the service name given, only its owner's signals are delivered.
    bus_.connect(kServer, kServerPath, kProps, QStringLiteral("PropertiesChanged"), this,
                 SLOT(notificationPropertiesChanged(QString, QVariantMap, QStringList)));
    // A server that comes (or comes back) is asked afresh; one that goes
    // takes its state along.
    auto* watcher = new QDBusServiceWatcher(kServer, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
              if (newOwner.isEmpty())
                serverGone();
              else
                readServer();
            });
    readServer();
  }
  // Without a bus no reply will ever come to trigger the first report, so it is made here. With a
  // bus two reads are pending and the last reply makes it.
  if (readsPending_ == 0) report();
}

void DoNotDisturb::readServer() {
  readServerProperty(kDunst, kPaused, &dunst_);
  readServerProperty(kServer, kInhibited, &inhibited_);
}

// `into` must point to a member of this object, because it is written when the reply arrives, long
// after this call has returned. A server that stays silent for 5000 ms ends in an error reply, so
// the count of pending reads still comes down.
void DoNotDisturb::readServerProperty(const QString& interface, const QString& property, std::optional<bool>* into) {
  auto call = QDBusMessage::createMethodCall(kServer, kServerPath, kProps, QStringLiteral("Get"));
  call << interface << property;
  // Asking must not start a notification server that is not running.
  call.setAutoStartService(false);
  ++readsPending_;
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, into](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    // Counted down before report(), which looks at it: of the first two replies, the one leaving 1
    // is held back and the one leaving 0 reports.
    --readsPending_;
    QDBusPendingReply<QDBusVariant> reply = *w;
    // An error means this server has no such property: not a source.
    *into = reply.isError() ? std::nullopt : dbusBool(reply.value().variant());
    report();
  });
}

// Once something has been reported, losing the last source counts as off, so a listener that last
// heard true now hears false.
void DoNotDisturb::serverGone() {
  dunst_.reset();
  inhibited_.reset();
  report();
}

void DoNotDisturb::notificationPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
  // A changed value that is not a Boolean leaves the old one in place. An invalidated property
  // comes by name only, so it is read again; the report below still uses the old value, and the
  // reply brings another.
  const auto take = [&](const QString& key, std::optional<bool>& into) {
    if (const auto it = changed.find(key); it != changed.end()) {
      if (const auto v = dbusBool(it.value())) into = v;
    } else if (invalidated.contains(key)) {
      readServerProperty(interface, key, &into);
    }
  };
  if (interface == kDunst) take(kPaused, dunst_);
  if (interface == kServer) take(kInhibited, inhibited_);
  report();
}

void DoNotDisturb::startGnome() {
  if (!gnomeSession_) return;
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // GLib aborts the program when settings are opened for a schema that is not installed, or a key
  // is read that the schema lacks; hence both checks come first.
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kGnomeSchema, TRUE) : nullptr;
  if (!schema) return;
  if (g_settings_schema_has_key(schema, kGnomeKey)) {
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    settings_ = s;
    gnomeHandler_ = g_signal_connect(s, (std::string("changed::") + kGnomeKey).c_str(),
                                     G_CALLBACK(+[](GSettings*, const char*, gpointer self) {
                                       static_cast<DoNotDisturb*>(self)->gnomeChanged();
                                     }),
                                     this);
    // Read after the handler is connected: GSettings promises the changed signal only for a key
    // read since then. The sense is inverted, as banners shown means not disturbed.
    gnome_ = !g_settings_get_boolean(s, kGnomeKey);
  }
  g_settings_schema_unref(schema);
}

void DoNotDisturb::gnomeChanged() {
  if (!settings_) return;
  gnome_ = !g_settings_get_boolean(static_cast<GSettings*>(settings_), kGnomeKey);
  report();
}

void DoNotDisturb::report() {
  if (readsPending_ > 0 && !reported_) return;  // the first answer waits for every first read
  // Asks whether a source exists, not what it says: a dunst that answers false is a source, and
  // the first report is then false.
  const bool any = dunst_ || inhibited_ || gnome_;
  if (!any && !reported_) {
    if (!noneLogged_ && log_) {
      log_->write("Focus: no Do Not Disturb on this desktop (no dunst, no notification server that inhibits, no "
                  "GNOME setting); a Focus never sends him home");
    }
    noneLogged_ = true;
    return;
  }
  const bool now = on();
  if (reported_ && *reported_ == now) return;
  if (!reported_ && log_) {
    std::string from;
    if (dunst_) from += "dunst";
    if (inhibited_) from += std::string(from.empty() ? "" : ", ") + "the notification server";
    if (gnome_) from += std::string(from.empty() ? "" : ", ") + "GNOME";
    log_->write("Focus: Do Not Disturb read from " + from);
  }
  // Stored before the listener runs, so a report set off from inside it compares with the new
  // state.
  reported_ = now;
  if (listener_) listener_(now);
}

}  // namespace mossbit::native
