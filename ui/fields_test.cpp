/*
 * Runs the field editors, the line editor, the date and year helpers and the calendar against a
 * headless screen and compares values, leaving commands and drawn cells. A fixture test queues its
 * whole key script first and only then calls the editor, which runs to its end inside that call
 * and takes the answers to questions and notices from the same queue. The backend keeps a text of
 * the screen at each delay and key wait, so messages and lists that are gone when the editor
 * returns can still be searched for. Many tests loop over a table of cases; where the cases must
 * not affect each other, the loop calls SetUp itself. Insert mode, the exit set and the choice
 * state live outside the fixture and carry over from one edit to the next.
 */
#include "ui/fields.h"

#include <gtest/gtest.h>

#include <functional>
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
#include "ui/test_support.h"

using namespace ui;
using platform::Screen_Text;
namespace sc = platform::scan;

namespace {

using ui::testing::All_Text;

// The headless backend, keeping the screen at every delay (the timed messages) and key wait.
struct Recording_Backend : platform::Headless_Backend {
  // Each entry is the text of the whole screen, oldest first. The calendar tests index into it
  // with 81 characters to a row, so row r, column c stands at (r - 1) * 81 + c - 1.
  std::vector<std::string> at_delays, at_keys;
  // The screen is kept before the base class sleeps, so the entry shows what is on view during the
  // delay.
  void Sleep_Ms(double ms) override {
    at_delays.push_back(All_Text());
    Headless_Backend::Sleep_Ms(ms);
  }
  // Adds one entry per call, whether or not a key comes. at_keys.front() is therefore the screen
  // before the first key was handled, and back() the screen at the last wait.
  bool Poll_Key(platform::Key* key, int timeout_ms) override {
    at_keys.push_back(All_Text());
    return Headless_Backend::Poll_Key(key, timeout_ms);
  }
  // The timed messages shown so far.
  int Timed(const std::string& text) const {
    // One message can span several delays, such as its beep and its reading pause, so equal
    // screens count once. The reverse holds too: the same message over an unchanged screen counts
    // once however often it comes. A test that must tell these apart looks at the number of delays
    // as well.
    int n = 0;
    std::string last;
    for (const std::string& s : at_delays)
      if (s.find(text) != std::string::npos && s != last) ++n, last = s;
    return n;
  }
};

// A key script: plain text with a few escapes for the named keys.
struct K {
  // Keys without a character have ch 0 and are known by their scan code; typed characters are
  // queued with scan 0. Both matter where two keys give the same character, as '-' and the grey
  // minus do.
  uint8_t ch, scan;
};
constexpr K Enter{13, 28}, Esc{27, 1}, Bksp{8, 14}, Tab{9, 15}, Left{0, sc::Left}, Right{0, sc::Right},
    Up{0, sc::Up}, Down{0, sc::Down}, Home{0, sc::Home}, End{0, sc::End}, Del{0, sc::Del}, F3{0, sc::F3},
    F6{0, sc::F6}, F7{0, sc::F7}, F9{0, sc::F9}, F10{0, sc::F10}, PgDn{0, sc::PgDn};

// Holds the settings, options and results of one field at row 5, column 10, which is why most
// checks read the screen from there.
class FieldTest : public ::testing::Test {
 protected:
  // Also called by hand between the cases of a table. That gives the case an empty key queue,
  // empty recordings and default settings, so keys left over from the case before cannot reach the
  // next edit.
  void SetUp() override {
    head = ui::testing::Use_Backend<Recording_Backend>();
    ui::testing::Start_Quiet_Screen();
    Build_Key_Bars();
    f = Field_Settings{};
    ended = Field_Results{};
    // The choice state is global and outlives a test: Alt-M in one test switches the automatic
    // list off, and without this line the next test would start without it.
    Choices() = Choice_State{};
    choice = Choice_Options{};
    f.row = 5;
    f.col = 10;
  }
  // Only queues the characters; nothing is edited until the test calls an editor.
  void Type(std::string_view s) {
    for (char c : s) head->Press(uint8_t(c), 0);
  }
  void Key(K k) { head->Press(k.ch, k.scan); }
  void Keys(std::initializer_list<K> ks) {
    for (K k : ks) Key(k);
  }
  // Both columns are 1-based and included: Row(5, 10, 19) is the ten cells from column 10 to 19.
  std::string Row(int row, int first, int last) { return Screen_Text(row, first, last); }
  Command_Code Command() const { return ended.command; }

  // Set anew by SetUp and not deleted by the fixture.
  Recording_Backend* head = nullptr;
  Field_Settings f;       // the field's settings
  Choice_Options choice;  // the options of a choice field
  Field_Results ended;    // how the last edit ended
};

// A picture written out in full, unlike Short_Picture. The count constructor is needed for
// ph::Any, whose byte 0 would end an ordinary string literal.
std::string Pic(int n, uint8_t p) { return std::string(size_t(n), char(p)); }

}  // namespace

// ---------------------------------------------------------------- pictures

TEST(Picture, PlaceholdersAllowTheirCharacters) {
  // Both lists are tested for each placeholder, so a set that is too wide fails as surely as one
  // that is too narrow. The first row gives its length because it mixes control and high bytes.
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
    // The cast turns \xff into index 255. As a signed char it would become a huge index, and
    // test() would throw.
    for (char ch : c.allowed) EXPECT_TRUE(s.test(uint8_t(ch))) << int(c.placeholder) << " " << ch;
    for (char ch : c.refused) EXPECT_FALSE(s.test(uint8_t(ch))) << int(c.placeholder) << " " << ch;
  }
  // 11 is the first byte after ph::Last, so it is a literal and allows nothing to be typed.
  EXPECT_TRUE(Placeholder_Set(11).none());
}

TEST(Picture, PartsShortFormsAndTheSubfieldLimit) {
  std::vector<Picture_Part> parts;
  std::string date = "\5\5/\5\5/\5\5";
  ASSERT_TRUE(Split_Picture(date, &parts));
  ASSERT_EQ(parts.size(), 3u);
  // The column counts the literals and the value position does not. The day follows two digits and
  // a slash, so it starts in column 4, but at index 2 of the stored MMDDYY.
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
  // The 200 copies are written out and then cut to kPictureCapacity.
  EXPECT_EQ(Expand_Picture(Short_Picture(200, 3)).size(), 80u);
}

TEST(Picture, Justification) {
  // Padding already in the text is taken off before it is placed. For "..ab" in six cells,
  // counting the dots would put (6 - 4 + 1) div 2 = 1 more in front and give "...ab."; without
  // them two go in front. With kNoFill trailing blanks are dropped, but the leading ones that
  // right-justify a text stay.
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
      {"100", 5, '0', Right_Justify, "00100"},  // the digits after the 1 are no padding
      {"00100", 5, '0', Right_Justify, "00100"},
      {"Mr.", 6, '.', Left_Justify, "Mr...."},
      {"..ab", 6, '.', Centre_Justify, "..ab.."},
  };
  for (const Case& c : cases) EXPECT_EQ(Justify(c.in, c.width, c.fill, c.just), c.out) << c.in << "|" << c.just;
}

TEST(Picture, Completeness) {
  std::vector<Picture_Part> date, letters;
  Split_Picture("\5\5/\5\5/\5\5", &date);
  Split_Picture(std::string("\1\1\1-\4\4", 6), &letters);
  // Both arrays start with all flags false; first_on then makes only the first part all or
  // nothing.
  std::array<bool, kMaxSubfields> off{}, first_on{};
  first_on[0] = true;
  // The values hold no literals, so "ABC12" is checked against three letters and two digits.
  // may_be_empty decides only the wholly blank value. A partly blank one is judged by what its
  // placeholders allow and by the flags.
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
  f.picture = Short_Picture(10, ph::Any);
  f.fill = ' ';  // a fill character pads the stored value to the width
  std::string v = "HELLO";
  // A character as the very first key clears the old value, so "HELLO" does not become "HiLLO".
  // After a cursor key, typing overwrites single cells instead, as the cursor tests show.
  Type("Hi");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "Hi        ");
  EXPECT_EQ(Command(), cmd::Next_Field);
  EXPECT_TRUE(ended.changed);
  EXPECT_EQ(Row(5, 10, 19), "Hi        ");
  // Leaving redraws the field in its show colour; the edit colour lasts only while it is edited.
  EXPECT_EQ(platform::Attr_At(5, 10), f.show_attr);
}

TEST_F(FieldTest, AOnePartFieldWithACapacityScrollsInItsCells) {
  f.picture = Pic(5, ph::Any);
  f.fill = kNoFill;
  // Twelve characters may be stored while five cells are on the screen, so the cells become a
  // window on the text.
  f.capacity = 12;
  std::string v;
  Type("abcdefghij");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "abcdefghij");
  // While typed, the cells followed the cursor; left, the field shows its start.
  EXPECT_NE(head->at_keys.back().find("ghij "), std::string::npos);
  EXPECT_EQ(head->at_keys.back().find("abcde"), std::string::npos);
  EXPECT_EQ(Row(5, 10, 15), "abcde ");
  // The capacity holds as the width does: the last character is typed over.
  v.clear();
  // a to k fill eleven places; l, m, n and o then each land on the twelfth, so only the o remains
  // there.
  Type("abcdefghijklmno");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "abcdefghijko");
  // A long value is edited whole: End, then a change at its end.
  v = "0123456789";
  Keys({End, Bksp});
  Type("xy");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "012345678xy");
  // A picture of several parts takes no more than its parts.
  f.picture = Pic(3, ph::Any) + "-" + Pic(2, ph::Any);
  // The capacity of 12 is still set, but a field of several parts ignores it: three and two cells
  // take five of the eight characters.
  v.clear();
  Type("abcdefgh");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v.size(), 5u);
}

// Covers the editing keys one at a time, each with the text it must leave behind. F9 changes the
// case of one letter and moves on: "aBc" becomes "ABc", then "Abc". Tab puts in a blank even while
// overwriting. The insert case presses F3 a second time because the mode is shared by all fields.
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
    f.picture = Pic(8, ph::Any);
    f.fill = kNoFill;
    std::string v = c.start;
    for (K k : c.keys) Key(k);
    // Left in the first column ends that edit by itself, so no Enter is queued for it.
    if (std::string(c.name) != "left at column 1 leaves") Key(Enter);
    ended = Edit_Text(v, f);
    EXPECT_EQ(v, c.out) << c.name;
  }
  // Only the last row's result is still in ended, and that row is the one that leaves with Left.
  EXPECT_EQ(Command(), cmd::Previous_Field);
}

TEST_F(FieldTest, IllegalCharacterShowsTheMessageAndChangesNothing) {
  f.picture = Pic(3, ph::Digit);
  f.fill = kNoFill;
  std::string v = "12";
  // The cursor stays where it was after the refusal, so the 3 lands behind the 12.
  Keys({End, K{'x', 0}, K{'3', 0}, Enter});
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "123");
  EXPECT_EQ(head->Timed(" Illegal Character !"), 1);
  // About 50 ms a character after the beep.
  EXPECT_EQ(head->delays.back(), int(double(20) / 80 * 2 * 2000 + 1));
}

// A held key fills the queue with repeats faster than a message can be read. After a refusal the
// repeats of that key are dropped, while different keys behind them still count.
TEST_F(FieldTest, AKeyHeldDownIsRefusedOnce) {
  struct Case {
    const char* what;
    std::string picture;
    K held;
    std::vector<K> after;
    const char* message;
    std::string out;
  } cases[] = {
      {"an illegal character", Pic(1, ph::Digit), K{'x', 0}, {K{'5', 0}, Enter}, " Illegal Character !", "5"},
      {"Enter on an incomplete field", Pic(2, ph::Letter), Enter, {K{'a', 0}, K{'b', 0}, Enter}, "Incomplete", "ab"},
  };
  for (const Case& c : cases) {
    SetUp();
    f.picture = c.picture;
    f.may_be_empty = false;
    std::string v;
    // Thirty presses without a different key between them stand for the key being held.
    for (int i = 0; i < 30; ++i) Key(c.held);
    for (K k : c.after) Key(k);
    ended = Edit_Text(v, f);
    EXPECT_EQ(v, c.out) << c.what;
    EXPECT_EQ(head->Timed(c.message), 1) << c.what;
    // Timed counts an unchanged screen once, so it could not show that the message came thirty
    // times. The number of delays can.
    EXPECT_EQ(head->delays.size(), 2u) << c.what;  // one beep, one reading pause
  }
}

TEST_F(FieldTest, LeavingCommands) {
  // The grey minus gives the character '-' like the main key, and a ph::Any cell would accept that
  // as text. Its scan code makes it a leaving command.
  struct Case {
    K key;
    Command_Code out;
  } cases[] = {
      {Enter, cmd::Next_Field}, {Up, cmd::Previous_Field}, {Down, cmd::Next_Field}, {Esc, cmd::Exit},
      {PgDn, cmd::Page_Down},   {K{0, 175}, cmd::Leave_Up}, {K{'-', sc::GreyMinus}, cmd::Grey_Minus},
  };
  for (const Case& c : cases) {
    SetUp();
    f.picture = Pic(4, ph::Any);
    std::string v = "ab";
    Key(c.key);
    ended = Edit_Text(v, f);
    EXPECT_EQ(Command(), c.out) << int(c.key.ch) << "/" << int(c.key.scan);
    EXPECT_FALSE(ended.changed);
  }
}

// Abort needs a confirmation. The n goes back to the edit with "xy" still typed, and the y returns
// the value found on entry.
TEST_F(FieldTest, AbortAsksAndRestores) {
  f.picture = Pic(4, ph::Any);
  std::string v = "ab";
  Type("xy");
  Key(F10);
  Type("n");  // not confirmed: go on editing
  Key(F10);
  Type("y");
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "ab");
  EXPECT_EQ(Command(), cmd::Abort);
}

TEST_F(FieldTest, ClearAndRestore) {
  f.picture = Pic(4, ph::Any);
  f.fill = kNoFill;
  std::string v = "abcd";
  // F6 empties the field, so the z stands alone and not in front of "bcd".
  Keys({F6, K{'z', 0}, Enter});
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "z");
  v = "abcd";
  // F7 brings back the value found on entry. changed compares the value at leaving with that one,
  // so a text typed and then restored counts as unchanged.
  Keys({K{'q', 0}, F7, Enter});
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "abcd");
  EXPECT_FALSE(ended.changed);
}

TEST_F(FieldTest, IncompleteFieldStaysInEdit) {
  f.picture = Pic(3, ph::Letter);
  f.may_be_empty = false;
  std::string v;
  Key(Enter);  // empty, may not be
  Type("ab");
  Key(Enter);  // "ab " holds a blank that letters do not allow
  Type("c");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "abc");
  // The two refusals are counted apart because the field is empty at the first and shows "ab" at
  // the second.
  EXPECT_EQ(head->Timed("Incomplete"), 2);
}

TEST_F(FieldTest, LeaveWhenFullAndHiddenInput) {
  f.picture = Pic(3, ph::Any);
  f.leave_when_full = true;
  f.hide_input = true;
  std::string v;
  // No Enter is queued: the third character fills the only part and ends the edit.
  Type("pwd");
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "pwd");
  EXPECT_EQ(Command(), cmd::Next_Field);
  // Only the cells are hidden; the value itself holds the typed letters.
  EXPECT_EQ(Row(5, 10, 12), "***");
}

TEST_F(FieldTest, ControlCharactersShownInTheirRole) {
  f.picture = Pic(3, ph::Any);
  f.show_control = true;
  f.display_mode = Show_Mode;
  // The literal is split because "\x01b" would be read as the single byte 0x1B. The control byte 1
  // is shown as 1 + 64 = 65, an 'A', and the attribute is what tells it from a real one.
  std::string v("a\x01" "b", 3);
  ended = Edit_Text(v, f);
  EXPECT_EQ(Row(5, 10, 12), "aAb");
  EXPECT_EQ(platform::Attr_At(5, 11), Role(79));
  EXPECT_EQ(platform::Attr_At(5, 10), f.show_attr);
}

// A field in a display mode is drawn and returns without waiting for a key, so nothing is queued
// here. Fill and justification shape the cells only: the stored "ab" gets no dots.
TEST_F(FieldTest, DisplayModes) {
  f.picture = Pic(4, ph::Any);
  f.fill = '.';
  f.justification = Right_Justify;
  std::string v = "ab";
  f.display_mode = Alternate_Mode;
  ended = Edit_Text(v, f);
  EXPECT_EQ(Row(5, 10, 13), "..ab");
  EXPECT_EQ(v, "ab");  // shown, not changed
  EXPECT_EQ(platform::Attr_At(5, 10), f.alt_attr);
  f.display_mode = Blank_Mode;
  ended = Edit_Text(v, f);
  // Blank mode draws blanks even though the fill character is a dot.
  EXPECT_EQ(Row(5, 10, 13), "    ");
  EXPECT_TRUE(head->keys.empty());
}

// A picture with too many parts is a mistake in the form, not in the input, so the editor shows a
// notice and throws Halt_Request instead of returning a result.
TEST_F(FieldTest, SixPartsEndTheProgramWithTheNotice) {
  f.picture = std::string("\4-\4-\4-\4-\4-\4", 11);
  std::string v;
  Key(Esc);  // for the notice
  EXPECT_THROW(Edit_Text(v, f), platform::Halt_Request);
  // The notice waits for a key, so it is found among the key waits and not among the delays.
  bool seen = false;
  for (const std::string& s : head->at_keys) seen |= s.find("Too many subfields.") != std::string::npos;
  EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------- numbers

TEST_F(FieldTest, IntegerFieldsHoldTheirTypesRange) {
  // 32767 is the no-value marker of the type, so the largest number a user can enter is 32766. The
  // lower end has no marker, and -32768 is accepted.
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
    f.width = c.width;
    int16_t v = 5;
    Type(c.typed);
    Key(Enter);
    // After a refusal the field stays in edit and the next character starts the number afresh, so
    // the value becomes 1 and not the old digits with a 1 added.
    Type("1");
    Key(Enter);
    ended = Edit_Number(v, f);
    EXPECT_EQ(v, 1) << c.typed;
    EXPECT_EQ(head->Timed(c.message), 1) << c.typed;
  }
  // Left blank: the marker.
  SetUp();
  f.width = 5;
  int16_t v = 5;
  // A field cleared and left blank stores the marker, which differs from the 5 found on entry and
  // so counts as a change.
  Key(F6);
  Key(Enter);
  ended = Edit_Number(v, f);
  EXPECT_EQ(v, kNoInteger);
  EXPECT_TRUE(ended.changed);
}

// The same 255 is refused when typed and stored when the field is left blank, so a user cannot
// enter the marker by accident as if it were a number.
TEST_F(FieldTest, ByteFieldBlankIs255AndTyping255IsRefused) {
  f.width = 3;
  uint8_t v = 7;
  Type("255");
  Key(Enter);
  Key(F6);
  Key(Enter);
  ended = Edit_Byte(v, f);
  EXPECT_EQ(v, 255);
  EXPECT_EQ(head->Timed("Too Large --> 254"), 1);
  EXPECT_EQ(Row(5, 10, 12), "   ");
  // The marker shows as a blank field, and a typed value replaces it.
  Type("12");
  Key(Enter);
  ended = Edit_Byte(v, f);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(Row(5, 10, 12), " 12");
}

TEST_F(FieldTest, NumberBoundsAndTheirPrompt) {
  f.width = 2;
  f.bounds_mode = Both_Bounds;
  f.lower = data::SixByteReal::From_Double(3);
  f.upper = data::SixByteReal::From_Double(6);
  uint8_t v = 4;
  // 2 lies below the bounds and 9 above them; each is refused with the bound it broke, and the 5
  // typed last is taken.
  Type("2");
  Key(Enter);
  Type("9");
  Key(Enter);
  Type("5");
  Key(Enter);
  ended = Edit_Byte(v, f);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(head->Timed("Too Small --> 3"), 1);
  EXPECT_EQ(head->Timed("Too Large --> 6"), 1);
  std::string prompt = "  Lower Bound: " + std::string(14, ' ') + "3  Upper Bound: " + std::string(14, ' ') + "6";
  // The first 40 characters cover the lower bound, 15 + 14 + 1 = 30, and "  Upper Bo". The first
  // key wait is used because no message has been shown by then.
  EXPECT_NE(head->at_keys.front().find(prompt.substr(0, 40)), std::string::npos) << head->at_keys.front();
  // The settings themselves are not changed by the call.
  EXPECT_TRUE(f.prompt.empty());
}

// Both bounds belong to the range. Each one is typed exactly as given and must be taken without a
// message.
TEST_F(FieldTest, ABoundTypedExactlyIsTaken) {
  // A hole's putts (0 to 4) and gross (0 to 20), a par (3 to 6), a distance (0 to 699).
  struct Case {
    int lower, upper;
    const char* typed;
    bool word;
  } cases[] = {{0, 4, "0", false},   {0, 4, "4", false},    {0, 20, "0", false}, {0, 20, "20", false},
               {3, 6, "3", false},   {3, 6, "6", false},    {0, 699, "0", true}, {0, 699, "699", true},
               {55, 160, "55", false}, {55, 160, "160", false}};
  for (const Case& c : cases) {
    f.width = 3;
    f.bounds_mode = Both_Bounds;
    f.lower = data::SixByteReal::From_Double(c.lower);
    f.upper = data::SixByteReal::From_Double(c.upper);
    Type(c.typed);
    // If Enter takes the value, the Esc stays in the queue, and the size check below counts on
    // exactly that one key.
    Keys({Enter, Esc});  // Esc ends the field if the value is refused
    int got;
    if (c.word) {
      // Starting from the marker means that a value which was not stored cannot pass for the typed
      // one. The word variant is needed because 699 does not fit in a byte.
      uint16_t v = kNoWord;
      Edit_Word(v, f);
      got = v;
    } else {
      uint8_t v = kNoByte;
      Edit_Byte(v, f);
      got = v;
    }
    EXPECT_EQ(got, std::stoi(c.typed)) << c.lower << " to " << c.upper;
    EXPECT_EQ(head->keys.size(), 1u) << c.typed;  // taken at the first Enter
    // These cases share one backend, so the unused Esc must go before the next case or it would
    // end that field at once.
    head->keys.clear();
  }
  // Both range messages begin with this text, and the recordings cover all the cases.
  EXPECT_EQ(head->Timed("Too "), 0);
}

TEST_F(FieldTest, NumberFilledWithZerosKeepsItsDigits) {
  f.width = 5;
  f.fill = '0';
  uint16_t v = 7;
  Type("100");
  Key(Enter);
  ended = Edit_Number(v, f);
  // Padding is taken off the front only. If zeros were stripped at both ends, 00100 would come
  // back as 1.
  EXPECT_EQ(v, 100);
  EXPECT_EQ(Row(5, 10, 14), "00100");
}

TEST_F(FieldTest, RealFieldsCutDecimalsAndStoreTheTypedValue) {
  f.width = 10;
  f.decimals = 2;
  data::SixByteReal r = No_Real();
  Type("3.14159");
  Key(Enter);
  ended = Edit_Real(r, f);
  // Compares bytes, so the stored number must be the nearest six-byte real to the typed text as
  // cut to two places, with nothing left of 0.00159.
  EXPECT_EQ(r.bytes, data::SixByteReal::From_Double(3.14).bytes);
  EXPECT_EQ(Row(5, 10, 19), "      3.14");
  // A ten-digit whole number does not fit width 10 with 2 decimals.
  Type("1234567890");
  Key(Enter);
  Key(F6);
  Key(Enter);
  ended = Edit_Real(r, f);
  EXPECT_EQ(head->Timed("  Decimal Places: 2"), 1);
  EXPECT_TRUE(Is_No_Real(r));
  EXPECT_EQ(r.bytes, (std::array<uint8_t, 6>{0xFB, 0xBB, 0x1A, 0xC2, 0xBD, 0x70}));
}

// Half-finished numbers are read as far as they make sense: "1.2.3" stops at its second point and
// gives 1.2. A lone point or minus gives 0 and not the no-value marker, since something was typed.
TEST_F(FieldTest, RepairedTextsAndOutOfRange) {
  struct Case {
    const char* typed;
    double value;
  } cases[] = {{"-.5", -0.5}, {".", 0}, {"1.2.3", 1.2}, {"-", 0}, {"72.5", 72.5}};
  for (const Case& c : cases) {
    SetUp();
    f.width = 8;
    f.decimals = 2;
    data::SixByteReal r;
    Type(c.typed);
    Key(Enter);
    ended = Edit_Real(r, f);
    EXPECT_EQ(r.bytes, data::SixByteReal::From_Double(c.value).bytes) << c.typed;
  }
}

// The marker is one value inside the range, not its upper end, so 1.7E38 is taken though it is
// larger. Thirty-seven nines differ from 1.0E37 by only 1, far less than a six-byte real can hold,
// and so become the marker.
TEST_F(FieldTest, RealsNearTheNoValueMarker) {
  struct Case {
    std::string typed;
    bool refused;
  } cases[] = {
      {"1" + std::string(37, '0'), true},   // 1.0E37 is the marker
      {std::string(37, '9'), true},         // and so is what rounds to it
      {"9" + std::string(36, '0'), false},  // 9.0E36
      {"17" + std::string(37, '0'), false},  // 1.7E38, near the largest six-byte real
      {"2" + std::string(38, '0'), true},   // beyond it
  };
  for (const Case& c : cases) {
    SetUp();
    f.width = 40;
    data::SixByteReal r = data::SixByteReal::From_Double(1);
    Type(c.typed);
    Key(Enter);
    // After a refusal these keys leave the field blank, which stores the marker. When the number
    // is taken, they stay in the queue until SetUp starts over.
    Key(F6);
    Key(Enter);
    ended = Edit_Real(r, f);
    EXPECT_EQ(head->Timed("Out of Range!"), c.refused ? 1 : 0) << c.typed;
    EXPECT_EQ(Is_No_Real(r), c.refused) << c.typed;  // refused, then left blank
    if (!c.refused) {
      EXPECT_EQ(r.bytes, data::SixByteReal::From_Double(std::stod(c.typed)).bytes) << c.typed;
    }
  }
}

TEST_F(FieldTest, MoneyHasItsPrefixAndAnUnchangedValueKeepsItsBytes) {
  data::SixByteReal r = data::SixByteReal::From_Double(12.5);
  r.bytes[1] = 0;  // the same value
  Type("20");
  Key(Enter);
  ended = Edit_Money(r, f);
  EXPECT_EQ(r.To_Double(), 20.0);
  // The prefix holds the first of the ten cells, and the number is justified right in the other
  // nine.
  EXPECT_EQ(Row(5, 10, 19), "$    20.00");
  EXPECT_EQ(f.width, 0);  // the caller's settings are kept
  // Leaving without a change keeps every byte.
  const uint8_t odd[6] = {0x81, 1, 2, 3, 4, 5};
  // This value is about 1.039 and has more digits than the two decimals on view. Storing the shown
  // text again would change its bytes, so an untouched field must not be written back.
  r = data::SixByteReal::From_Bytes(odd);
  Key(Enter);
  ended = Edit_Money(r, f);
  EXPECT_EQ(r.bytes, data::SixByteReal::From_Bytes(odd).bytes);
  EXPECT_FALSE(ended.changed);
}

// ---------------------------------------------------------------- the line editor

TEST_F(FieldTest, ReadLineAt) {
  // The line has five cells and no scrolling. A sixth character therefore goes over the fifth, and
  // "123456" ends as "12346". Left stops at the first cell and Right behind the last character, so
  // in the last row b replaces a and c follows it directly.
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
    // The column comes first, then the row, then the number of cells.
    Line_Result line = Read_Line_At(10, 3, 5);
    EXPECT_EQ(line.text, c.out);
    EXPECT_EQ(line.key.ch, c.end);
    EXPECT_EQ(line.Escaped(), c.end == 27);
  }
  EXPECT_EQ(Row(3, 10, 14), "bc   ");
  EXPECT_EQ(platform::Attr_At(3, 10), 0x0A);
  // A restricted set.
  Line_Options digits;
  digits.allowed = Char_Set_Of("0123456789");
  digits.result_attr = 0x1F;
  Type("1a2");
  Key(Enter);
  // The letter is not in the allowed set and is dropped; the digits around it are kept in order.
  EXPECT_EQ(Read_Line_At(1, 25, 3, digits).text, "12");
  EXPECT_EQ(platform::Attr_At(25, 1), 0x1F);
  Type("1a");
  Key(Enter);
  EXPECT_EQ(Read_Line_At(1, 25, 3).text, "1a");
  // Nothing is queued for this call, so it has to return without waiting for a key.
  EXPECT_EQ(Read_Line_At(1, 25, 0).key.ch, 13);  // no room: ends at once as Enter
}

TEST_F(FieldTest, ReadLineAtScrollsALineLongerThanItsCells) {
  // Five cells, twelve characters: the cells follow the cursor.
  Line_Options twelve;
  twelve.capacity = 12;
  Type("abcdefghij");
  Key(Enter);
  EXPECT_EQ(Read_Line_At(10, 3, 5, twelve).text, "abcdefghij");
  // Unlike a text field, the line stays scrolled to where the cursor was when it ended. Home
  // before Enter brings its start back, as the next edit shows.
  EXPECT_EQ(Row(3, 10, 14), "ghij ");
  EXPECT_EQ(Row(3, 15, 15), " ");  // nothing beyond the cells
  Type("abcdefghij");
  Key(Home);
  Key(Enter);
  EXPECT_EQ(Read_Line_At(10, 3, 5, twelve).text, "abcdefghij");
  EXPECT_EQ(Row(3, 10, 14), "abcde");
  // The capacity holds as the width does without scrolling: the last character is typed over.
  Type("abcdefghijklmno");
  Key(Enter);
  EXPECT_EQ(Read_Line_At(10, 3, 5, twelve).text, "abcdefghijko");
  Type("abcdefghijkl");
  Key(Home);
  // The blank goes in at the front of a full line and pushes the l out, leaving " abcdefghijk".
  // End then stands on the k, and Bksp removes the j before it.
  Key(K{0, sc::Ins});
  Key(End);  // on the last cell, the line being full
  Key(Bksp);
  Key(Enter);
  EXPECT_EQ(Read_Line_At(10, 3, 5, twelve).text, " abcdefghik");
}

// ---------------------------------------------------------------- dates

TEST(Dates, TodayAndDateTimeTexts) {
  platform::DateTime t;
  t.year = 1991, t.month = 3, t.day = 5, t.weekday = 2;
  EXPECT_EQ(MMDDYY_Of(t), "030591");
  t.year = 1990, t.month = 12, t.day = 1, t.weekday = 6, t.hour = 9, t.minute = 7, t.second = 3;
  // The two numbers choose the form of the date and of the time. The twelve-hour form turns 23
  // into 11:07pm but leaves midnight as 0:07am.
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
  // "December 1, 1990" has exactly 16 characters and fits; "September 30, 2024" has 18 and loses
  // its last two digits.
  t.month = 9, t.day = 30, t.year = 2024;
  EXPECT_EQ(Date_Time_Text(t, 0, 1), "September 30, 20 at 9:07");  // the date part is cut to 16
}

TEST_F(FieldTest, TodayComesFromTheClock) {
  head->start_time.year = 2005, head->start_time.month = 7, head->start_time.day = 4;
  EXPECT_EQ(Today_MMDDYY(), "070405");
}

// Two-digit years from 80 to 99 belong to the 1900s and 0 to 79 to the 2000s. Weekdays count from
// Monday as 1, so 1 February 1992, a Saturday, is 6.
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
  // Compared as text, "010100" would come first. The key puts the year in front and reads 99 as
  // 1999 and 00 as 2000.
  EXPECT_LT(data::Date_Sort_Key("123199"), data::Date_Sort_Key("010100"));
  EXPECT_EQ(data::Date_Sort_Key("12x199"), 0);
}

// ---------------------------------------------------------------- date fields

TEST_F(FieldTest, DateValidity) {
  // 022900 is valid because 2000 is divisible by 400, while 1991 and 2079 are no leap years.
  // "1231" has no year and is refused with the same message as a wrong date.
  struct Case {
    const char* typed;  // into an empty field, then Enter
    bool valid;
  } cases[] = {
      {"022991", false}, {"022992", true}, {"130191", false}, {"043191", false},
      {"123199", true},  {"022900", true},  {"010100", true},  {"000191", false}, {"1231", false},
      {"022800", true},  {"022979", false}, {"320180", false},  // 00 is 2000, 79 is 2079
  };
  for (const Case& c : cases) {
    SetUp();
    std::string v;
    Type(c.typed);
    Key(Enter);
    // A valid date has already left the field at the first Enter, and these two keys are then not
    // read.
    Key(F6);  // after a refusal: clear and leave empty
    Key(Enter);
    ended = Edit_Date(v, f);
    EXPECT_EQ(v, c.valid ? std::string(c.typed) : std::string()) << c.typed;
    EXPECT_EQ(head->Timed("Invalid Date!"), c.valid ? 0 : 1) << c.typed;
  }
}

TEST_F(FieldTest, DateFirstDigitClearsAndPartsMoveOn) {
  std::string v = "030591";
  Type("1");  // clears the whole date and starts the month
  Type("2");  // the month is full: on to the day
  Type("2");
  Key(Bksp);  // inside the day
  Key(Bksp);  // at the start of the day: blanks the last month digit
  Type("1");  // into the month's last cell, and on to the day
  Type("05");
  Type("9");
  Type("1");
  Key(Enter);
  ended = Edit_Date(v, f);
  // The month goes from "1 " to 12, back to "1 " and on to 11; the day is emptied and retyped as
  // 05. The old year was cleared by the first digit, so 91 has to be typed too.
  EXPECT_EQ(v, "110591");
  EXPECT_EQ(Command(), cmd::Next_Field);
  EXPECT_EQ(Row(5, 10, 17), "11/05/91");
}

TEST_F(FieldTest, DateBackspaceAtDayStartKeepsTheDay) {
  std::string v = "120591";
  Keys({Right, Right});  // to the day
  // At the first cell of the day Bksp works on the month, so 12 becomes "1 " and the 05 stays.
  Key(Bksp);             // blanks the month's last digit
  Key(Enter);
  ended = Edit_Date(v, f);
  EXPECT_EQ(v, "010591");  // "1 " is the month 1, stored with its zero
  EXPECT_EQ(Row(5, 10, 17), "01/05/91");
}

TEST_F(FieldTest, DateLeftAtTheStartLeavesWhenComplete) {
  std::string v = "030591";
  // The cursor starts in the first cell, so Left leaves the field at once; the date is complete
  // and passes its test.
  Key(Left);
  ended = Edit_Date(v, f);
  EXPECT_EQ(Command(), cmd::Previous_Field);
  EXPECT_FALSE(ended.changed);
  // Default prompt on the bottom row.
  EXPECT_NE(head->at_keys.front().find("Month/Day/Year"), std::string::npos);
}

TEST_F(FieldTest, DateLetterIsIllegal) {
  std::string v = "030591";
  // A first digit clears the date, but a refused first key must not, so the old date is still
  // there for Enter.
  Keys({K{'x', 0}, Enter});
  ended = Edit_Date(v, f);
  EXPECT_EQ(v, "030591");
  EXPECT_EQ(head->Timed(" Illegal Character !"), 1);
}

// ---------------------------------------------------------------- one-character fields

TEST(CharField, PictureListsTheAllowedCharacters) {
  // "AE..HZ" reads as A, the range E to H, and Z. The dots themselves do not become allowed
  // characters.
  Char_Set s = Char_Field_Set("AE..HZ");
  std::string allowed;
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c)
    if (s.test(size_t(c))) allowed += char(c);
  EXPECT_EQ(allowed, "AEFGHZ");
  EXPECT_EQ(Char_Field_Set(std::string(1, char(ph::Digit))), Placeholder_Set(ph::Digit));
  EXPECT_TRUE(Char_Field_Set("RWB").test('W'));
  EXPECT_FALSE(Char_Field_Set("RWB").test('w'));
}

TEST_F(FieldTest, CharFieldCommands) {
  // Upper-casing comes before the test against the picture: with it w becomes W and is taken, and
  // without it b is refused and the R stays. Left and Right leave at once, there being only one
  // cell.
  struct Case {
    std::vector<K> keys;
    bool upper, leave_full;
    char out;
    Command_Code command;
  } cases[] = {
      {{K{'w', 0}, Enter}, true, false, 'W', cmd::Next_Field},
      {{K{'x', 0}, K{'B', 0}, Enter}, false, false, 'B', cmd::Next_Field},
      {{K{'b', 0}, Enter}, false, false, 'R', cmd::Next_Field},  // lower case is not in "RWB"
      {{K{'W', 0}}, false, true, 'W', cmd::Next_Field},
      {{Left}, false, false, 'R', cmd::Previous_Field},
      {{Right}, false, false, 'R', cmd::Next_Field},
      {{K{'W', 0}, F7, Esc}, false, false, 'R', cmd::Exit},
      {{K{'W', 0}, F10, K{'y', 0}}, false, false, 'R', cmd::Abort},
  };
  for (const Case& c : cases) {
    SetUp();
    f.picture = "RWB";
    f.upper_case = c.upper;
    f.leave_when_full = c.leave_full;
    char v = 'R';
    for (K k : c.keys) Key(k);
    ended = Edit_Char(v, f);
    EXPECT_EQ(v, c.out);
    EXPECT_EQ(Command(), c.command);
  }
}

// ---------------------------------------------------------------- shared state and forms

TEST_F(FieldTest, InsertModeIsSharedAndShownByTheCursor) {
  f.picture = Pic(5, ph::Any);
  f.fill = kNoFill;
  std::string a = "abc", b = "xyz";
  Keys({F3, Enter});
  ended = Edit_Text(a, f);
  EXPECT_TRUE(Keyboard().insert);
  // Insert mode was switched on in the first field and still holds in the second: Q goes between x
  // and y. Overwriting would give "xQz".
  Keys({Right, K{'Q', 0}, Enter});
  ended = Edit_Text(b, f);
  EXPECT_EQ(b, "xQyz");
  // Thin cursor while inserting (seen at the key wait), block while overwriting.
  Keyboard().insert = false;
  Key(Enter);
  platform::Video().cursor_start = 3;
  ended = Edit_Text(b, f);
  EXPECT_EQ(platform::Video().cursor_start, 3);  // the shape found is put back
}

TEST_F(FieldTest, KeepCursorColumn) {
  f.picture = Pic(6, ph::Any);
  std::string v = "abcdef";
  Keys({Right, Right, Right, Enter});
  ended = Edit_Text(v, f);
  EXPECT_EQ(ended.cursor_column, 4);
  // Three times Right brought the cursor from column 1 to 4. Starting the next edit there, F5
  // clears d, e and f; from column 1 it would clear everything.
  f.keep_cursor_column = true;
  f.cursor_column = ended.cursor_column;
  Keys({K{0, sc::F5}, Enter});  // clear to end from column 4
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "abc");
}

TEST_F(FieldTest, AllOrNothingPart) {
  f.picture = std::string("\5\5-\5\5", 5);
  // Placeholder 5 allows a blank, so "3 " would pass by itself. Only this flag, on the second
  // part, makes the half-filled part incomplete.
  f.all_or_nothing[1] = true;
  std::string v;
  Type("12");
  Type("3");
  Key(Enter);  // the second part is half filled
  Type("4");
  Key(Enter);
  ended = Edit_Text(v, f);
  EXPECT_EQ(v, "1234");
  EXPECT_EQ(head->Timed("Incomplete"), 1);
}

TEST_F(FieldTest, PrepareFieldDisplay) {
  // Pass 0 edits on the screen and leaves the last group alone; the other passes write to the
  // image and use up force. In the second row the group equals the last one and nothing is forced,
  // so draw becomes false. The third row has the same group but is forced, and is drawn.
  struct Case {
    int kind, pass;
    int last_group_in;
    bool force_in;
    uint8_t mode;
    bool to_image, draw, same;
    int last_group_out;
  } cases[] = {
      {0, 0, 2, false, Edit_Mode, false, true, false, 2},
      {0, 1, 1, false, Show_Mode, true, false, true, 1},
      {1, 1, 1, true, Show_Mode, true, true, true, 1},
      {2, 1, 1, false, Alternate_Mode, true, true, false, 2},
      {3, 3, 3, false, Blank_Mode, true, true, true, 3},
  };
  for (const Case& c : cases) {
    // draw starts true and same starts false, so the opposite values in the table can only come
    // from the call.
    bool draw = true, force = c.force_in, same = false;
    int last = c.last_group_in;
    Prepare_Field_Display(f, c.kind, c.pass, draw, last, force, same);
    EXPECT_EQ(f.display_mode, c.mode) << c.kind << "/" << c.pass;
    EXPECT_EQ(f.output_to_image, c.to_image);
    EXPECT_EQ(draw, c.draw) << c.kind << "/" << c.pass;
    EXPECT_EQ(same, c.same) << c.kind << "/" << c.pass;
    EXPECT_EQ(last, c.last_group_out);
    if (c.pass != 0) {
      EXPECT_FALSE(force);
    }
  }
}

TEST_F(FieldTest, OutputToImageWritesTheViewsImage) {
  Screen_Image img;
  img.width = 20;
  img.rows = 4;
  // A cell takes two bytes, so 4 rows of 20 cells need 160 bytes.
  img.cells.assign(size_t(20 * 4 * 2), 0);
  View& v = Screen().view;
  // The three row counts add up to the four rows of the image, and field rows are counted through
  // all of them.
  v.width = 20, v.rows_above = 1, v.scrolling_rows = 2, v.rows_below = 1;
  v.image = img.cells.data();
  f.picture = Pic(3, ph::Any);
  f.display_mode = Show_Mode;
  f.output_to_image = true;
  f.row = 3, f.col = 5;
  std::string s = "abc";
  std::string before = Row(3, 1, 80);
  ended = Edit_Text(s, f);
  EXPECT_EQ(Row(3, 1, 80), before);
  // Row 3, column 5 is cell 2 * 20 + 4 = 44, whose character is at byte 88; the c stands two cells
  // further on.
  EXPECT_EQ(img.cells[size_t((2 * 20 + 4) * 2)], 'a');
  EXPECT_EQ(img.cells[size_t((2 * 20 + 6) * 2)], 'c');
  // Beyond the image nothing is written.
  f.row = 9;
  ended = Edit_Text(s, f);
}

// ---------------------------------------------------------------- choice fields

TEST_F(FieldTest, ChoiceKeysWithoutTheList) {
  // With the automatic list off, the blank key and the hot letters act on the field itself.
  Choices().automatic_list = false;
  struct Case {
    std::vector<K> keys;
    bool space_advances;
    uint16_t in, out;
    Command_Code command;
  } cases[] = {
      {{Enter}, false, 7, 7, cmd::Next_Field},          // shows word 2 (7 mod 6) and keeps 7
      {{K{' ', 0}, Enter}, false, 7, 2, cmd::Next_Field},  // from word 2 to word 3
      {{K{' ', 0}, K{' ', 0}, Enter}, false, 0, 2, cmd::Next_Field},
      {{K{' ', 0}}, true, 5, 0, cmd::Space_Accept},  // wraps
      {{K{'w', 0}}, false, 0, 3, cmd::Next_Field},   // hot letter
      {{K{' ', 0}, F7, Left}, false, 2, 2, cmd::Previous_Field},
      {{K{' ', 0}, Esc}, false, 2, 3, cmd::Exit},
      {{K{' ', 0}, F10, K{'y', 0}}, false, 2, 2, cmd::Abort},
  };
  for (const Case& c : cases) {
    f.picture = "Perfect\\Good\\Windy\\Wet\\Humid\\Soggy";
    f.width = 10;
    f.space_advances = c.space_advances;
    // One letter per word, in the order of the words. W is the fourth letter, so w picks Wet (3),
    // and Windy answers to I.
    choice.hot_letters = "PGIWHS";
    uint16_t v = c.in;
    for (K k : c.keys) Key(k);
    ended = Edit_Choice(v, f, choice);
    EXPECT_EQ(v, c.out);
    EXPECT_EQ(Command(), c.command);
  }
  // The last case was aborted, so the field shows word 2 again and not the one the blank key had
  // moved to.
  EXPECT_EQ(Row(5, 10, 19), "Windy     ");
}

TEST_F(FieldTest, YesNoField) {
  Choices().automatic_list = false;
  bool yes = false;
  // The letter chooses and leaves in one step, so no Enter is queued. In the second edit the blank
  // key moves from Yes round to No.
  Type("y");
  ended = Edit_Yes_No(yes, f);
  EXPECT_TRUE(yes);
  EXPECT_EQ(Command(), cmd::Next_Field);
  Keys({K{' ', 0}, Enter});
  ended = Edit_Yes_No(yes, f);
  EXPECT_FALSE(yes);
  EXPECT_EQ(Row(5, 10, 12), "No ");
}

TEST_F(FieldTest, ChoiceBlankFirstWordIsNotOffered) {
  Choices().automatic_list = false;
  // The blank word still counts in the numbering: it is 0, One is 1 and Two is 2.
  f.picture = " \\One\\Two";
  f.may_be_empty = false;
  f.width = 3;
  uint16_t v = 2;  // "Two"
  Keys({K{' ', 0}, Enter});  // wraps to "One", never to the blank
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 1);
}

// Unlike a picture with too many parts, a list that is too long does not end the program: after
// the notice the value is kept and the form goes on to its next field.
TEST_F(FieldTest, ChoiceOfTooManyWordsGivesTheNotice) {
  std::string words;
  for (int i = 0; i < 45; ++i) words += (i ? "\\w" : "w") + std::to_string(i);
  f.picture = words;
  uint16_t v = 3;
  Key(Esc);  // for the notice
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Command(), cmd::Next_Field);
}

TEST_F(FieldTest, ChoicePopUpList) {
  f.picture = "Perfect\\Good\\Windy\\Wet";
  f.width = 8;
  uint16_t v = 0;
  Keys({Down, Down, Enter});  // in the list
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(Command(), cmd::Next_Field);
  bool listed = false;
  // Both words must be on the same screen, since the closed field shows only one of them.
  for (const std::string& s : head->at_keys) listed |= s.find("Windy") != std::string::npos && s.find("Good") != std::string::npos;
  EXPECT_TRUE(listed);
  // Esc closes the list but stays in the field; Esc again leaves it.
  f.picture = "Perfect\\Good\\Windy\\Wet";
  // The bar moves from 2 to 3, but Esc closes the list without taking it. The blank key then goes
  // from 2 to 3; had the bar's word been kept, it would have wrapped to 0.
  Keys({Down, Esc, K{' ', 0}, Esc});
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Command(), cmd::Exit);
  // Right in a one-column list leaves with the word under the bar.
  f.picture = "Perfect\\Good\\Windy\\Wet";
  Keys({Up, Right});
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(Command(), cmd::Next_Field);
  // Alt-M switches the list off for the next fields.
  f.picture = "Perfect\\Good\\Windy\\Wet";
  Keys({K{0, 50}, K{' ', 0}, Enter});
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(Choices().automatic_list);
}

// ---------------------------------------------------------------- the calendar

TEST_F(FieldTest, CalendarMonthsAndYears) {
  head->start_time.year = 1991, head->start_time.month = 1, head->start_time.day = 15;
  std::string before = All_Text();
  // Left and Right change the month, Up and Down the year. The screens run January 1991, December
  // 1990, January, February 1991, February 1992, February 1991 and February 1990, one for each
  // key.
  Keys({Left, Right, Right, Up, Down, Down, Esc});
  Show_Calendar(10, 3, 14, 1, 5);
  // An assertion and not an expectation, because the lines below index into the recorded screens.
  ASSERT_EQ(head->at_keys.size(), 7u);
  // Thirty characters from row 5, column 12, where the month and year stand.
  auto month_line = [&](size_t i) { return head->at_keys[i].substr(size_t(4 * 81 + 11), 30); };
  EXPECT_NE(month_line(0).find("January"), std::string::npos);
  EXPECT_NE(month_line(0).find("1991"), std::string::npos);
  EXPECT_NE(month_line(1).find("December"), std::string::npos);
  EXPECT_NE(month_line(1).find("1990"), std::string::npos);
  EXPECT_NE(month_line(3).find("Febuary"), std::string::npos);
  EXPECT_NE(month_line(4).find("1992"), std::string::npos);
  // February 1992: 29 days from Saturday; February 1991: 28 from Friday.
  auto row = [&](size_t i, int r) { return head->at_keys[i].substr(size_t((r - 1) * 81), 80); };
  // Each day takes four of the 28 characters and the week starts on Sunday, so a 1 at offset 24 is
  // in the seventh column, Saturday.
  EXPECT_EQ(row(4, 9).substr(12, 28), std::string(24, ' ') + "1   ");
  EXPECT_NE(row(4, 13).find("23  24  25  26  27  28  29"), std::string::npos);
  EXPECT_NE(row(5, 9).find("1   2"), std::string::npos);
  EXPECT_EQ(row(5, 9).substr(12, 21), std::string(20, ' ') + "1");
  EXPECT_EQ(row(0, 3).substr(10, 34).find("Jan 15"), size_t(13));  // centred in the top border
  EXPECT_EQ(All_Text(), before);  // restored
}

TEST_F(FieldTest, CalendarLineUnderTheDaysIsDrawnInEveryFrameStyle) {
  for (auto [style, line] : {std::pair{5, 0xC4}, std::pair{2, 0xCD}}) {
    SetUp();
    Key(Esc);
    Show_Calendar(10, 3, 14, 1, style);
    const std::string& shown = head->at_keys.front();
    // Row 15 from column 11, 32 cells: the whole stretch must be the line character that belongs
    // to the frame style, without a gap.
    EXPECT_EQ(shown.substr(size_t(14 * 81 + 10), 32), std::string(32, char(line))) << style;
    EXPECT_NE(shown.substr(size_t(15 * 81 + 17), 15).find(" Change Month"), std::string::npos);
  }
}

TEST_F(FieldTest, CalendarStaysWithinItsYears) {
  head->start_time.year = 9999, head->start_time.month = 12, head->start_time.day = 1;
  // From December 9999 both the next month and the next year would pass the last year, so neither
  // key may move.
  Keys({Right, Up, Esc});
  Show_Calendar(10, 3, 14, 1, 5);
  EXPECT_NE(head->at_keys.back().find("December"), std::string::npos);
  EXPECT_NE(head->at_keys.back().find("9999"), std::string::npos);
}

TEST_F(FieldTest, PromptsLongerThanTheRowAreCut) {
  f.picture = Pic(3, ph::Any);
  f.prompt = std::string(120, 'p');
  std::string v;
  // Only one key is queued. A warning that waited for a key would use it up and leave the edit
  // without one.
  Key(Enter);
  ended = Edit_Text(v, f);  // no over-long warning waiting for a key
  EXPECT_EQ(Screen_Text(25), std::string(80, 'p'));
  // A number field's own prompt with bounds wider than their columns.
  f.width = 8;
  f.decimals = 0;
  f.bounds_mode = Both_Bounds;
  // Written out, these bounds have 21 digits, more than the 15 columns a bound gets in the prompt.
  f.lower = data::SixByteReal::From_Double(-1e20);
  f.upper = data::SixByteReal::From_Double(1e20);
  f.prompt.clear();
  data::SixByteReal r;
  Key(Enter);
  ended = Edit_Real(r, f);
  EXPECT_EQ(Command(), cmd::Next_Field);
}

TEST_F(FieldTest, ChoiceShownOrPassedThroughKeepsItsStoredIndex) {
  Choices().automatic_list = false;
  f.picture = "No\\Yes";
  f.width = 0;  // as wide as the longest word
  // 7 lies outside the two words and is shown as 7 mod 2 = 1. It is replaced only when the user
  // moves to another word, which gives 0 here.
  uint16_t v = 7;
  f.display_mode = Show_Mode;
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(Row(5, 10, 12), "Yes");  // 7 mod 2
  f.display_mode = Edit_Mode;
  f.picture = "No\\Yes";
  Key(Enter);
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(ended.changed);
  f.picture = "No\\Yes";
  Keys({K{' ', 0}, Enter});
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 0);
}

TEST_F(FieldTest, EachPlaceholderThroughTheEditor) {
  struct Case {
    uint8_t placeholder;
    char allowed, refused;
  } cases[] = {
      {ph::Letter, 'q', '1'},      {ph::Letter_Digit, '_', '-'}, {ph::Printable, '~', '\x7f'},
      {ph::Digit, '7', ' '},       {ph::Digit_Blank, ' ', '+'},  {ph::Signed, '-', '.'},
      {ph::Real, '.', 'e'},        {ph::Hex, 'f', 'g'},          {ph::Octal, '7', '8'},
      {ph::Yes_No, 'n', 'x'},      {ph::Any, '\xdb', 0},
  };
  for (const Case& c : cases) {
    SetUp();
    f.picture = Pic(2, c.placeholder);
    f.fill = kNoFill;
    std::string v;
    // ph::Any refuses nothing, so its row has 0 here and no key is queued for it.
    if (c.refused) Key(K{uint8_t(c.refused), 0});
    Keys({K{uint8_t(c.allowed), 0}, K{uint8_t(c.allowed), 0}, Enter});
    ended = Edit_Text(v, f);
    // Two blanks are legal for Digit_Blank, but with kNoFill an all-blank value is stored as "".
    EXPECT_EQ(v, c.allowed == ' ' ? std::string() : std::string(2, c.allowed)) << int(c.placeholder);
    EXPECT_EQ(head->Timed(" Illegal Character !"), c.refused ? 1 : 0) << int(c.placeholder);
  }
}

TEST_F(FieldTest, NoValueMarkersOfEveryType) {
  // Reals are not in this table: their marker is refused with a different message, which the test
  // of reals near the marker checks.
  struct Case {
    int type;
    const char* marker;
    const char* highest;
  } cases[] = {
      {Byte_Type, "255", "254"},
      {Word_Type, "65535", "65534"},
      {Integer_Type, "32767", "32766"},
      {Short_Type, "127", "126"},
      {Long_Type, "2147483647", "2147483646"},
  };
  for (const Case& c : cases) {
    SetUp();
    f.width = 11;
    double v = 1;
    Type(c.marker);  // refused: the marker is no value
    Key(Enter);
    Key(F6);  // left blank: the marker
    Key(Enter);
    ended = Edit_Number(v, c.type, f);
    EXPECT_EQ(v, No_Value(c.type)) << c.type;
    EXPECT_EQ(head->Timed(std::string("Too Large --> ") + c.highest), 1) << c.type;
    // The marker shows as a blank field; the highest value is taken.
    EXPECT_EQ(Row(5, 10, 20), std::string(11, ' '));
    Type(c.highest);
    Key(Enter);
    ended = Edit_Number(v, c.type, f);
    EXPECT_EQ(v, std::stod(c.highest)) << c.type;
  }
}

TEST_F(FieldTest, RecordTextsKeepTheirBytesUnlessEdited) {
  data::Text<8> name;
  // The first byte is the length, so the text is "Ann" and x, y, z lie beyond it. Assigning an
  // unchanged text could overwrite them, so it is written back only when the edit changed it.
  name.bytes = {3, 'A', 'n', 'n', 'x', 'y', 'z', 0, 0};  // bytes after the length are kept
  f.picture = Pic(8, ph::Any);
  f.fill = ' ';
  Key(Enter);
  ended = Edit_Text(name, f);
  EXPECT_EQ(name.bytes, (std::array<uint8_t, 9>{3, 'A', 'n', 'n', 'x', 'y', 'z', 0, 0}));
  Keys({End, K{'a', 0}, Enter});
  ended = Edit_Text(name, f);
  EXPECT_EQ(name.str(), "Anna    ");
  data::Text<6> date("030591");
  Keys({K{'1', 0}, K{'2', 0}, Enter});  // the month alone: refused as a date
  Key(Esc);
  // Abort leaves without the date test, so the record keeps its date although only a month was
  // typed.
  Keys({F10, K{'y', 0}});
  ended = Edit_Date(date, f);
  EXPECT_EQ(date.str(), "030591");
}

TEST_F(FieldTest, YesNoLeavesTheCallersChoiceOptions) {
  Choices().automatic_list = false;
  // These options describe a different list. The yes/no field must use its own words and leave
  // them alone, so that b still picks Beta, word 1, afterwards.
  choice.hot_letters = "AB";
  choice.source = 1;
  choice.choice_string = "Alpha\\Beta";
  bool yes = false;
  Type("y");
  ended = Edit_Yes_No(yes, f);
  EXPECT_TRUE(yes);
  uint16_t v = 0;
  Type("b");
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 1);
}

// Random keys, pasted or held, never leave a field with a value it could not have been given.
TEST_F(FieldTest, RandomKeysKeepEveryValueWithinItsField) {
  // The fixed seed makes the run repeatable. The state is not reset between rounds, so each round
  // gets other keys, and a failing round can only be repeated with those before it.
  uint32_t seed = 12345;
  // Steps the generator and returns bits 16 to 30; the low bits of such a generator repeat after
  // short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  static const uint8_t scans[] = {sc::Left, sc::Right, sc::Home, sc::End, sc::Del, sc::Ins, sc::F3, sc::F4,
                                  sc::F5, sc::F6, sc::F7, sc::F9, sc::Up, sc::Down, sc::PgUp, sc::CtrlLeft};
  // The kind of field goes by round mod 5 and the list setting by round mod 2, so each kind meets
  // both settings. A round whose keys run out skips its checks.
  for (int round = 0; round < 300; ++round) {
    SetUp();
    Choices().automatic_list = round % 2 == 0;
    Screen().defaults.message_time = 0;
    for (int i = 0; i < 40; ++i) {
      // One number decides both the sort of key and the key. 35 divides by 5 and gives scans[7],
      // F4; 14 divides by 7 and gives character 2; 33 gives 32 + 11 = 43, a plus sign.
      uint32_t r = next();
      if (r % 5 == 0)
        Key(K{0, scans[r / 5 % sizeof scans]});
      else if (r % 7 == 0)
        Key(K{uint8_t(r / 7 % 32), 0});
      else
        Key(K{uint8_t(32 + r / 3 % 96), 0});
    }
    Key(F6);  // whatever the keys left, the field can be left empty
    Key(Enter);
    try {
      switch (round % 5) {
        case 0: {
          std::string d = "030591";
          ended = Edit_Date(d, f);
          data::MMDDYY m;
          EXPECT_TRUE(d.empty() || (data::Read_MMDDYY(d, &m) && data::Valid_Date(data::Full_Year(m.year), m.month, m.day)))
              << d;
          break;
        }
        case 1: {
          f.width = 3;
          f.bounds_mode = Upper_Only;
          f.upper = data::SixByteReal::From_Double(20);
          uint8_t b = 4;
          ended = Edit_Byte(b, f);
          // Either a value within the bound or the marker of a blank field; 21 to 254 must not
          // come out.
          EXPECT_TRUE(b <= 20 || b == kNoByte) << int(b);
          break;
        }
        case 2: {
          f.picture = std::string("\1\1\1-\4\4", 6);
          std::string t = "abc12";
          ended = Edit_Text(t, f);
          EXPECT_LE(t.size(), 5u);
          break;
        }
        case 3: {
          f.width = 7;
          f.decimals = 2;
          data::SixByteReal m;
          ended = Edit_Real(m, f);
          // A number that needs more than the seven cells with its two decimals should have been
          // refused, so its text must be exactly seven long.
          std::string shown = data::Real_To_Text(m, 7, 2);
          EXPECT_TRUE(Is_No_Real(m) || shown.size() == 7) << shown;
          break;
        }
        default: {
          f.picture = "A\\B\\C";
          uint16_t c = 1;
          ended = Edit_Choice(c, f, choice);
          EXPECT_LT(c, 3);
          break;
        }
      }
    } catch (const platform::Keys_Exhausted&) {
      // The script ended inside a question (Abort?) or a refused value: fine.
    }
  }
}

TEST_F(FieldTest, ChoiceListInTwoColumnsMovesSideways) {
  f.picture = "Perfect\\Good\\Windy\\Wet";
  f.width = 8;
  choice.columns = 2;
  uint16_t v = 0;
  // The words fill the rows first: Perfect and Good, then Windy and Wet. Right goes from 0 to 1
  // and Down adds the two columns, giving 3. In a one-column list Right would have left the field.
  Keys({Right, Down, Enter});  // Good, then Wet below it
  ended = Edit_Choice(v, f, choice);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Command(), cmd::Next_Field);
}

TEST_F(FieldTest, AnExitSetKeyEndsEveryKindOfFieldWithItsCommand) {
  // The exit set belongs to the shared keyboard state, so every editor sees it without being told,
  // and the test empties it again at the end.
  Keyboard().exit_set = Command_Set{cmd::Print};  // F8
  Choices().automatic_list = false;
  const K F8{0, sc::F8};
  std::string text = "abc";
  uint8_t byte = 7;
  char one = 'M';
  uint16_t word = 1;
  std::string date = "030591";
  struct Case {
    const char* what;
    std::function<Field_Results()> edit;
  } cases[] = {
      {"text", [&] { f.picture = Pic(5, ph::Any); return Edit_Text(text, f); }},
      {"number", [&] { f.width = 3; return Edit_Byte(byte, f); }},
      {"character", [&] { f.picture = "MF"; return Edit_Char(one, f); }},
      {"choice", [&] { f.picture = "A\\B\\C"; return Edit_Choice(word, f); }},
      {"date", [&] { return Edit_Date(date, f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset by hand so that a picture or width set by the previous case does not carry over, while
    // the exit set stays in force.
    f = Field_Settings{};
    f.row = 5, f.col = 10;
    Key(F8);
    Field_Results r = c.edit();
    EXPECT_EQ(r.command, cmd::Exit_Key);
    EXPECT_EQ(r.exit_command, cmd::Print);
    EXPECT_FALSE(r.changed);
    // Any other way out carries no exit command.
    Key(Enter);
    // The same field is edited again with Enter, which shows that neither the command nor the exit
    // command is left over from the call before.
    r = c.edit();
    EXPECT_NE(r.command, cmd::Exit_Key);
    EXPECT_EQ(r.exit_command, cmd::None);
  }
  Keyboard().exit_set = Command_Set{};
}
