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
  // The explicit length keeps both zero bytes; built from the bare literal, the string would end
  // at the first one and be empty.
  const std::string pair("\0\0", 2);
  return " " + pair + "Space Bar" + pair + "-Next item    " + pair + "Alt-M" + pair + "-Automatic menus";
}

}  // namespace

// The result has at least one word: an empty text gives one empty word, and two backslashes in a
// row give an empty word between them.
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

namespace {

// One choice field being edited or shown.
struct Choice_Field {
  Choice_Field(const Field_Settings& settings, const Choice_Options& options) : f(settings), o(options) {}
  const Field_Settings& f;
  const Choice_Options& o;
  std::vector<std::string> words;
  int offset = 0;  // 1 when the blank first word is not offered
  int width = 1;
  int current = 0;  // the word shown (0-based)
  int entry = 0;
  bool dismissed = false;  // Esc closed the automatic list for this field

  // The words (source 2: those of the field before), and the blank first word a field that
  // may not be empty does not offer; false when there are more than the list can hold.
  bool Take_Words(uint16_t value) {
    Choice_State& st = Choices();
    if (o.source != 2) {
      std::string s = o.source == 1 ? o.choice_string : f.picture;
      if (s.size() >= 2 && s[0] == ' ' && s[1] == '\\' && !f.may_be_empty && value > 0) {
        s.erase(0, 2);
        offset = 1;
      }
      st.last_words = Split_Choices(s);
    }
    words = st.last_words;
    if (words.empty()) words.push_back("");
    if (int(words.size()) > kMaxPopUpEntries) return false;
    if (f.width < 1) {  // no width given: as wide as the longest word
      width = 1;
      for (const std::string& w : words) width = std::max(width, int(w.size()));
      width = std::min(width, platform::kScreenCols);
    }
    const int n = int(words.size());
    current = (int(value) - offset) % n;
    if (current < 0) current += n;
    return true;
  }

  void Show(uint8_t attr) const {
    std::string w = words[size_t(current)];
    w.resize(size_t(width), ' ');
    for (int i = 0; i < width; ++i) Put_Field_Cell(f, f.row, f.col + i, uint8_t(w[size_t(i)]), attr);
  }

  // The pop-up list of the words under the field; the command it ended with, as the field
  // takes it (Esc dismisses the list and gives no command).
  Key_Command From_List() {
    std::vector<Coded_String> items(words.begin(), words.end());
    Pop_Up_Options po;
    po.columns = o.columns;
    po.initial = current + 1;
    po.frame_attr = Role(role::Choice_List_Frame);
    po.text_attr = Role(role::Choice_List_Text);
    po.bar_attr = Role(role::Choice_List_Bar);
    po.title_attr = Role(role::Choice_List_Title);
    po.list_flag = o.list_flag;
    if (!o.hot_letters.empty()) po.hot_letters = o.hot_letters;
    po.exit_set = Command_Set{cmd::Abort, cmd::Previous_Field, cmd::Leave_Undirected, cmd::Leave_Undirected_2,
                              cmd::Leave_Left, cmd::Leave_Right, cmd::Leave_Up, cmd::Leave_Down, cmd::Next_Field,
                              cmd::Pop_Up};
    if (o.columns <= 1) po.exit_set.Add(cmd::Left), po.exit_set.Add(cmd::Right);
    platform::Set_Cursor_Position(f.row, std::clamp(f.col, 1, platform::kScreenCols));  // the list opens under the field
    Pop_Up_Result list = Pop_Up_List(items, po);
    Key_Command got;
    got.command = list.command == cmd::Exit_Key ? list.exit_command : list.command;
    if (got.command == cmd::Left || got.command == cmd::Right)
      got.command = Apply_Arrow_Mode(Keyboard().tables, 2, got.command);
    if (got.command == cmd::Exit) {
      dismissed = true;
      got.command = cmd::None;
    }
    const Command_Code c = got.command;
    if (c != cmd::None && c != cmd::Abort && c != cmd::Exit && c != cmd::Pop_Up && list.chosen >= 1)
      current = list.chosen - 1;
    Show(f.edit_attr);
    return got;
  }

  // The word whose hot letter is ch (compared upper-cased both ways), or -1.
  int Hot_Word(uint8_t ch) const {
    if (!ch) return -1;
    size_t hit = o.hot_letters.find(char(ch));
    for (size_t i = 0; hit == std::string::npos && i < o.hot_letters.size(); ++i)
      if (Upper(uint8_t(o.hot_letters[i])) == ch) hit = i;
    return hit != std::string::npos && int(hit) < int(words.size()) ? int(hit) : -1;
  }

  // What a command does in the field; the command that leaves it, or None to go on.
  Command_Code Act(Command_Code got, uint8_t key_char) {
    switch (got) {
      case cmd::Abort:
        if (!Ask_Abort()) return cmd::None;
        current = entry;
        return cmd::Abort;
      case cmd::Restore:
        current = entry;
        return cmd::None;
      case cmd::Bottom_Line:
        Show_Bottom_Line(cmd::Bottom_Line);
        return cmd::None;
      case cmd::Character: {
        uint8_t ch = Upper(key_char);
        if (ch == ' ') {
          current = (current + 1) % int(words.size());
          return f.space_advances ? cmd::Space_Accept : cmd::None;
        }
        int hit = Hot_Word(ch);
        if (hit < 0) return cmd::None;
        current = hit;
        return cmd::Next_Field;
      }
      case cmd::Enter:
      case cmd::Cursor_Right:
        return cmd::Next_Field;
      case cmd::Cursor_Left:
        return cmd::Previous_Field;
      case cmd::Pop_Up: {
        Choice_State& st = Choices();
        if (dismissed || !st.automatic_list) {
          st.automatic_list = true;
          dismissed = false;
        } else {
          st.automatic_list = false;
        }
        Show_Bottom_Line();
        return cmd::None;
      }
      default:
        if (got == cmd::Exit || (got >= cmd::Previous_Field && got <= cmd::Next_Field) ||
            (got >= cmd::Up && got <= cmd::Page_Down) || got == cmd::Exit_Key)
          return got;
        return cmd::None;
    }
  }
};

}  // namespace

Field_Results Edit_Choice(uint16_t& value, const Field_Settings& f, const Choice_Options& o) {
  Field_Results r;
  Choice_Field field(f, o);
  if (f.display_mode == Blank_Mode) {
    for (int i = 0; i < std::clamp(f.width, 1, platform::kScreenCols); ++i)
      Put_Field_Cell(f, f.row, f.col + i, ' ', f.alt_attr);
    return r;
  }
  field.width = std::clamp(f.width, 1, platform::kScreenCols);
  if (!field.Take_Words(value)) {
    Display_Message(msg::Notice, "You must increase Max_Pop_Up_Entries in s-M");
    r.command = cmd::Next_Field;
    return r;
  }
  if (f.display_mode != Edit_Mode) {
    field.Show(f.display_mode == Show_Mode ? f.show_attr : f.alt_attr);
    return r;
  }

  field.entry = field.current;
  Dialog_Guard guard;
  guard.Cursor();
  Set_Cursor_Shape(0, 0);
  Show_Field_Prompt(f.prompt.empty() ? Choice_Prompt() : f.prompt);
  Key_Command got;
  do {
    field.Show(f.edit_attr);
    platform::Set_Cursor_Position(f.row, std::clamp(f.col + field.width - 1, 1, platform::kScreenCols));
    got = Choices().automatic_list && !field.dismissed ? field.From_List() : Get_Command();
    r.command = field.Act(got.command, got.key_char);
  } while (r.command == cmd::None);
  if (r.command == cmd::Exit_Key) r.exit_command = got.exit_command;
  r.changed = field.current != field.entry;
  field.Show(f.show_attr);
  guard.Restore();
  // A field left as it was keeps its stored index, even one beyond the words.
  if (r.changed) value = uint16_t(field.current + field.offset);
  return r;
}

Field_Results Edit_Choice(uint8_t& value, const Field_Settings& f, const Choice_Options& options) {
  uint16_t v = value;
  Field_Results r = Edit_Choice(v, f, options);
  value = uint8_t(v);
  return r;
}

Field_Results Edit_Yes_No(bool& flag, const Field_Settings& f) {
  Field_Settings yes_no = f;
  yes_no.width = 3;
  Choice_Options o;
  o.source = 1;
  o.choice_string = "No\\Yes";
  o.hot_letters = "NY";
  o.list_flag = 1;
  uint16_t v = flag ? 1 : 0;
  Field_Results r = Edit_Choice(v, yes_no, o);
  flag = v != 0;
  return r;
}

Field_Results Edit_Yes_No(uint8_t& flag, const Field_Settings& f) {
  bool b = flag != 0;
  Field_Results r = Edit_Yes_No(b, f);
  if (f.display_mode == Edit_Mode && !r.changed) return r;  // an unchanged value keeps its byte
  flag = b ? 1 : 0;
  return r;
}

// ---------------------------------------------------------------- the line editor

Char_Set Line_Options::All_Line_Characters() {
  Char_Set s;
  for (int c = ' '; c <= 255; ++c) s.set(size_t(c));
  return s;
}

Char_Set Char_Set_Of(std::string_view characters) {
  Char_Set s;
  for (char c : characters) s.set(uint8_t(c));
  return s;
}

Line_Result Read_Line_At(int column, int row, int width, const Line_Options& options) {
  Line_Result result;
  std::string& line = result.text;
  row = std::clamp(row, 1, platform::kScreenRows);
  column = std::clamp(column, 1, platform::kScreenCols);
  width = std::clamp(width, 0, platform::kScreenCols - column + 1);
  // A line longer than its cells scrolls inside them, the cursor always shown.
  const int capacity = std::max(options.capacity, width);
  int p = 1;      // cursor position in the line (1-based)
  int first = 0;  // characters scrolled out on the left
  auto draw = [&](uint8_t attr) {
    for (int i = 0; i < width; ++i) {
      const size_t at = size_t(first + i);
      platform::Put_Cell(row, column + i, at < line.size() ? uint8_t(line[at]) : ' ', attr);
    }
  };
  Dialog_Guard guard;
  guard.Cursor();
  if (platform::Video().cursor_hidden) Set_Cursor_Shape(Screen().block_cursor[0], Screen().block_cursor[1]);
  if (width == 0) return result;
  const auto last_position = [&] { return std::min(int(line.size()) + 1, capacity); };
  for (bool done = false; !done;) {
    if (p - 1 < first) first = p - 1;
    if (p - 1 >= first + width) first = p - width;
    draw(kInputAttr);
    platform::Set_Cursor_Position(row, column + (p - 1 - first));
    const platform::Key key = platform::Read_Key();
    result.key = key;
    // Editing keys keep their meaning even when a caller allows control characters.
    bool editing = key.ch == kBackspace || key.ch == kEnter || key.ch == kEsc || key.ch == kCtrlY;
    if (key.ch != 0 && !editing && options.allowed.test(key.ch)) {
      if (p > int(line.size()))
        line += char(key.ch);
      else
        line[size_t(p - 1)] = char(key.ch);
      if (p < capacity) ++p;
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
      done = true;
    } else if (key.ch == kEnter) {
      done = true;
    } else if (key.ch == 0) {
      namespace sc = platform::scan;
      switch (key.scan) {
        case sc::Up:
        case sc::Down: done = true; break;
        case sc::Home: p = 1; break;
        case sc::Left: p = std::max(1, p - 1); break;
        case sc::Right: p = std::min(p + 1, last_position()); break;
        case sc::End: p = last_position(); break;
        case sc::Ins:
          if (p <= int(line.size())) {
            line.insert(size_t(p - 1), 1, ' ');
            if (int(line.size()) > capacity) line.resize(size_t(capacity));
          }
          break;
        case sc::Del:
          if (p <= int(line.size())) line.erase(size_t(p - 1), 1);
          break;
        default: break;
      }
    }
  }
  // The line stands in the result colour, from its start when it fits the cells.
  if (int(line.size()) <= width) first = 0;
  draw(options.result_attr);
  guard.Restore();
  return result;
}

}  // namespace ui
