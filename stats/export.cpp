/*
 * Writes golf rounds as CSV or JSON to a Sink, in large pieces. Csv_Writer takes one round at a
 * time: Add makes the rows of the rounds and holes tables at once, but only gathers figures for
 * the courses table, whose rows Finish makes. Write_Json puts its document together from
 * separately dumped parts, one for each round. Both gather text in a Buffer, which remembers the
 * sink's error and passes nothing on after it. Texts in code page 437 become UTF-8 on the way.
 */
#include "stats/export.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "stats/names.h"
#include "stats/summary.h"

namespace stats {

namespace {

using Json = nlohmann::ordered_json;

// Output gathered in large pieces before it goes to the sink.
class Buffer {
 public:
  // The extra 4096 bytes leave room for the row that carries the text past kChunk, so that the
  // string seldom has to grow.
  explicit Buffer(const Sink& sink) : sink_(sink) { text_.reserve(kChunk + 4096); }
  std::string& Text() { return text_; }
  // Passes the gathered text on once there is enough of it (always with flush).
  int Flush(bool all = false) {
    // A stored error comes back at once and the sink is not called again. Otherwise text below
    // 524288 bytes waits for more, unless all is set, and empty text is never passed on.
    if (error_ || (!all && text_.size() < kChunk) || text_.empty()) return error_;
    error_ = sink_(text_);
    text_.clear();
    return error_;
  }
  // The gathered text, then bytes, passed on as they are.
  int Pass(std::string_view bytes) {
    // What was gathered goes first, which puts the header of the holes table before its first
    // block of lines. The bytes themselves are not copied into text_.
    if (Flush(true) || bytes.empty()) return error_;
    return error_ = sink_(bytes);
  }
  void Int(long v) {
    char buf[24];
    // A 64-bit number takes at most 20 characters with its sign, so the buffer cannot be too
    // short.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.append(buf, r.ptr);
  }

 private:
  static constexpr std::size_t kChunk = 1 << 19;
  // Only a reference: the sink must live as long as the buffer.
  const Sink& sink_;
  std::string text_;
  int error_ = 0;
};

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  // -0.004 with two decimals prints as "-0.00", which has no character besides the sign, zeros and
  // point, so the text after the sign is returned. "-0.01" contains a 1 and keeps its sign.
  if (std::string_view(buf).find_first_not_of("-0.") == std::string_view::npos && buf[0] == '-')
    return buf + 1;  // no "-0.00"
  return buf;
}

std::string Tenths(int t) {
  // The sign is written separately because -5 / 10 is 0 and would lose it: -5 gives "-0.5", and
  // 123 gives "12.3".
  std::string s = t < 0 ? "-" : "";
  int a = t < 0 ? -t : t;
  return s + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

// The value rounded to decimals, as the nearest double (so that it prints short).
double Rounded(double v, int decimals) {
  // For one decimal, 72.3000031 becomes 723.000031, is rounded to 723 and divided back to 72.3,
  // which JSON prints without a tail of digits.
  double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

const char* Tees_Word(char t) { return t == 'B' ? "B" : t == 'W' ? "W" : t == 'R' ? "R" : ""; }

// An unset gender, the zero character, gives a blank and any other unknown one a question mark, so
// the text is one character long in every case.
std::string Gender_Word(char g) { return g == 'M' ? "M" : g == 'F' ? "F" : std::string(1, g ? '?' : ' '); }

// The index is the round's place in the whole set, not in the selection. A list that is too short
// or empty gives null, and the writers then leave out the handicap figures or fall back on the
// round's own.
const Round_Handicap* Handicap_Of(const Handicap_Export& h, std::size_t index) {
  return index < h.rounds.size() ? &h.rounds[index] : nullptr;
}

}  // namespace

std::string Utf8(std::string_view cp437) { return platform::cp437::To_Charset(cp437, platform::cp437::Charset::Utf8); }

std::string Csv_Text(std::string_view cp437) {
  std::string u = Utf8(cp437);
  // Spreadsheets take a cell that begins like this for a formula; the apostrophe makes them show
  // it as text. It is added before the quoting below, so it ends up inside the quotes.
  if (!u.empty() && (u[0] == '=' || u[0] == '+' || u[0] == '-' || u[0] == '@' || u[0] == '\t' || u[0] == '\r'))
    u.insert(u.begin(), '\'');
  // Only a text with a comma, quote or line end needs quotes, and a quote within it is doubled: 5"
  // putt becomes "5"" putt".
  if (u.find_first_of(",\"\r\n") == std::string::npos) return u;
  std::string q = "\"";
  for (char c : u) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool Csv_Table_Of(std::string_view word, Csv_Table* out) {
  // An unknown word leaves *out as it was.
  if (word == "rounds") *out = Csv_Table::Rounds;
  else if (word == "holes") *out = Csv_Table::Holes;
  else if (word == "courses") *out = Csv_Table::Courses;
  else return false;
  return true;
}

namespace {

// The CSV cell of each text met, made once.
class Cell_Cache {
 public:
  const std::string& Of(const std::string& cp437) {
    // One lookup both finds and inserts. The reference returned stays valid as the map grows,
    // since an unordered_map does not move its elements.
    auto [it, fresh] = cells_.try_emplace(cp437);
    if (fresh) it->second = Csv_Text(cp437);
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::string> cells_;
};

// The names follow the order in which Round_Row appends its cells; a column added to one has to be
// added to the other.
constexpr const char* kRoundsHeader =
    "number,date,course,course_file,player,gender,tees,holes,gross,putts,fairways,greens,adjusted_gross,"
    "course_rating,slope,differential,conditions,temperature,play_type,cash,bets,hours\r\n";
constexpr const char* kHolesHeader = "number,date,course,hole,par,distance,gross,putts,fairway,green,spl\r\n";
constexpr const char* kCoursesHeader =
    "course,course_file,rounds,rounds_18,average_18,best_18,rounds_9,average_9,best_9,to_par_3,to_par_4,"
    "to_par_5,greens_pct,fairways_pct,putts_per_hole,hardest_holes,easiest_holes,stroke_index_estimated\r\n";

void Round_Row(Buffer& b, Cell_Cache& texts, const Round& r, const Round_Handicap* h) {
  // This is the same string that b.Int appends to, so both ways of writing keep the cells in
  // order.
  std::string& t = b.Text();
  b.Int(r.number);
  t += ',';
  // A round whose date is 0 shows the text of its date as it was recorded.
  t += r.date ? Iso_Date(r.date) : Csv_Text(r.date_played);
  t += ',';
  t += texts.Of(r.course);
  t += ',';
  t += texts.Of(r.course_file);
  t += ',';
  t += texts.Of(r.player);
  t += ',';
  t += Csv_Text(Gender_Word(r.gender));
  t += ',';
  t += Tees_Word(r.tees);
  // Six columns, from holes to adjusted_gross. The last comes from the handicap calculation if
  // that used the round, else from the round itself.
  for (int v : {r.holes_played, r.gross, r.putts, r.fairways, r.greens, h && h->used ? h->adjusted_gross : r.adjusted}) {
    t += ',';
    b.Int(v);
  }
  t += ',' + Fixed(r.course_rating, 1) + ',';
  b.Int(r.slope);
  t += ',';
  // The cell stays empty for a round that did not count. The differential is held in tenths.
  if (h && h->used) t += Tenths(h->differential);
  t += ',';
  t += Csv_Text(Name_Of(kConditions, r.conditions));
  t += ',';
  t += Csv_Text(Name_Of(kTemperatures, r.temperature));
  t += ',';
  t += Csv_Text(Name_Of(kPlayTypes, r.play_type));
  t += ',' + Fixed(r.cash, 2) + ',' + Fixed(r.bets, 2) + ',' + Fixed(r.hours, 2) + "\r\n";
}

// Writes v in decimal at p and moves p past it.
inline void Put_Number(char*& p, unsigned v) {
  char digits[10];
  int n = 0;
  // The digits come out last one first and are copied backwards. The loop runs at least once, so
  // that 0 is written as "0"; ten digits are enough for 4294967295.
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *p++ = digits[--n];
}

// The lines of a round's holes, written at p (room for 18 lines of kLineMax).
constexpr std::size_t kLineMax = 512;
void Hole_Rows(char*& p, std::string& lead, Cell_Cache& courses, const Round& r) {
  // Number, date and course are the same on all lines of a round, so they are made once and copied
  // to each. The string belongs to the caller, which lets its memory serve round after round.
  lead.clear();
  char number[12];
  char* n_end = number;
  Put_Number(n_end, unsigned(r.number));
  lead.append(number, n_end);
  lead += ',';
  lead += r.date ? Iso_Date(r.date) : Csv_Text(r.date_played);
  lead += ',';
  lead += courses.Of(r.course);
  lead += ',';
  if (lead.size() > kLineMax - 64) lead.resize(kLineMax - 64);  // never: a course name is at most 45 bytes
  for (int n = 1; n <= 18; ++n) {
    const Hole_Score& h = r.Hole(n);
    // A hole without a gross score gets no line, so a round of nine holes gives nine.
    if (!h.gross) continue;
    std::memcpy(p, lead.data(), lead.size());
    p += lead.size();
    Put_Number(p, unsigned(n));
    *p++ = ',';
    if (h.par) Put_Number(p, h.par);
    *p++ = ',';
    // Without its course the round has no known distance, and the cell stays empty rather than
    // showing 0.
    if (r.Course_Found()) Put_Number(p, h.distance);
    *p++ = ',';
    Put_Number(p, h.gross);
    *p++ = ',';
    Put_Number(p, h.putts);
    *p++ = ',';
    *p++ = h.fairway ? '1' : '0';
    *p++ = ',';
    *p++ = h.green ? '1' : '0';
    *p++ = ',';
    if (h.spl_length) {
      std::string cell = Csv_Text(h.Spl());
      std::memcpy(p, cell.data(), cell.size());
      p += cell.size();
    }
    *p++ = '\r';
    *p++ = '\n';
  }
}

std::string Holes_Text(const std::vector<int>& holes) {
  std::string s;
  // Blanks separate the numbers, as in "4 11 17", so that the list is one cell without quotes.
  for (int h : holes) s += (s.empty() ? "" : " ") + std::to_string(h);
  return s;
}

void Course_Rows(Buffer& b, const Round_Set& set, const std::vector<Course_Figures>& courses) {
  for (const Course_Figures& c : courses) {
    const Summary& m = c.summary;
    std::string& t = b.Text();
    t += Csv_Text(c.name) + ',';
    // A negative index means that the set holds no such course; the file cell stays empty.
    if (c.course_index >= 0) t += Csv_Text(set.courses[std::size_t(c.course_index)].file);
    t += ',' + std::to_string(m.rounds) + ',' + std::to_string(m.eighteen.rounds) + ',';
    // Average and best are two cells. Without rounds of 18 holes the other branch still writes the
    // comma between them, or all later columns would shift.
    if (m.eighteen.rounds) t += Fixed(m.eighteen.average, 1) + ',' + std::to_string(m.eighteen.best);
    else t += ',';
    t += ',' + std::to_string(m.nine.rounds) + ',';
    if (m.nine.rounds) t += Fixed(m.nine.average, 1) + ',' + std::to_string(m.nine.best);
    else t += ',';
    for (const Par_Figures& p : m.par) t += ',' + (p.holes ? Fixed(p.to_par, 2) : "");
    // A percentage of fairways is left empty when there were none to hit, so that it is not taken
    // for 0.
    t += ',' + Fixed(m.greens.Percent(), 1) + ',' + (m.fairways.of ? Fixed(m.fairways.Percent(), 1) : "") + ',' +
         Fixed(m.putts_per_hole, 2) + ',' + Holes_Text(Hardest_Holes(c, 3)) + ',' + Holes_Text(Easiest_Holes(c, 3)) +
         ',' + (c.estimated_stroke_index ? "1" : "0") + "\r\n";
    // The buffer keeps the error, and Finish returns it from its last Flush.
    if (b.Flush()) return;
  }
}

}  // namespace

// The lines of the holes are made in a block of their own, the hot path of the largest export.
struct Csv_Writer::State {
  static constexpr std::size_t kBlock = 1 << 19;
  State(Csv_Table of, const Round_Set& set, const Sink& to) : table(of), sink(to), buffer(sink), courses(set) {}
  Csv_Table table;
  // The writer's own copy, declared before buffer because buffer refers to it. State is held by
  // pointer and not moved, so that reference stays good.
  Sink sink;
  Buffer buffer;
  Cell_Cache texts;
  std::string lead;
  std::unique_ptr<char[]> block;
  char* p = nullptr;
  Summary_Builder courses;
};

Csv_Writer::Csv_Writer(Csv_Table table, const Round_Set& set, const Sink& sink)
    : set_(set), state_(std::make_unique<State>(table, set, sink)) {
  State& s = *state_;
  // The header waits in the buffer from the start, so an export without any rounds still consists
  // of its header.
  s.buffer.Text() += table == Csv_Table::Rounds ? kRoundsHeader : table == Csv_Table::Holes ? kHolesHeader : kCoursesHeader;
  if (table == Csv_Table::Holes) {
    // Add looks at the size only after a round is written. A round may start just below kBlock,
    // and its 18 lines of 512 bytes need another 9216.
    s.block.reset(new char[State::kBlock + kLineMax * 18]);
    s.p = s.block.get();
  }
}

// Defined here because unique_ptr needs the complete State to delete it. Nothing is written on
// destruction: output still waiting is lost unless Finish was called.
Csv_Writer::~Csv_Writer() = default;

int Csv_Writer::Add(const Round& round, int position, const Round_Handicap* handicap) {
  State& s = *state_;
  switch (s.table) {
    case Csv_Table::Rounds:
      Round_Row(s.buffer, s.texts, round, handicap);
      return s.buffer.Flush();
    case Csv_Table::Holes:
      Hole_Rows(s.p, s.lead, s.texts, round);
      if (std::size_t(s.p - s.block.get()) >= State::kBlock) {
        std::string_view full(s.block.get(), std::size_t(s.p - s.block.get()));
        // The pointer goes back before the block is passed on, which is fine as full still covers
        // the old bytes and no new line is written until Pass returns.
        s.p = s.block.get();
        return s.buffer.Pass(full);
      }
      return 0;
    // No output yet: the averages of a course are known only after its last round.
    case Csv_Table::Courses: s.courses.Add(round, position); return 0;
  }
  return 0;
}

int Csv_Writer::Finish() {
  State& s = *state_;
  // Lines of the last block that did not reach kBlock. Without any, the header alone goes out
  // through the last Flush.
  if (s.table == Csv_Table::Holes && s.p != s.block.get()) {
    std::string_view rest(s.block.get(), std::size_t(s.p - s.block.get()));
    s.p = s.block.get();
    if (int e = s.buffer.Pass(rest)) return e;
  }
  // Flush without all serves here as a question for an earlier error; no rows are made after one.
  if (s.table == Csv_Table::Courses && !s.buffer.Flush()) Course_Rows(s.buffer, set_, s.courses.Courses());
  return s.buffer.Flush(true);
}

int Write_Csv(Csv_Table table, const Round_Set& set, const std::vector<int>& selection, const Handicap_Export& handicap,
              const Sink& sink) {
  Csv_Writer w(table, set, sink);
  // The index picks the round and its handicap alike. An error ends the export without Finish.
  for (int index : selection)
    if (int e = w.Add(set.rounds[std::size_t(index)], index, Handicap_Of(handicap, std::size_t(index)))) return e;
  return w.Finish();
}

// ---- JSON ----

namespace {

// The dump of a JSON value throws on text that is not UTF-8, so names in code page 437 must be
// converted before they are stored.
Json Text_Or_Null(const std::string& cp437) { return cp437.empty() ? Json(nullptr) : Json(Utf8(cp437)); }
Json Tenths_Json(bool has, int tenths) { return has ? Json(tenths / 10.0) : Json(nullptr); }

Json Filter_Json(const Filter& f) {
  // An ordered_json object keeps its keys as they were inserted, so the order of these assignments
  // is the order in the output.
  Json j = Json::object();
  j["from"] = f.from ? Json(Iso_Date(f.from)) : Json(nullptr);
  j["to"] = f.to ? Json(Iso_Date(f.to)) : Json(nullptr);
  j["course"] = Text_Or_Null(f.course);
  j["tees"] = f.tees ? Json(std::string(1, f.tees)) : Json(nullptr);
  j["gender"] = f.gender ? Json(std::string(1, f.gender)) : Json(nullptr);
  j["holes"] = f.holes ? Json(f.holes) : Json(nullptr);
  // Here 0 is a real choice and a negative number means no filter, unlike the dates, tees and
  // holes above, where 0 means none.
  j["play_type"] = f.play_type >= 0 ? Json(std::string(Name_Of(kPlayTypes, f.play_type))) : Json(nullptr);
  j["conditions"] = f.conditions >= 0 ? Json(std::string(Name_Of(kConditions, f.conditions))) : Json(nullptr);
  j["last"] = f.last > 0 ? Json(f.last) : Json(nullptr);
  j["text"] = Utf8(Describe(f));
  return j;
}

Json Round_Json(const Round_Set& set, const Round& r, const Round_Handicap* h) {
  Json j = Json::object();
  j["file"] = Utf8(set.files[std::size_t(r.file)]);
  j["number"] = r.number;
  j["date"] = r.date ? Json(Iso_Date(r.date)) : Json(nullptr);
  j["course"] = Utf8(r.course);
  j["course_file"] = Utf8(r.course_file);
  j["course_found"] = r.Course_Found();
  j["player"] = Utf8(r.player);
  j["gender"] = Utf8(Gender_Word(r.gender));
  j["tees"] = std::string(Tees_Word(r.tees));
  j["holes_played"] = r.holes_played;
  j["gross"] = r.gross;
  j["putts"] = r.putts;
  j["fairways"] = r.fairways;
  j["greens"] = r.greens;
  j["adjusted_score"] = r.adjusted;
  // The CSV puts the round's own adjusted score in this place when the handicap did not use the
  // round; here both have a key and this one becomes null.
  j["adjusted_gross"] = h && h->used ? Json(h->adjusted_gross) : Json(nullptr);
  j["course_rating"] = Rounded(r.course_rating, 1);
  j["slope"] = r.slope;
  // Arguments are evaluated before the call, so h needs its own test in the second one even though
  // the first already says there is no value.
  j["differential"] = Tenths_Json(h && h->used, h ? h->differential : 0);
  j["index_after"] = Tenths_Json(h && h->has_index, h ? h->index_after : 0);
  j["stroke_index_estimated"] = h ? Json(h->estimated) : Json(nullptr);
  j["conditions"] = std::string(Name_Of(kConditions, r.conditions));
  j["temperature"] = std::string(Name_Of(kTemperatures, r.temperature));
  j["play_type"] = std::string(Name_Of(kPlayTypes, r.play_type));
  j["cash"] = Rounded(r.cash, 2);
  j["bets"] = Rounded(r.bets, 2);
  j["hours"] = Rounded(r.hours, 2);
  Json holes = Json::array();
  for (int n = 1; n <= 18; ++n) {
    const Hole_Score& s = r.Hole(n);
    // The array holds only holes with a score, so a reader has to go by "hole" and not by the
    // position.
    if (!s.gross) continue;
    Json hj = Json::object();
    hj["hole"] = n;
    hj["par"] = s.par ? Json(s.par) : Json(nullptr);
    hj["distance"] = r.Course_Found() ? Json(s.distance) : Json(nullptr);
    hj["stroke_index"] = s.stroke_index ? Json(s.stroke_index) : Json(nullptr);
    hj["gross"] = s.gross;
    hj["putts"] = s.putts;
    hj["fairway"] = s.fairway;
    hj["green"] = s.green;
    hj["spl"] = Utf8(s.Spl());
    holes.push_back(std::move(hj));
  }
  j["holes"] = std::move(holes);
  return j;
}

Json Ratio_Json(const Ratio& r) {
  Json j = Json::object();
  j["count"] = r.count;
  j["of"] = r.of;
  j["percent"] = Rounded(r.Percent(), 1);
  return j;
}

Json Score_Json(const Round_Set& set, const Score_Figures& f) {
  Json j = Json::object();
  j["rounds"] = f.rounds;
  j["average"] = f.rounds ? Json(Rounded(f.average, 2)) : Json(nullptr);
  auto dated = [&](int score, int index) {
    // A negative index says that there is no such round, and the whole entry becomes null.
    if (index < 0) return Json(nullptr);
    Json d = Json::object();
    d["score"] = score;
    d["date"] = Iso_Date(set.rounds[std::size_t(index)].date);
    d["course"] = Utf8(set.rounds[std::size_t(index)].course);
    return d;
  };
  j["best"] = dated(f.best, f.best_round);
  j["worst"] = dated(f.worst, f.worst_round);
  // This has a count of its own, so it can be null although there is an average.
  j["to_par"] = f.to_par_rounds ? Json(Rounded(f.to_par, 2)) : Json(nullptr);
  j["putts"] = f.rounds ? Json(Rounded(f.putts, 2)) : Json(nullptr);
  return j;
}

}  // namespace

static Json Summary_Json(const Round_Set& set, const Summary& m) {
  Json j = Json::object();
  j["rounds"] = m.rounds;
  j["rounds_9"] = m.nine_rounds;
  j["rounds_18"] = m.eighteen_rounds;
  j["rounds_other"] = m.other_rounds;
  j["first_date"] = m.first_date ? Json(Iso_Date(m.first_date)) : Json(nullptr);
  j["last_date"] = m.last_date ? Json(Iso_Date(m.last_date)) : Json(nullptr);
  j["holes"] = m.holes;
  j["eighteen"] = Score_Json(set, m.eighteen);
  j["nine"] = Score_Json(set, m.nine);
  Json par = Json::object();
  const char* names[3] = {"par_3", "par_4", "par_5"};
  for (std::size_t g = 0; g < 3; ++g) {
    Json p = Json::object();
    p["holes"] = m.par[g].holes;
    // A par without holes keeps its key with a count of 0, while both averages become null.
    p["average"] = m.par[g].holes ? Json(Rounded(m.par[g].average, 2)) : Json(nullptr);
    p["to_par"] = m.par[g].holes ? Json(Rounded(m.par[g].to_par, 2)) : Json(nullptr);
    par[names[g]] = std::move(p);
  }
  j["par"] = std::move(par);
  j["greens"] = Ratio_Json(m.greens);
  j["fairways"] = Ratio_Json(m.fairways);
  j["putts"] = m.putts;
  j["putts_per_hole"] = Rounded(m.putts_per_hole, 2);
  j["putts_per_green"] = Rounded(m.putts_per_green, 2);
  j["one_putts"] = Ratio_Json(m.one_putts);
  j["three_putts"] = Ratio_Json(m.three_putts);
  Json dist = Json::object();
  const char* labels[8] = {"double_eagle", "eagle", "birdie", "par", "bogey", "double_bogey", "triple_bogey", "more"};
  // The labels go by position and must keep the order of m.distribution.
  for (std::size_t i = 0; i < 8; ++i) dist[labels[i]] = m.distribution[i];
  j["distribution"] = std::move(dist);
  j["scrambles"] = m.scrambles;
  j["losses"] = m.losses;
  j["greenies"] = m.greenies;
  j["long_form_holes"] = m.long_form_holes;
  j["sand_saves"] = Ratio_Json(m.sand_saves);
  j["up_and_downs"] = m.up_and_downs;
  j["chip_ins"] = m.chip_ins;
  Json pen = Json::object();
  pen["total"] = m.penalties;
  // Like the labels above, these keys depend on the order of the codes in the array. The total is
  // a figure of its own and is not added up here.
  pen["penalty_strokes"] = m.penalty_codes[0];
  pen["water"] = m.penalty_codes[1];
  pen["out_of_bounds"] = m.penalty_codes[2];
  pen["lost_balls"] = m.penalty_codes[3];
  j["penalties"] = std::move(pen);
  j["greenside_bunkers"] = m.greenside_bunkers;
  j["fairway_bunkers"] = m.fairway_bunkers;
  j["cash"] = Rounded(m.cash, 2);
  j["bets"] = Rounded(m.bets, 2);
  j["hours"] = Rounded(m.hours, 2);
  return j;
}

int Write_Json(const Round_Set& set, const Filter& filter, const std::vector<int>& selection,
               const Handicap_Export& handicap, const Sink& sink) {
  Buffer b(sink);
  // The reference stays valid through every Flush, which empties the string but does not replace
  // it.
  std::string& t = b.Text();
  Json files = Json::object();
  Json rounds = Json::array(), courses = Json::array();
  for (const std::string& f : set.files) rounds.push_back(Utf8(f));
  for (const std::string& f : set.course_files) courses.push_back(Utf8(f));
  files["round_files"] = std::move(rounds);
  files["course_files"] = std::move(courses);
  Json missing = Json::array();
  for (const std::string& m : set.missing_courses) missing.push_back(Utf8(m));
  files["missing_courses"] = std::move(missing);
  files["damaged_records"] = set.damaged;
  // The outer braces and the array of rounds are written by hand, so that each round can be dumped
  // and passed on without holding the whole document in memory.
  t += "{\"files\":" + files.dump() + ",\"filter\":" + Filter_Json(filter).dump() + ",\"rounds\":[";
  bool first = true;
  for (int index : selection) {
    // The comma goes before each round but the first, so an empty selection gives a valid empty
    // array.
    if (!first) t += ',';
    first = false;
    t += Round_Json(set, set.rounds[std::size_t(index)], Handicap_Of(handicap, std::size_t(index))).dump();
    // After a failure the second call only returns the stored error; the sink is not called again.
    if (b.Flush()) return b.Flush(true);
  }
  t += "],\"summary\":" + Summary_Json(set, Summarize(set, selection)).dump();
  Json h = Json::object();
  h["index"] = Tenths_Json(handicap.has_index, handicap.index);
  h["scores_used"] = handicap.scores_used;
  h["low_index"] = Tenths_Json(handicap.has_low_index, handicap.low_index);
  h["cap"] = handicap.cap.empty() ? "none" : handicap.cap;
  h["stroke_index_estimated"] = handicap.estimated;
  Json golfers = Json::array();
  for (const File_Handicap& f : handicap.files) {
    Json g = Json::object();
    // The cast turns a negative file number into a huge one, so this single comparison catches
    // both ends and gives null.
    g["file"] = std::size_t(f.file) < set.files.size() ? Json(Utf8(set.files[std::size_t(f.file)])) : Json(nullptr);
    g["player"] = Utf8(f.player);
    g["index"] = Tenths_Json(f.has_index, f.index);
    g["scores"] = f.scores;
    g["scores_used"] = f.scores_used;
    g["low_index"] = Tenths_Json(f.has_low_index, f.low_index);
    g["cap"] = f.cap.empty() ? "none" : f.cap;
    g["stroke_index_estimated"] = f.estimated;
    golfers.push_back(std::move(g));
  }
  h["golfers"] = std::move(golfers);
  // The last brace closes the one opened before "files"; the document is complete only with this
  // piece.
  t += ",\"handicap\":" + h.dump() + "}\n";
  return b.Flush(true);
}

}  // namespace stats
