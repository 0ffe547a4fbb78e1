/*
 * Turns grid text into a Slope_Table in one pass and writes it as a table file. Each line loses
 * its comment, is split by Fields, and is then taken as the yardages if it is the first with
 * content, or else as a rating with its slopes. Make_Slope_Table_Main reads the whole input before
 * parsing and opens the output after the parse has succeeded, so a bad grid leaves an existing
 * table alone. Warnings travel in Grid_Result and do not stop the writing.
 */
#include "tilter/slope_grid.h"

#include <cerrno>
#include <cstdlib>

#include "data/safe_replace.h"
#include "data/six_byte_real.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace tilter {

namespace {

constexpr std::size_t kMaxGridBytes = 1 << 20;

// A field without the blanks around it and without the quotes a spreadsheet may put round it.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  s = s.substr(a, b - a + 1);
  // One pair of quotes goes, after the outer blanks; blanks inside the quotes stay. The size test
  // keeps a lone quote from counting as both ends.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// One comma, semicolon or tab anywhere makes the line a separated one, where empty fields keep
// their place: "64.1, 90, , 95" gives four fields. Split at blanks, a run of them counts as one
// gap, so a missing cell there needs "-".
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> f;
  if (line.find_first_of(",;\t") != std::string_view::npos) {
    size_t at = 0;
    for (;;) {
      size_t end = line.find_first_of(",;\t", at);
      f.push_back(Trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    while (!f.empty() && f.back().empty()) f.pop_back();  // separators at the end of a line
  } else {
    size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
      size_t end = line.find(' ', at);
      f.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      // After the last word this is npos, from which the next search finds nothing, and the loop
      // ends.
      at = end;
    }
  }
  return f;
}

// A whole number from 1 (0 when zero is allowed) to 32767.
bool Whole(const std::string& s, long low, long* out) {
  // Six digits fit a long on every platform, so strtol cannot overflow; signs and decimal points
  // fail the digit test below. On failure *out keeps its old value.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (v < low || v > 32767) return false;
  *out = v;
  return true;
}

// A field as it is shown in a message: cut, with control bytes made harmless.
std::string Shown(std::string_view s) {
  return platform::cp437::To_Locale(s.size() > 20 ? std::string(s.substr(0, 20)) + "..." : std::string(s));
}

}  // namespace

// On failure the result may hold the rows read so far, so it is of use to a caller only after
// true.
bool Parse_Slope_Grid(std::string_view text, char gender, Grid_Result* result, std::string* error) {
  const Gender_Limits& l = Limits_Of(gender);
  *result = Grid_Result{};
  Slope_Table& t = result->table;
  bool header = false;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  double last_rating = 0;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // the mark a spreadsheet may write first
  // Position size + 1 marks the end. "5500\n" has 5 bytes: after its line, at is 5 and an empty
  // line is read and skipped, then at is 6 and the loop stops.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The comment is cut before the control character test, so a comment may hold such bytes.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    for (char c : line)
      if ((uint8_t(c) < 32 && c != '\t') || c == 127) return fail("a control character is no part of a grid");
    std::vector<std::string> f = Fields(line);
    if (f.empty() || (f.size() == 1 && f[0].empty())) continue;
    if (!header) {
      header = true;
      size_t first = 0;
      long v;
      // A first field that is no whole number from 1 up counts as a label and is not checked
      // further, so "rating,5500" has one column and "5500,5600" has two.
      if (!Whole(f[0], 1, &v)) first = 1;  // a label over the ratings
      int columns = int(f.size() - first);
      if (columns < 1) return fail("the first line must hold the column yardages");
      if (columns > kTableColumns) return fail("more than " + std::to_string(kTableColumns) + " columns");
      for (int c = 0; c < columns; ++c) {
        if (!Whole(f[first + size_t(c)], 1, &v)) return fail("yardage \"" + Shown(f[first + size_t(c)]) + "\" is not a whole number from 1 to 32767");
        // Equal yardages are refused too; the search compares from the last column backwards and
        // needs them in order.
        if (c > 0 && v <= t.column_yardages[size_t(c - 1)]) return fail("yardages must rise from column to column");
        t.column_yardages[size_t(c)] = int16_t(v);
      }
      result->columns = columns;
      continue;
    }
    // Tested before the row is stored: with 48 rows read, the next index would be 48, one past the
    // arrays.
    if (result->rows == kTableRows) return fail("more than " + std::to_string(kTableRows) + " rows");
    int r = result->rows;
    int pos = 0;
    std::string rating_text = f[0];
    double rating = rating_text.empty() ? 0 : data::Text_To_Real(rating_text, &pos);
    if (rating_text.empty() || pos != 0 || rating <= 0) return fail("rating \"" + Shown(rating_text) + "\" is not a positive number");
    if (r > 0 && rating <= last_rating) return fail("ratings must rise from row to row");
    last_rating = rating;
    t.row_ratings[size_t(r)] = data::SixByteReal::From_Double(rating);
    // The rating takes the first field, hence the 1. Fields has dropped empty fields at the end,
    // so "64.1,1,2,," still fits two columns.
    if (int(f.size()) - 1 > result->columns)
      return fail("more cells than the " + std::to_string(result->columns) + " columns of the first line");
    for (size_t c = 1; c < f.size(); ++c) {
      long v = 0;
      // An empty field or "-" leaves v at 0, the same as a typed 0. The limit of 32767 lets the
      // value fit int16_t unchanged.
      if (!f[c].empty() && f[c] != "-" && !Whole(f[c], 0, &v)) return fail("slope \"" + Shown(f[c]) + "\" is not a whole number from 0 to 32767");
      t.cells[size_t(r)][c - 1] = int16_t(v);
    }
    ++result->rows;
  }
  if (!header || result->rows == 0) {
    *error = "the grid holds no table: a line of yardages and at least one line of a rating and its slopes";
    return false;
  }
  // Unfilled ratings and yardages are 0. With 39 rows for the men, row 40 holds rating 0, so every
  // positive rating lands on row 41, outside the 40 searched.
  if (result->rows < l.rows || result->columns < l.columns)
    result->warnings.push_back("TILTER searches " + std::to_string(l.rows) + " rows and " + std::to_string(l.columns) +
                               " columns of this table; this grid has " + std::to_string(result->rows) + " and " +
                               std::to_string(result->columns) +
                               ": every search runs past its last row or column, so no estimate finds a slope in it"
                               " (TILTER stops with \"Program halted\")");
  double sum = Cell_Sum(t);
  // The two comparisons together test the distance either way; a difference of exactly 1 gives no
  // warning.
  if (sum - l.expected_sum > 1 || l.expected_sum - sum > 1)
    result->warnings.push_back("the cells sum to " + std::to_string(long(sum)) + ", the published table's to " +
                               std::to_string(long(l.expected_sum)) + ": TILTER will warn that the file may be corrupt");
  return true;
}

// Both strings are appended to, not cleared, so a caller that uses them again must empty them
// first.
int Make_Slope_Table_Main(const std::vector<std::string>& args, std::string* out, std::string* err) {
  auto usage = [&] {
    *err += "usage: make_slope_table MEN|FEM GRID [OUTPUT]\n"
            "  Makes TEMSLOPE.MEN (MEN) or TEMSLOPE.FEM (FEM) from a text or CSV grid: a first line of\n"
            "  column yardages, then one line per course rating with the slope of each column.\n";
    return 2;
  };
  if (args.size() < 2 || args.size() > 3) return usage();
  std::string kind;
  for (char c : args[0]) kind += char(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (kind != "MEN" && kind != "FEM") return usage();
  char gender = kind == "MEN" ? 'M' : 'F';
  const std::string& grid_name = args[1];
  std::string output = args.size() > 2 ? args[2] : Limits_Of(gender).file;
  auto shown = [](const std::string& s) { return platform::cp437::To_Locale(s); };

  if (!platform::dos::Exists(grid_name)) {
    *err += "make_slope_table: " + shown(grid_name) + ": not a file that can be read\n";
    return 1;
  }
  platform::dos::File f;
  std::string text;
  if (int e = f.Open(grid_name, platform::dos::Mode::Read)) {
    *err += "make_slope_table: " + shown(grid_name) + ": cannot be opened (DOS error " + std::to_string(e) + ")\n";
    return 1;
  }
  char buf[8192];
  for (;;) {
    size_t got = 0;
    if (int e = f.Read(buf, sizeof buf, &got)) {
      *err += "make_slope_table: " + shown(grid_name) + ": read error (DOS error " + std::to_string(e) + ")\n";
      return 1;
    }
    if (got == 0) break;
    text.append(buf, got);
    // Tested after each append, so the text can pass the limit by at most one buffer before the
    // file is refused.
    if (text.size() > kMaxGridBytes) {
      *err += "make_slope_table: " + shown(grid_name) + ": too large for a grid of 48 x 33 cells\n";
      return 1;
    }
  }
  (void)f.Close();  // read only: nothing to lose

  Grid_Result grid;
  std::string why;
  if (!Parse_Slope_Grid(text, gender, &grid, &why)) {
    *err += "make_slope_table: " + shown(grid_name) + ", " + why + "\n" + shown(output) + " was not written.\n";
    return 1;
  }
  uint8_t bytes[kSlopeTableBytes];
  Encode_Slope_Table(grid.table, bytes);
  data::Whole_File_Writer w;
  int e = w.Open(output);
  // Each step runs only if the one before returned 0, so a failed write is not committed and e
  // keeps the first error.
  if (!e) e = w.Write(bytes, sizeof bytes);
  if (!e) e = w.Commit();
  if (e) {
    *err += "make_slope_table: " + shown(output) + " could not be written (DOS error " + std::to_string(e) +
            "); nothing was changed.\n";
    return 1;
  }
  for (const std::string& warning : grid.warnings) *err += "make_slope_table: warning: " + warning + "\n";
  *out += shown(output) + ": " + std::to_string(grid.rows) + " rows, " + std::to_string(grid.columns) +
          " columns, cells summing to " + std::to_string(long(Cell_Sum(grid.table))) + "\n";
  return 0;
}

}  // namespace tilter
