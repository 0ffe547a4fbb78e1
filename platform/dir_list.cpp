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

#include "platform/errors.h"

namespace platform::dos {

namespace {
uint8_t Fold(char c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : uint8_t(c); }

// "X:" followed by nothing but separators, or nothing but separators.
bool Is_Dos_Root(std::string_view d) {
  if (d.size() >= 2 && d[1] == ':') d.remove_prefix(2);
  if (d.empty()) return false;
  return std::all_of(d.begin(), d.end(), [](char c) { return c == '/' || c == '\\'; });
}
}  // namespace

bool Name_Before(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

Dir_Listing List_Directory(std::string_view directory, std::string_view file_mask) {
  Dir_Listing out;
  std::string dir;
  bool drive_root = false;
  if (!directory.empty()) {
    int err = 0;
    dir = Resolve_Path(directory, &err);
    if (err) {
      out.error = doserr::PathNotFound;
      return out;
    }
    drive_root = Is_Dos_Root(directory);
  }
  const char* linux_dir = dir.empty() ? "." : dir.c_str();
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
    if (fd >= 0) ::close(fd);
    out.error = doserr::AccessDenied;
  } else {
    while (dirent* e = ::readdir(d)) {
      const char* n = e->d_name;
      if (n[0] == '.') continue;  // ".", ".." (added below) and hidden names
      bool maybe_file = e->d_type == DT_REG || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
      bool maybe_dir = e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
      if (!maybe_dir && !(maybe_file && Dos_Match(file_mask, n))) continue;
      struct stat st;
      if (::fstatat(fd, n, &st, 0) != 0) continue;  // a broken link
      Dir_Entry de;
      if (S_ISDIR(st.st_mode)) {
        de.attr = kDirectory;
      } else if (S_ISREG(st.st_mode) && Dos_Match(file_mask, n)) {
        de.attr = kArchive;
        de.size = int64_t(st.st_size);
      } else {
        continue;
      }
      if (::faccessat(fd, n, W_OK, 0) != 0) de.attr |= kReadOnly;
      de.name = n;
      de.mtime = int64_t(st.st_mtime);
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
    struct stat st;
    if (::fstatat(AT_FDCWD, (dir.empty() ? std::string("..") : dir + "/..").c_str(), &st, 0) == 0)
      up.mtime = int64_t(st.st_mtime);
    out.entries.push_back(std::move(up));
  }
  out.directories = int(out.entries.size() + dirs.size());
  std::move(dirs.begin(), dirs.end(), std::back_inserter(out.entries));
  std::move(files.begin(), files.end(), std::back_inserter(out.entries));
  return out;
}

int64_t Free_Space_At(std::string_view path) {
  int err = 0;
  std::string p = path.empty() ? std::string(".") : Resolve_Path(path, &err);
  if (err) return -1;
  // The path itself, or the nearest directory above it that exists.
  for (;;) {
    struct statvfs sv;
    if (::statvfs(p.empty() ? "." : p.c_str(), &sv) == 0) return int64_t(sv.f_bavail) * int64_t(sv.f_frsize);
    while (!p.empty() && p.back() == '/' && p.size() > 1) p.pop_back();
    size_t s = p.rfind('/');
    if (p.empty() || p == "/" || p == ".") return -1;
    p = s == std::string::npos ? "." : s == 0 ? "/" : p.substr(0, s);
  }
}

}  // namespace platform::dos
