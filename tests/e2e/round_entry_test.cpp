// Rounds from end to end: the main program in a pseudo-terminal, a data directory made by the
// test, rounds typed into the entry forms as a person types them, and the saved bytes read
// back field by field.
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/test_support.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;
namespace fs = std::filesystem;

// ---- record bytes ----

void Put16(std::string& b, size_t at, int v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
int U16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }
int I16(const std::string& b, size_t at) { return int16_t(U16(b, at)); }
void Put_Text(std::string& b, size_t at, const std::string& t) {
  b[at] = char(t.size());
  t.copy(&b[at + 1], t.size());
}
std::string Text_At(const std::string& b, size_t at) { return b.substr(at + 1, uint8_t(b[at])); }

// A six-byte real: exponent byte, then 39 fraction bits least significant first, sign in bit 47.
std::string Real(double v) {
  std::string r(6, '\0');
  if (v == 0) return r;
  int e;
  double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
  uint64_t f = uint64_t(std::llround((m * 2 - 1) * std::ldexp(1.0, 39)));
  if (f >> 39) f = 0, ++e;
  r[0] = char(e - 1 + 129);
  for (int i = 0; i < 5; ++i) r[size_t(1 + i)] = char((f >> (8 * i)) & 0xFF);
  if (v < 0) r[5] = char(uint8_t(r[5]) | 0x80);
  return r;
}
double Real_At(const std::string& b, size_t at) {
  uint8_t e = uint8_t(b[at]);
  if (e == 0) return 0;
  uint64_t f = 0;
  for (int i = 0; i < 5; ++i) f |= uint64_t(uint8_t(b[at + 1 + size_t(i)])) << (8 * i);
  bool negative = f >> 39 & 1;
  f &= (uint64_t(1) << 39) - 1;
  double v = std::ldexp(1.0 + std::ldexp(double(f), -39), e - 129);
  return negative ? -v : v;
}

// The course record: men's par, with ladies' par 5 on hole 1; white 300 + hole, blue 400 +
// hole, red 200 + hole; ratings 72.0, 70.2, 68.4; slopes 131, 125, 117.
const int kPar[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 3, 4, 5, 4, 4, 3, 4, 5};
std::string Course(const std::string& name, int times) {
  std::string c(336, '\0');
  Put_Text(c, 0, name);
  Put_Text(c, 46, "test course");
  for (int h = 0; h < 18; ++h) {
    Put16(c, 92 + 2 * size_t(h), 401 + h);
    Put16(c, 128 + 2 * size_t(h), 301 + h);
    Put16(c, 164 + 2 * size_t(h), 201 + h);
    Put16(c, 200 + 2 * size_t(h), kPar[h]);
    Put16(c, 236 + 2 * size_t(h), h == 0 ? 5 : kPar[h]);
  }
  c.replace(292, 6, Real(72.0));
  c.replace(298, 6, Real(70.2));
  c.replace(304, 6, Real(68.4));
  Put16(c, 328, 131);
  Put16(c, 330, 125);
  Put16(c, 332, 117);
  Put16(c, 334, times);
  return c;
}

// Offsets of the round record.
namespace off {
constexpr size_t CourseName = 0, CourseFile = 46, DatePlayed = 59, HolesPlayed = 66, PlayerName = 67, Gender = 100,
                 Tees = 101, AdjustedScore = 102, Conditions = 103, Temperature = 105, PlayType = 107, Gross = 109,
                 Putts = 127, Regulation = 145, Fairway = 163, LongForm = 181, Spl = 182, TotalGross = 290,
                 TotalPutts = 291, TotalFairways = 292, TotalRegulations = 293, CashSpent = 294, BetsWonLost = 300,
                 HoursPlayed = 306, CourseRating = 312, Slope = 318, Scoring = 319, ParStrokes = 330,
                 ParOverUnder = 338, ParPutts = 346, Par3Count = 354, Par4Count = 356, Par5Count = 358,
                 Par3Distance = 360, Par4Distance = 362, Par5Distance = 364;
}

// A valid round for files the test makes.
std::string Round(const std::string& player, const std::string& course) {
  std::string r(366, '\0');
  Put_Text(r, off::CourseName, course);
  Put_Text(r, off::CourseFile, "COURSE.DAT");
  Put_Text(r, off::DatePlayed, "050194");
  r[off::HolesPlayed] = 18;
  Put_Text(r, off::PlayerName, player);
  r[off::Gender] = 'M';
  r[off::Tees] = 'W';
  for (int h = 0; h < 18; ++h) r[off::Gross + size_t(h)] = char(kPar[h]), r[off::Putts + size_t(h)] = 2;
  r[off::TotalGross] = 72;
  r[off::AdjustedScore] = 72;
  return r;
}

class Rounds : public harness::Dir_Test {
 protected:
  void SetUp() override {
    // Maple Ridge is used more and comes first in the course list.
    Write("COURSE.DAT", std::string(336, '\0') + Course("HERON CREEK GOLF CLUB", 5) + Course("MAPLE RIDGE", 9));
  }
  void TearDown() override { std::system(("chattr -R -i " + dir + " 2>/dev/null").c_str()); }
  // PLG.DEF: course file, empty data path, standard menus, the round file, the form, and the viewer.
  void Config(const std::string& round_file, bool long_form = false, const std::string& viewer = "") {
    std::vector<std::string> lines = {"COURSE.DAT", "", "OFF", round_file, long_form ? "FORM=LONG" : "FORM=SHORT",
                                      "", "", "", "", viewer, "", ""};
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    Write("PLG.DEF", text);
  }
  std::string Line(int n) const {
    std::string t = Read("PLG.DEF");
    size_t at = 0;
    for (int i = 1; i < n; ++i) at = t.find('\n', at) + 1;
    std::string l = t.substr(at, t.find('\n', at) - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
  }
  harness::Options Options() const { return Program("plgrun"); }
  // From the main menu into the round menu (the name prompt first when no file is named).
  static ::testing::AssertionResult Main_Menu(Session& s) {
    auto r = s.Wait_For_Text("all Done, exit to DOS");
    return r ? s.Wait_Idle() : r;
  }
  static ::testing::AssertionResult Round_Menu(Session& s) {
    auto r = s.Wait_For_Text("get a New GLF (golfer) file name");
    return r ? s.Wait_Idle() : r;
  }
  // Types keys and waits until the program waits for more.
  static ::testing::AssertionResult Type(Session& s, std::string_view keys) {
    s.Send(keys);
    return s.Wait_Idle();
  }
  // Leaves the round menu and the program (exit code 0).
  static ::testing::AssertionResult Quit(Session& s) {
    s.Send("X");
    auto r = Main_Menu(s);
    if (!r) return r;
    s.Send("D");
    r = s.Wait_For_Text("EXIT");
    if (!r) return r;
    r = s.Wait_Idle();
    if (!r) return r;
    s.Send(keys::Enter);
    return s.Wait_Exit();
  }
  // Adds a round: A, then the course list (Heron Creek is the second entry), then the form.
  static ::testing::AssertionResult Open_Add(Session& s, bool new_file) {
    s.Send("A");
    if (!new_file) {
      auto r = s.Wait_For_Text("ADD A ROUND");
      if (!r) return r;
      r = s.Wait_Idle();
      if (!r) return r;
      s.Send(keys::Enter);
    }
    auto r = s.Wait_For_Text("MAPLE RIDGE");
    if (!r) return r;
    r = s.Wait_Idle();
    if (!r) return r;
    s.Send(keys::Down);
    r = s.Wait_Idle();
    if (!r) return r;
    s.Send(keys::Enter);
    r = s.Wait_For_Text("COLLECTION SCREEN");
    return r ? s.Wait_Idle() : r;
  }
  // Leaves the form with Esc and answers the save question with the word at position n.
  static ::testing::AssertionResult Save(Session& s, int word = 1) {
    s.Send(keys::Esc);
    auto r = s.Wait_For_Text("Save this round?");
    if (!r) return r;
    r = s.Wait_Idle();
    if (!r) return r;
    for (int i = 1; i < word; ++i) s.Send(keys::Right);
    s.Send(keys::Enter);
    return s.Wait_Idle();
  }
};

// The front and back nine as typed: gross, putts, fairway (Y/N) per hole.
const int kGross[18] = {5, 4, 3, 6, 4, 5, 2, 4, 5, 4, 3, 5, 5, 4, 4, 3, 5, 6};
const int kPutts[18] = {2, 2, 1, 2, 2, 3, 1, 2, 2, 2, 1, 2, 2, 2, 2, 2, 3, 2};
const char kFairway[18] = {'Y', 'N', 'Y', 'Y', 'N', 'Y', 'N', 'Y', 'Y', 'Y', 'N', 'N', 'Y', 'Y', 'N', 'N', 'Y', 'Y'};

std::string Row_Keys(int first, int what) {
  std::string k;
  for (int h = first; h < first + 9; ++h) {
    if (what == 0) k += std::to_string(kGross[h - 1]) + "\r";
    if (what == 1) k += std::to_string(kPutts[h - 1]) + "\r";
    if (what == 2) k += kFairway[h - 1];  // the list under the field takes the letter and moves on
  }
  return k;
}

// Checks the saved round typed by Type_Jane_Doe (with the edit of hole 4 when edited).
void Expect_Jane_Doe(const std::string& r, bool edited) {
  ASSERT_EQ(r.size(), 366u);
  EXPECT_EQ(Text_At(r, off::CourseName), "HERON CREEK GOLF CLUB");
  EXPECT_EQ(Text_At(r, off::CourseFile), "COURSE.DAT");
  EXPECT_EQ(Text_At(r, off::DatePlayed), "041494");
  EXPECT_EQ(Text_At(r, off::PlayerName), "Jane Doe");
  EXPECT_EQ(r[off::Gender], 'F');
  EXPECT_EQ(r[off::Tees], 'B');
  EXPECT_EQ(U16(r, off::Conditions), 2);   // Windy
  EXPECT_EQ(U16(r, off::Temperature), 2);  // 80's
  EXPECT_EQ(U16(r, off::PlayType), 2);     // Match
  for (int h = 1; h <= 18; ++h) {
    int gross = edited && h == 4 ? 5 : kGross[h - 1];
    EXPECT_EQ(r[off::Gross + size_t(h - 1)], gross) << h;
    EXPECT_EQ(r[off::Putts + size_t(h - 1)], kPutts[h - 1]) << h;
    bool par3 = kPar[h - 1] == 3;
    EXPECT_EQ(r[off::Fairway + size_t(h - 1)], kFairway[h - 1] == 'Y' && !par3 ? 1 : 0) << h;
    EXPECT_EQ(r[off::Spl + 6 * size_t(h - 1)], 0) << h;
  }
  // Greens in regulation (ladies' par 5 on hole 1): all but holes 3, 4, 11, 12 and 18.
  const int kRegulation[18] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0};
  for (int h = 1; h <= 18; ++h) {
    int reg = edited && h == 4 ? 1 : kRegulation[h - 1];  // par 5 in 5 with 2 putts
    EXPECT_EQ(r[off::Regulation + size_t(h - 1)], reg) << h;
  }
  EXPECT_EQ(r[off::LongForm], 0);
  EXPECT_EQ(r[off::HolesPlayed], 18);
  EXPECT_EQ(uint8_t(r[off::TotalGross]), edited ? 76 : 77);
  // 0 became the first save's total; the edit derives it again from the new scores.
  EXPECT_EQ(uint8_t(r[off::AdjustedScore]), edited ? 76 : 77);
  EXPECT_EQ(r[off::TotalPutts], 35);
  EXPECT_EQ(r[off::TotalFairways], 10);
  EXPECT_EQ(r[off::TotalRegulations], edited ? 14 : 13);
  EXPECT_EQ(Real_At(r, off::CashSpent), 45.5);
  EXPECT_EQ(Real_At(r, off::BetsWonLost), -20);
  EXPECT_EQ(r.substr(off::HoursPlayed, 6), Real(18 * 14 / 60.0));
  EXPECT_EQ(r.substr(off::CourseRating, 6), Real(72.0));
  EXPECT_EQ(uint8_t(r[off::Slope]), 131);
  // DE E B P B DB TB M S L G
  std::vector<int> scoring(11);
  for (int k = 0; k <= 10; ++k) scoring[size_t(k)] = r[off::Scoring + size_t(k)];
  EXPECT_EQ(scoring, (edited ? std::vector<int>{0, 0, 1, 13, 4, 0, 0, 0, 2, 2, 2}
                             : std::vector<int>{0, 0, 1, 12, 5, 0, 0, 0, 2, 2, 2}));
  EXPECT_EQ(I16(r, off::ParStrokes), 11);
  EXPECT_EQ(I16(r, off::ParStrokes + 2), 39);
  EXPECT_EQ(I16(r, off::ParStrokes + 4), edited ? 26 : 27);
  EXPECT_EQ(I16(r, off::ParStrokes + 6), 0);
  EXPECT_EQ(I16(r, off::ParOverUnder), -1);
  EXPECT_EQ(I16(r, off::ParOverUnder + 2), 3);
  EXPECT_EQ(I16(r, off::ParOverUnder + 4), edited ? 1 : 2);
  EXPECT_EQ(I16(r, off::ParPutts), 5);
  EXPECT_EQ(I16(r, off::ParPutts + 2), 20);
  EXPECT_EQ(I16(r, off::ParPutts + 4), 10);
  EXPECT_EQ(r.substr(off::Par3Count, 6), std::string("\x04\x00\x09\x00\x05\x00", 6));
  EXPECT_EQ(I16(r, off::Par3Distance), 1637);
  EXPECT_EQ(I16(r, off::Par4Distance), 3689);
  EXPECT_EQ(I16(r, off::Par5Distance), 2045);
}

// Types Jane Doe's round into the short form from its first field, as a person types it.
::testing::AssertionResult Type_Jane_Doe(Session& s) {
  auto t = [&](std::string_view k) { s.Send(k); return s.Wait_Idle(); };
  ::testing::AssertionResult r = ::testing::AssertionSuccess();
  if (!(r = t("Jane Doe\r"))) return r;  // player name
  if (!(r = t("f\r"))) return r;         // gender, upper-cased
  if (!(r = t("041494\r"))) return r;    // date: the month fills and moves on by itself
  if (!(r = t("B\r"))) return r;         // tees
  if (!(r = t("\r"))) return r;          // adjusted score left at 0
  if (!(r = t("W"))) return r;           // conditions from the list under the field: Windy
  if (!(r = t("8"))) return r;           // temperature: 80's
  if (!(r = t("M"))) return r;           // play type: Match
  for (int what = 0; what < 3; ++what)
    if (!(r = t(Row_Keys(1, what)))) return r;
  for (int what = 0; what < 3; ++what)
    if (!(r = t(Row_Keys(10, what)))) return r;
  if (!(r = t("45.50\r"))) return r;  // cash
  if (!(r = t("-20\r"))) return r;    // bets
  return t("\r");                     // hours left at 0
}

}  // namespace

TEST_F(Rounds, NewFileShortFormRoundSavedAndEdited) {
  Config("");
  {
    Session s(Options());
    ASSERT_TRUE(Main_Menu(s));
    s.Send("R");
    // No round file named yet: the name prompt at once.
    ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
    ASSERT_TRUE(Type(s, "jane\r"));
    ASSERT_TRUE(Round_Menu(s));
    EXPECT_NE(s.Row_Text(4).find("jane.GLF"), std::string::npos) << s.Describe();
    EXPECT_EQ(Line(4), "jane.GLF");
    ASSERT_TRUE(Open_Add(s, true));
    // Round 1 of a new file: the form starts at the player name, the course and number shown.
    EXPECT_EQ(s.Row_Text(3, 10, 13), "   1");
    EXPECT_EQ(s.Row_Text(3, 31, 51), "HERON CREEK GOLF CLUB");
    EXPECT_EQ(s.Row_Text(9, 8, 14), "\xC3\xC4\xC4\xC4\xC4\xC4\xC5") << s.Describe();
    EXPECT_EQ(s.Row_Text(10, 8, 14), "\xB3   0 \xB3");
    ASSERT_TRUE(Type_Jane_Doe(s));
    // The running sums as typed (the par-3 fairway still counted on the form).
    EXPECT_EQ(s.Row_Text(10, 64, 66), " 38");
    EXPECT_EQ(s.Row_Text(16, 70, 72), " 77");
    EXPECT_EQ(s.Row_Text(17, 70, 72), " 35");
    EXPECT_EQ(s.Row_Text(12, 64, 66), "  6");
    ASSERT_TRUE(Save(s, 1));
    ASSERT_TRUE(Round_Menu(s));
    ASSERT_TRUE(Quit(s));
    EXPECT_EQ(s.Exit_Code(), 0);
  }
  std::string file = Read("jane.GLF");
  ASSERT_EQ(file.size(), 2u * 366);
  Expect_Jane_Doe(file.substr(366), false);
  // The course's use was counted once; the other course is as it was.
  std::string courses = Read("COURSE.DAT");
  EXPECT_EQ(U16(courses, 336 + 334), 6);
  EXPECT_EQ(U16(courses, 2 * 336 + 334), 9);

  // Edit round 1: hole 4 from 6 to 5, EDIT at the save question, then YES.
  {
    Session s(Options());
    ASSERT_TRUE(Main_Menu(s));
    s.Send("R");
    ASSERT_TRUE(Round_Menu(s));
    s.Send("A");
    ASSERT_TRUE(s.Wait_For_Text("ADD A ROUND"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_TRUE(s.Has_Text("  1:HERON CREEK G\xB3" "041494\xB3" "18\xB3 77")) << s.Describe();
    ASSERT_TRUE(Type(s, keys::Down));
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_For_Text("COLLECTION SCREEN"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_EQ(s.Row_Text(1, 38, 45), "Jane Doe");
    // Round 1 starts at the name: Enter through name, gender, date, tees, adjusted score and
    // the three lists, then the gross of holes 1 to 3.
    ASSERT_TRUE(Type(s, "\r\r\r\r\r\r\r\r"));
    ASSERT_TRUE(Type(s, "\r\r\r"));
    ASSERT_TRUE(Type(s, "5\r"));
    EXPECT_EQ(s.Row_Text(10, 64, 66), " 37");
    ASSERT_TRUE(Save(s, 3));  // EDIT: back to the form with every value kept
    ASSERT_TRUE(s.Wait_For_Text("COLLECTION SCREEN"));
    EXPECT_EQ(s.Row_Text(10, 29, 30), " 5");
    ASSERT_TRUE(Save(s, 1));
    ASSERT_TRUE(Round_Menu(s));
    ASSERT_TRUE(Quit(s));
  }
  file = Read("jane.GLF");
  ASSERT_EQ(file.size(), 2u * 366);  // replaced, not appended
  Expect_Jane_Doe(file.substr(366), true);
  EXPECT_EQ(U16(Read("COURSE.DAT"), 336 + 334), 6);  // an edit counts no use
}


namespace {

// Enter n times, waiting for the program after each group.
std::string Enters(int n) { return std::string(size_t(n), '\r'); }

}  // namespace

TEST_F(Rounds, LongFormWithSplCodes) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF", true);
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Open_Add(s, false));
  EXPECT_EQ(s.Row_Text(1, 1, 9), "LONG FORM");
  EXPECT_EQ(s.Row_Text(1, 38, 46), "Ann Smith");  // the name of round 1
  EXPECT_EQ(s.Row_Text(3, 10, 13), "   2");
  // Round 2 starts at the date: through date, tees, score and the three lists.
  ASSERT_TRUE(Type(s, Enters(6)));
  ASSERT_TRUE(Type(s, "4\r4\r4\r4\r4\r4\r4\r4\r4\r"));  // gross, front nine
  ASSERT_TRUE(Type(s, Enters(9)));                        // putts kept at 2
  ASSERT_TRUE(Type(s, Enters(9)));                        // fairways kept at No
  ASSERT_TRUE(Type(s, "\rBS\r\r\r\r\rAQ\r\r\r"));         // SPL codes of holes 1 to 9
  EXPECT_EQ(s.Row_Text(13, 9, 13), "     ");
  EXPECT_EQ(s.Row_Text(13, 15, 19), "BS   ");
  EXPECT_EQ(s.Row_Text(13, 45, 49), "AQ   ");
  ASSERT_TRUE(Save(s, 1));
  ASSERT_TRUE(Round_Menu(s));
  // The unknown code Q of hole 7 was warned about on the status row.
  EXPECT_NE(s.Transcript().find("WARNING:  Unknown SPL code (7)"), std::string::npos);
  EXPECT_EQ(s.Transcript().find("Unknown SPL code (2)"), std::string::npos);
  ASSERT_TRUE(Quit(s));
  std::string file = Read("ANN.GLF");
  ASSERT_EQ(file.size(), 3u * 366);
  std::string r = file.substr(2 * 366);
  EXPECT_EQ(Text_At(r, off::PlayerName), "Ann Smith");
  EXPECT_EQ(r[off::LongForm], 1);
  EXPECT_EQ(Text_At(r, off::Spl + 6 * 1), "BS");
  EXPECT_EQ(Text_At(r, off::Spl + 6 * 6), "AQ");
  EXPECT_EQ(r[off::HolesPlayed], 9);
  EXPECT_EQ(r[off::TotalGross], 36);
  EXPECT_EQ(r[off::TotalPutts], 18);  // the back nine's putts went with their empty gross
  EXPECT_EQ(r[off::Putts + 9], 0);
}

TEST_F(Rounds, NineHolesOnTheBackNine) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, Enters(6)));
  ASSERT_TRUE(Type(s, Enters(9 * 3)));  // the front nine left empty
  ASSERT_TRUE(Type(s, "4\r3\r4\r5\r4\r4\r3\r4\r5\r"));
  EXPECT_EQ(s.Row_Text(16, 64, 66), " 36");
  EXPECT_EQ(s.Row_Text(10, 64, 66), "  0");
  ASSERT_TRUE(Save(s, 1));
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Quit(s));
  std::string r = Read("ANN.GLF").substr(2 * 366);
  ASSERT_EQ(r.size(), 366u);
  EXPECT_EQ(r[off::HolesPlayed], 9);
  EXPECT_EQ(r[off::TotalGross], 36);
  EXPECT_EQ(r[off::TotalPutts], 18);
  for (int h = 1; h <= 9; ++h) EXPECT_EQ(r[off::Putts + size_t(h - 1)], 0) << h;
  double rating = Real_At(Read("COURSE.DAT"), 336 + 292 + 6);  // white
  EXPECT_EQ(r.substr(off::CourseRating, 6), Real(rating / 18 * 9));
  EXPECT_EQ(uint8_t(r[off::Slope]), 125);
  EXPECT_EQ(r.substr(off::Par3Count, 6), std::string("\x02\x00\x05\x00\x02\x00", 6));
  EXPECT_EQ(I16(r, off::Par3Distance), 311 + 316);
  EXPECT_EQ(I16(r, off::Par4Distance), 310 + 312 + 314 + 315 + 317);
  EXPECT_EQ(I16(r, off::Par5Distance), 313 + 318);
  EXPECT_EQ(r.substr(off::HoursPlayed, 6), Real(9 * 14 / 60.0));
}

// Every field typed at its bound, with the terminal made too small and then big again in the
// middle of the form.
TEST_F(Rounds, EveryFieldAtItsBoundThroughAResize) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, "\rR\r254\rS<T"));  // date kept, red tees, score 254, Soggy, < 60, Tournament
  std::string twenties;
  for (int h = 1; h <= 9; ++h) twenties += "20\r";
  ASSERT_TRUE(Type(s, twenties));
  s.Resize(20, 60);
  ASSERT_TRUE(s.Wait_For_Text("nlarge"));
  s.Resize(25, 80);
  ASSERT_TRUE(s.Wait_For_Text_At(10, 64, "180"));
  ASSERT_TRUE(s.Wait_For_Text("Total putts for hole."));
  ASSERT_TRUE(s.Wait_Idle());
  ASSERT_TRUE(Type(s, "5\r"));  // refused: the cursor stays in hole 1's putts
  ASSERT_TRUE(Type(s, "\x19" "4\r4\r4\r4\r4\r4\r4\r4\r4\rYYYYYYYYY"));
  ASSERT_TRUE(Type(s, twenties + "4\r4\r4\r4\r4\r4\r4\r4\r4\rYYYYYYYYY"));
  ASSERT_TRUE(Type(s, "999999.99\r-999.99\r9.9\r"));
  EXPECT_EQ(s.Row_Text(16, 70, 72), "360");
  EXPECT_EQ(s.Row_Text(17, 70, 72), " 72");
  EXPECT_EQ(s.Row_Text(18, 70, 72), " 18");
  ASSERT_TRUE(Save(s, 1));
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Transcript().find("Total gross of 360 stored as 255"), std::string::npos);
  ASSERT_TRUE(Quit(s));

  std::string r = Read("ANN.GLF").substr(2 * 366);
  ASSERT_EQ(r.size(), 366u);
  EXPECT_EQ(r[off::Tees], 'R');
  EXPECT_EQ(uint8_t(r[off::AdjustedScore]), 254);
  EXPECT_EQ(U16(r, off::Conditions), 5);
  EXPECT_EQ(U16(r, off::Temperature), 5);
  EXPECT_EQ(U16(r, off::PlayType), 3);
  for (int h = 0; h < 18; ++h) {
    EXPECT_EQ(r[off::Gross + size_t(h)], 20) << h + 1;
    EXPECT_EQ(r[off::Putts + size_t(h)], 4) << h + 1;
    EXPECT_EQ(r[off::Fairway + size_t(h)], kPar[h] == 3 ? 0 : 1) << h + 1;
    EXPECT_EQ(r[off::Regulation + size_t(h)], 0) << h + 1;
  }
  EXPECT_EQ(uint8_t(r[off::TotalGross]), 255);
  EXPECT_EQ(r[off::TotalPutts], 72);
  EXPECT_EQ(r[off::TotalFairways], 14);
  EXPECT_EQ(r[off::TotalRegulations], 0);
  EXPECT_EQ(r[off::HolesPlayed], 18);
  EXPECT_EQ(r.substr(off::Scoring, 11), std::string("\0\0\0\0\0\0\0\x12\0\0\0", 11));
  EXPECT_EQ(I16(r, off::ParStrokes), 80);
  EXPECT_EQ(I16(r, off::ParStrokes + 2), 200);
  EXPECT_EQ(I16(r, off::ParStrokes + 4), 80);
  EXPECT_EQ(I16(r, off::ParOverUnder), 68);
  EXPECT_EQ(I16(r, off::ParOverUnder + 2), 160);
  EXPECT_EQ(I16(r, off::ParOverUnder + 4), 60);
  EXPECT_EQ(I16(r, off::ParPutts + 2), 40);
  EXPECT_EQ(I16(r, off::Par3Distance), 203 + 207 + 211 + 216);
  EXPECT_NEAR(Real_At(r, off::CashSpent), 999999.99, 1e-6);
  EXPECT_NEAR(Real_At(r, off::BetsWonLost), -999.99, 1e-9);
  EXPECT_NEAR(Real_At(r, off::HoursPlayed), 9.9, 1e-9);
  EXPECT_EQ(r.substr(off::CourseRating, 6), Real(68.4 / 18 * 18));
  EXPECT_EQ(uint8_t(r[off::Slope]), 117);
}

// Esc (and F10) at each step of an add leaves without saving.
TEST_F(Rounds, EscAtEveryStepSavesNothing) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  const std::string before = Read("ANN.GLF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  // The round list.
  s.Send("A");
  ASSERT_TRUE(s.Wait_For_Text("ADD A ROUND"));
  ASSERT_TRUE(Type(s, keys::Esc));
  ASSERT_TRUE(Round_Menu(s));
  // The course list: no use counted.
  const std::string courses = Read("COURSE.DAT");
  s.Send("A");
  ASSERT_TRUE(s.Wait_For_Text("ADD A ROUND"));
  ASSERT_TRUE(Type(s, keys::Enter));
  ASSERT_TRUE(s.Wait_For_Text("MAPLE RIDGE"));
  ASSERT_TRUE(Type(s, keys::Esc));
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_EQ(Read("COURSE.DAT"), courses);
  // The form left at once: no question.
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, keys::Esc));
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_EQ(s.Transcript().find("Save this round?"), std::string::npos);
  // Esc at the save question: nothing saved, no notice.
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, Enters(6) + "4\r"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("Save this round?"));
  ASSERT_TRUE(s.Wait_Idle());
  ASSERT_TRUE(Type(s, keys::Esc));
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_EQ(s.Transcript().find("NOT SAVED"), std::string::npos);
  // F10 (abort) in a score leaves the form; NO at the question.
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, Enters(6) + "4\r"));
  s.Send(keys::F(10));
  ASSERT_TRUE(s.Wait_For_Text("Save this round?"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Right);
  s.Send(keys::Enter);
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Transcript().find(" NOT SAVED"), std::string::npos);
  ASSERT_TRUE(Quit(s));
  EXPECT_EQ(Read("ANN.GLF"), before);
}

TEST_F(Rounds, HelpOnAGrossField) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Open_Add(s, false));
  ASSERT_TRUE(Type(s, Enters(6)));  // to the gross of hole 1
  EXPECT_TRUE(s.Has_Text("Total strokes for hole.   F1 for more.")) << s.Describe();
  s.Send(keys::F(1));
  ASSERT_TRUE(s.Wait_For_Text("GROSS SCORE"));
  ASSERT_TRUE(s.Wait_For_Text("The strokes you took on the hole"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("GROSS SCORE"));
  ASSERT_TRUE(s.Wait_Idle());
  // Still in the field: cleared (Ctrl-Y) and 5 typed, it is hole 1's score.
  ASSERT_TRUE(Type(s, "\x19" "5\r"));
  EXPECT_EQ(s.Row_Text(10, 64, 66), "  5");
  ASSERT_TRUE(Save(s, 2));  // NO
  ASSERT_TRUE(Round_Menu(s));
  ASSERT_TRUE(Quit(s));
  EXPECT_EQ(Read("ANN.GLF").size(), 2u * 366);
}

TEST_F(Rounds, SummaryThroughTheListerAndTheViewer) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  std::string viewer = dir + "/viewer.sh";
  Write("viewer.sh", "#!/bin/sh\ncp \"$1\" seen.txt\necho \"$#:$1\" > args.txt\n");
  fs::permissions(viewer, fs::perms::owner_all);
  Config("ANN.GLF", false, viewer);
  Write("debug", "");  // the diagnostic notices name each step
  {
    Session s(Options());
    ASSERT_TRUE(Main_Menu(s));
    s.Send("R");
    ASSERT_TRUE(Round_Menu(s));
    s.Send("U");
    ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
    ASSERT_TRUE(s.Wait_For_Text("FORM TYPE \x10 SHORT"));
    ASSERT_TRUE(s.Wait_Idle());
    s.Send("S");
    ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
    ASSERT_TRUE(s.Wait_Idle());
    EXPECT_EQ(Read("args.txt"), "1:@\n");
    EXPECT_NE(Read("seen.txt").find("HERON CREEK"), std::string::npos) << Read("seen.txt");
    EXPECT_FALSE(fs::exists(fs::path(dir) / "@"));
    // (The screen is sent before each program starts; the notices then stand on it.)
    EXPECT_NE(s.Transcript().find(" Executing ROUNDLST ANN /@"), std::string::npos);
    EXPECT_NE(s.Transcript().find(" Executing " + viewer + " @"), std::string::npos);
    s.Send("X");
    ASSERT_TRUE(Round_Menu(s));
    ASSERT_TRUE(Quit(s));
  }
  // Without a viewer: the lister runs, then the notice names the missing viewer.
  fs::remove(fs::path(dir) / "seen.txt");
  fs::remove(fs::path(dir) / "debug");
  Config("ANN.GLF", false, "");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("U");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("S");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Transcript().find(" ERROR:  not available."), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "seen.txt"));
}

// A round file whose name holds blanks reaches the lister whole; a viewer configured with
// options of its own is found and gets them.
TEST_F(Rounds, SummaryOfAFileWithBlanksInItsName) {
  Write("Ann Smith 94.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Write("viewer.sh", "cp \"$1\" seen.txt\n");
  Config("Ann Smith 94.GLF", false, "/bin/sh " + dir + "/viewer.sh");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("U");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("S");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  std::string seen = Read("seen.txt");
  EXPECT_NE(seen.find("HERON CREEK"), std::string::npos) << seen;
  EXPECT_FALSE(fs::exists(fs::path(dir) / "@"));
}

TEST_F(Rounds, SummaryThatCannotBeWrittenStartsNoViewer) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Write("viewer.sh", "#!/bin/sh\ntouch seen.txt\n");
  fs::permissions(dir + "/viewer.sh", fs::perms::owner_all);
  Config("ANN.GLF", false, dir + "/viewer.sh");
  fs::create_directory(fs::path(dir) / "@");  // the lister cannot make its report
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("U");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("S");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Transcript().find("The summary file @ could not be written."), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "seen.txt"));
  EXPECT_TRUE(fs::is_directory(fs::path(dir) / "@"));
  EXPECT_FALSE(s.Exited());
}

TEST_F(Rounds, CalendarAndFormToggle) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("U");
  ASSERT_TRUE(s.Wait_For_Text("Toggle to long data form"));
  ASSERT_TRUE(s.Wait_Idle());
  // The calendar at column 10, row 3, yellow on blue, until Esc.
  s.Send("P");
  ASSERT_TRUE(s.Wait_For_Text("ESC to Exit"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Row_Text(7, 12, 40).find(" Sun Mon Tue Wed Thu Fri Sat"), std::string::npos) << s.Describe();
  EXPECT_EQ(s.Attr(7, 13), 0x1E);
  EXPECT_EQ(s.Attr(3, 10), 0x1E);  // the window from column 10, row 3
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("ESC to Exit"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("T");
  ASSERT_TRUE(s.Wait_For_Text("Toggle short form"));
  ASSERT_TRUE(s.Wait_For_Text("FORM TYPE \x10 LONG"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(Line(5), "FORM=LONG");
  s.Send("X");
  ASSERT_TRUE(Round_Menu(s));
  // The next round is entered in the long form.
  ASSERT_TRUE(Open_Add(s, false));
  EXPECT_EQ(s.Row_Text(1, 1, 9), "LONG FORM");
}

// The name prompt ends itself at its eighth character: what came in the same burst of typing
// (typed quickly, or pasted) is dropped, not taken by the menu as its hot letters.
TEST_F(Rounds, KeysThatComeWithTheEighthCharacterOfANameAreDropped) {
  Config("");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("abcdefghun");  // one write: u would open the round utilities, n the name prompt
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Row_Text(4).find("abcdefgh.GLF"), std::string::npos) << s.Describe();
  EXPECT_FALSE(s.Has_Text("* ROUND UTILS *")) << s.Describe();
  EXPECT_FALSE(s.Has_Text("Enter the new file name")) << s.Describe();
  EXPECT_EQ(Line(4), "abcdefgh.GLF");

  s.Send("N");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("tournament");  // pasted: n and t are hot letters of the round menu
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Row_Text(4).find("tourname.GLF"), std::string::npos) << s.Describe();
  EXPECT_FALSE(s.Has_Text("Enter the new file name")) << s.Describe();
  EXPECT_EQ(Line(4), "tourname.GLF");
  // Keys typed after the menu came are its own again.
  s.Send("N");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
}

TEST_F(Rounds, ARoundFileThatFailsTheTestIsRefused) {
  Write("GOOD.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  std::string bad = Round("Bob", "HERON CREEK GOLF CLUB");
  bad[off::HolesPlayed] = 0;
  Write("BAD.GLF", std::string(366, '\0') + bad);
  Config("GOOD.GLF");
  std::string before = Read("PLG.DEF");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("N");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("bad\r");
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Transcript().find(" GLF FILE FORMAT INVALID.  Possible remedy:  Try FIXOLDG.EXE"), std::string::npos);
  EXPECT_NE(s.Row_Text(4).find("GOOD.GLF"), std::string::npos) << s.Describe();
  EXPECT_EQ(Read("PLG.DEF"), before);
  // Enter on the empty name keeps the file too.
  s.Send("N");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("\r");
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Row_Text(4).find("GOOD.GLF"), std::string::npos);
  EXPECT_EQ(Line(4), "GOOD.GLF");
}

// A save that cannot be written, and a course file that went away, leave the round file as
// it was and the program running.
TEST_F(Rounds, FailuresLeaveTheRoundFileAsItWas) {
  Write("ANN.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("ANN.GLF");
  const std::string before = Read("ANN.GLF");
  // A save that fails asks again, the round kept.
  auto add_and_fail = [&](Session& s) {
    ASSERT_TRUE(Open_Add(s, false));
    ASSERT_TRUE(Type(s, Enters(6)));
    ASSERT_TRUE(Type(s, "4\r"));
    ASSERT_TRUE(Save(s, 1));
    EXPECT_TRUE(s.Has_Text("Save this round?")) << s.Describe();
  };

  // Read-only (for root, whom permissions do not stop: immutable).
  std::string path = dir + "/ANN.GLF";
  bool locked = ::geteuid() == 0 ? std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0
                                 : (fs::permissions(path, fs::perms::owner_read), true);
  if (locked) {
    Session s(Options());
    ASSERT_TRUE(Main_Menu(s));
    s.Send("R");
    ASSERT_TRUE(Round_Menu(s));
    add_and_fail(s);
    EXPECT_NE(s.Transcript().find("I/O ERROR opening ANN.GLF  Round NOT saved"), std::string::npos);
    EXPECT_FALSE(s.Exited());
    EXPECT_EQ(Read("ANN.GLF"), before);
    // Writable again: YES saves the round that was typed.
    std::system(("chattr -i " + path + " 2>/dev/null").c_str());
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    s.Send(keys::Enter);
    ASSERT_TRUE(Round_Menu(s));
    ASSERT_TRUE(Quit(s));
    std::string file = Read("ANN.GLF");
    ASSERT_EQ(file.size(), 3u * 366);
    EXPECT_EQ(file.substr(0, 2 * 366), before);
    EXPECT_EQ(file[2 * 366 + off::Gross], 4);
    Write("ANN.GLF", before);
  }

  // A full disk: the file may not grow by a round.
  {
    std::optional<platform::testing::File_Size_Limit> limit(std::in_place, before.size() + 100);  // inherited by the program
    std::unique_ptr<Session> s;
    try {
      s = std::make_unique<Session>(Options());
    } catch (...) {
    }
    limit.reset();
    ASSERT_TRUE(s);
    ASSERT_TRUE(Main_Menu(*s));
    s->Send("R");
    ASSERT_TRUE(Round_Menu(*s));
    add_and_fail(*s);
    EXPECT_NE(s->Transcript().find("I/O ERROR writing ANN.GLF  Round NOT saved"), std::string::npos);
    s->Send(keys::Right);  // NO
    s->Send(keys::Enter);
    ASSERT_TRUE(Round_Menu(*s));
    ASSERT_TRUE(Quit(*s));
    EXPECT_EQ(s->Exit_Code(), 0);
    EXPECT_EQ(Read("ANN.GLF"), before);
  }

  // The course file goes while its list is shown.
  {
    Session s(Options());
    ASSERT_TRUE(Main_Menu(s));
    s.Send("R");
    ASSERT_TRUE(Round_Menu(s));
    s.Send("A");
    ASSERT_TRUE(s.Wait_For_Text("ADD A ROUND"));
    ASSERT_TRUE(Type(s, keys::Enter));
    ASSERT_TRUE(s.Wait_For_Text("MAPLE RIDGE"));
    ASSERT_TRUE(s.Wait_Idle());
    fs::remove(fs::path(dir) / "COURSE.DAT");
    s.Send(keys::Enter);
    ASSERT_TRUE(Round_Menu(s));
    EXPECT_NE(s.Transcript().find("OOPS!  Course not found in COURSE.DAT"), std::string::npos);
    ASSERT_TRUE(Quit(s));
    EXPECT_EQ(Read("ANN.GLF"), before);
  }
}

TEST_F(Rounds, EscAtTheNamePromptPicksAFile) {
  // A long lower-case name: the file picked is the file used, whole.
  Write("golf-2024.glf", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Config("");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  s.Send("R");
  ASSERT_TRUE(s.Wait_For_Text("Enter the new file name and then press ENTER or hit ESC."));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("golf-2024"));
  ASSERT_TRUE(s.Wait_Idle());
  ASSERT_TRUE(Type(s, keys::Down));  // past ".."
  s.Send(keys::Enter);
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_NE(s.Row_Text(4).find("golf-2024.glf"), std::string::npos) << s.Describe();
  EXPECT_EQ(Line(4), "golf-2024.glf");
  // Its rounds are the ones listed.
  s.Send("A");
  ASSERT_TRUE(s.Wait_For_Text("  1:HERON CREEK G"));
}

// Names from the file system in UTF-8 show in every header as the picker shows them: one
// code-page letter for each UTF-8 letter, never its bytes one by one.
TEST_F(Rounds, Utf8NamesShowAsThePickerShowsThem) {
  Write("J\xC3\xBCrgen/M\xC3\xBCller.GLF", std::string(366, '\0') + Round("Ann Smith", "HERON CREEK GOLF CLUB"));
  Write("PLG.DEF", "M\xC3\xBCller.DAT\r\nJ\xC3\xBCrgen/\r\nOFF\r\n");
  Session s(Options());
  ASSERT_TRUE(Main_Menu(s));
  EXPECT_EQ(s.Row_Text(4, 5, 31), "COURSE FILE \x10    M\x81ller.DAT") << s.Describe();
  EXPECT_EQ(s.Row_Text(5, 5, 28), "DATA PATH   \x10    J\x81rgen/") << s.Describe();
  EXPECT_EQ(s.Char(3, 32), 0xBB);  // the window as wide as the name's letters need
  // No round file yet: Esc at the name prompt opens the picker, which shows the name right.
  s.Send("R");
  ASSERT_TRUE(s.Wait_For_Text("or ESC to select"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("M\x81ller.GLF"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Down);  // past ".."
  s.Send(keys::Enter);
  ASSERT_TRUE(Round_Menu(s));
  EXPECT_EQ(Line(4), "M\xC3\xBCller.GLF");  // stored as the file system names it
  EXPECT_EQ(s.Row_Text(4, 5, 26), "GLF FILE  \x10 M\x81ller.GLF") << s.Describe();
  EXPECT_EQ(s.Row_Text(5, 5, 23), "DATA PATH \x10 J\x81rgen/") << s.Describe();
  EXPECT_FALSE(s.Has_Text("\xC3"));
  s.Send("U");
  ASSERT_TRUE(s.Wait_For_Text("view .glf Summary on screen"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(4, 5, 33), "GLF FILE  \x10 J\x81rgen/M\x81ller.GLF") << s.Describe();
  s.Send("X");
  ASSERT_TRUE(Round_Menu(s));
  s.Send("X");
  ASSERT_TRUE(Main_Menu(s));
  s.Send("C");
  ASSERT_TRUE(s.Wait_For_Text("* COURSE MENU *"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(4, 5, 31), "COURSE FILE \x10    M\x81ller.DAT") << s.Describe();
  EXPECT_EQ(s.Row_Text(5, 5, 28), "DATA PATH   \x10    J\x81rgen/") << s.Describe();
}
