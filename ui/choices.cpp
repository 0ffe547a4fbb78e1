#include "ui/choices.h"

#include <algorithm>

#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/dialog_guard.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui {

namespace {

constexpr uint8_t kInputAttr = 0x70;  // black on light grey
constexpr uint8_t kCtrlY = 25, kBackspace = 8, kEnter = 13, kEsc = 27;

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The prompt of a choice field without one: " Space Bar-Next item    Alt-M-Automatic menus".
Coded_String Choice_Prompt() {
  const std::string pair("\0\0", 2);
  return " " + pair + "Space Bar" + pair + "-Next item    " + pair + "Alt-M" + pair + "-Automatic menus";
}

}  // namespace

Choice_Options& Choices() {
  static Choice_Options o;
  return o;
}

void Reset_Choice_Options() {
  Choice_Options& o = Choices();
  o.source = 0;
  o.columns = 1;
  o.hot_letters.clear();
  o.list_flag = 0;
}

std::vector<std::string> Split_Choices(std::string_view s) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    size_t bs = s.find('\\', start);
    std::string_view w = s.substr(start, bs == std::string_view::npos ? std::string_view::npos : bs - start);
    words.emplace_back(w.substr(0, std::min<size_t>(w.size(), kChoiceWordCapacity)));
    if (bs == std::string_view::npos) break;
    start = bs + 1;
  }
  return words;
}

void Edit_Choice(uint16_t& value) {
  Field_Settings& f = Field();
  Field_Results& r = Field_Result();
  Choice_Options& o = Choices();
  Keyboard_State& k = Keyboard();
  struct Reset_After {
    ~Reset_After() {
      if (!Choices().keep_options) Reset_Choice_Options();
    }
  } reset_after;

  int width = std::clamp(f.width, 1, platform::kScreenCols);
  auto blank_area = [&] {
    for (int i = 0; i < width; ++i) Put_Field_Cell(f.row, f.col + i, ' ', f.alt_attr);
  };
  if (f.display_mode == Blank_Mode) {
    blank_area();
    return;
  }

  // The words, and the blank first word a field that may not be empty does not offer.
  int offset = 0;
  if (o.source != 2) {
    std::string s = o.source == 1 ? o.choice_string : f.picture;
    if (s.size() >= 2 && s[0] == ' ' && s[1] == '\\' && !f.may_be_empty && value > 0) {
      s.erase(0, 2);
      offset = 1;
    }
    o.last_words = Split_Choices(s);
  }
  std::vector<std::string> words = o.last_words;
  if (words.empty()) words.push_back("");
  if (int(words.size()) > kMaxPopUpEntries) {
    Display_Message(msg::Notice, "You must increase Max_Pop_Up_Entries in s-M");
    r.command = cmd::Next_Field, r.exit_command = cmd::None;
    r.changed = false;
    return;
  }
  const int n = int(words.size());
  if (f.width < 1) {  // no width given: as wide as the longest word
    width = 1;
    for (const std::string& w : words) width = std::max(width, int(w.size()));
    width = std::min(width, platform::kScreenCols);
  }
  int current = (int(value) - offset) % n;
  if (current < 0) current += n;

  auto show = [&](uint8_t attr) {
    std::string w = words[size_t(current)];
    w.resize(size_t(width), ' ');
    for (int i = 0; i < width; ++i) Put_Field_Cell(f.row, f.col + i, uint8_t(w[size_t(i)]), attr);
  };
  if (f.display_mode != Edit_Mode) {
    show(f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return;
  }

  const int entry = current;
  Dialog_Guard guard;
  guard.Cursor();
  Set_Cursor_Shape(0, 0);
  Show_Field_Prompt(f.prompt.empty() ? Choice_Prompt() : f.prompt);
  bool dismissed = false;
  Command_Code c = cmd::None, c_exit = cmd::None;
  auto leave = [&](Command_Code how) {
    c = how;
    return true;
  };
  for (;;) {
    show(f.edit_attr);
    platform::Set_Cursor_Position(f.row, std::clamp(f.col + width - 1, 1, platform::kScreenCols));
    Command_Code got;
    uint8_t key_char = 0;
    Command_Code exit_command = cmd::None;
    if (o.automatic_list && !dismissed) {
      std::vector<Coded_String> items(words.begin(), words.end());
      Pop_Up_Options po;
      po.columns = o.columns;
      po.initial = current + 1;
      po.frame_attr = Role(38);
      po.text_attr = Role(39);
      po.bar_attr = Role(40);
      po.title_attr = Role(41);
      po.list_flag = o.list_flag;
      if (!o.hot_letters.empty()) po.hot_letters = o.hot_letters;
      po.exit_set = Command_Set{cmd::Abort, 22, 23, 24, 25, 26, 27, 28, cmd::Next_Field, cmd::Pop_Up};
      if (o.columns <= 1) po.exit_set.Add(cmd::Left), po.exit_set.Add(cmd::Right);
      platform::Set_Cursor_Position(f.row, std::clamp(f.col, 1, platform::kScreenCols));  // the list opens under the field
      Pop_Up_Result list = Pop_Up_List(items, po);
      const int chosen = list.chosen;
      got = list.command == cmd::Exit_Key ? list.exit_command : list.command;
      if (got == cmd::Left || got == cmd::Right) got = Apply_Arrow_Mode(k.tables, 2, got);
      if (got == cmd::Exit) {
        dismissed = true;
        got = cmd::None;
      }
      if (got != cmd::None && got != cmd::Abort && got != cmd::Exit && got != cmd::Pop_Up && chosen >= 1)
        current = chosen - 1;
      show(f.edit_attr);
    } else {
      Key_Command read = Get_Command();
      got = read.command;
      key_char = read.key_char;
      exit_command = read.exit_command;
    }
    bool done = false;
    switch (got) {
      case cmd::Abort:
        if (Ask_Abort()) {
          current = entry;
          done = leave(cmd::Abort);
        }
        break;
      case cmd::Restore:
        current = entry;
        break;
      case cmd::Bottom_Line:
        Show_Bottom_Line(cmd::Bottom_Line);
        break;
      case cmd::Character: {
        uint8_t ch = Upper(key_char);
        if (ch == ' ') {
          current = (current + 1) % n;
          if (f.space_advances) done = leave(cmd::Space_Accept);
          break;
        }
        size_t hit = ch ? o.hot_letters.find(char(ch)) : std::string::npos;
        if (hit == std::string::npos && ch) {
          // Hot letters are compared upper-cased both ways.
          for (size_t i = 0; i < o.hot_letters.size(); ++i)
            if (Upper(uint8_t(o.hot_letters[i])) == ch) {
              hit = i;
              break;
            }
        }
        if (hit != std::string::npos && int(hit) < n) {
          current = int(hit);
          done = leave(cmd::Next_Field);
        }
        break;
      }
      case cmd::Enter:
        done = leave(cmd::Next_Field);
        break;
      case cmd::Cursor_Left:
        done = leave(cmd::Previous_Field);
        break;
      case cmd::Cursor_Right:
        done = leave(cmd::Next_Field);
        break;
      case cmd::Pop_Up:
        if (dismissed || !o.automatic_list) {
          o.automatic_list = true;
          dismissed = false;
        } else {
          o.automatic_list = false;
        }
        Show_Bottom_Line();
        break;
      default:
        if (got == cmd::Exit || (got >= cmd::Previous_Field && got <= cmd::Next_Field) ||
            (got >= cmd::Up && got <= cmd::Page_Down) || got == cmd::Exit_Key)
          done = leave(got);
        break;
    }
    if (done) {
      if (c == cmd::Exit_Key) c_exit = exit_command;
      break;
    }
  }
  r.command = c;
  r.exit_command = c_exit;
  r.changed = current != entry;
  show(f.show_attr);
  guard.Restore();
  // A field left as it was keeps its stored index, even one beyond the words.
  if (r.changed) value = uint16_t(current + offset);
}

void Edit_Choice(uint8_t& value) {
  uint16_t v = value;
  Edit_Choice(v);
  value = uint8_t(v);
}

void Edit_Yes_No(bool& flag) {
  Field_Settings& f = Field();
  Choice_Options& o = Choices();
  // The field's own words and letters; the caller's options come back afterwards (the kept
  // ones too).
  struct Put_Back {
    int width;
    Choice_Options options;
    ~Put_Back() {
      Field().width = width;
      Choice_Options& now = Choices();
      if (options.keep_options) {
        options.automatic_list = now.automatic_list;  // Alt-M in this field holds
        options.last_words = now.last_words;
        now = options;
      } else {
        now.choice_string = options.choice_string;  // the rest was reset after the field
      }
    }
  } put_back{f.width, o};
  o.source = 1;
  o.choice_string = "No\\Yes";
  o.hot_letters = "NY";
  o.list_flag = 1;
  f.width = 3;
  uint16_t v = flag ? 1 : 0;
  Edit_Choice(v);
  flag = v != 0;
}

void Edit_Yes_No(uint8_t& flag) {
  bool b = flag != 0;
  Edit_Yes_No(b);
  if (Field().display_mode == Edit_Mode && !Field_Result().changed) return;  // an unchanged value keeps its byte
  flag = b ? 1 : 0;
}

// ---------------------------------------------------------------- the line editor

Line_Editor_Settings::Line_Editor_Settings() {
  for (int c = ' '; c <= 255; ++c) allowed.set(size_t(c));
}

Line_Editor_Settings& Line_Editor() {
  static Line_Editor_Settings s;
  return s;
}

platform::Key Line_End_Key() { return Line_Editor().last_key; }
bool Line_Ended_With_Esc() { return Line_Editor().last_key.ch == kEsc; }

void Set_Line_Charset(const Char_Set& allowed) { Line_Editor().allowed = allowed; }

void Set_Line_Charset(std::string_view characters) {
  Char_Set s;
  for (char c : characters) s.set(uint8_t(c));
  Set_Line_Charset(s);
}

void Reset_Line_Charset() { Line_Editor().allowed = Line_Editor_Settings().allowed; }

std::string Read_Line_At(int column, int row, int width) {
  Line_Editor_Settings& le = Line_Editor();
  row = std::clamp(row, 1, platform::kScreenRows);
  column = std::clamp(column, 1, platform::kScreenCols);
  width = std::clamp(width, 0, platform::kScreenCols - column + 1);
  std::string line;
  int p = 1;  // cursor cell
  auto draw = [&](uint8_t attr) {
    for (int i = 0; i < width; ++i)
      platform::Put_Cell(row, column + i, i < int(line.size()) ? uint8_t(line[size_t(i)]) : ' ', attr);
  };
  Dialog_Guard guard;
  guard.Cursor();
  if (platform::Video().cursor_hidden) Set_Cursor_Shape(Screen().block_cursor[0], Screen().block_cursor[1]);
  if (width == 0) {
    le.last_key = platform::Key{kEnter, 28};
    return line;
  }
  for (;;) {
    draw(kInputAttr);
    platform::Set_Cursor_Position(row, column + std::min(p, width) - 1);
    platform::Key key = platform::Read_Key();
    le.last_key = key;
    // Editing keys keep their meaning even when a caller allows control characters.
    bool editing = key.ch == kBackspace || key.ch == kEnter || key.ch == kEsc || key.ch == kCtrlY;
    if (key.ch != 0 && !editing && le.allowed.test(key.ch)) {
      if (p > int(line.size()))
        line += char(key.ch);
      else
        line[size_t(p - 1)] = char(key.ch);
      if (p < width) ++p;
      continue;
    }
    if (key.ch == kBackspace) {
      if (p > 1) {
        if (p - 2 < int(line.size())) line.erase(size_t(p - 2), 1);
        --p;
      }
    } else if (key.ch == kCtrlY) {
      line.clear();
      p = 1;
    } else if (key.ch == kEsc) {
      line.clear();
      break;
    } else if (key.ch == kEnter) {
      break;
    } else if (key.ch == 0) {
      namespace sc = platform::scan;
      switch (key.scan) {
        case sc::Up:
        case sc::Down:
          goto done;
        case sc::Home: p = 1; break;
        case sc::Left: p = std::max(1, p - 1); break;
        case sc::Right: p = std::min(p + 1, std::min(int(line.size()) + 1, width)); break;
        case sc::End: p = std::min(int(line.size()) + 1, width); break;
        case sc::Ins:
          if (p <= int(line.size())) {
            line.insert(size_t(p - 1), 1, ' ');
            if (int(line.size()) > width) line.resize(size_t(width));
          }
          break;
        case sc::Del:
          if (p <= int(line.size())) line.erase(size_t(p - 1), 1);
          break;
        default: break;
      }
    }
  }
done:
  draw(le.result_attr);
  guard.Restore();
  return line;
}

}  // namespace ui
