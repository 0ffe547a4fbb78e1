#include "platform/terminal_output.h"

#include "platform/video.h"

namespace platform {

namespace {

void Add(std::string& params, int n) {
  if (!params.empty()) params.push_back(';');
  params += std::to_string(n);
}

// The parameters that give pen from the terminal's defaults ("" is the reset itself).
std::string Whole(const Pen& p) {
  std::string s;
  if (p.bold) Add(s, 1);
  if (p.underline) Add(s, 4);
  if (p.blink) Add(s, 5);
  if (p.reverse) Add(s, 7);
  if (p.invisible) Add(s, 8);
  if (p.fg >= 0) Add(s, p.fg);
  if (p.bg >= 0) Add(s, p.bg);
  return s.empty() ? s : "0;" + s;
}

// The parameters that change from into to.
std::string Changes(const Pen& from, const Pen& to) {
  std::string s;
  auto flag = [&s](bool was, bool is, int on, int off) {
    if (was != is) Add(s, is ? on : off);
  };
  flag(from.bold, to.bold, 1, 22);
  flag(from.underline, to.underline, 4, 24);
  flag(from.blink, to.blink, 5, 25);
  flag(from.reverse, to.reverse, 7, 27);
  flag(from.invisible, to.invisible, 8, 28);
  if (from.fg != to.fg) Add(s, to.fg < 0 ? 39 : to.fg);
  if (from.bg != to.bg) Add(s, to.bg < 0 ? 49 : to.bg);
  return s;
}

}  // namespace

void Ansi_Writer::Set_Pen(const Pen& pen) {
  if (pen_known_ && pen == pen_) return;
  std::string params = Whole(pen);  // "": the reset alone
  if (pen_known_) {
    std::string change = Changes(pen_, pen);
    if (change.size() < params.size()) params = std::move(change);
  }
  out_ += "\x1b[";
  out_ += params;
  out_ += 'm';
  pen_ = pen;
  pen_known_ = true;
}

void Ansi_Writer::Clear(const Pen& pen) {
  Set_Pen(pen);
  out_ += "\x1b[H\x1b[2J";  // erased in the background colour
  row_ = col_ = 1;
}

void Ansi_Writer::Move(int row, int col) {
  if (row_ == row && col_ == col) return;
  std::string to;
  if (row_ == row && col_ > 0) {
    // Along the row: forward by a count, or to the column.
    std::string forward = col > col_ ? "\x1b[" + (col - col_ == 1 ? std::string() : std::to_string(col - col_)) + "C"
                                     : std::string();
    std::string column = "\x1b[" + (col == 1 ? std::string() : std::to_string(col)) + "G";
    to = !forward.empty() && forward.size() <= column.size() ? forward : column;
  }
  std::string absolute = "\x1b[" + (row == 1 && col == 1 ? std::string()
                                    : col == 1          ? std::to_string(row)
                                                        : std::to_string(row) + ";" + std::to_string(col)) +
                         "H";
  if (to.empty() || absolute.size() < to.size()) to = absolute;
  out_ += to;
  row_ = row;
  col_ = col;
}

void Ansi_Writer::Cell(int row, int col, const Pen& pen, std::string_view glyph) {
  Move(row, col);
  Set_Pen(pen);
  out_ += glyph;
  // After the last column the terminal waits to wrap: where the cursor is then is not sure.
  if (col >= kScreenCols) row_ = col_ = 0;
  else ++col_;
}

}  // namespace platform
