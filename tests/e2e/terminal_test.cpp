// The terminal as the programs meet it: keys from several terminal descriptions, colours,
// glyphs, sizes, the cursor, and every way out leaving the terminal as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal_colours.h"
#include "tests/harness/harness.h"

using harness::Options;
using harness::Session;
namespace keys = harness::keys;

namespace {

// Session's constructor puts term into TERM before it applies o.env, so a test that adds variables
// to these options can still override anything set here.
Options Probe(std::string mode, std::string term = "xterm-256color") {
  Options o{.argv = {harness::Test_Bin("term_probe"), std::move(mode)}};
  o.term = std::move(term);
  return o;
}

// Sends one key to the probe in keys mode; true when it read the pair "ch,scan".
::testing::AssertionResult Key_Gives(Session& s, std::string_view bytes, const char* pair, int& count) {
  // The pair is decimal text, so "97,30" gives ch 97 and scan 30.
  int ch = -1, scan = -1;
  std::sscanf(pair, "%d,%d", &ch, &scan);
  s.Send(bytes);
  // The count must stay in step with the probe's own numbering: every key the probe reports has to
  // be counted here, and bytes that should report nothing must be sent with plain Send.
  ++count;
  char line[32];
  // Key 1 with the pair "97,30" becomes "  1:  97, 30". The running number keeps an older line
  // with the same pair from passing for this key.
  std::snprintf(line, sizeof line, "%3d: %3d,%3d", count, ch, scan);
  // The report lines use rows 2 to 23 and then start over: key 22 is on row 23, key 23 on row 2
  // again. The 24 keys of the xterm-256color run do wrap, the last one landing on row 3.
  return s.Wait_For_Text_At(2 + (count - 1) % 22, 1, line, 2000);
}

// The name only labels a failure. The bytes are what a terminal would send, and the pair is the
// character and scan code the probe must report for them.
struct Key_Case {
  const char* name;
  std::string bytes;
  const char* pair;
};

// One key may arrive as different bytes under different descriptions and must still give one pair:
// Home is ESC O H for xterm-256color but ESC [1~ for tmux-256color, screen and linux, and is 0,71
// each time.
TEST(TerminalKeys, EveryDescriptionGivesTheSamePairs) {
  // These bytes are sent under each description below. Both 7Fh and 08h must come out as
  // Backspace, and the control keys must arrive as characters instead of being acted on by the
  // terminal driver.
  const std::vector<Key_Case> common = {
      {"Backspace 7F", "\x7f", "8,14"},    {"Backspace 08", "\x08", "8,14"}, {"Enter", "\r", "13,28"},
      {"Ctrl-C", "\x03", "3,46"},          {"Ctrl-Z", "\x1a", "26,44"},      {"Ctrl-S", "\x13", "19,31"},
      {"Ctrl-Q", "\x11", "17,16"},         {"Tab", "\t", "9,15"},            {"letter", "a", "97,30"},
  };
  // The term is the TERM value for the run; the keys are the ones tried in addition to the common
  // list.
  struct Description {
    const char* term;
    std::vector<Key_Case> keys;
  };
  // Where a key has two entries, as Up has for xterm-256color, the bytes outside the description's
  // usual form must be understood as well.
  const std::vector<Description> descriptions = {
      {"xterm-256color",
       {{"Up", "\x1bOA", "0,72"},          {"Up normal mode", "\x1b[A", "0,72"}, {"Ctrl-Left", "\x1b[1;5D", "0,115"},
        {"Ctrl-Right", "\x1b[1;5C", "0,116"}, {"F1", "\x1bOP", "0,59"},           {"Shift-F1", "\x1b[1;2P", "0,84"},
        {"Ctrl-F1", "\x1b[1;5P", "0,94"},  {"Alt-F1", "\x1b[1;3P", "0,104"},    {"F12", "\x1b[24~", "0,134"},
        {"Shift-F10", "\x1b[21;2~", "0,93"}, {"Home", "\x1bOH", "0,71"},        {"End", "\x1bOF", "0,79"},
        {"Ctrl-Home", "\x1b[1;5H", "0,119"}, {"Del", "\x1b[3~", "0,83"},        {"Shift-Tab", "\x1b[Z", "0,15"}}},
      {"tmux-256color",
       {{"Up", "\x1bOA", "0,72"},          {"Ctrl-Left", "\x1b[1;5D", "0,115"}, {"Ctrl-Right", "\x1b[1;5C", "0,116"},
        {"F1", "\x1bOP", "0,59"},          {"Shift-F1", "\x1b[1;2P", "0,84"},  {"Ctrl-F1", "\x1b[1;5P", "0,94"},
        {"Alt-F1", "\x1b[1;3P", "0,104"},  {"F12", "\x1b[24~", "0,134"},       {"Home", "\x1b[1~", "0,71"},
        {"End", "\x1b[4~", "0,79"},        {"Shift-Tab", "\x1b[Z", "0,15"}}},
      {"screen",
       {{"Up", "\x1bOA", "0,72"},          {"Ctrl-Left", "\x1b[1;5D", "0,115"}, {"F1", "\x1bOP", "0,59"},
        {"Shift-F1", "\x1b[1;2P", "0,84"}, {"F12", "\x1b[24~", "0,134"},       {"Home", "\x1b[1~", "0,71"},
        {"End", "\x1b[4~", "0,79"},        {"Shift-Tab", "\x1b[Z", "0,15"}}},
      {"linux",
       {{"Up", "\x1b[A", "0,72"},          {"F1", "\x1b[[A", "0,59"},          {"F5", "\x1b[[E", "0,63"},
        {"Shift-F1", "\x1b[25~", "0,84"},  {"F12", "\x1b[24~", "0,134"},       {"Home", "\x1b[1~", "0,71"},
        {"End", "\x1b[4~", "0,79"},        {"Shift-Tab", "\x1b\t", "0,15"}}},
  };
  for (const Description& d : descriptions) {
    SCOPED_TRACE(d.term);
    // Each description needs a new session, since TERM is handed over in the environment when the
    // program starts.
    Session s(Probe("keys", d.term));
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    int count = 0;
    // One count runs through both lists because they go to the same probe: the first key of the
    // second list is key 10.
    for (const auto* list : {&common, &d.keys})
      for (const Key_Case& k : *list) EXPECT_TRUE(Key_Gives(s, k.bytes, k.pair, count)) << k.name;
    // 1Dh is Ctrl-], the byte that ends the probe in this mode. Ctrl-C could not do it, being one
    // of the keys under test.
    s.Send("\x1d");
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_EQ(s.Exit_Code(), 0);
  }
}

// ESC alone, ESC as the prefix of an Alt key and ESC as the start of a sequence begin with the
// same byte, so only what follows, and when, tells them apart.
TEST(TerminalKeys, EscapeAltAndSlowSequences) {
  Options o = Probe("keys");
  o.quiet_ms = 40;  // idle soon after the escape delay, well within the wait for a sequence's rest
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  // The half sequence sent further down is not counted. If it were reported as keys of its own,
  // the arrow would no longer be key 4 and its line would not be found.
  int count = 0;
  EXPECT_TRUE(Key_Gives(s, keys::Esc, "27,1", count));  // alone: Esc once the escape delay has passed
  // Alt_Key puts ESC before the letter. The pair has character 0 and the letter's scan code, so no
  // plain x is reported.
  EXPECT_TRUE(Key_Gives(s, keys::Alt_Key('x'), "0,45", count));
  EXPECT_TRUE(Key_Gives(s, keys::Alt_Key('M'), "0,50", count));
  // An arrow in two writes, the second well after the escape delay.
  s.Send("\x1b[");
  // Send restarts the quiet time and Idle also wants the input queue empty, so by now the probe
  // has read ESC [ and at least 40 ms have passed.
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_TRUE(Key_Gives(s, "B", "0,80", count));
  // Ctrl-C is a key, not a signal.
  EXPECT_TRUE(Key_Gives(s, "\x03", "3,46", count));
  // Exited only tells what the last pump saw, so the session has to be pumped until a signal, had
  // there been one, would have shown its effect.
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_FALSE(s.Exited());
}

// Covers both kinds of key: a letter, which is one byte, and a function key, which is several
// bytes but must be announced as one key.
TEST(TerminalKeys, KeyAvailableSeesTypedKeys) {
  Session s(Probe("avail"));
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  s.Send("a");
  ASSERT_TRUE(s.Wait_For_Text("GOT 97,30"));
  // F(2) is ESC O Q, three bytes that must come out as the single pair 0,60.
  s.Send(keys::F(2));
  ASSERT_TRUE(s.Wait_For_Text("GOT 0,60"));
  s.Send("q");
  ASSERT_TRUE(s.Wait_Exit());
}

TEST(TerminalKeys, MouseButtonsBecomeToolkitCodes) {
  Options o = Probe("keys");
  // Mouse reports are wanted only in this session; the variable reaches the probe through its
  // environment.
  o.env["PLG_MOUSE"] = "1";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  EXPECT_TRUE(s.Mouse_Reporting());
  int count = 0;
  // The second number is the toolkit code less 128: 133 gives 5, 132 gives 4 and 129 gives 1.
  EXPECT_TRUE(Key_Gives(s, "\x1b[<0;5;5M", "0,5", count));  // left button: 133
  // The small m at the end marks a release. It goes through Send uncounted, so a release taken for
  // a key would make the right button key 3 and fail the next check.
  s.Send("\x1b[<0;5;5m");                                 // its release is no key
  EXPECT_TRUE(Key_Gives(s, "\x1b[<2;5;5M", "0,4", count));  // right button: 132
  EXPECT_TRUE(Key_Gives(s, "\x1b[<65;5;5M", "0,1", count));  // wheel down: 129
}

// Checks the colours twice: once turned back into a DOS attribute, and once as the raw colour
// numbers, which would show two mistakes that cancel each other out.
TEST(TerminalScreen, AllAttributesShowTheirColours) {
  for (const char* term : {"xterm-256color", "xterm"}) {  // 16 colours, then 8
    SCOPED_TRACE(term);
    Session s(Probe("attrs", term));
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    ASSERT_TRUE(s.Wait_Idle());
    // Attribute a is at row 1 + a / 16, column 1 + a % 16, so 1Eh (30) is at row 2, column 15. It
    // stops at the first wrong cell instead of reporting up to 256 of them.
    for (int a = 0; a < 256; ++a) ASSERT_EQ(s.At(1 + a / 16, 1 + a % 16), (harness::Cell{'X', uint8_t(a)})) << a;
    // What the terminal got for 1Eh: yellow (ANSI 3, bright) on blue (ANSI 4), not on red.
    auto yellow_on_blue = s.Raw(2, 15);
    EXPECT_EQ(yellow_on_blue.bg, 4);
    // With 8 colours, bright yellow can only be colour 3 made bold; with 16 it is a colour of its
    // own, 3 + 8 = 11.
    if (std::string(term) == "xterm") {
      EXPECT_EQ(yellow_on_blue.fg, 3);
      EXPECT_TRUE(yellow_on_blue.bold);
    } else {
      EXPECT_EQ(yellow_on_blue.fg, 11);
    }
    // 4Fh is 79, thus row 5, column 16. DOS numbers red 4 and blue 1, ANSI the other way round, so
    // this and the cell above catch a missing conversion in both directions.
    auto white_on_red = s.Raw(5, 16);  // 4Fh
    EXPECT_EQ(white_on_red.bg, 1);
    // Bit 7 is blink over the background's low three bits, never blink on a bright background.
    for (int a = 0; a < 256; ++a) {
      auto got = s.Raw(1 + a / 16, 1 + a % 16);
      EXPECT_EQ(got.blink, a >= 0x80) << a;
      if (a >= 0x80) {
        // The mask drops the blink bit: for 9Fh, 9 & 7 leaves DOS colour 1, blue, which is 4 in
        // the terminal's order.
        int bg = platform::colours::Dos_To_Curses((a >> 4) & 7);
        // A black background may be sent as colour 0 or left as the terminal's default, which Raw
        // gives as -1.
        EXPECT_TRUE(got.bg == bg || (bg == 0 && got.bg == -1)) << a << " has background " << got.bg;
      }
    }
    auto blinking = s.Raw(10, 16);  // 9Fh: bright white blinking on blue, as the exit choice box
    EXPECT_EQ(blinking.bg, 4);
    EXPECT_TRUE(blinking.blink);
    // Row 17 is the first below the 16 rows of attributes, so it shows that the last colours did
    // not run on into it.
    EXPECT_EQ(s.Attr(17, 1), 0x07);
  }
}

// The mode depends both on what the terminal can do and on NO_COLOR: the same xterm-256color gives
// mode 3 without the variable and mode 2 with it.
TEST(TerminalScreen, StartModeFollowsTheTerminal) {
  struct Case {
    const char* term;
    bool no_color;
    const char* shown;
  } cases[] = {{"xterm-256color", false, "MODE 3"}, {"vt100", false, "MODE 7"}, {"xterm-256color", true, "MODE 2"}};
  for (const Case& c : cases) {
    Options o = Probe("mode", c.term);
    if (c.no_color) o.env["NO_COLOR"] = "1";
    Session s(o);
    EXPECT_TRUE(s.Wait_For_Text(c.shown)) << c.term;
  }
  Options o = Probe("attrs");
  o.env["NO_COLOR"] = "1";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  ASSERT_TRUE(s.Wait_Idle());
  // At would give a default foreground as 7 and hide the difference, so the raw style is asked.
  EXPECT_EQ(s.Raw(2, 15).fg, -1);  // no colours sent
  // 70h is at row 8, column 1 and 0Fh at row 1, column 16. Without colours only reverse and bold
  // are left to tell them from plain text.
  EXPECT_EQ(s.Attr(8, 1), 0x70);   // reverse
  EXPECT_EQ(s.Attr(1, 16), 0x0F);  // bright
}

TEST(TerminalScreen, AllGlyphsUnderUtf8AndPlainAscii) {
  {
    Session s(Probe("glyphs"));
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    ASSERT_TRUE(s.Wait_Idle());
    // Code c is at row 1 + c / 16, column 1 + c % 16. The loop starts at 1 because code 0 shows as
    // a blank and is checked on its own below.
    for (int c = 1; c < 256; ++c) EXPECT_EQ(s.Char(1 + c / 16, 1 + c % 16), c) << c;
    EXPECT_EQ(s.Char(1, 1), ' ');
  }
  Options o = Probe("glyphs");
  // Session sets LC_ALL to C.UTF-8 by default, and LC_ALL outranks the other two. An empty
  // optional removes a variable, so LANG alone decides here.
  o.env["LC_ALL"] = std::nullopt;
  o.env["LC_CTYPE"] = std::nullopt;
  o.env["LANG"] = "C";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  ASSERT_TRUE(s.Wait_Idle());
  for (int c = 0; c < 256; ++c) {
    // In plain ASCII many glyphs need a substitute, and a substitute must never be a blank, or
    // text would vanish. Just these three codes are blank by nature.
    bool blank = c == 0 || c == ' ' || c == 255;
    EXPECT_EQ(s.Char(1 + c / 16, 1 + c % 16) == ' ', blank) << c;
  }
  // Line drawing in the terminal's own line characters.
  struct Case {
    // The code is what the probe wrote, shown what must appear. The terminal's set has single
    // lines only, so double ones fall back: CDh to C4h, BAh to B3h, C9h to DAh.
    uint8_t code, shown;
  } lines[] = {{0xC4, 0xC4}, {0xB3, 0xB3}, {0xDA, 0xDA}, {0xCD, 0xC4}, {0xBA, 0xB3}, {0xC9, 0xDA}, {0xCE, 0xC5}};
  for (auto l : lines) EXPECT_EQ(s.Char(1 + l.code / 16, 1 + l.code % 16), l.shown) << int(l.code);
  // 82h is 130, thus row 9, column 3; the accent is dropped and the base letter stays.
  EXPECT_EQ(s.Char(9, 3), 'e');  // 82h é
}

// Writing the last column of the last row can make a terminal wrap and scroll by a line, which
// would lose row 1 and move the Z up.
TEST(TerminalScreen, LastCellDoesNotScroll) {
  Session s(Probe("corner"));
  ASSERT_TRUE(s.Wait_For_Text_At(25, 80, "Z"));
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.At(25, 80), (harness::Cell{'Z', 0x1F}));
  // The A in the first cell is what a scroll would have pushed out.
  EXPECT_EQ(s.Char(1, 1), 'A');
}

TEST(TerminalScreen, SmallTerminalAsksToGrowAndWaits) {
  {  // A terminal that obeys the request grows by itself.
    Options o = Probe("attrs");
    // One row short of the 25 needed. The request reaches On_Unknown_Csi in the harness, which
    // resizes the terminal as the program asked.
    o.rows = 24;
    Session s(o);
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    EXPECT_EQ(s.Rows(), 25);
  }
  Options o = Probe("keys");
  o.rows = 24;
  // Now the request is ignored, as many terminals do, so the program has to say what it needs and
  // wait for the user.
  o.obey_resize_request = false;
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("80 columns and 25 rows"));
  ASSERT_TRUE(s.Wait_For_Text("This one has 80 columns and 24 rows"));
  s.Send("q");  // typed while it waits: kept for later
  ASSERT_TRUE(s.Wait_Idle());
  s.Resize(25, 80);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  // The q typed before the resize is the first key reported, 113,16: waiting for the window did
  // not swallow it.
  ASSERT_TRUE(s.Wait_For_Text_At(2, 1, "  1: 113, 16"));
  EXPECT_FALSE(s.Has_Text("enlarge"));
}

TEST(TerminalScreen, TinyTerminalGetsARequestItCanShow) {
  // The smaller the window, the shorter the wording that must be chosen; at 1 by 16 the whole
  // request is the 16 characters of "Enlarge to 80x25".
  struct Case {
    int rows, cols;
    const char* shown;  // a whole line of the request
  } cases[] = {{5, 30, "rows: please enlarge the"}, {2, 40, "Please enlarge the window to 80 columns"},
               {1, 16, "Enlarge to 80x25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    Options o = Probe("keys");
    o.rows = c.rows;
    o.cols = c.cols;
    o.obey_resize_request = false;
    Session s(o);
    ASSERT_TRUE(s.Wait_For_Text(c.shown));
    s.Resize(25, 80);
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    // Without its first letter the word matches both "Enlarge" and "enlarge", which the different
    // wordings use.
    EXPECT_FALSE(s.Has_Text("nlarge"));
  }
}

// Growing must leave the picture where it was, and shrinking below 80 by 25 must bring the request
// and then the full picture back.
TEST(TerminalScreen, ResizeWhileRunning) {
  Options o = Probe("attrs");
  // Otherwise the harness would undo the shrinking by itself as soon as the program asked for more
  // room.
  o.obey_resize_request = false;
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  s.Resize(30, 100);
  ASSERT_TRUE(s.Wait_Idle());
  EXPECT_EQ(s.At(2, 15), (harness::Cell{'X', 0x1E}));
  EXPECT_TRUE(s.Has_Text("READY"));
  s.Resize(20, 70);
  ASSERT_TRUE(s.Wait_For_Text("This one has 70 columns and 20 rows"));
  s.Resize(25, 80);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  // FFh is in the last cell of the table, row 16, column 16, so the redraw after the request
  // reached its far corner.
  EXPECT_EQ(s.At(16, 16), (harness::Cell{'X', 0xFF}));
  EXPECT_FALSE(s.Has_Text("enlarge"));
}

TEST(TerminalScreen, CursorShapeAndVisibility) {
  Session s(Probe("cursor"));
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  // The shape is compared only while the cursor is visible, so the one given for 'h' is never
  // used.
  struct Step {
    char key;
    bool visible;
    harness::Cursor_Shape shape;
  } steps[] = {{'b', true, harness::Cursor_Shape::Block},
               {'u', true, harness::Cursor_Shape::Underline},
               {'h', false, harness::Cursor_Shape::Underline},
               {'s', true, harness::Cursor_Shape::Block}};
  for (const Step& st : steps) {
    s.Send(std::string(1, st.key));
    ASSERT_TRUE(s.Wait_For_Text(std::string("SHAPE ") + st.key));
    ASSERT_TRUE(s.Wait_Idle());
    harness::Cursor c = s.Cursor_State();
    EXPECT_EQ(c.visible, st.visible) << st.key;
    if (st.visible) {
      EXPECT_EQ(c.shape, st.shape) << st.key;
    }
    // Changing the look must not move the cursor.
    EXPECT_EQ(c.row, 10);
    EXPECT_EQ(c.col, 20);
  }
  // The last step left a block, which is also the shape expected after the end. Going to underline
  // first makes sure the block below comes from the reset.
  s.Send("u");
  ASSERT_TRUE(s.Wait_For_Text("SHAPE u"));
  s.Send("q");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_TRUE(s.Cursor_State().visible);
  EXPECT_EQ(s.Cursor_State().shape, harness::Cursor_Shape::Block);  // the description's reset
}

// Checks the terminal is as the shell had it.
void Expect_Restored(const Session& s) {
  EXPECT_EQ(s.Tty_Modes(), s.Initial_Tty_Modes());
  EXPECT_FALSE(s.Alt_Screen());
  EXPECT_FALSE(s.Mouse_Reporting());
  EXPECT_TRUE(s.Cursor_State().visible);
  EXPECT_EQ(s.Pen(), Session::Raw_Style{});  // the shell writes in its own colours again
}

// Each way out must give back the same terminal, whether the program ends itself, fails, or is
// ended by a signal while waiting or computing.
TEST(TerminalExit, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    const char* mode;
    int signal;  // 0: a key ends it
    int exit_code;
    const char* message;  // what it says at the end, or null
  } cases[] = {
      {"normal end", "keys", 0, 0, nullptr},
      {"run-time error", "error", 0, 101, "Runtime error 101"},
      {"memory exhausted", "nomem", 0, 203, "Runtime error 203"},
      {"other exception", "throw", 0, 255, "Internal error: probe failure"},
      {"run-time error while a child has the terminal", "childerror", 0, 5, "Runtime error 5"},
      {"SIGTERM", "keys", SIGTERM, 128 + SIGTERM, nullptr},
      {"SIGINT", "keys", SIGINT, 128 + SIGINT, nullptr},
      {"SIGHUP", "keys", SIGHUP, 128 + SIGHUP, nullptr},
      {"SIGTERM while busy", "busy", SIGTERM, 128 + SIGTERM, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o = Probe(c.mode);
    o.env["PLG_MOUSE"] = "1";
    Session s(o);
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    EXPECT_TRUE(s.Alt_Screen());
    EXPECT_TRUE(s.Mouse_Reporting());
    // Makes sure there is something to restore: a program that never changed the modes would pass
    // the check at the end for nothing.
    EXPECT_NE(s.Tty_Modes(), s.Initial_Tty_Modes());
    if (c.signal) {
      if (std::string(c.mode) == "busy") {
        // READY alone does not show that the work has begun, and the signal has to arrive in the
        // middle of it.
        ASSERT_TRUE(s.Wait_For_Text("BUSY"));
      }
      s.Signal(c.signal);
    } else {
      s.Send(std::string(c.mode) == "keys" ? "\x1d" : "x");
    }
    ASSERT_TRUE(s.Wait_Exit());
    // Exit_Code gives 128 + n for a death by signal n as well, so this accepts both a program that
    // exits with that number and one that dies of the signal.
    EXPECT_EQ(s.Exit_Code(), c.exit_code);
    Expect_Restored(s);
    if (c.message) {
      // The terminal has left the alternate screen by now, so the message must have been written
      // to the normal one, where the user can still read it.
      EXPECT_TRUE(s.Has_Text(c.message)) << s.Describe();
    }
  }
}

TEST(TerminalExit, StopAndContinue) {
  Options o = Probe("keys");
  o.env["PLG_MOUSE"] = "1";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  int count = 0;
  EXPECT_TRUE(Key_Gives(s, "a", "97,30", count));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.Wait_Stopped());
  // A pump reads output before it looks at the process state, so what was written just before the
  // stop may still be waiting when the stop is noticed. This reads it.
  s.Pump(0);
  // While the program is stopped the shell has the terminal, so it must be as clean as after an
  // end.
  Expect_Restored(s);
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.Wait_Continued());
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_TRUE(s.Mouse_Reporting());
  EXPECT_TRUE(Key_Gives(s, "\x1b[A", "0,72", count));  // keys still decoded: the modes came back
  EXPECT_TRUE(s.Has_Text("  1:  97, 30"));            // and the screen was drawn again
  s.Send("\x1d");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  Expect_Restored(s);
}

// The terminal is given to another program and taken back, so it has to be restored in the middle
// of the run and set up a second time.
TEST(TerminalExit, ChildProgramGetsThePlainTerminal) {
  Session s(Probe("child"));
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  s.Send("x");
  ASSERT_TRUE(s.Wait_For_Text("CHILD"));
  ASSERT_TRUE(s.Wait_Idle());
  Expect_Restored(s);
  // The Enter is for the child, which then ends and lets the probe go on.
  s.Send("\r");
  ASSERT_TRUE(s.Wait_For_Text("BACK"));
  EXPECT_TRUE(s.Alt_Screen());
  EXPECT_EQ(s.At(1, 1), (harness::Cell{'P', 0x1E}));  // the screen drawn again
  EXPECT_NE(s.Tty_Modes(), s.Initial_Tty_Modes());
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  Expect_Restored(s);
}

TEST(TerminalExit, KeepScreenLeavesTheLastScreenStanding) {
  struct Case {
    const char* name;
    // Fed to the emulator before the program starts, so it is on the normal screen without having
    // come from the program.
    std::string before;  // the shell's output before the program
    int cols;
  } cases[] = {
      {"fresh terminal", "", 80},
      {"prompt mid-row", "one\r\ntwo\r\n$ ", 80},
      {"wider terminal with old text", std::string(100, '#') + "\r\n" + std::string(100, '#') + "\r\n$ ", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o = Probe("keep");
    o.shown_before = c.before;
    o.cols = c.cols;
    Session s(o);
    ASSERT_TRUE(s.Wait_For_Text("KEPT SCREEN"));
    s.Send("x");
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_FALSE(s.Alt_Screen());
    EXPECT_EQ(s.Pen(), Session::Raw_Style{});
    // The 80x25 screen as the program left it, at the top left, nothing beside or around it.
    ASSERT_TRUE(s.Wait_For_Text_At(3, 5, "KEPT SCREEN")) << s.Describe();
    EXPECT_EQ(s.Attr(3, 5), 0x4F);
    EXPECT_TRUE(s.Wait_For_Text_At(25, 1, "READY"));
    // "TOP ROW" has 7 letters and the rest of the row must be blank over the full width, 93 spaces
    // on the 100-column terminal.
    EXPECT_EQ(s.Row_Text(1), "TOP ROW" + std::string(size_t(c.cols) - 7, ' '));
    // Only the old shell text has this character, so none of it may show through.
    EXPECT_FALSE(s.Has_Text("#"));
    EXPECT_EQ(s.Cursor_State().row, 4);
    EXPECT_EQ(s.Cursor_State().col, 7);
  }
}

TEST(TerminalExit, ClosedTerminalEndsTheProgramQuickly) {
  for (const char* mode : {"keys", "busy"}) {
    SCOPED_TRACE(mode);
    Session s(Probe(mode));
    ASSERT_TRUE(s.Wait_For_Text("READY"));
    // Closing the master makes the kernel send SIGHUP to the session leader, which passes it on to
    // the program's process group.
    s.Hang_Up();
    ASSERT_TRUE(s.Wait_Exit(1000));
    // Term_Signal tells a real death by SIGHUP from an exit with code 129, which Exit_Code would
    // not. The leader ends by the same signal as the program, so it can be seen here.
    EXPECT_EQ(s.Term_Signal(), SIGHUP);
  }
}

TEST(TerminalExit, NoInputLeaksToTheShell) {
  Session s(Probe("nap"));
  ASSERT_TRUE(s.Wait_For_Text("NAP"));
  // Sent while the program is not asking for keys, so it is still queued in the terminal when the
  // end comes.
  s.Send("typed ahead");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Unread_Input(), 0);
}

TEST(TerminalStart, StandardInputNeedNotBeTheTerminal) {
  Options o = Probe("keys");
  // Only descriptor 0 is replaced; the slave stays the controlling terminal, and the key must
  // still be read from there.
  o.stdin_path = "/dev/null";
  Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("READY"));
  int count = 0;
  EXPECT_TRUE(Key_Gives(s, "z", "122,44", count));
}

// A terminal that cannot place text, and one with no description, must each end the program with
// code 1 and a message saying which of the two it is.
TEST(TerminalStart, NoTextModeEndsWithItsMessage) {
  for (const char* term : {"dumb", ""}) {
    Session s(Probe("keys", term));
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_EQ(s.Exit_Code(), 1);
    EXPECT_TRUE(s.Has_Text("Not in a text mode!- THEN HOW CAN I WRITE THIS?")) << term;
  }
  Session s(Probe("keys", "no-such-terminal"));
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 1);
  EXPECT_TRUE(s.Has_Text("Unknown terminal type \"no-such-terminal\"")) << s.Describe();
}

// Runs the probe without a controlling terminal; returns its output and exit status.
std::string Run_Without_Terminal(const char* mode, int* status) {
  int out[2];
  // The caller gets an empty string and its status is left untouched.
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, which is what makes /dev/tty impossible to open
    // even when the tests are run from one.
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out[1], 1);
    // Error messages go into the same pipe, so the caller finds them in the returned text.
    dup2(out[1], 2);
    close(out[0]);
    // A terminal type is named, as in a login's environment: only the terminal is missing.
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string bin = harness::Test_Bin("term_probe");
    execl(bin.c_str(), bin.c_str(), mode, nullptr);
    _exit(127);
  }
  // The read below ends only when every writing end is closed, and this is the parent's copy.
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  // Waiting comes after reading to the end: a child with more output than the pipe holds would
  // block and never exit if this came first.
  waitpid(pid, status, 0);
  return text;
}

TEST(TerminalStart, NoTerminalAtAll) {
  int st = 0;
  std::string text = Run_Without_Terminal("keys", &st);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  EXPECT_NE(text.find("/dev/tty cannot be opened"), std::string::npos) << text;
  // The whole output is compared, so an extra message or a control sequence would fail too.
  EXPECT_EQ(Run_Without_Terminal("available", &st), "AVAILABLE 0\n");
}

TEST(TerminalStart, TerminalAvailableAnswersWithoutTouchingIt) {
  struct Case {
    const char* term;
    const char* answer;
  } cases[] = {{"xterm-256color", "AVAILABLE 1"}, {"dumb", "AVAILABLE 0"}, {"no-such-terminal", "AVAILABLE 0"}};
  for (const Case& c : cases) {
    Session s(Probe("available", c.term));
    ASSERT_TRUE(s.Wait_Exit());
    EXPECT_TRUE(s.Has_Text(c.answer)) << c.term;
    // A mere question must not change the terminal, so no escape byte may have been sent, whatever
    // the answer.
    EXPECT_EQ(s.Transcript().find("\x1b"), std::string::npos) << c.term;
  }
}

}  // namespace
