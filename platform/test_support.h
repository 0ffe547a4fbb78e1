// Test helpers: a fresh temporary current directory, removed with its files afterwards.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::testing {

struct Temp_Dir {
  std::filesystem::path dir, old_cwd;
  Temp_Dir() {
    char tmpl[] = "/tmp/plg_test_XXXXXX";
    dir = ::mkdtemp(tmpl);
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~Temp_Dir() {
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
  }
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;
  // A file of the directory, its folders made as needed.
  void Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace platform::testing
