// Test helpers of data/: a temporary current directory and files built from bytes.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_support.h"

namespace data::testing {

using platform::testing::Temp_Dir;

inline void Put_File(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}
inline std::string File_Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using platform::testing::File_Size_Limit;

}  // namespace data::testing
