// The exports of a set: CSV tables (rounds, holes, courses) and one JSON document.
//
// CSV by RFC 4180: a header line, CRLF line ends, a cell quoted when it holds a comma, a
// quote or a line break. A text cell that begins with = + - @, a tab or a carriage return
// gets a leading apostrophe so that a spreadsheet does not take it for a formula; numbers
// are never changed. Text from the files (CP437) is written as UTF-8.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stats/filter.h"
#include "stats/round_set.h"

namespace stats {

// Where an export goes: called with pieces of the output in order; returns 0, or an error
// number that ends the export (and is its result).
using Sink = std::function<int(std::string_view bytes)>;

enum class Csv_Table { Rounds, Holes, Courses };
// "rounds", "holes", "courses"; false for any other word.
bool Csv_Table_Of(std::string_view word, Csv_Table* out);

// What the exports say about the handicap of each round (filled from the handicap module).
struct Round_Handicap {
  bool used = false;         // the round gave (or helped give) a score differential
  int differential = 0;      // tenths
  int adjusted_gross = 0;    // the score the differential was made of (this round's share)
  bool has_index = false;
  int index_after = 0;       // tenths
  bool estimated = false;    // used an estimated stroke index
};
// The handicap of one round file (one golfer).
struct File_Handicap {
  int file = 0;            // index into Round_Set::files
  std::string player;      // the name of its latest round (CP437)
  bool has_index = false;
  int index = 0;           // tenths
  int scores_used = 0;
  int scores = 0;
  bool has_low_index = false;
  int low_index = 0;       // tenths
  std::string cap;         // "none", "soft", "hard"
  bool estimated = false;  // a counted score used an estimated stroke index
};
struct Handicap_Export {
  std::vector<Round_Handicap> rounds;  // one per set.rounds (empty: none known)
  std::vector<File_Handicap> files;    // one per round file with rounds in the selection
  // The handicap of the one golfer when the rounds come from one file (else has_index false).
  bool has_index = false;
  int index = 0;          // tenths
  int scores_used = 0;
  bool has_low_index = false;
  int low_index = 0;      // tenths
  std::string cap;        // "none", "soft", "hard"
  bool estimated = false;
};

int Write_Csv(Csv_Table table, const Round_Set& set, const std::vector<int>& selection,
              const Handicap_Export& handicap, const Sink& sink);

// A CSV table written a round at a time, for rounds given in play order: what Write_Csv writes
// for them. Nothing is held but the course figures of the courses table.
class Csv_Writer {
 public:
  Csv_Writer(Csv_Table table, const Round_Set& set, const Sink& sink);  // set: the courses
  ~Csv_Writer();
  // position: the round's place in play order; handicap: the round's, or null. 0, or the
  // sink's error (which ends the table).
  int Add(const Round& round, int position, const Round_Handicap* handicap);
  // The rest of the table; 0 or the sink's error.
  int Finish();

 private:
  struct State;
  const Round_Set& set_;
  std::unique_ptr<State> state_;
};

// The whole document: files, filter, rounds with their holes, summary, handicap.
int Write_Json(const Round_Set& set, const Filter& filter, const std::vector<int>& selection,
               const Handicap_Export& handicap, const Sink& sink);

// One CSV cell (quoted and guarded as above); text in CP437.
std::string Csv_Text(std::string_view cp437);
// CP437 as UTF-8.
std::string Utf8(std::string_view cp437);

}  // namespace stats
