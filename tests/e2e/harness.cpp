/*
 * Runs programs for the tests and builds a private X desktop for them out of such programs. A
 * child's output is cut into lines by a reader thread and put into two line buffers, on which the
 * test thread waits with patterns and time limits. The desktop makes a temporary home first, then
 * starts the X server, the buses and the optional helpers in turn, waiting for each to be ready,
 * since the later ones need the display and bus addresses of the earlier. Questions about windows
 * go through command line tools or a short-lived X connection. At the end the processes are
 * stopped in reverse order, and the temporary home is removed last.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// A steady clock, so that setting the wall clock neither stretches nor cuts a timeout. Zero is the
// moment of the first call, so that differences between two results carry the meaning.
double seconds() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

void sleepFor(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Looks every tenth of a second, and once more when the time is up. A timeout of 0 therefore still
// tests the condition once.
bool waitUntil(const std::function<bool()>& ok, double seconds) {
  // The parameter hides the function of the same name, hence the qualified call.
  const double end = e2e::seconds() + seconds;
  while (e2e::seconds() < end) {
    if (ok()) return true;
    sleepFor(0.1);
  }
  // The condition may have come true during the last sleep.
  return ok();
}

// The value of the first group in the pattern: "pid 412" with "^pid ([0-9]+)" gives 412. No match,
// a pattern without a group, or a group that is no number gives nothing, so callers need not catch
// what std::stod throws.
std::optional<double> numberIn(const std::string& line, const std::string& pattern) {
  std::smatch m;
  // The whole match counts as entry 0, so fewer than two entries means that the pattern has no
  // group.
  if (!std::regex_search(line, m, std::regex(pattern)) || m.size() < 2) return std::nullopt;
  try {
    return std::stod(m[1].str());
  } catch (...) {
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// LineBuffer

void LineBuffer::append(std::string line) {
  {
    std::lock_guard lock(m_);
    lines_.push_back(std::move(line));
  }
  // Notified after the lock is released, so that a woken waiter can take the mutex at once.
  cv_.notify_all();
}

// A copy, because the reader thread may append, and so move the storage, while the caller looks
// through it.
std::vector<std::string> LineBuffer::lines() const {
  std::lock_guard lock(m_);
  return lines_;
}

std::size_t LineBuffer::size() const {
  std::lock_guard lock(m_);
  return lines_.size();
}

// Returns the index after the matching line, not that of the line: a match in lines_[4] gives 5.
// The result can thus be handed back as `from` to look for the next match, while the line itself
// is at the result minus one. Nothing comes back when the time runs out or the stream ends without
// a match.
std::optional<std::size_t> LineBuffer::waitForIndex(const std::string& pattern, double timeoutSeconds,
                                                    std::size_t from) const {
  const std::regex re(pattern);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                               std::chrono::duration<double>(timeoutSeconds));
  std::unique_lock lock(m_);
  // Kept across wakeups, so that lines already tested are not tested again.
  std::size_t i = from;
  for (;;) {
    for (; i < lines_.size(); ++i) {
      if (std::regex_search(lines_[i], re)) return i + 1;
    }
    // Asked after the scan, so that a line appended just before the end is still found.
    if (closed_) return std::nullopt;
    // The mutex is free during the wait, which lets append() in. A wakeup without a new line does
    // no harm: the loop finds nothing to scan and waits again.
    if (cv_.wait_until(lock, deadline) == std::cv_status::timeout) {
      // A line may have come in between the timeout and taking the mutex again; it still counts.
      for (; i < lines_.size(); ++i) {
        if (std::regex_search(lines_[i], re)) return i + 1;
      }
      return std::nullopt;
    }
  }
}

std::optional<std::string> LineBuffer::waitForLine(const std::string& pattern, double timeoutSeconds,
                                                   std::size_t from) const {
  auto idx = waitForIndex(pattern, timeoutSeconds, from);
  if (!idx) return std::nullopt;
  // The mutex was free for a moment since the search. The index still holds, since lines are added
  // at the end and none are removed here.
  std::lock_guard lock(m_);
  return lines_[*idx - 1];
}

// Looks at what has arrived so far and does not wait. To show that a line never came, first wait
// for a later one.
std::vector<std::string> LineBuffer::matching(const std::string& pattern, std::size_t from) const {
  const std::regex re(pattern);
  std::lock_guard lock(m_);
  std::vector<std::string> out;
  for (std::size_t i = from; i < lines_.size(); ++i) {
    if (std::regex_search(lines_[i], re)) out.push_back(lines_[i]);
  }
  return out;
}

std::string LineBuffer::joined() const {
  std::lock_guard lock(m_);
  std::string s;
  for (const auto& l : lines_) s += l + "\n";
  return s;
}

// Marks the end of the stream. Waiters wake, scan what is left and give up at once instead of
// sitting out their timeouts.
void LineBuffer::close() {
  {
    std::lock_guard lock(m_);
    closed_ = true;
  }
  cv_.notify_all();
}

bool LineBuffer::closed() const {
  std::lock_guard lock(m_);
  return closed_;
}

// ---------------------------------------------------------------------------
// Process

namespace {
// execve searches no PATH, so the search is done here, before the fork. It goes by the test
// program's own PATH, not by the one in the child's environment. A name with a slash is taken as
// it is, and a name found nowhere comes back unchanged, so that the exec fails in the child with
// status 127.
std::string findInPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    // An empty entry in PATH stands for the current directory, as it does in a shell.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return name;
}
}  // namespace

// Starts the child at the head of its own process group, with its output on two pipes. When a pipe
// or the fork fails, it returns before pid_ is assigned and without a reader thread. A program
// that cannot be executed is no failure here: the child exists and ends with 127, or with 126 when
// its setup fails.
Process::Process(const ProcessOptions& options) {
  if (options.argv.empty()) return;
  int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other children. One that inherited a write end would
  // hold the pipe open, and the reader would see no end of output. The copies that dup2 makes on
  // 0, 1 and 2 do not carry the flag.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return;
  }
  // A failure here is not fatal: the child then reads /dev/null, and writeLine() returns false.
  if (options.stdinPipe && ::pipe2(inPipe, O_CLOEXEC) != 0) inPipe[0] = inPipe[1] = -1;

  // Everything the child needs is built before fork: only exec-safe calls after it.
  const std::string exe = findInPath(options.argv[0]);
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : options.env) envStrings.push_back(k + "=" + v);
  // These hold pointers into options.argv and envStrings, so neither may change before the exec.
  // That is why envStrings is filled completely first.
  std::vector<char*> argv, envp;
  for (const auto& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* cwd = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  // Taken before the fork, for the child to compare with. The death signal is tied to the thread
  // that forks, not to the whole process: a Process made on a short-lived thread loses its child
  // when that thread ends.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    // Also when the test program dies without unwinding (a crash), its children go.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before the prctl call, no signal will come any more. The child has a new
    // parent by then, and leaves by itself.
    if (::getppid() != parent) ::_exit(126);
    ::dup2(inPipe[0] >= 0 ? inPipe[0] : devNull, 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    // The test program may block signals in threads; the child starts clean.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (cwd && ::chdir(cwd) != 0) ::_exit(126);
    ::execve(exe.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // The parent lets go of the child's ends. While it held a write end itself, the reader would
  // never come to the end of the output.
  if (devNull >= 0) ::close(devNull);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (inPipe[0] >= 0) ::close(inPipe[0]);
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (inPipe[1] >= 0) ::close(inPipe[1]);
    return;
  }
  ::setpgid(pid, pid);  // also from here, so that the group exists before any kill
  // Assigned once the fork has succeeded; running(), stop() and signal() go by it.
  pid_ = pid;
  stdinFd_ = inPipe[1];
  // The thread gets the two read ends by value and closes them itself; nobody else may.
  reader_ = std::thread([this, o = outPipe[0], e = errPipe[0]] { readLoop(o, e); });
}

// stop() joins the reader thread before the buffers it writes to are destroyed. Standard input is
// closed after that, so the child is ended by the signal and not by the end of its input.
Process::~Process() {
  stop();
  if (stdinFd_ >= 0) ::close(stdinFd_);
}

// Runs on the reader thread until both streams have ended or stop() asks it to leave. Text after
// the last newline waits in `partial` for the rest: "ab\ncd" followed by "e\n" gives the lines
// "ab" and "cde".
void Process::readLoop(int outFd, int errFd) {
  std::string partial[2];
  int fds[2] = {outFd, errFd};
  LineBuffer* buffers[2] = {&out_, &err_};
  int open = 2;
  while (open > 0 && !stopReading_) {
    pollfd p[2];
    // poll passes over a negative descriptor, so a stream that has ended can stay in its place.
    // Clearing revents matters when poll is interrupted: neither stream then looks ready.
    for (int i = 0; i < 2; ++i) p[i] = {fds[i], POLLIN, 0};
    // Wakes ten times a second even without output, so that stopReading_ is noticed.
    const int r = ::poll(p, 2, 100);
    if (r < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up is read too: what the child wrote before it left is still in the pipe, and the
      // end shows as a read of 0 bytes.
      if (fds[i] < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i], buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i]);
        fds[i] = -1;
        --open;
        continue;
      }
      partial[i].append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = partial[i].find('\n')) != std::string::npos) {
        buffers[i]->append(partial[i].substr(0, nl));
        partial[i].erase(0, nl + 1);
      }
    }
  }
  // A last line without a newline is delivered as a line as well. Closing comes after it, or a
  // waiter could give up before it arrives.
  for (int i = 0; i < 2; ++i) {
    if (!partial[i].empty()) buffers[i]->append(partial[i]);
    if (fds[i] >= 0) ::close(fds[i]);
    buffers[i]->close();
  }
}

// Uses the shell's numbering: an exit code as it is, a signal as 128 plus its number, so SIGTERM
// (15) gives 143. The caller holds waitMutex_.
void Process::reap(int status) {
  if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) exitStatus_ = 128 + WTERMSIG(status);
  else exitStatus_ = -1;
}

// Also collects the exit status, which waitpid hands out once. The mutex keeps two threads from
// both asking for it, and once exitStatus_ is set the id is not waited for again, since the system
// may give it to another process.
bool Process::running() {
  std::lock_guard lock(waitMutex_);
  if (pid_ <= 0 || exitStatus_) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reap(status);
    return false;
  }
  // 0 means that the child still runs. An error counts as not running, and leaves exitStatus_
  // empty.
  return r == 0;
}

// Looks every 20 ms, and at least once even with a timeout of 0. An empty result means that the
// time ran out or that there is no status to be had.
std::optional<int> Process::wait(double timeoutSeconds) {
  const double deadline = seconds() + timeoutSeconds;
  for (;;) {
    if (!running()) {
      std::lock_guard lock(waitMutex_);
      return exitStatus_;
    }
    if (seconds() >= deadline) return std::nullopt;
    sleepFor(0.02);
  }
}

// Asks with SIGTERM, and after the grace time forces the end with SIGKILL. The negative id
// addresses the whole group, so helpers started by the child hear it too. A later call finds the
// reader already joined and returns the stored status.
std::optional<int> Process::stop(double graceSeconds) {
  if (pid_ <= 0) return std::nullopt;
  if (running()) {
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    if (!wait(graceSeconds)) {
      ::kill(-pid_, SIGKILL);
      wait(5);
    }
  }
  // Whatever is left of the group (helpers the child started) goes too.
  ::kill(-pid_, SIGKILL);
  stopReading_ = false;
  if (reader_.joinable()) {
    // The pipes close when the last holder exits; do not wait for ever on a stray one.
    const double deadline = seconds() + 2;
    while (!(out_.closed() && err_.closed()) && seconds() < deadline) sleepFor(0.01);
    // A process that left the group can still hold a pipe open. After two seconds the reader is
    // told to go, which it notices within one poll, about 100 ms.
    stopReading_ = true;
    reader_.join();
  }
  std::lock_guard lock(waitMutex_);
  return exitStatus_;
}

// Reaches the process alone, not its group. Asking running() first keeps the signal from an id
// that was already collected.
void Process::signal(int sig) {
  if (running()) ::kill(pid_, sig);
}

// Needs a child started with stdinPipe, else returns false. The newline is added here. A write may
// take only part of the data, so it is repeated from where it stopped until all is handed over.
bool Process::writeLine(const std::string& line) {
  if (stdinFd_ < 0) return false;
  const std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(stdinFd_, data.data() + done, data.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Runs a program to its end, with /dev/null as its input. A program that takes too long is stopped
// and reported as -1, whatever status the stop brings, because the status comes from wait(). The
// output has a newline after every line, even where the program left out the last.
RunResult run(const std::vector<std::string>& argv, const Env& env, double timeoutSeconds) {
  RunResult result;
  Process p({argv, env, false, ""});
  if (!p.started()) return result;
  auto status = p.wait(timeoutSeconds);
  // Before the output is read: stop() joins the reader, so the buffers are complete.
  p.stop(1);
  result.status = status.value_or(-1);
  result.out = p.out().joined();
  result.err = p.err().joined();
  return result;
}

// ---------------------------------------------------------------------------
// Desktop

namespace {
// The test's own environment without anything that would reach the user's
// real display, buses or settings.
Env baseEnvironment() {
  Env env;
  // HOME and most of the others are set anew in Desktop::env(); what is not set there stays
  // absent.
  static const char* dropped[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                  "DBUS_SYSTEM_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                  "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "HOME",
                                  "XDG_SESSION_ID", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "SESSION_MANAGER"};
  for (char** e = environ; e && *e; ++e) {
    const std::string s(*e);
    // Split at the first '=', since a value may hold more of them: "A=b=c" is A with the value
    // "b=c".
    const auto eq = s.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = s.substr(0, eq);
    bool drop = false;
    for (const char* d : dropped) drop = drop || key == d;
    if (!drop) env[key] = s.substr(eq + 1);
  }
  return env;
}

// Asks over a connection of its own, so it depends on no earlier state. XCB_WINDOW_NONE means that
// nobody owns the selection, but also that the server could not be asked.
xcb_window_t selectionOwnerOf(const std::string& display, const std::string& selection) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
  if (!c || xcb_connection_has_error(c)) {
    // A connection in error is still an object to be released.
    if (c) xcb_disconnect(c);
    return XCB_WINDOW_NONE;
  }
  xcb_window_t owned = XCB_WINDOW_NONE;
  auto* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(selection.size()), selection.c_str()), nullptr);
  if (atom) {
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    if (owner) {
      owned = owner->owner;
      std::free(owner);
    }
    std::free(atom);
  }
  xcb_disconnect(c);
  return owned;
}

bool selectionOwned(const std::string& display, const std::string& selection) {
  return selectionOwnerOf(display, selection) != XCB_WINDOW_NONE;
}

// mkdtemp writes the chosen name over the X's, so it needs a string that can be changed. An empty
// string reports failure.
std::string makeTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "mossbit-e2e-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return std::string();
  return tmpl;
}
}  // namespace

std::string Desktop::mossbitPath() { return std::string(MOSSBIT_BINARY_DIR) + "/mossbit"; }
std::string Desktop::busHelperPath() { return std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-bus"; }
std::string Desktop::namedHelperPath() { return std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-named"; }

Desktop::Desktop() : Desktop(Options{}) {}

// The home comes first, because every process spawned later gets it as HOME and as its working
// directory. A failure leaves ok() false and the reason in error(); nothing is thrown for it.
Desktop::Desktop(Options options) : options_(options) {
  home_ = makeTempDir();
  if (home_.empty()) {
    fail("no temporary directory");
    return;
  }
  // The same four folders that env() names in the XDG variables.
  for (const char* d : {"/config", "/runtime", "/data", "/cache"}) fs::create_directories(home_ + d);
  ::chmod((home_ + "/runtime").c_str(), 0700);
  // Unless firstRun is asked for, he finds a settings file already in place. It must be there
  // before he is launched.
  if (!options_.firstRun) {
    fs::create_directories(home_ + "/config/mossbit");
    std::ofstream(home_ + "/config/mossbit/defaults.json") << "{\"settingsPane\": \"general\"}\n";
  }
  ok_ = startServer();
}

Desktop::~Desktop() {
  // Last started, first stopped, so the X server goes after its clients. Programs from launch()
  // and terminals from openXterm() are not in this list: their callers own them and should let
  // them go before the desktop.
  for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) (*it)->stop(2);
  processes_.clear();
  if (!home_.empty()) {
    std::error_code ec;
    // After the processes, which could still write into the folder. The form with an error code
    // does not throw on a failed removal, as a destructor must not.
    fs::remove_all(home_, ec);
  }
}

// Returns false so that a caller can record the reason and leave in one statement.
bool Desktop::fail(const std::string& what) {
  error_ = what;
  ok_ = false;
  return false;
}

bool Desktop::waitFor(const std::function<bool()>& ready, double timeoutSeconds) const {
  const double deadline = seconds() + timeoutSeconds;
  while (seconds() < deadline) {
    if (ready()) return true;
    sleepFor(0.05);
  }
  return ready();
}

// The order matters: env() passes on display_ and the bus addresses as they are at each spawn, so
// a process sees only what was set before it. Each step waits for a visible sign of readiness, and
// the first failure ends the start with its reason.
bool Desktop::startServer() {
  // Xvfb picks a free display number itself and prints it when it is ready.
  const std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
  // Must stay the first spawn, since stopServer() takes the first process for the server. Without
  // -noreset the server would reset whenever its last client left, and the short-lived queries
  // below would cause just that.
  auto& xvfb = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                      "+extension", "Composite", "+extension", "RANDR"});
  auto line = xvfb.out().waitForLine("^[0-9]+$", 20);
  if (!line) return fail("Xvfb did not start: " + xvfb.err().joined());
  display_ = ":" + *line;

  // Both buses run with the session configuration, the one used as the system bus too. On failure
  // the lambda records the reason and returns an empty string, which the lines below turn into a
  // failed start.
  auto busOf = [this](const char* what) -> std::string {
    auto& bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"});
    auto addr = bus.out().waitForLine("^unix:", 10);
    if (!addr) fail(std::string("dbus-daemon (") + what + ") did not start: " + bus.err().joined());
    return addr.value_or("");
  };
  if (options_.sessionBus && (sessionBus_ = busOf("session")).empty()) return false;
  if (options_.systemBus && (systemBus_ = busOf("system")).empty()) return false;

  if (options_.windowManager) {
    const std::string& name = options_.windowManagerName;
    std::vector<std::string> argv;
    if (name == "openbox") {
      argv = {"openbox", "--sm-disable"};
    } else if (name == "fluxbox" || name == "icewm") {
      // Their defaults, but fluxbox sets no wallpaper (it would show an
      // error window) and icewm lets a window reach past its taskbar to the
      // screen's edges, as the others do.
      if (name == "fluxbox") {
        // Settings have to be on disk before the manager starts and reads them.
        fs::create_directories(home_ + "/.fluxbox");
        std::ofstream(home_ + "/.fluxbox/overlay") << "background: none\n";
      } else {
        fs::create_directories(home_ + "/.icewm");
        std::ofstream(home_ + "/.icewm/preferences") << "LimitSize=0\nLimitPosition=0\n";
      }
      argv = {name};
    } else if (name == "xfwm4") {
      argv = {"xfwm4", "--compositor=on"};
    } else if (name == "i3") {
      // One workspace, its bar along the bottom edge, nothing else shown.
      const std::string config = home_ + "/i3.conf";
      std::ofstream(config) << "# i3 config file (v4)\nfont pango:DejaVu Sans 8\n"
                               "bar {\n  position bottom\n}\n";
      argv = {"i3", "-c", config};
    } else {
      return fail("no such window manager in the harness: " + name);
    }
    spawn(argv);
    // A window manager that follows the EWMH convention sets this property on the root window once
    // it is in charge. The text is checked as well as the status, because xprop also answers when
    // a property is missing.
    const bool wm = waitFor(
        [this] {
          auto r = runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 5);
          return r.status == 0 && r.out.find("window id") != std::string::npos;
        },
        15);
    if (!wm) return fail(name + " did not start");
    // Tests start him with the desktops already there (and read how many
    // from his first line). Each of these managers publishes them soon
    // after it claims the screen.
    const bool desktops = waitFor(
        [this] {
          auto r = runCommand({"xprop", "-root", "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP"}, 5);
          return r.status == 0 && r.out.find("_NET_NUMBER_OF_DESKTOPS(CARDINAL) =") != std::string::npos &&
                 r.out.find("_NET_CURRENT_DESKTOP(CARDINAL) =") != std::string::npos;
        },
        15);
    if (!desktops) return fail(name + " published no desktops");
    // The compositor inside xfwm4 comes up apart from its window management. A running compositor
    // owns the selection _NET_WM_CM_S0, where S0 is screen 0.
    if (name == "xfwm4" && !waitFor([this] { return selectionOwned(display_, "_NET_WM_CM_S0"); }, 15)) {
      return fail("xfwm4's compositor did not start");
    }
  }
  if (options_.compositor) {
    spawn({"xcompmgr"});
    if (!waitFor([this] { return selectionOwned(display_, "_NET_WM_CM_S0"); }, 10)) {
      return fail("xcompmgr did not start");
    }
  }
  if (options_.notifications) {
    if (sessionBus_.empty()) return fail("dunst needs the session bus");
    if (!options_.dunstrc.empty()) {
      // Under the XDG_CONFIG_HOME that env() hands to dunst, and written before dunst starts.
      fs::create_directories(home_ + "/config/dunst");
      std::ofstream(home_ + "/config/dunst/dunstrc") << options_.dunstrc;
    }
    spawn({"dunst"});
    const bool up = waitFor(
        [this] {
          // Asks the bus daemon whether the name has an owner. Calling the notification service
          // itself could make the bus start one.
          auto r = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                               "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                               "string:org.freedesktop.Notifications"},
                              5);
          return r.out.find("boolean true") != std::string::npos;
        },
        10);
    if (!up) return fail("dunst did not start");
  }
  if (options_.tray) {
    spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
           "--transparent", "false", "--SetDockType", "true", "--SetPartialStrut", "true"});
    // A system tray shows that it is ready by owning this selection for screen 0.
    if (!waitFor([this] { return selectionOwned(display_, "_NET_SYSTEM_TRAY_S0"); }, 10)) {
      return fail("trayer did not start");
    }
  }
  return true;
}

// For tests in which the display goes away under a running program. The entry stays in the list,
// so processes_ keeps its order.
std::optional<int> Desktop::stopServer() {
  // The server is the first process started.
  if (processes_.empty()) return std::nullopt;
  return processes_.front()->stop(5);
}

// Built in layers: the cleaned base, then this desktop's own values, then `extra`, which wins. An
// empty value in `extra` removes the variable instead of setting it empty, so
// {"DBUS_SESSION_BUS_ADDRESS", ""} starts a program with no session bus named.
Env Desktop::env(const Env& extra) const {
  Env env = baseEnvironment();
  if (!display_.empty()) env["DISPLAY"] = display_;
  env["HOME"] = home_;
  env["XDG_CONFIG_HOME"] = home_ + "/config";
  env["XDG_RUNTIME_DIR"] = home_ + "/runtime";
  env["XDG_DATA_HOME"] = home_ + "/data";
  env["XDG_CACHE_HOME"] = home_ + "/cache";
  env["XDG_SESSION_TYPE"] = "x11";
  // Without a private bus, an address that leads nowhere: never the user's buses.
  env["DBUS_SESSION_BUS_ADDRESS"] = sessionBus_.empty() ? "unix:path=" + home_ + "/no-session-bus" : sessionBus_;
  // Leaving the variable out would not do: libdbus would then turn to the machine's real system
  // bus.
  env["DBUS_SYSTEM_BUS_ADDRESS"] = systemBus_.empty() ? "unix:path=" + home_ + "/no-system-bus" : systemBus_;
  for (const auto& [k, v] : extra) {
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  return env;
}

// The desktop owns the process and stops it at the end. Each is held by its own pointer, so the
// returned reference stays valid when later spawns make the list grow.
Process& Desktop::spawn(const std::vector<std::string>& argv, const Env& extra, bool stdinPipe) {
  processes_.push_back(std::make_unique<Process>(ProcessOptions{argv, env(extra), stdinPipe, home_}));
  return *processes_.back();
}

RunResult Desktop::runCommand(const std::vector<std::string>& argv, double timeoutSeconds) const {
  return run(argv, env(), timeoutSeconds);
}

// `out` may be null. It is filled even when the command fails, so the returned status decides
// whether to use it.
int Desktop::xdotool(const std::vector<std::string>& args, std::string* out) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = runCommand(argv);
  if (out) *out = r.out;
  return r.status;
}

std::optional<WindowGeometry> Desktop::windowGeometry(const std::string& id) const {
  auto r = runCommand({"xwininfo", "-id", id});
  if (r.status != 0) return std::nullopt;
  // Takes the number after a label: "Width: 300" gives 300. Case matters here, since xwininfo also
  // prints "Border width". A minus sign is allowed because a window may lie partly outside the
  // screen.
  auto field = [&r](const std::string& name) {
    return numberIn(r.out, name + ":\\s+(-?[0-9]+)");
  };
  auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
  auto w = field("Width"), h = field("Height");
  if (!x || !y || !w || !h) return std::nullopt;
  return WindowGeometry{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h)};
}

// The root window's children that can be seen, bottom to top, so back() is the topmost. Ids are
// decimal text, the form the other methods here take and return. The list is empty when the server
// cannot be reached.
std::vector<std::string> Desktop::mappedTopLevels() const {
  std::vector<std::string> out;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(display_.c_str(), &screen);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return out;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    // All requests go out before the first reply is read, which costs about one round trip instead
    // of one per window.
    for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(c, kids[i]));
    for (int i = 0; i < n; ++i) {  // the server lists them bottom to top
      // No reply means that the window was destroyed since the list was made; it is left out.
      if (auto* a = xcb_get_window_attributes_reply(c, cookies[i], nullptr)) {
        if (a->map_state == XCB_MAP_STATE_VIEWABLE) out.push_back(std::to_string(kids[i]));
        std::free(a);
      }
    }
    std::free(tree);
  }
  xcb_disconnect(c);
  return out;
}

// Reads the number in "_NET_WM_PID(CARDINAL) = 1234". A window without the property prints no such
// number and gives nothing.
std::optional<long> Desktop::windowPid(const std::string& id) const {
  auto r = runCommand({"xprop", "-id", id, "_NET_WM_PID"});
  if (r.status != 0) return std::nullopt;
  auto v = numberIn(r.out, "= ([0-9]+)");
  if (!v) return std::nullopt;
  return static_cast<long>(*v);
}

// Sends the same message `count` times. To the root window it goes with the event masks a window
// manager listens on; otherwise with mask 0, which delivers it to the client that created the
// window. False comes back for a count below 1, an atom that could not be had, or an error on the
// last send.
bool Desktop::sendClientMessages(const std::string& window, const ClientMessage& message, int count) const {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display_.c_str(), &screenNumber);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return false;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const auto intern = [c](const std::string& name) -> xcb_atom_t {
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
  };
  const xcb_atom_t type = intern(message.type);
  const xcb_atom_t data0 = message.data0Atom.empty() ? message.data0 : intern(message.data0Atom);
  bool sent = count > 0 && screen && type != XCB_ATOM_NONE && (message.data0Atom.empty() || data0 != XCB_ATOM_NONE);
  if (sent) {
    xcb_client_message_event_t ev;
    // The four data words not set below go out as zeros.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    // Names the window meant, also when the message is sent to the root. The id is read as
    // decimal.
    ev.window = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    ev.type = type;
    ev.data.data32[0] = data0;
    const xcb_window_t to = message.toRoot ? screen->root : ev.window;
    const std::uint32_t mask =
        message.toRoot ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
    // Starts at 1 because the checked send below is the last of the `count`: for 3, two go out
    // here.
    for (int i = 1; i < count; ++i) xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&ev));
    // The last, checked: one round trip, by whose answer all were sent.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_send_event_checked(c, 0, to, mask, reinterpret_cast<const char*>(&ev)));
    sent = error == nullptr;
    std::free(error);
  }
  xcb_disconnect(c);
  return sent;
}

std::optional<std::string> Desktop::selectionOwner(const std::string& selection) const {
  const xcb_window_t owner = selectionOwnerOf(display_, selection);
  if (owner == XCB_WINDOW_NONE) return std::nullopt;
  return std::to_string(owner);
}

// The caller owns the terminal through the returned object. An empty id in it means that no window
// was found, so callers check that first.
Xterm Desktop::openXterm(int x, int y, int width, int height, const std::string& title) {
  // Together with the process id this makes each default title unique, so that the search by name
  // cannot find another test's terminal.
  static std::atomic<int> serial{0};
  const std::string name = title.empty() ? "e2e-term-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)
                                         : title;
  Xterm term;
  term.process = std::make_unique<Process>(ProcessOptions{
      {"xterm", "-T", name, "-geometry", "80x24+" + std::to_string(x) + "+" + std::to_string(y), "-e",
       "sleep", "100000"},
      env(), false, home_});
  std::string out;
  // The name is a pattern here, anchored at both ends. A title given by the caller is read as one
  // too, so its special characters count.
  if (xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + name + "$"}, &out) != 0) return term;
  std::stringstream ss(out);
  std::string id;
  ss >> id;
  if (id.empty()) return term;
  xdotool({"windowsize", "--sync", id, std::to_string(width), std::to_string(height)});
  xdotool({"windowmove", "--sync", id, std::to_string(x), std::to_string(y)});
  // The terminal keeps whole character cells and the window manager has the
  // last word on placement: wait until the geometry settles.
  std::optional<WindowGeometry> last;
  // Settled means two looks in a row with the same position and size; the first look has nothing
  // to compare with. The result is not used: after 3 seconds the terminal is returned as it
  // stands.
  waitFor(
      [&] {
        auto g = windowGeometry(id);
        const bool same = g && last && g->x == last->x && g->y == last->y && g->width == last->width &&
                          g->height == last->height;
        last = g;
        return same;
      },
      3);
  term.id = id;
  return term;
}

bool Desktop::screenshot(const std::string& path) const {
  std::error_code ec;
  const auto parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  return runCommand({"import", "-window", "root", path}, 30).status == 0;
}

// Reads the whole screen as three bytes per pixel, row after row from the top. Nothing comes back
// when the capture fails, the header is not the expected one or the file is too short.
std::optional<Pixels> Desktop::screenshotPixels(const std::string& name) const {
  const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  // The process id keeps two runs of a test from sharing a file.
  // Straight to raw pixels: a PNG to encode and decode again made each look
  // three times slower, long enough on a busy machine for him to walk off.
  const std::string ppm = dir + "/" + name + "-" + std::to_string(::getpid()) + ".ppm";
  std::error_code made;
  fs::create_directories(dir, made);
  if (runCommand({"import", "-window", "root", "-depth", "8", "ppm:" + ppm}, 30).status != 0) return std::nullopt;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Pixels px;
  in >> magic >> px.width >> px.height >> maxValue;
  // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow
  // pixel bytes that look like whitespace.
  in.get();
  if (magic != "P6" || maxValue != 255 || px.width <= 0 || px.height <= 0) return std::nullopt;
  // Widened before multiplying, so that the product is not formed in int. 1280 by 800 needs
  // 3,072,000 bytes.
  px.rgb.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height) * 3);
  in.read(reinterpret_cast<char*>(px.rgb.data()), static_cast<std::streamsize>(px.rgb.size()));
  std::error_code ec;
  // Removed before the read is judged, so a short file is not left behind either.
  fs::remove(ppm, ec);
  if (!in) return std::nullopt;
  return px;
}

// The program gets no input pipe, and the caller owns the result. `extra` works as in env(), where
// an empty value removes a variable.
std::unique_ptr<App> Desktop::launch(std::vector<std::string> args, const Env& extra) const {
  std::vector<std::string> argv{mossbitPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<App>(ProcessOptions{argv, env(extra), false, home_});
}

// Starts the helper program instead, with an input pipe, so that a test can send it lines through
// writeLine().
std::unique_ptr<App> Desktop::launchNamed(std::vector<std::string> args, const Env& extra) const {
  std::vector<std::string> argv{namedHelperPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<App>(ProcessOptions{argv, env(extra), true, home_});
}

// The helper belongs to the desktop, so the pointer is good while the desktop lives. Without
// "ready" within 10 seconds the result is null, but the process stays in the list and is stopped
// with the others.
Process* Desktop::startBusHelper(const std::string& mode) {
  auto& p = spawn({busHelperPath(), mode}, {}, true);
  if (!p.out().waitForLine("^ready$", 10)) return nullptr;
  return &p;
}

}  // namespace e2e
