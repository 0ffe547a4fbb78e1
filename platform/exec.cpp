#include "platform/exec.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/line_session.h"

namespace platform::dos {

namespace {

bool Is_Regular(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Is_Directory(const std::string& p) {
  struct stat st;
  return ::stat(p.empty() ? "." : p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Is_Executable(const std::string& p) { return Is_Regular(p) && ::access(p.c_str(), X_OK) == 0; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// The name without a DOS program ending, in lower case: "ROUNDLST.EXE" -> "roundlst".
std::string Program_Stem(std::string_view name) {
  std::string s(name);
  if (s.size() > 4) {
    std::string end;
    for (char c : s.substr(s.size() - 4)) end.push_back(Lower(c));
    if (end == ".exe" || end == ".com") s.resize(s.size() - 4);
  }
  for (char& c : s) c = Lower(c);
  return s;
}

// Splits "DIR\NAME" (either separator, or a drive's colon) into "DIR\" and "NAME".
void Split_Name(std::string_view file, std::string* dir, std::string* name) {
  size_t s = file.find_last_of("/\\");
  if (s == std::string_view::npos && file.size() >= 2 && file[1] == ':') s = 1;
  if (s == std::string_view::npos) {
    dir->clear();
    *name = std::string(file);
  } else {
    *dir = std::string(file.substr(0, s + 1));
    *name = std::string(file.substr(s + 1));
  }
}

// The Linux directory of a DOS directory part ("" = the current directory); false when it
// does not exist.
bool Directory_Of(const std::string& dos_dir, std::string* out) {
  if (dos_dir.empty()) {
    out->clear();
    return true;
  }
  int err = 0;
  std::string d = Resolve_Path(dos_dir, &err);
  if (err || !Is_Directory(d)) return false;
  if (!d.empty() && d.back() != '/') d.push_back('/');
  *out = d;
  return true;
}

// The file of a directory whose name is `name` (case-blind); "" when none.
std::string File_In(const std::string& dir, const std::string& name) {
  if (name.empty()) return {};
  std::string p = Resolve_Path(dir.empty() ? "./" + name : dir + name);
  return Is_Regular(p) ? p : std::string();
}

}  // namespace

std::string Find_On_Path(std::string_view name) {
  const char* env_path = std::getenv("PATH");
  std::string path = env_path ? env_path : "/usr/local/bin:/usr/bin:/bin";  // unset: the usual one
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(':', i);
    if (j == std::string::npos) j = path.size();
    std::string d = path.substr(i, j - i);
    i = j + 1;
    if (d.empty()) continue;  // an empty entry would mean the current directory again
    if (d.back() != '/') d.push_back('/');
    if (Is_Executable(d + std::string(name))) return d + std::string(name);
  }
  return {};
}

std::string Find_Program(std::string_view file, bool own, std::string_view beside, int* error) {
  *error = 0;
  std::string dos_dir, name;
  Split_Name(file, &dos_dir, &name);
  std::string stem = Program_Stem(name);
  if (name.empty()) {
    *error = doserr::FileNotFound;
    return {};
  }
  std::string dir;
  bool dir_ok = Directory_Of(dos_dir, &dir);
  if (own && !beside.empty()) {
    std::string b(beside);
    if (b.back() != '/') b.push_back('/');
    if (Is_Regular(b + stem)) return b + stem;
  }
  if (!dir_ok) {
    *error = doserr::PathNotFound;
    return {};
  }
  // A bare name of a program that is not the system's own is looked for on PATH before the
  // current directory, so that a file dropped in a data directory cannot stand in for it.
  if (!own && dos_dir.empty()) {
    for (const std::string& n : {name, stem}) {
      std::string p = Find_On_Path(n);
      if (!p.empty()) return p;
    }
  }
  for (const std::string& n : own ? std::vector<std::string>{stem, name} : std::vector<std::string>{name, stem}) {
    std::string p = File_In(dir, n);
    if (!p.empty()) return p.find('/') == std::string::npos ? "./" + p : p;
  }
  *error = doserr::FileNotFound;
  return {};
}

std::vector<std::string> Split_Parameters(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

int Exec_Error_From_Errno(int err) {
  switch (err) {
    case ENOENT: return doserr::FileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return doserr::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return doserr::AccessDenied;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return 8;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL: return 11;
    default: return Dos_Error_From_Errno(err);
  }
}

namespace {

// In the child after fork: only async-signal-safe calls.
[[noreturn]] void Child(const char* path, char* const* argv, int report_fd) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN, SIGCHLD, SIGXFSZ}) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Every descriptor of ours above the standard three closes at exec (the report pipe too).
  if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    long max = ::sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; ++fd) {
      int fl = ::fcntl(fd, F_GETFD);
      if (fl >= 0) ::fcntl(fd, F_SETFD, fl | FD_CLOEXEC);
    }
  }
  ::execv(path, argv);
  int e = errno;
  (void)!::write(report_fd, &e, sizeof e);
  ::_exit(127);
}

// SIGINT, SIGQUIT and SIGTSTP ignored for the lifetime of the object: what is typed on the
// terminal is the child's.
class Ignore_Interrupts {
 public:
  Ignore_Interrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    for (size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &ign, &old_[i]);
  }
  ~Ignore_Interrupts() {
    for (size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  Ignore_Interrupts(const Ignore_Interrupts&) = delete;
  Ignore_Interrupts& operator=(const Ignore_Interrupts&) = delete;

 private:
  static constexpr size_t kCount = 3;
  static constexpr int kSignals[kCount] = {SIGINT, SIGQUIT, SIGTSTP};
  struct sigaction old_[kCount] {};
};

// The child has stopped (Ctrl-Z): this program stops too, so that the shell gets the
// terminal back and sees the job stopped; when continued, so is the child.
void Stop_With(pid_t child) {
  struct sigaction dfl {}, ign {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &ign);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, &old);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(SIGTSTP, &ign, nullptr);
  ::kill(child, SIGCONT);
}

// The terminal handed over for the lifetime of the object (when a backend runs and has not
// left it already to a line session).
class Hand_Over_Terminal {
 public:
  Hand_Over_Terminal() : started_(Backend_Started() && !Line_Session_Active()) {
    if (!started_) return;
    Show_Screen();
    Current_Backend().Suspend();
  }
  ~Hand_Over_Terminal() {
    if (started_) Current_Backend().Resume();
  }
  Hand_Over_Terminal(const Hand_Over_Terminal&) = delete;
  Hand_Over_Terminal& operator=(const Hand_Over_Terminal&) = delete;

 private:
  bool started_;
};

}  // namespace

int Exec_Program(const std::string& path, const std::vector<std::string>& args, int* exit_code) {
  if (exit_code) *exit_code = 0;
  if (path.empty()) return doserr::FileNotFound;
  // Everything the child needs is made before fork.
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(path);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Exec_Error_From_Errno(errno);

  Hand_Over_Terminal terminal;
  Ignore_Interrupts ignore;
  pid_t pid = ::fork();
  if (pid < 0) {
    int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Exec_Error_From_Errno(e);
  }
  if (pid == 0) Child(path.c_str(), argv.data(), report[1]);
  ::close(report[1]);
  int child_errno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  for (;;) {
    pid_t w = ::waitpid(pid, &status, WUNTRACED);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      status = 0;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    Stop_With(pid);
  }
  if (n == ssize_t(sizeof child_errno)) return Exec_Error_From_Errno(child_errno);
  if (exit_code) {
    if (WIFEXITED(status)) *exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) *exit_code = 128 + WTERMSIG(status);
  }
  return 0;
}

}  // namespace platform::dos
