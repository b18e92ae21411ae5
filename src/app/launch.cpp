#include "app/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "app/app_delegate.h"
#include "app/bench_hold.h"
#include "drawing/icon_painter.h"
#include "drawing/register_painters.h"
#include "platform/defaults.h"
#include "platform/repeat_limit.h"
#include "platform/linux/journal_log.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/x11_instance.h"
#include "platform/linux/x11_own_windows.h"
#include "widgets/front_windows.h"

namespace mossbit {

namespace {
int signalPipe[2] = {-1, -1};

void onQuitSignal(int sig) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  if (signalPipe[1] >= 0) [[maybe_unused]] auto n = ::write(signalPipe[1], &b, 1);
  errno = saved;
}

// SIGTERM, SIGINT and SIGHUP end the event loop as Quit does, so that
// everything put away at the end (the defaults flushed, shaken windows put
// back) also happens at logout or Ctrl-C.
void quitOnSignals(QObject* context) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
    unsigned char buf[16];
    while (::read(signalPipe[0], buf, sizeof buf) > 0) {
    }
    QCoreApplication::quit();
  });
}

// The display going away under him (the X server ended, the connection
// broke): said once, everything put away as Quit puts it away (the settings
// and timers written out, shaken windows let go), and a failure status.
// Either of two connections may notice first: the instance selection's own,
// watched below, or the toolkit's, which warns and then ends the program
// itself with exit(1) before any event loop could run again; so its warning
// is caught here too, and the putting away done right there.
struct DisplayLoss {
  Log* log = nullptr;
  std::function<void()> putAway;  // set while the program runs
  bool noted = false;
};
DisplayLoss displayLoss;
QtMessageHandler toolkitMessages = nullptr;

void endForLostDisplay() {
  if (displayLoss.noted || !displayLoss.putAway) return;
  displayLoss.noted = true;
  displayLoss.log->write("lost the connection to the X display; saving and quitting");
  displayLoss.putAway();
}

// The toolkit's own lines repeat as often as other programs make them:
// each message of a type it does not know, sent to one of his windows by
// anyone, is one line ("Unhandled client message"). A few of each kind are
// passed on in each stretch of time, and how many more there were is said
// after it. Lines come from any thread (an icon decoded on a worker).
struct ToolkitRepeats {
  std::mutex mutex;
  RepeatLimit limit;
  bool toldLater = false;  // the lines left out are summed up when their stretch is over
};
ToolkitRepeats toolkitRepeats;
thread_local bool inToolkitMessages = false;

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What repeats: the category and the words before the particulars ("qt.qpa.xcb:
// Unhandled client message" of "Unhandled client message: \"_FOO\"").
std::string toolkitLineKind(const QMessageLogContext& context, const QString& message) {
  qsizetype end = message.indexOf(QLatin1Char(':'));
  if (end < 0 || end > 80) end = std::min<qsizetype>(message.size(), 40);
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  return (category + QLatin1String(": ") + message.left(end)).toStdString();
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (toolkitMessages) toolkitMessages(type, context, message);
}

void tellLeftOut(const std::vector<RepeatLimit::LeftOut>& leftOut) {
  for (const auto& left : leftOut) {
    passOn(QtWarningMsg, QMessageLogContext(),
           QStringLiteral("mossbit: left out %1 more toolkit lines like \"%2\" in %3 s")
               .arg(left.count)
               .arg(QString::fromStdString(left.kind))
               .arg(left.seconds));
  }
}

// Sums up what was left out once its stretch is over, and again for the
// next stretch when lines are still being left out.
void tellLeftOutLater(double at) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  const int ms = static_cast<int>(std::clamp((at - steadySeconds()) * 1000.0 + 50.0, 0.0, 600'000.0));
  QMetaObject::invokeMethod(
      app,
      [ms] {
        QTimer::singleShot(ms, QCoreApplication::instance(), [] {
          std::vector<RepeatLimit::LeftOut> leftOut;
          std::optional<double> next;
          {
            std::lock_guard lock(toolkitRepeats.mutex);
            leftOut = toolkitRepeats.limit.takeLeftOut(steadySeconds());
            next = toolkitRepeats.limit.leftOutDueAt();
            toolkitRepeats.toldLater = next.has_value();
          }
          tellLeftOut(leftOut);
          if (next) tellLeftOutLater(*next);
        });
      },
      Qt::QueuedConnection);
}

void watchToolkitMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) endForLostDisplay();
  // A line the limit itself causes, and the toolkit's last words, go through as they are.
  if (type == QtFatalMsg || inToolkitMessages) return passOn(type, context, message);
  inToolkitMessages = true;
  bool shown = false;
  std::optional<double> later;
  std::vector<RepeatLimit::LeftOut> leftOut;
  {
    std::lock_guard lock(toolkitRepeats.mutex);
    const double now = steadySeconds();
    leftOut = toolkitRepeats.limit.takeLeftOut(now);
    shown = toolkitRepeats.limit.admit(toolkitLineKind(context, message), now);
    if (!toolkitRepeats.toldLater) {
      later = toolkitRepeats.limit.leftOutDueAt();
      toolkitRepeats.toldLater = later.has_value();
    }
  }
  tellLeftOut(leftOut);
  if (shown) passOn(type, context, message);
  if (later) tellLeftOutLater(*later);
  inToolkitMessages = false;
}

// Watches the display through the instance selection's connection: another
// instance taking the selection over ends this one as Quit does; a display
// that went away ends it as above.
void watchDisplay(native::DisplayInstance& instance, Log& log, QObject* context) {
  auto* notifier = new QSocketNotifier(instance.fileDescriptor(), QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [&instance, &log, notifier] {
    switch (instance.watch()) {
      case native::DisplayInstance::Watch::held:
        return;
      case native::DisplayInstance::Watch::takenOver:
        notifier->setEnabled(false);
        log.write("another Mossbit took over this display; quitting");
        QCoreApplication::quit();
        return;
      case native::DisplayInstance::Watch::connectionLost:
        notifier->setEnabled(false);
        endForLostDisplay();
        QCoreApplication::exit(1);
        return;
    }
  });
}
}  // namespace

void ignoreWriteSignals() {
  // A reader of his standard error that went away (a closed terminal, a
  // pipe) must cost a log line, never the program and its unsaved changes.
  ::signal(SIGPIPE, SIG_IGN);
  // Likewise a file size limit (ulimit -f) below the settings file: the
  // write fails with EFBIG and is reported as any failed save.
  ::signal(SIGXFSZ, SIG_IGN);
}

std::string versionText() { return std::string("mossbit ") + MOSSBIT_VERSION + "\n"; }

namespace {
// Every option, as the parser reads it and as the help lists it (by its
// long name, in this order).
QList<QCommandLineOption> commandLineOptions() {
  return {
      QCommandLineOption("version", "print the version and exit"),
      QCommandLineOption(QStringList{"h", "help"}, "print this help and exit"),
      QCommandLineOption("log-stderr", "write every log line to standard error too"),
      QCommandLineOption("seed", "use a fixed random seed N (a whole number), for repeatable runs", "N"),
      QCommandLineOption("census-period", "write the census log line every SECONDS seconds (default 30)", "SECONDS"),
  };
}

// The whole of `text` read as a T; none when anything is left over.
template <typename T>
std::optional<T> numberFrom(const std::string& text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::string helpText() {
  const auto options = commandLineOptions();
  auto label = [](const QCommandLineOption& o) {
    QString l = "--" + o.names().last();
    if (!o.valueName().isEmpty()) l += " " + o.valueName();
    return l;
  };
  qsizetype width = 0;
  for (const auto& o : options) width = std::max(width, label(o).size());
  QString text =
      "Usage: mossbit [options]\n"
      "A small creature who lives on your desktop.\n"
      "\n"
      "Options:\n";
  for (const auto& o : options) text += "  " + label(o).leftJustified(width + 2) + o.description() + "\n";
  return text.toStdString();
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  auto fail = [&c](const std::string& why) {
    c.exitStatus = 2;
    c.message = "mossbit: " + why + "\nTry 'mossbit --help'.\n";
    return c;
  };

  QCommandLineParser parser;
  parser.addOptions(commandLineOptions());
  QStringList qargs{"mossbit"};
  for (const std::string& a : args) qargs << QString::fromStdString(a);

  if (!parser.parse(qargs)) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
      const QString& name = unknown.first();
      return fail("unknown option '" + std::string(name.size() == 1 ? "-" : "--") + name.toStdString() + "'");
    }
    // An option that takes a value came last, without one.
    for (const char* name : {"seed", "census-period"}) {
      if (parser.values(name).size() < parser.optionNames().count(name)) {
        return fail(std::string("--") + name + " needs a number");
      }
    }
    return fail(parser.errorText().toStdString());
  }

  // In the order given, so that the first of --help and --version, or a bad
  // value before them, is the one answered; a later value wins.
  qsizetype seeds = 0;
  qsizetype periods = 0;
  for (const QString& name : parser.optionNames()) {
    if (name == "version") {
      c.exitStatus = 0;
      c.message = versionText();
      return c;
    }
    if (name == "help" || name == "h") {
      c.exitStatus = 0;
      c.message = helpText();
      return c;
    }
    if (name == "log-stderr") {
      c.logToStderr = true;
    } else if (name == "seed") {
      const std::string value = parser.values(name)[seeds++].toStdString();
      c.seed = numberFrom<std::uint64_t>(value);
      if (!c.seed) {
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'");
      }
    } else if (name == "census-period") {
      const std::string value = parser.values(name)[periods++].toStdString();
      c.censusPeriod = numberFrom<double>(value);
      if (!c.censusPeriod || !std::isfinite(*c.censusPeriod) || *c.censusPeriod <= 0) {
        return fail("--census-period needs a positive number of seconds, not '" + value + "'");
      }
    }
  }
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    return fail("unknown option '" + extra.first().toStdString() + "'");
  }
  return c;
}

int runMossbit(int argc, char** argv, const std::function<void(AppDelegate&)>& launched) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine cmd = parseCommandLine(args);
  if (cmd.exitStatus) {
    std::fputs(cmd.message.c_str(), *cmd.exitStatus == 0 ? stdout : stderr);
    return *cmd.exitStatus;
  }

  ignoreWriteSignals();

  std::string why;
  if (!native::canOpenX11Display(&why)) {
    std::fprintf(stderr, "mossbit: %s\n", why.c_str());
    return 1;
  }
  const std::string display = std::getenv("DISPLAY");
  native::DisplayInstance instance(nullptr);
  if (!instance.held()) {
    if (instance.holder()) {
      std::fprintf(stderr, "mossbit: already running on display %s (process %ld)\n", display.c_str(),
                   *instance.holder());
    } else if (!instance.error().empty()) {
      std::fprintf(stderr, "mossbit: %s %s\n", instance.error().c_str(), display.c_str());
    } else {
      std::fprintf(stderr, "mossbit: already running on display %s\n", display.c_str());
    }
    return 1;
  }
  // Before anything asks for the session bus.
  const std::string busNote = native::useOnlyARunningSessionBus();

  // On X11 even inside a Wayland session: the window list needs it.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication::setApplicationName("mossbit");
  QApplication::setApplicationVersion(MOSSBIT_VERSION);
  QApplication::setDesktopFileName("mossbit");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window of his (Settings, Timers, About, his messages) names this
  // icon (_NET_WM_ICON) for title bars and task bars.
  {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(programIcon(size)));
    QApplication::setWindowIcon(icon);
  }
  quitOnSignals(&app);

  native::LinuxPlatformOptions options;
  options.logToStderr = cmd.logToStderr;
  options.seed = cmd.seed;
  const char* trace = std::getenv("MOSSBIT_TRACE_TICKS");
  options.traceTicks = trace && *trace && std::string(trace) != "0";
  native::LinuxPlatform real(options);
  registerPainters(&registerPanelPainter);
  if (!busNote.empty()) real.log().write(busNote);

  AppDelegate delegate(real.facilities());
  displayLoss.log = &real.log();
  displayLoss.putAway = [&delegate] { delegate.applicationWillTerminate(); };
  toolkitMessages = qInstallMessageHandler(watchToolkitMessages);
  struct Unwatch {
    ~Unwatch() {
      // What was left out last is summed up before the end.
      std::vector<RepeatLimit::LeftOut> leftOut;
      {
        std::lock_guard lock(toolkitRepeats.mutex);
        leftOut = toolkitRepeats.limit.takeLeftOut(std::numeric_limits<double>::infinity());
      }
      tellLeftOut(leftOut);
      qInstallMessageHandler(toolkitMessages);
      displayLoss.putAway = nullptr;
    }
  } unwatch;
  watchDisplay(instance, real.log(), &app);
  delegate.pointsToToolkit = native::pointsToToolkit;
  if (real.x11()) installOwnWindowSystem({native::bringOwnWindowHere});
  delegate.terminate = [] { QCoreApplication::quit(); };
  delegate.censusLogPeriod = cmd.censusPeriod;
  // The delegate ends its work on aboutToQuit, which the event loop sends
  // however it is left (quit, exit, a signal).
  delegate.applicationDidFinishLaunching();
  if (const char* hold = std::getenv("MOSSBIT_BENCH_HOLD"); hold && *hold && delegate.pet) {
    if (const auto h = benchHoldFromName(hold)) {
      holdForBenchmark(*delegate.pet, *h, &app);
    } else {
      std::fprintf(stderr, "mossbit: MOSSBIT_BENCH_HOLD is walk, stand, sit or nap, not '%s'\n", hold);
    }
  }
  if (launched) launched(delegate);
  const int status = app.exec();
  // The end saved what it could (aboutToQuit). Changes of the user's it could
  // not save are lost with the process: not an end to report as a success.
  // His own (the pane the welcome opened on) cost the user nothing.
  if (real.defaults && real.defaults->unsavedUserChanges()) {
    real.log().write("defaults: quitting with changes that could not be saved (" + real.defaults->saveProblem() +
                     "); they are lost");
    return status != 0 ? status : 1;
  }
  return status;
}

}  // namespace mossbit
