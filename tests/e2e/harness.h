#pragma once
// End-to-end harness: a private virtual X desktop (Xvfb, openbox, xcompmgr,
// optional private D-Bus buses, dunst, trayer), xterm windows at known
// places, and the real `mossbit` binary with its log lines captured.
//
//   e2e::Desktop desk;                         // Xvfb + openbox + xcompmgr + session bus
//   auto term = desk.openXterm(100, 300, 500, 300);
//   auto app = desk.launch();                   // build/mossbit --log-stderr
//   ASSERT_TRUE(app->waitForLine("settings applied", 10));
//   desk.xdotool({"windowmove", term.id, "200", "300"});
//   desk.screenshot("out/e2e/landed.png");
//
// Every process the harness starts runs in its own process group and is
// stopped (SIGTERM, then SIGKILL) by the object that started it, also when
// a test fails half-way.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Env = std::map<std::string, std::string>;

// Lines written by a process, kept for the whole run; safe across threads.
class LineBuffer {
 public:
  void append(std::string line);
  std::vector<std::string> lines() const;
  // The first line (from index `from` on) that matches `pattern` (ECMAScript,
  // searched anywhere in the line), waiting up to `timeoutSeconds` for it.
  std::optional<std::string> waitForLine(const std::string& pattern, double timeoutSeconds,
                                         std::size_t from = 0) const;
  // Index just past the first matching line from `from`; none when it does not come.
  std::optional<std::size_t> waitForIndex(const std::string& pattern, double timeoutSeconds,
                                          std::size_t from = 0) const;
  std::size_t size() const;
  // Lines (from `from` on) that match.
  std::vector<std::string> matching(const std::string& pattern, std::size_t from = 0) const;
  std::string joined() const;  // every line, newline-separated (for failure messages)
  void close();                // no more lines will come
  bool closed() const;

 private:
  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::vector<std::string> lines_;
  bool closed_ = false;
};

struct ProcessOptions {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no slash
  Env env;                        // the whole environment of the child
  bool stdinPipe = false;         // writeLine() feeds the child's stdin
  std::string workingDirectory;   // empty: the test's
};

// One child process in its own process group, stdout and stderr captured line by line.
class Process {
 public:
  explicit Process(const ProcessOptions& options);
  ~Process();  // stop()
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  bool running();
  // Waits for the exit; the exit status (128 + signal when killed), none on timeout.
  std::optional<int> wait(double timeoutSeconds);
  // SIGTERM to the group, SIGKILL after `graceSeconds`; the exit status.
  std::optional<int> stop(double graceSeconds = 3.0);
  void signal(int sig);  // to the process only
  bool writeLine(const std::string& line);

  LineBuffer& out() { return out_; }
  LineBuffer& err() { return err_; }

 private:
  void reap(int status);
  void readLoop(int outFd, int errFd);
  pid_t pid_ = -1;
  int stdinFd_ = -1;
  std::optional<int> exitStatus_;
  std::mutex waitMutex_;
  std::atomic<bool> stopReading_{false};
  std::thread reader_;
  LineBuffer out_;
  LineBuffer err_;
};

// Runs a command to its end (with a timeout; killed past it).
struct RunResult {
  int status = -1;  // exit status; -1 when it could not run or timed out
  std::string out;
  std::string err;
};
RunResult run(const std::vector<std::string>& argv, const Env& env, double timeoutSeconds = 20);

// The running `mossbit` with its captured log.
class App {
 public:
  explicit App(const ProcessOptions& options) : process_(options) {}
  Process& process() { return process_; }
  // stderr carries the log with --log-stderr.
  LineBuffer& log() { return process_.err(); }
  std::optional<std::string> waitForLine(const std::string& pattern, double timeoutSeconds = 10,
                                         std::size_t from = 0) {
    return log().waitForLine(pattern, timeoutSeconds, from);
  }
  std::optional<int> waitExit(double timeoutSeconds = 10) { return process_.wait(timeoutSeconds); }
  std::optional<int> quit(double graceSeconds = 5) { return process_.stop(graceSeconds); }

 private:
  Process process_;
};

// A screenshot's pixels: RGB, rows from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The pixel at (x, y), three bytes; null outside the image.
  const unsigned char* at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &rgb[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))];
  }
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;  // root pixels, top-left origin (the client area)
};

struct Xterm {
  std::string id;  // X window id in decimal, for xdotool
  std::unique_ptr<Process> process;
};

class Desktop {
 public:
  struct Options {
    int width = 1280;
    int height = 800;
    bool windowManager = true;   // openbox, or the one named below
    // The window manager: "openbox", "fluxbox", "icewm" (with its taskbar
    // and tray), "xfwm4" (with its own compositor: leave `compositor` off)
    // or "i3" (with i3bar along the bottom edge).
    std::string windowManagerName = "openbox";
    bool compositor = true;      // xcompmgr
    bool sessionBus = true;      // a private session bus
    bool systemBus = false;      // a private bus standing in for the system bus
    bool notifications = false;  // dunst on the session bus
    std::string dunstrc = {};    // dunst's settings file; empty: the system's
    bool tray = false;           // trayer as the tray host
    // No stored settings, as on a new user's first run: the Settings window
    // then opens with its welcome two seconds in, over whatever the test is
    // doing. Otherwise the config holds one setting only the Settings window
    // reads, and tests may write their own over it.
    bool firstRun = false;
  };
  Desktop();
  explicit Desktop(Options options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool ok() const { return ok_; }          // everything asked for started
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& sessionBusAddress() const { return sessionBus_; }
  const std::string& systemBusAddress() const { return systemBus_; }
  const std::string& home() const { return home_; }  // private HOME; XDG dirs beneath it
  const Options& options() const { return options_; }

  // The environment for anything run on this desktop: DISPLAY, the private
  // buses (or unusable addresses when there are none), HOME and XDG dirs.
  Env env(const Env& extra = {}) const;

  // Starts a process on this desktop; it is stopped with the desktop at the latest.
  Process& spawn(const std::vector<std::string>& argv, const Env& extra = {}, bool stdinPipe = false);
  // Runs a command to its end on this desktop.
  RunResult runCommand(const std::vector<std::string>& argv, double timeoutSeconds = 20) const;
  // `xdotool args...`; the exit status (0 = done); its output in `out` when given.
  // The X server releases keys a client pressed when that client ends, so a
  // key held across a click goes in one run:
  //   xdotool({"keydown", "Alt_L", "sleep", "0.3", "click", "1", "keyup", "Alt_L"})
  int xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;

  // An xterm whose client area is near (x, y) with about the given size in
  // pixels (top-left origin; the terminal keeps whole character cells, so
  // read windowGeometry() for the exact one), mapped and managed once this
  // returns. Empty id on failure.
  Xterm openXterm(int x, int y, int width, int height, const std::string& title = "");
  std::optional<WindowGeometry> windowGeometry(const std::string& id) const;
  // The root window's mapped children, bottom to top (decimal ids); with a
  // reparenting window manager these are its frames and override-redirect
  // windows such as his panels.
  std::vector<std::string> mappedTopLevels() const;
  // _NET_WM_PID of a window; none when it has none.
  std::optional<long> windowPid(const std::string& id) const;
  // The window owning an X selection ("_NET_WM_CM_S0"), in decimal; none
  // when nobody owns it.
  std::optional<std::string> selectionOwner(const std::string& selection) const;

  // Sends `count` 32-bit ClientMessages of `type` (an atom's name) about
  // `window` (decimal), their first datum the atom named `data0Atom` or,
  // without one, `data0`: to the root window as pagers and taskbars address
  // the window manager (`toRoot`), else to `window` itself, which delivers
  // them to the client that made it. Returns once the server has sent them
  // all; false when it could not.
  struct ClientMessage {
    std::string type;
    std::uint32_t data0 = 0;
    std::string data0Atom;
    bool toRoot = false;
  };
  bool sendClientMessages(const std::string& window, const ClientMessage& message, int count = 1) const;

  // Ends the X server with SIGTERM, as when a session's display goes away;
  // its exit status. What else was started here is left to notice.
  std::optional<int> stopServer();

  // Saves a PNG of the whole screen; false on failure.
  bool screenshot(const std::string& path) const;
  // A screenshot's pixels, read by way of out/e2e/<name>-<pid>.ppm in the
  // build, which is removed again. None on failure.
  std::optional<Pixels> screenshotPixels(const std::string& name) const;

  // Starts build/mossbit with `args` (default --log-stderr) on this desktop.
  std::unique_ptr<App> launch(std::vector<std::string> args = {"--log-stderr"}, const Env& extra = {}) const;
  // The same program with a way in for the tests (helpers/named_helper.cpp):
  // app->process().writeLine("name Pip") stores his name as the Settings
  // window's name field does.
  std::unique_ptr<App> launchNamed(std::vector<std::string> args = {"--log-stderr"}, const Env& extra = {}) const;

  // The test helper (tests/e2e/helpers) in a mode: "screensaver" owns
  // org.freedesktop.ScreenSaver on the session bus, "login1" stands in for
  // logind on the system bus. Commands go to its stdin (see bus_helper.cpp);
  // it prints "ready" once it owns its name (waited for here).
  Process* startBusHelper(const std::string& mode);

  // Paths of the build.
  static std::string mossbitPath();
  static std::string busHelperPath();
  static std::string namedHelperPath();

 private:
  bool startServer();
  bool waitFor(const std::function<bool()>& ready, double timeoutSeconds) const;
  bool fail(const std::string& what);
  Options options_;
  bool ok_ = false;
  std::string error_;
  std::string display_;
  std::string sessionBus_;
  std::string systemBus_;
  std::string home_;
  std::vector<std::unique_ptr<Process>> processes_;  // started in order, stopped in reverse
};

// Seconds since an arbitrary start, for waits in tests.
double seconds();
// Sleeps for `s` seconds.
void sleepFor(double s);
// Asks `ok` every tenth of a second until it holds; false when `seconds` pass first.
bool waitUntil(const std::function<bool()>& ok, double seconds);
// The number in the first capture group of `pattern` in `line`; none when it does not match.
std::optional<double> numberIn(const std::string& line, const std::string& pattern);

}  // namespace e2e
