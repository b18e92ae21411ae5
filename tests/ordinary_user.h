#pragma once
// Runs part of a test as an ordinary user, in a child process. Root passes
// every permission check, and CI runs as root: what a user sees whose folder
// may not be opened can only be tested as someone else. As root the child
// becomes nobody (65534); otherwise it stays who it is, an ordinary user
// already.
//
//   EXPECT_EQ(asOrdinaryUser([&] { return ok ? std::string() : "why not"; }), "");

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace mossbit {

inline constexpr uid_t kNobody = 65534;

// Who the child runs as.
inline uid_t ordinaryUser() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

// Runs `check` as that user and answers what it answered (empty when all
// held); a throw or a signal that ends the child is answered in words.
inline std::string asOrdinaryUser(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
         ::setresuid(kNobody, kNobody, kNobody) != 0)) {
      out = "could not become an ordinary user";
    } else {
      try {
        out = check();
      } catch (const std::exception& e) {
        out = std::string("threw: ") + e.what();
      }
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) out += "ended by signal " + std::to_string(WTERMSIG(status));
  return out;
}

}  // namespace mossbit
