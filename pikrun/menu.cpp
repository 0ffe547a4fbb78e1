// The batch menu: building it, the key loop with clock and time-outs, the password prompt.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pikrun/pikrun.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "ui/command_line.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace pikrun {

namespace crt = platform::crt;

namespace {

std::string g_last_error;

uint8_t Up_Case(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

// Writes text into video memory from (row, col), cut at the right edge.
void Put_Text(int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) {
    if (col > platform::kScreenCols) break;
    platform::Put_Cell(row, col++, uint8_t(c), attr);
  }
}

void Fill_Cells(int row, int first, int last, uint8_t attr) {
  for (int c = first; c <= last; ++c) platform::Put_Cell(row, c, ' ', attr);
}

// Writes text at the cursor, on a line of its own.
void Write_On_Own_Line(const std::string& text) {
  platform::VideoState& v = platform::Video();
  int row = v.cursor_row, col = v.cursor_col;
  crt::Window(1, 1, 80, 25);
  platform::Set_Cursor_Position(row, col);
  if (col > 1) crt::Write_Ln();
  crt::Write(text);
}

[[noreturn]] void Quick_End(const std::string& text) {
  g_last_error = text;
  Write_On_Own_Line(text);
  platform::Halt(0);
}

// Seconds since `start` (seconds since midnight), across midnight.
double Elapsed_Since(double start) {
  double e = platform::Seconds_Since_Midnight() - start;
  if (e < 0) e += 24 * 3600.0;
  return e;
}

struct Clock_State {
  bool chime_armed = true;
};
Clock_State& Clock() {
  static Clock_State c;
  return c;
}

void Show_Clock(uint8_t attr) {
  platform::DateTime t = platform::Now();
  std::string text = Clock_Text(t.hour, t.minute, t.second);
  std::string shown = text;
  shown.resize(8, ' ');  // "9:59:59" after "10:00:00" leaves nothing behind
  Put_Text(1, 72, shown, attr);
  Clock_State& c = Clock();
  if (text.find("00:00") != std::string::npos || text.find("30:00") != std::string::npos) {
    if (c.chime_armed) {
      c.chime_armed = false;
      Chime();
    }
  } else if (text.find("00:01") != std::string::npos || text.find("30:01") != std::string::npos) {
    c.chime_armed = true;
  }
}

// Milliseconds to the next whole second of the clock.
double Ms_To_Next_Second() {
  platform::DateTime t = platform::Now();
  return 1000.0 - t.hundredths * 10.0 + 5.0;
}

std::string Free_Disk_Text() {
  int64_t bytes = platform::dos::Free_Space(0);
  if (bytes < 0) return {};
  int64_t kb = bytes / 1024;
  char buf[32];
  if (kb < 1000)
    std::snprintf(buf, sizeof buf, "%lldK", (long long)kb);
  else
    std::snprintf(buf, sizeof buf, "%5.1fM", double(kb) / 1024.0);
  return buf;
}

}  // namespace

// Waits up to ms real milliseconds for a key. The time-outs and the blanker count
// wall-clock seconds, so PLG_TIME_SCALE does not shorten them.
bool Wait_Key_Real(double ms) {
  if (ms < 1) ms = 1;
  return platform::Wait_For_Key_Real(int(std::ceil(std::min(ms, 3600000.0))));
}

std::string Clock_Text(int hour, int minute, int second) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", hour, minute, second);
  return buf;
}

void Chime() {
  ui::Tone_Pattern(1, 200, 10, 1, 4500, 1, 2500, 1, 4000, 3);
  ui::Tone_Pattern(1, 10, 10, 1, 1500, 1, 2500, 1, 1500, 3);
}

void Error_End(const std::string& text) {
  g_last_error = std::string("GOSH, AN ERROR! ") + char(16) + " " + text;
  crt::Text_Color(15);
  Write_On_Own_Line(g_last_error);
  platform::Delay(2000);
  crt::Text_Attr(0x07);
  ui::Set_Cursor_Shape(8, 13);
  platform::Halt(0);
}

const std::string& Last_Error_Text() { return g_last_error; }

namespace {

struct Menu_Box {
  int top, x, longest;
  const Menu_Items& items;
  // Item k's row inside the box: a blank and the text, in attr.
  void Draw(int k, uint8_t attr) const {
    int row = top + k - 1;
    Fill_Cells(row, x + 1, x + longest + 2, attr);
    Put_Text(row, x + 1, " " + items.text[size_t(k - 1)], attr);
  }
};

// The key loop under the bar; returns the choice (0 for Esc).
int Choose(const Settings& s, const Menu_Box& box, const std::array<std::string, kMaxItems>& descriptions) {
  const int n = box.items.count;
  // A default beyond the last item puts the bar on the last one.
  const int default_item = std::min(s.default_item, n);
  const bool blanker = s.blank_seconds > 0 && s.wait_seconds == 0;
  int current = default_item;
  box.Draw(current, s.bar_attr);
  // Keys typed while the menu was being built are dropped; those typed while it waits are
  // the answer, however many arrive at once.
  platform::Flush_Type_Ahead();
  for (;;) {
    // The idle time is counted from each key.
    double start = platform::Seconds_Since_Midnight();
    for (;;) {
      double elapsed = Elapsed_Since(start);
      if (s.wait_seconds > 0 && elapsed > s.wait_seconds) return default_item;
      if (blanker && elapsed > double(s.blank_seconds)) {
        Screen_Blanker(s);
        platform::Flush_Type_Ahead();
        start = platform::Seconds_Since_Midnight();
        continue;
      }
      Show_Clock(s.menu_attr);
      double wait_ms = Ms_To_Next_Second();
      if (s.wait_seconds > 0) wait_ms = std::min(wait_ms, (s.wait_seconds - elapsed) * 1000.0 + 10.0);
      if (blanker) wait_ms = std::min(wait_ms, (double(s.blank_seconds) - elapsed) * 1000.0 + 10.0);
      if (Wait_Key_Real(wait_ms)) break;
    }

    platform::Key key = platform::Read_Key();
    if (key.ch != 0) {
      uint8_t c = Up_Case(key.ch);
      size_t hot = box.items.hot_letters.find(char(c));
      if (hot != std::string::npos && int(hot) < n) return int(hot) + 1;
      if (c == 13) return current;
      if (c == 27) return 0;
    } else if (key.scan == platform::scan::Up || key.scan == platform::scan::Down) {
      box.Draw(current, s.menu_attr);
      if (key.scan == platform::scan::Up)
        current = current == 1 ? n : current - 1;
      else
        current = current == n ? 1 : current + 1;
      box.Draw(current, s.bar_attr);
    }
    if (!descriptions[0].empty()) {
      // The whole row: a long free-space figure reaches the last column.
      Fill_Cells(25, 1, 80, s.menu_attr);
      Put_Text(25, 1, descriptions[size_t(current - 1)].substr(0, size_t(kDescriptionWidth)), s.menu_attr);
    }
  }
}

}  // namespace

int Run_Menu(const Settings& s, const Menu_Items& items, const std::array<std::string, kMaxItems>& descriptions) {
  if (items.count < 2) Quick_End("GOSH, AN ERROR:  What kinda menu has only one item?  It's not a pikmenu.");
  const int n = items.count;
  ui::Set_Cursor_Shape(0);

  Fill_Cells(1, 1, 80, s.menu_attr);
  Put_Text(1, 1, s.header, s.menu_attr);
  Fill_Cells(25, 1, 80, s.menu_attr);
  Put_Text(25, 1, "               Use Up-Down arrow keys to select    ESC exits", s.menu_attr);
  if (s.show_memory) {
    long long kb = (long long)(platform::dos::Largest_Free_Block() / 1024) + 75;
    Put_Text(25, 2, std::to_string(kb) + "K", s.menu_attr);
  }
  if (s.show_disk) {
    std::string d = Free_Disk_Text();
    // Large Linux disks give longer figures: they end at column 80 at the latest.
    Put_Text(25, std::min(73, 81 - int(d.size())), d, s.menu_attr);
  }

  int longest = 0;
  for (int k = 0; k < n; ++k) longest = std::max(longest, int(items.text[size_t(k)].size()));
  if (longest == 0) Quick_End("PIK_MENU error.  (There are no options!)   Long = 0 ");

  const int top = 12 - n / 2;
  const int x = 40 - longest / 2;
  ui::Status_Lines().box_attr = s.menu_attr;
  ui::Shadow_Box(top - 1, x, top + n, x + longest + 3, s.frame);
  crt::Window(1, 1, 80, 25);

  const Menu_Box box{top, x, longest, items};
  for (int k = 1; k <= n; ++k) box.Draw(k, s.menu_attr);
  int choice = Choose(s, box, descriptions);
  crt::Text_Attr(0x07);
  ui::Set_Cursor_Shape(3, 13);
  return choice;
}

bool Ask_Password(const std::string& password) {
  constexpr uint8_t kGrey = 0x07, kGreen = 0x0A, kRed = 0x0C, kYellow = 0x0E, kWhite = 0x0F;
  Fill_Cells(25, 1, 80, kGrey);
  // The block marks the typing position; a terminal's cursor on it would hide it.
  ui::Set_Cursor_Shape(0);
  Put_Text(25, 1, std::string("PASSWORD ") + char(16), kGreen);
  Put_Text(25, 12, "[", kRed);
  Put_Text(25, 17, "]", kRed);
  std::string text;
  bool given_up = false;  // Esc, or Enter before anything was typed
  for (;;) {
    for (int i = 0; i < kPasswordLength; ++i) {
      bool typed = i < int(text.size());
      platform::Put_Cell(25, 13 + i, typed ? '*' : (i == int(text.size()) ? 219 : ' '), typed ? kYellow : kWhite);
    }
    if (int(text.size()) == kPasswordLength) break;
    platform::Set_Cursor_Position(25, 13 + int(text.size()));
    platform::Key key = platform::Read_Key();
    uint8_t c = Up_Case(key.ch);
    if (key.ch == 0) continue;
    if (c == 8) {
      if (!text.empty()) text.pop_back();
    } else if (c == 13) {
      given_up = text.empty();
      break;
    } else if (c == 27) {
      given_up = true;
      break;
    } else if (Password_Key(c)) {
      text.push_back(char(c));
    }
  }
  if (given_up) return false;
  std::string escape = Escape_Word();
  if (!escape.empty() && text == escape) platform::Halt(0);
  return text == password;
}

int Batch_Menu() {
  crt::Write("LOADING");
  File_Switches files = Split_File_Switches(ui::Command_Line_Unit().params);
  ui::Start_Command_Line(files.switches);
  const Settings s = Read_Settings(files);
  ui::Start_Command_Line(files.rest);
  if (std::string why = Password_Problem(s.password); !why.empty()) Error_End(why);

  int choice = 0;
  for (;;) {
    platform::Flush_Type_Ahead();
    Menu_Items items;
    if (s.from_file) {
      switch (Items_From_File(s.menu_file, items)) {
        case Read_Result::Ok:
          break;
        case Read_Result::Not_Found:
          Error_End(s.menu_file + " not found.");
        case Read_Result::Not_Text:
          Error_End(s.menu_file + " is not a text file.");
        case Read_Result::Read_Error:
          Error_End(s.menu_file + " cannot be read.");
      }
    } else {
      items = Items_From_Command_Line();
    }
    Take_Hot_Letters(items);
    std::array<std::string, kMaxItems> descriptions{};
    if (s.has_descriptions) descriptions = Read_Descriptions(s.description_file, items.count, s.justification);
    ui::Fill_Rows(0, 24, s.fill_char, s.fill_attr);
    choice = Run_Menu(s, items, descriptions);
    if (s.password.empty() || Ask_Password(s.password)) break;
  }

  Exit_Effect(s.effect, s.effect_delay, s.sound_factor);
  crt::Text_Attr(0x07);
  ui::Set_Cursor_Shape(8, 13);
  crt::Window(1, 1, 80, 25);
  if (s.effect == 9) {
    platform::Keep_Screen_At_Exit(true);
    platform::Set_Cursor_Position(25, 1);
  } else {
    crt::Clr_Scr();
  }
  return choice;
}

}  // namespace pikrun
