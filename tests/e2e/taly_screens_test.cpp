// TALY's screens on a terminal, over a data directory the test writes: the dashboard against
// the library's figures, a filter typed and given up, a trend plot of a known series, the
// stroke-index editor, an export read back and the report page parsed.
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/course_file.h"
#include "data/round_file.h"
#include "data/round_statistics.h"
#include "stats/round_handicap.h"
#include "stats/round_set.h"
#include "stats/summary.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

using harness::Session;
namespace keys = harness::keys;

// The pars add up to 72, 36 for each nine. Round counts the strokes over par from that number, so
// a change here needs one there.
constexpr int kPars[18] = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};
// The 18-hole rounds at the course, in play order, and their gross scores.
const int kGross[] = {80, 90, 100, 85, 95, 88};

// Builds the one course of these tests, with the same pars for men and women. The record's holes
// count from 1 and kPars from 0, hence the h - 1.
data::CourseRecord Course() {
  data::CourseRecord c;
  c.Name.assign("TEST LINKS");
  for (int h = 1; h <= 18; ++h) {
    c.MensPar[h] = uint16_t(kPars[h - 1]);
    c.LadiesPar[h] = uint16_t(kPars[h - 1]);
    // Par times 100 plus the hole number gives each hole a distance of its own: 401 on hole 1, 303
    // on hole 3.
    c.BlueDistance[h] = c.WhiteDistance[h] = c.RedDistance[h] = uint16_t(kPars[h - 1] * 100 + h);
  }
  for (int t = 1; t <= 3; ++t) c.Ratings[t] = data::SixByteReal::From_Double(70.0), c.Slopes[t] = 120;
  // Called last, when the pars, distances, ratings and slopes it may draw on are filled in.
  data::Total_Course(c);
  return c;
}

// A round of the given gross: par on every hole and the strokes over par spread from hole 1.
data::RoundRecord Round(const data::CourseRecord& c, const std::string& course, const std::string& date, int gross) {
  data::RoundRecord r;
  r.CourseName.assign(course);
  r.CourseFile.assign("COURSE.DAT");
  r.DatePlayed.assign(date);
  r.HolesPlayed = 18;
  r.PlayerName.assign("Tess Tee");
  r.Gender = 'M';
  r.Tees = 'W';
  // 72 is the sum of kPars. The gross must not be below it: for 70 the spread below would add
  // nothing and the holes would still come to 72.
  int over = gross - 72;
  for (int h = 1; h <= 18; ++h) {
    // Every hole gets the whole share and the first holes one stroke more for the remainder. A
    // gross of 80 is 8 over: one extra on holes 1 to 8. A gross of 100 is 28 over: two extra on
    // holes 1 to 10 and one on the rest.
    int extra = over / 18 + (h <= over % 18 ? 1 : 0);
    r.Gross[h] = uint8_t(kPars[h - 1] + extra);
    r.Putts[h] = 2;
    r.Fairway[h] = h % 2;
  }
  r.CourseRating = data::SixByteReal::From_Double(70.0);
  r.Slope = 120;
  // The derived figures come from the scores, putts, rating and slope, so this follows all of
  // them.
  data::Derive_Round_Statistics(r, c, true);
  return r;
}

// A fresh directory for each test with a course file, a round file and the PLG.DEF that names
// both. The constructor writes the files, so a test that wants other contents changes them before
// it starts TALY.
struct Data_Dir {
  harness::Temp_Dir tmp;
  Data_Dir() {
    data::CourseRecord c = Course();
    // Both data files begin with one record of zero bytes; the first real record stands after it.
    std::string courses(data::CourseRecord::kSize, '\0');
    data::CourseRecord::Bytes b = c.Encode();
    courses.append(b.begin(), b.end());
    tmp.Write("COURSE.DAT", courses);
    std::string rounds(data::RoundRecord::kSize, '\0');
    int day = 1;
    for (int g : kGross) {
      char date[16];
      // Month, day, year in six digits: the rounds of kGross run from 050125 to 050625, one a day
      // in the order of the array.
      std::snprintf(date, sizeof date, "05%02d25", day++);
      data::RoundRecord::Bytes rb = Round(c, "TEST LINKS", date, g).Encode();
      rounds.append(rb.begin(), rb.end());
    }
    // The seventh and latest round names a course that COURSE.DAT lacks. It causes the notice at
    // the start and makes the difference between 6 and 7 rounds under a course filter.
    data::RoundRecord::Bytes lost = Round(c, "NOWHERE CC", "052025", 99).Encode();
    rounds.append(lost.begin(), lost.end());
    tmp.Write("ROUNDS.GLF", rounds);
    // The second line, the data path, is empty, so the bare file names are looked up in the
    // directory TALY runs in.
    tmp.Write("PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\nROUNDS.GLF\r\nFORM=SHORT\r\n");
  }
  std::string Path(const std::string& name) const { return (tmp.dir / name).string(); }
  // Loads the same files through the library, which gives the tests their expected figures without
  // a copy of the arithmetic.
  stats::Round_Set Set() const {
    stats::Load_Options o;
    o.round_files = {Path("ROUNDS.GLF")};
    o.course_file = Path("COURSE.DAT");
    o.data_path = tmp.dir.string() + "/";
    stats::Round_Set set;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this method has to return a
    // set.
    EXPECT_EQ(stats::Load_Round_Set(o, &set), 0);
    return set;
  }
};

harness::Options Taly(const Data_Dir& d, std::vector<std::string> args = {}) {
  harness::Options o;
  o.argv = {harness::Bin("taly")};
  for (std::string& a : args) o.argv.push_back(a);
  // The working directory is where PLG.DEF and the files it names are found.
  o.cwd = d.tmp.dir.string();
  o.env = {{"PLG_TIME_SCALE", "0"}};
  return o;
}

// Rounds as printf does, so a figure is compared in the digits the screen shows: 89.666 with one
// decimal becomes 89.7.
std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Past the notice of the missing course, at the main menu.
void Start(Session& s) {
  // The notice lies in front of the menu and must be closed before any menu key. A failed ASSERT
  // leaves this helper alone; the calling test runs on.
  ASSERT_TRUE(s.Wait_For_Text("NOWHERE CC"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));
}

// From the main menu: the rounds as CSV, to the name typed.
void Export_Rounds(Session& s, const std::string& name) {
  // Starts at the main menu and stops once the name is entered. The caller waits for the outcome,
  // as the export may be refused.
  s.Send("e");
  ASSERT_TRUE(s.Wait_For_Text("ROUNDS.CSV"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Enter file name"));
  s.Send(name);
  s.Send(keys::Enter);
}

TEST(Taly_Screens, DashboardShowsTheLibraryFiguresAndAFilterTypedThenGivenUp) {
  Data_Dir d;
  stats::Round_Set set = d.Set();
  // An empty filter selects all seven rounds, the same ones the dashboard starts with.
  std::vector<int> all = stats::Select(set, {});
  stats::Summary sum = stats::Summarize(set, all);
  std::vector<stats::Golfer_Handicap> golfers = stats::Handicaps_By_File(set, all);
  // All the rounds carry one player's name, so one handicap is expected; golfers[0] below relies
  // on it.
  ASSERT_EQ(golfers.size(), 1u);

  Session s(Taly(d));
  Start(s);
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("* DASHBOARD *"));
  ASSERT_TRUE(s.Wait_For_Text("7 of 7 rounds"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(s.Has_Text("Filter: all rounds"));
  // Row by row, the library's figures where the dashboard puts them.
  EXPECT_NE(s.Row_Text(6).find(Fixed(sum.eighteen.average, 1)), std::string::npos) << s.Screen_Text();
  // The best score is the 80 of the first round, hence the fixed date beside it.
  EXPECT_NE(s.Row_Text(7).find(std::to_string(sum.eighteen.best) + " 05/01/25"), std::string::npos);
  EXPECT_NE(s.Row_Text(4).find(Fixed(sum.greens.Percent(), 1) + " %"), std::string::npos);
  EXPECT_NE(s.Row_Text(7).find(Fixed(sum.one_putts.Percent(), 1) + " %"), std::string::npos);
  EXPECT_NE(s.Row_Text(19).find(std::to_string(sum.distribution[4])), std::string::npos) << s.Row_Text(19);  // bogeys
  const stats::Handicap_Result& h = golfers[0].result;
  ASSERT_TRUE(h.index.has_value());
  // The index is held in tenths: 104 would read 10.4. This way of splitting it holds for values of
  // zero and above.
  std::string index = std::to_string(*h.index / 10) + "." + std::to_string(*h.index % 10);
  EXPECT_NE(s.Row_Text(15).find("Index " + index), std::string::npos) << s.Row_Text(15);

  // A course typed in the filter, then Esc: the old filter stays.
  s.Send("f");
  ASSERT_TRUE(s.Wait_For_Text("FILTER"));
  // The filter opens on the start date; one Down leads to the end date and two to the course.
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send("TEST");
  ASSERT_TRUE(s.Wait_For_Text("TEST"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("Date from"));
  ASSERT_TRUE(s.Wait_For_Text("Filter: all rounds"));
  ASSERT_TRUE(s.Wait_For_Text("7 of 7 rounds"));

  // Typed and applied: the figures of that course alone.
  s.Send("f");
  ASSERT_TRUE(s.Wait_For_Text("Date from"));
  s.Send(keys::Down);
  s.Send(keys::Down);
  // Typed in small letters, it still has to find TEST LINKS. Six rounds match and the one at
  // NOWHERE CC drops out.
  s.Send("test");
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("course test..."));
  ASSERT_TRUE(s.Wait_For_Text("6 of 7 rounds"));
  // The index stays the golfer's, of all his rounds.
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Row_Text(15).find("Index " + index), std::string::npos) << s.Row_Text(15);
  EXPECT_NE(s.Row_Text(14).find("HANDICAP INDEX "), std::string::npos) << s.Row_Text(14);

  // An end date: the index as of that day, after the third round.
  ASSERT_GE(h.history.size(), 3u);
  // The history counts from 0, so entry 2 is the index after the round of 05/03/25.
  ASSERT_TRUE(h.history[2].index.has_value());
  stats::Tenths then = *h.history[2].index;
  // Were the two indexes equal, the check below would pass even if the end date had no effect on
  // the index.
  ASSERT_NE(then, *h.index);
  s.Send("f");
  ASSERT_TRUE(s.Wait_For_Text("Date from"));
  s.Send(keys::Down);
  s.Send("050325");
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("HANDICAP INDEX ON 05/03/25"));
  // The rounds of May 1, 2 and 3. All three were played at TEST LINKS, so the count is the same
  // with or without the course filter applied before.
  ASSERT_TRUE(s.Wait_For_Text("3 of 7 rounds"));
  EXPECT_NE(s.Row_Text(15).find("Index " + std::to_string(then / 10) + "." + std::to_string(then % 10)), std::string::npos)
      << s.Row_Text(15);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Taly_Screens, TrendPlotGlyphHeightsAndHelp) {
  Data_Dir d;
  Session s(Taly(d));
  Start(s);
  s.Send(keys::F(1));
  ASSERT_TRUE(s.Wait_For_Text("adds up the rounds"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("adds up the rounds"));
  s.Send("t");
  ASSERT_TRUE(s.Wait_For_Text("Score a round (18 holes)"));
  // Four steps down bring the moving average to none, which leaves the bars alone in the cells
  // checked below.
  for (int i = 0; i < 4; ++i) s.Send("-");
  ASSERT_TRUE(s.Wait_For_Text("no moving average"));
  ASSERT_TRUE(s.Wait_Idle());
  // 17 plot rows (34 half steps) over 78..100: a score v stands (v - 78) / 22 x 34 half steps
  // high. Bars of three cells from column 9, one every four.
  struct Bar {
    // round is the position in kGross, from 0, and half_steps the rounded height. 80 gives 2 / 22
    // x 34 = 3.09, so 3; 90 gives 18.5, so 19; 100 fills all 34; 85 gives 10.8, so 11.
    int round, half_steps;
  } bars[] = {{0, 3}, {1, 19}, {2, 34}, {3, 11}};
  const int bottom = 20;
  for (const Bar& b : bars) {
    // The first of a bar's three cells: columns 9, 13, 17 and 21 for the four rounds.
    int col = 9 + 4 * b.round;
    for (int k = 0; k < 17; ++k) {
      // Cell k, counted from the bottom, covers half steps 2k + 1 and 2k + 2. For a height of 3,
      // cell 0 is full (2 <= 3), cell 1 is the half block (3 == 3) and the cells above are blank.
      uint8_t want = 2 * (k + 1) <= b.half_steps ? 0xDB : 2 * k + 1 == b.half_steps ? 0xDC : ' ';
      EXPECT_EQ(s.Char(bottom - k, col), want) << "round " << b.round << " cell " << k << "\n" << s.Screen_Text();
    }
  }
  // The top plot row is 20 - 16 = 4 and carries the upper end of the scale. Its label and axis
  // mark take columns 1 to 8, right before the first bar.
  EXPECT_EQ(s.Row_Text(4, 1, 8), "    100\xB4");
  s.Send(keys::Right);
  ASSERT_TRUE(s.Wait_For_Text("Score differential"));
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Taly_Screens, StrokeIndexEditorRefusesARepeatAndWritesTheFile) {
  Data_Dir d;
  Session s(Taly(d));
  Start(s);
  s.Send("c");
  ASSERT_TRUE(s.Wait_For_Text("* COURSES *"));
  s.Send(keys::Enter);  // the course with most rounds
  ASSERT_TRUE(s.Wait_For_Text("hardest 1"));
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("STROKE INDEX"));
  // Enter moves on to the next hole, so the second 1 lands on hole 2 and makes the repeat.
  s.Send("1");
  s.Send(keys::Enter);
  s.Send("1");
  s.Send(keys::Enter);
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("The number 1 is given to holes 1 and 2"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("The number 1 is given"));
  // The refusal comes before anything is written: the file does not even exist yet.
  EXPECT_FALSE(std::ifstream(d.Path("COURSE.SI")).good());
  // Back on hole 2: 2 to 18 in order.
  for (int h = 2; h <= 18; ++h) {
    // Hole 1 keeps the 1 typed earlier, so these 17 numbers complete the set.
    s.Send(std::to_string(h));
    s.Send(keys::Enter);
  }
  s.Send(keys::PgDn);
  ASSERT_TRUE(s.Wait_For_Text("Stroke index written"));
  std::string si = d.tmp.Read("COURSE.SI");
  EXPECT_NE(si.find("TEST LINKS,M,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n"), std::string::npos) << si;
  // The men's numbers were edited, yet the file gets a line for the women as well.
  EXPECT_NE(si.find("TEST LINKS,F,"), std::string::npos) << si;
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("SI: men's stroke index."));  // no longer estimated

  // Esc in the editor writes nothing.
  s.Send("s");
  ASSERT_TRUE(s.Wait_For_Text("STROKE INDEX"));
  s.Send("18");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("STROKE INDEX"));
  // Compared with the whole file as saved before, so a rewrite with a changed number would show.
  EXPECT_EQ(d.tmp.Read("COURSE.SI"), si);
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

// A stroke-index file with a line TALY cannot read: said at the start, and the editor asks
// before it writes the file without it.
TEST(Taly_Screens, AStrokeIndexLineThatCannotBeReadIsSaidAndNotDroppedUnasked) {
  Data_Dir d;
  // Three numbers where a line needs eighteen, which makes it unreadable to TALY.
  const std::string bad = "TEST LINKS,F,1,2,3\r\n";
  d.tmp.Write("COURSE.SI", bad);
  Session s(Taly(d));
  // Start would not do here: a second notice, about the stroke-index file, stands between the
  // first one and the menu.
  ASSERT_TRUE(s.Wait_For_Text("NOWHERE CC"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("COURSE.SI line 1"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));
  // Goes from the main menu to the question about the lines to be dropped and leaves the answer to
  // the caller, so N and Y are tried over the same path. It must begin at the main menu.
  auto edit_and_save = [&] {
    s.Send("c");
    ASSERT_TRUE(s.Wait_For_Text("* COURSES *"));
    s.Send(keys::Enter);
    ASSERT_TRUE(s.Wait_For_Text("hardest 1"));
    s.Send("s");
    ASSERT_TRUE(s.Wait_For_Text("STROKE INDEX"));
    for (int h = 1; h <= 18; ++h) {
      s.Send(std::to_string(h));
      s.Send(keys::Enter);
    }
    s.Send(keys::PgDn);
    ASSERT_TRUE(s.Wait_For_Text("writing drops them"));
  };
  edit_and_save();
  s.Send("n");
  ASSERT_TRUE(s.Wait_For_Text("Nothing was written"));
  // After N the unreadable line is still there byte for byte.
  EXPECT_EQ(d.tmp.Read("COURSE.SI"), bad);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("Nothing was written"));
  // Back out to the main menu, where edit_and_save has to start again.
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));
  edit_and_save();
  s.Send("y");
  ASSERT_TRUE(s.Wait_For_Text("Stroke index written"));
  EXPECT_NE(d.tmp.Read("COURSE.SI").find("TEST LINKS,M,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r\n"),
            std::string::npos);
}

// Without the course file, the notice says that the file is missing, not that courses are.
TEST(Taly_Screens, AMissingCourseFileIsSaidAsSuch) {
  Data_Dir d;
  // PLG.DEF still names the file, so TALY looks for it and finds it gone.
  std::filesystem::remove(d.tmp.dir / "COURSE.DAT");
  Session s(Taly(d));
  ASSERT_TRUE(s.Wait_For_Text("COURSE.DAT is not there"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(Taly_Screens, ExportReadBackAndRoundsList) {
  Data_Dir d;
  Session s(Taly(d));
  Start(s);
  s.Send("r");
  ASSERT_TRUE(s.Wait_For_Text("* ROUNDS *"));
  ASSERT_TRUE(s.Wait_For_Text("NOWHERE CC"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("ROUND 1"));
  // The list opens on the first round: 80 strokes against a par of 72 is +8.
  EXPECT_TRUE(s.Wait_For_Text("Gross 80 (+8)"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("ROUND 1"));
  // The latest round, of a course not in the file: the index after it and every figure whole.
  s.Send(keys::End);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("ROUND 7"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Row_Text(22).find("Index after it "), std::string::npos) << s.Screen_Text();
  EXPECT_NE(s.Row_Text(22).find("Course not in the course file: no par."), std::string::npos) << s.Screen_Text();
  EXPECT_NE(s.Row_Text(23).find("Hours "), std::string::npos) << s.Screen_Text();
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("TALY MENU"));

  Export_Rounds(s, "OUT");
  ASSERT_TRUE(s.Wait_For_Text("Written: "));
  // The round at the unknown course is exported too; a missing course does not drop it.
  ASSERT_TRUE(s.Wait_For_Text("(7 rounds)"));
  std::string csv = d.tmp.Read("OUT.CSV");
  std::istringstream in(csv);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // One heading line and seven rounds.
  ASSERT_EQ(lines.size(), 8u) << csv;
  // rfind from position 0 can match at the very start alone, so this asks whether the line begins
  // with the text.
  EXPECT_EQ(lines[0].rfind("number,date,course", 0), 0u) << lines[0];
  // The record's 050125 comes out as year, month, day. The number column stands before it, hence a
  // search and not a comparison from the start.
  EXPECT_NE(lines[1].find("2025-05-01,TEST LINKS"), std::string::npos) << lines[1];
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST(Taly_Screens, AnExportNeverGoesOverADataFile) {
  Data_Dir d;
  // A round file whose name an export could take.
  std::filesystem::rename(d.Path("ROUNDS.GLF"), d.Path("CLUB.CSV"));
  // PLG.DEF must follow the new name; otherwise CLUB.CSV would be a stray file and not one of
  // TALY's data files.
  d.tmp.Write("PLG.DEF", "COURSE.DAT\r\n\r\nOFF\r\nCLUB.CSV\r\nFORM=SHORT\r\n");
  std::string before = d.tmp.Read("CLUB.CSV");
  Session s(Taly(d));
  Start(s);
  // Typed without an ending: the export adds .CSV and so arrives at the round file's own name.
  Export_Rounds(s, "CLUB");
  ASSERT_TRUE(s.Wait_For_Text("never goes over it"));
  EXPECT_EQ(d.tmp.Read("CLUB.CSV"), before);
  s.Send(keys::Esc);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(Taly_Screens, HtmlPageIsWellFormedWithEveryFigure) {
  Data_Dir d;
  stats::Round_Set set = d.Set();
  stats::Summary sum = stats::Summarize(set, stats::Select(set, {}));
  std::string page_path = d.Path("page.html");
  // The page goes to one file and messages to another, so a notice on the error output cannot
  // spoil the markup. Both names are relative and land in the data directory after the cd.
  std::string command = "cd '" + d.tmp.dir.string() + "' && PLG_TIME_SCALE=0 '" + harness::Bin("taly") +
                        "' --html > page.html 2> err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << d.tmp.Read("err.txt");
  std::string page = d.tmp.Read("page.html");
  // Parses the page as XML and prints nothing but errors. The tool must be installed, as a command
  // the shell cannot find also gives a result other than 0.
  ASSERT_EQ(std::system(("xmllint --noout '" + page_path + "'").c_str()), 0);
  // The numbers come from the library over the same files, formatted as the page prints them; the
  // fixed texts stand for its sections, the course table and the drawn plots.
  for (const std::string& figure :
       {Fixed(sum.eighteen.average, 1), Fixed(sum.greens.Percent(), 1) + " %", Fixed(sum.fairways.Percent(), 1) + " %",
        std::string("Scoring distribution"), std::string("Latest scores"), std::string("TEST LINKS"),
        std::string("Greens in regulation %"), std::string("<svg")})
    EXPECT_NE(page.find(figure), std::string::npos) << figure;
  // The page has to show its figures without any script.
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
