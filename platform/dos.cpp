#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/dir_list.h"
#include "platform/errors.h"

namespace platform::dos {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
bool Is_Sep(char c) { return c == '/' || c == '\\'; }

bool Same_Blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool Path_Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The directory a drive letter stands for ("" when it maps nowhere).
std::string Drive_Directory(char letter) {
  std::string name = "PLG_DRIVE_";
  name.push_back(Upper(letter));
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

// Finds the entry of directory dir (a Linux path, "" = current) whose name equals
// component case-blind; "" when there is none.
std::string Blind_Lookup(const std::string& dir, std::string_view component) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (Same_Blind(n, component)) {
      // Prefer the lowest name in byte order when several differ only in case.
      if (found.empty() || n < found) found = std::string(n);
    }
  }
  ::closedir(d);
  return found;
}

int Errno_Result() { return Dos_Error_From_Errno(errno); }

// Splits a resolved mask "dir/last" into its directory ("" = current) and last part.
void Split_Last(const std::string& p, std::string* dir, std::string* last) {
  size_t s = p.rfind('/');
  if (s == std::string::npos) {
    dir->clear();
    *last = p;
  } else {
    *dir = p.substr(0, s + 1);
    *last = p.substr(s + 1);
  }
}

// DOS wildcard match of one part (base or extension): '*' takes the rest of the part,
// '?' takes one character or nothing at the end of the part.
bool Match_Part(std::string_view mask, std::string_view name) {
  size_t i = 0, j = 0;
  // '*' in the middle of a mask is taken as a general wildcard (long names).
  size_t star_i = std::string_view::npos, star_j = 0;
  while (j < name.size()) {
    if (i < mask.size() && mask[i] == '*') {
      star_i = i++;
      star_j = j;
    } else if (i < mask.size() && (mask[i] == '?' || Upper(mask[i]) == Upper(name[j]))) {
      ++i;
      ++j;
    } else if (star_i != std::string_view::npos) {
      i = star_i + 1;
      j = ++star_j;
    } else {
      return false;
    }
  }
  while (i < mask.size() && (mask[i] == '*' || mask[i] == '?')) ++i;
  return i == mask.size();
}

}  // namespace

std::string Resolve_Path(std::string_view dos_path, int* error) {
  if (error) *error = 0;
  // A NUL byte (a binary settings line) would cut the name short and name another file.
  if (dos_path.find('\0') != std::string_view::npos) {
    if (error) *error = doserr::PathNotFound;
    return {};
  }
  std::string rest(dos_path);
  std::string out;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    std::string root = Drive_Directory(rest[0]);
    if (root.empty()) {
      if (error) *error = doserr::InvalidDrive;
      return {};
    }
    rest = rest.substr(2);
    out = root;
    if (out.back() != '/') out.push_back('/');
  } else if (!rest.empty() && Is_Sep(rest[0])) {
    out = "/";
  }
  // Walk the components.
  size_t i = 0;
  while (i < rest.size() && Is_Sep(rest[i])) ++i;
  bool first = true;
  bool matched = true;  // every component so far exists
  while (i < rest.size()) {
    size_t j = i;
    while (j < rest.size() && !Is_Sep(rest[j])) ++j;
    std::string comp = rest.substr(i, j - i);
    bool trailing_sep = j < rest.size();
    while (j < rest.size() && Is_Sep(rest[j])) ++j;
    if (!first && !out.empty() && out.back() != '/') out.push_back('/');
    first = false;
    std::string candidate = out + comp;
    if (matched && comp != "." && comp != ".." && !Path_Exists(candidate)) {
      std::string dir = out;
      std::string hit = Blind_Lookup(dir, comp);
      if (!hit.empty()) {
        candidate = out + hit;
      } else {
        matched = false;
      }
    }
    out = candidate;
    if (trailing_sep && j >= rest.size()) out.push_back('/');
    i = j;
  }
  return out;
}

// ---- File ----

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

int File::Open(std::string_view path, Mode mode) {
  if (fd_ >= 0) (void)Close();  // the handle is reused, as DOS reuses it
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err) return err;
  if (p.empty()) return doserr::FileNotFound;
  int flags = O_CLOEXEC | (mode == Mode::Read ? O_RDONLY : mode == Mode::Write ? O_WRONLY : O_RDWR);
  // Opened without waiting, so that a FIFO nobody writes to cannot hang the program (it reads as
  // empty); reads and writes block again afterwards.
  if (mode != Mode::Read && Write_Protected(p)) return doserr::AccessDenied;
  int fd = ::open(p.c_str(), flags | O_NONBLOCK);
  if (fd < 0) return Errno_Result();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return doserr::AccessDenied;
  }
  fd_ = fd;
  path_ = p;
  return 0;
}

bool File::Is_Regular() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

int File::Create(std::string_view path) {
  if (fd_ >= 0) (void)Close();  // the handle is reused, as DOS reuses it
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err) return err;
  if (p.empty()) return doserr::PathNotFound;
  if (Write_Protected(p)) return doserr::AccessDenied;
  int fd = ::open(p.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    int e = errno;
    return e == ENOENT ? doserr::PathNotFound : Dos_Error_From_Errno(e);
  }
  fd_ = fd;
  path_ = p;
  return 0;
}

int File::Read(void* buffer, std::size_t count, std::size_t* got) {
  if (got) *got = 0;
  if (fd_ < 0) return doserr::FileNotOpen;
  std::size_t done = 0;
  auto* b = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(fd_, b + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (got) *got = done;
      return errno == EISDIR ? doserr::AccessDenied : doserr::DiskRead;
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  if (got) *got = done;
  return 0;
}

int File::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return doserr::FileNotOpen;
  std::size_t done = 0;
  auto* b = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(fd_, b + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      if (e == EBADF) return doserr::FileNotOpen;
      if (e == EROFS) return doserr::WriteProtected;
      return doserr::DiskWrite;
    }
    if (n == 0) return doserr::DiskWrite;
    done += std::size_t(n);
  }
  return 0;
}

int File::Seek(int64_t position) {
  if (fd_ < 0) return doserr::FileNotOpen;
  if (position < 0) return doserr::DiskRead;
  if (::lseek(fd_, off_t(position), SEEK_SET) < 0) return doserr::DiskRead;
  return 0;
}

int64_t File::Position() const {
  if (fd_ < 0) return -1;
  return int64_t(::lseek(fd_, 0, SEEK_CUR));
}

int64_t File::Size() const {
  if (fd_ < 0) return -1;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return int64_t(st.st_size);
}

int File::Truncate(int64_t size) {
  if (fd_ < 0) return doserr::FileNotOpen;
  if (::ftruncate(fd_, off_t(size)) != 0) return doserr::DiskWrite;
  return 0;
}

int File::Flush() {
  if (fd_ < 0) return doserr::FileNotOpen;
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return doserr::DiskWrite;
  return 0;
}

int File::Close() {
  if (fd_ < 0) return doserr::FileNotOpen;
  int r = ::close(fd_);
  fd_ = -1;
  path_.clear();
  if (r != 0 && errno != EINTR) return doserr::DiskWrite;
  return 0;
}

// ---- whole files ----

bool Exists(std::string_view path) {
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err || p.empty()) return false;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return ok;
}

int Delete(std::string_view path) {
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err) return err;
  if (p.empty()) return doserr::FileNotFound;
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return Errno_Result();
  if (S_ISDIR(st.st_mode)) return doserr::AccessDenied;
  if (S_ISREG(st.st_mode) && Write_Protected(p)) return doserr::AccessDenied;
  if (::unlink(p.c_str()) != 0) return Errno_Result();
  return 0;
}

bool Write_Protected_Mode(unsigned mode) { return S_ISREG(mode) && (mode & 0222) == 0; }

bool Write_Protected(const std::string& linux_path) {
  struct stat st;
  return ::stat(linux_path.c_str(), &st) == 0 && Write_Protected_Mode(st.st_mode);
}

bool Read_Only(std::string_view dos_name) {
  int err = 0;
  std::string path = Resolve_Path(dos_name, &err);
  return err == 0 && !path.empty() && Write_Protected(path);
}

namespace {
// Both names of a rename or link as Linux paths; a DOS error number, or 0.
int Resolve_Pair(std::string_view from, std::string_view to, std::string* f, std::string* t) {
  int err = 0;
  *f = Resolve_Path(from, &err);
  if (err) return err;
  *t = Resolve_Path(to, &err);
  if (err) return err;
  return f->empty() || t->empty() ? doserr::FileNotFound : 0;
}

// rename(2) with the DOS error number; another drive is "not same device" (17).
int Rename_Result(const std::string& f, const std::string& t) {
  if (::rename(f.c_str(), t.c_str()) == 0) return 0;
  int e = errno;
  return e == EXDEV ? 17 : Dos_Error_From_Errno(e);
}
}  // namespace

int Rename(std::string_view from, std::string_view to) {
  std::string f, t;
  if (int err = Resolve_Pair(from, to, &f, &t)) return err;
  struct stat sf, st;
  if (::lstat(f.c_str(), &sf) != 0) return Errno_Result();
  if (::lstat(t.c_str(), &st) == 0) {
    // DOS does not rename over an existing name; a change of case of the same file is fine.
    if (!(sf.st_dev == st.st_dev && sf.st_ino == st.st_ino)) return doserr::AccessDenied;
    // Keep the name as given for the new name.
    std::string dir, last;
    Split_Last(t, &dir, &last);
    std::string given(to);
    size_t s = given.find_last_of("/\\:");
    t = dir + (s == std::string::npos ? given : given.substr(s + 1));
  }
  return Rename_Result(f, t);
}

int Replace(std::string_view from, std::string_view to) {
  std::string f, t;
  if (int err = Resolve_Pair(from, to, &f, &t)) return err;
  return Rename_Result(f, t);
}

int Link(std::string_view existing, std::string_view new_name) {
  std::string f, t;
  if (int err = Resolve_Pair(existing, new_name, &f, &t)) return err;
  if (::link(f.c_str(), t.c_str()) != 0) return Errno_Result();
  return 0;
}

int64_t File_Size(std::string_view path) {
  File f;
  if (f.Open(path, Mode::Read) != 0) return -1;
  return f.Size();
}

// ---- directory search ----

bool Dos_Match(std::string_view mask, std::string_view name) {
  auto split = [](std::string_view s, std::string_view* base, std::string_view* ext, bool* dot) {
    size_t d = s.rfind('.');
    // "." and ".." are whole names without an extension.
    if (s == "." || s == "..") d = std::string_view::npos;
    if (d == std::string_view::npos) {
      *base = s;
      *ext = {};
      *dot = false;
    } else {
      *base = s.substr(0, d);
      *ext = s.substr(d + 1);
      *dot = true;
    }
  };
  if (mask.empty()) return false;
  std::string_view mb, me, nb, ne;
  bool mdot, ndot;
  split(mask, &mb, &me, &mdot);
  split(name, &nb, &ne, &ndot);
  if (!mdot) {
    // A mask without a point: "*" matches every name; otherwise the name must have no
    // extension, or the mask is matched against the whole name.
    if (mb == "*") return true;
    return Match_Part(mb, name);
  }
  return Match_Part(mb, nb) && Match_Part(me, ne);
}

namespace {

// Goes through the entries of the mask's directory that Find_Files finds, in the order of the
// directory, handing each to found until it returns false.
template <typename Found>
void For_Each_Match(std::string_view mask, uint8_t attr, Found found) {
  int err = 0;
  std::string m(mask);
  // The directory part is resolved case-blind; the last part is the pattern.
  std::string dos_dir, pattern;
  {
    size_t s = m.find_last_of("/\\");
    size_t colon = (m.size() >= 2 && m[1] == ':') ? 1 : std::string::npos;
    if (s == std::string::npos && colon != std::string::npos) s = colon;
    if (s == std::string::npos) {
      pattern = m;
    } else {
      dos_dir = m.substr(0, s + 1);
      pattern = m.substr(s + 1);
    }
  }
  if (pattern.empty()) return;
  std::string dir;
  if (!dos_dir.empty()) {
    dir = Resolve_Path(dos_dir, &err);
    if (err) return;
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  bool is_root = false;
  {
    char buf[PATH_MAX];
    if (::realpath(dir.empty() ? "." : dir.c_str(), buf)) is_root = std::string(buf) == "/";
  }
  const int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    bool dot_entry = n == "." || n == "..";
    if (dot_entry && (is_root || !(attr & kDirectory))) continue;
    if (!Dos_Match(pattern, n)) continue;
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, 0) != 0) continue;  // broken links
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) {
      a = kDirectory;
    } else if (S_ISREG(st.st_mode)) {
      a = kArchive;
    } else {
      a = kSystem;
    }
    if (!dot_entry && n[0] == '.') a |= kHidden;
    // DOS rules: ordinary files always; directories, hidden and system entries only when asked.
    if ((a & kDirectory) && !(attr & kDirectory)) continue;
    if ((a & kHidden) && !(attr & kHidden)) continue;
    if ((a & kSystem) && !(attr & kSystem)) continue;
    if (::faccessat(dfd, e->d_name, W_OK, 0) != 0 || Write_Protected_Mode(st.st_mode)) a |= kReadOnly;
    Dir_Entry de;
    de.name = n;
    de.attr = a;
    de.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    de.mtime = int64_t(st.st_mtime);
    if (!found(std::move(de))) break;
  }
  ::closedir(d);
}

}  // namespace

std::vector<Dir_Entry> Find_Files(std::string_view mask, uint8_t attr) {
  std::vector<Dir_Entry> out;
  For_Each_Match(mask, attr, [&out](Dir_Entry&& e) {
    out.push_back(std::move(e));
    return true;
  });
  std::sort(out.begin(), out.end(), [](const Dir_Entry& a, const Dir_Entry& b) { return Name_Before(a.name, b.name); });
  return out;
}

bool Any_File_Matches(std::string_view mask, uint8_t attr) {
  bool any = false;
  For_Each_Match(mask, attr, [&any](Dir_Entry&&) {
    any = true;
    return false;
  });
  return any;
}

// ---- drives, directories, times ----

int64_t Free_Space(int drive) {
  std::string dir = ".";
  if (drive < 0 || drive > 26) return -1;
  if (drive > 0) {
    dir = Drive_Directory(char('A' + drive - 1));
    if (dir.empty()) return -1;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;  // a file is no drive
  }
  struct statvfs sv;
  if (::statvfs(dir.c_str(), &sv) != 0) return -1;
  return int64_t(sv.f_bavail) * int64_t(sv.f_frsize);
}

std::string Current_Directory() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return {};
  return buf;
}

int Change_Directory(std::string_view path) {
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err) return err;
  if (p.empty()) return doserr::PathNotFound;
  if (::chdir(p.c_str()) != 0) {
    int e = errno;
    return (e == ENOENT || e == ENOTDIR) ? doserr::PathNotFound : Dos_Error_From_Errno(e);
  }
  return 0;
}

int Set_File_Time(std::string_view path, int64_t mtime) {
  int err = 0;
  std::string p = Resolve_Path(path, &err);
  if (err) return err;
  if (p.empty()) return doserr::FileNotFound;
  struct timeval tv[2];
  tv[0].tv_sec = time_t(mtime);
  tv[0].tv_usec = 0;
  tv[1] = tv[0];
  if (::utimes(p.c_str(), tv) != 0) return Errno_Result();
  return 0;
}

std::string Get_Env(std::string_view name) {
  std::string n(name);
  const char* v = std::getenv(n.c_str());
  if (v) return v;
  if (Same_Blind(name, "COMSPEC")) {
    const char* sh = std::getenv("SHELL");
    return (sh && *sh) ? std::string(sh) : std::string("/bin/sh");
  }
  return {};
}

int64_t Largest_Free_Block() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0) return int64_t(pages) * int64_t(size);
  return 0;
}

}  // namespace platform::dos
