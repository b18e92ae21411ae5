/*
 * Keeps one desktop entry in the user's autostart folder, and whether that file exists is the
 * whole state: no flag is held in memory. Registering turns the executable's path into a quoted
 * Exec value, wraps it in the entry text and writes it out; unregistering removes the file. Both
 * paths are fixed at construction, where an empty string stands for one that could not be found
 * and makes registering answer with a message.
 */
#include "platform/linux/autostart_login_item.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <QStringDecoder>

#include "platform/atomic_file.h"

namespace mossbit::native {

namespace {

constexpr const char* kEntryName = "mossbit.desktop";

bool validUtf8(const std::string& s) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // Decoding is lazy: the conversion to QString runs it, so hasError() must come after this line.
  // Being stateless, the decoder also counts a sequence cut off at the end as an error.
  const QString text = decode(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
  return !decode.hasError();
}

}  // namespace

std::optional<std::string> desktopExecValue(const std::string& program) {
  if (program.empty() || program.front() != '/' || !validUtf8(program)) return std::nullopt;
  // The program's name may not hold '=' at all, quoted or not.
  if (program.find('=') != std::string::npos) return std::nullopt;
  std::string out = "\"";
  for (const char ch : program) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      // Quoting escapes these with a backslash, and the string rules then
      // double that backslash (and a backslash of the path itself twice).
      case '"':
      case '`':
      case '$':
        // A path /a$b gives /a\\$b: the string rules turn the two backslashes into one, and the
        // quoting rules then read \$ as a plain $.
        out += "\\\\";
        out += ch;
        break;
      case '\\':
        out += "\\\\\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '%':
        // A single % would start a field code such as %f.
        out += "%%";
        break;
      default:
        // The unsigned copy matters here: as a signed char, the bytes of a non-ASCII letter would
        // be negative and count as control characters.
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        out += ch;
    }
  }
  out += '"';
  return out;
}

std::string autostartEntry(const std::string& execValue) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Mossbit\n"
         "Comment=A little friend who lives on your desktop\n"
         "Exec=" +
         execValue +
         "\n"
         "Icon=mossbit\n"
         "Terminal=false\n";
}

std::string autostartDirectory() {
  const auto home = configHome();
  return home ? *home + "/autostart" : std::string();
}

std::string ownExecutable() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  // A program replaced on disk while it runs (a package upgrade) reads as
  // "<path> (deleted)"; the new file at that path is the one to start.
  constexpr std::string_view kDeleted = " (deleted)";
  // The strict comparison keeps a path that is nothing but the suffix from becoming empty.
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

// An empty directory must stay an empty path, or the entry would land in the root folder.
AutostartLoginItem::AutostartLoginItem(std::string executable, std::string directory)
    : executable_(std::move(executable)), path_(directory.empty() ? std::string() : directory + "/" + kEntryName) {}

AutostartLoginItem::AutostartLoginItem() : AutostartLoginItem(ownExecutable(), autostartDirectory()) {}

LoginItem::Status AutostartLoginItem::status() const {
  struct stat st {};
  // lstat looks at the link itself, as unlink does, so a dangling link still counts as enabled and
  // can be removed.
  return ::lstat(path_.c_str(), &st) == 0 ? Status::enabled : Status::notRegistered;
}

std::optional<std::string> AutostartLoginItem::registerItem() {
  if (path_.empty()) return std::string("There is no home folder to keep the login entry in.");
  const auto exec = desktopExecValue(executable_);
  if (!exec) {
    return executable_.empty() ? std::string("The program could not find its own path.")
                               : "The program's path cannot be written in a login entry: " + executable_;
  }
  std::string error;
  if (!writeFileAtomically(path_, autostartEntry(*exec), 0644, &error)) return error;
  return std::nullopt;
}

std::optional<std::string> AutostartLoginItem::unregisterItem() {
  // An entry that is already gone counts as success, so unregistering twice is harmless.
  if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return std::nullopt;
  return "Could not remove " + path_ + ": " + std::strerror(errno);
}

}  // namespace mossbit::native
