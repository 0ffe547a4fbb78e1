// The round record (366 bytes) and the round file (.GLF).
//
// Field names are those of the record layout; arrays keep its index ranges
// (Gross[1] is hole 1, Scoring[0] is "DE"). Flags are bytes (0 false, anything else true) so
// that a record read and written back keeps every byte; test them with != 0.
// Encode/Decode convert field by field, little-endian, to and from the 366 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "data/six_byte_real.h"
#include "data/text_field.h"
#include "data/write_outcome.h"

namespace data {

struct RoundRecord {
  static constexpr std::size_t kSize = 366;
  using Bytes = std::array<uint8_t, kSize>;

  Text<45> CourseName;                    //   0
  Text<12> CourseFile;                    //  46
  Text<6> DatePlayed;                     //  59  MMDDYY
  uint8_t HolesPlayed = 0;                //  66
  Text<32> PlayerName;                    //  67
  char Gender = 0;                        // 100  'M' or 'F'
  char Tees = 0;                          // 101  'B', 'W' or 'R'
  uint8_t AdjustedScore = 0;              // 102
  uint16_t Conditions = 0;                // 103  0 perfect .. 5 soggy
  uint16_t Temperature = 0;               // 105  0 "100+" .. 5 "< 60"
  uint16_t PlayType = 0;                  // 107  0 league .. 3 tournament
  Indexed<uint8_t, 1, 18> Gross;          // 109  0 = hole not played
  Indexed<uint8_t, 1, 18> Putts;          // 127
  Indexed<uint8_t, 1, 18> Regulation;     // 145  flags
  Indexed<uint8_t, 1, 18> Fairway;        // 163  flags
  uint8_t LongForm = 0;                   // 181  flag
  Indexed<Text<5>, 1, 18> Spl;            // 182  6 bytes each
  uint8_t TotalGross = 0;                 // 290
  uint8_t TotalPutts = 0;                 // 291
  uint8_t TotalFairways = 0;              // 292
  uint8_t TotalRegulations = 0;           // 293
  SixByteReal CashSpent;                  // 294
  SixByteReal BetsWonLost;                // 300
  SixByteReal HoursPlayed;                // 306
  SixByteReal CourseRating;               // 312
  uint8_t Slope = 0;                      // 318
  Indexed<uint8_t, 0, 10> Scoring;        // 319  DE E B P B DB TB M S L G
  Indexed<int16_t, 1, 4> ParStrokes;      // 330  par 3, 4, 5, 6
  Indexed<int16_t, 1, 4> ParOverUnder;    // 338
  Indexed<int16_t, 1, 4> ParPutts;        // 346
  Indexed<uint8_t, 1, 2> Par3Count;       // 354  [2] written as 0
  Indexed<uint8_t, 1, 2> Par4Count;       // 356
  Indexed<uint8_t, 1, 2> Par5Count;       // 358  par 5 and 6 together
  int16_t Par3Distance = 0;               // 360
  int16_t Par4Distance = 0;               // 362
  int16_t Par5Distance = 0;               // 364

  void Encode(uint8_t* out) const;  // writes kSize bytes
  void Decode(const uint8_t* in);   // reads kSize bytes
  Bytes Encode() const {
    Bytes b{};
    Encode(b.data());
    return b;
  }
  static RoundRecord From_Bytes(const uint8_t* in) {
    RoundRecord r;
    r.Decode(in);
    return r;
  }
};

// Byte offsets of the fields (the record layout), for tests and tools.
namespace round_offsets {
constexpr std::size_t CourseName = 0, CourseFile = 46, DatePlayed = 59, HolesPlayed = 66, PlayerName = 67,
                      Gender = 100, Tees = 101, AdjustedScore = 102, Conditions = 103, Temperature = 105,
                      PlayType = 107, Gross = 109, Putts = 127, Regulation = 145, Fairway = 163, LongForm = 181,
                      Spl = 182, TotalGross = 290, TotalPutts = 291, TotalFairways = 292, TotalRegulations = 293,
                      CashSpent = 294, BetsWonLost = 300, HoursPlayed = 306, CourseRating = 312, Slope = 318,
                      Scoring = 319, ParStrokes = 330, ParOverUnder = 338, ParPutts = 346, Par3Count = 354,
                      Par4Count = 356, Par5Count = 358, Par3Distance = 360, Par4Distance = 362,
                      Par5Distance = 364;
}

// The labels of the Scoring counters, in index order.
constexpr std::array<const char*, 11> kScoringLabels = {"DE", "E", "B", "P", "B", "DB", "TB", "M", "S", "L", "G"};

// ---- The round file: slot k at byte 366 * k; slot 0 reserved; round n is slot n. ----
// Every operation takes the full path (data path + file name); files are opened and closed
// within the call. Nothing is shown: the caller tells what the outcome says. The writes hold a
// Write_Lock (data/safe_replace.h) for the time of the write.

// File size in slots minus one (a partial last slot does not count); 0 when the file cannot
// be opened (or holds less than one slot). The next round is appended at Round_Count + 1.
int Round_Count(std::string_view path);

// Reads round n into *out. False ("not read", no message) when the file cannot be opened,
// slot n cannot be positioned (n < 1 or beyond the end) or does not hold a whole record.
bool Read_Round(std::string_view path, int n, RoundRecord* out);

// Writes round n: an existing file is opened for update and positioned at slot n
// (n = Round_Count + 1 appends, 1..Round_Count replaces); a missing file is created (slot 0
// zeros) and the round goes to slot 1 whatever n is. Written, or Not_Opened (the file is there
// but cannot be opened for writing: a directory, a read-only file) or Not_Positioned, the file
// unchanged. A failure while creating, writing or closing throws platform::Run_Time_Error
// with the DOS number, after the file is back as it was (no half record is left).
Write_Outcome Write_Round(std::string_view path, int n, const RoundRecord& record);

// Adds the round where the file ends at the moment of the write (so that two programs adding
// at once both keep their round): under the lock, prepare (when given) is told the number the
// round will get and may finish the record or say no (Stopped, nothing written); then the round
// is written as Write_Round writes it. The outcome's number is the one the round got.
Write_Outcome Append_Round(std::string_view path, RoundRecord record,
                           const std::function<bool(int number, RoundRecord& record)>& prepare = {});

// 0 invalid, 1 valid, 2 cannot open (or position). No message.
enum Round_File_Check { kRoundFileInvalid = 0, kRoundFileValid = 1, kRoundFileCannotOpen = 2 };
int Check_Round_File(std::string_view path);

}  // namespace data
