/*
 * Runs a pop-up list: lays the items out in a grid, moves a bar over them and returns the item and
 * the command that ended it. Pop_Up_List takes a Pop_Up through Size, Build and Place in that
 * order, because the image needs the widths and the position needs the page height. It then lends
 * the image to the shared view and alternates Show and Act until a command ends the list. Item
 * numbers start at 1 and grid rows at 0, while the view counts its rows from 1. Dialog_Guard keeps
 * the caller's screen, view, cursor and exit set meanwhile.
 */
#include "ui/list_grid.h"

#include <algorithm>

#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/messages.h"

namespace ui {

void List_Grid::Show(int item) {
  // With five rows to a page and first_row 0, an item in row 7 moves first_row to 3, so that rows
  // 3 to 7 show. An item already on the page changes nothing.
  int r = Row_Of(item);
  if (r < first_row)
    first_row = r;
  else if (r > first_row + page_rows - 1)
    first_row = r - page_rows + 1;
}

int List_Grid::Paged(int item, int delta) const {
  // With 10 items in 4 columns, one row down from item 8 computes 12, which is past the end and
  // falls back to 8. One step back is enough, because the last row alone can be short.
  int r = std::clamp(Row_Of(item) + delta, 0, std::max(Rows() - 1, 0));
  int at = r * columns + Column_Of(item) + 1;
  if (at > count) at -= columns;
  return at;
}

// Left and Right wrap within the row, Up and Down within the column. The position must lie in 1 to
// count; a command that is not an arrow returns it unchanged.
int Pop_Up_Move(int at, Command_Code direction, int count, int columns) {
  if (count < 1) return 0;
  columns = std::clamp(columns, 1, count);
  int rows = (count + columns - 1) / columns;
  int r = (at - 1) / columns, c = (at - 1) % columns;
  // Ten items in 4 columns leave 10 - 8 = 2 in the last row.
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
        // Going up from item 4 of 10 in 4 columns reaches the last row, which has no fourth
        // column, so the row above it is taken: item 8. A single row cannot get here with a column
        // beyond its length, so the row stays valid.
        r = rows - 1;
        if (c >= row_length(r)) --r;
      } else {
        --r;
      }
      break;
    case cmd::Down:
      // A short last row counts as the end of the columns it does not reach: down from item 7 of
      // 10 in 4 columns gives item 3. The first test keeps row_length from being asked about a row
      // past the end.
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
      // A zero byte at the very end has no attribute after it and is dropped.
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
  // Colour switches are passed over as pairs, so the position counts what the user sees and an
  // attribute byte is not taken for a letter.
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

// The state of one running list. The items and options are held by reference, so both must outlive
// the object. grid_rows covers the whole list, page_rows the part shown at once.
struct Pop_Up {
  Pop_Up(const std::vector<Coded_String>& i, const Pop_Up_Options& opt, int n) : items(i), o(opt), count(n) {}
  const std::vector<Coded_String>& items;
  const Pop_Up_Options& o;
  int count = 0, columns = 1, item_width = 0, grid_rows = 0, page_rows = 0;
  int box_left = 1, box_top = 1, box_width = 0;
  Screen_Image image;
  std::string hot;  // hot letter of each item
  int current = 1;
  List_Grid grid;

  // The bitset has places 0 to 255, so the range test is what lets item 256 be asked about; that
  // item cannot be skipped.
  bool Skipped(int item) const { return item >= 1 && item < kMaxPopUpItems && o.skip[size_t(item)]; }
  int Row_Of(int item) const { return (item - 1) / columns; }  // 0-based grid row

  // The item width from the longest item (or the caller's), raised for the title and footer;
  // columns cut to what fits in 79 columns; the page; the hot letters.
  void Size() {
    int requested_rows = o.rows <= 0 ? kMaxPopUpRows : std::min(o.rows, kMaxPopUpRows);
    columns = std::clamp(o.columns, 1, 22);
    int mark = o.mark_column ? 3 : 0;
    if (o.fixed_width > 0) {
      // 78 cells plus the two frame columns fill the 80-column screen.
      item_width = std::min(o.fixed_width, 78);
    } else {
      int longest = 0;
      for (int i = 0; i < count; ++i) longest = std::max(longest, TextLen(items[size_t(i)]));
      item_width = longest + mark;
      // The two extra cells are the blanks put around a title or footer. A 20-character title
      // needs 22 cells: three columns of 5 are too narrow, so each is raised to (22 + 2) / 3 = 8
      // before the spacing is added.
      int frame_text = std::max(TextLen(o.title), TextLen(o.footer)) + 2;
      if (item_width * columns < frame_text) item_width = (frame_text + columns - 1) / columns;
      item_width = std::min(item_width + 2, 78);
    }
    // Five columns of 20 cells would need 100, so 78 / 20 = 3 remain. This keeps box_width at 80
    // or less, which the clamp in Place relies on.
    if (columns * item_width > 78) columns = std::max(1, 78 / item_width);
    columns = std::min(columns, count);
    grid_rows = (count + columns - 1) / columns;
    page_rows = std::min(requested_rows, grid_rows);
    box_width = columns * item_width + 2;
    // Exactly one entry is stored per item, 0 for none, so Hot_Item can index by item number. A
    // given hot_letters string replaces the letters from the items, even for items beyond its end.
    for (int i = 1; i <= count; ++i) {
      uint8_t h = 0;
      if (!o.hot_letters.empty())
        h = size_t(i) <= o.hot_letters.size() ? uint8_t(o.hot_letters[size_t(i - 1)]) : 0;
      else if (o.hot_column > 0)
        h = Visible_Char(items[size_t(i - 1)], o.hot_column);
      if (h >= 'a' && h <= 'z') h = uint8_t(h - 32);
      hot.push_back(char(h));
    }
    grid = List_Grid{count, columns, page_rows, 0};
  }

  // The image of the whole list: frame, title, footer, marks and items.
  void Build() {
    // The image holds the entire list, not just a page, so scrolling merely shows another part of
    // it.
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
      // The four cells kept free are the two corners and a blank on either side of the text. In a
      // box 30 wide, a 10-character title starts at cell (30 - 12) / 2 = 9.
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
      // Cell 0 is the frame, hence the 1. In 3 columns of 10 cells, item 5 starts at cell 11 of
      // image row 2.
      int col = 1 + ((i - 1) % columns) * item_width;
      if (mark && o.marked[size_t(i)]) {
        // The character byte alone is written; the cell keeps the text colour it got with the
        // background.
        row[(col + 1) * 2] = 251;
      }
      Put_Coded(row, col + 1 + mark, item_width - 2 - mark, items[size_t(i - 1)], o.text_attr);
    }
  }

  void Place() {
    // A box of height 8 with the cursor on row 10 takes rows 11 to 18. On row 20 it would pass row
    // 24, so it takes rows 12 to 19 above the cursor. When neither side has room it is centred
    // vertically.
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

  // The view that shows the image a page at a time, in the box's place.
  void Set_View(View& v, const Help_Context& help) {
    // Clearing the view also clears its help context, so the caller's is put back to keep help
    // working inside the list.
    v = View{};
    v.help = help;
    v.top_row = box_top + 1;
    v.left_col = box_left;
    v.width = box_width;
    v.visible_rows = page_rows;
    v.rows_above = 1;
    v.rows_below = 1;
    v.scrolling_rows = grid_rows;
    v.current_row = 1;
    // The view points into the image's own storage, so the image must not be resized or destroyed
    // while the view is in use.
    v.image = image.cells.data();
    v.scroll_start = v.image + size_t(box_width) * 2;
    v.hints = grid_rows > page_rows && o.footer.empty();
  }

  // The page with the current item under the bar, and its description.
  void Show(View& v) {
    int r = Row_Of(current) + 1;  // 1-based scrolling row
    // The page must be settled before drawing, and the bar goes on after Draw_View, which would
    // paint over it. With top_row 5, scrolling row 8 and the page starting at row 4, the bar lands
    // on screen row 9.
    grid.Show(current);
    v.current_row = grid.first_row + 1;
    Draw_View();
    int screen_row = v.top_row + (r - v.current_row);
    int col = box_left + 1 + ((current - 1) % columns) * item_width;
    Fill_Attributes(screen_row, col, item_width, o.bar_attr);
    if (o.set_help_index) v.help.field_index = current;
    if (o.describe == Pop_Up_Options::Describe::None) return;
    size_t d = size_t(current - 1);
    Coded_String text = d < o.descriptions.size() ? o.descriptions[d] : Coded_String();
    if (o.describe == Pop_Up_Options::Describe::Status_Line) {
      Display_Message(msg::Status, text);
      return;
    }
    // A box touching the top or bottom of the screen can put this row outside it; the description
    // is then left out.
    int row = o.describe == Pop_Up_Options::Describe::Above_Box ? box_top - 1 : box_top + page_rows + 2;
    if (row >= 1 && row <= platform::kScreenRows) {
      Coded_String line = Coded_String(1, '\0') + char(o.text_attr) + text;
      Write_Coded(row, box_left, box_width, line);
    }
  }

  // One step in a direction, passing over skipped items.
  int Step(Command_Code dir) const {
    // When the other items on the path are skipped, the walk wraps round to the current item and
    // stays there. The counter bounds the loop if the current item is itself skipped.
    int at = current;
    for (int guard = 0; guard <= count; ++guard) {
      at = Pop_Up_Move(at, dir, count, columns);
      if (!Skipped(at)) return at;
    }
    return current;
  }

  // A page up or down, passing over skipped items without wrapping past the page's end.
  int Page(int delta) const {
    // If the landing item is skipped, the search goes on in the paging direction. A step whose
    // item number moves the wrong way has wrapped, so the search turns round instead of taking it.
    // The bar stays put if nothing turns up.
    int at = grid.Paged(current, delta);
    Command_Code dir = delta > 0 ? cmd::Down : cmd::Up;
    for (int guard = 0; Skipped(at) && guard <= count; ++guard) {
      int next = Pop_Up_Move(at, dir, count, columns);
      if ((dir == cmd::Down) != (next > at)) {
        dir = dir == cmd::Down ? cmd::Up : cmd::Down;
        continue;
      }
      at = next;
    }
    return Skipped(at) ? current : at;
  }

  // The first item that can be chosen whose hot letter is key (either case), or 0.
  int Hot_Item(uint8_t key) const {
    auto find = [&](uint8_t k) {
      for (int i = 1; i <= count; ++i)
        if (uint8_t(hot[size_t(i - 1)]) == k && k != 0 && !Skipped(i)) return i;
      return 0;
    };
    // Size stores the letters upper-cased, so a lower-case key needs the second search. Key 0 is
    // refused because 0 marks items without a hot letter.
    int hit = find(key);
    if (!hit && key >= 'a' && key <= 'z') hit = find(uint8_t(key - 32));
    return hit;
  }

  // What a command does in the list; true when it ends the list (read.command is then the
  // ending command: a hot letter becomes Enter).
  bool Act(Key_Command& read) {
    const Command_Code c = read.command;
    switch (c) {
      case cmd::Up:
        // The command is left as it was, so the caller can tell which edge the user went over.
        if (o.end_at_edges && Row_Of(current) == 0) return true;
        current = Step(cmd::Up);
        return false;
      case cmd::Down:
        // The last row of a column may be the one above a short last row.
        if (o.end_at_edges && current + columns > count) return true;
        current = Step(cmd::Down);
        return false;
      case cmd::Left:
      case cmd::Right:
        current = Step(c);
        return false;
      case cmd::Page_Up:
      case cmd::Page_Down:
        if (o.end_at_edges) return true;
        current = Page(c == cmd::Page_Up ? -page_rows : page_rows);
        return false;
      case cmd::Field_Start:
        current = 1;
        if (Skipped(current)) current = Step(cmd::Right);
        return false;
      case cmd::Field_End:
        current = count;
        if (Skipped(current)) current = Step(cmd::Left);
        return false;
      case cmd::Character: {
        if (read.key_char == ' ') {
          current = Step(cmd::Down);
          return false;
        }
        int hit = Hot_Item(read.key_char);
        if (!hit) return false;
        current = hit;
        // Callers then handle a hot letter and Enter in the same way.
        read.command = cmd::Enter;
        return true;
      }
      case cmd::Enter:
      case cmd::Exit:
      case cmd::Exit_Key:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

Pop_Up_Result Pop_Up_List(const std::vector<Coded_String>& items, const Pop_Up_Options& o) {
  int count = int(items.size());
  if (count > kMaxPopUpItems) {
    Notice("Too many menu items.");
    count = kMaxPopUpItems;
  }
  if (count == 0) return Pop_Up_Result{};
  Pop_Up p(items, o, count);
  // At least one item must be selectable, or the search below for a starting item would go round
  // forever.
  bool any = false;
  for (int i = 1; i <= count && !any; ++i) any = !p.Skipped(i);
  if (!any) {
    Notice("Error! All menu entries are marked for skipping.");
    return Pop_Up_Result{};
  }
  p.Size();
  if (p.page_rows * p.columns * p.item_width > kPopUpBufferBytes) Notice("Menu buffer overflow.");
  p.Build();
  p.Place();

  // What is put back at the end.
  Dialog_Guard guard;
  // Everything is saved before Set_View and the exit set overwrite the shared state.
  guard.Whole_Screen().View_State().Cursor().Exit_Set();
  Arrow_Mode_Scope arrows(0);
  View& v = Screen().view;
  p.Set_View(v, guard.Saved_View().help);
  Set_Cursor_Shape(0);

  // With 5 items, an initial value of 5 stays 5, while 6 gives 0 and so item 1. If that item is
  // skipped, the next selectable one is taken, wrapping at the end.
  p.current = o.initial % (count + 1);
  if (p.current <= 0) p.current = 1;
  while (p.Skipped(p.current)) p.current = p.current % count + 1;

  Keyboard().exit_set = o.exit_set;
  Key_Command read;
  do {
    p.Show(v);
    read = Get_Command();
  } while (!p.Act(read));
  // The caller's view comes back while the list's image still exists, so the shared view is not
  // left pointing at freed cells.
  guard.Restore();
  return Pop_Up_Result{p.current, read.command, read.exit_command};
}

}  // namespace ui
