/*
 * Translates what a terminal sends into PC key pairs of character and scan code. Constant tables
 * hold the codes; small lookups over them serve plain characters, terminfo names, escape sequences
 * and mouse reports. The decoder collects bytes in a buffer, and its Take parses one key at a time
 * from the front: sequences given to Define first, then the built-in forms, then Esc plus a key as
 * Alt. Bytes that may still grow into something longer stay buffered until more arrive or the
 * caller reports a timeout. Mouse movement takes a side path through a queue, which Take empties
 * before it parses further.
 */
#include "platform/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/cp437.h"

namespace platform::term_keys {

namespace {

constexpr uint8_t kEsc = 0x1B;

// The PC keyboard's character rows: scan code of the first key, then its characters
// unshifted and shifted.
struct Key_Row {
  uint8_t first;
  const char* plain;
  const char* shifted;
};
// Scan codes run on without a gap along a row, so a key's code is first plus its index: x is at
// index 2 of the row from 43, hence 45. Both strings of a row must have the same length, because
// the loop that reads them stops at the end of the plain one.
constexpr Key_Row kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Scan codes of the printable ASCII characters (0: none).
const std::array<uint8_t, 128>& Scan_Codes() {
  static const std::array<uint8_t, 128> t = [] {
    std::array<uint8_t, 128> s{};
    for (const Key_Row& r : kRows)
      for (size_t i = 0; r.plain[i]; ++i) {
        s[uint8_t(r.plain[i])] = uint8_t(r.first + i);
        s[uint8_t(r.shifted[i])] = uint8_t(r.first + i);
      }
    s[' '] = 57;
    return s;
  }();
  return t;
}

// Control characters: the pair each gives (Ctrl with a letter is that letter's scan code).
struct Control {
  uint8_t code;
  Key key;
};
// Plain_Key looks here before its Ctrl-letter rule, so 08h, 09h, 0Ah and 0Dh come out as
// Backspace, Tab, Ctrl-Enter and Enter and not as Ctrl with H, I, J and M.
constexpr Control kControls[] = {
    {0x00, {0, 3}},    {0x08, {8, 14}},   {0x09, {9, 15}},   {0x0A, {10, 28}}, {0x0D, {13, 28}},
    {0x1B, {27, 1}},   {0x1C, {28, 43}},  {0x1D, {29, 27}},  {0x1E, {30, 7}},  {0x1F, {31, 12}},
    {0x7F, {8, 14}},
};

// Extended keys: scan codes plain, with Shift, with Ctrl, with Alt (0: the PC has none).
struct Ext_Codes {
  uint8_t plain, shift, ctrl, alt;
};
// Indexed by the value of Named, so the rows must keep the order of that enum up to Center.
constexpr Ext_Codes kExtended[] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {76, 76, 143, 0},    // Center (keypad 5)
};
constexpr Ext_Codes kFunction[12] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};

// Terminfo capabilities of the cursor-block keys: plain, shifted, and the prefix of the
// extended names that carry xterm's modifier parameter (kLFT5 is Ctrl-Left).
struct Cap_Names {
  Named key;
  const char *plain, *shifted, *prefix;
};
constexpr Cap_Names kCursorCaps[] = {
    {Named::Up, "kcuu1", "kri", "kUP"},     {Named::Down, "kcud1", "kind", "kDN"},
    {Named::Left, "kcub1", "kLFT", "kLFT"}, {Named::Right, "kcuf1", "kRIT", "kRIT"},
    {Named::Home, "khome", "kHOM", "kHOM"}, {Named::End, "kend", "kEND", "kEND"},
    {Named::PgUp, "kpp", "kPRV", "kPRV"},   {Named::PgDn, "knp", "kNXT", "kNXT"},
    {Named::Ins, "kich1", "kIC", "kIC"},    {Named::Del, "kdch1", "kDC", "kDC"},
};
// kf1-12 plain, kf13-24 Shift, kf25-36 Ctrl, kf37-48 Ctrl-Shift, kf49-60 Alt, kf61-63 Alt-Shift.
constexpr int kFunctionGroups[] = {None, Shift, Ctrl, Ctrl | Shift, Alt, Alt | Shift};

struct Other_Cap {
  const char* name;
  Named key;  // Named::F1 here means: use the fixed key below
  Key fixed;
};
constexpr Other_Cap kOtherCaps[] = {
    {"kcbt", Named::F1, {0, 15}},  {"kent", Named::F1, {13, 28}}, {"kbs", Named::F1, {8, 14}},
    {"kb2", Named::Center, {}},    {"ka1", Named::Home, {}},      {"ka3", Named::PgUp, {}},
    {"kc1", Named::End, {}},       {"kc3", Named::PgDn, {}},      {"kfnd", Named::Home, {}},
    {"kslt", Named::End, {}},
};

// Built once, on the first call, from the name tables. The digit after a prefix is the modifier
// bits plus one: kLFT5 gives mods 4, Ctrl, and scan 115. Function keys go in groups of twelve:
// kf25 is n = 1 in group 2, Ctrl-F1, scan 94. The transparent comparison lets a string_view be
// looked up without making a string.
const std::map<std::string, Key, std::less<>>& Capabilities() {
  static const std::map<std::string, Key, std::less<>> caps = [] {
    std::map<std::string, Key, std::less<>> m;
    for (const Cap_Names& c : kCursorCaps) {
      m[c.plain] = *Extended_Key(c.key, 0, None);
      m[c.shifted] = *Extended_Key(c.key, 0, Shift);
      for (int p = 3; p <= 8; ++p) m[c.prefix + std::to_string(p)] = *Extended_Key(c.key, 0, p - 1);
    }
    for (int n = 1; n <= 63; ++n)
      m["kf" + std::to_string(n)] = *Extended_Key(Named::F1, (n - 1) % 12 + 1, kFunctionGroups[(n - 1) / 12]);
    for (const Other_Cap& o : kOtherCaps) m[o.name] = o.key == Named::F1 ? o.fixed : *Extended_Key(o.key, 0, None);
    return m;
  }();
  return caps;
}

// Final bytes of CSI/SS3 sequences that name a key, and the "CSI n ~" numbers.
struct Final_Key {
  char final;
  Named key;
  int n;
};
constexpr Final_Key kFinals[] = {
    {'A', Named::Up, 0},   {'B', Named::Down, 0}, {'C', Named::Right, 0}, {'D', Named::Left, 0},
    {'H', Named::Home, 0}, {'F', Named::End, 0},  {'E', Named::Center, 0}, {'P', Named::F1, 1},
    {'Q', Named::F1, 2},   {'R', Named::F1, 3},   {'S', Named::F1, 4},
};
struct Tilde_Key {
  int number;
  Named key;
  int n;
};
constexpr Tilde_Key kTildes[] = {
    {1, Named::Home, 0}, {2, Named::Ins, 0},  {3, Named::Del, 0},  {4, Named::End, 0},  {5, Named::PgUp, 0},
    {6, Named::PgDn, 0}, {7, Named::Home, 0}, {8, Named::End, 0},  {11, Named::F1, 1},  {12, Named::F1, 2},
    {13, Named::F1, 3},  {14, Named::F1, 4},  {15, Named::F1, 5},  {17, Named::F1, 6},  {18, Named::F1, 7},
    {19, Named::F1, 8},  {20, Named::F1, 9},  {21, Named::F1, 10}, {23, Named::F1, 11}, {24, Named::F1, 12},
};
// The keypad in application mode (SS3 and a letter): character and scan code.
struct Keypad_Key {
  char final;
  Key key;
};
constexpr Keypad_Key kKeypad[] = {
    {'M', {13, 28}}, {'j', {'*', 55}}, {'k', {'+', 78}}, {'m', {'-', 74}}, {'o', {'/', 53}},
    {'n', {'.', 83}}, {'X', {'=', 13}}, {'p', {'0', 82}}, {'q', {'1', 79}}, {'r', {'2', 80}},
    {'s', {'3', 81}}, {'t', {'4', 75}}, {'u', {'5', 76}}, {'v', {'6', 77}}, {'w', {'7', 71}},
    {'x', {'8', 72}}, {'y', {'9', 73}},
};

// Splits a parameter list into numbers, with -1 for one left out: "1;5" gives {1, 5}, ";5" gives
// {-1, 5}. Even an empty list gives one element, so callers may read element 0 unasked. The cap
// keeps a long run of digits from overflowing the int.
std::vector<int> Params(std::string_view p) {
  std::vector<int> out;
  int v = -1;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 100000) v = 100000;
    } else if (c == ';' || c == ':') {
      out.push_back(v);
      v = -1;
    }
  }
  out.push_back(v);
  return out;
}

// An omitted parameter (-1) and 1 both mean no modifier; 5 gives 4, Ctrl. The mask drops modifier
// bits above the three known here.
int Mods_Of_Param(int m) { return m <= 1 ? None : (m - 1) & 7; }

}  // namespace

Key Plain_Key(uint8_t ch) {
  for (const Control& c : kControls)
    if (c.code == ch) return c.key;
  // Ctrl with a letter keeps the control character but takes the letter's scan code: 03h is looked
  // up as c and gives (3, 46).
  if (ch >= 1 && ch <= 26) return Key{ch, Scan_Codes()[uint8_t('a' + ch - 1)]};
  if (ch < 128) return Key{ch, Scan_Codes()[ch]};
  return Key{ch, 0};
}

// Takes the unmodified pair only: an extended key is matched against the plain column, so Shift-F1
// (0, 84) finds nothing. The decoder relies on an empty result to know that Esc and the next key
// are two separate keys.
std::optional<Key> Alt_Of(Key k) {
  if (k.ch == 0) {
    for (const Ext_Codes& e : kExtended)
      if (e.plain == k.scan) return e.alt ? std::optional<Key>(Key{0, e.alt}) : std::nullopt;
    for (const Ext_Codes& e : kFunction)
      if (e.plain == k.scan) return Key{0, e.alt};
    return std::nullopt;
  }
  struct Special {
    Key from, to;
  };
  static constexpr Special kSpecial[] = {
      {{8, 14}, {0, 14}}, {{13, 28}, {0, 28}}, {{9, 15}, {0, 165}}, {{27, 1}, {0, 1}}, {{' ', 57}, {' ', 57}}};
  // These pairs must be tried before the range test below, which turns away control characters and
  // the space.
  for (const Special& s : kSpecial)
    if (s.from == k) return s.to;
  if (k.ch < 0x21 || k.ch > 0x7E) return std::nullopt;
  uint8_t scan = Scan_Codes()[k.ch];
  if (scan == 0) return std::nullopt;
  if (scan >= 2 && scan <= 13) return Key{0, uint8_t(118 + scan)};  // Alt-1 .. Alt-=: 120 .. 131
  return Key{0, scan};
}

// One modifier wins where several are held: Ctrl before Alt before Shift, so Ctrl-Shift-Left is
// 115, like Ctrl-Left. A combination the table lacks falls back to the plain key, so Center with
// Alt gives 76, whereas Alt_Of gives none for it. The result is empty only for a function key
// outside 1 to 12.
std::optional<Key> Extended_Key(Named key, int n, int mods) {
  const Ext_Codes* e;
  if (key == Named::F1) {
    if (n < 1 || n > 12) return std::nullopt;
    e = &kFunction[n - 1];
  } else {
    e = &kExtended[int(key)];
  }
  uint8_t scan = (mods & Ctrl) ? e->ctrl : (mods & Alt) ? e->alt : (mods & Shift) ? e->shift : e->plain;
  if (scan == 0) scan = e->plain;
  return Key{0, scan};
}

std::optional<Key> Key_Of_Capability(std::string_view name) {
  auto& caps = Capabilities();
  auto it = caps.find(name);
  if (it == caps.end()) return std::nullopt;
  return it->second;
}

const std::vector<std::string>& Capability_Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& [name, key] : Capabilities()) v.push_back(name);
    return v;
  }();
  return names;
}

std::optional<Key> Key_Of_Mouse(int button, bool press) {
  if (!press || (button & 32)) return std::nullopt;  // releases and movement
  int code;
  if (button & 64)
    code = (button & 1) ? kMouseDown : kMouseUp;  // the wheel
  else if ((button & 3) == 0)
    code = kMouseLeftButton;
  else if ((button & 3) == 2)
    code = kMouseRightButton;
  else
    return std::nullopt;
  // The toolkit's mouse codes start at 128 and travel as extended keys with that base taken off,
  // so the left button, 133, becomes (0, 5).
  return Key{0, uint8_t(code - 128)};
}

std::optional<Mouse_Report> Mouse_Of_Sequence(std::string_view seq) {
  if (seq.size() < 6 || uint8_t(seq[0]) != kEsc || seq[1] != '[') return std::nullopt;
  Mouse_Report m;
  if (seq[2] == 'M') {  // X10: three bytes, each 32 + the value; button 3 is a release
    if (seq.size() != 6) return std::nullopt;
    m.button = uint8_t(seq[3]) - 32;
    m.col = uint8_t(seq[4]) - 32;
    m.row = uint8_t(seq[5]) - 32;
    // Button bits 3 mean a release only without the movement bit: 35 is a move with no button held
    // and counts as a press, while 3 is a release.
    m.press = (m.button & 32) || (m.button & 3) != 3;
    return m;
  }
  char final = seq.back();
  if (seq[2] != '<' || (final != 'M' && final != 'm')) return std::nullopt;
  // Drops the three bytes in front, Esc [ <, and the final letter, which leaves the numbers and
  // semicolons. Missing or zero positions become 1 below, as positions are 1-based.
  std::string_view body = seq.substr(3, seq.size() - 4);
  for (char c : body)
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  std::vector<int> p = Params(body);
  m.button = p[0] < 0 ? 0 : p[0];
  m.col = p.size() > 1 && p[1] > 0 ? p[1] : 1;
  m.row = p.size() > 2 && p[2] > 0 ? p[2] : 1;
  m.press = final == 'M';
  return m;
}

// Expects exactly one whole sequence, since its last byte is taken as the final one; finding where
// a sequence ends is the decoder's work. No key is a normal result, and the decoder then drops the
// bytes.
std::optional<Key> Key_Of_Sequence(std::string_view seq) {
  if (seq.size() < 3 || uint8_t(seq[0]) != kEsc) return std::nullopt;
  char final = seq.back();
  if (seq[1] == 'O') {  // SS3, perhaps with a modifier digit (older xterm)
    std::string_view mid = seq.substr(2, seq.size() - 3);
    int mods = mid.empty() ? None : Mods_Of_Param(Params(mid)[0]);
    for (const Final_Key& f : kFinals)
      if (f.final == final) return Extended_Key(f.key, f.n, mods);
    // Keypad letters count only without a modifier digit; Esc O 5 A has already matched as
    // Ctrl-Up, 141.
    if (mid.empty())
      for (const Keypad_Key& k : kKeypad)
        if (k.final == final) return k.key;
    return std::nullopt;
  }
  if (seq[1] != '[') return std::nullopt;
  std::string_view body = seq.substr(2, seq.size() - 3);
  if (body == "[" && final >= 'A' && final <= 'E') return Extended_Key(Named::F1, final - 'A' + 1, None);  // Linux console
  if ((body.empty() && final == 'M' && seq.size() == 6) || (!body.empty() && body[0] == '<')) {
    std::optional<Mouse_Report> m = Mouse_Of_Sequence(seq);
    if (!m) return std::nullopt;
    return Key_Of_Mouse(m->button, m->press);
  }
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return std::nullopt;  // answers: CSI ? ..., CSI > ...
  for (char c : body)
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  std::vector<int> p = Params(body);
  // An omitted first number stands for 1, so CSI A and CSI 1;5A both pass the test for 1 further
  // down, the second with Ctrl from its second number.
  int first = p[0] < 0 ? 1 : p[0];
  int mods = p.size() > 1 ? Mods_Of_Param(p[1]) : None;
  if (final == 'Z') return Key{0, 15};
  if (final == '~') {
    for (const Tilde_Key& t : kTildes)
      if (t.number == first) return Extended_Key(t.key, t.n, mods);
    return std::nullopt;
  }
  if (first != 1) return std::nullopt;  // e.g. a cursor position report, CSI row ; col R
  for (const Final_Key& f : kFinals)
    if (f.final == final) return Extended_Key(f.key, f.n, mods);
  return std::nullopt;
}

void Decoder::Define(std::string_view seq, Key key) {
  if (seq.size() < 2 || uint8_t(seq[0]) != kEsc) return;  // single bytes are plain keys
  // Keeps the list sorted, so that an equal sequence, if there is one, sits exactly at the
  // insertion point.
  auto it = std::lower_bound(defined_.begin(), defined_.end(), seq,
                             [](const std::pair<std::string, Key>& d, std::string_view s) { return d.first < s; });
  if (it != defined_.end() && it->first == seq) return;  // the first definition stands
  defined_.insert(it, {std::string(seq), key});
}

// Meant for after Take has returned none, when the movement queue is empty and only the buffer
// matters. Nothing but Esc bytes gets the short delay, as the user may have pressed the key
// itself; anything else pending, a cut UTF-8 character included, gets the longer one.
int Decoder::Wait_Ms(int escape_delay_ms) const {
  if (buf_.empty()) return -1;
  if (buf_.find_first_not_of('\x1b') == std::string::npos) return escape_delay_ms;
  return kSequenceMs;
}

void Decoder::Set_Movement(bool wanted, int columns, int rows) {
  // Forgets the position, so that the first report after movement is wanted again places the mouse
  // and yields no jump. The sizes are kept at 1 or more because Mouse_Seen divides by them.
  if (!wanted) seen_ = false;
  movement_ = wanted;
  move_cols_ = columns < 1 ? 1 : columns;
  move_rows_ = rows < 1 ? 1 : rows;
}

void Decoder::Mouse_Seen(const Mouse_Report& m) {
  if (!movement_) return;
  if (seen_ && m.Movement()) {
    // At most a screen's worth of codes from one report, however far it jumped.
    constexpr int kMost = 100;
    auto steps = [&](int* from, int to, int threshold, int less, int more) {
      // Whole steps only: the position advances by what was turned into codes and the remainder
      // waits for the next report. With a threshold of 3, moving from column 10 to 12 gives n = 0
      // and leaves 10 standing; 13 then gives one code. Division rounds toward zero, so both
      // directions behave alike.
      int n = (to - *from) / threshold;
      *from += n * threshold;
      int code = n < 0 ? less : more;
      // Steps beyond the limit are lost, not postponed, since the position has already moved by
      // all of them.
      for (int i = 0; i < std::min(std::abs(n), kMost); ++i) queued_.push_back(Key{0, uint8_t(code - 128)});
    };
    steps(&seen_row_, m.row, move_rows_, kMouseUp, kMouseDown);
    steps(&seen_col_, m.col, move_cols_, kMouseLeft, kMouseRight);
    return;
  }
  seen_ = true;
  seen_col_ = m.col;
  seen_row_ = m.row;
}

// Loops until it has a key or needs more bytes. Skipped input never reaches the caller, and a
// partial result leaves the buffer as it is for the next Push. With timed_out set no parser
// answers Partial, so repeated calls drain the buffer.
std::optional<Key> Decoder::Take(bool timed_out) {
  for (;;) {
    if (!queued_.empty()) {
      Key k = queued_.front();
      queued_.pop_front();
      return k;
    }
    if (buf_.empty()) return std::nullopt;
    Key k;
    size_t used = 0;
    Parse r = Parse_At(0, timed_out, &k, &used);
    if (r == Parse::Partial) return std::nullopt;
    // Movement reports are no keys in themselves, so they are picked up here whatever the parser
    // made of them, before their bytes are erased.
    if (used >= 6 && uint8_t(buf_[0]) == kEsc)
      if (std::optional<Mouse_Report> m = Mouse_Of_Sequence(std::string_view(buf_).substr(0, used))) Mouse_Seen(*m);
    buf_.erase(0, used ? used : 1);
    if (r == Parse::Key) {
      if (queued_.empty()) return k;
      // If one sequence gave both movement codes and a key, the codes go out first and the key
      // waits behind them.
      queued_.push_back(k);
    }
  }
}

Decoder::Parse Decoder::Parse_At(size_t pos, bool timed_out, Key* key, size_t* used) const {
  if (uint8_t(buf_[pos]) == kEsc) return Parse_Escape(pos, timed_out, key, used);
  return Parse_Char(pos, timed_out, key, used);
}

Decoder::Parse Decoder::Parse_Char(size_t pos, bool timed_out, Key* key, size_t* used) const {
  uint8_t c = uint8_t(buf_[pos]);
  *used = 1;
  if (c < 0x80) {
    *key = Plain_Key(c);
    return Parse::Key;
  }
  char32_t u;
  if (!utf8_) {
    u = c;  // Latin-1
  } else {
    // The lead byte tells the length: E2h means 3. A continuation byte without a lead, or F8h and
    // above, gives 0 and is dropped alone.
    size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0) return Parse::Skip;
    if (buf_.size() - pos < len) {
      if (!timed_out) return Parse::Partial;
      *used = buf_.size() - pos;
      return Parse::Skip;
    }
    // Keeps the lead byte's payload bits: for E2 94 80 the mask is 0Fh, leaving 2, and six bits
    // from each following byte make U+2500.
    u = c & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
      uint8_t b = uint8_t(buf_[pos + i]);
      // Only the bytes before the wrong one are used up, so a key or an Esc that follows a broken
      // character is still read.
      if ((b & 0xC0) != 0x80) {
        *used = i;
        return Parse::Skip;
      }
      u = (u << 6) | (b & 0x3F);
    }
    *used = len;
  }
  int code = cp437::Code_Of(u);
  if (code <= 0) return Parse::Skip;
  *key = Key{uint8_t(code), 0};
  return Parse::Key;
}

Decoder::Parse Decoder::Parse_Escape(size_t pos, bool timed_out, Key* key, size_t* used) const {
  std::string_view rest = std::string_view(buf_).substr(pos);
  // The sequences of the terminal's description.
  const std::pair<std::string, Key>* best = nullptr;
  bool longer = false;
  // Finds the longest defined sequence that the input starts with, and notes whether the input
  // could still grow into a longer one. With Esc [ 2 5 ~ defined, Esc [ 2 sets longer.
  for (const auto& d : defined_) {
    if (rest.size() >= d.first.size()) {
      if (rest.compare(0, d.first.size(), d.first) == 0 && (!best || d.first.size() > best->first.size())) best = &d;
    } else if (d.first.compare(0, rest.size(), rest) == 0) {
      longer = true;
    }
  }
  // Waiting comes before taking a match, or a short definition would hide a longer one that begins
  // with it. After a timeout the match found so far stands.
  if (longer && !timed_out) return Parse::Partial;
  if (best) {
    *key = best->second;
    *used = best->first.size();
    return Parse::Key;
  }
  if (rest.size() == 1) {
    if (!timed_out) return Parse::Partial;
    *key = Key{27, 1};
    *used = 1;
    return Parse::Key;
  }
  // An unknown sequence is still used up to its full length, so its tail does not appear as typed
  // characters.
  auto finish = [&](size_t len) {  // a complete sequence of len bytes
    *used = len;
    auto k = Key_Of_Sequence(rest.substr(0, len));
    if (!k) return Parse::Skip;
    *key = *k;
    return Parse::Key;
  };
  auto cut_short = [&](Key alt) {  // bytes stopped inside a sequence: Esc [ alone is Alt-[
    if (!timed_out) return Parse::Partial;
    if (rest.size() == 2) {
      *key = alt;
      *used = 2;
      return Parse::Key;
    }
    *used = rest.size();
    return Parse::Skip;
  };
  char second = rest[1];
  if (second == '[') {
    // These two forms have a fixed length and must be caught before the general scan, which would
    // take the second [ or the M for the final byte and leave the rest behind as text.
    if (rest.size() >= 3 && (rest[2] == '[' || rest[2] == 'M')) {
      size_t need = rest[2] == '[' ? 4 : 6;
      if (rest.size() < need) return cut_short(Key{0, 26});
      return finish(need);
    }
    // The general shape is parameter bytes, then intermediate bytes, then one final byte from 40h
    // to 7Eh.
    size_t i = 2;
    while (i < rest.size() && rest[i] >= 0x30 && rest[i] <= 0x3F) ++i;
    while (i < rest.size() && rest[i] >= 0x20 && rest[i] <= 0x2F) ++i;
    if (i == rest.size()) return cut_short(Key{0, 26});
    if (rest[i] >= 0x40 && rest[i] <= 0x7E) return finish(i + 1);
    *used = i;  // broken off by a control character: drop what came
    return Parse::Skip;
  }
  if (second == 'O') {
    size_t i = 2;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
    if (i == rest.size()) return cut_short(Key{0, 24});
    if (rest[i] >= 0x40 && rest[i] <= 0x7E) return finish(i + 1);
    *used = i;
    return Parse::Skip;
  }
  // Esc and a key at once: Alt with that key.
  Key k2;
  size_t u2 = 0;
  // Recursion lets Esc stand before a whole sequence: Esc Esc [ A reads Up (0, 72) from the inner
  // three bytes, becomes Alt-Up (0, 152) and uses four.
  Parse r = uint8_t(second) == kEsc ? Parse_Escape(pos + 1, timed_out, &k2, &u2)
                                    : Parse_Char(pos + 1, timed_out, &k2, &u2);
  if (r == Parse::Partial) return r;
  std::optional<Key> alt;
  // A second Esc is not combined, although Alt_Of has a pair for it, so two presses of Esc stay
  // two keys. Without an Alt form only the first byte is used, and what follows is parsed afresh
  // by the next round.
  if (r == Parse::Key && !(k2 == Key{27, 1})) alt = Alt_Of(k2);
  if (alt) {
    *key = *alt;
    *used = 1 + u2;
  } else {
    *key = Key{27, 1};
    *used = 1;
  }
  return Parse::Key;
}

}  // namespace platform::term_keys
