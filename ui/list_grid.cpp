#include "ui/list_grid.h"

#include <algorithm>

#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/messages.h"

namespace ui {

void List_Grid::Show(int item) {
  int r = Row_Of(item);
  if (r < first_row)
    first_row = r;
  else if (r > first_row + page_rows - 1)
    first_row = r - page_rows + 1;
}

int List_Grid::Paged(int item, int delta) const {
  int r = std::clamp(Row_Of(item) + delta, 0, std::max(Rows() - 1, 0));
  int at = r * columns + Column_Of(item) + 1;
  if (at > count) at -= columns;
  return at;
}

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

void Notice(const char* text) { Display_Message(msg::Notice, text); }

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

Pop_Up_Result Pop_Up_List(const std::vector<Coded_String>& items, const Pop_Up_Options& o) {
  Keyboard_State& k = Keyboard();
  Pop_Up p(items, o);
  p.count = int(items.size());
  if (p.count > kMaxPopUpItems) {
    Notice("Too many menu items.");
    p.count = kMaxPopUpItems;
  }
  if (p.count == 0) return Pop_Up_Result{};
  bool any = false;
  for (int i = 1; i <= p.count && !any; ++i) any = !p.Skipped(i);
  if (!any) {
    Notice("Error! All menu entries are marked for skipping.");
    return Pop_Up_Result{};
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
  Dialog_Guard guard;
  guard.Whole_Screen().View_State().Cursor().Exit_Set();
  const View& saved_view = guard.Saved_View();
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

  List_Grid grid{p.count, p.columns, p.page_rows, 0};
  auto show = [&] {
    int r = p.Row_Of(current) + 1;  // 1-based scrolling row
    grid.Show(current);
    v.current_row = grid.first_row + 1;
    Draw_View();
    int screen_row = v.top_row + (r - v.current_row);
    int col = p.box_left + 1 + ((current - 1) % p.columns) * p.item_width;
    Fill_Attributes(screen_row, col, p.item_width, o.bar_attr);
    if (o.set_help_index) v.help.field_index = current;
    size_t d = size_t(current - 1);
    if (o.describe != Pop_Up_Options::Describe::None) {
      Coded_String text = d < o.descriptions.size() ? o.descriptions[d] : Coded_String();
      if (o.describe == Pop_Up_Options::Describe::Status_Line) {
        Display_Message(msg::Status, text);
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
    int at = grid.Paged(current, delta);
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

  k.exit_set = o.exit_set;
  Key_Command read;
  for (;;) {
    show();
    read = Get_Command();
    const Command_Code c = read.command;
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
        uint8_t ch = read.key_char;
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
          read.command = cmd::Enter;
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
  guard.Restore();
  return Pop_Up_Result{current, read.command, read.exit_command};
}

}  // namespace ui
