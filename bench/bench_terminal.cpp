// Prints what the terminal backend sends and how fast it answers, driving the probe's menu
// (a full screen with a two-row bar) through the harness:
//   bytes of the first full screen, of moving the bar, of a showing with nothing changed,
//   and the time from a typed key to the settled screen;
// then the bytes of a bar move in PLGRUN's main menu and of one key typed into a form field,
// each beside the fewest bytes that show the same change and their ratio.
// Targets: a bar move under 300 bytes; nothing at all when nothing changed; the bar move in
// PLGRUN's menu within 1.1 times the fewest bytes, the key in a field within 1.2 times.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_colours.h"
#include "tests/harness/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bar of the probe's menu covers two rows from row 2 + at; the menu has 22 rows.
bool Bar_At(harness::Session& s, int at) { return s.Attr(2 + at, 10) == 0x70 && s.Attr(3 + at, 10) == 0x70; }

int Run(int width) {
  std::printf("menu bar %d columns wide:\n", width);
  harness::Session s({.argv = {harness::Test_Bin("term_probe"), "bar", std::to_string(width)}});
  if (!s.Wait_For_Text("READY") || !s.Wait_Idle()) {
    std::fprintf(stderr, "the probe did not start:\n%s", s.Describe().c_str());
    return 1;
  }
  size_t first = s.Output_Bytes();

  const int moves = 40;
  std::vector<size_t> move_bytes;
  std::vector<double> settle_ms;
  int at = 0;
  for (int i = 0; i < moves; ++i) {
    size_t before = s.Output_Bytes();
    at = (at + 2) % 22;
    auto sent = Clock::now();
    s.Send(harness::keys::Down);
    auto deadline = sent + std::chrono::seconds(5);
    while (!Bar_At(s, at) && Clock::now() < deadline) s.Pump(5);
    settle_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (!s.Wait_Idle()) {
      std::fprintf(stderr, "the probe did not settle:\n%s", s.Describe().c_str());
      return 1;
    }
    move_bytes.push_back(s.Output_Bytes() - before);
  }

  size_t before = s.Output_Bytes();
  for (int i = 0; i < 10; ++i) {
    s.Send("x");  // read, and the unchanged screen shown again
    s.Wait_Idle();
  }
  size_t unchanged = s.Output_Bytes() - before;

  std::sort(move_bytes.begin(), move_bytes.end());
  std::sort(settle_ms.begin(), settle_ms.end());
  auto median = [](const auto& v) { return v[v.size() / 2]; };
  std::printf("  first full screen:     %zu bytes\n", first);
  std::printf("  two-row bar move:      %zu bytes median, %zu max (target under 300)\n", median(move_bytes),
              move_bytes.back());
  std::printf("  nothing changed:       %zu bytes over 10 showings (target 0)\n", unchanged);
  std::printf("  key to settled screen: %.2f ms median, %.2f ms min, %.2f ms max (%d keys)\n", median(settle_ms),
              settle_ms.front(), settle_ms.back(), moves);
  s.Send(harness::keys::Esc);
  s.Wait_Exit();
  return 0;
}

// ---- the fewest bytes that show a change

struct Shot {
  std::vector<harness::Cell> cells;  // 25 rows of 80
  harness::Cursor cursor;
};

Shot Take(const harness::Session& s) {
  Shot shot;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) shot.cells.push_back(s.At(r, c));
  shot.cursor = s.Cursor_State();
  return shot;
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// ESC [ and the parameters of the SGR that turns style a into b (0 when they look the same).
int Sgr_Cost(const platform::colours::Style& a, const platform::colours::Style& b) {
  auto colour = [](int c, bool bg) { return c < 8 ? (bg ? 40 : 30) + c : (bg ? 100 : 90) + c - 8; };
  std::vector<int> params;
  if (a.bold != b.bold) params.push_back(b.bold ? 1 : 22);
  if (a.underline != b.underline) params.push_back(b.underline ? 4 : 24);
  if (a.blink != b.blink) params.push_back(b.blink ? 5 : 25);
  if (a.reverse != b.reverse) params.push_back(b.reverse ? 7 : 27);
  if (a.fg != b.fg) params.push_back(colour(b.fg, false));
  if (a.bg != b.bg) params.push_back(colour(b.bg, true));
  if (params.empty()) return 0;
  int n = 3 + int(params.size()) - 1;  // ESC [ ... m and the separators
  for (int p : params) n += Digits(p);
  return n;
}

// Cursor from (row, col) to (r, c): the shortest of CUP, CHA and CUF (0 when there).
int Move_Cost(int row, int col, int r, int c) {
  if (row == r && col == c) return 0;
  int cup = 3 + (r == 1 && c == 1 ? 0 : c == 1 ? Digits(r) : Digits(r) + 1 + Digits(c));
  if (row != r) return cup;
  int cha = 3 + (c == 1 ? 0 : Digits(c));
  int cuf = c > col ? 3 + (c - col == 1 ? 0 : Digits(c - col)) : 1 << 20;
  return std::min({cup, cha, cuf});
}

// The fewest bytes, written cell by cell in reading order from where the cursor stood and in
// the colours of the first cell changed (the best the terminal can be in): for each changed
// cell a move unless the cursor is there (or the unchanged cells between are rewritten when
// that is shorter), an SGR with only what differs, the character's UTF-8; then the cursor to
// where the program has it.
int Fewest_Bytes(const Shot& before, const Shot& after) {
  using platform::colours::Style_Of;
  const auto palette = platform::colours::Palette::Sixteen;
  int row = before.cursor.row, col = before.cursor.col, bytes = 0;
  bool have_pen = false;
  platform::colours::Style pen;
  auto glyph_bytes = [](uint8_t ch) { return int(platform::cp437::Encode(ch, platform::cp437::Charset::Utf8).count); };
  for (int i = 0; i < 2000; ++i) {
    const harness::Cell& now = after.cells[std::size_t(i)];
    if (now == before.cells[std::size_t(i)]) continue;
    const int r = i / 80 + 1, c = i % 80 + 1;
    const platform::colours::Style style = Style_Of(now.attr, palette);
    if (!have_pen) pen = style, have_pen = true;
    int move = Move_Cost(row, col, r, c);
    if (row == r && c > col) {  // rewriting the cells between, when they are in the pen
      int rewrite = 0;
      for (int k = col; k < c && rewrite >= 0; ++k) {
        const harness::Cell& gap = after.cells[std::size_t((r - 1) * 80 + k - 1)];
        rewrite = Style_Of(gap.attr, palette) == pen ? rewrite + glyph_bytes(gap.ch) : -1;
      }
      if (rewrite >= 0) move = std::min(move, rewrite);
    }
    bytes += move + Sgr_Cost(pen, style) + glyph_bytes(now.ch);
    pen = style;
    row = r;
    col = c + 1;
  }
  return bytes + Move_Cost(row, col, after.cursor.row, after.cursor.col);
}

struct Change_Bytes {
  std::size_t sent = 0;
  int fewest = 0;
};

// Bytes sent for each key, and the fewest for the change it made; the medians.
template <typename Key_Of>
bool Measure_Keys(harness::Session& s, int keys, Key_Of key_of, Change_Bytes* median) {
  std::vector<std::size_t> sent;
  std::vector<int> fewest;
  for (int i = 0; i < keys; ++i) {
    Shot before = Take(s);
    std::size_t at = s.Output_Bytes();
    s.Send(key_of(i));
    if (!s.Wait_Idle()) {
      std::fprintf(stderr, "the program did not settle:\n%s", s.Describe().c_str());
      return false;
    }
    sent.push_back(s.Output_Bytes() - at);
    fewest.push_back(Fewest_Bytes(before, Take(s)));
  }
  std::sort(sent.begin(), sent.end());
  std::sort(fewest.begin(), fewest.end());
  median->sent = sent[sent.size() / 2];
  median->fewest = fewest[fewest.size() / 2];
  return true;
}

void Print_Change(const char* what, const Change_Bytes& b, double aim) {
  double ratio = b.fewest > 0 ? double(b.sent) / b.fewest : 0;
  std::printf("  %-34s %5zu bytes, fewest %5d, ratio %.2f (aim within %.1f)\n", what, b.sent, b.fewest, ratio, aim);
}

int Run_Programs() {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/plg_bench_terminal_XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  std::printf("PLGRUN and a form on the terminal (medians of 10 keys):\n");
  int failed = 0;
  {
    harness::Options o;
    o.argv.push_back(harness::Bin("plgrun"));
    o.cwd = dir.string();
    o.env["PLG_TIME_SCALE"] = std::string("0");
    harness::Session s(o);
    Change_Bytes bar;
    if (s.Wait_For_Text("all Done, exit to DOS") && s.Wait_Idle() &&
        Measure_Keys(s, 10, [](int i) { return i % 4 < 2 ? harness::keys::Down : harness::keys::Up; }, &bar))
      Print_Change("bar move in the main menu", bar, 1.1);
    else
      failed = 1;
  }
  {
    harness::Options o;
    o.argv = {harness::Test_Bin("form_demo"), (dir / "values.txt").string()};
    o.cwd = dir.string();
    o.env["PLG_TIME_SCALE"] = std::string("0");
    harness::Session s(o);
    Change_Bytes key;
    if (s.Wait_For_Text("FORM DEMO") && s.Wait_Idle() &&
        Measure_Keys(s, 10, [](int i) { return std::string(1, char('a' + i)); }, &key))
      Print_Change("one key typed into a text field", key, 1.2);
    else
      failed = 1;
  }
  fs::remove_all(dir);
  return failed;
}

}  // namespace

int main() {
  // The main menu's bar is 46 columns wide; 74 is nearly the whole row.
  int failed = Run(46) || Run(74);
  return Run_Programs() || failed;
}
