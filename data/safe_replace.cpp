#include "data/safe_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/temporaries.h"

namespace data {

namespace {

constexpr int kNotSameDevice = 17;

int Dos_Error(int err) { return err == EXDEV ? kNotSameDevice : platform::Dos_Error_From_Errno(err); }

const Durable_Calls& Calls() { return Durable_System_Calls(); }

// Makes the directory entries of the path's directory durable.
void Sync_Directory_Of(const std::string& path) {
  int fd = ::open(platform::Directory_Of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = platform::Temporary_Name(beside, counter.fetch_add(1));
    int e = make(*name);
    if (e != EEXIST) return e;
  }
  return EEXIST;
}

// O_EXCL makes the open fail with EEXIST when the name exists, even as a symbolic link, so no
// existing file is written through it.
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
  if (platform::dos::Write_Protected(old)) return platform::doserr::AccessDenied;
  platform::Held_Signals held;  // the copy's temporary name is known before a signal can end us
  held.Hold();
  platform::Remove_Stale_Temporaries(platform::Directory_Of(old));
  std::string temp;
  int e = With_Fresh_Name(old, &temp, [&](const std::string& name) {
    if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int le = errno;
    if (le == EEXIST) return EEXIST;
    if (le == ENOENT || le == ENOTDIR || le == ENOSPC || le == EROFS || le == EACCES) return le;
    return Copy_To_New(target, name);  // no hard links here (or another device)
  });
  if (e) return Dos_Error(e);
  int entry = platform::Register_Temporary(temp);
  held.Release();
  if (Calls().rename(temp.c_str(), old.c_str()) != 0) {
    int re = errno;
    if (entry >= 0) platform::Remove_Temporary(entry);
    else ::unlink(temp.c_str());
    return Dos_Error(re);
  }
  platform::Forget_Temporary(entry);
  Sync_Directory_Of(old);
  return 0;
}

// Replace_Keeping_Old over Linux paths.
int Replace_Linux_Paths(const std::string& given, const std::string& r, const std::string& o) {
  const std::string t = Follow_Links(given);
  struct stat rs;
  if (::lstat(r.c_str(), &rs) != 0) return Dos_Error(errno);
  struct stat ts;
  if (::stat(t.c_str(), &ts) == 0) {
    if (!S_ISREG(ts.st_mode) || platform::dos::Write_Protected(t)) return platform::doserr::AccessDenied;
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

void Whole_File_Writer::Close_Directory() {
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
}

void Whole_File_Writer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    // Removed from the directory it was made in, even when that directory has gone from its
    // path meanwhile (a medium unmounted, a directory moved away) and may come back.
    const std::size_t s = temp_.rfind('/');
    const std::string name = s == std::string::npos ? temp_ : temp_.substr(s + 1);
    const bool removed = dir_fd_ >= 0 && (::unlinkat(dir_fd_, name.c_str(), 0) == 0 || errno == ENOENT);
    if (removed) platform::Forget_Temporary(slot_);
    else if (slot_ >= 0) platform::Remove_Temporary(slot_);  // tried again later if it cannot be now
    else ::unlink(temp_.c_str());
  }
  Close_Directory();
  temp_.clear();
  slot_ = -1;
}

int Whole_File_Writer::Open(std::string_view target, Links links) {
  Abandon();
  std::string t;
  if (int e = Resolve(target, &t)) return e;
  return Start(std::move(t), links);
}

int Whole_File_Writer::Open_Linux_Path(std::string_view target, Links links) {
  Abandon();
  if (target.empty()) return platform::doserr::FileNotFound;
  return Start(std::string(target), links);
}

int Whole_File_Writer::Start(std::string target, Links links) {
  target_ = links == Links::Follow ? Follow_Links(target) : std::move(target);
  mode_t mode = 0666;
  struct stat ts;
  bool keep_mode = false;
  // A link that is to be replaced is replaced whatever it names; anything else that is no
  // regular file (a FIFO, a device, a directory) is never replaced by one.
  const bool replaced_link = links == Links::Replace && ::lstat(target_.c_str(), &ts) == 0 && S_ISLNK(ts.st_mode);
  if (!replaced_link && ::lstat(target_.c_str(), &ts) == 0) {
    if (::stat(target_.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode) || platform::dos::Write_Protected(target_))
      return platform::doserr::AccessDenied;
    keep_mode = true;
    mode = ts.st_mode & 07777;
  }
  platform::Remove_Stale_Temporaries(platform::Directory_Of(target_));
  dir_fd_ = ::open(platform::Directory_Of(target_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::string temp;
  int fd = -1;
  platform::Held_Signals held;  // the file is registered before a signal can end the program
  held.Hold();
  int e = With_Fresh_Name(target_, &temp, [&](const std::string& name) {
    fd = ::open(name.c_str(), kCreateFlags, mode);
    return fd < 0 ? errno : 0;
  });
  if (e) {
    Close_Directory();
    return e == ENOENT ? platform::doserr::PathNotFound : Dos_Error(e);
  }
  slot_ = platform::Register_Temporary(temp);
  held.Release();
  // Held while the file is open: a program cleaning up stale temporaries leaves it alone.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  // The umask may have taken bits that the old file had.
  if (keep_mode) ::fchmod(fd, mode);
  fd_ = fd;
  temp_ = temp;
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
  // Cleared even when the sync or close failed, so that Abandon does not close the descriptor a
  // second time.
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
  Close_Directory();
  temp_.clear();
  platform::Forget_Temporary(slot_);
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
  Close_Directory();
  temp_.clear();
  platform::Forget_Temporary(slot_);
  slot_ = -1;
  return 0;
}

bool Is_Special_File(const std::string& linux_path) {
  struct stat st;
  return ::lstat(linux_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

std::string Follow_Links(const std::string& linux_path) {
  std::string p = linux_path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || std::size_t(n) >= buf.size()) return p;
    std::string to(buf.data(), std::size_t(n));
    if (to[0] != '/') {
      std::size_t s = p.rfind('/');
      if (s != std::string::npos) to = p.substr(0, s + 1) + to;
    }
    p = to;
  }
  return linux_path;
}

// ---- Write_Lock ----

namespace {
// The directories this process has locked: one descriptor each, counted.
struct Held_Lock {
  dev_t dev;
  ino_t ino;
  int fd;
  int count;
};
std::mutex g_locks_mutex;
std::vector<Held_Lock>& Held_Locks() {
  static std::vector<Held_Lock> v;
  return v;
}
}  // namespace

Write_Lock::Write_Lock(std::string_view dos_path) {
  std::string p;
  if (Resolve(dos_path, &p) != 0) return;
  std::string dir = platform::Directory_Of(Follow_Links(p));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  std::lock_guard<std::mutex> g(g_locks_mutex);
  auto& held = Held_Locks();
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i].dev == st.st_dev && held[i].ino == st.st_ino) {
      ::close(fd);
      ++held[i].count;
      entry_ = int(i);
      return;
    }
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return;
    }
  }
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i].count == 0) {
      held[i] = {st.st_dev, st.st_ino, fd, 1};
      entry_ = int(i);
      return;
    }
  }
  held.push_back({st.st_dev, st.st_ino, fd, 1});
  entry_ = int(held.size() - 1);
}

Write_Lock::~Write_Lock() {
  if (entry_ < 0) return;
  std::lock_guard<std::mutex> g(g_locks_mutex);
  Held_Lock& h = Held_Locks()[std::size_t(entry_)];
  if (--h.count == 0) {
    ::close(h.fd);  // the lock goes with the descriptor
    h.fd = -1;
    h.dev = 0;
    h.ino = 0;
  }
}

}  // namespace data
