/*
 * Keeps a fixed table of temporary file paths, shared by normal code and the signal handler
 * through one atomic state for each entry. An entry is claimed, filled and only then marked kOpen;
 * it becomes free again when the file is committed or removed, or kRetry when removal fails. An
 * ending signal unlinks what the table holds and is then raised again. Files of dead processes are
 * not in the table: a directory scan finds them by name. Prepare_Process sets up both.
 */
#include "platform/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

std::string Directory_Of(const std::string& path) {
  std::size_t s = path.rfind('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return path.substr(0, s);
}

namespace {

constexpr int kEntries = 32;
constexpr std::size_t kPathMax = 4096;
// kFilling marks an entry whose path is being copied or whose removal is being retried; the
// handler passes over it and so never reads half a path.
enum : int { kFree = 0, kFilling = 1, kOpen = 2, kRetry = 3 };
std::atomic<int> entry_state[kEntries];
char entry_path[kEntries][kPathMax];

const int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// True when the removal of path is done: removed, or not there while its directory is.
bool Try_Remove(const char* path) {
  if (::unlink(path) == 0) return true;
  if (errno != ENOENT) return false;
  struct stat st;
  // ENOENT counts as done only while the directory exists; otherwise the file may come back with
  // it, and the entry must stay.
  return ::stat(Directory_Of(path).c_str(), &st) == 0;
}

extern "C" void Remove_And_Reraise(int sig) {
  Remove_Temporaries_From_Handler();
  ::signal(sig, SIG_DFL);
  // A signal is blocked while its handler runs, so without unblocking it raise would only leave it
  // pending.
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  ::sigprocmask(SIG_UNBLOCK, &s, nullptr);
  ::raise(sig);
  // Reached only if the signal did not end the process; SIGINT (2) gives 130, as a shell reports
  // it.
  _exit(128 + sig);
}

bool Hex_Digits(const char* p, const char* end) {
  if (p == end) return false;
  for (; p < end; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
  return true;
}

// The writer's pid in a temporary file's name; 0 when the name is not one of ours.
long Writer_Of(const char* name) {
  if (name[0] != '.') return 0;
  const char* mark = nullptr;
  // The last mark counts, since the target's own name may contain one: ".a.~b.~1f.0c" gives "1f",
  // pid 31.
  for (const char* p = std::strstr(name + 1, kTemporaryMark); p; p = std::strstr(p + 1, kTemporaryMark)) mark = p;
  if (mark == nullptr || mark == name + 1) return 0;
  const char* pid = mark + std::strlen(kTemporaryMark);
  const char* dot = std::strchr(pid, '.');
  if (dot == nullptr || !Hex_Digits(pid, dot) || !Hex_Digits(dot + 1, dot + std::strlen(dot))) return 0;
  if (dot - pid > 8) return 0;
  return std::strtol(pid, nullptr, 16);
}

// A directory the stale temporaries were removed from (its path too, should its inode be
// given again to another directory).
struct Scanned_Directory {
  dev_t dev;
  ino_t ino;
  std::string path;
  bool operator==(const Scanned_Directory&) const = default;
};

std::string Absolute(const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  char here[kPathMax];
  if (::getcwd(here, sizeof here) == nullptr) return dir;
  return std::string(here) + "/" + dir;
}

}  // namespace

std::string Temporary_Name(const std::string& target, unsigned serial) {
  std::string dir = Directory_Of(target);
  std::size_t s = target.rfind('/');
  std::string base = s == std::string::npos ? target : target.substr(s + 1);
  // Keeps the whole name within the file system's limit on a name's length, however long the
  // target's is.
  if (base.size() > 64) base.resize(64);
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  char suffix[64];
  // Pid 4660 and serial 3 give ".~1234.3" and then five hex digits from the clock.
  std::snprintf(suffix, sizeof suffix, "%s%x.%x%05lx", kTemporaryMark, unsigned(::getpid()), serial,
                long(ts.tv_nsec) & 0xFFFFF);
  return (s == std::string::npos ? std::string() : dir + "/") + "." + base + suffix;
}

int Register_Temporary(const std::string& path) {
  // Retrying first may free entries for the search below.
  Retry_Failed_Removals();
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kEntries; ++i) {
    int expected = kFree;
    // The exchange lets one thread alone claim a free entry.
    if (entry_state[i].compare_exchange_strong(expected, kFilling)) {
      std::memcpy(entry_path[i], path.c_str(), path.size() + 1);
      entry_state[i].store(kOpen);
      return i;
    }
  }
  return -1;
}

void Forget_Temporary(int entry) {
  if (entry >= 0 && entry < kEntries) entry_state[entry].store(kFree);
}

void Remove_Temporary(int entry) {
  if (entry < 0 || entry >= kEntries) return;
  if (Try_Remove(entry_path[entry])) entry_state[entry].store(kFree);
  else entry_state[entry].store(kRetry);
}

void Retry_Failed_Removals() {
  for (int i = 0; i < kEntries; ++i) {
    int expected = kRetry;
    if (!entry_state[i].compare_exchange_strong(expected, kFilling)) continue;
    entry_state[i].store(Try_Remove(entry_path[i]) ? kFree : kRetry);
  }
}

void Remove_Temporaries_From_Handler() {
  for (int i = 0; i < kEntries; ++i) {
    int s = entry_state[i].load();
    // Only atomic loads and unlink are used here, as a handler may interrupt any code; the states
    // stay as they are.
    if (s == kOpen || s == kRetry) ::unlink(entry_path[i]);
  }
}

void Remove_Stale_Temporaries(const std::string& directory) {
  std::string dir = directory.empty() ? std::string(".") : directory;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  // Once for each directory in a process: a writer that dies later leaves its files to the
  // next program that starts, and a large directory is not read again at every write.
  struct stat ds;
  if (::fstat(::dirfd(d), &ds) == 0) {
    static std::vector<Scanned_Directory> scanned;
    // The absolute path keeps "." from matching after a change of directory.
    const Scanned_Directory here{ds.st_dev, ds.st_ino, Absolute(dir)};
    if (std::find(scanned.begin(), scanned.end(), here) != scanned.end()) {
      ::closedir(d);
      return;
    }
    scanned.push_back(here);
  }
  const long self = long(::getpid());
  while (dirent* e = ::readdir(d)) {
    long pid = Writer_Of(e->d_name);
    if (pid <= 0 || pid == self) continue;
    // Signal 0 only probes: success or EPERM means that the process exists, and ESRCH alone lets
    // the removal go on.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may be running
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of such a name from stalling
    // the open.
    int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A writer that still has it open holds its lock (another machine's process, say).
    if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(::dirfd(d), e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

void Held_Signals::Hold() {
  // A second Hold would save a mask that already blocks these signals, and Release would then
  // leave them blocked.
  if (held_) return;
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEnding) sigaddset(&set, sig);
  held_ = ::pthread_sigmask(SIG_BLOCK, &set, &before_) == 0;
}

void Held_Signals::Release() {
  // Restores the whole earlier mask, so signals the caller had blocked before stay blocked.
  if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  held_ = false;
}

void Remove_Temporaries_On_Signals() {
  struct sigaction sa {};
  sa.sa_handler = Remove_And_Reraise;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEnding) {
    struct sigaction old {};
    // A signal the caller's parent had ignored (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

void Prepare_Process() {
  ::signal(SIGXFSZ, SIG_IGN);
  Remove_Temporaries_On_Signals();
  static bool at_exit = false;
  // Repeated calls register the exit handler once.
  if (!at_exit) {
    at_exit = true;
    std::atexit(Retry_Failed_Removals);
  }
  Remove_Stale_Temporaries("");
}

}  // namespace platform
