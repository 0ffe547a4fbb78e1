// The rounds TALY works on: one or more round files read once, each round joined to the
// course it was played on, kept as plain values in play order.
//
// Text is kept as the files hold it (code page 437). A round whose course cannot be found
// keeps what its record holds (totals, rating, slope) and has no par or distance per hole.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/course_file.h"

namespace stats {

// One hole of a round. par and distance come from the course (0 when it was not found);
// stroke_index is the course's for the round's gender and tees (0 when unknown).
struct Hole_Score {
  uint8_t gross = 0;  // 0: not played
  uint8_t putts = 0;
  bool fairway = false;
  bool green = false;  // in regulation
  uint8_t par = 0;
  uint8_t stroke_index = 0;
  uint16_t distance = 0;
  uint8_t spl_length = 0;
  std::array<char, 5> spl{};  // the SPL codes as typed
  std::string_view Spl() const { return {spl.data(), spl_length}; }
  bool Has_Code(char code) const { return Spl().find(code) != std::string_view::npos; }
};

struct Round {
  int file = 0;    // index into Round_Set::files
  int number = 0;  // slot number in its file
  long date = 0;   // yyyymmdd (data::Date_Sort_Key); 0 when DatePlayed is not a date
  std::string date_played;  // MMDDYY as stored
  std::string course;       // CourseName
  std::string course_file;  // CourseFile as stored
  std::string player;
  char gender = 'M';
  char tees = 'W';
  int holes_played = 0;
  int gross = 0;     // TotalGross
  int putts = 0;     // TotalPutts
  int fairways = 0;  // TotalFairways
  int greens = 0;    // TotalRegulations
  int adjusted = 0;  // AdjustedScore
  double course_rating = 0;  // as stored: scaled to the holes played
  int rating_hundredths = 0; // the same in hundredths, rounded half up
  int slope = 0;
  int conditions = 0, temperature = 0, play_type = 0;
  double cash = 0, bets = 0, hours = 0;
  bool long_form = false;
  std::array<uint8_t, 11> scoring{};  // DE E B P B DB TB M S L G
  int course_index = -1;              // into Round_Set::courses; -1 when missing
  std::array<Hole_Score, 18> holes{};  // holes[0] is hole 1

  const Hole_Score& Hole(int hole) const { return holes[std::size_t(hole - 1)]; }
  bool Course_Found() const { return course_index >= 0; }
  // Par of the holes played (0 when the course is missing).
  int Par_Played() const { return par_played; }
  int par_played = 0;
};

// A course as found in a course file, with the stroke index of its holes.
struct Course {
  std::string file;  // the course file's name as used (data path + name)
  int number = 0;    // slot in that file
  data::CourseRecord record;
  std::string name;  // record.Name as text
  // Stroke index per hole (index 0 is hole 1) for men ('M') and ladies (any other gender),
  // from the blue, white and red tees: the stroke-index file's line, else estimated.
  std::array<std::array<std::array<uint8_t, 18>, 3>, 2> stroke_index{};
  std::array<bool, 2> estimated{true, true};
  static int Gender_Slot(char gender) { return gender == 'M' ? 0 : 1; }
  static int Tees_Slot(char tees) { return tees == 'B' ? 0 : tees == 'R' ? 2 : 1; }
  const std::array<uint8_t, 18>& Stroke_Index(char gender, char tees) const {
    return stroke_index[std::size_t(Gender_Slot(gender))][std::size_t(Tees_Slot(tees))];
  }
  bool Estimated(char gender) const { return estimated[std::size_t(Gender_Slot(gender))]; }
};

struct Round_Set {
  std::vector<std::string> files;  // the round files, as named
  std::vector<Course> courses;
  std::vector<Round> rounds;       // in play order: date, then file, then slot
  int damaged = 0;                 // records skipped (not a round, or a short last slot)
  std::vector<int> damaged_in_file;  // the same per file
  std::vector<std::string> missing_courses;  // course names found in no course file, once each
  std::vector<std::string> course_files;     // the course files read
  std::vector<std::string> notes;            // what was skipped in stroke-index files, a line each
};

struct Load_Options {
  std::vector<std::string> round_files;  // paths (data path + name)
  std::string data_path;                 // where a round's CourseFile is looked for
  std::string course_file;               // the current course file (path): the fallback
  bool course_file_first = false;        // look in course_file before the round's CourseFile
};

// Reads every round file in big blocks and every course file it names. 0 when done; else the
// DOS number of the first round file that cannot be read, named in *failed (the set then
// holds nothing). A course file that cannot be read counts its courses as missing.
int Load_Round_Set(const Load_Options& options, Round_Set* out, std::string* failed = nullptr);

// Reads the round files as Load_Round_Set does, but hands each round to visit as it is read
// (file after file, slot by slot; the round is valid during the call only) in place of
// holding them: *out receives all but the rounds. visit returns false to stop reading.
// visit is called on the caller's thread; an ordinary file is read, as long as it was when
// opened, and decoded ahead on threads of its own. 0, or as Load_Round_Set.
int Stream_Round_Set(const Load_Options& options, Round_Set* out, const std::function<bool(const Round&)>& visit,
                     std::string* failed = nullptr);

// Whether the rounds of the files, file after file, are in play order (no date before the one
// of the round read before it), so that Stream_Round_Set hands them over in the order of
// Load_Round_Set's set. Reads the dates only; false as well for a file that cannot be read.
bool In_Play_Order(const Load_Options& options);

// A record as a round of the set (no course joined): false when it is damaged (HolesPlayed
// outside 1..18, tees other than B, W and R).
bool Read_Round_Record(const uint8_t* bytes, Round* out);

}  // namespace stats
