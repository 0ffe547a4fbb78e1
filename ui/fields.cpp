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

// The state of the field being edited, across the Edit_Line calls of its parts.
struct Field_Edit {
  bool first_key = true;  // no key read yet in this field
  int pending = -1;       // a first key kept for the cleared field
  platform::Key key{};    // the key read last
};
Field_Edit g_edit;

bool All_Blank(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; }); }

int Trimmed_Length(std::string_view s) {
  int n = int(s.size());
  while (n > 0 && s[size_t(n - 1)] == ' ') --n;
  return n;
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// A refusal, told once however long the key that caused it is held down.
void Timed_Message(const std::string& text) {
  Display_Message(msg::Timed, text);
  platform::Drop_Repeats(g_edit.key);
}

void Set_Edit_Cursor() {
  const Screen_State& s = Screen();
  if (Keyboard().insert)
    Set_Cursor_Shape(s.insert_cursor[0], s.insert_cursor[1]);
  else
    Set_Cursor_Shape(s.block_cursor[0], s.block_cursor[1]);
}

// A character of a value as the field shows it.
void Value_Cell(uint8_t ch, bool inside_text, uint8_t attr, uint8_t* out_ch, uint8_t* out_attr) {
  const Field_Settings& f = Field();
  *out_ch = ch;
  *out_attr = attr;
  if (f.hide_input) {
    *out_ch = inside_text ? '*' : ' ';
  } else if (f.show_control && ch < 32) {
    *out_ch = uint8_t(ch + 64);
    *out_attr = Role(79);
  }
}

void Draw_Part(std::string_view text, int row, int col, int width, uint8_t attr) {
  int inside = Trimmed_Length(text);
  for (int i = 0; i < width; ++i) {
    uint8_t ch = i < int(text.size()) ? uint8_t(text[size_t(i)]) : ' ', a;
    Value_Cell(ch, i < inside, attr, &ch, &a);
    Put_Field_Cell(row, col + i, ch, a);
  }
}

bool Is_Leaving(Command_Code c) {
  return c == cmd::Exit || (c >= cmd::Previous_Field && c <= cmd::Next_Field) || (c >= cmd::Up && c <= cmd::Page_Down) ||
         c == cmd::Exit_Key || c == cmd::Grey_Minus || c == cmd::Grey_Plus;
}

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
std::string Prepare_Value(std::string_view value, const std::vector<Picture_Part>& parts, char fill, int just) {
  if (parts.size() == 1) {
    std::string v(value.substr(0, std::min<size_t>(value.size(), size_t(parts[0].length))));
    return Justify(v, parts[0].length, fill, just);
  }
  size_t total = 0;
  for (const Picture_Part& p : parts) total += size_t(p.length);
  std::string v(value.substr(0, std::min(value.size(), total)));
  v.resize(total, ' ');
  return v;
}

struct Field_Call {
  std::string picture;
  bool ask = false;
  std::string prompt;
  char fill = ' ';
  int justification = Keep_Place;
};

// Edit_Field over an explicit picture, prompt, fill and justification.
void Run_Field(std::string& value, const Field_Call& call) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
  const std::string& pic = call.picture;
  int width = int(pic.size());
  if (f.display_mode == Blank_Mode) {
    for (int i = 0; i < width; ++i) Put_Field_Cell(f.row, f.col + i, ' ', f.alt_attr);
    return;
  }
  std::vector<Picture_Part> parts;
  if (!Split_Picture(pic, &parts)) Too_Many_Subfields();
  bool several = parts.size() > 1;
  char fill = several && call.fill == kNoFill ? ' ' : call.fill;
  if (f.display_mode != Edit_Mode) {  // shown only: the value itself stays as it is
    std::string shown = parts.empty() ? value : Prepare_Value(value, parts, fill, call.justification);
    Draw_Field(shown, pic, f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return;
  }
  if (parts.empty()) {  // nothing to type into
    Draw_Field(value, pic, f.show_attr);
    r.command = cmd::Next_Field, r.exit_command = cmd::None;
    r.changed = false;
    return;
  }
  value = Prepare_Value(value, parts, fill, call.justification);
  const std::string entry = value;
  Dialog_Guard guard;
  guard.Cursor();
  Draw_Field(value, pic, f.edit_attr);
  Show_Field_Prompt(call.prompt);
  g_edit = Field_Edit{};

  auto complete = [&] {
    if (Is_Complete(value, parts, f.may_be_empty, f.all_or_nothing)) return true;
    platform::Set_Cursor_Position(f.row, std::clamp(f.col, 1, platform::kScreenCols));
    Timed_Message("Incomplete");
    return false;
  };

  size_t i = 0;
  bool backwards = false;
  int start_col = 0;
  Command_Code c = cmd::None;
  for (;;) {
    const Picture_Part& pp = parts[i];
    std::string text = several ? value.substr(size_t(pp.value_start), size_t(pp.length)) : value;
    Line_Part lp;
    lp.row = f.row;
    lp.col = f.col + pp.col - 1;
    lp.width = pp.length;
    lp.allowed = Placeholder_Set(pp.placeholder);
    lp.first_part = i == 0;
    lp.several_parts = several;
    lp.backwards = backwards;
    lp.leave_when_full = (several && i + 1 < parts.size()) || f.leave_when_full;
    lp.start_col = start_col;
    start_col = 0;
    backwards = false;
    c = Edit_Line(text, lp);
    if (several) {
      text.resize(size_t(pp.length), ' ');
      value.replace(size_t(pp.value_start), size_t(pp.length), text);
    } else {
      value = Justify(text, pp.length, fill, call.justification);
    }
    Draw_Field(value, pic, f.edit_attr);

    bool done = false;
    switch (c) {
      case cmd::Character:  // the part was filled
        if (i + 1 < parts.size()) {
          ++i;
        } else if (complete()) {
          c = cmd::Next_Field;
          done = true;
        } else {
          start_col = r.cursor_column;
        }
        break;
      case cmd::Abort:
        if (!call.ask || Ask_Abort()) {
          value = entry;
          done = true;
        } else {
          start_col = r.cursor_column;
        }
        break;
      case cmd::Clear:
        value = several ? std::string(value.size(), ' ') : std::string();
        i = 0;
        break;
      case cmd::Restore:
        value = entry;
        i = 0;
        break;
      case cmd::Backspace:  // at the start of a later part
        if (i > 0) {
          --i;
          value[size_t(parts[i].value_start + parts[i].length - 1)] = ' ';
          backwards = true;
        }
        break;
      case cmd::Cursor_Left:  // at the start of a part
        if (i > 0) {
          --i;
          backwards = true;
        } else if (complete()) {
          c = cmd::Previous_Field;
          done = true;
        }
        break;
      case cmd::Cursor_Right:  // at the end of a part
        if (i + 1 < parts.size()) {
          ++i;
        } else if (complete()) {
          c = cmd::Next_Field;
          done = true;
        } else {
          start_col = r.cursor_column;
        }
        break;
      case cmd::Enter:
        if (complete()) {
          c = cmd::Next_Field;
          done = true;
        } else {
          start_col = r.cursor_column;
        }
        break;
      default:
        if (Is_Leaving(c)) {
          if (complete())
            done = true;
          else
            start_col = r.cursor_column;
        } else {
          start_col = r.cursor_column;
        }
        break;
    }
    if (done) break;
  }
  Draw_Field(value, pic, f.show_attr);
  if (call.fill == kNoFill && All_Blank(value)) value.clear();
  r.command = c;
  r.changed = value != entry && !(call.fill == kNoFill && All_Blank(entry) && value.empty());
  guard.Restore();
}

std::string Bound_Text(double v, int decimals) { return data::Real_To_Text(v, 0, decimals); }

}  // namespace

Field_Settings& Field() {
  static Field_Settings f;
  return f;
}

Field_Results& Field_Result() {
  static Field_Results r;
  return r;
}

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
    if (uint8_t(p[i]) == kShortPicture && i + 2 < p.size()) {
      out.append(uint8_t(p[i + 1]), p[i + 2]);
      i += 2;
    } else {
      out += p[i];
    }
  }
  return Cut_Picture(out);
}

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

bool Is_No_Real(const data::SixByteReal& r) { return r.To_Double() == No_Real().To_Double(); }

double Type_Lowest(int type) {
  static const double low[5] = {0, 0, -32768, -128, -2147483647.0};
  return type >= 0 && type < 5 ? low[type] : -data::Real_Max();
}

double Type_Highest(int type) {
  static const double high[5] = {254, 65534, 32766, 126, 2147483646.0};
  return type >= 0 && type < 5 ? high[type] : data::Real_Max();
}

double No_Value(int type) {
  static const double marker[5] = {255, 65535, 32767, 127, 2147483647.0};
  return type >= 0 && type < 5 ? marker[type] : No_Real().To_Double();
}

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
    case Centre_Justify: lead = (width - len + 1) / 2; break;
    default: lead = len ? int(first) : 0; break;
  }
  lead = std::clamp(lead, 0, width - len);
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
  if (All_Blank(value)) return may_be_empty;
  size_t total = 0;
  for (const Picture_Part& p : parts) total += size_t(p.length);
  std::string v(value.substr(0, std::min(value.size(), total)));
  v.resize(total, ' ');
  for (size_t i = 0; i < parts.size(); ++i) {
    const Picture_Part& p = parts[i];
    std::string_view part = std::string_view(v).substr(size_t(p.value_start), size_t(p.length));
    if (part.find(' ') == std::string_view::npos) continue;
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

void Put_Field_Cell(int row, int col, uint8_t ch, uint8_t attr) {
  const Field_Settings& f = Field();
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

void Draw_Field(std::string_view value, std::string_view picture, uint8_t attr) {
  const Field_Settings& f = Field();
  int inside = Trimmed_Length(value);
  size_t vi = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    uint8_t p = uint8_t(picture[i]), ch, a = attr;
    if (p <= ph::Last) {
      ch = vi < value.size() ? uint8_t(value[vi]) : ' ';
      Value_Cell(ch, int(vi) < inside, attr, &ch, &a);
      ++vi;
    } else {
      ch = p;
    }
    Put_Field_Cell(f.row, f.col + int(i), ch, a);
  }
}

Command_Code Edit_Line(std::string& t, const Line_Part& part) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
  Keyboard_State& k = Keyboard();
  const int w = std::max(1, part.width);
  if (int(t.size()) > w) t.resize(size_t(w));
  auto end_col = [&] { return std::min(Trimmed_Length(t) + 1, w); };
  int p;
  if (part.start_col > 0)
    p = part.start_col;
  else if (f.keep_cursor_column && g_edit.first_key)
    p = r.cursor_column;
  else if (part.backwards)
    p = end_col();
  else
    p = 1;
  p = std::clamp(p, 1, w);
  Set_Edit_Cursor();

  Key_Command read;
  auto finish = [&](Command_Code c) {
    r.cursor_column = p;
    r.exit_command = c == cmd::Exit_Key ? read.exit_command : cmd::None;
    return c;
  };
  // Types ch at the cursor; true when the edit ends (the last cell typed, leave when full).
  auto type = [&](uint8_t ch, bool overwrite) {
    if (!part.allowed.test(ch)) {
      Timed_Message(" Illegal Character !");
      return false;
    }
    size_t at = size_t(p - 1);
    if (at >= t.size()) {
      t.resize(at, ' ');
      t += char(ch);
    } else if (k.insert && !overwrite) {
      t.insert(at, 1, char(ch));
      if (int(t.size()) > w) t.resize(size_t(w));
    } else {
      t[at] = char(ch);
    }
    Draw_Part(t, part.row, part.col, w, f.edit_attr);
    if (p < w) {
      ++p;
      return false;
    }
    return part.leave_when_full;
  };

  for (;;) {
    Draw_Part(t, part.row, part.col, w, f.edit_attr);
    platform::Set_Cursor_Position(std::clamp(part.row, 1, platform::kScreenRows),
                                  std::clamp(part.col + p - 1, 1, platform::kScreenCols));
    Command_Code c;
    uint8_t ch = 0;
    if (g_edit.pending >= 0) {
      c = cmd::Character;
      ch = uint8_t(g_edit.pending);
      g_edit.pending = -1;
    } else {
      read = Get_Command();
      g_edit.key = read.key;
      c = read.command;
      ch = read.key_char;
    }
    const bool first = g_edit.first_key;
    g_edit.first_key = false;
    if (Ignored_In_Line(c)) continue;
    switch (c) {
      case cmd::Character: {
        if (f.upper_case) ch = Upper(ch);
        if (first && part.first_key_clears && part.first_part && part.allowed.test(ch)) {
          if (part.several_parts) {
            g_edit.pending = ch;
            return finish(cmd::Clear);
          }
          if (size_t(p - 1) < t.size()) t.resize(size_t(p - 1));
        }
        if (type(ch, false)) return finish(cmd::Character);
        break;
      }
      case cmd::Case: {
        size_t at = size_t(p - 1);
        if (at >= t.size()) break;
        uint8_t c0 = uint8_t(t[at]), c1 = c0;
        if (c0 >= 'a' && c0 <= 'z')
          c1 = Upper(c0);
        else if (c0 >= 'A' && c0 <= 'Z' && !f.upper_case)
          c1 = Lower(c0);
        if (type(c1, true)) return finish(cmd::Character);
        break;
      }
      case cmd::Clear_To_End:
        if (size_t(p - 1) < t.size()) t.resize(size_t(p - 1));
        break;
      case cmd::Delete_Word: {
        size_t i = size_t(p - 1), j = i;
        while (j < t.size() && t[j] != ' ') ++j;
        while (j < t.size() && t[j] == ' ') ++j;
        if (i < t.size()) t.erase(i, j - i);
        break;
      }
      case cmd::Insert_Toggle:
        k.insert = !k.insert;
        Set_Edit_Cursor();
        break;
      case cmd::Bottom_Line:
        Show_Bottom_Line(cmd::Bottom_Line);
        break;
      case cmd::Delete_Char:
        if (size_t(p - 1) < t.size()) t.erase(size_t(p - 1), 1);
        break;
      case cmd::Field_Start:
        p = 1;
        break;
      case cmd::Field_End:
        p = end_col();
        break;
      case cmd::Word_Left: {
        auto cell = [&](int i) { return i < int(t.size()) ? t[size_t(i)] : ' '; };
        int i = p - 1;
        if (i == 0) break;
        --i;
        while (i > 0 && cell(i) == ' ') --i;
        while (i > 0 && cell(i - 1) != ' ') --i;
        p = i + 1;
        break;
      }
      case cmd::Word_Right: {
        int n = Trimmed_Length(t), i = p - 1;
        while (i < n && t[size_t(i)] != ' ') ++i;
        while (i < n && t[size_t(i)] == ' ') ++i;
        p = i >= n ? std::min(n + 1, w) : i + 1;
        break;
      }
      case cmd::Backspace:
        if (p > 1) {
          if (size_t(p - 2) < t.size()) t.erase(size_t(p - 2), 1);
          --p;
        } else if (!part.first_part) {
          return finish(cmd::Backspace);
        }
        break;
      case cmd::Insert_Blank:
        if (size_t(p - 1) < t.size()) {
          t.insert(size_t(p - 1), 1, ' ');
          if (int(t.size()) > w) t.resize(size_t(w));
        }
        break;
      case cmd::Cursor_Left:
        if (p > 1)
          --p;
        else
          return finish(cmd::Cursor_Left);
        break;
      case cmd::Cursor_Right:
        if (p >= w) return finish(cmd::Cursor_Right);
        if (p < Trimmed_Length(t) + 1) ++p;
        break;
      default:
        return finish(c);
    }
  }
}

void Edit_Field(std::string& value, bool ask_before_abort, bool numeric) {
  const Field_Settings& f = Field();
  Field_Call call;
  call.picture = Cut_Picture(f.picture);
  call.ask = ask_before_abort;
  call.prompt = f.prompt;
  call.fill = f.fill;
  call.justification = numeric ? int(Right_Justify) : int(f.justification);
  Run_Field(value, call);
}

void Edit_Text(std::string& value) {
  const Field_Settings& f = Field();
  Field_Call call;
  call.picture = Expand_Picture(f.picture);
  call.ask = true;
  call.prompt = f.prompt;
  call.fill = f.fill;
  call.justification = f.justification;
  Run_Field(value, call);
}

void Edit_Number(double& value, int type, std::string_view prefix) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
  if (type < Byte_Type || type > Real_Type) type = Real_Type;
  int width = std::clamp(f.width, 1, kPictureCapacity);
  bool has_prefix = !prefix.empty() && width > 1;
  int cells = width - (has_prefix ? 1 : 0);
  int d = type == Real_Type ? std::clamp(f.decimals, 0, 11) : 0;
  Field_Call call;
  call.picture.assign(size_t(width), char(type == Real_Type && d > 0 ? ph::Real : ph::Signed));
  if (has_prefix) call.picture[0] = prefix[0];
  call.fill = f.fill;
  call.justification = Right_Justify;

  // Bounds: integer types are always held to their range.
  bool has_lo = f.bounds_mode == Lower_Only || f.bounds_mode == Both_Bounds;
  bool has_hi = f.bounds_mode == Upper_Only || f.bounds_mode == Both_Bounds;
  double lo = f.lower.To_Double(), hi = f.upper.To_Double();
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

  const double marker = No_Value(type);
  const double entry = value;
  auto is_marker = [&](double v) { return type == Real_Type ? data::Round_To_Real(v) == marker : v == marker; };
  std::string text = is_marker(value) ? std::string() : data::Real_To_Text(value, cells, d);
  Command_Code c;
  bool edited = false;  // the text was changed in one of the rounds
  for (;;) {
    Run_Field(text, call);
    if (f.display_mode != Edit_Mode) return;
    c = r.command;
    if (c == cmd::Abort) {
      value = entry;
      r.changed = false;
      return;
    }
    edited |= r.changed;
    if (!edited) {  // passed through: the value stays as stored, not as shown
      value = entry;
      break;
    }
    if (All_Blank(text)) {
      value = marker;
      break;
    }
    std::string t = text;
    size_t dot = t.find('.');
    if (dot != std::string::npos && t.size() > dot + 1 + size_t(d)) t.resize(dot + 1 + size_t(d));
    bool out_of_range = false;
    double v = data::Repair_Text_To_Real(t, &out_of_range);
    std::string problem;
    // A typed real that would be stored as the no-value marker is no value the user can mean.
    if (out_of_range || (type == Real_Type && is_marker(v))) {
      problem = "Out of Range!";
    } else {
      std::string again = data::Real_To_Text(v, cells, d);
      if (d > 0 && (int(again.size()) != cells || again[size_t(cells - d - 1)] != '.')) {
        problem = "  Decimal Places: " + std::to_string(d);
      } else {
        double tv = data::Real_Ten_Digits(v);
        if (has_lo && tv < data::Real_Ten_Digits(lo))
          problem = "Too Small --> " + Bound_Text(lo, d);
        else if (has_hi && tv > data::Real_Ten_Digits(hi))
          problem = "Too Large --> " + Bound_Text(hi, d);
      }
    }
    if (!problem.empty()) {
      platform::Set_Cursor_Position(std::clamp(f.row, 1, platform::kScreenRows),
                                    std::clamp(f.col, 1, platform::kScreenCols));
      Timed_Message(problem);
      continue;
    }
    value = type == Real_Type ? v : std::trunc(data::Real_Ten_Digits(v));
    break;
  }
  // Shown as stored.
  std::string shown = is_marker(value) ? std::string() : data::Real_To_Text(value, cells, d);
  std::vector<Picture_Part> parts;
  Split_Picture(call.picture, &parts);
  if (!parts.empty()) shown = Prepare_Value(shown, parts, call.fill, Right_Justify);
  Draw_Field(shown, call.picture, f.show_attr);
  r.command = c;
  r.changed = is_marker(value) ? !is_marker(entry) : value != entry;
}

namespace {
template <typename T>
void Edit_Integer(T& value, int type, std::string_view prefix) {
  double v = double(value);
  Edit_Number(v, type, prefix);
  value = T(v);
}
}  // namespace

void Edit_Number(uint8_t& value, std::string_view prefix) { Edit_Integer(value, Byte_Type, prefix); }
void Edit_Number(uint16_t& value, std::string_view prefix) { Edit_Integer(value, Word_Type, prefix); }
void Edit_Number(int16_t& value, std::string_view prefix) { Edit_Integer(value, Integer_Type, prefix); }
void Edit_Number(int8_t& value, std::string_view prefix) { Edit_Integer(value, Short_Type, prefix); }
void Edit_Number(int32_t& value, std::string_view prefix) { Edit_Integer(value, Long_Type, prefix); }

void Edit_Number(data::SixByteReal& value, std::string_view prefix) {
  double v = Is_No_Real(value) ? No_Value(Real_Type) : value.To_Double();
  Edit_Number(v, Real_Type, prefix);
  if (Field().display_mode != Edit_Mode || !Field_Result().changed) return;
  value = data::Round_To_Real(v) == No_Value(Real_Type) ? No_Real() : data::SixByteReal::From_Double(v);
}

namespace {
// Runs an editor with some settings changed for the call only.
template <typename F>
void With_Settings(int width, int decimals, bool set_size, F&& edit) {
  Field_Settings& f = Field();
  const int w = f.width, d = f.decimals;
  const char fill = f.fill;
  f.fill = kNoFill;
  if (set_size) f.width = width, f.decimals = decimals;
  try {
    edit();
  } catch (...) {
    f.width = w, f.decimals = d, f.fill = fill;
    throw;
  }
  f.width = w, f.decimals = d, f.fill = fill;
}
}  // namespace

void Edit_Money(data::SixByteReal& value) {
  With_Settings(10, 2, true, [&] { Edit_Number(value, "$"); });
}
void Edit_Real(data::SixByteReal& value) {
  With_Settings(0, 0, false, [&] { Edit_Number(value); });
}
void Edit_Word(uint16_t& value) {
  With_Settings(0, 0, false, [&] { Edit_Number(value); });
}
void Edit_Byte(uint8_t& value) {
  With_Settings(0, 0, false, [&] { Edit_Number(value); });
}

void Edit_Date(std::string& value) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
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
  for (;;) {
    Run_Field(text, call);
    if (f.display_mode != Edit_Mode) return;
    if (r.command == cmd::Abort) {
      value = entry;
      r.changed = false;
      return;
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
    Timed_Message("Invalid Date!");
  }
  Draw_Field(text, call.picture, f.show_attr);
  r.changed = text != entry;
  value = text;
}

Char_Set Char_Field_Set(std::string_view picture) {
  if (picture.size() == 1 && uint8_t(picture[0]) <= ph::Last) return Placeholder_Set(uint8_t(picture[0]));
  if (picture.empty()) return Placeholder_Set(ph::Any);
  Char_Set s;
  for (size_t i = 0; i < picture.size();) {
    if (i + 3 < picture.size() && picture[i + 1] == '.' && picture[i + 2] == '.') {
      uint8_t a = uint8_t(picture[i]), b = uint8_t(picture[i + 3]);
      for (int c = a; c <= b; ++c) s.set(size_t(c));
      i += 4;
    } else {
      s.set(uint8_t(picture[i]));
      ++i;
    }
  }
  return s;
}

void Edit_Char(uint8_t& value) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
  if (f.display_mode == Blank_Mode) {
    Put_Field_Cell(f.row, f.col, ' ', f.alt_attr);
    return;
  }
  std::string one(1, char(value));
  if (f.display_mode != Edit_Mode) {
    Draw_Part(one, f.row, f.col, 1, f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return;
  }
  const uint8_t entry = value;
  Dialog_Guard guard;
  guard.Cursor();
  Show_Field_Prompt(f.prompt);
  g_edit = Field_Edit{};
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
    c = Edit_Line(t, lp);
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
  Draw_Part(one, f.row, f.col, 1, f.show_attr);
  r.command = c;
  r.changed = value != entry;
  guard.Restore();
}

void Edit_Char(char& value) {
  uint8_t v = uint8_t(value);
  Edit_Char(v);
  value = char(v);
}

void Prepare_Field_Display(int kind, int pass, bool& draw, int& last_group, bool& force, bool& same) {
  Field_Settings& f = Field();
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
