// The terminal backend on ncursesw: video memory drawn on /dev/tty, keys read as BIOS pairs.
#include "platform/terminal.h"
#include "platform/terminal_output.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/temporaries.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_keys.h"

// <term.h> defines macros with common names (lines, columns, bell...): it comes last and
// only here.
#include <curses.h>
#include <term.h>

namespace platform {

namespace {

const char kNotTextMode[] = "Not in a text mode!- THEN HOW CAN I WRITE THIS?";
constexpr int kDefaultEscapeDelay = 25;  // ms
constexpr int kResizeAnswerMs = 500;     // how long a resize request may take to be obeyed

// What the signal handlers share with the backend: only what they may touch safely.
struct Signal_Shared {
  volatile sig_atomic_t active = 0;       // the terminal is in the program's modes
  volatile sig_atomic_t handed_over = 0;  // a child program has the terminal
  volatile sig_atomic_t waiting = 0;      // the backend is blocked in poll and will read the pipe
  volatile sig_atomic_t stopped = 0;      // left the terminal for a stop
  volatile sig_atomic_t shape_changed = 0;
  int fd = -1;
  int pipe_r = -1, pipe_w = -1;
  termios shell_modes{}, program_modes{};
  // Byte strings prepared in advance: leaving the terminal (cursor shape kept / reset) and
  // taking it back.
  char leave[2][512]{};
  size_t leave_len[2]{};
  char enter[256]{};
  size_t enter_len = 0;
};
Signal_Shared g_sig;
const int kTerminating[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void Write_Fd(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void Notify(char what) {
  int saved = errno;
  if (g_sig.pipe_w >= 0) (void)!::write(g_sig.pipe_w, &what, 1);
  errno = saved;
}

// Puts the terminal back as the shell had it, from a signal handler.
void Leave_From_Handler() {
  if (!g_sig.active || g_sig.handed_over) return;
  int i = g_sig.shape_changed ? 1 : 0;
  Write_Fd(g_sig.fd, g_sig.leave[i], g_sig.leave_len[i]);
  tcsetattr(g_sig.fd, TCSANOW, &g_sig.shell_modes);
  tcflush(g_sig.fd, TCIFLUSH);
}

[[noreturn]] void Die_By(int sig) {
  Remove_Temporaries_From_Handler();  // no writer's hidden file outlives the program
  signal(sig, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void On_Terminate(int sig) {
  if (g_sig.waiting && g_sig.active && !g_sig.handed_over) {
    Notify(char(sig));  // the backend restores the terminal properly and ends
    return;
  }
  Leave_From_Handler();
  g_sig.active = 0;
  Die_By(sig);
}

void On_Winch(int) { Notify('W'); }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void On_Tstp(int) {
  int saved = errno;
  if (g_sig.active && !g_sig.handed_over) {
    Leave_From_Handler();
    g_sig.stopped = 1;
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(SIGTSTP);
  // Continued (On_Cont has taken the terminal back).
  Install(SIGTSTP, On_Tstp);
  errno = saved;
}

void On_Cont(int) {
  int saved = errno;
  if (g_sig.active && !g_sig.handed_over) {
    tcsetattr(g_sig.fd, TCSANOW, &g_sig.program_modes);
    Write_Fd(g_sig.fd, g_sig.enter, g_sig.enter_len);
    g_sig.stopped = 0;
    Notify('C');  // draw everything again
  }
  errno = saved;
}

// A terminfo string capability, or empty.
std::string Cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::string Cap_Param(const char* name, int p) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  char* r = tiparm(s, p);
  return r ? r : "";
}

// The terminal takes the ANSI sequences Ansi_Writer sends for the palette: its description
// gives the same ones.
bool Ansi_Terminal(colours::Palette palette) {
  if (Cap("cup") != "\x1b[%i%p1%d;%p2%dH") return false;
  for (const char* sgr0 : {"\x1b(B\x1b[m", "\x1b[m", "\x1b[0m"})
    if (Cap("sgr0") == sgr0) goto reset_ok;
  return false;
reset_ok:
  if (Cap("bold") != "\x1b[1m" || Cap("rev") != "\x1b[7m" || Cap("blink") != "\x1b[5m" || Cap("smul") != "\x1b[4m")
    return false;
  if (palette == colours::Palette::Mono) return true;
  if (Cap_Param("setaf", 1) != "\x1b[31m" || Cap_Param("setab", 4) != "\x1b[44m") return false;
  return palette != colours::Palette::Sixteen ||
         (Cap_Param("setaf", 9) == "\x1b[91m" && Cap_Param("setab", 12) == "\x1b[104m");
}

// The pen of a style: colours by their SGR numbers (curses numbers 8..15 are the bright ones),
// white on black too, whatever the terminal's own colours are.
Pen Pen_Of(const colours::Style& s, colours::Palette palette) {
  Pen p;
  if (s.invisible) return p;  // drawn as a blank in the default colours, as the library does
  p.bold = s.bold;
  p.blink = s.blink;
  p.reverse = s.reverse;
  p.underline = s.underline;
  if (palette != colours::Palette::Mono) {
    p.fg = s.fg < 8 ? 30 + s.fg : 90 + s.fg - 8;
    p.bg = s.bg < 8 ? 40 + s.bg : 100 + s.bg - 8;
  }
  return p;
}

bool Env_Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

int Escape_Delay() {
  const char* v = std::getenv("ESCDELAY");
  if (v && *v) {
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    if (end != v && *end == 0 && ms >= 0 && ms <= 10000) return int(ms);
  }
  return kDefaultEscapeDelay;
}

// Checks the terminal type without touching the terminal. Empty when usable.
std::string Check_Terminal_Type(const char* term, int fd) {
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return kNotTextMode;
  int err = 0;
  if (setupterm(term, fd, &err) != OK) {
    if (err == 0) return std::string("Unknown terminal type \"") + term + "\" (TERM): no description of it found.";
    return "No terminal descriptions (terminfo) found.";
  }
  bool usable = !Cap("cup").empty() && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  return usable ? std::string() : std::string(kNotTextMode);
}

// Word-wraps text to width columns.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> out;
  std::string line, word;
  auto put_word = [&] {
    while (int(word.size()) > width) {  // a word wider than the terminal is cut
      if (!line.empty()) out.push_back(std::move(line)), line.clear();
      out.push_back(word.substr(0, size_t(width)));
      word.erase(0, size_t(width));
    }
    if (word.empty()) return;
    if (!line.empty() && int(line.size() + 1 + word.size()) > width) out.push_back(std::move(line)), line.clear();
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ')
      put_word();
    else
      word.push_back(c);
  }
  put_word();
  if (!line.empty()) out.push_back(line);
  return out;
}

// The request to enlarge a terminal of cols x rows: the fullest wording that fits.
std::vector<std::string> Size_Request(int cols, int rows) {
  const std::string now = std::to_string(cols) + " columns and " + std::to_string(rows) + " rows";
  const std::vector<std::vector<std::string>> wordings = {
      {"This program needs a terminal of 80 columns and 25 rows.", "", "This one has " + now + ": please enlarge the window."},
      {"This program needs a terminal of 80 columns and 25 rows.", "This one has " + now + ": please enlarge the window."},
      {"Please enlarge the window to 80 columns and 25 rows."},
      {"Enlarge to 80x25"},
  };
  std::vector<std::string> shown;
  for (const auto& wording : wordings) {
    shown.clear();
    for (const std::string& para : wording) {
      if (para.empty()) {
        shown.emplace_back();
        continue;
      }
      for (std::string& l : Wrap(para, cols < 1 ? 1 : cols)) shown.push_back(std::move(l));
    }
    if (int(shown.size()) <= rows) break;
  }
  return shown;
}

bool g_backend_open = false;

using Clock = std::chrono::steady_clock;

class Terminal_Backend : public Backend {
 public:
  ~Terminal_Backend() override { Shutdown(false); }

  std::string Open();

  void Present(const VideoState& video) override;
  bool Poll_Key(Key* key, int timeout_ms) override { return Poll_Key_Scaled(key, timeout_ms, Time_Scale()); }
  bool Poll_Key_Real(Key* key, int timeout_ms) override { return Poll_Key_Scaled(key, timeout_ms, 1.0); }
  void Sleep_Ms(double ms) override;
  DateTime Now() override;
  void Sound(int) override {}
  void No_Sound() override {}
  void Bell() override;
  int Start_Mode() override { return start_mode_; }
  void Suspend() override;
  void Resume() override;
  void Write_Line_Text(std::string_view cp437, uint8_t attr) override;
  Line_Read Read_Line(std::string* line) override;
  void Shutdown(bool keep_screen) override;

 private:
  bool Poll_Key_Scaled(Key* key, int timeout_ms, double scale);
  // For text written on the normal screen: the sequence that sets a cell's style (after
  // resetting the attributes), and a byte's glyph as the terminal's character set has it.
  std::string Style_Sequence(const colours::Style& s, colours::Palette palette) const;
  void Append_Glyph(std::string& out, uint8_t ch) const;
  void Prepare_Sequences();
  void Draw(const VideoState& video);
  void Draw_Cell(int row, int col, uint8_t ch, uint8_t attr, colours::Palette palette);
  void Draw_Ansi(const VideoState& video, colours::Palette palette);
  void Show_Cursor(const VideoState& video);
  bool Size_Ok() const { return LINES >= kScreenRows && COLS >= kScreenCols; }
  void Wait_For_Size();
  void Take_Size();
  void Catch_Up();
  void Sync_Movement();
  // Waits up to ms (-1: forever) for input; reads it into the decoder. False on time-out.
  bool Wait_Input(int ms, bool want_input = true);
  void Read_Signals();
  [[noreturn]] void Hang_Up();
  void Print_Screen(const VideoState& video);

  SCREEN* screen_ = nullptr;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  int fd_ = -1;
  bool utf8_ = true;
  colours::Palette palette_ = colours::Palette::Sixteen;
  int colours_ = 16;
  int start_mode_ = 3;
  bool mouse_ = false;
  bool movement_on_ = false;  // the terminal reports mouse movement
  bool linux_console_ = false;
  std::string shape_block_, shape_underline_, shape_reset_;
  std::string enter_modes_, leave_modes_;
  int escape_delay_ = kDefaultEscapeDelay;
  term_keys::Decoder decoder_;
  Clock::time_point last_byte_{};

  VideoState last_{};  // the video memory last shown
  bool have_last_ = false;
  uint8_t shown_[kScreenBytes]{};
  bool shown_valid_ = false;
  colours::Palette shown_palette_ = colours::Palette::Sixteen;
  int shown_visible_ = -1;  // cursor visibility and shape on the terminal (-1: unknown)
  int shown_shape_ = -1;
  bool asked_resize_ = false;
  bool pending_size_ = false;
  bool pending_redraw_ = false;
  bool shut_ = false;
  bool opened_ = false;
  // On an ANSI terminal in UTF-8 the cells are written here, in the fewest bytes; elsewhere
  // through the library.
  bool ansi_ = false;
  Ansi_Writer writer_;
};

std::string Terminal_Backend::Open() {
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return kNotTextMode;
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0)
    return std::string("No terminal to show the screen on: /dev/tty cannot be opened (") + std::strerror(errno) + ").";
  std::string why = Check_Terminal_Type(term, fd_);
  if (!why.empty()) return why;
  if (tcgetattr(fd_, &g_sig.shell_modes) != 0) return "No terminal to show the screen on: /dev/tty is no terminal.";

  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset && std::strcmp(codeset, "UTF-8") == 0;
  decoder_ = term_keys::Decoder(utf8_);
  escape_delay_ = Escape_Delay();
  linux_console_ = std::strncmp(term, "linux", 5) == 0;
  const char* mouse = std::getenv("PLG_MOUSE");
  mouse_ = mouse && *mouse && std::strcmp(mouse, "0") != 0;

  int p[2];
  if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return "Cannot start the terminal: no pipe.";
  g_sig.pipe_r = p[0];
  g_sig.pipe_w = p[1];
  g_sig.fd = fd_;
  // Our handlers before newterm, so that the library installs none of its own.
  for (int sig : kTerminating) Install(sig, On_Terminate);
  Install(SIGWINCH, On_Winch);
  Install(SIGTSTP, On_Tstp);
  Install(SIGCONT, On_Cont);

  out_ = fdopen(dup(fd_), "w");
  in_ = fdopen(dup(fd_), "r");
  use_tioctl(TRUE);  // the size comes from the terminal, not from LINES and COLUMNS
  screen_ = out_ && in_ ? newterm(term, out_, in_) : nullptr;
  if (!screen_) {
    Remove_Temporaries_On_Signals();
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) signal(sig, SIG_DFL);
    return std::string("Cannot start the terminal \"") + term + "\".";
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded here, see Prepare_Sequences
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  if (Env_Set("NO_COLOR")) {
    palette_ = colours::Palette::Mono;
    start_mode_ = 2;
  } else if (has_colors()) {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      palette_ = colours::Palette::Sixteen;
      colours_ = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      palette_ = colours::Palette::Eight;
      colours_ = 8;
    } else {
      palette_ = colours::Palette::Mono;
    }
    if (palette_ != colours::Palette::Mono) {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < colours_; ++bg)
        for (int fg = 0; fg < colours_; ++fg) {
          int pair = colours::Pair_Of(fg, bg, colours_);
          if (pair != 0) init_pair(short(pair), short(fg), short(bg));
        }
      start_mode_ = 3;
    } else {
      start_mode_ = 7;
    }
  } else {
    palette_ = colours::Palette::Mono;
    start_mode_ = 7;
  }

  Prepare_Sequences();
  ansi_ = utf8_ && Ansi_Terminal(palette_);
  tcgetattr(fd_, &g_sig.program_modes);
  g_sig.handed_over = 0;
  g_sig.active = 1;
  g_backend_open = true;
  opened_ = true;
  erase();
  refresh();
  Write_Fd(fd_, enter_modes_.data(), enter_modes_.size());
  return {};
}

void Terminal_Backend::Prepare_Sequences() {
  // Keys: the description's own sequences (by capability name), then the xterm forms.
  for (const std::string& name : term_keys::Capability_Names()) {
    std::string seq = Cap(name.c_str());
    if (!seq.empty()) decoder_.Define(seq, *term_keys::Key_Of_Capability(name));
  }
  // Cursor shapes: steady block and steady underline.
  if (!Cap("Ss").empty()) {
    shape_block_ = Cap_Param("Ss", 2);
    shape_underline_ = Cap_Param("Ss", 4);
    shape_reset_ = Cap("Se");
  } else if (linux_console_) {
    shape_block_ = "\x1b[?6c";
    shape_underline_ = "\x1b[?2c";
    shape_reset_ = "\x1b[?0c";
  }
  // Movement reports (1003) are asked for only while a reader wants them (Sync_Movement);
  // every way out turns them off with the rest.
  std::string mouse_on = mouse_ ? "\x1b[?1000h\x1b[?1006h" : "";
  std::string mouse_off = mouse_ ? "\x1b[?1003l\x1b[?1006l\x1b[?1000l" : "";
  enter_modes_ = Cap("smkx") + mouse_on;
  leave_modes_ = mouse_off + Cap("rmkx");
  // For the handlers: cancel a sequence cut short, plain attributes, modes off, cursor shown,
  // normal screen.
  std::string leave = "\x18" + Cap("sgr0") + leave_modes_ + Cap("cnorm") + Cap("rmcup");
  std::string leave_reset = "\x18" + Cap("sgr0") + leave_modes_ + shape_reset_ + Cap("cnorm") + Cap("rmcup");
  std::string enter = Cap("smcup") + enter_modes_;
  auto put = [](char* dst, size_t cap, const std::string& s) {
    size_t n = s.size() < cap ? s.size() : cap;
    std::memcpy(dst, s.data(), n);
    return n;
  };
  g_sig.leave_len[0] = put(g_sig.leave[0], sizeof g_sig.leave[0], leave);
  g_sig.leave_len[1] = put(g_sig.leave[1], sizeof g_sig.leave[1], leave_reset);
  g_sig.enter_len = put(g_sig.enter, sizeof g_sig.enter, enter);
}

void Terminal_Backend::Present(const VideoState& video) {
  if (shut_ || g_sig.handed_over) return;
  last_ = video;
  have_last_ = true;
  Read_Signals();
  Catch_Up();
  Draw(video);
}

// Handles what signals left: a new size, a redraw after a stop.
void Terminal_Backend::Catch_Up() {
  if (pending_size_) {
    pending_size_ = false;
    Take_Size();
  }
  if (!Size_Ok()) Wait_For_Size();
  if (pending_redraw_) {
    pending_redraw_ = false;
    movement_on_ = false;  // the terminal's modes were set again (after a stop or a child)
    clearok(curscr, TRUE);
    shown_valid_ = false;
    shown_visible_ = shown_shape_ = -1;
    if (have_last_) Draw(last_);
  }
}

// Movement reports on while a reader wants them; clicks and the wheel stay reported.
void Terminal_Backend::Sync_Movement() {
  if (!mouse_) return;
  const Mouse_Movement_Settings& m = Mouse_Movement();
  decoder_.Set_Movement(m.wanted, m.horizontal, m.vertical);
  if (m.wanted == movement_on_) return;
  // Terminals keep one mouse mode: 1003 replaces 1000; 1003 off ends all, so 1000 again.
  const std::string seq = m.wanted ? "\x1b[?1003h" : "\x1b[?1003l\x1b[?1000h\x1b[?1006h";
  Write_Fd(fd_, seq.data(), seq.size());
  movement_on_ = m.wanted;
}

void Terminal_Backend::Draw(const VideoState& video) {
  colours::Palette palette = video.mode == 7 ? colours::Palette::Mono : palette_;
  if (palette != shown_palette_) shown_valid_ = false;
  shown_palette_ = palette;
  if (ansi_) {
    Draw_Ansi(video, palette);
    return;
  }
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      int off = Cell_Offset(r, c);
      uint8_t ch = video.mem[off], attr = video.mem[off + 1];
      if (shown_valid_ && shown_[off] == ch && shown_[off + 1] == attr) continue;
      Draw_Cell(r, c, ch, attr, palette);
      shown_[off] = ch;
      shown_[off + 1] = attr;
    }
  shown_valid_ = true;
  asked_resize_ = true;  // a terminal made smaller later was made so on purpose
  Show_Cursor(video);
}

// The cells that changed, through the writer; a short gap of unchanged cells in the same
// colours is written again where that is shorter than moving over it.
void Terminal_Backend::Draw_Ansi(const VideoState& video, colours::Palette palette) {
  auto pen_of = [palette](uint8_t attr) { return Pen_Of(colours::Style_Of(attr, palette), palette); };
  auto glyph_of = [palette](uint8_t ch, uint8_t attr, char out[4]) {
    if (colours::Style_Of(attr, palette).invisible) ch = ' ';
    const cp437::Encoded& e = cp437::Encode(ch, cp437::Charset::Utf8);
    std::memcpy(out, e.bytes, 3);
    out[3] = 0;
    return std::string_view(out, e.count);
  };
  if (!shown_valid_) {
    // Everything anew: the screen cleared in the colours of a blank cell, then what differs.
    writer_.Forget();
    writer_.Clear(pen_of(0x07));
    for (int off = 0; off < kScreenBytes; off += 2) {
      shown_[off] = ' ';
      shown_[off + 1] = 0x07;
    }
    shown_valid_ = true;
  }
  char glyph[4];
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      int off = Cell_Offset(r, c);
      uint8_t ch = video.mem[off], attr = video.mem[off + 1];
      if (shown_[off] == ch && shown_[off + 1] == attr) continue;
      // Cells just before this one on the row, unchanged, rewritten rather than moved over.
      const Pen pen = pen_of(attr);
      for (int g = 3; g >= 1; --g) {
        if (c - g < 1 || !writer_.Cursor_At(r, c - g) || !writer_.Current_Pen()) continue;
        bool same = true;
        for (int k = c - g; k < c && same; ++k) {
          const int o = Cell_Offset(r, k);
          same = pen_of(video.mem[o + 1]) == *writer_.Current_Pen() && video.mem[o] >= 32 && video.mem[o] < 127 &&
                 !colours::Style_Of(video.mem[o + 1], palette).invisible;
        }
        if (!same) continue;
        for (int k = c - g; k < c; ++k) {
          const int o = Cell_Offset(r, k);
          writer_.Cell(r, k, *writer_.Current_Pen(), glyph_of(video.mem[o], video.mem[o + 1], glyph));
        }
        break;
      }
      writer_.Cell(r, c, pen, glyph_of(ch, attr, glyph));
      shown_[off] = ch;
      shown_[off + 1] = attr;
    }
  asked_resize_ = true;  // a terminal made smaller later was made so on purpose
  Show_Cursor(video);
}

void Terminal_Backend::Draw_Cell(int row, int col, uint8_t ch, uint8_t attr, colours::Palette palette) {
  colours::Style s = colours::Style_Of(attr, palette);
  attr_t a = A_NORMAL;
  short pair = 0;
  if (!s.invisible) {
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.reverse) a |= A_REVERSE;
    if (s.underline) a |= A_UNDERLINE;
    if (palette != colours::Palette::Mono) pair = short(colours::Pair_Of(s.fg, s.bg, colours_));
  } else {
    ch = ' ';
  }
  const cp437::Glyph& g = cp437::Glyph_Of(ch);
  if (utf8_) {
    wchar_t w[2] = {wchar_t(g.unicode), 0};
    cchar_t cc;
    setcchar(&cc, w, a, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);  // ERR in the bottom-right cell, but drawn
  } else {
    chtype c = g.acs ? NCURSES_ACS(g.acs) : chtype(uint8_t(g.ascii));
    mvwaddch(stdscr, row - 1, col - 1, c | a | COLOR_PAIR(pair));
  }
}

void Terminal_Backend::Show_Cursor(const VideoState& video) {
  bool visible = !video.cursor_hidden;
  int shape = 2 * video.cursor_start > video.cursor_end ? 1 : 0;  // starts low: underline
  if (int(visible) != shown_visible_) {
    if (shown_visible_ < 0) curs_set(visible ? 0 : 1);  // the library may think it is so already
    curs_set(visible ? 1 : 0);
    shown_visible_ = visible;
    if (visible) shown_shape_ = -1;  // showing it may reset the shape
  }
  if (ansi_) {
    // The cursor goes where the program has it, shown or not.
    writer_.Move(video.cursor_row, video.cursor_col);
    std::string bytes = writer_.Take();
    if (!bytes.empty()) Write_Fd(fd_, bytes.data(), bytes.size());
  } else {
    wmove(stdscr, video.cursor_row - 1, video.cursor_col - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }
  if (visible && shape != shown_shape_) {
    const std::string& seq = shape ? shape_underline_ : shape_block_;
    if (!seq.empty()) {
      Write_Fd(fd_, seq.data(), seq.size());
      g_sig.shape_changed = 1;
    }
    shown_shape_ = shape;
  }
}

void Terminal_Backend::Take_Size() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 && (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resize_term(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    shown_valid_ = false;
    pending_redraw_ = true;
  }
}

// The terminal is smaller than the screen: ask it to grow, else ask the user, and wait.
void Terminal_Backend::Wait_For_Size() {
  if (!asked_resize_) {
    asked_resize_ = true;
    const char ask[] = "\x1b[8;25;80t";
    Write_Fd(fd_, ask, sizeof ask - 1);
    auto until = Clock::now() + std::chrono::milliseconds(kResizeAnswerMs);
    while (!Size_Ok()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      Wait_Input(int(left));
      if (pending_size_) {
        pending_size_ = false;
        Take_Size();
      }
    }
  }
  while (!Size_Ok()) {
    erase();
    attrset(A_NORMAL);
    std::vector<std::string> request = Size_Request(COLS, LINES);
    for (size_t i = 0; i < request.size() && int(i) < LINES; ++i) mvaddnstr(int(i), 0, request[i].c_str(), COLS);
    curs_set(0);
    shown_visible_ = 0;
    if (ansi_) clearok(curscr, TRUE);  // the library does not know what was written past it
    refresh();
    shown_valid_ = false;
    Wait_Input(-1);  // keys typed meanwhile are kept
    if (pending_size_) {
      pending_size_ = false;
      Take_Size();
    }
  }
  erase();
  pending_redraw_ = true;
}

bool Terminal_Backend::Wait_Input(int ms, bool want_input) {
  pollfd p[2] = {{fd_, short(want_input ? POLLIN : 0), 0}, {g_sig.pipe_r, POLLIN, 0}};
  g_sig.waiting = 1;
  int r = ::poll(p, 2, ms);
  g_sig.waiting = 0;
  if (r < 0) return errno == EINTR;
  Read_Signals();
  if (p[0].revents & POLLIN) {
    char buf[512];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Push(std::string_view(buf, size_t(n)));
      last_byte_ = Clock::now();
      return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) Hang_Up();
  } else if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    Hang_Up();
  }
  return r > 0;
}

void Terminal_Backend::Read_Signals() {
  char b[64];
  ssize_t n;
  while ((n = ::read(g_sig.pipe_r, b, sizeof b)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (b[i] == 'W') {
        pending_size_ = true;
      } else if (b[i] == 'C') {
        pending_redraw_ = true;
      } else {
        Shutdown(false);
        Die_By(b[i]);
      }
    }
  }
}

void Terminal_Backend::Hang_Up() {
  // Nobody can see the screen any more: restore what can be and end as the hang-up asks.
  shut_ = true;
  g_sig.active = 0;
  tcsetattr(fd_, TCSANOW, &g_sig.shell_modes);
  Die_By(SIGHUP);
}

bool Terminal_Backend::Poll_Key_Scaled(Key* key, int timeout_ms, double scale) {
  if (shut_) return false;
  Catch_Up();
  Sync_Movement();
  std::optional<Clock::time_point> deadline;
  if (timeout_ms >= 0) deadline = Clock::now() + std::chrono::microseconds(long(timeout_ms * scale * 1000.0));
  bool looked = false;  // the terminal was read at least once in this call
  for (;;) {
    if (auto k = decoder_.Take(false)) {
      *key = *k;
      return true;
    }
    auto now = Clock::now();
    int partial = decoder_.Wait_Ms(escape_delay_);
    if (partial >= 0 && now >= last_byte_ + std::chrono::milliseconds(partial)) {
      if (auto k = decoder_.Take(true)) {
        *key = *k;
        return true;
      }
      continue;
    }
    long wait = -1;
    if (deadline && now >= *deadline) {
      if (looked) return false;
      looked = true;
      Wait_Input(0);
      continue;
    }
    if (deadline) {
      wait = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count() + 1;
    }
    if (partial >= 0) {
      long p = std::chrono::duration_cast<std::chrono::milliseconds>(last_byte_ + std::chrono::milliseconds(partial) - now)
                   .count() + 1;
      if (wait < 0 || p < wait) wait = p;
    }
    Wait_Input(wait > INT_MAX ? INT_MAX : int(wait));  // a long time-out stays a time-out
    looked = true;
    if (pending_size_ || pending_redraw_) {
      Catch_Up();
      Sync_Movement();
    }
  }
}

void Terminal_Backend::Sleep_Ms(double ms) {
  double scaled = ms * Time_Scale();
  if (scaled <= 0 || shut_) return;
  auto until = Clock::now() + std::chrono::microseconds(long(scaled * 1000.0));
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    Wait_Input(int((left + 999) / 1000), false);  // keys stay unread: they are typed ahead
    if (pending_size_ || pending_redraw_) Catch_Up();
  }
}

DateTime Terminal_Backend::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  DateTime d;
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.weekday = t.tm_wday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  d.hundredths = int(ts.tv_nsec / 10000000);
  return d;
}

void Terminal_Backend::Bell() {
  if (shut_ || g_sig.handed_over) return;
  beep();
}

void Terminal_Backend::Suspend() {
  if (shut_ || g_sig.handed_over) return;
  int i = g_sig.shape_changed ? 1 : 0;
  std::string leave = (ansi_ ? Cap("sgr0") : "") + leave_modes_ + (i ? shape_reset_ : "");
  Write_Fd(fd_, leave.data(), leave.size());
  writer_.Forget();
  g_sig.handed_over = 1;
  movement_on_ = false;
  endwin();
}

void Terminal_Backend::Resume() {
  if (shut_ || !g_sig.handed_over) return;
  g_sig.handed_over = 0;
  // What a child may have left on: mouse reports of any kind, a hidden cursor (which the
  // alternate screen would save now and bring back at the end).
  std::string reset = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l" + Cap("cnorm");
  Write_Fd(fd_, reset.data(), reset.size());
  if (ansi_) clearok(curscr, TRUE);  // the library does not know what was written past it
  refresh();  // takes the terminal back into the program's modes
  tcgetattr(fd_, &g_sig.program_modes);
  Write_Fd(fd_, enter_modes_.data(), enter_modes_.size());
  pending_size_ = true;
  pending_redraw_ = true;
  Catch_Up();
}

void Terminal_Backend::Shutdown(bool keep_screen) {
  if (shut_) return;
  shut_ = true;
  if (!opened_) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  if (!g_sig.handed_over) {
    std::string leave = (ansi_ ? Cap("sgr0") : "") + leave_modes_ + (g_sig.shape_changed ? shape_reset_ : "");
    Write_Fd(fd_, leave.data(), leave.size());
    endwin();
  }
  g_sig.active = 0;
  if (keep_screen && have_last_) Print_Screen(last_);
  tcsetattr(fd_, TCSADRAIN, &g_sig.shell_modes);
  tcflush(fd_, TCIFLUSH);  // keys typed ahead do not reach the shell
  g_backend_open = false;
}

std::string Terminal_Backend::Style_Sequence(const colours::Style& s, colours::Palette palette) const {
  std::string out = Cap("sgr0");
  if (s.invisible) return out;
  if (palette != colours::Palette::Mono) {
    out += Cap_Param("setaf", s.fg);
    if (s.bg >= 0) out += Cap_Param("setab", s.bg);
  }
  if (s.bold) out += Cap("bold");
  if (s.blink) out += Cap("blink");
  if (s.reverse) out += Cap("rev");
  if (s.underline) out += Cap("smul");
  return out;
}

void Terminal_Backend::Append_Glyph(std::string& out, uint8_t ch) const {
  if (!utf8_) {
    out.push_back(cp437::Glyph_Of(ch).ascii);
    return;
  }
  const cp437::Encoded& e = cp437::Encode(ch, cp437::Charset::Utf8);
  out.append(e.bytes, e.count);
}

void Terminal_Backend::Write_Line_Text(std::string_view cp437, uint8_t attr) {
  if (shut_ || !g_sig.handed_over) return;
  const colours::Palette palette = have_last_ && last_.mode == 7 ? colours::Palette::Mono : palette_;
  colours::Style s = colours::Style_Of(attr, palette);
  if (s.bg == 0) s.bg = -1;  // black is the terminal's own background here, as in a shell session
  // Each piece of a row in its style, reset before the line ends, so that no colour runs on.
  std::string out;
  for (size_t i = 0; i <= cp437.size();) {
    size_t end = std::min(cp437.find('\n', i), cp437.size());
    if (end > i) {
      out += Style_Sequence(s, palette);
      for (char c : cp437.substr(i, end - i)) Append_Glyph(out, s.invisible ? uint8_t(' ') : uint8_t(c));
      out += Cap("sgr0");
    }
    if (end == cp437.size()) break;
    out += "\r\n";
    i = end + 1;
  }
  Write_Fd(fd_, out.data(), out.size());
}

Line_Read Terminal_Backend::Read_Line(std::string* line) {
  line->clear();
  if (shut_ || !g_sig.handed_over) return Line_Read::Closed;
  // The terminal's own line editing and echo, whatever a program before left on.
  termios saved{};
  const bool have_modes = tcgetattr(fd_, &saved) == 0;
  if (have_modes) {
    termios t = saved;
    t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_iflag |= ICRNL;
    t.c_iflag &= tcflag_t(~(INLCR | IGNCR));
    t.c_oflag |= OPOST | ONLCR;
    tcsetattr(fd_, TCSANOW, &t);
  }
  Line_Read result = Line_Read::Closed;
  for (;;) {
    char b[512];
    ssize_t n = ::read(fd_, b, sizeof b);
    if (n > 0) {
      line->append(b, size_t(n));
      size_t end = line->find('\n');
      if (end == std::string::npos) continue;  // Ctrl-D in the middle of a line
      line->resize(end);
      result = Line_Read::Line;
      break;
    }
    if (n == 0) {  // Ctrl-D: the end, unless it ends what was typed
      result = line->empty() ? Line_Read::Closed : Line_Read::Line;
      break;
    }
    if (errno == EINTR) {  // Ctrl-C: the terminal has dropped what was typed
      line->clear();
      result = Line_Read::Interrupted;
      break;
    }
    line->clear();
    break;  // the terminal is gone
  }
  if (have_modes) tcsetattr(fd_, TCSANOW, &saved);
  return result;
}

// Prints the last screen on the normal screen, row by row with its colours, and leaves the
// cursor where the program had it.
void Terminal_Backend::Print_Screen(const VideoState& video) {
  colours::Palette palette = video.mode == 7 ? colours::Palette::Mono : palette_;
  std::string out;
  std::string reset = Cap("sgr0");
  colours::Style current;
  bool have_current = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      int off = Cell_Offset(r, c);
      uint8_t ch = video.mem[off];
      colours::Style s = colours::Style_Of(video.mem[off + 1], palette);
      if (s.invisible) ch = ' ';
      if (!have_current || !(s == current)) {
        out += Style_Sequence(s, palette);
        current = s;
        have_current = true;
      }
      Append_Glyph(out, ch);
    }
    out += reset;
    have_current = false;
    if (r < kScreenRows) out += "\r\n";
  }
  out += "\r";
  int up = kScreenRows - video.cursor_row, right = video.cursor_col - 1;
  if (up > 0) {
    std::string s = Cap_Param("cuu", up);
    if (s.empty())
      for (int i = 0; i < up; ++i) s += Cap("cuu1");
    out += s;
  }
  if (right > 0) {
    std::string s = Cap_Param("cuf", right);
    if (s.empty())
      for (int i = 0; i < right; ++i) s += Cap("cuf1");
    out += s;
  }
  Write_Fd(fd_, out.data(), out.size());
}

}  // namespace

std::unique_ptr<Backend> Make_Terminal_Backend(std::string* reason) {
  auto b = std::make_unique<Terminal_Backend>();
  std::string why = b->Open();
  if (!why.empty()) {
    if (reason) *reason = why;
    b->Shutdown(false);
    return nullptr;
  }
  return b;
}

bool Terminal_Available() {
  if (g_backend_open) return true;
  const char* term = std::getenv("TERM");
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = Check_Terminal_Type(term, fd).empty();
  ::close(fd);
  return ok;
}

}  // namespace platform
