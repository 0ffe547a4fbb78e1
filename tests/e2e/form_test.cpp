// The field editors on a real terminal: a form typed as a person types it, a choice pop-up,
// a refused value with its timed message, the calendar across a year's end, and input that
// must not upset a field (pasted control bytes, a key held down, a resize mid-edit).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/harness/harness.h"

namespace {

using harness::Session;
namespace keys = harness::keys;

// The clock library that makes the demo's today a fixed date.
std::string Faketime_Library() {
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                        "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"})
    if (access(p, R_OK) == 0) return p;
  return "";
}

struct Demo {
  std::string dir, out;
  Demo() {
    char tmpl[] = "/tmp/plg_form_XXXXXX";
    dir = mkdtemp(tmpl);
    out = dir + "/values.txt";
  }
  ~Demo() {
    std::remove(out.c_str());
    rmdir(dir.c_str());
  }
  // The demo on 24 December 1990, 10:00 UTC.
  harness::Options Options(const std::string& time_scale = "0") const {
    harness::Options o;
    o.argv = {harness::Test_Bin("form_demo"), out};
    o.env = {{"PLG_TIME_SCALE", time_scale},
             {"TZ", "UTC"},
             {"LD_PRELOAD", Faketime_Library()},
             {"FAKETIME", "@1990-12-24 10:00:00"},
             {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    // Under AddressSanitizer the clock library is preloaded before its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    o.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    return o;
  }
  std::map<std::string, std::string> Values() const {
    std::map<std::string, std::string> v;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      size_t eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return v;
  }
};

constexpr int kCol = 20;  // the fields' column
int Row(int field) { return 3 + 2 * field; }

}  // namespace

TEST(Form, TypedAsAPersonTypesIt) {
  if (Faketime_Library().empty()) GTEST_SKIP() << "faketime is not installed";
  Demo d;
  Session s(d.Options("1"));
  ASSERT_TRUE(s.Wait_For_Text("FORM DEMO"));
  ASSERT_TRUE(s.Wait_For_Text_At(Row(2), kCol, "12/24/90"));  // today's date as the default
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_NE(s.Row_Text(25).find("Enter full name of the golfer."), std::string::npos);  // the prompt

  s.Send("Jane Doe");
  s.Send(keys::Enter);
  s.Send("f");  // upper-cased, and on to the next field at once
  ASSERT_TRUE(s.Wait_For_Text("Month/Day/Year"));
  s.Send("0704");  // the first digit clears the date; the parts move on by themselves
  s.Send("91");
  s.Send(keys::Enter);

  // The choice list opens under the field.
  ASSERT_TRUE(s.Wait_For_Text("Humid"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Char(Row(3) + 1, kCol), 0xDA);  // the box's corner right under the field
  EXPECT_EQ(s.Row_Text(Row(3) + 4, kCol, kCol + 10), "\xb3 Windy   \xb3");
  s.Send(keys::Down);
  s.Send(keys::Down);
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Until_Gone("Humid"));
  ASSERT_TRUE(s.Wait_For_Text_At(Row(3), kCol, "Wet       "));

  // A value above the bound is refused with a timed message; the field stays.
  s.Send("25");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Too Large --> 20"));
  ASSERT_TRUE(s.Wait_Until_Gone("Too Large"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::F(6));  // clear
  s.Send("18");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text("Did your tee-shot"));
  ASSERT_TRUE(s.Wait_For_Text_At(Row(5) + 3, kCol, "\xb3 Yes \xb3"));  // the yes/no list
  s.Send("y");
  s.Send("12.5");
  s.Send(keys::Enter);
  s.Send("4.2");
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_For_Text_At(Row(7), kCol, "4.2"));
  ASSERT_TRUE(s.Wait_For_Text_At(Row(6), kCol, "$    12.50"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);

  auto v = d.Values();
  EXPECT_EQ(v["name"], "Jane Doe");
  EXPECT_EQ(v["gender"], "F");
  EXPECT_EQ(v["date"], "070491");
  EXPECT_EQ(v["conditions"], "3");
  EXPECT_EQ(v["gross"], "18");
  EXPECT_EQ(v["fairway"], "1");
  EXPECT_EQ(v["cash"], "840000000048");  // 12.5
  EXPECT_EQ(v["hours"], "836666666606");  // 4.2 as a six-byte real
  EXPECT_EQ(v["last"], "11");
}

TEST(Form, CalendarAcrossTheYearsEnd) {
  if (Faketime_Library().empty()) GTEST_SKIP() << "faketime is not installed";
  Demo d;
  Session s(d.Options());
  ASSERT_TRUE(s.Wait_For_Text("FORM DEMO"));
  ASSERT_TRUE(s.Wait_Idle());
  std::string before = s.Screen_Text();
  s.Send(keys::F(8));
  ASSERT_TRUE(s.Wait_For_Text("December"));
  ASSERT_TRUE(s.Wait_For_Text("Dec 24"));
  ASSERT_TRUE(s.Wait_For_Text("1990"));
  ASSERT_TRUE(s.Wait_For_Text(" Sun Mon Tue Wed Thu Fri Sat"));
  // 1 December 1990 is a Saturday: the first row holds only the 1, in the last column.
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Row_Text(9, 47, 72), std::string(24, ' ') + "1 ");
  s.Send(keys::Right);
  ASSERT_TRUE(s.Wait_For_Text("January"));
  ASSERT_TRUE(s.Wait_For_Text("1991"));
  s.Send(keys::Left);
  s.Send(keys::Left);
  ASSERT_TRUE(s.Wait_For_Text("November"));
  ASSERT_TRUE(s.Wait_For_Text("1990"));
  s.Send(keys::Up);
  ASSERT_TRUE(s.Wait_For_Text("1991"));
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Until_Gone("November"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Screen_Text(), before);  // the screen under the calendar is back
  // The form goes on in the same field.
  s.Send("Al");
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(d.Values()["name"], "Al");
}

TEST(Form, PastedControlBytesLeaveTheFieldAsShown) {
  Demo d;
  Session s(d.Options());
  ASSERT_TRUE(s.Wait_For_Text("FORM DEMO"));
  ASSERT_TRUE(s.Wait_Idle());
  // In one write: each byte is an editing command, a command that leaves and comes back to
  // the same field, or nothing.
  static const char paste[] = "ab\x01\x04\x06\x07\x0e\x12\x14\x16\x17\x1a\x1c\x1d\x1e\x1f" "cd\x01X";
  s.Send(std::string_view(paste, sizeof paste - 1));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Cursor_State().row, Row(0));
  std::string shown = s.Row_Text(Row(0), kCol, kCol + 19);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  EXPECT_FALSE(shown.empty());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(d.Values()["name"], shown);
}

TEST(Form, AKeyHeldDownAndAResizeMidEdit) {
  Demo d;
  Session s(d.Options());
  ASSERT_TRUE(s.Wait_For_Text("FORM DEMO"));
  ASSERT_TRUE(s.Wait_Idle());
  // Far more keys than the field has cells: the last cell takes the rest.
  s.Send(std::string(199, 'x') + "y");
  ASSERT_TRUE(s.Wait_For_Text_At(Row(0), kCol, std::string(19, 'x') + "y"));
  // Too small a terminal in the middle of the edit, then back.
  s.Send(keys::Home);
  s.Send("Q");
  ASSERT_TRUE(s.Wait_Idle());
  s.Resize(20, 60);
  ASSERT_TRUE(s.Wait_For_Text("nlarge"));
  s.Resize(25, 80);
  ASSERT_TRUE(s.Wait_For_Text_At(Row(0), kCol, "Q" + std::string(18, 'x') + "y"));
  ASSERT_TRUE(s.Wait_For_Text("Player name:"));
  ASSERT_TRUE(s.Wait_For_Text("FORM DEMO"));
  s.Send("R");  // typing goes on at the cursor
  ASSERT_TRUE(s.Wait_For_Text_At(Row(0), kCol, "QR" + std::string(17, 'x') + "y"));
  ASSERT_TRUE(s.Wait_Idle());
  harness::Cursor cur = s.Cursor_State();
  EXPECT_EQ(cur.row, Row(0));
  EXPECT_EQ(cur.col, kCol + 2);
  EXPECT_FALSE(s.Has_Text("nlarge"));
  // Insert mode shows the thin cursor, overwrite the block.
  EXPECT_EQ(cur.shape, harness::Cursor_Shape::Block);
  s.Send(keys::F(3));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Cursor_State().shape, harness::Cursor_Shape::Underline);
  s.Send("S");
  ASSERT_TRUE(s.Wait_For_Text_At(Row(0), kCol, "QRS" + std::string(17, 'x')));  // the last cell is pushed out
  s.Send(keys::F(3));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.Cursor_State().shape, harness::Cursor_Shape::Block);
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(d.Values()["name"], "QRS" + std::string(17, 'x'));
}
