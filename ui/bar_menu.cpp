#include "ui/bar_menu.h"

#include <algorithm>
#include <cstring>

#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/messages.h"

namespace ui {

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27;

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The cells of a screen rectangle, to be put back later.
struct Saved_Area {
  int left = 0, top = 0, right = -1, bottom = -1;
  std::vector<uint8_t> cells;

  void Save(int l, int t, int r, int b) {
    left = std::max(l, 1), top = std::max(t, 1);
    right = std::min(r, platform::kScreenCols), bottom = std::min(b, platform::kScreenRows);
    cells.clear();
    if (right < left || bottom < top) return;
    size_t w = size_t(right - left + 1) * 2;
    cells.resize(w * size_t(bottom - top + 1));
    for (int row = top; row <= bottom; ++row)
      std::memcpy(cells.data() + (row - top) * w, platform::Video_Memory() + platform::Cell_Offset(row, left), w);
  }
  void Restore() const {
    if (cells.empty()) return;
    size_t w = size_t(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row)
      std::memcpy(platform::Video_Memory() + platform::Cell_Offset(row, left), cells.data() + (row - top) * w, w);
  }
};

}  // namespace

Bar_Menu_Settings& Bar_Settings() {
  static Bar_Menu_Settings s;
  return s;
}

void Start_Bar_Menus() {
  Bar_Settings() = Bar_Menu_Settings{};
  Screen().window_sound = false;
}

void Fit_Entry(char code, char fill, int width, std::string& text) {
  auto strip_front = [&](char c) { text.erase(0, std::min(text.find_first_not_of(c), text.size())); };
  auto strip_back = [&](char c) {
    size_t last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
  };
  auto pad_back = [&] {
    if (int(text.size()) < width) text.append(size_t(width) - text.size(), fill);
  };
  switch (code) {
    case 'C':
      strip_front(' ');
      if (int(text.size()) < width) text.insert(0, size_t(width - int(text.size())) / 2, fill);
      pad_back();
      break;
    case 'L':
      strip_front(' ');
      pad_back();
      break;
    case 'R':
      strip_back(' ');
      if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), fill);
      break;
    case 'P':
      pad_back();
      break;
    case 'N':
      text.assign(size_t(std::max(width, 0)), '\0');
      break;
    case 'S':
      strip_front(fill);
      break;
    case 'T':
      strip_back(fill);
      break;
    case 'U':
      for (char& c : text) c = char(Upper(uint8_t(c)));
      break;
    case 'D':
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
      break;
    default:
      break;
  }
}

Bar_Menu_Layout Bar_Menu_Place(const Menu_Entries& entries, int n, int margin) {
  n = std::clamp(n, 1, kMaxBarEntries);
  margin = std::clamp(margin, 0, 30);
  int longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, std::min(int(entries[i].size()), kBarEntryCapacity));
  if (longest % 2) ++longest;
  int w = longest + 2 * margin;
  // The window must stay on the screen (columns 1..78 at the widest).
  w = std::min(w, 76);
  int h = n / 2;
  Bar_Menu_Layout l;
  l.width = w;
  l.top = n % 2 ? 11 - h : 12 - h;
  l.bottom = 13 + h;
  l.left = 39 - w / 2;
  l.right = 40 + w / 2;
  return l;
}

namespace {

struct Bar_Menu_Run {
  const Bar_Menu_Settings& set;
  Bar_Menu_Layout lay;
  int margin;
  int text_width;
  std::vector<std::string> texts;  // fitted, 1-based through Row_Of
  std::string hot;

  int Row_Of(int entry) const { return lay.top + entry; }

  // Position (0-based) of an entry's hot letter in its fitted text, or -1.
  int Hot_Position(int entry) const {
    if (entry > int(hot.size())) return -1;
    char h = hot[size_t(entry - 1)];
    if (h == '-') return -1;
    size_t p = texts[size_t(entry - 1)].find(h);
    return p == std::string::npos ? -1 : int(p);
  }

  void Draw(int entry, bool under_bar) const {
    int row = Row_Of(entry);
    int col = lay.left + 1;
    const std::string& t = texts[size_t(entry - 1)];
    uint8_t attr = under_bar ? set.bar_attr : set.entry_attr;
    int hot_pos = under_bar ? -1 : Hot_Position(entry);
    for (int i = 0; i < margin; ++i) platform::Put_Cell(row, col++, ' ', attr);
    for (int i = 0; i < text_width; ++i) {
      uint8_t ch = i < int(t.size()) ? uint8_t(t[size_t(i)]) : uint8_t(set.fill);
      platform::Put_Cell(row, col++, ch, i == hot_pos ? set.hot_attr : attr);
    }
    // The bar covers the whole inside row.
    for (int i = 0; i < margin; ++i) platform::Put_Cell(row, col++, ' ', under_bar ? set.bar_attr : set.window_attr);
  }
};

}  // namespace

int Bar_Menu(const Menu_Entries& entries, std::string_view hot_letters, std::string_view title, int n,
             int initial) {
  if (n < 1) return 0;
  n = std::min(n, kMaxBarEntries);
  const Bar_Menu_Settings& set = Bar_Settings();
  Bar_Menu_Run run{set, Bar_Menu_Place(entries, n, set.margin), 0, 0, {}, std::string(hot_letters.substr(0, size_t(n)))};
  run.margin = std::clamp(set.margin, 0, (run.lay.width) / 2);
  run.text_width = run.lay.width - 2 * run.margin;
  for (int i = 0; i < n; ++i) {
    std::string t = entries[size_t(i)].substr(0, kBarEntryCapacity);
    Fit_Entry(set.justification, set.fill, run.text_width, t);
    if (int(t.size()) > run.text_width) t.resize(size_t(run.text_width));
    run.texts.push_back(std::move(t));
  }
  const Bar_Menu_Layout& lay = run.lay;

  Saved_Area shadow_area;
  if (set.shadow) {
    int wide = set.shadow_columns >= 2 ? 1 : 0;
    shadow_area.Save(lay.left, lay.top, lay.right + 4, lay.bottom + 1 + wide);
    for (int c = lay.left + 1 + wide; c <= lay.right + 1 + wide; ++c)
      platform::Put_Cell(lay.bottom + 1, c, set.shadow_char, set.shadow_attr);
    for (int k = 1; k <= 1 + wide; ++k)
      for (int r = lay.top + 1; r <= lay.bottom + wide; ++r)
        platform::Put_Cell(r, lay.right + k, set.shadow_char, set.shadow_attr);
  }
  Open_Window(lay.left, lay.top, lay.right, lay.bottom, set.frame_style, set.window_attr, title);

  Set_Cursor_Shape(0);
  int current = (initial >= 1 && initial <= n) ? initial : 1;
  for (int i = 1; i <= n; ++i) run.Draw(i, i == current);

  int choice = -1;
  while (choice < 0) {
    platform::Key k = platform::Read_Key();
    int next = current;
    if (k.ch == 0 || k.ch == 0xE0) {
      switch (k.scan) {
        case platform::scan::Down: next = current == n ? 1 : current + 1; break;
        case platform::scan::Up: next = current == 1 ? n : current - 1; break;
        case platform::scan::Home: next = 1; break;
        case platform::scan::End: next = n; break;
        default: break;
      }
    } else if (k.ch == kEnter) {
      choice = current;
    } else if (k.ch == kEsc) {
      if (set.esc_allowed) choice = 0;
    } else {
      uint8_t key = Upper(k.ch);
      for (size_t i = 0; i < run.hot.size(); ++i) {
        if (run.hot[i] != '-' && uint8_t(run.hot[i]) == key) {
          next = int(i) + 1;
          choice = next;
          break;
        }
      }
    }
    if (next != current) {
      run.Draw(current, false);
      run.Draw(next, true);
      current = next;
    }
  }

  Close_Window();
  shadow_area.Restore();
  Set_Cursor_Shape(5, 13);
  return choice;
}

int Read_Menu_File(std::string_view path, Menu_Entries& entries, int n, std::string& hot_letters) {
  n = std::clamp(n, 0, kMaxBarEntries);
  platform::dos::File f;
  int rc = data::Open_Regular_File(f, path);  // never a device or a pipe
  if (rc != 0) {
    hot_letters.clear();
    return rc;
  }
  // Reads the file a block at a time; lines end at LF (a CR before it is dropped), a Ctrl-Z
  // ends the text as in a DOS text file, and each line keeps only its first `cap` bytes.
  char buf[4096];
  size_t have = 0, at = 0;
  bool eof = false;
  auto next_byte = [&](int* c) {
    if (eof) return false;
    if (at == have) {
      int e = f.Read(buf, sizeof buf, &have);
      if (e != 0) throw platform::Run_Time_Error(e);
      at = 0;
      if (have == 0) {
        eof = true;
        return false;
      }
    }
    *c = uint8_t(buf[at++]);
    if (*c == 0x1A) {
      eof = true;
      return false;
    }
    return true;
  };
  auto read_line = [&](size_t cap) {
    std::string line;
    int c;
    size_t bytes = 0;
    while (next_byte(&c)) {
      if (c == '\n') break;
      if (++bytes > data::kMaxLineBytes) eof = true;  // a line without end ends the file
      if (line.size() < cap + 1) line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > cap) line.resize(cap);
    return line;
  };
  for (int i = 0; i < n; ++i) entries[size_t(i)] = read_line(kBarEntryCapacity);
  hot_letters = read_line(kHotLetterCapacity);
  (void)f.Close();  // opened for reading
  return 0;
}

// ---------------------------------------------------------------- pop-up list

int Pop_Up_Move(int at, Command_Code direction, int count, int columns) {
  if (count < 1) return 0;
  columns = std::clamp(columns, 1, count);
  int rows = (count + columns - 1) / columns;
  int r = (at - 1) / columns, c = (at - 1) % columns;
  auto row_length = [&](int row) { return row == rows - 1 ? count - (rows - 1) * columns : columns; };
  switch (direction) {
    case cmd::Left:
      c = c == 0 ? row_length(r) - 1 : c - 1;
      break;
    case cmd::Right:
      c = c == row_length(r) - 1 ? 0 : c + 1;
      break;
    case cmd::Up:
      if (r == 0) {
        r = rows - 1;
        if (c >= row_length(r)) --r;
      } else {
        --r;
      }
      break;
    case cmd::Down:
      if (r == rows - 1 || c >= row_length(r + 1))
        r = 0;
      else
        ++r;
      break;
    default:
      break;
  }
  return r * columns + c + 1;
}

namespace {

void Notice(const char* text) {
  Message = text;
  Display_Message(msg::Notice);
}

// Writes a Coded_String into image cells from `col` (0-based), at most `width` cells;
// a 0 byte takes the next byte as the attribute.
void Put_Coded(uint8_t* row_cells, int col, int width, const Coded_String& s, uint8_t attr) {
  int n = 0;
  for (size_t i = 0; i < s.size() && n < width; ++i) {
    uint8_t b = uint8_t(s[i]);
    if (b == 0) {
      if (i + 1 < s.size()) attr = uint8_t(s[++i]);
      continue;
    }
    row_cells[(col + n) * 2] = b;
    row_cells[(col + n) * 2 + 1] = attr;
    ++n;
  }
}

// The visible character at 1-based position `pos` of a Coded_String, or 0.
uint8_t Visible_Char(const Coded_String& s, int pos) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    if (++n == pos) return uint8_t(s[i]);
  }
  return 0;
}

struct Pop_Up {
  Pop_Up(const std::vector<Coded_String>& i, const Pop_Up_Options& opt) : items(i), o(opt) {}
  const std::vector<Coded_String>& items;
  const Pop_Up_Options& o;
  int count = 0, columns = 1, item_width = 0, grid_rows = 0, page_rows = 0;
  int box_left = 1, box_top = 1, box_width = 0;
  Screen_Image image;
  std::string hot;  // hot letter of each item

  bool Skipped(int item) const { return item >= 1 && item < kMaxPopUpItems && o.skip[size_t(item)]; }
  int Row_Of(int item) const { return (item - 1) / columns; }  // 0-based grid row

  void Build() {
    const Border_Chars& b = Border_Style(o.frame_style);
    image.width = box_width;
    image.rows = grid_rows + 2;
    image.cells.assign(size_t(image.width) * image.rows * 2, 0);
    for (int r = 0; r < image.rows; ++r) {
      uint8_t* row = image.cells.data() + size_t(r) * box_width * 2;
      for (int c = 0; c < box_width; ++c) {
        uint8_t ch = ' ';
        if (r == 0) ch = c == 0 ? b.c[0] : c == box_width - 1 ? b.c[1] : b.c[4];
        else if (r == image.rows - 1) ch = c == 0 ? b.c[2] : c == box_width - 1 ? b.c[3] : b.c[4];
        else if (c == 0 || c == box_width - 1) ch = b.c[5];
        bool frame = r == 0 || r == image.rows - 1 || c == 0 || c == box_width - 1;
        row[c * 2] = ch;
        row[c * 2 + 1] = frame ? o.frame_attr : o.text_attr;
      }
    }
    auto centre = [&](int r, const Coded_String& text) {
      int len = std::min(TextLen(text), box_width - 4);
      if (len <= 0) return;
      Coded_String t = " " + text + " ";
      int col = (box_width - (len + 2)) / 2;
      Put_Coded(image.cells.data() + size_t(r) * box_width * 2, col, len + 2, t, o.title_attr);
    };
    centre(0, o.title);
    centre(image.rows - 1, o.footer);
    int mark = o.mark_column ? 3 : 0;
    for (int i = 1; i <= count; ++i) {
      uint8_t* row = image.cells.data() + size_t(1 + Row_Of(i)) * box_width * 2;
      int col = 1 + ((i - 1) % columns) * item_width;
      if (mark && o.marked[size_t(i)]) {
        row[(col + 1) * 2] = 251;
      }
      Put_Coded(row, col + 1 + mark, item_width - 2 - mark, items[size_t(i - 1)], o.text_attr);
    }
  }

  void Place() {
    int height = page_rows + 2;
    const platform::VideoState& v = platform::Video();
    if (o.place == Pop_Up_Options::Place::Centred) {
      box_top = 1 + (25 - height) / 2;
      box_left = 1 + (80 - box_width) / 2;
      return;
    }
    if (v.cursor_row + height <= 24)
      box_top = v.cursor_row + 1;
    else if (v.cursor_row - height >= 1)
      box_top = v.cursor_row - height;
    else
      box_top = 1 + (25 - height) / 2;
    box_left = std::clamp(v.cursor_col, 1, 81 - box_width);
  }
};

}  // namespace

int Pop_Up_List(const std::vector<Coded_String>& items, const Pop_Up_Options& o, int* chosen) {
  Keyboard_State& k = Keyboard();
  *chosen = 0;
  Pop_Up p(items, o);
  p.count = int(items.size());
  if (p.count > kMaxPopUpItems) {
    Notice("Too many menu items.");
    p.count = kMaxPopUpItems;
  }
  if (p.count == 0) {
    k.command = cmd::Exit;
    return 0;
  }
  bool any = false;
  for (int i = 1; i <= p.count && !any; ++i) any = !p.Skipped(i);
  if (!any) {
    Notice("Error! All menu entries are marked for skipping.");
    k.command = cmd::Exit;
    return 0;
  }

  // Sizes: the item width from the longest item (or the caller's), raised for the title
  // and footer; columns cut to what fits in 79 columns.
  int requested_rows = o.rows <= 0 ? kMaxPopUpRows : std::min(o.rows, kMaxPopUpRows);
  p.columns = std::clamp(o.columns, 1, 22);
  int mark = o.mark_column ? 3 : 0;
  if (o.fixed_width > 0) {
    p.item_width = std::min(o.fixed_width, 78);
  } else {
    int longest = 0;
    for (int i = 0; i < p.count; ++i) longest = std::max(longest, TextLen(items[size_t(i)]));
    p.item_width = longest + mark;
    int frame_text = std::max(TextLen(o.title), TextLen(o.footer)) + 2;
    if (p.item_width * p.columns < frame_text) p.item_width = (frame_text + p.columns - 1) / p.columns;
    p.item_width = std::min(p.item_width + 2, 78);
  }
  if (p.columns * p.item_width > 78) p.columns = std::max(1, 78 / p.item_width);
  p.columns = std::min(p.columns, p.count);
  p.grid_rows = (p.count + p.columns - 1) / p.columns;
  p.page_rows = std::min(requested_rows, p.grid_rows);
  if (p.page_rows * p.columns * p.item_width > kPopUpBufferBytes) Notice("Menu buffer overflow.");
  p.box_width = p.columns * p.item_width + 2;
  for (int i = 1; i <= p.count; ++i) {
    uint8_t h = 0;
    if (!o.hot_letters.empty())
      h = size_t(i) <= o.hot_letters.size() ? uint8_t(o.hot_letters[size_t(i - 1)]) : 0;
    else if (o.hot_column > 0)
      h = Visible_Char(items[size_t(i - 1)], o.hot_column);
    if (h >= 'a' && h <= 'z') h = uint8_t(h - 32);
    p.hot.push_back(char(h));
  }
  p.Build();
  p.Place();

  // What is put back at the end.
  std::vector<uint8_t> saved_screen(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
  const View saved_view = Screen().view;
  const Cursor_Save saved_cursor = Save_Cursor();
  const Command_Set saved_exit = k.exit_set;
  Arrow_Mode_Scope arrows(0);

  View& v = Screen().view;
  v = View{};
  v.help = saved_view.help;
  v.top_row = p.box_top + 1;
  v.left_col = p.box_left;
  v.width = p.box_width;
  v.visible_rows = p.page_rows;
  v.rows_above = 1;
  v.rows_below = 1;
  v.scrolling_rows = p.grid_rows;
  v.current_row = 1;
  v.image = p.image.cells.data();
  v.scroll_start = v.image + size_t(p.box_width) * 2;
  v.hints = p.grid_rows > p.page_rows && o.footer.empty();
  Set_Cursor_Shape(0);

  int current = o.initial % (p.count + 1);
  if (current <= 0) current = 1;
  while (p.Skipped(current)) current = current % p.count + 1;

  auto show = [&] {
    int r = p.Row_Of(current) + 1;  // 1-based scrolling row
    if (r < v.current_row)
      v.current_row = r;
    else if (r > v.current_row + v.visible_rows - 1)
      v.current_row = r - v.visible_rows + 1;
    Draw_View();
    int screen_row = v.top_row + (r - v.current_row);
    int col = p.box_left + 1 + ((current - 1) % p.columns) * p.item_width;
    Fill_Attributes(screen_row, col, p.item_width, o.bar_attr);
    if (o.set_help_index) v.help.field_index = current;
    size_t d = size_t(current - 1);
    if (o.describe != Pop_Up_Options::Describe::None) {
      Coded_String text = d < o.descriptions.size() ? o.descriptions[d] : Coded_String();
      if (o.describe == Pop_Up_Options::Describe::Status_Line) {
        Message = text;
        Display_Message(msg::Status);
      } else {
        int row = o.describe == Pop_Up_Options::Describe::Above_Box ? p.box_top - 1 : p.box_top + p.page_rows + 2;
        if (row >= 1 && row <= platform::kScreenRows) {
          Coded_String line = Coded_String(1, '\0') + char(o.text_attr) + text;
          Write_Coded(row, p.box_left, p.box_width, line);
        }
      }
    }
  };

  // One step in a direction, passing over skipped items.
  auto step = [&](Command_Code dir) {
    int at = current;
    for (int guard = 0; guard <= p.count; ++guard) {
      at = Pop_Up_Move(at, dir, p.count, p.columns);
      if (!p.Skipped(at)) return at;
    }
    return current;
  };
  auto page = [&](int delta) {
    int r = std::clamp(p.Row_Of(current) + delta, 0, p.grid_rows - 1);
    int at = r * p.columns + (current - 1) % p.columns + 1;
    if (at > p.count) at -= p.columns;
    Command_Code dir = delta > 0 ? cmd::Down : cmd::Up;
    for (int guard = 0; p.Skipped(at) && guard <= p.count; ++guard) {
      int next = Pop_Up_Move(at, dir, p.count, p.columns);
      // Passing over skipped items must not wrap past the page's end.
      if ((dir == cmd::Down) != (next > at)) {
        dir = dir == cmd::Down ? cmd::Up : cmd::Down;
        continue;
      }
      at = next;
    }
    return p.Skipped(at) ? current : at;
  };

  try {
    k.exit_set = o.exit_set;
    for (;;) {
      show();
      Command_Code c = Get_Command();
      bool done = false;
      switch (c) {
        case cmd::Up:
          if (o.end_at_edges && p.Row_Of(current) == 0) done = true;
          else current = step(cmd::Up);
          break;
        case cmd::Down:
          // The last row of a column may be the one above a short last row.
          if (o.end_at_edges && current + p.columns > p.count) done = true;
          else current = step(cmd::Down);
          break;
        case cmd::Left:
        case cmd::Right:
          current = step(c);
          break;
        case cmd::Page_Up:
        case cmd::Page_Down:
          if (o.end_at_edges) done = true;
          else current = page(c == cmd::Page_Up ? -p.page_rows : p.page_rows);
          break;
        case cmd::Field_Start:
          current = 1;
          if (p.Skipped(current)) current = step(cmd::Right);
          break;
        case cmd::Field_End:
          current = p.count;
          if (p.Skipped(current)) current = step(cmd::Left);
          break;
        case cmd::Character: {
          uint8_t ch = k.key_char;
          if (ch == ' ') {
            current = step(cmd::Down);
            break;
          }
          auto find = [&](uint8_t key) {
            for (int i = 1; i <= p.count; ++i)
              if (uint8_t(p.hot[size_t(i - 1)]) == key && key != 0 && !p.Skipped(i)) return i;
            return 0;
          };
          int hit = find(ch);
          if (!hit && ch >= 'a' && ch <= 'z') hit = find(uint8_t(ch - 32));
          if (hit) {
            current = hit;
            k.command = cmd::Enter;
            done = true;
          }
          break;
        }
        case cmd::Enter:
        case cmd::Exit:
        case cmd::Exit_Key:
          done = true;
          break;
        default:
          break;
      }
      if (done) break;
    }
  } catch (...) {
    k.exit_set = saved_exit;
    Screen().view = saved_view;
    throw;
  }
  Command_Code ending = k.command;
  k.exit_set = saved_exit;
  std::memcpy(platform::Video_Memory(), saved_screen.data(), saved_screen.size());
  Screen().view = saved_view;
  Restore_Cursor(saved_cursor);
  k.command = ending;
  *chosen = current;
  return current;
}

}  // namespace ui
