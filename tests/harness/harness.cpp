/*
 * Runs a program on a pseudo-terminal so that a test can type at it and look at what it paints.
 * The Session constructor forks a session leader, which forks the program; output read from the
 * master side goes into a transcript and a libvterm emulator, and the screen, cursor and pen
 * queries ask that emulator. Nothing is read in the background: screen, transcript and exit state
 * move on only inside calls that pump or read, so a query shows the state as of the last such
 * call. The waits share one loop that pumps and tests a condition until it holds or time runs out,
 * and their failures carry the screen and the end of the transcript.
 */
#include "tests/harness/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/terminal_colours.h"

extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

// Example: U+2550 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x15, 0x80 | 0x10, which is E2 95
// 90.
void Append_Utf8(std::string& s, char32_t u) {
  if (u < 0x80) {
    s.push_back(char(u));
  } else if (u < 0x800) {
    s.push_back(char(0xC0 | (u >> 6)));
    s.push_back(char(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    s.push_back(char(0xE0 | (u >> 12)));
    s.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    s.push_back(char(0x80 | (u & 0x3F)));
  } else {
    s.push_back(char(0xF0 | (u >> 18)));
    s.push_back(char(0x80 | ((u >> 12) & 0x3F)));
    s.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    s.push_back(char(0x80 | (u & 0x3F)));
  }
}

// System calls in which a process waits for input or for a child.
bool Waiting_Syscall(long nr) {
  // The cases under #ifdef are calls that some architectures, such as arm64, do not have; there
  // only the newer forms exist.
  switch (nr) {
    case SYS_read:
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_wait4:
    case SYS_waitid:
    case SYS_epoll_pwait:
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
      return true;
    default:
      return false;
  }
}

// The processes of a session, with their state letter.
std::vector<std::pair<pid_t, char>> Session_Processes(pid_t sid) {
  std::vector<std::pair<pid_t, char>> out;
  DIR* d = opendir("/proc");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    // A process may end between the directory read and this one; it is then left out.
    if (!std::getline(f, line)) continue;
    // The command name stands in parentheses and may itself hold blanks and parentheses, so the
    // fields are counted from the last one. In "12 (a) b) S 1 12 12" the text from close + 2 is "S
    // 1 12 12": state, parent, group, session.
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0, pgrp = 0, session = 0;
    rest >> state >> ppid >> pgrp >> session;
    if (session == sid) out.push_back({pid_t(std::atol(e->d_name)), state});
  }
  closedir(d);
  return out;
}

// A signal handler cannot capture anything, so the SIGHUP handler finds the group here. It is set
// after the fork, so the copy in the test process stays 0.
pid_t g_job = 0;  // in the session leader: the program's process group

// Gives 0 when the process is gone or its stat line cannot be read, which matches no state letter.
char Process_State(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return 0;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Sleeping alone does not prove that a process wants input: it may be in a timed sleep and go on
// by itself. So for state S the system call it sleeps in decides; a running or stopped process is
// not waiting.
bool Process_Waiting(pid_t pid, char state) {
  if (state == 'Z' || state == 'X') return true;  // gone
  if (state != 'S') return false;
  std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(f >> first)) return true;  // not readable: the state has to do
  // The process woke up after its state letter was read. A process blocked outside a system call
  // shows -1 here, which Waiting_Syscall turns down.
  if (first == "running") return false;
  char* end = nullptr;
  long nr = std::strtol(first.c_str(), &end, 10);
  if (end == first.c_str()) return true;
  return Waiting_Syscall(nr);
}

}  // namespace

std::string Bin(std::string_view name) { return std::string(PLG_BIN_DIR) + "/" + std::string(name); }
std::string Test_Bin(std::string_view name) { return std::string(PLG_TEST_BIN_DIR) + "/" + std::string(name); }

// The emulator's callbacks get a pointer to this struct as their user argument, so it must keep
// its address while the emulator lives; it sits on the heap behind impl_.
struct Session::Impl {
  Options opt;
  pid_t pid = -1;     // the program
  pid_t leader = -1;  // the session's leader, standing in for a shell
  // Non-blocking; -1 once the terminal has been hung up, and reads and writes then do nothing.
  int master = -1;
  // The test keeps this end open for itself: through it the terminal's modes and unread input can
  // be asked, even after the program has ended.
  int slave = -1;
  // As waitpid gives it; it means something only once exited is set.
  int status = 0;
  bool exited = false;
  bool stopped = false;
  std::string initial_modes;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string transcript;
  size_t output_bytes = 0;
  // Also moved forward by Send, so it is the start of the quiet time rather than strictly the last
  // output.
  Clock::time_point last_output = Clock::now();
  bool alt_screen = false;
  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  int mouse = 0;
  int resize_rows = 0, resize_cols = 0;  // a resize the program asked for

  static int On_Term_Prop(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<Impl*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: s->alt_screen = val->boolean; break;
      case VTERM_PROP_CURSORVISIBLE: s->cursor_visible = val->boolean; break;
      case VTERM_PROP_CURSORSHAPE: s->cursor_shape = val->number; break;
      case VTERM_PROP_MOUSE: s->mouse = val->number; break;
      default: break;
    }
    return 1;
  }
  static void On_Output(const char* bytes, size_t len, void* user) {
    // The terminal's answers to the program's queries go back as input.
    auto* s = static_cast<Impl*>(user);
    s->Write_All(bytes, len);
  }
  // Looks for the request CSI 8 ; rows ; cols t: "\x1b[8;50;132t" leaves 50 and 132 for
  // Read_Output to act on. Returning 0 tells libvterm that the sequence was not handled.
  static int On_Unknown_Csi(const char* leader, const long args[], int argcount, const char* intermed,
                            char command, void* user) {
    auto* s = static_cast<Impl*>(user);
    if (command == 't' && !leader && argcount >= 3 && CSI_ARG(args[0]) == 8 && s->opt.obey_resize_request) {
      s->resize_rows = int(CSI_ARG(args[1]));
      s->resize_cols = int(CSI_ARG(args[2]));
      return 1;
    }
    return 0;
  }

  // The master does not block, so a full input queue shows up as EAGAIN. Waiting here without
  // reading could lock both sides, each with a full buffer; any other error drops the rest of the
  // bytes.
  void Write_All(const char* p, size_t n) {
    while (n > 0 && master >= 0) {
      ssize_t w = ::write(master, p, n);
      if (w > 0) {
        p += w;
        n -= size_t(w);
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        Read_Output(10);  // the program may be blocked writing to us
      } else {
        return;
      }
    }
  }

  // Feeds whatever the program sent into the emulator; waits up to ms for the first bytes.
  void Read_Output(int ms) {
    if (master < 0) return;
    pollfd p{master, POLLIN, 0};
    int timeout = ms;
    char buf[8192];
    for (;;) {
      int r = ::poll(&p, 1, timeout);
      if (r <= 0 || !(p.revents & POLLIN)) break;
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      transcript.append(buf, size_t(n));
      output_bytes += size_t(n);
      last_output = Clock::now();
      vterm_input_write(vt, buf, size_t(n));
      // The request was noted by a callback inside vterm_input_write; the size is changed only now
      // that the emulator has returned. The fields are cleared first, so one request is carried
      // out once.
      if (resize_rows > 0 && resize_cols > 0) {
        int r2 = resize_rows, c2 = resize_cols;
        resize_rows = resize_cols = 0;
        Set_Size(r2, c2);
      }
      // Only the first poll waits. Later rounds take what is already there, and the call returns
      // as soon as nothing is left.
      timeout = 0;
    }
    vterm_screen_flush_damage(screen);
  }

  // Terminal and emulator must agree on the size, or the program would paint for one screen and
  // the test read another. The ioctl also makes the kernel send SIGWINCH to the foreground group
  // if the size changed.
  void Set_Size(int rows, int cols) {
    winsize ws{};
    ws.ws_row = (unsigned short)rows;
    ws.ws_col = (unsigned short)cols;
    if (master >= 0) ioctl(master, TIOCSWINSZ, &ws);
    vterm_set_size(vt, rows, cols);
  }

  // Waits for the leader, not the program, which is the leader's child; the leader ends the way
  // the program did, so its status serves for both. Once it is reaped its pid may be used again,
  // hence the early return.
  void Check_Exit() {
    if (exited || leader <= 0) return;
    int st = 0;
    if (::waitpid(leader, &st, WNOHANG) == leader) {
      exited = true;
      stopped = false;
      status = st;
      return;
    }
    char state = Process_State(pid);
    // T is a stop by a signal, t a stop by a tracer.
    stopped = state == 'T' || state == 't';
  }

  void Pump(int ms) {
    Read_Output(ms);
    Check_Exit();
  }

  template <class Pred>
  bool Wait(int timeout_ms, Pred pred) {
    // The condition is tested at least once, even with a timeout of 0, and once more after the
    // last pump. Steps are at most 10 ms, so that an exit or a stop, which sends no output, is
    // noticed soon: with 25 ms left the pumps wait about 10, 10 and 5.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      Pump(0);
      if (pred()) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      Pump(int(left < 10 ? left : 10));
    }
  }

  // Idle means that a key sent now meets a program ready for it: output has been quiet for
  // quiet_ms, no input is left unread, and all processes of the session wait. The scan of /proc
  // costs most and comes last.
  bool Idle() {
    if (exited) return false;
    if (Clock::now() - last_output < std::chrono::milliseconds(opt.quiet_ms)) return false;
    int unread = 0;
    if (slave >= 0 && ioctl(slave, FIONREAD, &unread) == 0 && unread > 0) return false;
    auto procs = Session_Processes(leader);
    if (procs.empty()) return false;
    // The leader is in this list too; it sits in waitpid for the program and so counts as waiting.
    for (auto& [p, state] : procs)
      if (!Process_Waiting(p, state)) return false;
    return true;
  }
};

Session::Session(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.opt = std::move(options);
  if (s.opt.argv.empty()) throw std::runtime_error("harness: no program given");

  winsize ws{};
  ws.ws_row = (unsigned short)s.opt.rows;
  ws.ws_col = (unsigned short)s.opt.cols;
  // The size is given at the opening, so the program finds the right one from its first query.
  if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error(std::string("harness: openpty: ") + std::strerror(errno));
  // Close-on-exec on both ends: the program keeps only the copies that dup2 makes as its standard
  // files, for dup2 does not carry the flag over.
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  fcntl(s.slave, F_SETFD, FD_CLOEXEC);
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
  // Taken before anything runs on the terminal, so that a test can compare the modes a program
  // leaves behind with these.
  s.initial_modes = Tty_Modes();

  s.vt = vterm_new(s.opt.rows, s.opt.cols);
  vterm_set_utf8(s.vt, 1);
  vterm_output_set_callback(s.vt, &Impl::On_Output, &s);
  s.screen = vterm_obtain_screen(s.vt);
  // libvterm keeps the pointer to this table and does not copy it, so the table must outlive the
  // session; being static it serves all sessions, with &s telling them apart.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &Impl::On_Term_Prop;
    return c;
  }();
  static const VTermParserCallbacks fallbacks = [] {
    VTermParserCallbacks c{};
    c.csi = &Impl::On_Unknown_Csi;
    return c;
  }();
  vterm_screen_set_callbacks(s.screen, &callbacks, &s);
  vterm_screen_set_unrecognised_fallbacks(s.screen, &fallbacks, &s);
  // Without this libvterm has no second buffer and does not follow a program's switch to the
  // alternate screen.
  vterm_screen_enable_altscreen(s.screen, 1);
  vterm_screen_reset(s.screen, 1);
  // Text from before the start goes to the emulator only; the transcript and the byte count hold
  // just what was read from the terminal.
  if (!s.opt.shown_before.empty()) {
    vterm_input_write(s.vt, s.opt.shown_before.data(), s.opt.shown_before.size());
    vterm_screen_flush_damage(s.screen);
  }

  // The environment of the program.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) env[std::string(*e, size_t(eq - *e))] = eq + 1;
  }
  // Curses programs take LINES and COLUMNS in place of the terminal's real size, and ESCDELAY
  // changes how long they wait after Esc; values from the tester's shell would change the results.
  env.erase("LINES");
  env.erase("COLUMNS");
  env.erase("ESCDELAY");
  env["TERM"] = s.opt.term;
  env["LC_ALL"] = "C.UTF-8";
  // Applied last, so a test can override even TERM and LC_ALL; an entry without a value removes
  // the variable.
  for (auto& [k, v] : s.opt.env) {
    if (v)
      env[k] = *v;
    else
      env.erase(k);
  }
  // envp and argv point into these strings and into opt.argv, so neither may change between here
  // and execve.
  std::vector<std::string> env_strings;
  for (auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp, argv;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : s.opt.argv) argv.push_back(a.data());
  argv.push_back(nullptr);

  // A stand-in for the shell owns the session and waits; the program runs in its own
  // process group in the foreground, as a shell with job control starts it (so that it can be
  // stopped, and sees hang-ups as a program of a shell does).
  int err_pipe[2];
  // Close-on-exec is what reports a good start: a successful exec closes the program's write end,
  // and with the leader's end closed too the reader sees the end of the pipe.
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("harness: pipe");
  pid_t leader = fork();
  if (leader < 0) throw std::runtime_error("harness: fork");
  if (leader == 0) {
    // The signal mask passes through fork and exec; a signal blocked in the test process would
    // otherwise never reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Keep no other terminal open here (this process does not exec): a master held open
    // would keep its terminal from hanging up.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != s.slave && fd != err_pipe[1]) close(fd);
    // The program's fork inherits these as ignored, and SIGTTOU has to be: tcsetpgrp called from a
    // background group would otherwise stop the caller. The program sets them back to default
    // before exec, since ignored signals stay ignored across it.
    const int job_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGQUIT, SIGTTOU, SIGTTIN};
    for (int sig : job_signals) signal(sig, SIG_IGN);
    // A new session has no controlling terminal, and only the leader of such a session can take
    // one with TIOCSCTTY.
    setsid();
    if (ioctl(s.slave, TIOCSCTTY, 0) != 0) {
      int e[2] = {1, errno};
      (void)!::write(err_pipe[1], e, sizeof e);
      _exit(127);
    }
    pid_t prog = fork();
    if (prog == 0) {
      // The stage is an index into the stages table that the test process uses for its message.
      // errno is stored before write can change it.
      auto fail = [&](int stage) {
        int e[2] = {stage, errno};
        (void)!::write(err_pipe[1], e, sizeof e);
        _exit(127);
      };
      // Done here and again by the leader, so that the group exists whichever of the two runs
      // first: tcsetpgrp needs it here, the hang-up handler there.
      setpgid(0, 0);
      tcsetpgrp(s.slave, getpid());
      for (int sig : job_signals) signal(sig, SIG_DFL);
      for (int sig : {SIGPIPE, SIGCHLD, SIGWINCH}) signal(sig, SIG_DFL);
      int in = s.slave, out = s.slave;
      // Both files are opened before chdir, so relative paths count from the test's directory, not
      // from opt.cwd. Standard error stays on the terminal in any case.
      if (!s.opt.stdin_path.empty() && (in = open(s.opt.stdin_path.c_str(), O_RDONLY)) < 0) fail(2);
      if (!s.opt.stdout_path.empty() &&
          (out = open(s.opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) < 0)
        fail(3);
      dup2(in, 0);
      dup2(out, 1);
      dup2(s.slave, 2);
      if (!s.opt.cwd.empty() && chdir(s.opt.cwd.c_str()) != 0) fail(4);
      // No search along PATH: argv[0] must be a path, and a relative one counts from opt.cwd.
      execve(argv[0], argv.data(), envp.data());
      fail(5);
    }
    if (prog < 0) _exit(127);
    setpgid(prog, prog);
    // On a hang-up a shell passes SIGHUP on to its jobs.
    g_job = prog;
    struct sigaction sa {};
    // Closing the master sends SIGHUP to the session leader. SIGCONT follows because a stopped
    // program could not act on the hang-up until it runs again.
    sa.sa_handler = [](int) {
      kill(-g_job, SIGHUP);
      kill(-g_job, SIGCONT);
    };
    sigaction(SIGHUP, &sa, nullptr);
    int hello[2] = {-1, int(prog)};
    (void)!::write(err_pipe[1], hello, sizeof hello);
    close(err_pipe[1]);
    close(s.slave);
    int st = 0;
    // The handler is set without SA_RESTART, so a hang-up interrupts the wait, which then starts
    // again.
    while (waitpid(prog, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(st)) {  // end as the program ended
      // The leader is about to die of the program's signal and must not leave a core file of its
      // own. The signal goes back to default first, as the leader ignores or handles several; the
      // test's waitpid then sees the same signal.
      rlimit none_core{0, 0};
      setrlimit(RLIMIT_CORE, &none_core);
      signal(WTERMSIG(st), SIG_DFL);
      raise(WTERMSIG(st));
    }
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 127);
  }
  s.leader = leader;
  // The loop below ends only when no write end is open, this process's own included.
  close(err_pipe[1]);
  // Records of two ints until both ends close: {-1, pid} from the leader, {stage, errno}
  // from a start that failed.
  int rec[2];
  int e[2] = {0, 0};
  pid_t prog = 0;
  // Leader and program write independently, so the records may come in either order; each is far
  // below the pipe's atomic size, so they do not mix.
  while (::read(err_pipe[0], rec, sizeof rec) == sizeof rec) {
    if (rec[0] == -1)
      prog = rec[1];
    else
      e[0] = rec[0], e[1] = rec[1];
  }
  close(err_pipe[0]);
  // A record such as {4, ENOENT} becomes "cannot chdir for ..." with the system's text. The leader
  // is reaped here and its pid forgotten.
  if (prog <= 0 || e[0] != 0) {
    waitpid(leader, nullptr, 0);
    s.leader = -1;
    static const char* stages[] = {"start", "take the terminal", "open stdin", "open stdout", "chdir", "exec"};
    throw std::runtime_error("harness: cannot " + std::string(stages[e[0] % 6]) + " for " + s.opt.argv[0] +
                             ": " + std::strerror(e[1]));
  }
  s.pid = prog;
}

Session::~Session() {
  Impl& s = *impl_;
  // Only while the leader is unreaped do these pids surely belong to the session. SIGKILL also
  // ends a stopped program and a leader that ignores gentler signals; the wait leaves no zombie
  // behind.
  if (s.leader > 0 && !s.exited) {
    kill(-s.pid, SIGKILL);
    kill(s.leader, SIGKILL);
    int st;
    waitpid(s.leader, &st, 0);
  }
  if (s.master >= 0) close(s.master);
  if (s.slave >= 0) close(s.slave);
  if (s.vt) vterm_free(s.vt);
}

void Session::Send(std::string_view bytes) {
  impl_->Write_All(bytes.data(), bytes.size());
  // Input reaches the program a little later than the write returns: the quiet time to be
  // idle runs from here.
  impl_->last_output = Clock::now();
}

void Session::Pump(int ms) { impl_->Pump(ms); }


::testing::AssertionResult Session::Wait_For_Text(std::string_view text, int timeout_ms) {
  if (impl_->Wait(timeout_ms, [&] { return Has_Text(text); })) return ::testing::AssertionSuccess();
  return Failure("text \"" + std::string(text) + "\" did not appear within " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Sent(std::string_view text, int timeout_ms, size_t from) {
  // Searches the raw bytes, escape sequences included: it finds text that has since been painted
  // over, but not text sent in pieces with cursor moves between them. With from, earlier output
  // can be left out.
  if (impl_->Wait(timeout_ms, [&] { return Transcript().find(text, from) != std::string::npos; }))
    return ::testing::AssertionSuccess();
  return Failure("not sent: " + std::string(text));
}

::testing::AssertionResult Session::Wait_For_Text_At(int row, int col, std::string_view text, int timeout_ms) {
  // Row and column count from 1, and the size is asked each time because it may change during the
  // wait. On 80 columns a text of 3 fits at column 78 (77 + 3 = 80) but not at 79.
  auto here = [&] {
    if (row < 1 || row > Rows()) return false;
    std::string r = Row_Text(row);
    return col >= 1 && size_t(col - 1) + text.size() <= r.size() && r.compare(size_t(col - 1), text.size(), text) == 0;
  };
  if (impl_->Wait(timeout_ms, here)) return ::testing::AssertionSuccess();
  return Failure("text \"" + std::string(text) + "\" did not appear at row " + std::to_string(row) + ", column " +
                 std::to_string(col) + " within " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Until_Gone(std::string_view text, int timeout_ms) {
  if (impl_->Wait(timeout_ms, [&] { return !Has_Text(text); })) return ::testing::AssertionSuccess();
  return Failure("text \"" + std::string(text) + "\" was still shown after " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Idle(int timeout_ms) {
  Impl& s = *impl_;
  // An exit ends the wait at once instead of using up the timeout, but counts as a failure with a
  // message of its own.
  if (s.Wait(timeout_ms, [&] { return s.exited || s.Idle(); }) && !s.exited)
    return ::testing::AssertionSuccess();
  if (s.exited) return Failure("the program ended while waiting for it to be idle");
  return Failure("the program was not idle within " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Stopped(int timeout_ms) {
  if (impl_->Wait(timeout_ms, [&] { return impl_->stopped || impl_->exited; }) && impl_->stopped)
    return ::testing::AssertionSuccess();
  return Failure("the program did not stop within " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Continued(int timeout_ms) {
  // Check_Exit clears stopped when the program ends, so the condition holds then too; the second
  // test turns that into a failure.
  if (impl_->Wait(timeout_ms, [&] { return !impl_->stopped; }) && !impl_->exited)
    return ::testing::AssertionSuccess();
  return Failure("the program did not go on within " + std::to_string(timeout_ms) + " ms");
}

::testing::AssertionResult Session::Wait_Exit(int timeout_ms) {
  Impl& s = *impl_;
  if (s.Wait(timeout_ms, [&] { return s.exited; })) {
    // Output sent after the last read and before the exit was noticed is still in the terminal;
    // this brings the final screen and transcript up to date.
    s.Read_Output(0);
    return ::testing::AssertionSuccess();
  }
  return Failure("the program did not end within " + std::to_string(timeout_ms) + " ms");
}

int Session::Rows() const {
  int r, c;
  vterm_get_size(impl_->vt, &r, &c);
  return r;
}
int Session::Cols() const {
  int r, c;
  vterm_get_size(impl_->vt, &r, &c);
  return c;
}

// Folds an emulator cell into a CP437 byte and a text attribute. Outside the screen it gives a
// default Cell.
Cell Session::At(int row, int col) const {
  Cell out;
  if (row < 1 || col < 1 || row > Rows() || col > Cols()) return out;
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &cell)) return out;
  // A cell never written holds 0 and reads as a blank. A character without a CP437 code becomes a
  // question mark.
  char32_t u = cell.chars[0] ? char32_t(cell.chars[0]) : U' ';
  int code = platform::cp437::Code_Of(u);
  out.ch = code < 0 ? uint8_t('?') : uint8_t(code);
  platform::colours::Style st;
  // Default colours and direct RGB colours cannot be told apart here: both count as 7 for the
  // foreground and 0 for the background. Raw keeps to the emulator's own indexes.
  st.fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg) ? 7 : cell.fg.indexed.idx;
  st.bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg) ? 0 : cell.bg.indexed.idx;
  st.bold = cell.attrs.bold;
  st.blink = cell.attrs.blink;
  st.reverse = cell.attrs.reverse;
  st.underline = cell.attrs.underline != 0;
  out.attr = platform::colours::Attr_Of(st);
  return out;
}

// One byte for each column, so a position in the full row plus 1 is the column on the screen. A
// last of 0 or past the edge means the whole width.
std::string Session::Row_Text(int row, int first, int last) const {
  if (last <= 0 || last > Cols()) last = Cols();
  std::string s;
  for (int c = first; c <= last; ++c) s.push_back(char(At(row, c).ch));
  return s;
}

// Each row ends with a newline, so a search for "\nword" finds the word only at the start of a
// row, from the second row on.
std::string Session::Screen_Text() const {
  std::string s;
  for (int r = 1; r <= Rows(); ++r) s += Row_Text(r) + "\n";
  return s;
}

// Rows are searched one at a time: a text that wraps onto the next row is not found.
bool Session::Has_Text(std::string_view text) const {
  for (int r = 1; r <= Rows(); ++r)
    if (Row_Text(r).find(text) != std::string::npos) return true;
  return false;
}

Cursor Session::Cursor_State() const {
  Cursor c;
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  c.row = pos.row + 1;
  c.col = pos.col + 1;
  c.visible = impl_->cursor_visible;
  c.shape = impl_->cursor_shape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? Cursor_Shape::Underline
            : impl_->cursor_shape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? Cursor_Shape::Bar
                                                                      : Cursor_Shape::Block;
  return c;
}

// The style that the next character written would get, whereas Raw tells that of a cell already on
// the screen. Default and RGB colours leave the initial value of Raw_Style in place.
Session::Raw_Style Session::Pen() const {
  const VTermState* state = vterm_obtain_state(impl_->vt);
  auto get = [&](VTermAttr a) {
    VTermValue v{};
    vterm_state_get_penattr(state, a, &v);
    return v;
  };
  Raw_Style r;
  VTermColor fg = get(VTERM_ATTR_FOREGROUND).color, bg = get(VTERM_ATTR_BACKGROUND).color;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&fg) && VTERM_COLOR_IS_INDEXED(&fg)) r.fg = fg.indexed.idx;
  if (!VTERM_COLOR_IS_DEFAULT_BG(&bg) && VTERM_COLOR_IS_INDEXED(&bg)) r.bg = bg.indexed.idx;
  r.bold = get(VTERM_ATTR_BOLD).boolean;
  r.blink = get(VTERM_ATTR_BLINK).boolean;
  r.reverse = get(VTERM_ATTR_REVERSE).boolean;
  r.underline = get(VTERM_ATTR_UNDERLINE).number != 0;
  return r;
}

bool Session::Alt_Screen() const { return impl_->alt_screen; }
bool Session::Mouse_Reporting() const { return impl_->mouse != 0; }

void Session::Resize(int rows, int cols) {
  // Output already waiting was painted for the old size, so it goes into the emulator before the
  // change.
  impl_->Read_Output(0);
  impl_->Set_Size(rows, cols);
}

// Closing the master is itself the hang-up, even though the test still holds the other end. What
// the program sent before is read first, since it cannot be had afterwards.
void Session::Hang_Up() {
  Impl& s = *impl_;
  s.Read_Output(0);
  if (s.master >= 0) close(s.master);
  s.master = -1;
}

// Reaches the program alone, not its process group as a typed Ctrl-C would.
void Session::Signal(int sig) {
  if (impl_->pid > 0 && !impl_->exited) kill(impl_->pid, sig);
}

// Flags and control characters in hex, joined by colons, so that two states can be compared as
// strings; "?" when the terminal cannot be asked.
std::string Session::Tty_Modes() const {
  termios t{};
  if (impl_->slave < 0 || tcgetattr(impl_->slave, &t) != 0) return "?";
  std::string s = Hex(t.c_iflag) + ":" + Hex(t.c_oflag) + ":" + Hex(t.c_cflag) + ":" + Hex(t.c_lflag);
  for (unsigned char c : t.c_cc) s += ":" + Hex(c);
  return s;
}

const std::string& Session::Initial_Tty_Modes() const { return impl_->initial_modes; }

int Session::Unread_Input() const {
  int n = 0;
  if (impl_->slave < 0 || ioctl(impl_->slave, FIONREAD, &n) != 0) return -1;
  return n;
}

Session::Raw_Style Session::Raw(int row, int col) const {
  Raw_Style r;
  VTermScreenCell cell;
  if (row < 1 || col < 1 || row > Rows() || col > Cols() ||
      !vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &cell))
    return r;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg)) r.fg = cell.fg.indexed.idx;
  if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg)) r.bg = cell.bg.indexed.idx;
  r.bold = cell.attrs.bold;
  r.blink = cell.attrs.blink;
  r.reverse = cell.attrs.reverse;
  r.underline = cell.attrs.underline != 0;
  return r;
}

size_t Session::Output_Bytes() const { return impl_->output_bytes; }
const std::string& Session::Transcript() const { return impl_->transcript; }
pid_t Session::Pid() const { return impl_->pid; }
bool Session::Exited() const { return impl_->exited; }

// A death by signal follows the shell's custom: SIGTERM, 15, gives 143. While the program runs the
// answer is -1.
int Session::Exit_Code() const {
  if (!impl_->exited) return -1;
  int st = impl_->status;
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

int Session::Term_Signal() const {
  if (!impl_->exited || !WIFSIGNALED(impl_->status)) return 0;
  return WTERMSIG(impl_->status);
}

std::string Session::Describe() const {
  std::string out = "screen " + std::to_string(Rows()) + "x" + std::to_string(Cols()) + ":\n";
  for (int r = 1; r <= Rows(); ++r) {
    char head[16];
    std::snprintf(head, sizeof head, "%2d |", r);
    out += head;
    std::string attrs;
    int run_start = 1;
    for (int c = 1; c <= Cols(); ++c) {
      Cell cell = At(r, c);
      Append_Utf8(out, platform::cp437::Glyph_Of(cell.ch).unicode);
      // Ends a run of equal attributes, as in " 1-10:07 11-14:70". The test for the last column
      // comes first, so no cell beyond the edge is compared.
      if (c == Cols() || At(r, c + 1).attr != cell.attr) {
        char b[40];
        std::snprintf(b, sizeof b, " %d-%d:%02X", run_start, c, cell.attr);
        attrs += b;
        run_start = c + 1;
      }
    }
    out += "|";
    // A row that is 07 throughout gets no list, which leaves the unusual rows easy to see.
    if (attrs != " 1-" + std::to_string(Cols()) + ":07") out += attrs;
    out += "\n";
  }
  Cursor c = Cursor_State();
  out += "cursor row " + std::to_string(c.row) + " col " + std::to_string(c.col) +
         (c.visible ? " visible" : " hidden") +
         (c.shape == Cursor_Shape::Block ? " block" : c.shape == Cursor_Shape::Underline ? " underline" : " bar") +
         (Alt_Screen() ? ", alternate screen" : ", normal screen") +
         (Exited() ? ", ended with " + std::to_string(Exit_Code()) : ", running") + "\n";
  return out;
}

::testing::AssertionResult Session::Failure(std::string_view what) const {
  const std::string& t = impl_->transcript;
  const size_t keep = 6000;
  // Only the end is shown: of 8000 bytes the first 2000 are skipped. Bytes from 0x80 up pass
  // unchanged, so UTF-8 text stays readable.
  size_t from = t.size() > keep ? t.size() - keep : 0;
  std::string raw;
  for (size_t i = from; i < t.size(); ++i) {
    unsigned char ch = (unsigned char)t[i];
    if (ch == 0x1b)
      raw += "\\e";
    else if (ch == '\n')
      raw += "\\n\n";
    else if (ch == '\r')
      raw += "\\r";
    else if (ch < 0x20 || ch == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", ch);
      raw += b;
    } else
      raw.push_back(char(ch));
  }
  return ::testing::AssertionFailure() << what << "\n"
                                       << Describe() << "transcript (" << t.size() << " bytes"
                                       << (from ? ", last part" : "") << "):\n"
                                       << raw << "\n";
}

namespace keys {

std::string With(std::string_view key, int mods) {
  if (mods == 0) return std::string(key);
  // The xterm modifier number: 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so Ctrl with Shift is
  // 6.
  std::string m = std::to_string(1 + ((mods & Shift) ? 1 : 0) + ((mods & Alt) ? 2 : 0) + ((mods & Ctrl) ? 4 : 0));
  std::string k(key);
  // "\x1b[15~" with Ctrl becomes "\x1b[15;5~"; a key ending in a letter, such as "\x1b[A" with
  // Shift, becomes "\x1b[1;2A".
  if (k.size() >= 3 && k.back() == '~') return k.substr(0, k.size() - 1) + ";" + m + "~";  // CSI n ; m ~
  return "\x1b[1;" + m + k.substr(k.size() - 1);                                          // CSI 1 ; m X
}

std::string F(int n, int mods) {
  static const char* ss3 = "PQRS";
  static const int codes[] = {15, 17, 18, 19, 20, 21, 23, 24};
  // Plain F1 to F4 use the ESC O form, but with modifiers the CSI form: F2 with Ctrl is
  // "\x1b[1;5Q".
  if (n >= 1 && n <= 4) return mods ? With(std::string("\x1b[") + ss3[n - 1], mods) : std::string("\x1bO") + ss3[n - 1];
  // The codes have gaps, hence the table: F11 is entry 6, which is 23. Numbers outside 1 to 12
  // give an empty string, so sending it types nothing.
  if (n >= 5 && n <= 12) return With("\x1b[" + std::to_string(codes[n - 5]) + "~", mods);
  return {};
}

std::string Alt_Key(char c) { return std::string("\x1b") + c; }
// Keeps the low five bits, so c and C both give 3, the byte of Ctrl-C.
std::string Ctrl_Key(char c) { return std::string(1, char(c & 0x1F)); }

}  // namespace keys

}  // namespace harness
