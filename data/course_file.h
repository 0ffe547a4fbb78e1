// The course record (336 bytes) and the course file (.DAT, default COURSE.DAT).
//
// Field names are those of the record layout; arrays keep its index ranges
// (BlueDistance[1] is hole 1; tee arrays 1 blue, 2 white, 3 red; Ratings[1..6]).
// Encode/Decode convert field by field, little-endian, to and from the 336 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/six_byte_real.h"
#include "data/text_field.h"
#include "data/write_outcome.h"

namespace data {

struct CourseRecord {
  static constexpr std::size_t kSize = 336;
  using Bytes = std::array<uint8_t, kSize>;

  Text<45> Name;                             //   0
  Text<45> Comments;                         //  46
  Indexed<uint16_t, 1, 18> BlueDistance;     //  92
  Indexed<uint16_t, 1, 18> WhiteDistance;    // 128
  Indexed<uint16_t, 1, 18> RedDistance;      // 164
  Indexed<uint16_t, 1, 18> MensPar;          // 200
  Indexed<uint16_t, 1, 18> LadiesPar;        // 236
  Indexed<uint16_t, 1, 5> OutTotals;         // 272  blue, white, red, men's par, ladies' par
  Indexed<uint16_t, 1, 5> InTotals;          // 282
  Indexed<SixByteReal, 1, 6> Ratings;        // 292  1 blue, 2 white, 3 red; 4-6 written as zero
  Indexed<uint16_t, 1, 3> Slopes;            // 328
  uint16_t TimesAccessed = 0;                // 334

  void Encode(uint8_t* out) const;  // writes kSize bytes
  void Decode(const uint8_t* in);   // reads kSize bytes
  Bytes Encode() const {
    Bytes b{};
    Encode(b.data());
    return b;
  }
  static CourseRecord From_Bytes(const uint8_t* in) {
    CourseRecord r;
    r.Decode(in);
    return r;
  }
};

namespace course_offsets {
constexpr std::size_t Name = 0, Comments = 46, BlueDistance = 92, WhiteDistance = 128, RedDistance = 164,
                      MensPar = 200, LadiesPar = 236, OutTotals = 272, InTotals = 282, Ratings = 292,
                      Slopes = 328, TimesAccessed = 334;
}

// ---- The course file: slot k at byte 336 * k; slot 0 a placeholder; course n is slot n. ----
// Every operation takes the full path (data path + file name); files are opened and closed
// within the call. Nothing is shown and nothing waits: the caller tells what the result says.
// The writes hold a Write_Lock (data/safe_replace.h) for the time of the write.

// File size in slots minus one; 0 when the file cannot be opened (or holds less than a slot).
int Course_Count(std::string_view path);

// Reads course n. False when the file cannot be opened or slot n cannot be positioned (n < 1
// or beyond the end), and when the read fails (also a short last slot): then *read_error,
// when given, is set ("I/O ERROR reading course file.").
bool Read_Course(std::string_view path, int n, CourseRecord* out, bool* read_error = nullptr);

// Total_Course, TimesAccessed + 1, Ratings[4..6] = 0 (on the caller's record); then writes it
// at slot n of the existing file, or at slot 1 of a new file. Written, or Not_Positioned
// ("I/O ERROR seeking in course file.  Data NOT saved."), the file unchanged. A failure while
// creating, writing or closing throws platform::Run_Time_Error after the file is back as it was.
Write_Outcome Write_Course(std::string_view path, int n, CourseRecord& record);
// The same for a new course, written where the file ends at the moment of the write; before
// it, under the lock, saving (when given) is told the number the course gets.
Write_Outcome Append_Course(std::string_view path, CourseRecord& record,
                            const std::function<void(int number)>& saving = {});

// OutTotals / InTotals: plain sums over holes 1-9 / 10-18 (blue, white, red, men's, ladies').
void Total_Course(CourseRecord& record);

// The first 20 characters of every Name from slot 1 on, in slot order (entry k is course k).
struct Course_Names {
  enum Problem {
    None,
    Not_Found,    // "COURSE DATA FILE NOT FOUND"
    Not_A_Slot,   // shorter than one slot: "I/O ERROR seeking in course data file."
  };
  std::vector<std::string> names;
  Problem problem = None;
};
Course_Names List_Course_Names(std::string_view path);

// What a search for a course came to.
enum class Course_Search {
  Found,
  Not_Found,     // "OOPS!  Course not found in " + the file's name
  Invalid_File,  // a slot could not be read: "ERROR:  Invalid course data file", then not found
};

// Searches from slot 1 for the first Name that begins with search; with count_use and an
// exact match TimesAccessed is raised and the record written back to its slot. *found
// receives the record.
Course_Search Find_Course(std::string_view path, std::string_view search, bool count_use, CourseRecord* found);

// As Find_Course, for the course in slot n: with count_use its TimesAccessed is raised and
// the record written back to its slot (not when the file can only be read: the course is
// found all the same).
Course_Search Find_Course_At(std::string_view path, int n, bool count_use, CourseRecord* found);

// Implausible when TimesAccessed > 10000 or Name holds a character below 32 or above 126.
bool Check_Course_Record(const CourseRecord& record);

}  // namespace data
