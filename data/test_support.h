// Test helpers of data/: a temporary current directory, files built from bytes, and a
// notifier that records the messages of the operations.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/notify.h"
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

struct Recorded {
  std::vector<std::string> log;  // "error:...", "status:25:...", "flag:1:25:...", "flash:...", "clear:25"
};

// Installs a recording notifier for the lifetime of the object.
struct Record_Messages {
  Recorded rec;
  Notifier old;
  Record_Messages() {
    Notifier n;
    n.error_text = [this](std::string_view t) { rec.log.push_back("error:" + std::string(t)); };
    n.status_text = [this](int row, std::string_view t) {
      rec.log.push_back("status:" + std::to_string(row) + ":" + std::string(t));
    };
    n.status_flag = [this](std::string_view t, int c, int r) {
      rec.log.push_back("flag:" + std::to_string(c) + ":" + std::to_string(r) + ":" + std::string(t));
    };
    n.flash_message = [this](std::string_view t) { rec.log.push_back("flash:" + std::string(t)); };
    n.clear_row = [this](int r) { rec.log.push_back("clear:" + std::to_string(r)); };
    old = Install_Notifier(n);
  }
  ~Record_Messages() { Install_Notifier(old); }
  const std::vector<std::string>& log() const { return rec.log; }
};

using platform::testing::File_Size_Limit;

}  // namespace data::testing
