// A fresh temporary directory for a test, removed with its files afterwards, and a fixture
// that runs the programs of the build in one.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/test_support.h"
#include "tests/harness/harness.h"

namespace harness {

using Temp_Dir = platform::testing::Temp_Folder;

// The program of the build `name` with the directory as its working directory, its delays skipped.
inline Options Program_In(std::string_view name, const std::string& dir) {
  Options o;
  o.argv = {Bin(name)};
  o.cwd = dir;
  o.env = {{"PLG_TIME_SCALE", "0"}};
  return o;
}

class Dir_Test : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) const { tmp.Write(name, bytes); }
  std::string Read(const std::string& name) const { return tmp.Read(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(dir) / name); }
  Options Program(std::string_view name) const { return Program_In(name, dir); }

  Temp_Dir tmp;
  const std::string dir = tmp.dir.string();
};

}  // namespace harness
