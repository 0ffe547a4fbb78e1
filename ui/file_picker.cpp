#include "ui/file_picker.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/dir_list.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/status_lines.h"

namespace ui {

namespace {

namespace crt = platform::crt;
using platform::Put_Cell;

// Key numbers of the picker and the name field.
namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Ctrl_Y = 25, Esc = 27, Space = 32;
// These lie outside 32 to 126, the range Edit_Name_Field takes as text, so a cursor or function
// key cannot be typed into a name.
constexpr int F1 = 187, Home = 199, Up = 200, PgUp = 201, Left = 203, Right = 205, End = 207, Down = 208,
              PgDn = 209, Ins = 210, Ctrl_End = 245, Ctrl_Home = 247;
}  // namespace key

// A name with one blank on each side makes the 14 cells per column used by Geometry and
// Draw_Entry.
constexpr int kEntryCells = 12;  // a name in an entry
constexpr int kLongText = 51;
constexpr uint8_t kCutMarker = 16;    // ► at the end of a name that does not fit
constexpr uint8_t kTitleMarker = 17;  // ◄ in front of a title cut at its start

// Text-mode attributes: background in the high digit, foreground in the low one. The bar swaps the
// two of a plain file entry in colour, 0x30 against 0x03.
struct Picker_Colours {
  uint8_t frame, file, dir, bar;
};
Picker_Colours Colours() {
  if (platform::Is_Monochrome_Adapter()) return {0x0F, 0x0F, 0x07, 0x70};
  return {0x30, 0x30, 0x3F, 0x03};
}

bool Is_Sep(char c) { return c == '/' || c == '\\'; }

// Columns count from 1. Characters outside the screen's width are dropped one by one, so a long
// text is clipped instead of running into the next row. The row is not checked, so the caller must
// pass a valid one.
void Put_Text(int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    if (col + int(i) >= 1 && col + int(i) <= platform::kScreenCols) Put_Cell(row, col + int(i), uint8_t(text[i]), attr);
}

struct Entry {
  platform::dos::Dir_Entry found;  // name as on disk, attributes; size and time once looked up
  std::string shown;               // the name as screen bytes
  bool dir = false;
  // Stays false until Draw_Entry first shows the entry in the long view, so a big directory costs
  // a lookup only for the entries actually displayed.
  bool details = false;  // size, time and read-only bit looked up
};

// Text of width cells: s cut (with the marker in the last cell) or padded with blanks.
std::string Fit(const std::string& s, size_t width) {
  // The width must be at least 1, because width - 1 is unsigned. With width 12, a 12-character
  // name is kept whole and a 13-character one becomes 11 characters and the marker.
  if (s.size() <= width) return s + std::string(width - s.size(), ' ');
  return s.substr(0, width - 1) + char(kCutMarker);
}

std::string Size_Text(int64_t size) {
  // Eight columns: bytes, then K, M or G once the bytes no longer fit.
  static const char* units[] = {"K", "M", "G", "T"};
  if (size < 0) size = 0;
  if (size <= 99999999) return std::to_string(size);
  int64_t v = size;
  for (const char* u : units) {
    // Each division drops the remainder. 100000000 is one past the plain limit and gives 97656,
    // shown as "97656K". The limit of seven digits leaves the eighth column for the unit.
    v /= 1024;
    if (v <= 9999999) return std::to_string(v) + u;
  }
  return std::to_string(v / 1024) + "P";
}

std::string Pad_Left(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
// Gives the last two decimal digits of a value that must not be negative: 7 becomes "07".
std::string Two(int v) { return std::string{char('0' + v / 10 % 10), char('0' + v % 10)}; }

std::string Long_Text(const std::string& shown, bool dir, int64_t size, int64_t mtime, uint8_t attr) {
  static const char* months[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                 "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  std::time_t t = std::time_t(mtime);
  std::tm tm{};
  // A time that cannot be converted falls back to a zeroed tm, so the fields below are still
  // defined and the row keeps its layout.
  if (!::localtime_r(&t, &tm)) tm = std::tm{};
  std::string s = Fit(shown, kEntryCells);
  s += Pad_Left(dir ? "<DIR>" : Size_Text(size), 8);
  s += "    ";
  // The blanks are as wide as a month name with its trailing space, which keeps the columns after
  // it in place.
  s += tm.tm_mon >= 0 && tm.tm_mon < 12 ? months[tm.tm_mon] : "    ";
  s += Two(tm.tm_mday) + ",";
  int year = tm.tm_year + 1900;
  s += year >= 0 && year <= 9999 ? Pad_Left(std::to_string(year), 4) : "????";
  s += "    ";
  int hour = tm.tm_hour > 12 ? tm.tm_hour - 12 : tm.tm_hour;
  s += Pad_Left(std::to_string(hour), 2) + ":" + Two(tm.tm_min) + (tm.tm_hour > 12 ? "p" : "a");
  s += "  ";
  // Each attribute has its own column and a blank when it is off. The whole text is 12 + 8 + 4 + 4
  // + 3 + 4 + 4 + 5 + 2 + 4 = 50 cells before the colon is split out wrongly if any piece changes
  // width, so keep every piece fixed.
  s += attr & platform::dos::kReadOnly ? 'R' : ' ';
  s += attr & platform::dos::kHidden ? 'H' : ' ';
  s += attr & platform::dos::kSystem ? 'S' : ' ';
  s += attr & platform::dos::kArchive ? 'A' : ' ';
  return s;
}

// ---- the picker ----

class Picker {
 public:
  explicit Picker(std::string_view mask) : mask_(mask), colours_(Colours()) {}
  Pick_Result Run();

 private:
  bool Split_Mask();
  void Geometry();
  bool Read_Directory();  // false when memory ran out
  void Draw_Box();
  void Draw_Title();
  void Draw_Page();
  void Draw_Entry(int i, bool bar);
  void Show_Whole_Name();
  void Move_Bar(int to);
  void Scroll_Rows(int rows);
  void Fill_Back_From_End();
  void Toggle_View();
  bool Choose();  // true when a file was chosen
  // The keys' moves of the bar.
  void Forward(int by);
  void Back(int by);
  void Row_Start();
  void Row_End();
  void Page_Up();
  void Page_Down();
  void First_Entry();
  void Last_Entry();
  bool Act(int key);  // true when the key ends the picker
  int Last() const { return std::min(first_ + k_ * rows_ - 1, n()); }
  int n() const { return int(entries_.size()); }
  int Page() const { return k_ * rows_; }
  // Column (0-based) of entry i in its row of the page.
  int Column_Of(int i) const { return (i - first_) % k_; }

  std::string mask_;
  std::string dir_;        // always ends in a separator
  std::string file_mask_;
  std::vector<Entry> entries_;
  platform::dos::Dir_Listing listing_;  // where the entries are (its own entries moved out)
  Picker_Colours colours_;
  // Entries per row. The value 1 also means the long view, and the code tests k_ == 1 for that
  // throughout.
  int k_ = 1;
  int rows_ = 8;
  int left_ = 13, right_ = 67, top_ = 5, bottom_ = 14;
  // Entry numbers start at 1, so the vector index is one less. Keep first_ at 1 plus a multiple of
  // k_, since Column_Of and the row arithmetic count from it, and keep current_ between first_ and
  // Last() whenever a page is drawn.
  int first_ = 1, current_ = 1;
  // The whole screen as it was before the box. It is also the source for clearing the old box in
  // Toggle_View and for giving back the status row in Show_Whole_Name, so it must be filled before
  // the first drawing.
  std::vector<uint8_t> saved_;
  Pick_Result result_;
};

bool Picker::Split_Mask() {
  std::string cwd = platform::dos::Current_Directory();
  if (cwd.empty()) return false;
  if (!Is_Sep(cwd.back())) cwd.push_back('/');
  size_t l = mask_.find_last_of("/\\");
  size_t colon = mask_.find(':');
  if (l == std::string::npos && colon == std::string::npos) {
    file_mask_ = mask_;
    dir_ = cwd;
  } else if (!mask_.empty() && Is_Sep(mask_.back())) {
    file_mask_ = "*.*";
    // The mask's own trailing separator is kept, so file names can be appended to dir_ directly.
    dir_ = mask_;
  } else if (l != std::string::npos || colon != 1) {
    size_t from = l == std::string::npos ? 0 : l + 1;
    file_mask_ = mask_.substr(from);
    dir_ = mask_.substr(0, from);
    if (dir_.empty()) dir_ = cwd;
  } else {
    // A drive and a mask: the drive's directory (its root here), else the current one.
    file_mask_ = mask_.substr(2);
    char d = mask_[0];
    if (d >= 'a' && d <= 'z') d = char(d - 32);
    std::string root = std::string(1, d) + ":/";
    int err = 0;
    // Only a drive that resolves without error is used. "a:*.txt" lists "A:/" if that resolves,
    // and otherwise looks for "*.txt" in the current directory.
    bool mapped = !platform::dos::Resolve_Path(root, &err).empty() && err == 0;
    dir_ = mapped ? root : cwd;
  }
  if (file_mask_.empty()) file_mask_ = "*.*";
  return true;
}

void Picker::Geometry() {
  const File_Picker_Settings& s = File_Picker();
  // The frame's two edges leave w - 1 cells inside: 53 in the long view, for the entry text and a
  // blank on either side, and exactly 14 per column in the brief view.
  int w = k_ == 1 ? 54 : k_ * 14 + 1;
  left_ = (platform::kScreenCols - w) / 2;
  right_ = left_ + w;
  top_ = s.top_row;
  rows_ = s.entry_rows;
  bottom_ = top_ + rows_ + 1;
  if (bottom_ > platform::kScreenRows) {
    bottom_ = platform::kScreenRows;
    // When the box would pass the bottom of the screen it gives up rows, so paging must use rows_
    // and not the configured count.
    rows_ = bottom_ - top_ - 1;
  }
}

// Draws the box and a waiting message, loads dir_ and then shows the first page. Geometry must
// have run, and the old entries are released first so that two listings need not be in memory
// together.
bool Picker::Read_Directory() {
  entries_.clear();
  entries_.shrink_to_fit();
  Draw_Box();
  // Bit 0x80 is the blink bit of a text-mode attribute, so the message blinks while the directory
  // is read.
  Put_Text(top_ + 1, left_ + 2, "Reading files", uint8_t(colours_.file | 0x80));
  bool complete = true;
  try {
    listing_ = platform::dos::List_Directory(dir_, file_mask_, false);
    entries_.reserve(listing_.entries.size());
    for (platform::dos::Dir_Entry& e : listing_.entries) {
      Entry en;
      en.dir = (e.attr & platform::dos::kDirectory) != 0;
      en.shown = Name_For_Screen(e.name);
      // The name is moved out of the listing here, so the screen form and the directory flag have
      // to be taken from e before this.
      en.found = std::move(e);
      entries_.push_back(std::move(en));
    }
    // Only the emptied entries go. The listing itself stays, because Draw_Entry passes it to
    // Entry_Details later.
    listing_.entries.clear();
    listing_.entries.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    complete = false;  // what was read so far stays
  }
  Draw_Title();
  if (!entries_.empty()) {
    first_ = current_ = 1;
    Draw_Page();
  } else {
    // As long as "Reading files", 13 cells with the trailing blank, so it overwrites that message
    // completely.
    Put_Text(top_ + 1, left_ + 2, "No files ... ", colours_.file);
  }
  return complete;
}

void Picker::Draw_Box() {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) {
      uint8_t ch = ' ', a = colours_.file;
      if (r == top_ || r == bottom_ || c == left_ || c == right_) a = colours_.frame;
      if (r == top_) ch = c == left_ ? 218 : c == right_ ? 191 : 196;
      else if (r == bottom_) ch = c == left_ ? 192 : c == right_ ? 217 : 196;
      else if (c == left_ || c == right_) ch = 179;
      Put_Cell(r, c, ch, a);
    }
}

void Picker::Draw_Title() {
  std::string t = Name_For_Screen(dir_ + file_mask_);
  int room = right_ - left_ - 2;
  // The end of the path is the useful part, so the start is cut. With room for 52 cells, a longer
  // title shows the marker and its last 51 characters.
  if (int(t.size()) > room) t = std::string(1, char(kTitleMarker)) + t.substr(t.size() - size_t(room - 1));
  Put_Text(top_, left_ + 2, t, colours_.frame);
}

// Draws entry i at its place on the current page. The cell is worked out from first_, so i must
// belong to that page; numbers outside the list are ignored.
void Picker::Draw_Entry(int i, bool bar) {
  if (i < 1 || i > n()) return;
  Entry& e = entries_[size_t(i - 1)];
  if (k_ == 1 && !e.details) {
    platform::dos::Entry_Details(listing_, &e.found);
    e.details = true;
  }
  std::string text = k_ == 1 ? Long_Text(e.shown, e.dir, e.found.size, e.found.mtime, e.found.attr)
                             : Fit(e.shown, kEntryCells);
  text = " " + text + " ";
  // With first_ 16 and 5 columns, entry 23 is 7 places on: second row, third column.
  int row = top_ + 1 + (i - first_) / k_;
  int col = left_ + 1 + Column_Of(i) * 14;
  uint8_t a = bar ? colours_.bar : e.dir ? colours_.dir : colours_.file;
  for (size_t j = 0; j < text.size() && col + int(j) < right_; ++j) Put_Cell(row, col + int(j), uint8_t(text[j]), a);
}

void Picker::Draw_Page() {
  for (int r = top_ + 1; r < bottom_; ++r)
    for (int c = left_ + 1; c < right_; ++c) Put_Cell(r, c, ' ', colours_.file);
  int last = Last();
  for (int i = first_; i <= last; ++i)
    if (i != current_) Draw_Entry(i, false);
  // The entry under the bar is drawn last, and only once, in the bar's colours.
  Draw_Entry(current_, true);
  Show_Whole_Name();
}

// The status row shows the whole name of the entry under the bar when the entry cuts it.
void Picker::Show_Whole_Name() {
  const int row = platform::kScreenRows;
  // Needs a non-empty list. Draw_Page and Move_Bar both end here, so neither may be called without
  // entries.
  const Entry& e = entries_[size_t(current_ - 1)];
  if (e.shown.size() <= size_t(kEntryCells)) {
    // A short name puts the saved bottom row back, which removes a long name left there by the
    // previous entry.
    std::memcpy(platform::Video_Memory() + platform::Cell_Offset(row, 1), saved_.data() + platform::Cell_Offset(row, 1),
                platform::kRowBytes);
    return;
  }
  std::string t = " " + e.shown;
  for (int c = 1; c <= platform::kScreenCols; ++c)
    Put_Cell(row, c, c <= int(t.size()) ? uint8_t(t[size_t(c - 1)]) : ' ', colours_.frame);
}

// Only for a target on the current page, because just two entries are redrawn. The old one must be
// drawn before current_ changes, or its bar would stay on the screen.
void Picker::Move_Bar(int to) {
  Draw_Entry(current_, false);
  current_ = to;
  Draw_Entry(current_, true);
  Show_Whole_Name();
}

// Callers set current_ first, since the redraw places the bar by it. Moving by whole rows keeps
// the columns aligned.
void Picker::Scroll_Rows(int rows) {
  first_ = std::max(1, first_ + rows * k_);
  Draw_Page();
}

// The page that ends with entry N.
void Picker::Fill_Back_From_End() {
  int N = n();
  if (k_ == 1) first_ = N - rows_ + 1;
  else first_ = N - k_ * (rows_ - 1) - N % k_ + 1;
  first_ = std::max(1, first_);
}

void Picker::Toggle_View() {
  k_ = k_ == 1 ? File_Picker().brief_columns : 1;
  // The two views differ in width, so the old box is wiped with the saved screen before the new
  // size is computed.
  std::memcpy(platform::Video_Memory(), saved_.data(), saved_.size());
  Geometry();
  int N = n(), page = Page();
  // Pages from the top until the one holding the current entry; the last page ends with N.
  first_ = 1;
  for (;;) {
    if (std::min(first_ + page - 1, N) == N) {
      if (N - (page - 1) > 0) {
        first_ = N - (page - 1);
        // Rows stay aligned: the first entry of a row is 1 + a multiple of K.
        first_ += ((1 - first_) % k_ + k_) % k_;
      }
      break;
    }
    if (current_ < first_ + page) break;
    first_ += page;
  }
  Draw_Box();
  Draw_Title();
  Draw_Page();
}

// A file fills result_ and ends the picker. A directory changes dir_ and loads it, and the loop in
// Run carries on with the new entries.
bool Picker::Choose() {
  const Entry& e = entries_[size_t(current_ - 1)];
  if (!e.dir) {
    // Uses the disk name, as the screen form may have replaced characters and would not open the
    // file.
    result_.path = dir_ + e.found.name;
    result_.status = pick::Chosen;
    return true;
  }
  if (e.found.name == "..") {
    std::string d = dir_;
    while (!d.empty() && Is_Sep(d.back())) d.pop_back();
    size_t s = d.find_last_of("/\\");
    std::string last = s == std::string::npos ? d : d.substr(s + 1);
    // "C:/DOS/GAMES/" loses its last part and becomes "C:/DOS/", and "src/" becomes "./". When the
    // last part is "..", "." or a bare drive there is no name to remove, so a step up is appended:
    // "../" becomes "../../".
    if (last == ".." || last == "." || last.empty() || (last.size() == 2 && last[1] == ':'))
      dir_ += "../";  // a relative directory: its parent is one step further up
    else if (s != std::string::npos)
      dir_ = d.substr(0, s + 1);
    else
      dir_ = d.size() > 2 && d[1] == ':' ? d.substr(0, 2) + "/" : "./";
  } else {
    dir_ += e.found.name + "/";
  }
  // This clears entries_, so e refers to nothing afterwards and must not be used below.
  Read_Directory();  // memory running out leaves a partial listing
  return false;
}

// Down a row (by k_) or right an entry (by 1), scrolling at the page's end.
void Picker::Forward(int by) {
  if (current_ + by > n()) return;
  if (current_ + by > Last()) {
    current_ += by;
    Scroll_Rows(1);
  } else {
    Move_Bar(current_ + by);
  }
}

void Picker::Back(int by) {
  if (current_ - by < 1) return;
  if (current_ - by < first_) {
    current_ -= by;
    Scroll_Rows(-1);
  } else {
    Move_Bar(current_ - by);
  }
}

void Picker::Row_Start() {
  if (k_ > 1) {
    Move_Bar(current_ - Column_Of(current_));
  } else if (first_ > 1) {
    current_ = first_ = 1;
    Draw_Page();
  } else {
    Move_Bar(1);
  }
}

void Picker::Row_End() {
  const int last = Last();
  if (k_ > 1) {
    Move_Bar(std::min(current_ - Column_Of(current_) + k_ - 1, last));
  } else if (n() > last) {
    current_ = n();
    first_ = std::max(1, n() - rows_ + 1);
    Draw_Page();
  } else {
    Move_Bar(n());
  }
}

void Picker::Page_Up() {
  if (current_ <= 1) return;
  first_ = std::max(1, first_ - Page());
  current_ = std::max(1, current_ - Page());
  Draw_Page();
}

void Picker::Page_Down() {
  if (current_ >= n()) return;
  const int last = Last();
  if (last >= n()) {
    Move_Bar(std::min(current_ + Page(), last));
    return;
  }
  first_ += Page();
  current_ += Page();
  if (first_ + Page() - 1 > n()) Fill_Back_From_End();
  current_ = std::clamp(current_, first_, Last());
  Draw_Page();
}

void Picker::First_Entry() {
  if (current_ <= 1) return;
  if (first_ > 1) {
    current_ = first_ = 1;
    Draw_Page();
  } else {
    Move_Bar(1);
  }
}

void Picker::Last_Entry() {
  if (current_ >= n()) return;
  if (n() > Last()) {
    current_ = n();
    Fill_Back_From_End();
    Draw_Page();
  } else {
    Move_Bar(n());
  }
}

bool Picker::Act(int key) {
  switch (key) {
    case key::Down:
    case platform::kMouseDown: Forward(k_); break;
    case key::Up:
    case platform::kMouseUp: Back(k_); break;
    case key::Right: Forward(1); break;
    case key::Left: Back(1); break;
    case platform::kMouseRight:
      if (Column_Of(current_) != k_ - 1 && current_ < Last()) Move_Bar(current_ + 1);
      break;
    case platform::kMouseLeft:
      if (k_ > 1 && Column_Of(current_) != 0) Move_Bar(current_ - 1);
      break;
    case key::Home: Row_Start(); break;
    case key::End: Row_End(); break;
    case key::PgUp: Page_Up(); break;
    case key::PgDn: Page_Down(); break;
    case key::Ctrl_Home: First_Entry(); break;
    case key::Ctrl_End: Last_Entry(); break;
    case key::Space: Toggle_View(); break;
    case key::Enter:
    case platform::kMouseLeftButton: return Choose();
    case key::Esc:
    case platform::kMouseRightButton:
      result_ = Pick_Result{{}, pick::Cancelled};
      return true;
    default: break;
  }
  return false;
}

Pick_Result Picker::Run() {
  try {
    saved_.assign(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
  } catch (const std::bad_alloc&) {
    return Pick_Result{{}, pick::No_Memory};
  }
  Cursor_Save cursor = Save_Cursor();
  platform::Hide_Cursor();
  auto restore = [&] {
    std::memcpy(platform::Video_Memory(), saved_.data(), saved_.size());
    Restore_Cursor(cursor);
  };
  if (!Split_Mask()) {
    Restore_Cursor(cursor);
    return Pick_Result{{}, pick::No_Current_Directory};
  }
  k_ = File_Picker().start_long ? 1 : File_Picker().brief_columns;
  Geometry();
  if (!Read_Directory()) {
    restore();
    return Pick_Result{{}, pick::No_Memory};
  }
  result_ = Pick_Result{{}, pick::Nothing_To_Show};
  platform::Mouse_Movement_Scope movement(File_Picker().mouse_columns);
  while (!entries_.empty()) {
    int key = platform::Key_Number(platform::Read_Key());
    if (key >= 'a' && key <= 'z') key -= 32;
    if (Act(key)) break;
  }
  restore();
  if (result_.status != pick::Chosen) result_.path.clear();
  return result_;
}

// ---- the name entry ----

bool& Typing_Locked() { return Settings().name_typing_locked; }

void Last_Line(std::string_view text) {
  int row = platform::kScreenRows;
  uint8_t a = platform::Is_Monochrome_Adapter() ? 0x70 : 0x1E;
  for (int c = 1; c <= platform::kScreenCols; ++c) Put_Cell(row, c, ' ', 0x07);
  Put_Text(row, 1, text, a);
}

// True for ASCII blanks, punctuation and symbols below 'a', including the dot, hyphen and
// underscore. A dot is refused because the caller adds the extension itself.
bool Forbidden(uint8_t c) { return (c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96); }

}  // namespace

const File_Picker_Settings& File_Picker() {
  static const File_Picker_Settings s;
  return s;
}

Pick_Result Pick_File(std::string_view mask) { return Picker(mask).Run(); }

// Turns UTF-8 into one screen byte per character, so the result's length is its width in cells. A
// character without a screen code becomes '?', and a byte that does not start a complete sequence
// is copied as it is.
std::string Name_For_Screen(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    uint8_t b = uint8_t(name[i]);
    // The lead byte's top bits give the length, and 0 marks a byte that cannot start a sequence.
    // For C3 A9 the length is 2, and 3 shifted by 6 bits plus 0x29 makes U+00E9.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t u = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    bool ok = len > 1 && i + size_t(len) <= name.size();
    for (int j = 1; ok && j < len; ++j) {
      uint8_t c = uint8_t(name[i + size_t(j)]);
      if ((c >> 6) != 2) ok = false;
      u = (u << 6) | (c & 0x3F);
    }
    if (len == 1) {
      out.push_back(char(b));  // control bytes show as their glyphs, never as controls
      ++i;
    } else if (ok) {
      int code = platform::cp437::Code_Of(u);
      // A longer sequence that decodes to plain ASCII, such as C1 81 for 'A', is not accepted as
      // that letter and shows '?'.
      out.push_back(u >= 0x80 && code > 0 ? char(code) : '?');
      i += size_t(len);
    } else {
      out.push_back(char(b));
      ++i;
    }
  }
  return out;
}

Picker_Entry_Text Picker_Entry_Texts(std::string_view name, bool directory, int64_t size, int64_t mtime,
                                     uint8_t attr) {
  std::string shown = Name_For_Screen(name);
  return {Fit(shown, kEntryCells), Long_Text(shown, directory, size, mtime, attr)};
}

bool Name_Typing_Locked() { return Typing_Locked(); }

namespace {

// The name field being edited: its cells on the screen, the text, the typing position and
// the pointer character (16) that marks it.
struct Name_Field {
  Name_Field(int screen_row, int screen_col, int max) : srow(screen_row), scol(screen_col), maximum(max) {}
  const int srow, scol, maximum;
  std::string t;
  int pos = 0, len = 0;
  int pointer = -1;  // the cell showing the pointer, -1 none

  void Cell(int p, uint8_t ch, uint8_t a = 0x70) const {
    if (p >= 0 && p < maximum) Put_Cell(srow, scol + p, ch, a);
  }
  void Cursor_At(int p, int first, int last) const {
    platform::Set_Cursor_Position(srow, scol + p);
    Set_Cursor_Shape(first, last);
  }
  void Show_Pointer(int p) {
    Cell(p, 16);
    pointer = p;
  }
  void Erase_Pointer() {
    if (pointer >= 0) Cell(pointer, ' ');
    pointer = -1;
  }

  // A printable key typed at the position; true when it filled the field.
  bool Type(int k) {
    ++pos;
    if (pos > len) ++len;
    t[size_t(pos - 1)] = char(k);
    Cell(pos - 1, uint8_t(k));
    if (pointer == pos - 1) pointer = -1;  // typed over
    if (pos < maximum) {
      Show_Pointer(pos);
      platform::Hide_Cursor();
    }
    return pos >= maximum;
  }

  // The editing keys.
  void Edit(int k) {
    switch (k) {
      case key::Backspace:
        if (len > 0 && pos > 0) {
          t[size_t(pos - 1)] = ' ';
          if (pointer == pos) Erase_Pointer();
          Cell(pos - 1, 17);
          --pos;
          --len;
        }
        break;
      case key::Ctrl_Y:
        t.assign(size_t(maximum), ' ');
        pos = len = 0;
        for (int p = 0; p < maximum; ++p) Cell(p, ' ');
        Show_Pointer(0);
        break;
      case key::Home:
        Erase_Pointer();
        pos = 0;
        Cursor_At(0, 10, 13);
        break;
      case key::End:
        pos = len;
        if (len < maximum) Show_Pointer(len);
        else Cursor_At(len - 1, 1, 13);
        break;
      case key::Left:
        if (pos > 0) platform::Set_Cursor_Position(srow, scol + --pos);
        break;
      case key::Right:
        if (pos < len) platform::Set_Cursor_Position(srow, scol + ++pos);
        break;
      case key::Ins:
        Typing_Locked() = !Typing_Locked();
        if (Typing_Locked()) platform::Hide_Cursor();
        else Cursor_At(std::min(pos, maximum - 1), 1, 13);
        break;
      default:
        break;
    }
  }
};

}  // namespace

int Edit_Name_Field(int row, int column, std::string& text, int maximum) {
  if (maximum < 1) maximum = 1;
  if (int(text.size()) > maximum) text.resize(size_t(maximum));
  const crt::CrtState& w = crt::Crt();
  Name_Field field(w.win_top + row - 1, w.win_left + column - 1, maximum);
  platform::Hide_Cursor();
  for (int p = 0; p < maximum; ++p) field.Cell(p, p < int(text.size()) ? uint8_t(text[size_t(p)]) : ' ');
  if (text.empty()) field.Cell(0, 4);
  else field.Cursor_At(0, 10, 13);
  field.t = text + std::string(size_t(maximum) - text.size(), ' ');
  field.len = int(text.size());
  int ending = key::Enter;
  for (;;) {
    int k = platform::Key_Number(platform::Read_Key());
    if (k == key::Tab || k == key::Enter || k == key::Esc || k == key::F1 || k == key::Up || k == key::Down) {
      ending = k;
      break;
    }
    if (k < 32 || k > 126) {
      field.Edit(k);
    } else if (!Typing_Locked() && field.Type(k)) {
      // The field is full: as Enter. What came with the last character (typed on quickly,
      // or pasted) belongs to the name, not to the menu that follows.
      platform::Flush_Type_Ahead();
      ending = key::Enter;
      break;
    }
  }
  text = field.t.substr(0, size_t(field.len));
  for (int p = 0; p < maximum; ++p) field.Cell(p, p < field.len ? uint8_t(text[size_t(p)]) : ' ', 0x0A);
  return ending;
}

void Enter_New_File_Name(std::string& name, std::string_view extension) {
  // Esc or a refused name gives back this copy, so the caller's name then comes back cut to eight
  // characters.
  std::string old = name.substr(0, 8);
  std::string typed;
  const int last = platform::kScreenRows;
  Fill_Rows(0, last - 1, 177, 0x04);
  Last_Line("Enter the new file name and then press ENTER or hit ESC.");
  crt::Text_Attr(0x07);
  std::string title = "Enter file name  [" + name + "]  or ESC to select";
  // The limit keeps the box on the screen: 70 characters give h = 35, so the box starts at column
  // 2 and the title at column 5.
  if (title.size() > 70) title = title.substr(0, 70);
  int h = int(title.size()) / 2;
  Shadow_Box(3, 37 - h, 5, h + 43, 2);
  Put_Text(4, 37 - h + 3, title, crt::Text_Attr());
  // The name box.
  for (int r = 15; r <= 17; ++r)
    for (int c = 34; c <= 46; ++c) {
      uint8_t ch = ' ';
      if (r == 15) ch = c == 34 ? 218 : c == 46 ? 191 : 196;
      else if (r == 17) ch = c == 34 ? 192 : c == 46 ? 217 : 196;
      else if (c == 34 || c == 46) ch = 179;
      Put_Cell(r, c, ch, r == 16 && c > 34 && c < 46 ? 0x07 : 0x0F);
    }
  crt::Window(35, 16, 45, 16);
  crt::Text_Attr(0x07);
  // Column 2 of a window starting at 35 is screen column 36, so the eight cells fill 36 to 43
  // inside the box just drawn. The window must be set before this call, which reads it to place
  // the field.
  int ending = Edit_Name_Field(1, 2, typed, 8);
  // Back to the full screen, so that the closing Clr_Scr clears everything and not just the name
  // box.
  crt::Window(1, 1, platform::kScreenCols, platform::kScreenRows);
  if (std::any_of(typed.begin(), typed.end(), [](char c) { return Forbidden(uint8_t(c)); })) {
    Last_Line(" INVALID FILENAME");
    platform::Delay(500);
    name = old;
    return;
  }
  name = ending == key::Esc ? old : typed + std::string(extension);
  platform::Hide_Cursor();
  crt::Text_Attr(0x07);
  crt::Clr_Scr();
}

}  // namespace ui
