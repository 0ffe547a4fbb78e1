/*
 * Shows a framed, scrolling list over the screen and runs it until a key chooses an entry, cancels
 * or matches one of the caller's exit keys. Pick_List sizes the box through Pick_List_Place, then
 * loops: draw the page, read a key, turn its number into an action and let List::Step apply it.
 * The bar position is a local of that loop, while the page position sits in the grid inside List.
 * Entries are numbered from 1 throughout, which leaves 0 free to mean that nothing was chosen. The
 * screen area and cursor are handed to the guard before the first drawing and restored after the
 * loop.
 */
#include "ui/pick_list.h"

#include <algorithm>

#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/list_grid.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace ui {

namespace {

constexpr int kMaxWidth = 76;
constexpr int kFirstRow = 2, kLastRow = 24;  // rows 1 and 25 are the title and status lines
constexpr uint8_t kMark = 251, kMoreAbove = 24, kMoreBelow = 25;

// Background takes bits 4 to 6 and foreground bits 0 to 3, so 15 on 1 gives 0x1F. The mask on bg
// keeps bit 7 clear.
uint8_t Attr(int fg, int bg) { return uint8_t(((bg & 7) << 4) | (fg & 15)); }

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The first character of an entry that is not a blank, upper-cased; 0 for none.
uint8_t Initial_Of(const std::string& s) {
  for (char c : s)
    if (c != ' ') return Upper(uint8_t(c));
  return 0;
}

namespace key {
constexpr int Enter = 13, Esc = 27, Space = 32;
// Keys without a character are numbered 128 plus their scan code, which keeps them apart from the
// typed characters matched by Find.
constexpr int Up = 128 + platform::scan::Up, Down = 128 + platform::scan::Down;
constexpr int Page_Up = 128 + platform::scan::PgUp, Page_Down = 128 + platform::scan::PgDn;
constexpr int Home = 128 + platform::scan::Home, End = 128 + platform::scan::End;
constexpr int Ctrl_Home = 128 + platform::scan::CtrlHome, Ctrl_End = 128 + platform::scan::CtrlEnd;
constexpr int Ctrl_Page_Up = 128 + platform::scan::CtrlPgUp, Ctrl_Page_Down = 128 + platform::scan::CtrlPgDn;
}  // namespace key

// What a key does in the list.
enum class Action { None, Move, Page, First, Last, Choose, Cancel, Mark, Find };
struct Key_Action {
  int number;
  Action action;
  int delta;
};
constexpr Key_Action kKeys[] = {
    {key::Up, Action::Move, -1},           {key::Down, Action::Move, 1},
    {platform::kMouseUp, Action::Move, -1}, {platform::kMouseDown, Action::Move, 1},
    {key::Page_Up, Action::Page, -1},      {key::Page_Down, Action::Page, 1},
    {platform::kMouseLeft, Action::Page, -1}, {platform::kMouseRight, Action::Page, 1},
    {key::Home, Action::First, 0},         {key::Ctrl_Home, Action::First, 0},
    {key::Ctrl_Page_Up, Action::First, 0}, {key::End, Action::Last, 0},
    {key::Ctrl_End, Action::Last, 0},      {key::Ctrl_Page_Down, Action::Last, 0},
    {key::Enter, Action::Choose, 0},       {platform::kMouseLeftButton, Action::Choose, 0},
    {key::Esc, Action::Cancel, 0},         {platform::kMouseRightButton, Action::Cancel, 0},
};

// The table is searched first, so its keys keep their meaning whatever the marking setting. delta
// is written on every path and stays 0 for actions that have no direction.
Action Action_Of(int number, bool marking, int* delta) {
  *delta = 0;
  for (const Key_Action& k : kKeys)
    if (k.number == number) {
      *delta = k.delta;
      return k.action;
    }
  // With marking off, Space falls through to None, because Find starts just above it.
  if (number == key::Space && marking) return Action::Mark;
  if (number > key::Space && number < 127) return Action::Find;
  return Action::None;
}

// Holds a reference to the caller's entries, so it must not outlive them. marks is null when
// marking is off, and first_row in the grid counts the entries above the page.
struct List {
  const std::vector<std::string>& entries;
  int width;
  Pick_List_Box box;
  List_Grid grid;
  std::vector<bool>* marks;
  uint8_t frame_attr, entry_attr, bar_attr;

  void Draw_Frame() const { ui::Draw_Frame(box.left, box.top, box.right, box.bottom, Single, frame_attr); }

  void Draw_Entry(int row_on_page, int entry, bool under_bar) const {
    int row = box.top + 1 + row_on_page, col = box.left + 1;
    uint8_t attr = under_bar ? bar_attr : entry_attr;
    bool marked = marks && entry >= 1 && size_t(entry) <= marks->size() && (*marks)[size_t(entry - 1)];
    platform::Put_Cell(row, col++, marked ? kMark : ' ', attr);
    // Rows past the last entry have no text and are drawn as blanks.
    const std::string* text = entry >= 1 && entry <= grid.count ? &entries[size_t(entry - 1)] : nullptr;
    for (int i = 0; i < width; ++i) {
      uint8_t ch = text && size_t(i) < text->size() ? uint8_t((*text)[size_t(i)]) : ' ';
      platform::Put_Cell(row, col++, ch, attr);
    }
    // The mark column, the text and this blank together fill the inside of the frame, which is
    // width + 2 cells.
    platform::Put_Cell(row, col, ' ', attr);
  }

  void Draw(int current) const {
    for (int i = 0; i < grid.page_rows; ++i) {
      int entry = grid.first_row + 1 + i;
      Draw_Entry(i, entry, entry == current);
    }
    // Arrows on the right side when there is more above or below, and where the bar is.
    const Border_Chars& b = Border_Style(Single);
    bool above = grid.first_row > 0, below = grid.first_row + grid.page_rows < grid.count;
    // When there is nothing more in that direction the border character is put back, which wipes
    // an arrow left by an earlier draw.
    platform::Put_Cell(box.top + 1, box.right, above ? kMoreAbove : b.c[5], frame_attr);
    platform::Put_Cell(box.bottom - 1, box.right, below ? kMoreBelow : b.c[5], frame_attr);
    if (above || below) {
      std::string where = " " + std::to_string(current) + "/" + std::to_string(grid.count) + " ";
      int room = box.right - box.left - 1;
      // The bottom edge is redrawn first because the counter can shrink, as from " 10/50 " to "
      // 9/50 ", and would leave an old cell behind.
      for (int c = box.left + 1; c < box.right; ++c) platform::Put_Cell(box.bottom, c, b.c[4], frame_attr);
      if (int(where.size()) <= room) {
        int col = box.right - int(where.size());
        for (size_t i = 0; i < where.size(); ++i) platform::Put_Cell(box.bottom, col + int(i), uint8_t(where[i]), frame_attr);
      }
    }
  }

  // The box cleared and framed.
  void Draw_Box() const {
    for (int r = box.top + 1; r < box.bottom; ++r)
      for (int c = box.left + 1; c < box.right; ++c) platform::Put_Cell(r, c, ' ', entry_attr);
    Draw_Frame();
  }

  // What a key other than one that ends the list does to the bar, the page and the marks.
  void Step(Action a, int delta, int number, int& current) {
    const int count = grid.count;
    switch (a) {
      case Action::Move:
        current = std::clamp(current + delta, 1, count);
        break;
      case Action::Page: {
        // The page turns under the bar, which keeps its place on it where it can.
        int rows = grid.page_rows;
        // With 50 entries, 21 rows and the bar on 5, paging down gives first_row 21 and current
        // 26, still the fifth row. The next page down would give 42, but is held at 29 so that the
        // last page stays full.
        grid.first_row = std::clamp(grid.first_row + delta * rows, 0, std::max(count - rows, 0));
        current = std::clamp(current + delta * rows, 1, count);
        break;
      }
      case Action::First:
        current = 1;
        break;
      case Action::Last:
        current = count;
        break;
      case Action::Mark:
        if (marks) (*marks)[size_t(current - 1)] = !(*marks)[size_t(current - 1)];
        break;
      case Action::Find: {
        uint8_t want = Upper(uint8_t(number));
        for (int step = 1; step <= count; ++step) {
          // Starts after the bar and wraps round, trying the current entry last. With 5 entries
          // and the bar on 4, the order is 5, 1, 2, 3, 4, so repeating a letter cycles through its
          // matches.
          int at = (current - 1 + step) % count + 1;
          if (Initial_Of(entries[size_t(at - 1)]) == want) {
            current = at;
            break;
          }
        }
        break;
      }
      default:
        break;
    }
    // Only Page sets first_row itself; after the other actions this call is what lets the page
    // follow the bar.
    grid.Show(current);
  }
};

// The key handed back for Enter or Esc: a mouse button stands for the key it does the work of.
platform::Key Ending_Key(platform::Key k, Action a) {
  // Mouse events carry no character, so testing ch keeps typed keys whose scan code falls in the
  // same range from being replaced.
  bool mouse = k.ch == 0 && k.scan >= platform::kMouseUp - 128 && k.scan <= platform::kMouseLeftButton - 128;
  if (!mouse) return k;
  return a == Action::Choose ? platform::Key{13, 28} : platform::Key{27, 1};
}

}  // namespace

Pick_List_Box Pick_List_Place(int count, int width, const Pick_List_Options& o) {
  width = std::clamp(width, 1, kMaxWidth);
  // Rows 2 to 24 make 23, less two for the frame, so at most 21 entries show at once.
  int most = kLastRow - kFirstRow + 1 - 2;
  int rows = o.rows > 0 ? std::min(o.rows, most) : most;
  Pick_List_Box b;
  b.page_rows = std::clamp(count, 1, rows);
  // The four extra columns are two borders, the mark column and the blank after the text.
  int box_width = width + 4, height = b.page_rows + 2;
  // A given top is pulled up if the box would run off the screen; otherwise the box is centred.
  // Ten entries give height 12, top 2 + 11 / 2 = 7 and bottom 18.
  b.top = o.top > 0 ? std::min(o.top, platform::kScreenRows - height + 1) : kFirstRow + (kLastRow - kFirstRow + 1 - height) / 2;
  b.left = o.left > 0 ? std::min(o.left, platform::kScreenCols - box_width + 1) : 1 + (platform::kScreenCols - box_width) / 2;
  b.right = b.left + box_width - 1;
  b.bottom = b.top + height - 1;
  return b;
}

Pick_List_Result Pick_List(const std::vector<std::string>& entries, int width, const Pick_List_Options& o,
                           std::vector<bool>* marks) {
  Pick_List_Result result;
  const int count = int(std::min<size_t>(entries.size(), size_t(INT32_MAX - 1)));
  if (count == 0) return result;
  // Existing marks are kept and new ones start off, so Step can index marks by any entry number.
  if (o.marking && marks) marks->resize(size_t(count), false);

  uint8_t c[6];
  List_Colours(c);
  width = std::clamp(width, 1, kMaxWidth);
  List list{entries, width, Pick_List_Place(count, width, o), {}, o.marking ? marks : nullptr,
            Attr(c[0], c[1]), Attr(c[3], c[2]), Attr(c[4], c[5])};
  list.grid = List_Grid{count, 1, list.box.page_rows, 0};

  Dialog_Guard guard;
  guard.Screen_Area(list.box.left, list.box.top, list.box.right, list.box.bottom).Cursor();
  Set_Cursor_Shape(0);
  list.Draw_Box();

  // An initial entry outside the list falls back to the first.
  int current = o.initial >= 1 && o.initial <= count ? o.initial : 1;
  list.grid.Show(current);
  // Where the mouse is on, moving it moves the bar (a row a step) and pages (3 columns a step).
  platform::Mouse_Movement_Scope movement(3);
  for (;;) {
    list.Draw(current);
    platform::Key k = platform::Read_Key();
    int number = platform::Key_Number(k);
    // Exit keys are tested before the list's own actions, so one overrides its usual meaning, even
    // Enter or a letter. It returns the entry under the bar, and last_key holds the key as read.
    if (std::find(o.exit_keys.begin(), o.exit_keys.end(), number) != o.exit_keys.end()) {
      result.chosen = current;
      result.last_key = k;
      break;
    }
    int delta;
    Action a = Action_Of(number, o.marking, &delta);
    if (a == Action::Choose || a == Action::Cancel) {
      result.chosen = a == Action::Choose ? current : 0;
      result.last_key = Ending_Key(k, a);
      break;
    }
    list.Step(a, delta, number, current);
  }
  // Set on cancel too, so the caller can still learn where the bar stood when chosen is 0.
  result.current = current;
  guard.Restore();
  return result;
}

}  // namespace ui
