#include "ui/fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/years.h"
#include "platform/errors.h"
#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

namespace {

// One part of a field, as Edit_Line edits it.
struct Line_Part {
  int row = 1, col = 1, width = 1;  // screen position and cells
  int capacity = 0;                 // characters, at least width; a longer text scrolls in the cells
  Char_Set allowed;
  bool first_part = true;      // the first (or only) part of its field
  bool several_parts = false;  // the field has more than one part
  bool backwards = false;      // entered from the part after it: start at the end of the text
  bool leave_when_full = false;
  bool first_key_clears = true;  // the first key of the edit clears (see Edit_Line)
  int start_col = 0;             // where the cursor starts; 0: by the rules of Edit_Line
};

// The state of the field being edited, across the Edit_Line calls of its parts.
struct Field_Edit {
  explicit Field_Edit(const Field_Settings& settings) : f(settings) {}
  const Field_Settings& f;
  bool first_key = true;  // no key read yet in this field
  int pending = -1;       // a first key kept for the cleared field
  platform::Key key{};    // the key read last
  int cursor_column = 1;  // where the last Edit_Line left the cursor
  Command_Code exit_command = cmd::None;  // of the last Edit_Line ended by 48
};

Command_Code Edit_Line(std::string& text, const Line_Part& part, Field_Edit& e);

// An empty string counts as blank too, so a cleared value and one made of spaces are treated
// alike.
bool All_Blank(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; }); }

// Only blanks at the end are dropped: "a b  " gives 3, and a blank text gives 0.
int Trimmed_Length(std::string_view s) {
  int n = int(s.size());
  while (n > 0 && s[size_t(n - 1)] == ' ') --n;
  return n;
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// A refusal, told once however long the key that caused it is held down.
void Timed_Message(const std::string& text, platform::Key key) {
  Display_Message(msg::Timed, text);
  platform::Drop_Repeats(key);
}

// The cursor's shape tells the user whether typing inserts or overwrites, so this must run again
// whenever Keyboard().insert changes.
void Set_Edit_Cursor() {
  const Screen_State& s = Screen();
  if (Keyboard().insert)
    Set_Cursor_Shape(s.insert_cursor[0], s.insert_cursor[1]);
  else
    Set_Cursor_Shape(s.block_cursor[0], s.block_cursor[1]);
}

// A character of a value as the field shows it.
void Value_Cell(const Field_Settings& f, uint8_t ch, bool inside_text, uint8_t attr, uint8_t* out_ch,
                uint8_t* out_attr) {
  *out_ch = ch;
  *out_attr = attr;
  if (f.hide_input) {
    *out_ch = inside_text ? '*' : ' ';
  } else if (f.show_control && ch < 32) {
    *out_ch = uint8_t(ch + 64);
    *out_attr = Role(role::Control_Character);
  }
}

void Draw_Part(const Field_Settings& f, std::string_view text, int row, int col, int width, uint8_t attr) {
  int inside = Trimmed_Length(text);
  for (int i = 0; i < width; ++i) {
    uint8_t ch = i < int(text.size()) ? uint8_t(text[size_t(i)]) : ' ', a;
    Value_Cell(f, ch, i < inside, attr, &ch, &a);
    Put_Field_Cell(f, row, col + i, ch, a);
  }
}

// The ranges compare command codes, so they depend on the order of the codes: a command added
// between two of the bounds becomes a leaving command as well.
bool Is_Leaving(Command_Code c) {
  return c == cmd::Exit || (c >= cmd::Previous_Field && c <= cmd::Next_Field) || (c >= cmd::Up && c <= cmd::Page_Down) ||
         c == cmd::Exit_Key || c == cmd::Grey_Minus || c == cmd::Grey_Plus;
}

// Edit_Line skips these and reads on, yet such a command still uses up the field's first key, so a
// character typed after it no longer clears the old value.
bool Ignored_In_Line(Command_Code c) {
  return c == cmd::None || c == cmd::Help || c == cmd::Print || (c >= 12 && c <= 21) || c == cmd::Literal ||
         c == cmd::Scrolled || c == cmd::Space_Accept || c >= cmd::Pop_Up;
}

// The picture cut to its capacity.
std::string Cut_Picture(std::string_view p) { return std::string(p.substr(0, std::min<size_t>(p.size(), kPictureCapacity))); }

[[noreturn]] void Too_Many_Subfields() {
  Display_Message(msg::Notice, "Too many subfields. Read about _Max_Number_of_Subfields.");
  platform::Halt(1);
}

// The value of a field prepared for its parts: one part justified with the fill, several
// parts cut or blank-padded to the sum of their lengths.
std::string Prepare_Value(std::string_view value, const std::vector<Picture_Part>& parts, char fill, int just,
                          int capacity = 0) {
  if (parts.size() == 1) {
    const int length = std::max(parts[0].length, capacity);
    std::string v(value.substr(0, std::min<size_t>(value.size(), size_t(length))));
    return Justify(v, length, fill, just);
  }
  size_t total = 0;
  for (const Picture_Part& p : parts) total += size_t(p.length);
  std::string v(value.substr(0, std::min(value.size(), total)));
  v.resize(total, ' ');
  return v;
}

// What one call decides for itself, so that the number and date editors can bring their own
// picture, prompt and fill without touching the caller's Field(). With ask set, Abort must be
// confirmed first.
struct Field_Call {
  std::string picture;
  bool ask = false;
  std::string prompt;
  char fill = ' ';
  int justification = Keep_Place;
};

// A masked field being edited, a part at a time.
struct Masked_Edit {
  Masked_Edit(std::string& v, const Field_Call& c, const Field_Settings& settings, std::vector<Picture_Part> p)
      : value(v), call(c), f(settings), parts(std::move(p)), e(settings) {}
  std::string& value;
  const Field_Call& call;
  const Field_Settings& f;
  const std::vector<Picture_Part> parts;
  Field_Edit e;
  bool several = false;
  char fill = ' ';
  std::string entry;
  size_t i = 0;            // the part being edited
  bool backwards = false;  // entered from the part after it
  int start_col = 0;       // where the next part's edit starts; 0 by the rules of Edit_Line

  bool Complete() {
    if (Is_Complete(value, parts, f.may_be_empty, f.all_or_nothing)) return true;
    platform::Set_Cursor_Position(f.row, std::clamp(f.col, 1, platform::kScreenCols));
    Timed_Message("Incomplete", e.key);
    return false;
  }

  // Edits part i and puts it back into the value; the command that ended the part.
  Command_Code Edit_Part() {
    const Picture_Part& pp = parts[i];
    std::string text = several ? value.substr(size_t(pp.value_start), size_t(pp.length)) : value;
    Line_Part lp;
    lp.row = f.row;
    lp.col = f.col + pp.col - 1;
    lp.width = pp.length;
    lp.capacity = several ? 0 : f.capacity;
    lp.allowed = Placeholder_Set(pp.placeholder);
    lp.first_part = i == 0;
    lp.several_parts = several;
    lp.backwards = backwards;
    lp.leave_when_full = (several && i + 1 < parts.size()) || f.leave_when_full;
    lp.start_col = start_col;
    start_col = 0;
    backwards = false;
    Command_Code c = Edit_Line(text, lp, e);
    if (several) {
      text.resize(size_t(pp.length), ' ');
      value.replace(size_t(pp.value_start), size_t(pp.length), text);
    } else {
      value = Justify(text, std::max(pp.length, f.capacity), fill, call.justification);
    }
    Draw_Field(f, value, call.picture, f.edit_attr);
    return c;
  }

  // Leaves the field with `how` when the value is complete, else goes on where the cursor was.
  Command_Code Leave_If_Complete(Command_Code how) {
    if (Complete()) return how;
    start_col = e.cursor_column;
    return cmd::None;
  }

  // What the command that ended a part does; the command that leaves the field, or None.
  Command_Code Act(Command_Code c) {
    switch (c) {
      case cmd::Character:  // the part was filled
      case cmd::Cursor_Right:  // at the end of a part
        if (i + 1 < parts.size()) {
          ++i;
          return cmd::None;
        }
        return Leave_If_Complete(cmd::Next_Field);
      case cmd::Abort:
        if (!call.ask || Ask_Abort()) {
          value = entry;
          return cmd::Abort;
        }
        start_col = e.cursor_column;
        return cmd::None;
      case cmd::Clear:
        value = several ? std::string(value.size(), ' ') : std::string();
        i = 0;
        return cmd::None;
      case cmd::Restore:
        value = entry;
        i = 0;
        return cmd::None;
      case cmd::Backspace:  // at the start of a later part
        if (i > 0) {
          --i;
          value[size_t(parts[i].value_start + parts[i].length - 1)] = ' ';
          backwards = true;
        }
        return cmd::None;
      case cmd::Cursor_Left:  // at the start of a part
        if (i > 0) {
          --i;
          backwards = true;
          return cmd::None;
        }
        // At the start of the first part the cursor stays where it is.
        return Complete() ? cmd::Previous_Field : cmd::None;
      case cmd::Enter:
        return Leave_If_Complete(cmd::Next_Field);
      default:
        if (Is_Leaving(c)) return Leave_If_Complete(c);
        start_col = e.cursor_column;
        return cmd::None;
    }
  }
};

// Edit_Field over an explicit picture, prompt, fill and justification; *last_key (when
// given) receives the key read last.
Field_Results Run_Field(std::string& value, const Field_Call& call, const Field_Settings& f,
                        platform::Key* last_key = nullptr) {
  Field_Results r;
  const std::string& pic = call.picture;
  if (f.display_mode == Blank_Mode) {
    for (int i = 0; i < int(pic.size()); ++i) Put_Field_Cell(f, f.row, f.col + i, ' ', f.alt_attr);
    return r;
  }
  std::vector<Picture_Part> parts;
  if (!Split_Picture(pic, &parts)) Too_Many_Subfields();
  const bool several = parts.size() > 1;
  const char fill = several && call.fill == kNoFill ? ' ' : call.fill;
  if (f.display_mode != Edit_Mode) {  // shown only: the value itself stays as it is
    std::string shown = parts.empty() ? value : Prepare_Value(value, parts, fill, call.justification);
    Draw_Field(f, shown, pic, f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return r;
  }
  if (parts.empty()) {  // nothing to type into
    Draw_Field(f, value, pic, f.show_attr);
    r.command = cmd::Next_Field;
    return r;
  }
  value = Prepare_Value(value, parts, fill, call.justification, several ? 0 : f.capacity);
  Masked_Edit m(value, call, f, parts);
  m.several = several, m.fill = fill, m.entry = value;
  Dialog_Guard guard;
  guard.Cursor();
  Draw_Field(f, value, pic, f.edit_attr);
  Show_Field_Prompt(call.prompt);
  Command_Code c;
  do {
    c = m.Act(m.Edit_Part());
  } while (c == cmd::None);
  Draw_Field(f, value, pic, f.show_attr);
  if (call.fill == kNoFill && All_Blank(value)) value.clear();
  r.command = c;
  r.exit_command = c == cmd::Exit_Key ? m.e.exit_command : cmd::None;
  r.changed = value != m.entry && !(call.fill == kNoFill && All_Blank(m.entry) && value.empty());
  r.cursor_column = m.e.cursor_column;
  if (last_key) *last_key = m.e.key;
  guard.Restore();
  return r;
}

std::string Bound_Text(double v, int decimals) { return data::Real_To_Text(v, 0, decimals); }

}  // namespace

// Makes a three-byte run: the mark, the count and the placeholder. The count must fit one byte,
// hence the limit of 255; Expand_Picture turns the run back into that many cells.
std::string Short_Picture(int n, uint8_t p) {
  std::string s;
  s += char(kShortPicture);
  s += char(uint8_t(std::clamp(n, 0, 255)));
  s += char(p);
  return s;
}

std::string Expand_Picture(std::string_view p) {
  std::string out;
  for (size_t i = 0; i < p.size() && out.size() < size_t(kPictureCapacity); ++i) {
    // A mark needs both a count and a placeholder behind it; one too near the end is copied as an
    // ordinary byte.
    if (uint8_t(p[i]) == kShortPicture && i + 2 < p.size()) {
      out.append(uint8_t(p[i + 1]), p[i + 2]);
      i += 2;
    } else {
      out += p[i];
    }
  }
  // The loop tests the length only between runs and a run is added whole, so out can exceed the
  // capacity by up to 254 bytes before this cut.
  return Cut_Picture(out);
}

// Whether a set contains the blank matters beyond typing: Is_Complete uses it to decide if a part
// may keep empty cells. An unknown placeholder yields an empty set, so nothing can be typed there.
Char_Set Placeholder_Set(uint8_t p) {
  Char_Set s;
  auto range = [&](int a, int b) {
    for (int c = a; c <= b; ++c) s.set(size_t(c));
  };
  switch (p) {
    case ph::Any: s.set(); break;
    case ph::Letter: range('A', 'Z'), range('a', 'z'); break;
    case ph::Letter_Digit: range('A', 'Z'), range('a', 'z'), range('0', '9'), s.set('_'); break;
    case ph::Printable: range(' ', '~'); break;
    case ph::Digit: range('0', '9'); break;
    case ph::Digit_Blank: range('0', '9'), s.set(' '); break;
    case ph::Signed: range('0', '9'), s.set(' '), s.set('+'), s.set('-'); break;
    case ph::Real: range('0', '9'), s.set(' '), s.set('+'), s.set('-'), s.set('.'); break;
    case ph::Hex: range('0', '9'), range('A', 'F'), range('a', 'f'); break;
    case ph::Octal: range('0', '7'); break;
    case ph::Yes_No: s.set('Y'), s.set('N'), s.set('y'), s.set('n'); break;
    default: break;
  }
  return s;
}

data::SixByteReal No_Real() {
  static const uint8_t bytes[6] = {0xFB, 0xBB, 0x1A, 0xC2, 0xBD, 0x70};
  return data::SixByteReal::From_Bytes(bytes);
}

// Compares the numbers, not the stored bytes.
bool Is_No_Real(const data::SixByteReal& r) { return r.To_Double() == No_Real().To_Double(); }

// The tables here, in Type_Highest and in No_Value are indexed by the same type code and must be
// kept in step. A type outside 0 to 4 is treated as a real.
double Type_Lowest(int type) {
  static const double low[5] = {0, 0, -32768, -128, -2147483647.0};
  return type >= 0 && type < 5 ? low[type] : -data::Real_Max();
}

// Each integer type stops one short of its maximum, because No_Value uses the maximum to mean that
// there is no value: a byte can be 254 at most, and 255 marks an empty field.
double Type_Highest(int type) {
  static const double high[5] = {254, 65534, 32766, 126, 2147483646.0};
  return type >= 0 && type < 5 ? high[type] : data::Real_Max();
}

double No_Value(int type) {
  static const double marker[5] = {255, 65535, 32767, 127, 2147483647.0};
  return type >= 0 && type < 5 ? marker[type] : No_Real().To_Double();
}

// A part is a run of one and the same placeholder, so a different placeholder starts a new part
// even without a fixed character between. Fixed characters take columns but no room in the value:
// the date picture gives columns 1, 4 and 7 with value starts 0, 2 and 4. Returns false at the
// first part beyond kMaxSubfields.
bool Split_Picture(std::string_view picture, std::vector<Picture_Part>* parts) {
  parts->clear();
  int value_start = 0;
  for (size_t i = 0; i < picture.size();) {
    uint8_t p = uint8_t(picture[i]);
    if (p > ph::Last) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < picture.size() && uint8_t(picture[j]) == p) ++j;
    if (int(parts->size()) == kMaxSubfields) return false;
    parts->push_back(Picture_Part{int(i) + 1, int(j - i), value_start, p});
    value_start += int(j - i);
    i = j;
  }
  return true;
}

std::string Justify(std::string_view text, int width, char fill, int just) {
  if (width < 0) width = 0;
  std::string t(text.substr(0, std::min(text.size(), size_t(width))));
  // Fill characters count as padding only on the side an earlier justification put them:
  // the zeros of "00100" in front of a number right-justified with fill 0 are padding, the
  // zeros after its 1 are digits.
  const bool fills_front = just != Left_Justify, fills_back = just != Right_Justify;
  // Blanks are trimmed whatever the fill is. Text made only of fill characters trims to nothing
  // and is then filled again, so a field of zeros with fill 0 keeps its zeros.
  auto is_fill = [&](char c) { return fill != kNoFill && c == fill; };
  size_t first = 0, last = t.size();
  while (first < last && (t[first] == ' ' || (fills_front && is_fill(t[first])))) ++first;
  while (last > first && (t[last - 1] == ' ' || (fills_back && is_fill(t[last - 1])))) --last;
  std::string core = t.substr(first, last - first);
  int len = int(core.size());
  int lead = 0;
  switch (just) {
    case Left_Justify: lead = 0; break;
    case Right_Justify: lead = width - len; break;
    // An odd cell left over goes in front: "ab" in 5 cells gets 2 before it and 1 behind.
    case Centre_Justify: lead = (width - len + 1) / 2; break;
    // Keeping the place means putting back as many cells as were trimmed in front; blank text has
    // no place to keep.
    default: lead = len ? int(first) : 0; break;
  }
  // The text was cut to width above, so width - len cannot be negative and the range of the clamp
  // is valid.
  lead = std::clamp(lead, 0, width - len);
  // Without a fill nothing is added behind the text and blank text stays empty: "12"
  // right-justified in 5 cells is three blanks and "12", left-justified just "12".
  if (fill == kNoFill) {
    if (len == 0) return std::string();
    return std::string(size_t(lead), ' ') + core;
  }
  std::string out(size_t(lead), fill);
  out += core;
  out.resize(size_t(width), fill);
  return out;
}

bool Is_Complete(std::string_view value, const std::vector<Picture_Part>& parts, bool may_be_empty,
                 const std::array<bool, kMaxSubfields>& all_or_nothing) {
  // A wholly blank value is decided by may_be_empty alone; the rules for the parts apply once
  // something has been typed.
  if (All_Blank(value)) return may_be_empty;
  size_t total = 0;
  for (const Picture_Part& p : parts) total += size_t(p.length);
  // A short value is padded so that its missing characters count as blanks in their parts.
  std::string v(value.substr(0, std::min(value.size(), total)));
  v.resize(total, ' ');
  for (size_t i = 0; i < parts.size(); ++i) {
    const Picture_Part& p = parts[i];
    std::string_view part = std::string_view(v).substr(size_t(p.value_start), size_t(p.length));
    if (part.find(' ') == std::string_view::npos) continue;
    // Such a part must be either all blank or without a blank. For the others a blank passes only
    // where the placeholder accepts one: "1 " is complete under Digit_Blank but not under Digit.
    if (i < all_or_nothing.size() && all_or_nothing[i]) {
      if (!All_Blank(part)) return false;
    } else if (!Placeholder_Set(p.placeholder).test(' ')) {
      return false;
    }
  }
  return true;
}

void Show_Field_Prompt(const std::string& prompt) {
  Keyboard_State& k = Keyboard();
  k.field_prompt = prompt;
  // A longer prompt would stop the program with the over-long message warning.
  while (TextLen(k.field_prompt) > kPromptCapacity) k.field_prompt.pop_back();
  Show_Bottom_Line();
}

void Put_Field_Cell(const Field_Settings& f, int row, int col, uint8_t ch, uint8_t attr) {
  if (f.display_mode != Edit_Mode && f.output_to_image) {
    View& v = Screen().view;
    int rows = v.rows_above + v.scrolling_rows + v.rows_below;
    if (!v.image || row < 1 || row > rows || col < 1 || col > v.width) return;
    uint8_t* cell = v.image + (size_t(row - 1) * size_t(v.width) + size_t(col - 1)) * 2;
    cell[0] = ch;
    cell[1] = attr;
    return;
  }
  if (row < 1 || row > platform::kScreenRows || col < 1 || col > platform::kScreenCols) return;
  platform::Put_Cell(row, col, ch, attr);
}

void Draw_Field(const Field_Settings& f, std::string_view value, std::string_view picture, uint8_t attr) {
  int inside = Trimmed_Length(value);
  size_t vi = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    uint8_t p = uint8_t(picture[i]), ch, a = attr;
    if (p <= ph::Last) {
      ch = vi < value.size() ? uint8_t(value[vi]) : ' ';
      Value_Cell(f, ch, int(vi) < inside, attr, &ch, &a);
      ++vi;
    } else {
      ch = p;
    }
    Put_Field_Cell(f, f.row, f.col + int(i), ch, a);
  }
}

namespace {

// The cursor-level editor of one part: text (at most width characters) with the cursor in
// cell p.
struct Line_Edit {
  Line_Edit(std::string& text, const Line_Part& lp, Field_Edit& edit)
      : t(text), part(lp), e(edit), f(edit.f), cells(std::max(1, lp.width)), w(std::max(cells, lp.capacity)) {}
  std::string& t;
  const Line_Part& part;
  Field_Edit& e;
  const Field_Settings& f;
  const int cells;  // shown at once
  const int w;      // characters the text takes
  int p = 1;
  int first = 0;  // characters scrolled out on the left

  int End_Col() const { return std::min(Trimmed_Length(t) + 1, w); }
  char Cell(int i) const { return i < int(t.size()) ? t[size_t(i)] : ' '; }

  void Start() {
    if (int(t.size()) > w) t.resize(size_t(w));
    if (part.start_col > 0)
      p = part.start_col;
    else if (f.keep_cursor_column && e.first_key)
      p = f.cursor_column;
    else if (part.backwards)
      p = End_Col();
    else
      p = 1;
    p = std::clamp(p, 1, w);
    Set_Edit_Cursor();
  }

  // The cells show the text from `first`, which follows the cursor.
  void Draw() {
    if (p - 1 < first) first = p - 1;
    if (p - 1 >= first + cells) first = p - cells;
    Draw_Part(f, first < int(t.size()) ? std::string_view(t).substr(size_t(first)) : std::string_view(), part.row,
              part.col, cells, f.edit_attr);
  }

  // Types ch at the cursor; true when the edit ends (the last cell typed, leave when full).
  bool Type(uint8_t ch, bool overwrite) {
    if (!part.allowed.test(ch)) {
      Timed_Message(" Illegal Character !", e.key);
      return false;
    }
    size_t at = size_t(p - 1);
    if (at >= t.size()) {
      t.resize(at, ' ');
      t += char(ch);
    } else if (Keyboard().insert && !overwrite) {
      t.insert(at, 1, char(ch));
      if (int(t.size()) > w) t.resize(size_t(w));
    } else {
      t[at] = char(ch);
    }
    Draw();
    if (p < w) {
      ++p;
      return false;
    }
    return part.leave_when_full;
  }

  // The next command: a first key kept from the part before, or one read.
  Key_Command Next() {
    Key_Command read;
    if (e.pending >= 0) {
      read.command = cmd::Character;
      read.key_char = uint8_t(e.pending);
      e.pending = -1;
    } else {
      read = Get_Command();
      e.key = read.key;
    }
    return read;
  }

  // The commands that change the text or the mode where the cursor is; false for others.
  bool Edit(Command_Code c) {
    const size_t at = size_t(p - 1);
    switch (c) {
      case cmd::Clear_To_End:
        if (at < t.size()) t.resize(at);
        return true;
      case cmd::Delete_Word: {
        size_t j = at;
        while (j < t.size() && t[j] != ' ') ++j;
        while (j < t.size() && t[j] == ' ') ++j;
        if (at < t.size()) t.erase(at, j - at);
        return true;
      }
      case cmd::Delete_Char:
        if (at < t.size()) t.erase(at, 1);
        return true;
      case cmd::Insert_Blank:
        if (at < t.size()) {
          t.insert(at, 1, ' ');
          if (int(t.size()) > w) t.resize(size_t(w));
        }
        return true;
      case cmd::Insert_Toggle:
        Keyboard().insert = !Keyboard().insert;
        Set_Edit_Cursor();
        return true;
      case cmd::Bottom_Line:
        Show_Bottom_Line(cmd::Bottom_Line);
        return true;
      default:
        return false;
    }
  }

  // The commands that move the cursor inside the part; false for others.
  bool Move(Command_Code c) {
    switch (c) {
      case cmd::Field_Start:
        p = 1;
        return true;
      case cmd::Field_End:
        p = End_Col();
        return true;
      case cmd::Word_Left: {
        int i = p - 1;
        if (i == 0) return true;
        --i;
        while (i > 0 && Cell(i) == ' ') --i;
        while (i > 0 && Cell(i - 1) != ' ') --i;
        p = i + 1;
        return true;
      }
      case cmd::Word_Right: {
        int n = Trimmed_Length(t), i = p - 1;
        while (i < n && t[size_t(i)] != ' ') ++i;
        while (i < n && t[size_t(i)] == ' ') ++i;
        p = i >= n ? std::min(n + 1, w) : i + 1;
        return true;
      }
      default:
        return false;
    }
  }

  // A typed character, the case change, Backspace and the cursor keys, which may end the
  // part; the command that ends it, or None.
  Command_Code Key(Command_Code c, uint8_t ch, bool first_key) {
    switch (c) {
      case cmd::Character:
        if (f.upper_case) ch = Upper(ch);
        if (first_key && part.first_key_clears && part.first_part && part.allowed.test(ch)) {
          if (part.several_parts) {
            e.pending = ch;
            return cmd::Clear;
          }
          if (size_t(p - 1) < t.size()) t.resize(size_t(p - 1));
        }
        return Type(ch, false) ? cmd::Character : cmd::None;
      case cmd::Case: {
        size_t at = size_t(p - 1);
        if (at >= t.size()) return cmd::None;
        uint8_t c0 = uint8_t(t[at]), c1 = c0;
        if (c0 >= 'a' && c0 <= 'z')
          c1 = Upper(c0);
        else if (c0 >= 'A' && c0 <= 'Z' && !f.upper_case)
          c1 = Lower(c0);
        return Type(c1, true) ? cmd::Character : cmd::None;
      }
      case cmd::Backspace:
        if (p > 1) {
          if (size_t(p - 2) < t.size()) t.erase(size_t(p - 2), 1);
          --p;
          return cmd::None;
        }
        return part.first_part ? cmd::None : cmd::Backspace;
      case cmd::Cursor_Left:
        if (p == 1) return cmd::Cursor_Left;
        --p;
        return cmd::None;
      case cmd::Cursor_Right:
        if (p >= w) return cmd::Cursor_Right;
        if (p < Trimmed_Length(t) + 1) ++p;
        return cmd::None;
      default:
        return c;  // any other command ends the part
    }
  }
};

// Edits text (at most width characters) and returns the command that ended it. 45 means the
// last cell was typed with leave_when_full set; 3 (Clear) with a first key that stays pending
// for the next Edit_Line of the same field.
Command_Code Edit_Line(std::string& t, const Line_Part& part, Field_Edit& e) {
  Line_Edit line(t, part, e);
  line.Start();
  for (;;) {
    line.Draw();
    platform::Set_Cursor_Position(std::clamp(part.row, 1, platform::kScreenRows),
                                  std::clamp(part.col + line.p - 1 - line.first, 1, platform::kScreenCols));
    Key_Command read = line.Next();
    const bool first = e.first_key;
    e.first_key = false;
    const Command_Code c = read.command;
    if (Ignored_In_Line(c) || line.Edit(c) || line.Move(c)) continue;
    Command_Code ending = line.Key(c, read.key_char, first);
    if (ending == cmd::None) continue;
    e.cursor_column = line.p;
    e.exit_command = ending == cmd::Exit_Key ? read.exit_command : cmd::None;
    return ending;
  }
}

}  // namespace

Field_Results Edit_Field(std::string& value, const Field_Settings& f, bool ask_before_abort, bool numeric) {
  Field_Call call;
  call.picture = Cut_Picture(f.picture);
  call.ask = ask_before_abort;
  call.prompt = f.prompt;
  call.fill = f.fill;
  call.justification = numeric ? int(Right_Justify) : int(f.justification);
  return Run_Field(value, call, f);
}

Field_Results Edit_Text(std::string& value, const Field_Settings& f) {
  Field_Call call;
  call.picture = Expand_Picture(f.picture);
  call.ask = true;
  call.prompt = f.prompt;
  call.fill = f.fill;
  call.justification = f.justification;
  return Run_Field(value, call, f);
}

namespace {

// A numeric field's picture, bounds and marker, and the test of a typed number.
struct Number_Field {
  Number_Field(int number_type, const Field_Settings& f, std::string_view prefix) : type(number_type) {
    if (type < Byte_Type || type > Real_Type) type = Real_Type;
    int width = std::clamp(f.width, 1, kPictureCapacity);
    bool has_prefix = !prefix.empty() && width > 1;
    cells = width - (has_prefix ? 1 : 0);
    d = type == Real_Type ? std::clamp(f.decimals, 0, 11) : 0;
    call.picture.assign(size_t(width), char(type == Real_Type && d > 0 ? ph::Real : ph::Signed));
    if (has_prefix) call.picture[0] = prefix[0];
    call.fill = f.fill;
    call.justification = Right_Justify;
    // Bounds: integer types are always held to their range.
    has_lo = f.bounds_mode == Lower_Only || f.bounds_mode == Both_Bounds;
    has_hi = f.bounds_mode == Upper_Only || f.bounds_mode == Both_Bounds;
    lo = f.lower.To_Double(), hi = f.upper.To_Double();
    if (type != Real_Type) {
      if (!has_lo || lo < Type_Lowest(type)) lo = Type_Lowest(type);
      if (!has_hi || hi > Type_Highest(type)) hi = Type_Highest(type);
      has_lo = has_hi = true;
    }
    call.prompt = f.prompt;
    if (f.display_mode == Edit_Mode && f.prompt.empty()) {
      if (has_lo) call.prompt += "  Lower Bound: " + data::Real_To_Text(lo, 15, d);
      if (has_hi) call.prompt += "  Upper Bound: " + data::Real_To_Text(hi, 15, d);
      if (d > 0) call.prompt += "  Decimal Places: " + std::to_string(d);
    }
    marker = No_Value(type);
  }
  int type;
  int cells = 1, d = 0;
  Field_Call call;
  bool has_lo = false, has_hi = false;
  double lo = 0, hi = 0, marker = 0;

  bool Is_Marker(double v) const { return type == Real_Type ? data::Round_To_Real(v) == marker : v == marker; }
  std::string Text_Of(double v) const { return Is_Marker(v) ? std::string() : data::Real_To_Text(v, cells, d); }

  // Why a typed text is no value of the field (empty when it is one: *v).
  std::string Problem(std::string t, double* v) const {
    size_t dot = t.find('.');
    if (dot != std::string::npos && t.size() > dot + 1 + size_t(d)) t.resize(dot + 1 + size_t(d));
    bool out_of_range = false;
    *v = data::Repair_Text_To_Real(t, &out_of_range);
    // A typed real that would be stored as the no-value marker is no value the user can mean.
    if (out_of_range || (type == Real_Type && Is_Marker(*v))) return "Out of Range!";
    std::string again = data::Real_To_Text(*v, cells, d);
    if (d > 0 && (int(again.size()) != cells || again[size_t(cells - d - 1)] != '.'))
      return "  Decimal Places: " + std::to_string(d);
    double tv = data::Real_Ten_Digits(*v);
    if (has_lo && tv < data::Real_Ten_Digits(lo)) return "Too Small --> " + Bound_Text(lo, d);
    if (has_hi && tv > data::Real_Ten_Digits(hi)) return "Too Large --> " + Bound_Text(hi, d);
    return {};
  }
};

}  // namespace

Field_Results Edit_Number(double& value, int type, const Field_Settings& f, std::string_view prefix) {
  const Number_Field n(type, f, prefix);
  const double entry = value;
  std::string text = n.Text_Of(value);
  Field_Results r;
  Command_Code c;
  bool edited = false;  // the text was changed in one of the rounds
  platform::Key key{};
  for (;;) {
    r = Run_Field(text, n.call, f, &key);
    if (f.display_mode != Edit_Mode) return r;
    c = r.command;
    if (c == cmd::Abort) {
      value = entry;
      r.changed = false;
      return r;
    }
    edited |= r.changed;
    if (!edited) {  // passed through: the value stays as stored, not as shown
      value = entry;
      break;
    }
    if (All_Blank(text)) {
      value = n.marker;
      break;
    }
    double v = 0;
    std::string problem = n.Problem(text, &v);
    if (problem.empty()) {
      value = n.type == Real_Type ? v : std::trunc(data::Real_Ten_Digits(v));
      break;
    }
    platform::Set_Cursor_Position(std::clamp(f.row, 1, platform::kScreenRows),
                                  std::clamp(f.col, 1, platform::kScreenCols));
    Timed_Message(problem, key);
  }
  // Shown as stored.
  std::string shown = n.Text_Of(value);
  std::vector<Picture_Part> parts;
  Split_Picture(n.call.picture, &parts);
  if (!parts.empty()) shown = Prepare_Value(shown, parts, n.call.fill, Right_Justify);
  Draw_Field(f, shown, n.call.picture, f.show_attr);
  r.command = c;
  r.changed = n.Is_Marker(value) ? !n.Is_Marker(entry) : value != entry;
  return r;
}

namespace {
template <typename T>
Field_Results Edit_Integer(T& value, int type, const Field_Settings& f, std::string_view prefix) {
  double v = double(value);
  Field_Results r = Edit_Number(v, type, f, prefix);
  value = T(v);
  return r;
}

// The settings of a field with no fill (and, for the money field, its own size).
Field_Settings Without_Fill(Field_Settings f) {
  f.fill = kNoFill;
  return f;
}
}  // namespace

Field_Results Edit_Number(uint8_t& value, const Field_Settings& f, std::string_view prefix) {
  return Edit_Integer(value, Byte_Type, f, prefix);
}
Field_Results Edit_Number(uint16_t& value, const Field_Settings& f, std::string_view prefix) {
  return Edit_Integer(value, Word_Type, f, prefix);
}
Field_Results Edit_Number(int16_t& value, const Field_Settings& f, std::string_view prefix) {
  return Edit_Integer(value, Integer_Type, f, prefix);
}
Field_Results Edit_Number(int8_t& value, const Field_Settings& f, std::string_view prefix) {
  return Edit_Integer(value, Short_Type, f, prefix);
}
Field_Results Edit_Number(int32_t& value, const Field_Settings& f, std::string_view prefix) {
  return Edit_Integer(value, Long_Type, f, prefix);
}

Field_Results Edit_Number(data::SixByteReal& value, const Field_Settings& f, std::string_view prefix) {
  double v = Is_No_Real(value) ? No_Value(Real_Type) : value.To_Double();
  Field_Results r = Edit_Number(v, Real_Type, f, prefix);
  if (f.display_mode != Edit_Mode || !r.changed) return r;
  value = data::Round_To_Real(v) == No_Value(Real_Type) ? No_Real() : data::SixByteReal::From_Double(v);
  return r;
}

Field_Results Edit_Money(data::SixByteReal& value, const Field_Settings& f) {
  Field_Settings money = Without_Fill(f);
  money.width = 10, money.decimals = 2;
  return Edit_Number(value, money, "$");
}
Field_Results Edit_Real(data::SixByteReal& value, const Field_Settings& f) {
  return Edit_Number(value, Without_Fill(f));
}
Field_Results Edit_Word(uint16_t& value, const Field_Settings& f) { return Edit_Number(value, Without_Fill(f)); }
Field_Results Edit_Byte(uint8_t& value, const Field_Settings& f) { return Edit_Number(value, Without_Fill(f)); }

Field_Results Edit_Date(std::string& value, const Field_Settings& f) {
  Field_Results r;
  static const char picture[] = {ph::Digit_Blank, ph::Digit_Blank, '/', ph::Digit_Blank, ph::Digit_Blank, '/',
                                 ph::Digit_Blank, ph::Digit_Blank};
  Field_Call call;
  call.picture.assign(picture, sizeof picture);
  call.ask = true;
  call.prompt = f.prompt.empty() ? " Month/Day/Year" : f.prompt;
  call.fill = kNoFill;
  call.justification = Right_Justify;
  const std::string entry = value;
  std::string text = value;
  platform::Key key{};
  for (;;) {
    r = Run_Field(text, call, f, &key);
    if (f.display_mode != Edit_Mode) return r;
    if (r.command == cmd::Abort) {
      value = entry;
      r.changed = false;
      return r;
    }
    if (text.empty()) break;
    data::MMDDYY d;
    if (data::Read_MMDDYY(text, &d) && data::Valid_Date(data::Full_Year(d.year), d.month, d.day)) {
      // Stored as six digits whichever cell of a part was typed.
      char six[7];
      std::snprintf(six, sizeof six, "%02d%02d%02d", d.month, d.day, d.year);
      text = six;
      break;
    }
    platform::Set_Cursor_Position(std::clamp(f.row, 1, platform::kScreenRows),
                                  std::clamp(f.col, 1, platform::kScreenCols));
    Timed_Message("Invalid Date!", key);
  }
  Draw_Field(f, text, call.picture, f.show_attr);
  r.changed = text != entry;
  value = text;
  return r;
}

// A single placeholder stands for its set and an empty picture allows everything. Other pictures
// list characters and ranges: "A..F0" allows A to F and 0.
Char_Set Char_Field_Set(std::string_view picture) {
  if (picture.size() == 1 && uint8_t(picture[0]) <= ph::Last) return Placeholder_Set(uint8_t(picture[0]));
  if (picture.empty()) return Placeholder_Set(ph::Any);
  Char_Set s;
  for (size_t i = 0; i < picture.size();) {
    // A range needs a character on both sides, so ".." at the very end is taken as plain dots.
    if (i + 3 < picture.size() && picture[i + 1] == '.' && picture[i + 2] == '.') {
      uint8_t a = uint8_t(picture[i]), b = uint8_t(picture[i + 3]);
      // c is an int because with b at 255 a byte counter would wrap round and the loop would not
      // end.
      for (int c = a; c <= b; ++c) s.set(size_t(c));
      i += 4;
    } else {
      s.set(uint8_t(picture[i]));
      ++i;
    }
  }
  return s;
}

Field_Results Edit_Char(uint8_t& value, const Field_Settings& f) {
  Field_Results r;
  if (f.display_mode == Blank_Mode) {
    Put_Field_Cell(f, f.row, f.col, ' ', f.alt_attr);
    return r;
  }
  std::string one(1, char(value));
  if (f.display_mode != Edit_Mode) {
    Draw_Part(f, one, f.row, f.col, 1, f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return r;
  }
  const uint8_t entry = value;
  Dialog_Guard guard;
  guard.Cursor();
  Show_Field_Prompt(f.prompt);
  Field_Edit e(f);
  Line_Part lp;
  lp.row = f.row;
  lp.col = f.col;
  lp.width = 1;
  lp.allowed = Char_Field_Set(f.picture);
  lp.leave_when_full = f.leave_when_full;
  lp.first_key_clears = false;
  Command_Code c;
  for (;;) {
    std::string t = one;
    c = Edit_Line(t, lp, e);
    one = t.empty() ? std::string(1, ' ') : t.substr(0, 1);
    if (c == cmd::Abort) {
      if (Ask_Abort()) {
        one.assign(1, char(entry));
        break;
      }
      continue;
    }
    if (c == cmd::Restore) {
      one.assign(1, char(entry));
      continue;
    }
    if (c == cmd::Enter || c == cmd::Character || c == cmd::Cursor_Right) {
      c = cmd::Next_Field;
      break;
    }
    if (c == cmd::Cursor_Left) {
      c = cmd::Previous_Field;
      break;
    }
    if (c == cmd::Exit || (c >= cmd::Previous_Field && c <= cmd::Next_Field) || (c >= cmd::Up && c <= cmd::Page_Down) ||
        c == cmd::Exit_Key)
      break;
  }
  value = uint8_t(one[0]);
  Draw_Part(f, one, f.row, f.col, 1, f.show_attr);
  r.command = c;
  r.exit_command = c == cmd::Exit_Key ? e.exit_command : cmd::None;
  r.changed = value != entry;
  r.cursor_column = e.cursor_column;
  guard.Restore();
  return r;
}

Field_Results Edit_Char(char& value, const Field_Settings& f) {
  uint8_t v = uint8_t(value);
  Field_Results r = Edit_Char(v, f);
  value = char(v);
  return r;
}

void Prepare_Field_Display(Field_Settings& f, int kind, int pass, bool& draw, int& last_group, bool& force,
                           bool& same) {
  kind = std::clamp(kind, 0, 3);
  if (pass == 0 && kind == 0) {
    f.display_mode = Edit_Mode;
    f.output_to_image = false;
    return;
  }
  static const uint8_t mode[4] = {Show_Mode, Show_Mode, Alternate_Mode, Blank_Mode};
  static const int group[4] = {1, 1, 2, 3};
  f.display_mode = mode[kind];
  f.output_to_image = true;
  same = group[kind] == last_group;
  if (pass != 3 && same && !force) draw = false;
  force = false;
  last_group = group[kind];
}

}  // namespace ui
