// A small program of the screen layer: framed windows in every border style, coded and
// highlighted text, and a packed screen in a scrolling view.
//   PgUp/PgDn/Up/Down scroll the view, W opens the next window, C closes the top one,
//   R ends with a run-time error, Esc ends.
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/screen.h"
#include "ui/startup.h"

namespace {

// A packed screen of 30 rows of width 40: one fixed row above, 28 scrolling rows, one below.
std::vector<uint8_t> Packed_Sample() {
  std::vector<uint8_t> p = {0x1F};
  // Text goes in byte for byte, so it must not hold 0 or 255, which open a colour code and a run.
  auto text = [&](const std::string& s) { p.insert(p.end(), s.begin(), s.end()); };
  auto colour = [&](uint8_t k) { p.push_back(0), p.push_back(k); };
  // A run is three bytes: 255, the count, the character. The count has one byte, so n must not
  // pass 255.
  auto run = [&](int n, uint8_t ch) { p.push_back(255), p.push_back(uint8_t(n)), p.push_back(ch); };
  colour(0x4F);
  text(" HEADER ");
  run(32, 0xCD);
  for (int r = 1; r <= 28; ++r) {
    colour(0x1E);
    std::string line = " Row " + std::to_string(r);
    text(line);
    colour(0x1F);
    // Dots fill each row to exactly 40 cells, as no row separator is written: " Row 9" takes 34
    // dots, " Row 10" takes 33. A wrong count would shift every later row.
    run(40 - int(line.size()), '.');
  }
  colour(0x70);
  run(40, ' ');
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [] {
    ui::Start_Library();
    namespace crt = platform::crt;
    crt::Text_Attr(0x07);
    crt::Clr_Scr();
    int mode = platform::Video().mode;
    // The explicit length 2 keeps the leading zero byte; built from the bare literal, the string
    // would be empty.
    ui::Write_Coded(1, 1, 80, std::string("\0\x1E", 2) + " FRAME DEMO  mode " + std::to_string(mode) +
                                  "  role3 " + std::to_string(ui::Role(3)) + std::string("\0\x4F", 2) + " 4F ");
    crt::GotoXY(1, 2);
    crt::Text_Attr(0x07);
    ui::Write_Highlighted("Keys: ~PgUp PgDn~ scroll, ~W~ window, ~C~ close, ~Esc~ end", 0x0F);
    // Background c with foreground 15 - c: c = 1 gives 0x1E, c = 15 gives 0xF0.
    for (int c = 0; c < 16; ++c) platform::Put_Cell(3, 1 + c, uint8_t(0xB0 + c), uint8_t(c << 4 | (15 - c)));

    std::vector<uint8_t> packed = Packed_Sample();
    ui::Screen_Image img;
    img.width = 40;
    img.rows = 30;
    img.cells.assign(size_t(img.width) * img.rows * 2, 0);
    ui::Expand_Screen(packed.data(), img.cells.data(), packed.size(), img.cells.size());
    // A reference to the shared view, which Draw_View and Scroll_View use without arguments.
    ui::View& v = ui::Screen().view;
    v.width = 40;
    v.rows_above = 1;
    v.rows_below = 1;
    v.scrolling_rows = 28;
    v.visible_rows = 10;
    v.current_row = 1;
    v.top_row = 6;
    v.left_col = 3;
    v.image = img.cells.data();
    // Skips the fixed top row, 40 cells of two bytes, so it must agree with rows_above. Both
    // pointers go into img.cells, which must not be resized while the view is in use.
    v.scroll_start = img.cells.data() + img.width * 2;
    v.hints = true;
    v.shadow = true;
    ui::Draw_View();

    int next_style = 1;
    for (;;) {
      platform::Key k = platform::Read_Key();
      if (k.ch == 27) break;
      if (k.ch == 0) {
        switch (k.scan) {
          case platform::scan::Up: ui::Scroll_View(-1); break;
          case platform::scan::Down: ui::Scroll_View(1); break;
          case platform::scan::PgUp: ui::Scroll_View(-v.visible_rows); break;
          case platform::scan::PgDn: ui::Scroll_View(v.visible_rows); break;
          default: break;
        }
        continue;
      }
      // Clearing bit 0x20 folds lower case to upper: 'w' (0x77) becomes 'W' (0x57).
      char c = char(k.ch & 0xDF);
      if (c == 'W' && next_style <= 6) {
        // Each window steps 2 right and 3 down. Style 6 spans columns 54 to 78 and rows 19 to 24,
        // still inside an 80 by 25 screen.
        int left = 44 + (next_style - 1) * 2, top = 4 + (next_style - 1) * 3;
        ui::Open_Window(left, top, left + 24, top + 5, next_style, uint8_t(0x1E + next_style * 0x10),
                        "Style " + std::to_string(next_style));
        crt::Text_Attr(uint8_t(0x1E + next_style * 0x10));
        crt::Write_Ln("Border style " + std::to_string(next_style));
        crt::Write("text wraps inside its window");
        ++next_style;
      } else if (c == 'C' && ui::Window_Depth() > 0) {
        ui::Close_Window();
        // Stepping back lets the next W reopen the same style in the same place.
        --next_style;
      } else if (c == 'R') {
        platform::Run_Time_Failure(101);
      }
    }
    return 0;
  });
}
