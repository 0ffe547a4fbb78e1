// Test helpers: a fresh temporary directory (or current directory), removed with its files
// afterwards, and a limit to the size of files, as on a disk that fills up.
#pragma once
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::testing {

struct Temp_Folder {
  std::filesystem::path dir;
  Temp_Folder() {
    char tmpl[] = "/tmp/plg_test_XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~Temp_Folder() { std::filesystem::remove_all(dir); }
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;
  // A file of the directory, its folders made as needed; its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A Temp_Folder that is the current directory while the object lives.
struct Temp_Dir : Temp_Folder {
  std::filesystem::path old_cwd = std::filesystem::current_path();
  Temp_Dir() { std::filesystem::current_path(dir); }
  ~Temp_Dir() { std::filesystem::current_path(old_cwd); }
};

// Files may not grow beyond limit bytes while the object lives (writes then fail with EFBIG);
// a program started meanwhile keeps the limit.
struct File_Size_Limit {
  rlimit old{};
  void (*old_handler)(int) = nullptr;
  explicit File_Size_Limit(rlim_t limit) {
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit r = old;
    r.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  File_Size_Limit(const File_Size_Limit&) = delete;
  File_Size_Limit& operator=(const File_Size_Limit&) = delete;
  ~File_Size_Limit() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
  }
};

}  // namespace platform::testing
