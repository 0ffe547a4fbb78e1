#include "data/safe_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/dos.h"
#include "platform/errors.h"

namespace data {

namespace {

constexpr int kNotSameDevice = 17;

int Dos_Error(int err) { return err == EXDEV ? kNotSameDevice : platform::Dos_Error_From_Errno(err); }

const Durable_Calls& Calls() { return Durable_System_Calls(); }

// Directory part of a Linux path, "." when there is none.
std::string Directory_Of(const std::string& path) {
  std::size_t s = path.rfind('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return path.substr(0, s);
}

std::string Last_Part(const std::string& path) {
  std::size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

// Makes the directory entries of the path's directory durable.
void Sync_Directory_Of(const std::string& path) {
  int fd = ::open(Directory_Of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    Calls().fsync(fd);
    ::close(fd);
  }
}

int Resolve(std::string_view dos_path, std::string* out) {
  int err = 0;
  *out = platform::dos::Resolve_Path(dos_path, &err);
  if (err) return err;
  return out->empty() ? platform::doserr::FileNotFound : 0;
}

// A name in the directory of beside that no file has yet, tried by make (which returns 0,
// an errno value, or EEXIST to try the next name).
template <class Make>
int With_Fresh_Name(const std::string& beside, std::string* name, Make make) {
  static std::atomic<unsigned> counter{0};
  std::string dir = Directory_Of(beside);
  std::string base = Last_Part(beside);
  if (base.size() > 64) base.resize(64);
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%x.%x%lx", unsigned(::getpid()), counter.fetch_add(1),
                  long(ts.tv_nsec) & 0xFFFFF);
    *name = (dir == "." ? std::string() : dir + "/") + "." + base + suffix;
    int e = make(*name);
    if (e != EEXIST) return e;
  }
  return EEXIST;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

int Write_All(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = Calls().write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Dos_Error(errno);
    }
    if (w == 0) return platform::doserr::DiskWrite;
    p += w;
    n -= std::size_t(w);
  }
  return 0;
}

int Sync_File(int fd) {
  if (Calls().fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return platform::doserr::DiskWrite;
  return 0;
}

// Copies the file from to a new file made exclusively under the name to, synced.
int Copy_To_New(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return EACCES;
  }
  int out = ::open(to.c_str(), kCreateFlags, st.st_mode & 07777);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return e;
  }
  char buf[65536];
  int err = 0;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = EIO;
      break;
    }
    if (n == 0) break;
    if (Write_All(out, buf, std::size_t(n)) != 0) {
      err = ENOSPC;
      break;
    }
  }
  if (err == 0 && Sync_File(out) != 0) err = EIO;
  if (::close(out) != 0 && err == 0 && errno != EINTR) err = EIO;
  ::close(in);
  if (err) ::unlink(to.c_str());
  return err;
}

// Makes old a whole copy of target: a second name (or a copy) under a fresh name, then renamed
// over old, so that old never disappears.
int Keep_Copy(const std::string& target, const std::string& old) {
  std::string temp;
  int e = With_Fresh_Name(old, &temp, [&](const std::string& name) {
    if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int le = errno;
    if (le == EEXIST) return EEXIST;
    if (le == ENOENT || le == ENOTDIR || le == ENOSPC || le == EROFS || le == EACCES) return le;
    return Copy_To_New(target, name);  // no hard links here (or another device)
  });
  if (e) return Dos_Error(e);
  if (Calls().rename(temp.c_str(), old.c_str()) != 0) {
    int re = errno;
    ::unlink(temp.c_str());
    return Dos_Error(re);
  }
  Sync_Directory_Of(old);
  return 0;
}

// Paths of the open writers' temporary files, for the signal handler.
constexpr int kSlots = 16;
constexpr std::size_t kPathMax = 4096;
std::atomic<int> slot_state[kSlots];  // 0 free, 1 being filled, 2 a path to remove
char slot_path[kSlots][kPathMax];

int Take_Slot(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (slot_state[i].compare_exchange_strong(expected, 1)) {
      std::memcpy(slot_path[i], path.c_str(), path.size() + 1);
      slot_state[i].store(2);
      return i;
    }
  }
  return -1;
}

void Free_Slot(int i) {
  if (i >= 0) slot_state[i].store(0);
}

extern "C" void Remove_Temporaries_And_Reraise(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (slot_state[i].load() == 2) ::unlink(slot_path[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Replace_Keeping_Old over Linux paths.
int Replace_Linux_Paths(const std::string& t, const std::string& r, const std::string& o) {
  struct stat rs;
  if (::lstat(r.c_str(), &rs) != 0) return Dos_Error(errno);
  struct stat ts;
  if (::stat(t.c_str(), &ts) == 0) {
    if (!S_ISREG(ts.st_mode)) return platform::doserr::AccessDenied;
    struct stat os;
    bool same = ::stat(o.c_str(), &os) == 0 && os.st_dev == ts.st_dev && os.st_ino == ts.st_ino;
    if (!same) {
      if (int e = Keep_Copy(t, o)) return e;
    }
  } else if (errno != ENOENT) {
    return Dos_Error(errno);
  }
  if (Calls().rename(r.c_str(), t.c_str()) != 0) return Dos_Error(errno);
  Sync_Directory_Of(t);
  return 0;
}

}  // namespace

Durable_Calls& Durable_System_Calls() {
  static Durable_Calls c{::write, ::fsync, ::rename};
  return c;
}

int Replace_Keeping_Old(std::string_view target, std::string_view rebuilt, std::string_view old_copy) {
  std::string t, r, o;
  if (int e = Resolve(target, &t)) return e;
  if (int e = Resolve(rebuilt, &r)) return e;
  if (int e = Resolve(old_copy, &o)) return e;
  return Replace_Linux_Paths(t, r, o);
}

// ---- Whole_File_Writer ----

Whole_File_Writer::~Whole_File_Writer() { Abandon(); }

void Whole_File_Writer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  Free_Slot(slot_);
  slot_ = -1;
}

int Whole_File_Writer::Open(std::string_view target, std::string_view temp_name) {
  Abandon();
  std::string t;
  if (int e = Resolve(target, &t)) return e;
  return Start(std::move(t), temp_name);
}

int Whole_File_Writer::Open_Linux_Path(std::string_view target) {
  Abandon();
  if (target.empty()) return platform::doserr::FileNotFound;
  return Start(std::string(target), {});
}

int Whole_File_Writer::Start(std::string target, std::string_view temp_name) {
  target_ = std::move(target);
  mode_t mode = 0666;
  struct stat ts;
  bool keep_mode = ::stat(target_.c_str(), &ts) == 0 && S_ISREG(ts.st_mode);
  if (keep_mode) mode = ts.st_mode & 07777;
  std::string temp;
  int fd = -1;
  if (!temp_name.empty()) {
    if (int e = Resolve(temp_name, &temp)) return e;
    struct stat st;
    if (::lstat(temp.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return platform::doserr::AccessDenied;
      if (::unlink(temp.c_str()) != 0) return Dos_Error(errno);
    }
    fd = ::open(temp.c_str(), kCreateFlags, mode);
    if (fd < 0) return errno == ENOENT ? platform::doserr::PathNotFound : Dos_Error(errno);
  } else {
    int e = With_Fresh_Name(target_, &temp, [&](const std::string& name) {
      fd = ::open(name.c_str(), kCreateFlags, mode);
      return fd < 0 ? errno : 0;
    });
    if (e) return e == ENOENT ? platform::doserr::PathNotFound : Dos_Error(e);
  }
  // The umask may have taken bits that the old file had.
  if (keep_mode) ::fchmod(fd, mode);
  fd_ = fd;
  temp_ = temp;
  slot_ = Take_Slot(temp_);
  return 0;
}

int Whole_File_Writer::Write(const void* bytes, std::size_t count) {
  if (fd_ < 0) return platform::doserr::FileNotOpen;
  return Write_All(fd_, static_cast<const char*>(bytes), count);
}

int Whole_File_Writer::Finish() {
  if (fd_ < 0) return platform::doserr::FileNotOpen;
  int e = Sync_File(fd_);
  int c = ::close(fd_);
  fd_ = -1;
  if (e == 0 && c != 0 && errno != EINTR) e = platform::doserr::DiskWrite;
  return e;
}

int Whole_File_Writer::Commit() {
  if (int e = Finish()) {
    Abandon();
    return e;
  }
  if (Calls().rename(temp_.c_str(), target_.c_str()) != 0) {
    int e = Dos_Error(errno);
    Abandon();
    return e;
  }
  Sync_Directory_Of(target_);
  temp_.clear();
  Free_Slot(slot_);
  slot_ = -1;
  return 0;
}

int Whole_File_Writer::Commit_Keeping_Old(std::string_view old_copy) {
  if (int e = Finish()) {
    Abandon();
    return e;
  }
  std::string old;
  int e = Resolve(old_copy, &old);
  if (e == 0) e = Replace_Linux_Paths(target_, temp_, old);
  if (e) {
    Abandon();
    return e;
  }
  temp_.clear();
  Free_Slot(slot_);
  slot_ = -1;
  return 0;
}

void Remove_Temporaries_On_Signals() {
  struct sigaction sa {};
  sa.sa_handler = Remove_Temporaries_And_Reraise;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace data
