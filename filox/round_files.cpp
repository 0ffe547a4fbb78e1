// Splitting and combining round files, and the names and lists the dialogues work with.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "data/round_file.h"
#include "data/slot_file.h"
#include "data/text_file.h"
#include "filox/filox.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "ui/file_picker.h"
#include "ui/status_lines.h"

namespace filox {

namespace dos = platform::dos;

namespace {

constexpr std::size_t kSlot = data::RoundRecord::kSize;
constexpr std::size_t kBlockRecords = 512;  // about 187 KB a read or a write

// The rounds of an open round file, one at a time; false at the end (a partial last slot is
// not a round). A read that fails throws the run-time error after cleanup() has run.
class Round_Reader {
 public:
  Round_Reader() : file_(kSlot, kBlockRecords) {}
  int Open(const std::string& path) {
    int err = file_.Open(path);
    if (err) return err;
    left_ = file_.Count();
    // Rounds start at slot 1, as slot 0 is reserved. A failed seek makes the file read as one
    // without rounds, not as an error.
    if (left_ > 0 && !file_.Seek_Slot(1)) left_ = 0;
    return 0;
  }
  template <typename Cleanup>
  const uint8_t* Next(Cleanup cleanup) {
    // The count taken in Open ends the loop, so any result but Record below is a failed read and
    // not the end of the file.
    if (left_ <= 0) return nullptr;
    if (file_.Read() != data::Slot_File::Read_Result::Record) {
      file_.Close();
      cleanup();
      throw platform::Run_Time_Error(platform::doserr::DiskRead);
    }
    --left_;
    // No copy is made here. Split_File and Combine_Files append the round before they ask for the
    // next one.
    return file_.data();
  }
  void Close() { file_.Close(); }

 private:
  data::Slot_File file_;
  long left_ = 0;
};

// Only ASCII letters change: 'g' (103) becomes 'G' (71). Any other byte is returned as it is.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace

Program_State& Program() {
  static Program_State p;
  return p;
}

// ---- Round_Writer ----

int Round_Writer::Create(const std::string& path) {
  path_ = path;
  rounds_ = 0;
  buffer_.clear();
  buffer_.reserve(kSlot * kBlockRecords);
  // A directory of that name cannot be made a file: the create fails now, not at the end.
  int err = 0;
  std::string linux_path = dos::Resolve_Path(path, &err);
  struct stat st;
  // A path that does not resolve or does not exist yet passes this test and is left to Open.
  if (!err && !linux_path.empty() && ::stat(linux_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return platform::doserr::AccessDenied;
  return file_.Open(path);
}

// The buffer is emptied even when the write fails, so that block is not tried again: after an
// error the caller must abandon the file.
int Round_Writer::Flush() {
  if (buffer_.empty()) return 0;
  int err = file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return err;
}

int Round_Writer::Append(const uint8_t* record) {
  // Slot 0 is reserved: zeros, written with the first round.
  if (rounds_ == 0) buffer_.insert(buffer_.end(), kSlot, 0);
  buffer_.insert(buffer_.end(), record, record + kSlot);
  ++rounds_;
  // The first block holds slot 0 and rounds 1 to 511, later ones 512 rounds each. Flushing at
  // exactly that size keeps the buffer within what Create reserved.
  if (buffer_.size() >= kSlot * kBlockRecords) return Flush();
  return 0;
}

// The last block is usually partial and goes out before Commit puts the file in place. Slot 0
// comes with the first round, so without an Append nothing is written.
int Round_Writer::Close() {
  if (int err = Flush()) {
    file_.Abandon();
    return err;
  }
  return file_.Commit();
}

// ---- split and combine ----

Split_Result Split_File(const std::string& source, const std::string& first, const std::string& second,
                        int64_t last_of_first) {
  Split_Result result;
  Round_Reader in;
  if (in.Open(source) != 0) {
    result.status = Split_Result::Source_Not_Opened;
    return result;
  }
  Round_Writer out1, out2;
  if (out1.Create(first) != 0) {
    result.status = Split_Result::Create_Failed;
    result.failed = first;
    return result;
  }
  if (out2.Create(second) != 0) {
    out1.Abandon();
    result.status = Split_Result::Create_Failed;
    result.failed = second;
    return result;
  }
  // Next runs this after closing the source and before it throws; the loop below does the same by
  // hand when a write fails.
  auto remove_both = [&] {
    out1.Abandon();
    out2.Abandon();
  };
  int64_t i = 0;
  while (const uint8_t* round = in.Next(remove_both)) {
    ++i;
    // With last_of_first 3 and ten rounds, rounds 1 to 3 go to out1 and 4 to 10 to out2, giving
    // counts of 3 and 7.
    int err = (i <= last_of_first ? out1 : out2).Append(round);
    if (err) {
      in.Close();
      remove_both();
      throw platform::Run_Time_Error(err);
    }
  }
  in.Close();
  if (int err = out1.Close()) {
    out2.Abandon();
    throw platform::Run_Time_Error(err);
  }
  if (int err = out2.Close()) {
    // out1 is already committed under its own name here, so it has to be deleted by path.
    static_cast<void>(dos::Delete(first));  // whole, but half of a split
    throw platform::Run_Time_Error(err);
  }
  result.count1 = out1.Rounds();
  result.count2 = out2.Rounds();
  return result;
}

int64_t Combine_Files(const std::string& output, const std::vector<std::string>& inputs,
                      const std::function<void()>& on_created,
                      const std::function<void(const std::string& path, bool opened, int64_t rounds)>& on_input) {
  Round_Writer out;
  if (int err = out.Create(output)) throw platform::Run_Time_Error(err);
  auto remove_output = [&] { out.Abandon(); };
  if (on_created) on_created();
  for (const std::string& path : inputs) {
    Round_Reader in;
    if (in.Open(path) != 0) {
      if (on_input) on_input(path, false, 0);
      continue;
    }
    // Rounds() runs on over all inputs. If it stands at 40 before a file and 65 after it, on_input
    // gets 25.
    int64_t before = out.Rounds();
    while (const uint8_t* round = in.Next(remove_output)) {
      if (int err = out.Append(round)) {
        in.Close();
        remove_output();
        throw platform::Run_Time_Error(err);
      }
    }
    in.Close();
    if (on_input) on_input(path, true, out.Rounds() - before);
  }
  if (int err = out.Close()) throw platform::Run_Time_Error(err);
  return out.Rounds();
}

// ---- names ----

int64_t Parse_Split_Round(const std::string& text, int64_t rounds) {
  std::string t = ui::Strip_Blanks(text);
  // Twelve digits at most keep v below 10^12, so the multiplication cannot overflow.
  if (t.empty() || t.size() > 12) return -1;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  // The last round is refused so that the second file gets at least one: of 18 rounds, 17 is
  // accepted and 18 is not. With 0 or 1 rounds nothing is accepted.
  return (v >= 1 && v < rounds) ? v : -1;
}

// Counts the digits of rounds itself: 9 gives 1, 10 gives 2, 250 gives 3, and 0 still gives 1.
int Round_Digits(int64_t rounds) {
  int d = 1;
  for (int64_t n = rounds; n >= 10; n /= 10) ++d;
  return d;
}

bool Usable_New_Name(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\*?") == std::string::npos;
}

std::string New_Round_Name(const std::string& typed) {
  if (!Usable_New_Name(typed)) return {};
  std::string base = ui::Strip_Blanks(data::Base_Name(typed));
  if (base.empty()) return {};
  return base + ".GLF";
}

bool Same_Name(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Upper(x) == Upper(y);
         });
}

std::string Picked_Name(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? path : path.substr(s + 1);
}

// ---- the combine list ----

std::vector<std::string> Combine_Candidates(const std::string& data_path) {
  std::vector<std::string> names;
  for (const dos::Dir_Entry& e : dos::Find_Files(data_path + "*.GLF", dos::kAnyFile)) {
    if (names.size() == 100) break;
    names.push_back(e.name);
  }
  return names;
}

std::string Describe_Candidate(const std::string& data_path, const std::string& name) {
  std::string path = data_path + name;
  data::RoundRecord first;
  std::string item;
  if (data::Read_Round(path, 1, &first))
    item = data::Base_Name(ui::Name_For_Screen(name)) + " (" + std::string(first.PlayerName.view().substr(0, 11)) + ")";
  else
    item = "File:" + ui::Name_For_Screen(path);
  // An eight-character base name needs at most 8 + 2 + 11 + 1 = 22 characters; longer names and
  // the "File:" form are cut at 27, the width Mark_Items passes to its list.
  if (item.size() > 27) item.resize(27);
  return item;
}

}  // namespace filox
