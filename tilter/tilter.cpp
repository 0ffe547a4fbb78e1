/*
 * Runs the dialogue that turns a gender, a course rating and a yardage into a slope. Each round of
 * Run_Tilter clamps the typed numbers, loads and checks both tables, and hands the one for the
 * gender to Estimate_Slope. The round must keep that order, since the search expects values within
 * the limits. Output is written on row 25, so each line end scrolls the screen, and the positions
 * in the result box rely on that. Esc at the gender, an unavailable table, a failsafe stop or N at
 * the last question ends the loop.
 */
#include "tilter/tilter.h"

#include <cstdlib>

#include "data/settings_file.h"
#include "data/six_byte_real.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "ui/choices.h"
#include "ui/status_lines.h"

namespace tilter {

namespace crt = platform::crt;

namespace {

constexpr uint8_t kWhite = 0x0F, kLightGreen = 0x0A, kYellow = 0x0E, kRed = 0x04, kLightGrey = 0x07;
constexpr int kBottom = 25;

void Line(std::string_view text) {
  crt::Write(text);
  crt::Write_Ln();
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// A key of the given upper-case letters, or Esc when esc is allowed (returned as 27).
uint8_t Ask_Key(std::string_view letters, bool esc) {
  for (;;) {
    platform::Key k = platform::Read_Key();
    if (esc && k.ch == 27) return 27;
    uint8_t c = Upper(k.ch);
    // Arrow keys come with character 0 and are passed over, like any letter not asked for; nothing
    // is echoed here.
    if (c != 0 && letters.find(char(c)) != std::string_view::npos) return c;
  }
}

void Introduction() {
  crt::Text_Attr(kWhite);
  crt::Clr_Scr();
  crt::GotoXY(1, kBottom);
  Line("TILTER determines a temporary slope rating for a course that has a course");
  Line("rating but no slope rating yet.  The slopes come from the tables of");
  Line("Appendix E and F of the USGA Handicap System and Golf");
  Line("Committee Manual, kept in the files TEMSLOPE.MEN and TEMSLOPE.FEM.");
  Line("");
}

// A whole number as the program's integer conversion takes it: an optional sign and
// digits, within -32768..32767.
bool Whole_Number(const std::string& s, int* out) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // Six characters hold a sign and five digits, so strtol cannot overflow. An empty text or a lone
  // sign fails too.
  if (i == s.size() || s.size() > 6) return false;
  for (size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return false;
  long v = std::strtol(s.c_str(), nullptr, 10);
  // Five digits can still be too many: 40000 gets this far and is refused, with *out left as it
  // was.
  if (v < -32768 || v > 32767) return false;
  *out = int(v);
  return true;
}

// The prompt's line editor until the text converts (or Esc: false).
template <class Convert>
bool Ask_Value(std::string_view prompt, Convert convert) {
  crt::Text_Attr(kLightGreen);
  crt::Write(prompt);
  for (;;) {
    // Both prompts are 16 characters long, so the field starts at column 17. A prompt of another
    // length needs another column.
    ui::Line_Result line = ui::Read_Line_At(17, kBottom, 5);
    // Esc leaves the caller's variable untouched. Run_Tilter starts both at 0, which Clamp_Inputs
    // then raises to the minimum.
    if (line.Escaped()) return false;
    std::string text = ui::Strip_Blanks(line.text);
    if (convert(text)) return true;
  }
}

// The text that ends the program: it stays on the screen after the end, and the program
// waits its reading time (75 ms a character) first, so that it can be read also when the
// main program takes the screen back at once.
void Last_Words(std::string_view text) {
  crt::Write(text);
  platform::Keep_Screen_At_Exit(true);
  platform::Delay(75.0 * double(text.size()));
}

// Loads the table of name, from the current directory or the data path. False after its
// "not available" text.
bool Load_Table(const char* name, const std::string& data_path, Slope_Table* table) {
  std::string path = Find_Slope_Table(name, data_path);
  if (path.empty() || Read_Slope_Table(path, table) != 0) {
    Last_Words(std::string("Sorry, ") + name + " not available.");
    return false;
  }
  return true;
}

}  // namespace

// The limits come from Limits_Of, but the announced numbers are spelled out in the texts, so the
// two must be changed together.
void Clamp_Inputs(char gender, double* rating, int* yardage) {
  const Gender_Limits& l = Limits_Of(gender);
  auto say = [](const char* text) {
    Line(text);
    platform::Delay(500);
  };
  if (*yardage < l.min_yardage) {
    *yardage = l.min_yardage;
    say(gender == 'F' ? "Courses yardage up adjusted to 4800" : "Courses yardage up adjusted to 5500");
  }
  if (*yardage > l.max_yardage) {
    *yardage = l.max_yardage;
    say(gender == 'F' ? "Course yardage down adjusted to 6400" : "Course yardage down adjusted to 7000");
  }
  // 64.1 has no exact binary form. Rounding the limit to the six-byte real lets a rating of 64.1
  // in that format compare equal instead of being announced as too low.
  const double low = data::Round_To_Real(kMinRating);
  if (*rating < low) {
    *rating = low;
    say("Courses rating up adjusted to 64.1");
  }
  if (*rating > l.max_rating) {
    *rating = l.max_rating;
    say(gender == 'F' ? "Course rating down adjusted to 78" : "Course rating down adjusted to 77");
  }
}

bool Check_Table(const Slope_Table& table, char gender) {
  const Gender_Limits& l = Limits_Of(gender);
  double sum = Cell_Sum(table);
  // Two one-sided tests make the tolerance: with 67917 expected for men, 67916 to 67918 pass and
  // 67919 warns.
  if (sum - l.expected_sum <= 1 && l.expected_sum - sum <= 1) return true;
  crt::Write(std::string("WARNING:  DATAFILE \"") + l.file + "\"" +
             (gender == 'F' ? " MAY BE CORRUPT! " : " MAY BE CORRUPT!  ") + data::Real_To_Text(sum, 6, 0));
  crt::Write_Ln();
  platform::Delay(5000);
  return false;
}

bool Estimate_Slope(const Slope_Table& table, char gender, double rating, int yardage) {
  Slope_Search s = Search_Slope(table, Limits_Of(gender), rating, yardage);
  // On a failsafe stop no slope is shown; the caller only has to end the program.
  if (s.failsafe) {
    if (gender == 'F') {
      Last_Words(" * Program halted *");
    } else {
      crt::Write_Ln();
      Last_Words("Program halted - failsafe");
    }
    return false;
  }
  if (gender == 'F') crt::Text_Attr(kYellow);
  Line(std::to_string(s.row) + "/" + std::to_string(s.column));

  crt::Text_Attr(kRed);
  const std::string across(29, char(0xC4)), blank(29, ' ');
  // Seven lines are written from row 25, each scrolling the screen, so the frame ends up on rows
  // 18 to 24. The fixed positions below count on this.
  Line("\xDA" + across + "\xBF");
  Line("\xB3" + blank + "\xB3");
  Line("\xC3" + across + "\xB4");
  for (int i = 0; i < 3; ++i) Line("\xB3" + blank + "\xB3");
  Line("\xC0" + across + "\xD9");
  platform::Delay(500);
  auto at = [](int col, int row, uint8_t attr, const std::string& text) {
    crt::GotoXY(col, row);
    crt::Text_Attr(attr);
    crt::Write(text);
  };
  at(4, 19, kYellow, "TEMPORARY SLOPE RATING");
  at(2, 21, kLightGrey, std::string("Gender: ") + gender);
  at(2, 22, kLightGrey, "Course Rating: " + data::Real_To_Text(rating, 4, 1));
  at(2, 23, kLightGrey, "Course Yardage: " + std::to_string(yardage));
  at(25, 21, kLightGreen, "SLOPE");
  at(27, 22, kWhite, std::to_string(s.slope));
  crt::GotoXY(1, kBottom);
  // This line end moves the finished box up to rows 17 to 23 and frees row 25 for the next
  // question.
  crt::Write_Ln();
  return true;
}

int Run_Tilter() {
  for (;;) {
    Introduction();

    crt::Text_Attr(kLightGreen);
    crt::Write("GENDER (M/F)  [ ]");
    // Column 16 is the blank between the brackets, where the accepted letter is written.
    crt::GotoXY(16, kBottom);
    uint8_t g = Ask_Key("MF", true);
    if (g == 27) return 0;
    char gender = char(g);
    crt::Text_Attr(kYellow);
    crt::Write_Char(g);
    crt::Write_Ln();

    double rating = 0;
    (void)Ask_Value("COURSE RATING : ", [&](const std::string& text) {
      int pos = 0;
      double v = data::Text_To_Real(text, &pos);
      if (pos != 0) return false;
      rating = v;
      return true;
    });
    crt::Write_Ln();
    int yardage = 0;
    (void)Ask_Value("COURSE YARDAGE: ", [&](const std::string& text) { return Whole_Number(text, &yardage); });
    crt::Write_Ln();

    Clamp_Inputs(gender, &rating, &yardage);

    const std::string data_path = data::Read_Setting(data::kPlgDef.Data_Path);
    Slope_Table men, women;
    // Both tables are needed whatever the gender. The test stops at the first one that fails, so
    // only one name is reported.
    if (!Load_Table("TEMSLOPE.MEN", data_path, &men) || !Load_Table("TEMSLOPE.FEM", data_path, &women)) return 0;
    // The results are not used: a damaged table warns and pauses, and the estimate goes on.
    Check_Table(men, 'M');
    Check_Table(women, 'F');
    if (!Estimate_Slope(gender == 'F' ? women : men, gender, rating, yardage)) return 0;

    crt::Text_Attr(kWhite);
    crt::Write("SLOPE another? (Y/N)");
    if (Ask_Key("YN", false) == 'N') return 0;
  }
}

}  // namespace tilter
