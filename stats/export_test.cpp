/*
 * Checks the CSV and JSON exports by loading files from disk and reading the output back. The
 * fixture writes a course file and a round file with awkward text to a temporary folder and loads
 * them into a set; the tests select its rounds and collect what the writers hand to a sink. CSV
 * goes through Read_Csv, so cells are compared after unquoting, while JSON goes through a parser.
 * Csv_Text is also tested alone, and a sink that fails shows that an export stops at once.
 */
#include "stats/export.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/test_support.h"
#include "stats/round_handicap.h"
#include "stats/test_rounds.h"

namespace stats {
namespace {

using testing::File_Of;
using testing::Make_Course;
using testing::Make_Round;
using testing::Shape;

// RFC 4180 read back: rows of cells.
std::vector<std::vector<std::string>> Read_Csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and the extra step skips its second half:
      // "a""b" reads back as a"b. A quote with no other after it closes the cell, also at the very
      // end of the text.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell), cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // CRLF closes the last cell and the row together, so an empty last cell still counts as a
      // column. A carriage return without a line feed falls through and is kept as text.
      row.push_back(cell), cell.clear();
      rows.push_back(row), row.clear();
      ++i;
    } else {
      EXPECT_NE(c, '\n') << "a bare line feed outside quotes";
      cell += c;
    }
    any = true;
  }
  // Text cut off before its CRLF leaves a started cell or row behind; empty text passes because
  // any is still false.
  EXPECT_TRUE(!any || (row.empty() && cell.empty())) << "the last line has no CRLF";
  return rows;
}

// Finds a cell by its header name, so a test does not depend on column positions. Row 0 is the
// header, which makes the first round row 1.
std::string Column(const std::vector<std::vector<std::string>>& rows, std::size_t row, const std::string& name) {
  const auto& head = rows.at(0);
  for (std::size_t i = 0; i < head.size(); ++i)
    if (head[i] == name) return rows.at(row).at(i);
  ADD_FAILURE() << "no column " << name;
  return {};
}

class Export_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    data::CourseRecord odd = Make_Course("=HYPERLINK(\"x\"), \x82t\xE9");  // a formula, a comma, CP437 letters
    data::RoundRecord r1 = Make_Round(heron, Shape().Date("050125").Money(12.5, -3));
    r1.PlayerName = "@Jo \"Ace\"";
    // The marks -B and + begin like formulas, which puts the guard to work in the holes table too.
    data::RoundRecord r2 = Make_Round(odd, Shape().Date("050225").Holes(1, 9).Spl(1, "-B").Spl(2, "+"));
    tmp.Write("COURSE.DAT", File_Of(std::vector{heron, odd}));
    tmp.Write("A.GLF", File_Of(std::vector{r1, r2}));
    Load_Options o;
    o.round_files = {(tmp.dir / "A.GLF").string()};
    o.course_file = (tmp.dir / "COURSE.DAT").string();
    // A fatal failure here keeps the test body from running on a set that was not loaded.
    ASSERT_EQ(Load_Round_Set(o, &set), 0);
  }
  std::string Export(Csv_Table table) {
    std::string out;
    std::vector<int> all = Select(set, Filter{});
    EXPECT_EQ(Write_Csv(table, set, all, Export_Of(set, Handicaps_By_File(set, all)), [&](std::string_view b) {
      out += b;
      return 0;
    }), 0);
    return out;
  }
  platform::testing::Temp_Folder tmp;
  data::CourseRecord heron = Make_Course("Heron Creek");
  Round_Set set;
};

TEST(Csv, CellsAreQuotedAndGuarded) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Heron", "Heron"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "two\xE2\x99\xAA\xE2\x97\x99lines"},  // control bytes are their CP437 glyphs
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "\xE2\x97\x8Bx"},  // so a tab cannot begin a cell
      {"=a,b", "\"'=a,b\""},
      {"a=b", "a=b"},
      {"caf\x82", "caf\xC3\xA9"},  // CP437 130 is é
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Csv_Text(c.in), c.out) << c.in;
}

TEST_F(Export_Test, RoundsReadBack) {
  auto rows = Read_Csv(Export(Csv_Table::Rounds));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 22u);
  EXPECT_EQ(rows[0][0], "number");
  EXPECT_EQ(rows[0][21], "hours");
  for (const auto& r : rows) EXPECT_EQ(r.size(), 22u);
  EXPECT_EQ(Column(rows, 1, "date"), "2025-05-01");
  EXPECT_EQ(Column(rows, 1, "player"), "'@Jo \"Ace\"");
  EXPECT_EQ(Column(rows, 1, "gross"), "72");
  EXPECT_EQ(Column(rows, 1, "course_rating"), "70.0");
  EXPECT_EQ(Column(rows, 1, "bets"), "-3.00");  // a number: never guarded
  EXPECT_EQ(Column(rows, 1, "cash"), "12.50");
  EXPECT_EQ(Column(rows, 1, "play_type"), "practice");
  EXPECT_EQ(Column(rows, 2, "course"), "'=HYPERLINK(\"x\"), \xC3\xA9t\xCE\x98");
  EXPECT_EQ(Column(rows, 2, "holes"), "9");
  EXPECT_EQ(Column(rows, 2, "course_rating"), "35.0");
}

TEST_F(Export_Test, HolesHaveOneLinePerHolePlayed) {
  auto rows = Read_Csv(Export(Csv_Table::Holes));
  // The header, 18 holes of the first round and 9 of the second make 28 lines. The second round
  // therefore starts at row 1 + 18 = 19, and row 21 is its hole 3.
  ASSERT_EQ(rows.size(), 1u + 18 + 9);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"number", "date", "course", "hole", "par", "distance", "gross", "putts",
                                               "fairway", "green", "spl"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "2025-05-01", "Heron Creek", "1", "4", "401", "4", "2", "1", "1", ""}));
  EXPECT_EQ(rows[19][10], "'-B");
  EXPECT_EQ(rows[20][10], "'+");
  EXPECT_EQ(rows[21][3], "3");
}

TEST_F(Export_Test, CoursesHaveALineEach) {
  auto rows = Read_Csv(Export(Csv_Table::Courses));
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& r : rows) EXPECT_EQ(r.size(), rows[0].size());
  EXPECT_EQ(Column(rows, 1, "rounds"), "1");
}

TEST_F(Export_Test, TheJsonDocumentParsesWithItsKeysInOrder) {
  std::string out;
  std::vector<int> all = Select(set, Filter{});
  // This filter is only reported in the document, not applied again: neither course name begins
  // with \x82, yet both selected rounds are expected below.
  Filter f;
  f.course = "\x82";
  ASSERT_EQ(Write_Json(set, f, all, Export_Of(set, Handicaps_By_File(set, all)), [&](std::string_view b) {
    out += b;
    return 0;
  }), 0);
  // The ordered type keeps keys as they were written; the plain json type would sort them and hide
  // a change of order.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(out);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"files", "filter", "rounds", "summary", "handicap"}));
  EXPECT_EQ(j["filter"]["course"], "\xC3\xA9");
  ASSERT_EQ(j["rounds"].size(), 2u);
  EXPECT_EQ(j["rounds"][0]["player"], "@Jo \"Ace\"");  // JSON needs no guard
  EXPECT_EQ(j["rounds"][0]["holes"].size(), 18u);
  EXPECT_EQ(j["rounds"][1]["holes"].size(), 9u);
  EXPECT_EQ(j["rounds"][0]["course_rating"], 70.0);
  EXPECT_EQ(j["rounds"][0]["bets"], -3.0);
  EXPECT_EQ(j["summary"]["rounds"], 2);
  EXPECT_EQ(j["summary"]["eighteen"]["best"]["score"], 72);
  EXPECT_TRUE(j["handicap"].contains("index"));
  // Both rounds come from A.GLF, and golfers are counted by file, not by player name.
  EXPECT_EQ(j["handicap"]["golfers"].size(), 1u);
  // The same order again: the document is the same bytes.
  std::string again;
  ASSERT_EQ(Write_Json(set, f, all, Export_Of(set, Handicaps_By_File(set, all)), [&](std::string_view b) {
    again += b;
    return 0;
  }), 0);
  EXPECT_EQ(again, out);
}

TEST_F(Export_Test, AFailingSinkEndsTheExportWithItsError) {
  int calls = 0;
  // The comma expression counts the call and then returns 28. The empty handicap argument is
  // allowed and means that none are known.
  EXPECT_EQ(Write_Csv(Csv_Table::Holes, set, Select(set, Filter{}), {}, [&](std::string_view) { return ++calls, 28; }), 28);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace stats
