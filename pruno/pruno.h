// PRUNO: sorts the course file by name or by use, sorts the current round file by play date,
// deletes marked courses or rounds, sets a course's use counter and erases whole files.
// A changed file is rebuilt beside the old one (.SRT or .NEW) and swapped in; the previous
// version stays as .OLD.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pruno {

constexpr const char* kVersion = "0i13";

// What PRUNO works on, read from PLG.DEF at start.
struct Program_State {
  std::string course_file;  // line 1
  std::string data_path;    // line 2
  bool advanced = false;    // line 3 is exactly "ON"
  std::string round_file;   // line 4
};
Program_State& State();
void Read_Configuration();

// ---- sort keys ----

// A text key of at most 12 bytes, ordered by bytes; a prefix comes before the longer text.
// The bytes are held as two numbers, the first byte highest, so that two keys compare in a
// few instructions.
struct Text_Key {
  uint64_t high = 0;  // bytes 1 to 8 (0 where the text is shorter)
  uint32_t low = 0;   // bytes 9 to 12
  uint8_t length = 0;
  Text_Key() = default;
  explicit Text_Key(std::string_view s);
  std::string text() const;
};
bool operator<(const Text_Key& a, const Text_Key& b);

// Quicksort of entries 1..n (keys[i - 1], slots[i - 1]) in place, each key moving with its
// slot number. Text keys ascending, 16-bit keys descending (largest first). Entries with
// equal keys end where the partitioning puts them.
void Sort_Keys(std::vector<Text_Key>& keys, std::vector<int32_t>& slots, int n);
void Sort_Keys(std::vector<uint16_t>& keys, std::vector<int32_t>& slots, int n);

// The play-date key of a DatePlayed (MMDDYY): its characters in the order YYMMDD (a short
// date gives what it has of each), with a year of two digits written as its full year, so
// that the years 80..99 come before 00..79.
Text_Key Date_Key(std::string_view mmddyy);

// ---- the rebuilt files ----

enum class File_Kind { Course, Round };

// data path + Base_Name(file name) + extension (".NEW", ".SRT", ".OLD").
std::string Derived_Name(std::string_view file_name, std::string_view extension);

// What a rebuild came to.
enum class Rebuild_Result {
  Done,         // the rebuilt file is whole (and swapped in when asked)
  Not_Found,    // the source could not be opened
  Empty,        // nothing to do
  Failed,       // stopped on an error; the source unchanged, nothing half-made left
};

// Sorts the course file: key 'A' by TimesAccessed (most used first), 'N' by the first
// 12 characters of Name. Shows its notices; swaps the sorted file in.
Rebuild_Result Sort_Courses(char key);
// Sorts the round file by play date; notices; swap.
Rebuild_Result Sort_Rounds_By_Date();

// Copies every record of the source not marked (marked[k - 1] for record k) into
// data path + base + ".NEW" in order, with " is history" notices for the dropped ones, then
// swaps it in.
Rebuild_Result Delete_Records(File_Kind kind, const std::vector<bool>& marked);

// Puts the rebuilt file data path + base + extension in place of the source, keeping the
// source as .OLD; the "UNABLE TO RENAME" notice when that cannot be done.
bool Swap_In_Rebuilt_File(File_Kind kind, std::string_view extension);

// The list entries of the course or round file ("" entries for none); false (with its
// notice) when the file cannot be listed.
bool Course_List(std::vector<std::string>* entries);
bool Round_List(std::vector<std::string>* entries);
// The 31-column entry of a round: number, course, date, holes, adjusted score.
std::string Round_Entry(int number, std::string_view course_name, std::string_view date_played, int holes,
                        int adjusted_score);

// Writes accesses as TimesAccessed of course n, every other byte as it was. False with its
// notice when it could not be written.
bool Write_Times_Accessed(int n, uint16_t accesses);

// ---- the dialogues and menus ----
void Delete_Marked_Records(File_Kind kind);
void Set_Times_Accessed();
void Erase_Data_File(std::string_view extension, std::string_view kind_word);
void Course_Menu();
void Round_Menu();
int Main_Menu();
// Start-up, menus and the way out; the exit code.
int Run();

}  // namespace pruno
