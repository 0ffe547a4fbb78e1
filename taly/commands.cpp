// TALY's commands: the report, the handicap list and the exports, on standard output.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "stats/names.h"
#include "stats/round_handicap.h"
#include "stats/summary.h"
#include "taly/taly.h"
#include "taly/texts.h"

namespace taly {

namespace {

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format; 1 and 2 are the places of the format and of the first value.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 511 characters, the size of buf less the closing zero. Text of unbounded
// length is therefore cut first or appended with +=, as the list of round files is. A std::string
// must be passed as c_str().
std::string Format(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The width is in bytes. The report is turned from CP437 into the locale's characters only when it
// is whole, so at this point a CP437 character is one byte and one column; after the conversion a
// cut could split a character. A shorter text comes back unchanged.
std::string Cut(std::string_view s, std::size_t width) { return std::string(s.substr(0, width)); }

std::string Base_Name(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text in CP437 in the locale's character set, line by line (the line ends stay line ends).
std::string Text_To_Locale(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    out += platform::cp437::To_Locale(text.substr(0, end));
    // The last piece has no line end in the text, so none is added.
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

// Returns 0 or an error code, the form the CSV and JSON writers expect of their output function.
// stdout is buffered, so a 0 here does not yet mean that the bytes have arrived; Finish_Output
// finds that out.
int Write_Out(std::string_view bytes) {
  // An empty view may hold a null pointer, which must not reach fwrite.
  if (bytes.empty()) return 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 101;
}

// Turns the outcome of the writing into the exit code. The flush brings out failures that
// buffering has held back, such as a full disk; an error already known is kept. Every command that
// writes to stdout ends here, after its last byte.
int Finish_Output(int error) {
  if (std::fflush(stdout) != 0) error = error ? error : 101;
  if (error) {
    std::fprintf(stderr, "taly: the output could not be written\n");
    return kUnreadable;
  }
  return kDone;
}

// index only tells whether there is such a round, -1 meaning none. Both results are 15 columns
// wide (3 for the score, 2 spaces, 10 for the date), so the columns stay in line.
std::string Score_Cell(int score, int index, long date) {
  return index >= 0 ? Format("%3d  %-10s", score, stats::Iso_Date(date).c_str()) : std::string(15, ' ');
}

// Prints a column for each length that has rounds. With nine-hole rounds only, theirs moves to the
// first place; with neither, as when all rounds are of 12 holes, nothing is printed.
void Scoring_Lines(std::string& out, const stats::Summary& m) {
  const stats::Score_Figures* cols[2] = {&m.eighteen, &m.nine};
  bool show[2] = {m.eighteen.rounds > 0, m.nine.rounds > 0};
  if (!show[0] && !show[1]) return;
  // 26 blanks stand over the labels, which take 2 + 24 columns in each line below.
  std::string head = Format("%-26s", "");
  if (show[0]) head += Format("%-24s", "18 holes");
  if (show[1]) head += "9 holes";
  out += head + "\n";
  // cell is called only for the columns shown. The padding after the last column is taken off
  // again, so no line ends in blanks.
  auto line = [&](const char* label, auto cell) {
    std::string s = Format("  %-24s", label);
    for (int c = 0; c < 2; ++c)
      if (show[c]) s += Format("%-24s", cell(*cols[c]).c_str());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out += s + "\n";
  };
  line("rounds", [](const stats::Score_Figures& f) { return std::to_string(f.rounds); });
  line("scoring average", [](const stats::Score_Figures& f) { return Format("%.1f", f.average); });
  line("best", [&](const stats::Score_Figures& f) { return Score_Cell(f.best, f.best_round, f.best_date); });
  line("worst", [&](const stats::Score_Figures& f) { return Score_Cell(f.worst, f.worst_round, f.worst_date); });
  line("against par", [](const stats::Score_Figures& f) {
    // Without a round whose course was found the average is still its initial 0, which would read
    // as level par; hence the dash.
    return f.to_par_rounds ? Signed_Text(f.to_par, 1) : std::string("-");
  });
  line("putts a round", [](const stats::Score_Figures& f) { return Format("%.1f", f.putts); });
}

// With nothing to count, Percent gives 0, which would look like a real result, so a dash stands
// instead. 18 of 36 gives " 50.0 %  (18 of 36)".
std::string Ratio_Text(const stats::Ratio& r) {
  return r.of ? Format("%5.1f %%  (%d of %d)", r.Percent(), r.count, r.of) : std::string("    -");
}

// Appends the general figures to out. With no rounds it stops after "Rounds 0", so the averages
// further down are never printed for an empty selection.
void Summary_Lines(std::string& out, const stats::Summary& m) {
  out += Format("Rounds %d", m.rounds);
  if (m.rounds) {
    out += Format(": %d of 18 holes, %d of 9", m.eighteen_rounds, m.nine_rounds);
    if (m.other_rounds) out += Format(", %d of other lengths", m.other_rounds);
    // A date of 0 means no date and is not printed.
    if (m.first_date) out += Format(";  %s to %s", stats::Iso_Date(m.first_date).c_str(), stats::Iso_Date(m.last_date).c_str());
  }
  out += "\n";
  if (!m.rounds) return;
  out += Format("Holes played %d\n\n", m.holes);
  Scoring_Lines(out, m);
  out += "\n";
  // Each cell is padded for the next one, and the padding of the last is trimmed; the label before
  // them ensures that the trimming stops within this line.
  out += "  average against par     ";
  const char* names[3] = {"par 3", "par 4", "par 5"};
  for (std::size_t g = 0; g < 3; ++g)
    out += Format("%s %-9s", names[g], m.par[g].holes ? Signed_Text(m.par[g].to_par, 2).c_str() : "-");
  while (out.back() == ' ') out.pop_back();
  out += "\n";
  out += "  greens in regulation    " + Ratio_Text(m.greens) + "\n";
  out += "  fairways hit (par 4, 5) " + Ratio_Text(m.fairways) + "\n";
  out += Format("  putts                   %.2f a hole, %.2f a green in regulation\n", m.putts_per_hole,
                m.putts_per_green);
  out += "  one-putts               " + Ratio_Text(m.one_putts) + "\n";
  out += "  three-putts             " + Ratio_Text(m.three_putts) + "\n";
  out += "  scoring distribution   ";
  // In the order of Summary::distribution. B stands twice: birdie at 2 and bogey at 4.
  const char* labels[8] = {"DE", "E", "B", "P", "B", "DB", "TB", "M"};
  for (std::size_t i = 0; i < 8; ++i) out += Format(" %s %d", labels[i], m.distribution[i]);
  out += "\n";
  out += Format("  scrambles %d, losses %d, greenies %d\n", m.scrambles, m.losses, m.greenies);
  // The codes exist only in rounds of the long form. Without any, a line says so, where a row of
  // zeros would suggest that no bunker or penalty had occurred.
  if (m.long_form_holes) {
    out += Format("  SPL codes (%d holes of the long form)\n", m.long_form_holes);
    // The second number also takes in holes with a sand save but no bunker code, so it can be
    // greater than the count of greenside bunkers below.
    out += Format("    sand saves %d of %d greenside bunkers and saves", m.sand_saves.count, m.sand_saves.of);
    if (m.sand_saves.of) out += Format(" (%.1f %%)", m.sand_saves.Percent());
    out += "\n";
    out += Format("    up-and-downs %d, chip-ins %d\n", m.up_and_downs, m.chip_ins);
    out += Format("    penalties %d (penalty strokes %d, water %d, out of bounds %d, lost %d)\n", m.penalties,
                  m.penalty_codes[0], m.penalty_codes[1], m.penalty_codes[2], m.penalty_codes[3]);
    out += Format("    bunkers %d greenside, %d fairway\n", m.greenside_bunkers, m.fairway_bunkers);
  } else {
    out += "  SPL codes: no round of the long form\n";
  }
  out += Format("  cash spent %.2f, bets %s, hours played %.1f\n", m.cash, Signed_Text(m.bets, 2).c_str(), m.hours);
}

// What the handicap part of the report says of one golfer.
struct Golfer_Lines {
  int file = 0;
  std::string player, course;  // of the latest round
  char tees = 'W';
  int course_index = -1;
  stats::Handicap_Result result;  // its history holds at least what Highest_Lowering_Score needs
  int too_short = 0, waiting = 0, unusable = 0;
};

// Makes the report lines of a golfer from a loaded set; Golfer_Stream makes the same from rounds
// read one at a time, so a change to one belongs in the other. g.rounds must not be empty, as its
// last entry is taken for the latest round. g is a copy or a moved value, because its result is
// moved out.
Golfer_Lines Lines_Of(const stats::Round_Set& set, stats::Golfer_Handicap g) {
  Golfer_Lines l;
  const stats::Round& latest = set.rounds[std::size_t(g.rounds.back())];
  l.file = g.file;
  l.player = latest.player;
  l.course = latest.course;
  l.tees = latest.tees;
  l.course_index = latest.course_index;
  // Each comparison adds 1 or 0. The history has to be counted before the result is moved away
  // below.
  for (const stats::Score_Entry& e : g.result.history) {
    l.too_short += e.use == stats::Score_Use::kTooShort;
    l.waiting += e.use == stats::Score_Use::kNineWaiting;
    l.unusable += e.use == stats::Score_Use::kDamaged;
  }
  l.result = std::move(g.result);
  return l;
}

// One golfer's handicap reckoned from rounds read one at a time in play order.
class Golfer_Stream {
 public:
  // Returns the entry made for this round, which the CSV export turns into its own figures before
  // adding another round. A waiting nine is not counted here, since a later nine may still become
  // its partner; Finish asks for it at the end.
  const stats::Score_Entry& Add(const stats::Round_Set& set, const stats::Round& r) {
    const stats::Score_Entry& e = handicap_.Add(stats::Score_Of(set, r));
    lines_.too_short += e.use == stats::Score_Use::kTooShort;
    lines_.unusable += e.use == stats::Score_Use::kDamaged;
    // Overwritten with each round, so that after the last one they describe the latest round. This
    // holds only because the rounds come in play order.
    lines_.file = r.file;
    lines_.player = r.player;
    lines_.course = r.course;
    lines_.tees = r.tees;
    lines_.course_index = r.course_index;
    any_ = true;
    return e;
  }
  bool Any() const { return any_; }
  // Call once, after the last Add: the lines are moved out.
  Golfer_Lines Finish() {
    lines_.waiting = handicap_.Nine_Waiting();
    lines_.result = handicap_.Finish();
    return std::move(lines_);
  }

 private:
  stats::Handicap_Stream handicap_;
  Golfer_Lines lines_;
  bool any_ = false;
};

// Adds one block for each golfer: the index or what is missing for it, the rounds left out with
// the reason, and the score that would lower the index. The heading names only the end date,
// because no other part of the filter limits the rounds behind the index.
void Handicap_Lines(std::string& out, const stats::Round_Set& set, const stats::Filter& filter,
                    const std::vector<Golfer_Lines>& golfers) {
  out += "\nHandicap index (World Handicap System)";
  out += filter.to ? ", as of " + stats::Iso_Date(filter.to) + ", of all the rounds to then\n" : ", of all the rounds\n";
  for (const Golfer_Lines& g : golfers) {
    const stats::Handicap_Result& r = g.result;
    out += Format("  %-12s %-30s ", Cut(Base_Name(set.files[std::size_t(g.file)]), 12).c_str(), Cut(g.player, 30).c_str());
    if (r.index) {
      out += "index " + Index_Text(*r.index) + (r.estimated ? " (est.)" : "") + "\n";
      // With fewer scores than the window holds, the number there really are is shown.
      out += Format("    %d of the latest %d scores used", r.scores_used, std::min(r.scores, stats::kRecentScores));
      if (r.low_index) out += ", low index " + Index_Text(*r.low_index);
      out += std::string(", cap ") + std::string(stats::Cap_Text(r.cap)) + "\n";
    } else {
      out += Format("none yet (%d holes of scores, 54 needed)\n", r.holes);
    }
    if (g.too_short) out += Format("    %d rounds of fewer than 9 holes not used\n", g.too_short);
    if (g.waiting) out += "    a nine-hole score waits for its partner\n";
    if (g.unusable) out += Format("    %d rounds without a date, rating or slope not used\n", g.unusable);
    // Without an index there is nothing a next score could lower.
    if (!r.index) continue;
    stats::Hundredths rating = 0;
    int slope = 0;
    // A course index of -1 must not reach set.courses, so it is tested first. The advice is
    // reckoned for the course and tees of the latest round, and is left out when they give no
    // rating.
    if (g.course_index >= 0 && stats::Rating_Of(set.courses[std::size_t(g.course_index)], g.tees, &rating, &slope)) {
      std::optional<int> next = stats::Highest_Lowering_Score(r, rating, slope);
      out += next ? Format("    %d or better on the next 18 holes lowers the index\n", *next)
                  : std::string("    no score on the next 18 holes lowers the index\n");
      out += "      (at " + Cut(g.course, 45) + ", " + g.tees + " tees)\n";
    }
  }
}

// One row of a nine of the hole table; cells of 6 columns.
std::string Hole_Row(const char* label, const stats::Course_Figures& c, int first, auto cell) {
  // The label takes 10 columns and the nine cells 6 each, 64 in all. A hole nobody played keeps
  // its place as blanks and cell is not called for it. first is a hole number, 1 or 10, while
  // holes is indexed from 0.
  std::string s = Format("  %-8s", label);
  for (int n = first; n < first + 9; ++n) {
    const stats::Hole_Figures& h = c.holes[std::size_t(n - 1)];
    s += Format("%6s", h.played ? cell(h).c_str() : "");
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + "\n";
}

// Adds each course in the order given: its totals, a table for each nine played, and its hardest
// and easiest holes.
void Course_Lines(std::string& out, const std::vector<stats::Course_Figures>& courses) {
  if (courses.empty()) return;
  out += "\nCourses\n";
  for (const stats::Course_Figures& c : courses) {
    const stats::Summary& m = c.summary;
    out += "\n" + Cut(c.name, 45) + (c.course_index < 0 ? "  (not in the course file)" : "") + "\n";
    out += Format("  rounds %d\n", m.rounds);
    // The address tells which of the two lengths f stands for, as the figures do not hold it.
    for (const stats::Score_Figures* f : {&m.eighteen, &m.nine})
      if (f->rounds)
        out += Format("  %2d holes: %d rounds, average %.1f, best %d, worst %d\n", f == &m.nine ? 9 : 18, f->rounds,
                      f->average, f->best, f->worst);
    out += Format("  greens %.1f %%, fairways %.1f %%, putts %.2f a hole\n", m.greens.Percent(), m.fairways.Percent(),
                  m.putts_per_hole);
    // A nine on which no hole was played gets no table, so a course played over holes 1 to 9 only
    // shows one.
    for (int first : {1, 10}) {
      bool played = false;
      for (int n = first; n < first + 9; ++n) played = played || c.holes[std::size_t(n - 1)].played;
      if (!played) continue;
      out += Hole_Row("hole", c, first, [](const stats::Hole_Figures& h) { return std::to_string(h.hole); });
      out += Hole_Row("par", c, first, [](const stats::Hole_Figures& h) { return h.par ? std::to_string(h.par) : "-"; });
      out += Hole_Row("average", c, first, [](const stats::Hole_Figures& h) { return Format("%.2f", h.average); });
      // Without the course there is no par to compare with, so the row is left out.
      if (c.course_index >= 0)
        out += Hole_Row("to par", c, first, [](const stats::Hole_Figures& h) { return Signed_Text(h.to_par, 2); });
      out += Hole_Row("GIR %", c, first, [](const stats::Hole_Figures& h) { return Format("%.0f", h.greens.Percent()); });
      out += Hole_Row("putts", c, first, [](const stats::Hole_Figures& h) { return Format("%.2f", h.putts); });
      out += Hole_Row("rank", c, first, [](const stats::Hole_Figures& h) { return std::to_string(h.rank); });
    }
    // Joins the holes with commas: 7 and 2 give "7, 2".
    auto list = [](const std::vector<int>& holes) {
      std::string s;
      for (int h : holes) s += (s.empty() ? "" : ", ") + std::to_string(h);
      return s;
    };
    out += "  hardest holes " + list(stats::Hardest_Holes(c, 3)) + ";  easiest " + list(stats::Easiest_Holes(c, 3)) + "\n";
  }
}

// The report of its parts; set gives the file names and the courses.
std::string Report_Of(const stats::Round_Set& set, const stats::Filter& filter, const stats::Summary& summary,
                      const std::vector<Golfer_Lines>& golfers, const std::vector<stats::Course_Figures>& courses) {
  // Both ways of reading the rounds end here, which keeps their reports alike.
  std::string out = Format("TALY %s  --  round report\n", kVersion);
  std::string files;
  for (const std::string& f : set.files) files += (files.empty() ? "" : ", ") + Base_Name(f);
  // 13 columns of label and 66 of text keep the line within 79, however many files there are.
  out += "Round files: " + Cut(files, 66) + "\n";
  out += "Rounds of:   " + Cut(stats::Describe(filter), 66) + "\n\n";
  Summary_Lines(out, summary);
  // When the filter leaves no round, the handicap part is dropped as well, even if the golfers
  // have an index from other rounds.
  if (summary.rounds) {
    Handicap_Lines(out, set, filter, golfers);
    Course_Lines(out, courses);
  }
  return out;
}

// Rounds read one at a time in play order, each round file one golfer. The order is watched:
// In_Order is false once a round came before the one read before it (of its file only, with
// per_file), and Add then takes no more.
class Play_Order_Stream {
 public:
  // Keeps references, so the filter must outlive the stream. per_file starts the order afresh with
  // each file; otherwise the dates must not fall across all the files together.
  Play_Order_Stream(const stats::Round_Set& head, const stats::Filter& filter, bool per_file)
      : head_(head), filter_(filter), per_file_(per_file) {}

  // False when the round is out of play order; else whether it passes the filter.
  bool Take(const stats::Round& r) {
    // The rounds of a file must come together for this. file_ starts at -1, so the first round
    // also counts as a new file.
    if (per_file_ && r.file != file_) last_ = 0, file_ = r.file;
    // Equal dates are in order. An undated round has date 0 and is in order only before the dated
    // ones. in_order_ is never set back, so callers test In_Order after each Take and end the
    // reading once it is false.
    if (r.date < last_) {
      in_order_ = false;
      return false;
    }
    last_ = r.date;
    // Counted before the filter is asked, so rounds it rejects take a place too. That makes the
    // position equal to the index the round would have in a loaded set.
    ++position_;
    return stats::Passes(r, filter_);
  }
  // Whether the round counts for its golfer's index: the index is of all his rounds up to the
  // filter's end date, whatever else the filter asks.
  bool In_Index(const stats::Round& r) const { return stats::In_Index(r, filter_); }
  bool In_Order() const { return in_order_; }
  // position_ is already one ahead: after the third round it is 3 and this gives 2.
  int Position() const { return position_ - 1; }  // of the round just taken
  // Makes the golfers up to this file when needed: file 2 as the first one gives three, of which 0
  // and 1 stay without rounds. The growth can move them all, so the reference holds only until the
  // next call with a new file.
  Golfer_Stream& Golfer(int file) {
    if (golfers_.size() <= std::size_t(file)) golfers_.resize(std::size_t(file) + 1);
    return golfers_[std::size_t(file)];
  }
  // The golfers with rounds, in file order.
  std::vector<Golfer_Lines> Golfers() {
    // Call once, at the end, as Finish moves each golfer's lines out. Files without a round that
    // counts are skipped.
    std::vector<Golfer_Lines> out;
    for (Golfer_Stream& g : golfers_)
      if (g.Any()) out.push_back(g.Finish());
    return out;
  }

 private:
  const stats::Round_Set& head_;
  const stats::Filter& filter_;
  bool per_file_;
  bool in_order_ = true;
  long last_ = 0;
  int file_ = -1;
  int position_ = 0;
  std::vector<Golfer_Stream> golfers_;
};

// The rounds can be read one at a time: --last needs all of them first, and a file that is not
// an ordinary one (a pipe) gives its rounds once only, while reading one at a time may take them
// twice (the play order made sure of, or the set loaded after all).
bool Streamable(const Options& options, const stats::Load_Options& files) {
  // A false answer is no error; the commands then load the whole set. A file that cannot be opened
  // goes that way too.
  if (options.filter.last != 0) return false;
  for (const std::string& f : files.round_files) {
    platform::dos::File h;
    if (h.Open(f, platform::dos::Mode::Read) != 0 || !h.Is_Regular()) return false;
  }
  return true;
}

// The report from rounds read one at a time. False (nothing said, nothing written) when they do
// not come in play order; else true with *exit set. The figures and the handicap each read the
// files on a thread of their own: neither waits for the other, and they share nothing.
bool Stream_Report(const Options& options, const stats::Load_Options& files, int* exit) {
  // What one reading leaves behind. Each thread has its own, head included, so no lock is needed.
  struct Pass {
    stats::Round_Set head;
    std::string failed;
    int error = 0;
    bool in_order = true;
  };
  Pass handicap_pass;
  // Written by the thread and read only after the join.
  std::vector<Golfer_Lines> golfers;
  // The thread works on this function's locals by reference, so it must be joined before any
  // return.
  std::thread handicap_thread([&] {
    Pass& p = handicap_pass;
    Play_Order_Stream stream(p.head, options.filter, false);
    p.error = stats::Stream_Round_Set(files, &p.head, [&](const stats::Round& r) {
      // The filter's answer is ignored: the index also counts rounds that the filter keeps out of
      // the figures. Only the order decides whether the reading goes on.
      stream.Take(r);
      if (!stream.In_Order()) return false;
      if (stream.In_Index(r)) stream.Golfer(r.file).Add(p.head, r);
      return true;
    }, &p.failed);
    p.in_order = stream.In_Order();
    // Finished only after a complete reading in order; otherwise golfers stays empty and is not
    // used.
    if (!p.error && p.in_order) golfers = stream.Golfers();
  });

  Pass p;
  Play_Order_Stream stream(p.head, options.filter, false);
  // Holds a reference to p.head, which is still empty here and is filled by the reading below.
  stats::Summary_Builder summary(p.head);
  p.error = stats::Stream_Round_Set(files, &p.head, [&](const stats::Round& r) {
    // Take is false in two cases: a round the filter rejects is passed over and the reading goes
    // on, while one out of order ends it.
    if (!stream.Take(r)) return stream.In_Order();
    summary.Add(r, stream.Position());
    return true;
  }, &p.failed);
  p.in_order = stream.In_Order();
  // Comes before every return and before any look at handicap_pass or golfers. Destroying a thread
  // that has not been joined would end the program.
  handicap_thread.join();

  const Pass& h = handicap_pass;
  if (p.error || h.error) {
    *exit = p.error ? Say_Unreadable(p.failed, p.error) : Say_Unreadable(h.failed, h.error);
    // True although it failed: the error has been reported, and the caller must not load the files
    // again.
    return true;
  }
  // Both passes must have read the same rounds and courses (a file changed between them is read
  // again as a whole).
  auto same_course = [](const stats::Course& a, const stats::Course& b) {
    return a.file == b.file && a.number == b.number && a.name == b.name;
  };
  if (!p.in_order || !h.in_order || p.head.damaged != h.head.damaged ||
      !std::equal(p.head.courses.begin(), p.head.courses.end(), h.head.courses.begin(), h.head.courses.end(),
                  same_course))
    return false;
  // Said only now that this way is certain to be used; after a return of false the caller loads
  // the set and starts over.
  Say_Read(p.head);
  std::vector<stats::Course_Figures> courses = summary.Courses();
  *exit = Finish_Output(Write_Out(Text_To_Locale(Report_Of(p.head, options.filter, summary.Figures(), golfers, courses))));
  return true;
}

}  // namespace

// The report of a loaded set. It passes the same Summary_Builder the rounds that Stream_Report
// would, with the index as position, so the figures do not depend on the way of reading.
std::string Report_Text(const stats::Round_Set& set, const stats::Filter& filter) {
  std::vector<int> selection = stats::Select(set, filter);
  std::vector<Golfer_Lines> golfers;
  // Golfer_Handicaps gives a list of its own, so its elements can be moved from.
  for (stats::Golfer_Handicap& g : stats::Golfer_Handicaps(set, filter)) golfers.push_back(Lines_Of(set, std::move(g)));
  // The figures of the set and of its courses in one pass over the rounds.
  stats::Summary_Builder summary(set);
  for (int i : selection) summary.Add(set.rounds[std::size_t(i)], i);
  std::vector<stats::Course_Figures> courses = summary.Courses();
  return Report_Of(set, filter, summary.Figures(), golfers, courses);
}

// Reads the rounds one at a time where that is possible, and otherwise, or when they turn out not
// to be in play order, loads and sorts out the whole set. Nothing has been written by then, so the
// second way can start from the beginning.
int Run_Report(const Options& options) {
  stats::Load_Options files;
  if (int e = Prepare(options, false, &files)) return e;
  if (Streamable(options, files)) {
    int exit = 0;
    if (Stream_Report(options, files, &exit)) return exit;
  }
  stats::Round_Set set;
  if (int e = Load(files, &set)) return e;
  return Finish_Output(Write_Out(Text_To_Locale(Report_Text(set, options.filter))));
}

namespace {

// One line for file f. g is null when no round of the file counts; the line is still printed, with
// blanks and "none" in the same widths, so that every file appears.
std::string Handicap_Line(const stats::Round_Set& set, std::size_t f, const Golfer_Lines* g) {
  std::string line = Format("%-12s  ", Cut(Base_Name(set.files[f]), 12).c_str());
  if (g) {
    const stats::Handicap_Result& r = g->result;
    line += Format("%-32s  ", Cut(g->player, 32).c_str());
    // The joined text is a temporary that lives to the end of this statement, long enough for
    // Format to read it.
    line += Format("%-10s  ", r.index ? (Index_Text(*r.index) + (r.estimated ? " est." : "")).c_str() : "none");
    line += Format("%d scores used", r.scores_used);
  } else {
    line += Format("%-32s  %-10s  0 scores used", "", "none");
  }
  return line + "\n";
}

// Walks the files and golfers side by side. golfers must be in file order with at most one for
// each file: with golfers for files 0 and 2, file 1 gets the empty line and g waits at the second
// golfer.
std::string Handicap_Text(const stats::Round_Set& set, const std::vector<Golfer_Lines>& golfers) {
  std::string out;
  std::size_t g = 0;
  for (std::size_t f = 0; f < set.files.size(); ++f) {
    bool has = g < golfers.size() && golfers[g].file == int(f);
    out += Handicap_Line(set, f, has ? &golfers[g++] : nullptr);
  }
  return out;
}

}  // namespace

// Prints one line for each file. The text is made only after all rounds were seen in order, so
// falling back to the loaded set never prints a line twice.
int Run_Handicap(const Options& options) {
  stats::Load_Options files;
  if (int e = Prepare(options, true, &files)) return e;
  if (Streamable(options, files)) {
    stats::Round_Set head;
    // The order is watched within each file only, as a golfer's index depends on his own rounds; a
    // second file may begin earlier than the first one ended.
    Play_Order_Stream stream(head, options.filter, true);
    std::string failed;
    int e = stats::Stream_Round_Set(files, &head, [&](const stats::Round& r) {
      // Called for the order alone; In_Index decides which rounds count.
      stream.Take(r);
      if (stream.In_Order() && stream.In_Index(r)) stream.Golfer(r.file).Add(head, r);
      return stream.In_Order();
    }, &failed);
    if (e) return Say_Unreadable(failed, e);
    if (stream.In_Order()) {
      Say_Read(head);
      return Finish_Output(Write_Out(Text_To_Locale(Handicap_Text(head, stream.Golfers()))));
    }
  }
  stats::Round_Set set;
  if (int e = Load(files, &set)) return e;
  std::vector<Golfer_Lines> golfers;
  for (stats::Golfer_Handicap& g : stats::Golfer_Handicaps(set, options.filter))
    golfers.push_back(Lines_Of(set, std::move(g)));
  return Finish_Output(Write_Out(Text_To_Locale(Handicap_Text(set, golfers))));
}

// Writes the table row by row while reading. Once a row may have gone out, loading the set instead
// would repeat it, so that way is taken only before the first row.
int Run_Csv(const Options& options) {
  stats::Load_Options files;
  if (int e = Prepare(options, false, &files)) return e;
  if (Streamable(options, files)) {
    // The table goes out as the rounds are read, so their order is made sure of first.
    if (stats::In_Play_Order(files)) {
      stats::Round_Set head;
      Play_Order_Stream stream(head, options.filter, false);
      // Made at the first round to be written, because head is still empty here and is filled by
      // the reading.
      std::optional<stats::Csv_Writer> csv;
      // Holds the writer's error, apart from e, the reader's. A failed write ends the reading
      // through the false result and is reported by Finish_Output.
      int error = 0;
      std::string failed;
      int e = stats::Stream_Round_Set(files, &head, [&](const stats::Round& r) {
        bool pass = stream.Take(r);
        if (!stream.In_Order()) return false;
        stats::Round_Handicap h;
        // Done before the filter's answer is used: a round left out of the table can still change
        // the index shown in later rows. The other tables carry no handicap, so the work is saved
        // there.
        if (options.table == stats::Csv_Table::Rounds && stream.In_Index(r))
          h = stats::Export_Of(stream.Golfer(r.file).Add(head, r));
        if (!pass) return true;
        if (!csv) csv.emplace(options.table, head, Write_Out);
        error = csv->Add(r, stream.Position(), options.table == stats::Csv_Table::Rounds ? &h : nullptr);
        return error == 0;
      }, &failed);
      if (e) return Say_Unreadable(failed, e);
      if (!stream.In_Order()) {  // the files changed between the two readings
        std::fputs("taly: the round files changed while they were read: the table is not whole\n", stderr);
        return kUnreadable;
      }
      Say_Read(head);
      // No round passed the filter; the writer is still needed to finish a table without rounds.
      if (!csv) csv.emplace(options.table, head, Write_Out);
      if (!error) error = csv->Finish();
      return Finish_Output(error);
    }
  }
  stats::Round_Set set;
  if (int e = Load(files, &set)) return e;
  std::vector<int> selection = stats::Select(set, options.filter);
  // Stays empty for the tables that do not show the handicap.
  stats::Handicap_Export handicap;
  if (options.table == stats::Csv_Table::Rounds)
    handicap = stats::Export_Of(set, stats::Golfer_Handicaps(set, options.filter));
  return Finish_Output(stats::Write_Csv(options.table, set, selection, handicap, Write_Out));
}
// Works from the loaded set in every case, and reckons the handicaps whatever the selection holds.
int Run_Json(const Options& options) {
  stats::Round_Set set;
  if (int e = Load(options, false, &set)) return e;
  std::vector<int> selection = stats::Select(set, options.filter);
  stats::Handicap_Export handicap = stats::Export_Of(set, stats::Golfer_Handicaps(set, options.filter));
  return Finish_Output(stats::Write_Json(set, options.filter, selection, handicap, Write_Out));
}

}  // namespace taly
