#include "ui/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/years.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/choices.h"
#include "ui/dates.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

using namespace ui;
using platform::Screen_Text;
namespace sc = platform::scan;

namespace {

std::string All_Text() {
  std::string s;
  for (int r = 1; r <= 25; ++r) s += Screen_Text(r) + "\n";
  return s;
}

// The headless backend, keeping the screen at every delay (the timed messages) and key wait.
struct Recording_Backend : platform::Headless_Backend {
  std::vector<std::string> at_delays, at_keys;
  void Sleep_Ms(double ms) override {
    at_delays.push_back(All_Text());
    Headless_Backend::Sleep_Ms(ms);
  }
  bool Poll_Key(platform::Key* key, int timeout_ms) override {
    at_keys.push_back(All_Text());
    return Headless_Backend::Poll_Key(key, timeout_ms);
  }
  // The timed messages shown so far.
  int Timed(const std::string& text) const {
    int n = 0;
    std::string last;
    for (const std::string& s : at_delays)
      if (s.find(text) != std::string::npos && s != last) ++n, last = s;
    return n;
  }
};

// A key script: plain text with a few escapes for the named keys.
struct K {
  uint8_t ch, scan;
};
constexpr K Enter{13, 28}, Esc{27, 1}, Bksp{8, 14}, Tab{9, 15}, Left{0, sc::Left}, Right{0, sc::Right},
    Up{0, sc::Up}, Down{0, sc::Down}, Home{0, sc::Home}, End{0, sc::End}, Del{0, sc::Del}, F3{0, sc::F3},
    F6{0, sc::F6}, F7{0, sc::F7}, F9{0, sc::F9}, F10{0, sc::F10}, PgDn{0, sc::PgDn};

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Use_Headless();
    auto b = std::make_unique<Recording_Backend>();
    head = b.get();
    platform::Set_Backend(std::move(b));
    Start_Screen();
    Screen().window_sound = false;
    Start_Messages();
    Keyboard() = Keyboard_State{};
    Build_Key_Bars();
    Field() = Field_Settings{};
    Field_Result() = Field_Results{};
    Choices() = Choice_Options{};
    Reset_Line_Charset();
    Line_Editor().result_attr = 0x0A;
    Field().row = 5;
    Field().col = 10;
  }
  void Type(std::string_view s) {
    for (char c : s) head->Press(uint8_t(c), 0);
  }
  void Key(K k) { head->Press(k.ch, k.scan); }
  void Keys(std::initializer_list<K> ks) {
    for (K k : ks) Key(k);
  }
  std::string Row(int row, int first, int last) { return Screen_Text(row, first, last); }
  Command_Code Command() const { return Field_Result().command; }

  Recording_Backend* head = nullptr;
};

std::string Pic(int n, uint8_t p) { return std::string(size_t(n), char(p)); }

}  // namespace

// ---------------------------------------------------------------- pictures

TEST(Picture, PlaceholdersAllowTheirCharacters) {
  struct Case {
    uint8_t placeholder;
    std::string allowed, refused;
  } cases[] = {
      {ph::Any, std::string("a \x01\xff", 4), ""},
      {ph::Letter, "AZaz", "0_ -"},
      {ph::Letter_Digit, "Az09_", " -."},
      {ph::Printable, " ~aZ", "\x7f\x1f"},
      {ph::Digit, "09", " a+"},
      {ph::Digit_Blank, "09 ", "+-."},
      {ph::Signed, "09 +-", ".e"},
      {ph::Real, "09 +-.", "eE,"},
      {ph::Hex, "09AFaf", "Gg "},
      {ph::Octal, "07", "89 "},
      {ph::Yes_No, "YNyn", "xX "},
  };
  for (const Case& c : cases) {
    Char_Set s = Placeholder_Set(c.placeholder);
    for (char ch : c.allowed) EXPECT_TRUE(s.test(uint8_t(ch))) << int(c.placeholder) << " " << ch;
    for (char ch : c.refused) EXPECT_FALSE(s.test(uint8_t(ch))) << int(c.placeholder) << " " << ch;
  }
  EXPECT_TRUE(Placeholder_Set(11).none());
}

TEST(Picture, PartsShortFormsAndTheSubfieldLimit) {
  std::vector<Picture_Part> parts;
  std::string date = "\5\5/\5\5/\5\5";
  ASSERT_TRUE(Split_Picture(date, &parts));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].col, 4);
  EXPECT_EQ(parts[1].length, 2);
  EXPECT_EQ(parts[1].value_start, 2);
  // Adjacent runs of different placeholders are different parts.
  ASSERT_TRUE(Split_Picture(std::string("\4\4\1\1\1", 5), &parts));
  EXPECT_EQ(parts.size(), 2u);
  // Five parts are allowed, six are not.
  EXPECT_TRUE(Split_Picture(std::string("\4-\4-\4-\4-\4", 9), &parts));
  EXPECT_FALSE(Split_Picture(std::string("\4-\4-\4-\4-\4-\4", 11), &parts));
  // 31, n, p stands for n copies of p, and the result is cut at 80.
  EXPECT_EQ(Expand_Picture(Short_Picture(5, 0) + "x"), std::string(5, '\0') + "x");
  EXPECT_EQ(Expand_Picture(Short_Picture(200, 3)).size(), 80u);
}

TEST(Picture, Justification) {
  struct Case {
    std::string in;
    int width;
    char fill;
    int just;
    std::string out;
  } cases[] = {
      {"  ab ", 6, ' ', Left_Justify, "ab    "},
      {"ab", 6, ' ', Right_Justify, "    ab"},
      {"ab", 6, '.', Centre_Justify, "..ab.."},
      {"abc", 6, '.', Centre_Justify, "..abc."},  // (6 - 3 + 1) div 2 in front
      {" ab", 6, '_', Keep_Place, "_ab___"},
      {"ab", 6, kNoFill, Right_Justify, "    ab"},
      {"ab  ", 6, kNoFill, Left_Justify, "ab"},
      {"   ", 6, kNoFill, Right_Justify, ""},
      {"toolongtext", 4, ' ', Left_Justify, "tool"},
  };
  for (const Case& c : cases) EXPECT_EQ(Justify(c.in, c.width, c.fill, c.just), c.out) << c.in << "|" << c.just;
}

TEST(Picture, Completeness) {
  std::vector<Picture_Part> date, letters;
  Split_Picture("\5\5/\5\5/\5\5", &date);
  Split_Picture(std::string("\1\1\1-\4\4", 6), &letters);
  std::array<bool, kMaxSubfields> off{}, first_on{};
  first_on[0] = true;
  struct Case {
    const std::vector<Picture_Part>* parts;
    std::string value;
    bool may_be_empty;
    const std::array<bool, kMaxSubfields>* flags;
    bool complete;
  } cases[] = {
      {&date, "      ", true, &off, true},
      {&date, "      ", false, &off, false},
      {&date, "1 0591", false, &off, true},     // placeholder 5 allows blanks
      {&date, "1 0591", false, &first_on, false},  // all or nothing: the month is half blank
      {&date, "  0591", false, &first_on, true},
      {&letters, "AB 12", false, &off, false},  // letters do not allow a blank
      {&letters, "ABC12", false, &off, true},
      {&letters, "ABC1 ", false, &off, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Is_Complete(c.value, *c.parts, c.may_be_empty, *c.flags), c.complete) << "[" << c.value << "]";
}

// ---------------------------------------------------------------- text fields

TEST_F(FieldTest, TypingIntoAFilledOneCellFieldReplacesFromTheCursor) {
  Field().picture = Short_Picture(10, ph::Any);
  std::string v = "HELLO";
  Type("Hi");
  Key(Enter);
  Edit_Text(v);
  EXPECT_EQ(v, "Hi        ");
  EXPECT_EQ(Command(), cmd::Next_Field);
  EXPECT_TRUE(Field_Result().changed);
  EXPECT_EQ(Row(5, 10, 19), "Hi        ");
  EXPECT_EQ(platform::Attr_At(5, 10), Field().show_attr);
}

TEST_F(FieldTest, CursorCommandsInsideAPart) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<K> keys;
    std::string out;
  } cases[] = {
      {"end then append", "abc", {End, K{'d', 0}}, "abcd"},
      {"right then overwrite", "abc", {Right, K{'X', 0}}, "aXc"},
      {"insert mode", "abc", {Right, F3, K{'X', 0}, F3}, "aXbc"},
      {"delete", "abc", {Del}, "bc"},
      {"backspace", "abc", {End, Bksp}, "ab"},
      {"tab inserts a blank", "abc", {Right, Tab}, "a bc"},
      {"clear to end", "abc def", {Right, K{0, sc::F5}}, "a"},
      {"delete word", "abc def", {K{0, sc::F4}}, "def"},
      {"word right", "abc def", {K{0, sc::CtrlRight}, K{'X', 0}}, "abc Xef"},
      {"word left", "abc def", {End, K{0, sc::CtrlLeft}, K{'X', 0}}, "abc Xef"},
      {"home", "abc", {End, Home, K{'X', 0}}, "Xbc"},
      {"case", "aBc", {F9, F9}, "Abc"},
      {"left at column 1 leaves", "abc", {Left}, "abc"},
  };
  for (const Case& c : cases) {
    SetUp();
    Field().picture = Pic(8, ph::Any);
    Field().fill = kNoFill;
    std::string v = c.start;
    for (K k : c.keys) Key(k);
    if (std::string(c.name) != "left at column 1 leaves") Key(Enter);
    Edit_Text(v);
    EXPECT_EQ(v, c.out) << c.name;
  }
  EXPECT_EQ(Command(), cmd::Previous_Field);
}

TEST_F(FieldTest, IllegalCharacterShowsTheMessageAndChangesNothing) {
  Field().picture = Pic(3, ph::Digit);
  Field().fill = kNoFill;
  std::string v = "12";
  Keys({End, K{'x', 0}, K{'3', 0}, Enter});
  Edit_Text(v);
  EXPECT_EQ(v, "123");
  EXPECT_EQ(head->Timed(" Illegal Character !"), 1);
  // About 50 ms a character after the beep.
  EXPECT_EQ(head->delays.back(), int(double(20) / 80 * 2 * 2000 + 1));
}

TEST_F(FieldTest, LeavingCommands) {
  struct Case {
    K key;
    Command_Code out;
  } cases[] = {
      {Enter, cmd::Next_Field}, {Up, cmd::Previous_Field}, {Down, cmd::Next_Field}, {Esc, cmd::Exit},
      {PgDn, cmd::Page_Down},   {K{0, 175}, cmd::Leave_Up}, {K{'-', sc::GreyMinus}, cmd::Grey_Minus},
  };
  for (const Case& c : cases) {
    SetUp();
    Field().picture = Pic(4, ph::Any);
    std::string v = "ab";
    Key(c.key);
    Edit_Text(v);
    EXPECT_EQ(Command(), c.out) << int(c.key.ch) << "/" << int(c.key.scan);
    EXPECT_FALSE(Field_Result().changed);
  }
}

TEST_F(FieldTest, AbortAsksAndRestores) {
  Field().picture = Pic(4, ph::Any);
  std::string v = "ab";
  Type("xy");
  Key(F10);
  Type("n");  // not confirmed: go on editing
  Key(F10);
  Type("y");
  Edit_Text(v);
  EXPECT_EQ(v, "ab  ");
  EXPECT_EQ(Command(), cmd::Abort);
}

TEST_F(FieldTest, ClearAndRestore) {
  Field().picture = Pic(4, ph::Any);
  Field().fill = kNoFill;
  std::string v = "abcd";
  Keys({F6, K{'z', 0}, Enter});
  Edit_Text(v);
  EXPECT_EQ(v, "z");
  v = "abcd";
  Keys({K{'q', 0}, F7, Enter});
  Edit_Text(v);
  EXPECT_EQ(v, "abcd");
  EXPECT_FALSE(Field_Result().changed);
}

TEST_F(FieldTest, IncompleteFieldStaysInEdit) {
  Field().picture = Pic(3, ph::Letter);
  Field().may_be_empty = false;
  std::string v;
  Key(Enter);  // empty, may not be
  Type("ab");
  Key(Enter);  // "ab " holds a blank that letters do not allow
  Type("c");
  Key(Enter);
  Edit_Text(v);
  EXPECT_EQ(v, "abc");
  EXPECT_EQ(head->Timed("Incomplete"), 2);
}

TEST_F(FieldTest, LeaveWhenFullAndHiddenInput) {
  Field().picture = Pic(3, ph::Any);
  Field().leave_when_full = true;
  Field().hide_input = true;
  std::string v;
  Type("pwd");
  Edit_Text(v);
  EXPECT_EQ(v, "pwd");
  EXPECT_EQ(Command(), cmd::Next_Field);
  EXPECT_EQ(Row(5, 10, 12), "***");
}

TEST_F(FieldTest, ControlCharactersShownInTheirRole) {
  Field().picture = Pic(3, ph::Any);
  Field().show_control = true;
  Field().display_mode = Show_Mode;
  std::string v("a\x01" "b", 3);
  Edit_Text(v);
  EXPECT_EQ(Row(5, 10, 12), "aAb");
  EXPECT_EQ(platform::Attr_At(5, 11), Role(79));
  EXPECT_EQ(platform::Attr_At(5, 10), Field().show_attr);
}

TEST_F(FieldTest, DisplayModes) {
  Field().picture = Pic(4, ph::Any);
  std::string v = "ab";
  Field().display_mode = Alternate_Mode;
  Edit_Text(v);
  EXPECT_EQ(Row(5, 10, 13), "ab  ");
  EXPECT_EQ(platform::Attr_At(5, 10), Field().alt_attr);
  Field().display_mode = Blank_Mode;
  Edit_Text(v);
  EXPECT_EQ(Row(5, 10, 13), "    ");
  EXPECT_TRUE(head->keys.empty());
}

TEST_F(FieldTest, SixPartsEndTheProgramWithTheNotice) {
  Field().picture = std::string("\4-\4-\4-\4-\4-\4", 11);
  std::string v;
  Key(Esc);  // for the notice
  EXPECT_THROW(Edit_Text(v), platform::Halt_Request);
  bool seen = false;
  for (const std::string& s : head->at_keys) seen |= s.find("Too many subfields.") != std::string::npos;
  EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------- numbers

TEST_F(FieldTest, IntegerFieldsHoldTheirTypesRange) {
  struct Case {
    const char* typed;  // then Enter; a refused value is followed by Esc-free retyping "1"
    int width;
    std::string message;
  } cases[] = {
      {"32767", 5, "Too Large --> 32766"},
      {"-32769", 6, "Too Small --> -32768"},
  };
  for (const Case& c : cases) {
    SetUp();
    Field().width = c.width;
    int16_t v = 5;
    Type(c.typed);
    Key(Enter);
    Type("1");
    Key(Enter);
    Edit_Number(v);
    EXPECT_EQ(v, 1) << c.typed;
    EXPECT_EQ(head->Timed(c.message), 1) << c.typed;
  }
  // Left blank: the marker.
  SetUp();
  Field().width = 5;
  int16_t v = 5;
  Key(F6);
  Key(Enter);
  Edit_Number(v);
  EXPECT_EQ(v, kNoInteger);
  EXPECT_TRUE(Field_Result().changed);
}

TEST_F(FieldTest, ByteFieldBlankIs255AndTyping255IsRefused) {
  Field().width = 3;
  uint8_t v = 7;
  Type("255");
  Key(Enter);
  Key(F6);
  Key(Enter);
  Edit_Byte(v);
  EXPECT_EQ(v, 255);
  EXPECT_EQ(head->Timed("Too Large --> 254"), 1);
  EXPECT_EQ(Row(5, 10, 12), "   ");
  // The marker shows as a blank field, and a typed value replaces it.
  Type("12");
  Key(Enter);
  Edit_Byte(v);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(Row(5, 10, 12), " 12");
}

TEST_F(FieldTest, NumberBoundsAndTheirPrompt) {
  Field().width = 2;
  Field().bounds_mode = Both_Bounds;
  Field().lower = data::SixByteReal::From_Double(3);
  Field().upper = data::SixByteReal::From_Double(6);
  uint8_t v = 4;
  Type("2");
  Key(Enter);
  Type("9");
  Key(Enter);
  Type("5");
  Key(Enter);
  Edit_Byte(v);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(head->Timed("Too Small --> 3"), 1);
  EXPECT_EQ(head->Timed("Too Large --> 6"), 1);
  std::string prompt = "  Lower Bound: " + std::string(14, ' ') + "3  Upper Bound: " + std::string(14, ' ') + "6";
  EXPECT_NE(head->at_keys.front().find(prompt.substr(0, 40)), std::string::npos) << head->at_keys.front();
  // The settings themselves are not changed by the call.
  EXPECT_TRUE(Field().prompt.empty());
}

TEST_F(FieldTest, RealFieldsCutDecimalsAndStoreTheTypedValue) {
  Field().width = 10;
  Field().decimals = 2;
  data::SixByteReal r = No_Real();
  Type("3.14159");
  Key(Enter);
  Edit_Real(r);
  EXPECT_EQ(r.bytes, data::SixByteReal::From_Double(3.14).bytes);
  EXPECT_EQ(Row(5, 10, 19), "      3.14");
  // A ten-digit whole number does not fit width 10 with 2 decimals.
  Type("1234567890");
  Key(Enter);
  Key(F6);
  Key(Enter);
  Edit_Real(r);
  EXPECT_EQ(head->Timed("  Decimal Places: 2"), 1);
  EXPECT_TRUE(Is_No_Real(r));
  EXPECT_EQ(r.bytes, (std::array<uint8_t, 6>{0xFB, 0xBB, 0x1A, 0xC2, 0xBD, 0x70}));
}

TEST_F(FieldTest, RepairedTextsAndOutOfRange) {
  struct Case {
    const char* typed;
    double value;
  } cases[] = {{"-.5", -0.5}, {".", 0}, {"1.2.3", 1.2}, {"-", 0}, {"72.5", 72.5}};
  for (const Case& c : cases) {
    SetUp();
    Field().width = 8;
    Field().decimals = 2;
    data::SixByteReal r;
    Type(c.typed);
    Key(Enter);
    Edit_Real(r);
    EXPECT_EQ(r.bytes, data::SixByteReal::From_Double(c.value).bytes) << c.typed;
  }
}

TEST_F(FieldTest, MoneyHasItsPrefixAndAnUnchangedValueKeepsItsBytes) {
  data::SixByteReal r = data::SixByteReal::From_Double(12.5);
  r.bytes[1] = 0;  // the same value
  Type("20");
  Key(Enter);
  Edit_Money(r);
  EXPECT_EQ(r.To_Double(), 20.0);
  EXPECT_EQ(Row(5, 10, 19), "$    20.00");
  EXPECT_EQ(Field().width, 0);  // the caller's settings are kept
  // Leaving without a change keeps every byte.
  const uint8_t odd[6] = {0x81, 1, 2, 3, 4, 5};
  r = data::SixByteReal::From_Bytes(odd);
  Key(Enter);
  Edit_Money(r);
  EXPECT_EQ(r.bytes, data::SixByteReal::From_Bytes(odd).bytes);
  EXPECT_FALSE(Field_Result().changed);
}

// ---------------------------------------------------------------- the line editor

TEST_F(FieldTest, ReadLineAt) {
  struct Case {
    std::vector<K> keys;
    std::string out;
    uint8_t end;
  } cases[] = {
      {{K{'a', 0}, K{'b', 0}, Enter}, "ab", 13},
      {{K{'a', 0}, K{'b', 0}, Esc}, "", 27},
      {{K{'1', 0}, K{'2', 0}, K{'3', 0}, K{'4', 0}, K{'5', 0}, K{'6', 0}, Enter}, "12346", 13},
      {{K{'a', 0}, K{'b', 0}, Bksp, K{'c', 0}, Down}, "ac", 0},
      {{K{'a', 0}, K{'b', 0}, K{25, 0}, K{'z', 0}, Up}, "z", 0},
      {{K{'a', 0}, K{'b', 0}, Home, Del, End, K{'c', 0}, Enter}, "bc", 13},
      {{K{'a', 0}, K{'b', 0}, Home, K{0, sc::Ins}, Enter}, " ab", 13},
      {{K{'a', 0}, Left, Left, K{'b', 0}, Right, Right, K{'c', 0}, Enter}, "bc", 13},
  };
  for (const Case& c : cases) {
    for (K k : c.keys) Key(k);
    EXPECT_EQ(Read_Line_At(10, 3, 5), c.out);
    EXPECT_EQ(Line_End_Key().ch, c.end);
  }
  EXPECT_EQ(Row(3, 10, 14), "bc   ");
  EXPECT_EQ(platform::Attr_At(3, 10), 0x0A);
  // A restricted set.
  Set_Line_Charset("0123456789");
  Type("1a2");
  Key(Enter);
  EXPECT_EQ(Read_Line_At(1, 25, 3), "12");
  Reset_Line_Charset();
  Type("1a");
  Key(Enter);
  EXPECT_EQ(Read_Line_At(1, 25, 3), "1a");
}

// ---------------------------------------------------------------- dates

TEST(Dates, TodayAndDateTimeTexts) {
  platform::DateTime t;
  t.year = 1991, t.month = 3, t.day = 5, t.weekday = 2;
  EXPECT_EQ(MMDDYY_Of(t), "030591");
  t.year = 1990, t.month = 12, t.day = 1, t.weekday = 6, t.hour = 9, t.minute = 7, t.second = 3;
  struct Case {
    int date, time;
    int hour;
    std::string out;
  } cases[] = {
      {2, 1, 9, "SAT-01/DEC/90 at 9:07"},
      {1, 1, 21, "01-DEC-90 at 21:07"},
      {0, 2, 21, "December 1, 1990 at 21:07:03"},
      {0, 0, 12, "December 1, 1990 at 12:07pm"},
      {0, 0, 0, "December 1, 1990 at 0:07am"},
      {0, 0, 23, "December 1, 1990 at 11:07pm"},
      {7, 9, 9, "December 1, 1990 at 9:07"},  // out of range: date 0, time 1
  };
  for (const Case& c : cases) {
    t.hour = c.hour;
    EXPECT_EQ(Date_Time_Text(t, c.date, c.time), c.out);
  }
  t.month = 9, t.day = 30, t.year = 2024;
  EXPECT_EQ(Date_Time_Text(t, 0, 1), "September 30, 20 at 9:07");  // the date part is cut to 16
}

TEST_F(FieldTest, TodayComesFromTheClock) {
  head->start_time.year = 2005, head->start_time.month = 7, head->start_time.day = 4;
  EXPECT_EQ(Today_MMDDYY(), "070405");
}

TEST(Years, TwoDigitYearsLeapYearsAndWeekdays) {
  EXPECT_EQ(data::Full_Year(80), 1980);
  EXPECT_EQ(data::Full_Year(99), 1999);
  EXPECT_EQ(data::Full_Year(0), 2000);
  EXPECT_EQ(data::Full_Year(79), 2079);
  EXPECT_TRUE(data::Is_Leap_Year(1992));
  EXPECT_FALSE(data::Is_Leap_Year(1991));
  EXPECT_TRUE(data::Is_Leap_Year(2000));
  EXPECT_FALSE(data::Is_Leap_Year(2100));
  EXPECT_EQ(data::Days_In_Month(1992, 2), 29);
  EXPECT_EQ(data::Days_In_Month(1991, 2), 28);
  EXPECT_EQ(data::Weekday(1992, 2, 1), 6);
  EXPECT_EQ(data::Weekday(1991, 2, 1), 5);
  EXPECT_EQ(data::Weekday(1990, 12, 1), 6);
  EXPECT_EQ(data::Weekday(1, 1, 1), 1);
  EXPECT_EQ(data::Weekday(9999, 12, 31), 5);
  EXPECT_LT(data::Date_Sort_Key("123199"), data::Date_Sort_Key("010100"));
  EXPECT_EQ(data::Date_Sort_Key("12x199"), 0);
}
