#include "app/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_delegate.h"
#include "drawing/register_painters.h"
#include "platform/linux/journal_log.h"
#include "platform/linux/linux_platform.h"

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

std::string runtimeDirectory() {
  if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d == '/') return d;
  return "/tmp";
}
}  // namespace

std::string versionText() { return std::string("mossbit ") + MOSSBIT_VERSION + "\n"; }

std::string helpText() {
  return "Usage: mossbit [options]\n"
         "A small creature who lives on your desktop.\n"
         "\n"
         "Options:\n"
         "  --version       print the version and exit\n"
         "  --help          print this help and exit\n"
         "  --log-stderr    write every log line to standard error too\n"
         "  --seed N        use a fixed random seed N (a whole number), for repeatable runs\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  auto fail = [&c](const std::string& why) {
    c.exitStatus = 2;
    c.message = "mossbit: " + why + "\nTry 'mossbit --help'.\n";
    return c;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--version") {
      c.exitStatus = 0;
      c.message = versionText();
      return c;
    }
    if (a == "--help" || a == "-h") {
      c.exitStatus = 0;
      c.message = helpText();
      return c;
    }
    if (a == "--log-stderr") {
      c.logToStderr = true;
    } else if (a == "--seed" || a.rfind("--seed=", 0) == 0) {
      std::string value;
      if (a == "--seed") {
        if (i + 1 >= args.size()) return fail("--seed needs a number");
        value = args[++i];
      } else {
        value = a.substr(7);
      }
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (value.empty() || ec != std::errc() || p != value.data() + value.size()) {
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'");
      }
      c.seed = seed;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  return c;
}

std::string instanceLockName(const std::string& display) {
  std::string safe;
  for (char ch : display) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '.' || ch == '-' || ch == '_';
    safe.push_back(ok ? ch : '_');
  }
  if (safe.size() > 100) safe.resize(100);
  return "mossbit-" + std::to_string(::getuid()) + "-" + safe + ".lock";
}

InstanceLock::InstanceLock(const std::string& display) {
  path_ = runtimeDirectory() + "/" + instanceLockName(display);
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    long pid = 0;
    if (n > 0 && std::from_chars(buf, buf + n, pid).ec == std::errc() && pid > 0) holder_ = pid;
    ::close(fd);
    return;
  }
  // The lock itself is the flock, released by the system when we end;
  // the pid is only for the message a second instance prints.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) [[maybe_unused]] auto w = ::pwrite(fd, pid.data(), pid.size(), 0);
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

int runMossbit(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine cmd = parseCommandLine(args);
  if (cmd.exitStatus) {
    std::fputs(cmd.message.c_str(), *cmd.exitStatus == 0 ? stdout : stderr);
    return *cmd.exitStatus;
  }

  std::string why;
  if (!native::canOpenX11Display(&why)) {
    std::fprintf(stderr, "mossbit: %s\n", why.c_str());
    return 1;
  }
  const std::string display = std::getenv("DISPLAY");
  InstanceLock lock(display);
  if (!lock.acquired()) {
    if (lock.holder()) {
      std::fprintf(stderr, "mossbit: already running on display %s (process %ld)\n", display.c_str(), *lock.holder());
    } else {
      std::fprintf(stderr, "mossbit: already running on display %s, or %s cannot be written\n", display.c_str(),
                   lock.path().c_str());
    }
    return 1;
  }

  // On X11 even inside a Wayland session: the window list needs it.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication::setApplicationName("mossbit");
  QApplication::setApplicationVersion(MOSSBIT_VERSION);
  QApplication::setDesktopFileName("mossbit");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  quitOnSignals(&app);

  native::LinuxPlatformOptions options;
  options.logToStderr = cmd.logToStderr;
  options.seed = cmd.seed;
  const char* trace = std::getenv("MOSSBIT_TRACE_TICKS");
  options.traceTicks = trace && *trace && std::string(trace) != "0";
  native::LinuxPlatform real(options);
  registerPainters(&registerPanelPainter);

  AppDelegate delegate(real.facilities());
  delegate.terminate = [] { QCoreApplication::quit(); };
  // The delegate ends its work on aboutToQuit, which the event loop sends
  // however it is left (quit, exit, a signal).
  delegate.applicationDidFinishLaunching();
  return app.exec();
}

}  // namespace mossbit
