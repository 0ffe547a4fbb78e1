/*
 * Lists a directory in DOS style, with directories before files, and finds the free space for a
 * path. List_Directory resolves the path, reads the entries, sorts both groups and puts ".." first
 * except at a root. Without details, entries whose type the directory reports carry no size, time
 * or read-only bit until Entry_Details looks them up, using the path and read-only flag kept in
 * the listing.
 */
#include "platform/dir_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/errors.h"

namespace platform::dos {

namespace {
uint8_t Fold(char c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : uint8_t(c); }

// "X:" followed by nothing but separators, or nothing but separators.
bool Is_Dos_Root(std::string_view d) {
  // A bare "C:" ends up empty here and is no root, while "C:\" is one.
  if (d.size() >= 2 && d[1] == ':') d.remove_prefix(2);
  if (d.empty()) return false;
  return std::all_of(d.begin(), d.end(), [](char c) { return c == '/' || c == '\\'; });
}
// Whether this user may write a file, from its mode bits, owner and group (one system call
// a file fewer than asking access(2), which a directory of many files notices).
class Writer {
 public:
  // dir_fd: the directory whose file system may be mounted read-only (-1: none).
  explicit Writer(int dir_fd) : uid_(::geteuid()), gid_(::getegid()) {
    struct statvfs sv;
    read_only_fs_ = dir_fd >= 0 && ::fstatvfs(dir_fd, &sv) == 0 && (sv.f_flag & ST_RDONLY);
    // The first call only asks for the count, the second fills the list.
    int n = ::getgroups(0, nullptr);
    if (n > 0) {
      groups_.resize(size_t(n));
      n = ::getgroups(n, groups_.data());
      groups_.resize(n > 0 ? size_t(n) : 0);
    }
  }
  bool Read_Only_File_System() const { return read_only_fs_; }
  void Set_Read_Only_File_System(bool ro) { read_only_fs_ = ro; }
  bool May_Write(const struct stat& st) const {
    if (read_only_fs_) return false;
    if (uid_ == 0) return true;
    // The first class that fits decides alone: an owner without the write bit is refused even if
    // group or others may write.
    if (st.st_uid == uid_) return st.st_mode & S_IWUSR;
    if (st.st_gid == gid_ || std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
      return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
  }

 private:
  uid_t uid_;
  gid_t gid_;
  bool read_only_fs_ = false;
  std::vector<gid_t> groups_;
};

}  // namespace

// Orders names without regard to ASCII case, a prefix before the longer name. Names equal but for
// case fall back to the raw bytes, so "README" comes before "readme" and the order does not depend
// on how the directory was read.
bool Name_Before(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

namespace {
// Size, time and read-only bit of an entry from its status.
void Fill_From(const struct stat& st, const Writer& writer, Dir_Entry* e) {
  e->size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
  e->mtime = int64_t(st.st_mtime);
  // Only ever sets the bit, so a caller refreshing an entry must clear it first.
  if (!writer.May_Write(st)) e->attr |= kReadOnly;
}
}  // namespace

Dir_Listing List_Directory(std::string_view directory, std::string_view file_mask, bool details) {
  Dir_Listing out;
  bool drive_root = false;
  if (!directory.empty()) {
    int err = 0;
    out.linux_dir = Resolve_Path(directory, &err);
    if (err) {
      out.error = doserr::PathNotFound;
      return out;
    }
    drive_root = Is_Dos_Root(directory);
  }
  if (out.linux_dir.empty()) out.linux_dir = ".";
  // Entry_Details appends names straight to this path, so it must end in a slash.
  if (out.linux_dir.back() != '/') out.linux_dir.push_back('/');
  const char* linux_dir = out.linux_dir.c_str();
  struct stat dst;
  if (::stat(linux_dir, &dst) != 0 || !S_ISDIR(dst.st_mode)) {
    out.error = doserr::PathNotFound;
    return out;
  }
  char real[PATH_MAX];
  out.root = drive_root || (::realpath(linux_dir, real) && std::string_view(real) == "/");
  std::vector<Dir_Entry> dirs, files;
  int fd = ::open(linux_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    // Once fdopendir succeeds the stream owns fd and closedir closes it; only on failure is it
    // closed here.
    if (fd >= 0) ::close(fd);
    // No early return: the listing still gets its ".." entry below, unless it is a root.
    out.error = doserr::AccessDenied;
  } else {
    Writer writer(fd);
    out.read_only_fs = writer.Read_Only_File_System();
    while (dirent* e = ::readdir(d)) {
      const char* n = e->d_name;
      if (n[0] == '.') continue;  // ".", ".." (added below) and hidden names
      bool known = e->d_type == DT_REG || e->d_type == DT_DIR;
      // Symbolic links and file systems that report no type count as unknown and may be either,
      // until fstatat settles it. The mask applies to files only.
      bool maybe_file = e->d_type == DT_REG || !known;
      bool maybe_dir = e->d_type == DT_DIR || !known;
      bool matches = maybe_file && Dos_Match(file_mask, n);
      if (!maybe_dir && !matches) continue;
      Dir_Entry de;
      if (known && !details) {
        // The directory says what it is: the rest is looked up when it is shown.
        de.attr = e->d_type == DT_DIR ? kDirectory : kArchive;
      } else {
        struct stat st;
        if (::fstatat(fd, n, &st, 0) != 0) continue;  // a broken link
        if (S_ISDIR(st.st_mode)) de.attr = kDirectory;
        else if (S_ISREG(st.st_mode) && matches) de.attr = kArchive;
        else continue;
        Fill_From(st, writer, &de);
      }
      de.name = n;
      (de.attr & kDirectory ? dirs : files).push_back(std::move(de));
    }
    ::closedir(d);
  }
  auto by_name = [](const Dir_Entry& a, const Dir_Entry& b) { return Name_Before(a.name, b.name); };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  out.entries.reserve(dirs.size() + files.size() + 1);
  if (!out.root) {
    Dir_Entry up;
    up.name = "..";
    up.attr = kDirectory;
    // Needs linux_dir and read_only_fs, both set by now.
    if (details) Entry_Details(out, &up);
    out.entries.push_back(std::move(up));
  }
  // Counts "..", so the files start at this index in entries.
  out.directories = int(out.entries.size() + dirs.size());
  std::move(dirs.begin(), dirs.end(), std::back_inserter(out.entries));
  std::move(files.begin(), files.end(), std::back_inserter(out.entries));
  return out;
}

bool Entry_Details(const Dir_Listing& listing, Dir_Entry* entry) {
  struct stat st;
  if (::stat((listing.linux_dir + entry->name).c_str(), &st) != 0) return false;
  // With -1 no file system is queried; the listing's own answer is used instead.
  Writer w(-1);
  w.Set_Read_Only_File_System(listing.read_only_fs);
  entry->attr &= uint8_t(~kReadOnly);
  Fill_From(st, w, entry);
  return true;
}

int64_t Free_Space_At(std::string_view path) {
  int err = 0;
  std::string p = path.empty() ? std::string(".") : Resolve_Path(path, &err);
  if (err) return -1;
  // The path itself, or the nearest directory above it that exists.
  for (;;) {
    struct statvfs sv;
    // Counts the blocks open to ordinary users, without those reserved for root.
    if (::statvfs(p.empty() ? "." : p.c_str(), &sv) == 0) return int64_t(sv.f_bavail) * int64_t(sv.f_frsize);
    while (!p.empty() && p.back() == '/' && p.size() > 1) p.pop_back();
    size_t s = p.rfind('/');
    if (p.empty() || p == "/" || p == ".") return -1;
    // Goes up one level: "/a/b" becomes "/a", "/a" becomes "/", and "x" becomes ".". The check
    // above ends the loop at the top.
    p = s == std::string::npos ? "." : s == 0 ? "/" : p.substr(0, s);
  }
}

}  // namespace platform::dos
