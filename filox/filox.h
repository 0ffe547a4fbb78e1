// FILOX, the round-file utility: splits, combines, backs up, renames and duplicates the
// round files of the data path.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/safe_replace.h"

namespace filox {

constexpr const char* kVersion = "0i13";

// What FILOX keeps while it runs.
struct Program_State {
  std::string data_path;   // configuration line 2
  bool advanced = true;    // line 3 is not exactly "OFF"
  std::string split_file;  // the chosen split file, name with ".GLF" and without path
};
Program_State& Program();

// Lines 2 and 3 of PLG.DEF into Program().
void Read_Configuration();

// ---- the file operations (no screen, no keys) ----

// A new round file, written from slot 1 on (slot 0 zeros) in large blocks, under a temporary
// name: it appears under its own name only when Close has written it whole. A writer that
// ends without Close leaves nothing.
class Round_Writer {
 public:
  int Create(const std::string& path);  // DOS error number, 0 when started
  int Append(const uint8_t* record);    // buffered; DOS error number of a failed write
  int Close();                          // the rest written, the file in place; DOS error number
  void Abandon() { file_.Abandon(); }
  int64_t Rounds() const { return rounds_; }
  const std::string& Path() const { return path_; }

 private:
  int Flush();
  data::Whole_File_Writer file_;
  std::vector<uint8_t> buffer_;
  std::string path_;
  int64_t rounds_ = 0;
};

// A split of source (a round file) in two: rounds 1..last_of_first go to first, the rest to
// second. All three are full paths.
struct Split_Result {
  enum Status { Done, Source_Not_Opened, Create_Failed } status = Done;
  std::string failed;  // the path that could not be created
  int64_t count1 = 0, count2 = 0;
};
// Source_Not_Opened and Create_Failed make nothing (a first file already started is dropped
// when the second cannot be made). A read or write failure after the files are open drops
// both new files and throws platform::Run_Time_Error. The source is only read.
Split_Result Split_File(const std::string& source, const std::string& first, const std::string& second,
                        int64_t last_of_first);

// Combines the inputs into a new round file, file after file. on_created runs once the
// output exists; on_input(path, opened, rounds) after each input. An input that cannot be
// opened is reported and skipped. A failure to create the output, or to read or write
// after opening, throws platform::Run_Time_Error (the output removed first). Returns the
// rounds written.
int64_t Combine_Files(const std::string& output, const std::vector<std::string>& inputs,
                      const std::function<void()>& on_created,
                      const std::function<void(const std::string& path, bool opened, int64_t rounds)>& on_input);

// The round number the split asks for: the whole text a number from 1 to rounds - 1.
// -1 when it is not.
int64_t Parse_Split_Round(const std::string& text, int64_t rounds);
// Digits of the largest accepted round number (the width of its entry).
int Round_Digits(int64_t rounds);
// A typed name may name a new file: not empty, no path separator, no wildcard (a name that
// every directory search would take for a mask).
bool Usable_New_Name(const std::string& name);
// A typed name as a new round file name: base name, blanks removed, ".GLF" added.
// Empty when nothing is left or the name is not usable.
std::string New_Round_Name(const std::string& typed);
// The same file name for the file system (compared without regard to letter case).
bool Same_Name(const std::string& a, const std::string& b);

// The round files of the data path as the combine offers them: at most 100, by name.
std::vector<std::string> Combine_Candidates(const std::string& data_path);
// The description of a candidate: base name, " (", the first 11 characters of the first
// round's player, ")"; "File:" and the path when no round can be read.
std::string Describe_Candidate(const std::string& data_path, const std::string& name);
// The name of a file the picker returned (what follows its last separator): the file of
// that name in the data path is the one worked on. Empty for none.
std::string Picked_Name(const std::string& path);

// The data files a backup copies: up to 225 .GLF, 30 .DAT, 30 .OVR, 255 in all.
std::vector<std::string> Backup_List(const std::string& data_path);
// Today's stamp as configuration line 8 holds it.
std::string Backup_Stamp();
// A reminder is due: round files exist and line 8 is not of today.
bool Reminder_Due(const std::string& data_path, const std::string& last_backup);
// The target typed in "Other" as a target: blanks removed, a separator added unless it ends
// in one or is a drive alone. Empty for nothing typed (or a separator alone).
std::string Typed_Target(const std::string& typed);
// A drive alone is usable when it reports free space; a directory when it exists.
bool Target_Usable(const std::string& target);
// Free bytes where the file path would be written; -1 when that place is not there (a drive
// that maps nowhere, a directory that does not exist).
int64_t Free_Space_For(const std::string& path);

// ---- the dialogues ----

// Copies source to destination byte for byte, talking on the console window. Keep date: the
// copy gets the source's time of last write. Ask: a question before an existing destination
// is replaced. The copy is made under a temporary name beside the destination and renamed
// over it only when whole. Returns the bytes copied, 0 when nothing was copied.
int64_t Copy_File(const std::string& source, const std::string& destination, bool keep_date, bool ask);

void Split_Round_File();
void Combine_Round_Files();
void Backup_Data_Files(bool advanced);
// 'Y' or 'N', or 0 when no reminder is due.
char Backup_Reminder();
void Rename_Round_File();
void Duplicate_Round_File();

// The main screen and menu; returns the menu's choice (0 for Esc).
int Main_Menu();
// Start-up (after the library), main loop and the way out; the exit code.
int Run();

}  // namespace filox
