// Key tables and the decoder of terminal input.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

namespace platform::term_keys {
namespace {

// Both Backspace bytes must give the same pair, and a byte above 7Fh carries scan code 0.
TEST(Keys, PlainCharactersGiveTheirPcPairs) {
  struct Case {
    uint8_t in;
    Key out;
  } cases[] = {
      {'a', {'a', 30}},  {'A', {'A', 30}},  {'x', {'x', 45}},  {'1', {'1', 2}},   {'!', {'!', 2}},
      {'/', {'/', 53}},  {'\\', {'\\', 43}}, {' ', {' ', 57}},  {'\r', {13, 28}},  {'\n', {10, 28}},
      {'\t', {9, 15}},   {0x7F, {8, 14}},   {0x08, {8, 14}},   {0x1B, {27, 1}},   {0x03, {3, 46}},
      {0x1A, {26, 44}},  {0x13, {19, 31}},  {0x11, {17, 16}},  {0x00, {0, 3}},    {0x82, {0x82, 0}},
  };
  for (auto& c : cases) EXPECT_EQ(Plain_Key(c.in), c.out) << int(c.in);
}

// The empty results matter as much as the pairs: Ctrl-C, Shift-F1 and a code-page character have
// no Alt form, which makes the decoder report Esc separately.
TEST(Keys, AltCombinations) {
  struct Case {
    Key in;
    std::optional<Key> out;
  } cases[] = {
      {{'x', 45}, Key{0, 45}},    {{'X', 45}, Key{0, 45}},   {{'m', 50}, Key{0, 50}},   {{'1', 2}, Key{0, 120}},
      {{'0', 11}, Key{0, 129}},   {{'=', 13}, Key{0, 131}},  {{8, 14}, Key{0, 14}},     {{13, 28}, Key{0, 28}},
      {{0, 72}, Key{0, 152}},     {{0, 59}, Key{0, 104}},    {{0, 134}, Key{0, 140}},   {{3, 46}, std::nullopt},
      {{0, 84}, std::nullopt},    {{0x82, 0}, std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(Alt_Of(c.in), c.out) << int(c.in.ch) << "," << int(c.in.scan);
}

// The kf numbers sit at the edges of the groups of twelve: kf12 is still plain F12, kf13 is
// Shift-F1, and kf60 is Alt-F12. kri shows that a shifted arrow gives the same pair as the plain
// one.
TEST(Keys, TerminfoNamesGiveExtendedKeys) {
  struct Case {
    const char* name;
    Key out;
  } cases[] = {
      {"kcuu1", {0, 72}},  {"kLFT5", {0, 115}}, {"kRIT5", {0, 116}}, {"kUP5", {0, 141}}, {"kDN3", {0, 160}},
      {"kHOM5", {0, 119}}, {"kEND5", {0, 117}}, {"kPRV5", {0, 132}}, {"kNXT5", {0, 118}}, {"kri", {0, 72}},
      {"kf1", {0, 59}},    {"kf10", {0, 68}},   {"kf11", {0, 133}},  {"kf12", {0, 134}},  {"kf13", {0, 84}},
      {"kf23", {0, 135}},  {"kf25", {0, 94}},   {"kf36", {0, 138}},  {"kf49", {0, 104}},  {"kf60", {0, 140}},
      {"kcbt", {0, 15}},   {"kfnd", {0, 71}},   {"kslt", {0, 79}},   {"kb2", {0, 76}},    {"kdch1", {0, 83}},
  };
  for (auto& c : cases) EXPECT_EQ(Key_Of_Capability(c.name), c.out) << c.name;
  EXPECT_EQ(Key_Of_Capability("kxyz"), std::nullopt);
  // The tables yield 80 names for the cursor block, 63 function keys and 10 others, so the bound
  // leaves room for small changes.
  EXPECT_GT(Capability_Names().size(), 120u);
}

// Covers several spellings of one key, such as Home as CSI H and CSI 1 ~, and sequences that must
// give none: a mouse release, a cursor position report, a device answer and an unknown number.
TEST(Keys, XtermSequences) {
  struct Case {
    const char* seq;
    std::optional<Key> out;
  } cases[] = {
      {"\x1b[A", Key{0, 72}},       {"\x1bOA", Key{0, 72}},      {"\x1b[1;5D", Key{0, 115}},  {"\x1b[1;5C", Key{0, 116}},
      {"\x1b[1;3A", Key{0, 152}},   {"\x1b[1;2A", Key{0, 72}},   {"\x1b[H", Key{0, 71}},      {"\x1b[1~", Key{0, 71}},
      {"\x1b[4~", Key{0, 79}},      {"\x1b[1;5H", Key{0, 119}},  {"\x1b[5;5~", Key{0, 132}},  {"\x1b[3~", Key{0, 83}},
      {"\x1bOP", Key{0, 59}},       {"\x1b[1;2P", Key{0, 84}},   {"\x1b[1;5Q", Key{0, 95}},   {"\x1b[15~", Key{0, 63}},
      {"\x1b[24;3~", Key{0, 140}},  {"\x1b[23;2~", Key{0, 135}}, {"\x1b[Z", Key{0, 15}},      {"\x1b[[A", Key{0, 59}},
      {"\x1bOk", Key{'+', 78}},     {"\x1bOM", Key{13, 28}},     {"\x1bO5A", Key{0, 141}},    {"\x1b[<0;10;5M", Key{0, 5}},
      {"\x1b[<2;1;1M", Key{0, 4}},  {"\x1b[<64;1;1M", Key{0, 0}}, {"\x1b[<0;10;5m", std::nullopt},
      {"\x1b[12;40R", std::nullopt}, {"\x1b[?1;2c", std::nullopt}, {"\x1b[99~", std::nullopt},
  };
  // The message starts after the Esc byte, so that a failure does not send a live escape sequence
  // to the terminal.
  for (auto& c : cases) EXPECT_EQ(Key_Of_Sequence(c.seq), c.out) << c.seq + 1;
}

// Feeds bytes in pieces; a piece "|" stands for the wait running out.
std::vector<Key> Decode(std::vector<std::string> pieces, Decoder d = Decoder()) {
  // The decoder is passed by value, so each call works on its own copy and the caller's keeps its
  // definitions and an empty buffer. After the last piece a timeout is implied, which means input
  // left incomplete is settled too.
  std::vector<Key> out;
  for (auto& p : pieces) {
    bool timed_out = p == "|";
    if (!timed_out) d.Push(p);
    while (auto k = d.Take(timed_out)) out.push_back(*k);
  }
  while (auto k = d.Take(true)) out.push_back(*k);
  return out;
}

TEST(Decoder, SplitsInputIntoKeys) {
  using V = std::vector<Key>;
  EXPECT_EQ(Decode({"ab\r"}), (V{{'a', 30}, {'b', 48}, {13, 28}}));
  EXPECT_EQ(Decode({"\x1b[A\x1b[1;5Dx"}), (V{{0, 72}, {0, 115}, {'x', 45}}));
  EXPECT_EQ(Decode({"\x1b[", "A"}), (V{{0, 72}}));  // an arrow in two writes
  EXPECT_EQ(Decode({"\x1b", "[", "1;5", "D"}), (V{{0, 115}}));
  EXPECT_EQ(Decode({"\x1b", "|"}), (V{{27, 1}}));      // a lone Esc once the delay is over
  EXPECT_EQ(Decode({"\x1bx"}), (V{{0, 45}}));          // Esc with a key at once: Alt
  EXPECT_EQ(Decode({"\x1b", "|", "x"}), (V{{27, 1}, {'x', 45}}));
  // While undecided, both Esc bytes wait together; the timeout then releases them as two keys, not
  // as Alt-Esc.
  EXPECT_EQ(Decode({"\x1b\x1b", "|"}), (V{{27, 1}, {27, 1}}));
  EXPECT_EQ(Decode({"\x1b\x1b[A"}), (V{{0, 152}}));  // Alt-Up as some terminals send it
  EXPECT_EQ(Decode({"\x1b[", "|"}), (V{{0, 26}}));   // Alt-[
  // Ctrl-C has no Alt form, so Esc comes out alone and the control character is read by itself.
  EXPECT_EQ(Decode({"\x1b\x03"}), (V{{27, 1}, {3, 46}}));
  EXPECT_EQ(Decode({"\xc3", "\xa9"}), (V{{0x82, 0}}));  // é in UTF-8, in two pieces
  EXPECT_EQ(Decode({"\xe2\x94\x80"}), (V{{0xC4, 0}}));
  EXPECT_EQ(Decode({"\xff" "a"}), (V{{'a', 30}}));            // a stray byte is dropped
  EXPECT_EQ(Decode({"\x1b[200~x"}), (V{{'x', 45}}));          // unknown sequence dropped whole
  // The timeout discards the unfinished bytes before q arrives; without it, q would have completed
  // the sequence as its final byte.
  EXPECT_EQ(Decode({"\x1b[1;5", "|", "q"}), (V{{'q', 16}}));  // a broken sequence is dropped
  EXPECT_EQ(Decode({"\x03\x1a\x13\x11"}), (V{{3, 46}, {26, 44}, {19, 31}, {17, 16}}));
}

TEST(Decoder, DescribedSequencesComeFirst) {
  Decoder d;
  // Undefined, Esc and Tab would decode as Alt-Tab, (0, 165).
  d.Define("\x1b\t", Key{0, 15});        // Linux console Shift-Tab
  d.Define("\x1b[25~", Key{0, 84});      // Linux console Shift-F1
  d.Define("\x1b[25~", Key{0, 1});       // a second definition does not replace the first
  using V = std::vector<Key>;
  EXPECT_EQ(Decode({"\x1b\t\x1b[25~"}, d), (V{{0, 15}, {0, 84}}));
  // Two pieces check that the start of a defined sequence is held back until the rest comes.
  EXPECT_EQ(Decode({"\x1b[2", "5~"}, d), (V{{0, 84}}));
}

TEST(Decoder, MouseMovementBecomesToolkitCodesWhileWanted) {
  using V = std::vector<Key>;
  const Key up{0, 0}, down{0, 1}, left{0, 2}, right{0, 3}, left_button{0, 5};
  // The row threshold stays 1, so each row moved gives one code, while the cases vary the columns.
  auto moving = [](int columns) {
    Decoder d;
    d.Set_Movement(true, columns, 1);
    return d;
  };
  // SGR reports without a button (35) and with the left one held (32).
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    // With 3, a jump from column 20 to 11 is -9 / 3, three codes to the left, and they follow the
    // row codes of the same report. The X10 case spells its numbers as characters 32 higher: # is
    // 35, * is 10 and + is 11.
    int columns;
    V keys;
  } cases[] = {
      {"the first report only places the mouse", {"\x1b[<35;10;5M"}, 3, {}},
      {"a row down, a row up", {"\x1b[<35;10;5M\x1b[<35;10;6M\x1b[<35;10;5M"}, 3, {down, up}},
      {"columns below the threshold add up", {"\x1b[<35;10;5M\x1b[<35;11;5M\x1b[<35;12;5M", "\x1b[<35;13;5M"}, 3,
       {right}},
      {"a jump gives a code for every threshold", {"\x1b[<35;20;5M\x1b[<35;11;8M"}, 3, {down, down, down, left, left, left}},
      {"dragging with a button held", {"\x1b[<0;10;5M\x1b[<32;10;7M\x1b[<0;10;7m"}, 1, {left_button, down, down}},
      {"in pieces", {"\x1b[<35;1;1M\x1b[<35;", "1;2M"}, 1, {down}},
      {"X10 reports", {"\x1b[M#**\x1b[MC*+"}, 1, {down}},
      {"keys between stay in order", {"\x1b[<35;5;5Mx\x1b[<35;6;5My"}, 1, {{'x', 45}, right, {'y', 21}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.pieces, moving(c.columns)), c.keys) << c.what;
  // Not wanted: movement reports are no keys; wanted again, the mouse is placed anew.
  Decoder d;
  // A copy of d decodes these reports, so d itself has not seen the mouse when movement is
  // switched on next.
  EXPECT_EQ(Decode({"\x1b[<35;10;5M\x1b[<35;10;9M"}, d), V{});
  d.Set_Movement(true, 1, 1);
  d.Push("\x1b[<35;1;1M\x1b[<35;1;2M");
  EXPECT_EQ(d.Take(), down);
  // Switching off and on forgets row 2. Had it been kept, the report from row 20 would queue 18
  // codes down.
  d.Set_Movement(false, 1, 1);
  d.Set_Movement(true, 1, 1);
  d.Push("\x1b[<35;1;20M");
  EXPECT_EQ(d.Take(), std::nullopt);
  // Checks the queue as well as the buffer, so no movement code is left over.
  EXPECT_TRUE(d.Empty());
}

TEST(Decoder, WaitsTheEscapeDelayOnlyForALoneEsc) {
  Decoder d;
  EXPECT_EQ(d.Wait_Ms(25), -1);
  d.Push("\x1b");
  EXPECT_EQ(d.Take(), std::nullopt);
  // Take has left the Esc in the buffer, and that is what Wait_Ms judges by. One more byte turns
  // it into a begun sequence with the longer wait.
  EXPECT_EQ(d.Wait_Ms(25), 25);
  d.Push("[");
  EXPECT_EQ(d.Take(), std::nullopt);
  EXPECT_EQ(d.Wait_Ms(25), Decoder::kSequenceMs);
  d.Push("B");
  EXPECT_EQ(d.Take(), (Key{0, 80}));
  EXPECT_TRUE(d.Empty());
}

}  // namespace
}  // namespace platform::term_keys
