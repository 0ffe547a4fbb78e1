// ROUNDLST and COURSLST run for real: in a pipeline without a terminal (output, report file,
// messages on standard error, exit codes) and in a pseudo-terminal (the windows and keys).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// ---- record bytes, built field by field at the offsets of the file layouts ----

struct Bytes {
  // The record under construction. Its size is fixed by the constructor, and the setters overwrite
  // bytes in place and return the object, so that one record can be filled in a chain of calls.
  std::string b;
  explicit Bytes(size_t size) : b(size, '\0') {}
  // Writes a string with its length byte first: the length goes to at, the characters start at at
  // + 1. A length given explicitly may disagree with the text, which is how the damaged-file tests
  // make a length byte of 200 over 45 characters. Bytes after the text keep their old value. The
  // text must end inside the record, or replace would make the record longer and shift every slot
  // behind it in the file.
  Bytes& Text(size_t at, const std::string& s, int length = -1) {
    b[at] = char(length < 0 ? int(s.size()) : length);
    b.replace(at + 1, s.size(), s);
    return *this;
  }
  Bytes& U8(size_t at, int v) {
    b[at] = char(v);
    return *this;
  }
  // Low byte first: 600 is 0x0258 and is stored as 58 02.
  Bytes& U16(size_t at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
    return *this;
  }
  // The string must be exactly six bytes: a shorter or longer one would change the size of the
  // record.
  Bytes& Real(size_t at, const std::string& six) {
    b.replace(at, 6, six);
    return *this;
  }
};

// Six-byte reals (exponent first, sign in the top bit of the last byte).
const std::string k1 = std::string("\x81\0\0\0\0\0", 6);
// The exponent is biased by 129 and the leading 1 of the mantissa is implied: 0x87 is 135, so 2^6
// = 64, and 0x11 is 17/128, which gives 64 * 1.1328125 = 72.5. The explicit length 6 keeps the
// zero bytes, at which a plain literal would end.
const std::string k72_5 = std::string("\x87\0\0\0\0\x11", 6);
// 0x82 gives 2^1. 0xF0 is the sign bit 0x80 plus 0x70, or 112/128, hence -(2 * 1.875) = -3.75.
const std::string kMinus3_75 = std::string("\x82\0\0\0\0\xF0", 6);
// 0x0C is 12/128, hence 64 * 1.09375 = 70.
const std::string k70 = std::string("\x87\0\0\0\0\x0C", 6);

// A round of 18 holes; n makes each one different.
Bytes Round(int n, const std::string& course = "PINE VALLEY GOLF CLUB") {
  // n shows in the date and in the byte at 102: Round(2) has "061592" and 82. Keep n from 1 to 9:
  // from 10 on the date has seven characters, and the last one is overwritten by the 18 at offset
  // 66. The course name must stay within 45 characters, because the next field starts at 46.
  Bytes r(366);
  r.Text(0, course).Text(46, "COURSE.DAT").Text(59, "0615" + std::to_string(90 + n)).U8(66, 18);
  r.Text(67, "JOHN VOSS").U8(100, 'M').U8(101, 'B').U8(102, 80 + n);
  r.U16(103, 1).U16(105, 2).U16(107, 3);
  // Two arrays of 18 bytes side by side, at 109 to 126 and 127 to 144.
  for (int h = 0; h < 18; ++h) r.U8(109 + h, 4).U8(127 + h, 2);
  // The totals are stored, not only the holes, and are kept in step with them here: 18 * 4 = 72
  // and 18 * 2 = 36. The summary test expects these four bytes under G, P, F and R as 72, 36, 7
  // and 9.
  r.U8(290, 72).U8(291, 36).U8(292, 7).U8(293, 9);
  // The four reals follow each other at steps of six bytes and appear in the listing as cash
  // 72.50, bets -3.75, time 1.0 and course rating 70.0.
  r.Real(294, k72_5).Real(300, kMinus3_75).Real(306, k1).Real(312, k70).U8(318, 113);
  // The last word fills bytes 364 and 365, the end of the 366-byte record.
  r.U16(360, 600).U16(362, 3900).U16(364, 2000);
  return r;
}

// Puts the records behind a filler slot, so round n starts at byte 366 * n: round 2 is at 732.
// Five rounds make a file of 2196 bytes.
std::string Round_File(const std::vector<Bytes>& rounds) {
  std::string f(366, '\x55');  // slot 0: never read
  for (const Bytes& r : rounds) f += r.b;
  return f;
}

// Builds a course record of 336 bytes. The format check of COURSLST looks at times_accessed, so a
// test can make an otherwise good record implausible through it.
Bytes Course(int n, int times_accessed = 7) {
  Bytes c(336);
  c.Text(0, "COURSE " + std::to_string(n)).Text(46, "NOTES " + std::to_string(n));
  // Five arrays of 18 words, each 36 bytes long, fill offsets 92 to 271.
  for (int h = 0; h < 18; ++h) {
    c.U16(92 + 2 * h, 400).U16(128 + 2 * h, 380).U16(164 + 2 * h, 350);
    c.U16(200 + 2 * h, 4).U16(236 + 2 * h, 5);
  }
  // The sums of each nine holes, consistent with the loop above: 9 * 400 = 3600, 9 * 380 = 3420, 9
  // * 350 = 3150, 9 * 4 = 36 and 9 * 5 = 45. The two blocks of ten bytes start at 272 and 282.
  for (int half = 0; half < 2; ++half) {
    int at = 272 + 10 * half;
    c.U16(at, 3600).U16(at + 2, 3420).U16(at + 4, 3150).U16(at + 6, 36).U16(at + 8, 45);
  }
  c.Real(292, k72_5).Real(298, k70).Real(304, k70);
  c.U16(328, 130).U16(330, 120).U16(332, 110).U16(334, times_accessed);
  return c;
}

// As with the rounds, slot 0 holds no course, so course n starts at byte 336 * n.
std::string Course_File(const std::vector<Bytes>& courses) {
  std::string f(336, '\0');
  for (const Bytes& c : courses) f += c.b;
  return f;
}

// ---- running the programs ----

struct Result {
  // Run replaces this with the exit code, or with 128 plus the signal number when a signal ended
  // the program.
  int code = -1;
  std::string out, err;
};

// Counts the places where the text occurs; the search goes on one character after each hit, so
// overlapping hits count too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The test framework makes a new fixture for each test, so each starts with its own Temp_Dir and
// with no file size limit. The tests put data files there, run a program with that directory as
// the current one, and compare what comes out.
struct Listers : ::testing::Test {
  harness::Temp_Dir tmp;
  // Refers into tmp, which therefore has to be declared before it.
  const fs::path& dir = tmp.dir;
  rlim_t file_size_limit = RLIM_INFINITY;  // of the programs run, as on a disk that fills up

  void Put(const std::string& name, const std::string& bytes) { tmp.Write(name, bytes); }
  std::string Get(const std::string& name) { return tmp.Read(name); }
  bool Exists(const std::string& name) { return fs::exists(dir / name); }

  // Runs a program of the build in its own session without a terminal: standard input from
  // /dev/null, standard output and error captured (or standard output into a file).
  Result Run(const std::string& program, const std::vector<std::string>& args, std::string locale = "C.UTF-8",
             const std::string& stdout_path = "") {
    // One pipe for each output, so that a test can tell what went to standard output from what
    // went to standard error.
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    std::string path = harness::Bin(program);
    pid_t pid = ::fork();
    // The child leaves through execv or _exit, never by returning, since otherwise a second copy
    // of the test program would run on. Code 120 means that the directory could not be entered,
    // 127 that the program could not be started.
    if (pid == 0) {
      ::setsid();
      if (::chdir(dir.c_str()) != 0) ::_exit(120);
      // Both the ignored signal and the limit survive execv, so they act on the program and leave
      // the test process, which writes the large input files, unlimited.
      if (file_size_limit != RLIM_INFINITY) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
        rlimit lim{file_size_limit, file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
      }
      // Reading gives end of file at once, and after setsid there is no controlling terminal to
      // fall back on either.
      int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      int o = stdout_path.empty() ? out[1] : ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      ::setenv("LC_ALL", locale.c_str(), 1);
      ::setenv("PLG_TIME_SCALE", "0", 1);
      // execv wants pointers to non-const characters. They point into path and args, which stay
      // alive until the call replaces the process.
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the list by this null pointer.
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Result r;
    // Both pipes are watched together: reading one to its end first could leave the program
    // blocked on the other once that is full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open_fds = 2;
    // Ends when both pipes have reported end of file. That can happen only because the parent
    // closed its own write ends above.
    while (open_fds > 0) {
      // The 20 seconds count from the last event, not from the start of the program. A program
      // that stays silent longer is killed and the test fails instead of hanging.
      if (::poll(fds, 2, 20000) <= 0) {
        ::kill(pid, SIGKILL);
        ADD_FAILURE() << program << " did not end";
        break;
      }
      for (int i = 0; i < 2; ++i) {
        // POLLHUP must be handled like POLLIN: a pipe closed with nothing left in it may report
        // only that, and the read of 0 bytes below is what retires it.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[65536];
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          into[i]->append(buf, size_t(n));
        } else {
          ::close(fds[i].fd);
          // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
          fds[i].fd = -1;
          --open_fds;
        }
      }
    }
    // Reached after a kill as well, so no dead child is left behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The shell's convention: a program killed by SIGKILL, signal 9, gives 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
  }

  // The counterpart of Run for the tests of windows and keys: the same directory and time scale,
  // but the options are for a harness session, which gives the program a terminal.
  harness::Options In_Terminal(const std::string& program, const std::vector<std::string>& args) {
    harness::Options o;
    o.argv = {harness::Bin(program)};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.cwd = dir.string();
    o.env["PLG_TIME_SCALE"] = "0";
    return o;
  }
};

// ============================== ROUNDLST ==============================

TEST_F(Listers, RoundListerWithOneParameterShowsItsHelpAndListsNothing) {
  // The file exists and holds a round, so the empty standard output shows that the help replaces
  // the listing and is not a result of missing data.
  Put("VOSS.GLF", Round_File({Round(1)}));
  Result r = Run("roundlst", {"VOSS"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(0, 19), "ROUNDLST HELP\n0H30\n");
  EXPECT_NE(r.err.find("   ROUNDLST VOSS /R1       Shows 1st round entered into VOSS.GLF\n"), std::string::npos);

  // These switches win over the /R1 before them, in either case of letters, and their text goes to
  // standard error.
  for (const char* sw : {"/MT", "/mt", "/I"}) {
    Result info = Run("roundlst", {"VOSS", "/R1", sw});
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.out, "") << sw;
    EXPECT_EQ(info.err.substr(0, 6), "ABOUT ") << sw;
  }
}

TEST_F(Listers, RoundListerOneRoundOrAll) {
  std::vector<Bytes> five;
  for (int n = 1; n <= 5; ++n) five.push_back(Round(n));
  Put("VOSS.GLF", Round_File(five));

  // The exact start and end of the listing are checked, so an extra line before the first field or
  // after the form feed would fail.
  Result two = Run("roundlst", {"VOSS", "/R2"});
  EXPECT_EQ(two.code, 0);
  EXPECT_EQ(two.err, "");
  EXPECT_TRUE(two.out.starts_with(
      "        RECORD SIZE : 366 BYTES\n           GLF FILE : VOSS\n           RECORD # : 2\n"
      "      COURSE PLAYED : PINE VALLEY GOLF CLUB\n"))
      << two.out;
  EXPECT_NE(two.out.find("        DATE PLAYED : 061592\n"), std::string::npos);
  EXPECT_NE(two.out.find("     TOTAL CASH OUT :  72.50\n    BETS WON <LOST> :  -3.75\n"
                         "   TIME TO COMPLETE :    1.0 HRS\n      COURSE RATING : 70.0\n"),
            std::string::npos);
  EXPECT_TRUE(two.out.ends_with("\n     PAR 5          : 2000\n\f\n"));
  EXPECT_EQ(Count(two.out, "RECORD SIZE"), 1);

  // Each round ends with its own form feed line, hence five; /S leaves them out without dropping a
  // round.
  Result all = Run("roundlst", {"VOSS", "/A"});
  EXPECT_EQ(Count(all.out, "RECORD SIZE"), 5);
  EXPECT_EQ(Count(all.out, "\f\n"), 5);
  EXPECT_EQ(Count(all.out, "           RECORD # : 5\n"), 1);
  Result no_feed = Run("roundlst", {"VOSS", "/a", "/s"});
  EXPECT_EQ(Count(no_feed.out, "RECORD SIZE"), 5);
  EXPECT_EQ(Count(no_feed.out, "\f"), 0);
  // Any second parameter lists all; /R0 and /R without a number too.
  for (const char* second : {"/X", "/R0", "/R", "/R-2", "/Rx"})
    EXPECT_EQ(Count(Run("roundlst", {"VOSS", second}).out, "RECORD SIZE"), 5) << second;

  // One past the last round: the message is part of the listing on standard output and the exit
  // code stays 0.
  Result beyond = Run("roundlst", {"VOSS", "/R6"});
  EXPECT_EQ(beyond.code, 0);
  EXPECT_EQ(beyond.out, "ROUND #6 not found\n");
}

TEST_F(Listers, RoundListerFindsTheFileInTheDataPathCaseBlind) {
  Put("golf/voss.glf", Round_File({Round(1), Round(2)}));
  // The second line of PLG.DEF is the directory searched for the data, here golf/. The file there
  // is in lower case although the name is typed in capitals.
  Put("PLG.DEF", "COURSE.DAT\r\ngolf/\r\nOFF\r\n");
  Result r = Run("roundlst", {"VOSS", "/R2"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("           GLF FILE : VOSS\n           RECORD # : 2\n"), std::string::npos);

  // A name that is a path holds no switches: "/ROUNDS" is not /R.
  Put("golf/old/rounds.glf", Round_File({Round(1), Round(2)}));
  Result path = Run("roundlst", {"old/ROUNDS", "/R2"});
  EXPECT_EQ(Count(path.out, "RECORD SIZE"), 1);
  EXPECT_NE(path.out.find("           GLF FILE : old/ROUNDS\n           RECORD # : 2\n"), std::string::npos);

  // A name typed with its extension gets a second one.
  Result twice = Run("roundlst", {"VOSS.GLF", "/A"});
  // The message shows the name as it was looked for: data path, typed name, then the added
  // extension.
  EXPECT_EQ(twice.code, 0);
  EXPECT_EQ(twice.out, "");
  EXPECT_EQ(twice.err, "ROUNDLST ERROR:  golf/VOSS.GLF.GLF not found\n");
}

TEST_F(Listers, RoundListerSummaryInBothMenuModes) {
  Put("VOSS.GLF", Round_File({Round(1), Round(2, "ELMS")}));
  // The course name takes 12 columns: "PINE VALLEY GOLF CLUB" is cut to its first 12 characters,
  // the last of them a blank, while "ELMS" below is set to the right with eight blanks before it.
  const std::string row1 =
      "  1:PINE VALLEY   061591   18     B    81   GOOD  80's  TOUR  72  36   7   9 72.50 -3.75   1.0\n";
  const std::string row2 =
      "  2:        ELMS  061592   18     B    82   GOOD  80's  TOUR  72  36   7   9 72.50 -3.75   1.0\n";
  std::string single, dbl;
  // Rules of 94 characters, not bytes: in UTF-8 each line character takes three.
  for (int i = 0; i < 94; ++i) single += "\u2500", dbl += "\u2550";

  // The third line of PLG.DEF selects the menu mode. OFF wraps the report in the explanation at
  // its top and end, ON leaves just the header and rows.
  Put("PLG.DEF", "\r\n\r\nOFF\r\n");
  Result r = Run("roundlst", {"VOSS", "/@"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  const std::string header =
      "\n                           SUMMARY FOR : JOHN VOSS\n"
      "REC  COURSE               TOT.   TEES  ADJ  CRS         PLAY   ---TOTALS----\n"
      "NUM  NAME          DATE   HOLES  USED  SCR  COND  TEMP  TYPE   G   P   F   R  CASH  BETS  TIME\n" +
      dbl + "\n";
  const std::string rows = row1 + single + "\n" + row2 + single + "\n";
  EXPECT_EQ(Get("@"), "(See end of file for explanation)\n" + header + rows +
                          "\nThis report was created with ROUNDLST.EXE.  If you would like to generate\n"
                          "this, exit to DOS (or shell from the main-utility menu) and run ROUNDLST \n"
                          "using the /@ option.  This message is included only when running with\n"
                          "standard menus.  You can avoid this by switching to the advanced menu\n"
                          "mode from the main-utility menu.\n");

  Put("PLG.DEF", "\r\n\r\nON\r\n");
  EXPECT_EQ(Run("roundlst", {"VOSS", "/@"}).code, 0);
  // Compared whole, which also proves that the second run replaced the longer report of the first.
  EXPECT_EQ(Get("@"), header + rows);

  // Outside a UTF-8 locale the line characters stay code-page-437 bytes.
  EXPECT_EQ(Run("roundlst", {"VOSS", "/@"}, "C").code, 0);
  // 0xC4 is the single horizontal line in code page 437, one byte for each of the 94 columns.
  EXPECT_NE(Get("@").find(std::string(94, '\xC4') + "\n"), std::string::npos);
}

TEST_F(Listers, RoundFileOfOneSlotListsNothingAndMakesNoReport) {
  // Slot 0 alone, so the file is valid but holds no rounds; that is neither an error nor a reason
  // to make an empty report.
  Put("EMPTY.GLF", std::string(366, '\0'));
  Result r = Run("roundlst", {"EMPTY", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  r = Run("roundlst", {"EMPTY", "/@"});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(Exists("@"));
  EXPECT_EQ(Run("roundlst", {"EMPTY", "/R1"}).out, "ROUND #1 not found\n");
}

TEST_F(Listers, RoundListerMissingFileWithoutATerminalDoesNotWait) {
  // Without a terminal the message ends the program at once. NotFoundTextWaitsForAKeyOnTheTerminal
  // checks the other half of this rule.
  Result r = Run("roundlst", {"NOPE", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ROUNDLST ERROR:  NOPE.GLF not found\n");
}

TEST_F(Listers, DamagedRoundFileListsWhatItCanThenReportsTheFormatError) {
  // Two whole rounds, then a partial one; the length bytes above their capacity.
  Bytes odd = Round(2);
  // Length bytes of 200, 99 and 9 claim more than their fields hold. The listing must cut the
  // course name at 45 characters and not run on into the next field.
  odd.Text(0, std::string(45, 'C'), 200).Text(67, "JOHN VOSS", 99).U8(181, 1).Text(182, "ABCDE", 9);
  // Three whole slots take 1098 bytes, and the 100 after them are the start of a round 3 that
  // never ends.
  Put("BAD.GLF", Round_File({Round(1), odd}) + std::string(100, 'x'));
  const std::string error =
      "!FILE FORMAT ERROR!\n ATTENTION:  A read error has occured in ROUNDLST\n"
      " Possibly this data file has not been converted?\n You might try using FIXOLDG.EXE to fix this.\n";

  Result r = Run("roundlst", {"BAD", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(Count(r.out, "RECORD SIZE"), 2);
  EXPECT_NE(r.out.find("      COURSE PLAYED : " + std::string(45, 'C') + "\n"), std::string::npos);
  // The text is cut to the five characters of its field and padded to 45 columns.
  EXPECT_NE(r.out.find("     SPL DATA (OUT) : ABCDE" + std::string(40, ' ') + "\n"), std::string::npos) << r.out;

  Result s = Run("roundlst", {"BAD", "/@"});
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(s.err, error);
  // There is no PLG.DEF in this test, and the report still carries the closing explanation of the
  // standard menus.
  std::string report = Get("@");
  EXPECT_NE(report.find("\n  1:PINE VALLEY "), std::string::npos);
  EXPECT_NE(report.find("\n  2:CCCCCCCCCCCC"), std::string::npos);
  EXPECT_EQ(report.find("\n  3:"), std::string::npos);
  EXPECT_NE(report.find("mode from the main-utility menu.\n"), std::string::npos) << "the report is complete";

  // The round asked for lies within the whole slots: listed without an error.
  Result one = Run("roundlst", {"BAD", "/R2"});
  // Only the slot asked for is read, so the partial one behind it is not noticed.
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(Count(one.out, "RECORD SIZE"), 1);

  // Shorter than slot 0: nothing can be positioned.
  Put("TINY.GLF", "abc");
  Result tiny = Run("roundlst", {"TINY", "/A"});
  EXPECT_EQ(tiny.code, 0);
  EXPECT_EQ(tiny.err, error);
  EXPECT_EQ(tiny.out, "");
}

TEST_F(Listers, FailedWriteOfTheListingIsARunTimeError) {
  Put("VOSS.GLF", Round_File({Round(1)}));
  // Each write to this Linux device fails as on a full disk. Systems without it skip the rest of
  // the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Result r = Run("roundlst", {"VOSS", "/A"}, "C.UTF-8", "/dev/full");
  EXPECT_EQ(r.code, 101);
  EXPECT_EQ(r.err, "Runtime error 101\n");
  // A report cut off by a full disk is removed, so that the viewer does not show part of it.
  Put("MANY.GLF", Round_File(std::vector<Bytes>(400, Round(2))));
  // The limit lies well below the size of the report: the 400 rules between the rows alone take
  // 400 * 283 = 113200 bytes. It holds for each Run until it is reset below.
  file_size_limit = 32768;
  Result report = Run("roundlst", {"MANY", "/@"});
  EXPECT_EQ(report.code, 101);
  EXPECT_FALSE(Exists("@"));
  Put("MANY.DAT", Course_File(std::vector<Bytes>(100, Course(2))));
  report = Run("courslst", {"MANY", "/@"});
  EXPECT_EQ(report.code, 101);
  EXPECT_FALSE(Exists("@"));
  file_size_limit = RLIM_INFINITY;

  Result c = Run("courslst", {"COURSE", "/A"}, "C.UTF-8", "/dev/full");
  EXPECT_EQ(c.code, 0) << "no course file: nothing to write";
  Put("COURSE.DAT", Course_File({Course(1)}));
  c = Run("courslst", {"COURSE", "/A"}, "C.UTF-8", "/dev/full");
  EXPECT_EQ(c.code, 101);
  EXPECT_EQ(c.err, "Runtime error 101\n");
}
// The report file @ is written as every file is: a link named @ is replaced, not followed;
// a FIFO or a directory there is refused with a message (never waited on for ever).
TEST_F(Listers, TheReportFileIsNeverWrittenThroughALinkOrIntoAFifo) {
  Put("VOSS.GLF", Round_File({Round(1)}));
  Put("COURSE.DAT", Course_File({Course(1)}));
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"roundlst", {"VOSS", "/@"}}, {"courslst", {"COURSE", "/A", "/@"}}};
  for (const auto& [program, args] : runs) {
    // Written afresh for each program, so that damage done by the first cannot be blamed on the
    // second.
    Put("victim", "keep me");
    fs::remove(dir / "@");
    fs::create_symlink("victim", dir / "@");
    Result linked = Run(program, args);
    EXPECT_EQ(linked.code, 0) << program << linked.err;
    EXPECT_EQ(Get("victim"), "keep me") << program;
    // The link itself has given way to an ordinary file, and the next check shows that this file
    // holds the report.
    EXPECT_FALSE(fs::is_symlink(dir / "@")) << program;
    EXPECT_NE(Get("@"), "") << program;

    fs::remove(dir / "@");
    // Nobody reads from this FIFO, so a program that simply opened it for writing would block
    // until Run kills it.
    ASSERT_EQ(::mkfifo((dir / "@").c_str(), 0644), 0);
    Result fifo = Run(program, args);
    EXPECT_EQ(fifo.code, 1) << program;
    EXPECT_EQ(fifo.err, "@ is not an ordinary file: no report written.\n") << program;
    // The refusal leaves what stood there in place.
    EXPECT_EQ(fs::status(dir / "@").type(), fs::file_type::fifo) << program;
    fs::remove(dir / "@");
  }
  // The three are VOSS.GLF, COURSE.DAT and victim, since @ was removed at the end of each turn.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "no temporary file left";
}

TEST_F(Listers, RecordNumbersBeyondTheLargestIntegerAreNotFound) {
  Put("VOSS.GLF", Round_File({Round(1), Round(2)}));
  Put("COURSE.DAT", Course_File({Course(1)}));
  struct Case {
    const char* program;
    std::string arg, out;
  };
  // The values lie around the limits where a number could wrap. 4294967297 is 2^32 + 1 and
  // 18446744073709551617 is 2^64 + 1: cut to 32 or 64 bits, both would become 1 and list the first
  // record. Numbers beyond 64 bits are shown as the largest signed 64-bit value, and a plus sign
  // is not repeated in the message.
  const Case cases[] = {
      {"roundlst", "/R2147483647", "ROUND #2147483647 not found\n"},
      {"roundlst", "/R2147483648", "ROUND #2147483648 not found\n"},
      {"roundlst", "/R+4294967297", "ROUND #4294967297 not found\n"},
      {"roundlst", "/R99999999999999999999999", "ROUND #9223372036854775807 not found\n"},
      {"courslst", "/C2147483648", "COURSE #2147483648 not found\n"},
      {"courslst", "/C18446744073709551617", "COURSE #9223372036854775807 not found\n"},
  };
  for (const Case& c : cases) {
    // The std::string makes this a comparison of the text; two const char pointers would be
    // compared by address.
    Result r = Run(c.program, {c.program == std::string("roundlst") ? "VOSS" : "COURSE", c.arg});
    EXPECT_EQ(r.code, 0) << c.arg;
    EXPECT_EQ(r.out, c.out) << c.arg;
  }
  // Below the smallest integer it is no number at all, as before: everything is listed.
  EXPECT_EQ(Count(Run("roundlst", {"VOSS", "/R-2147483649"}).out, "RECORD SIZE"), 2);
}

// Escape sequences in a name typed on the command line, or in the bytes of a record, never
// reach the terminal, the report file or standard error; outside UTF-8 neither do the 8-bit
// controls 0x80 to 0x9F.
bool Has_Control(const std::string& s, bool c1) {
  for (char ch : s) {
    // Where char is signed, 0x9B would be negative and count as below 32, even when c1 is false.
    uint8_t b = uint8_t(ch);
    // Line and form feeds are part of the normal output. Bytes 0x80 to 0x9F may be looked for only
    // outside UTF-8, where the line character E2 94 80, for instance, contains two of them.
    if ((b < 32 && b != '\n' && b != '\f') || b == 127 || (c1 && b >= 0x80 && b < 0xA0)) return true;
  }
  return false;
}

TEST_F(Listers, HostileNamesAreShownThroughTheFilter) {
  // The literal is split because 2 is a hex digit: written together, it would be taken as part of
  // the escape \x9b.
  const std::string hostile = "E\x1b]0;PWNED\x07\x9b" "2J";  // a window title, then an 8-bit CSI
  Put(hostile + ".GLF", Round_File({Round(1, "CLUB\x1b[2J\x9d")}));
  // The same name serves both listers, with the extension that each of them adds.
  Put(hostile + ".DAT", Course_File({Course(1)}));
  for (const char* locale : {"C.UTF-8", "C"}) {
    bool c1 = std::string(locale) == "C";
    Result missing = Run("roundlst", {hostile + "X", "/A"}, locale);
    EXPECT_FALSE(Has_Control(missing.err, c1)) << missing.err;
    // Makes sure that the message was written at all; an empty text would pass the check for
    // controls too.
    EXPECT_NE(missing.err.find("ROUNDLST ERROR:  E"), std::string::npos);
    Result listed = Run("roundlst", {hostile, "/R1"}, locale);
    EXPECT_NE(listed.out.find("           GLF FILE : E"), std::string::npos) << locale;
    EXPECT_FALSE(Has_Control(listed.out, c1)) << listed.out;
    Run("roundlst", {hostile, "/@"}, locale);
    ASSERT_TRUE(Exists("@"));
    EXPECT_FALSE(Has_Control(Get("@"), c1));
    Result course = Run("courslst", {hostile, "/A"}, locale);
    EXPECT_NE(course.out.find("COURSE FILE NAME : E"), std::string::npos) << locale;
    EXPECT_FALSE(Has_Control(course.out, c1)) << course.out;
    Run("courslst", {hostile, "/@"}, locale);
    EXPECT_FALSE(Has_Control(Get("@"), c1));
    Result no_course = Run("courslst", {hostile + "X", "/A"}, locale);
    EXPECT_NE(no_course.err.find(".DAT not found"), std::string::npos);
    EXPECT_FALSE(Has_Control(no_course.err, c1)) << no_course.err;
  }
  // In UTF-8 each byte is its code-page-437 glyph, as on the screen.
  EXPECT_EQ(Run("roundlst", {hostile + "X", "/A"}).err,
            "ROUNDLST ERROR:  E\u2190]0;PWNED\u2022\u00a2" "2JX.GLF not found\n");
  // In the C locale each such byte becomes one plain character: ESC is <, 0x07 is * and 0x9B is c.
  EXPECT_EQ(Run("roundlst", {hostile + "X", "/A"}, "C").err, "ROUNDLST ERROR:  E<]0;PWNED*c2JX.GLF not found\n");
}

// ============================== COURSLST ==============================

TEST_F(Listers, CourseListerWithOneParameterShowsItsHelpAndListsNothing) {
  Put("COURSE.DAT", Course_File({Course(1)}));
  Result r = Run("courslst", {"COURSE"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(0, 19), "COURSLST HELP\n0h30\n");
  EXPECT_NE(r.err.find("You would never do this \u25BA COURSLST COURSE /A>COURSE.DAT\n"), std::string::npos);
}

TEST_F(Listers, CourseListerNameWithExtensionAndFileNameLabel) {
  Put("COURSE.DAT", Course_File({Course(1), Course(2)}));
  // COURSLST replaces a typed extension by .DAT, where ROUNDLST adds a second one. The label keeps
  // the typed lower case of the name, and the file is still found as COURSE.DAT.
  Result r = Run("courslst", {"course.dat", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Count(r.out, "\nCOURSE FILE NAME : course.DAT\n"), 2);
  EXPECT_TRUE(r.out.starts_with(
      "\nCOURSE FILE NAME : course.DAT\n  NAME OF COURSE : COURSE 1\n                   NOTES 1\n\nOUT\n"));
  // The last column is the stored sum of the nine holes: 36 for par, 3600 for the blue yardage.
  EXPECT_NE(r.out.find("\n        MENS PAR     4    4    4    4    4    4    4    4    4     36\n"
                       "            BLUE   400  400  400  400  400  400  400  400  400   3600\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n  COURSE RATINGS :    72.5   70.0   70.0\n   COURSE SLOPES :     130    120    110\n"
                       "  TIMES ACCESSED :     7\n\f\n"),
            std::string::npos);

  Result missing = Run("courslst", {"golf.dat", "/A"});
  EXPECT_EQ(missing.code, 0);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "golf.DAT not found\n");
}

TEST_F(Listers, CourseListerOneCourseOrAll) {
  Put("COURSE.DAT", Course_File({Course(1), Course(2)}));
  // Two courses are in the file, so 3 is the first number without a record.
  Result three = Run("courslst", {"COURSE", "/C3"});
  EXPECT_EQ(three.code, 0);
  EXPECT_EQ(three.out, "COURSE #3 not found\n");
  Result two = Run("courslst", {"COURSE", "/C2"});
  EXPECT_EQ(Count(two.out, "COURSE FILE NAME"), 1);
  EXPECT_NE(two.out.find("  NAME OF COURSE : COURSE 2\n"), std::string::npos);
  // 0 is no course number and lists everything, as /R0 does for rounds.
  EXPECT_EQ(Count(Run("courslst", {"COURSE", "/C0"}).out, "COURSE FILE NAME"), 2);
  Put("clubs/COURSE.DAT", Course_File({Course(1), Course(2)}));
  Result path = Run("courslst", {"clubs/COURSE", "/C2"});  // "/clubs" is not /C
  EXPECT_EQ(Count(path.out, "COURSE FILE NAME"), 1);
  EXPECT_NE(path.out.find("  NAME OF COURSE : COURSE 2\n"), std::string::npos);

  Result no_feed = Run("courslst", {"COURSE", "/A", "/S"});
  EXPECT_EQ(Count(no_feed.out, "COURSE FILE NAME"), 2);
  EXPECT_EQ(Count(no_feed.out, "\f"), 0);
  Result joined = Run("courslst", {"COURSE", "/A/S"});  // neither switch
  EXPECT_EQ(Count(joined.out, "COURSE FILE NAME"), 2);
  EXPECT_EQ(Count(joined.out, "\f\n"), 2);
}

TEST_F(Listers, CourseListerViewerLayoutIntoTheReportFile) {
  Put("HOME.DAT", Course_File({Course(1), Course(2)}));
  // A report from before, which the new one must replace from its first byte.
  Put("@", "old report");
  Result r = Run("courslst", {"HOME", "/@", "/S"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  std::string report = Get("@");
  EXPECT_TRUE(
      report.starts_with("COURSE FILE NAME : HOME.DAT\n  NAME OF COURSE : COURSE 1\n                   NOTES 1\nOUT\n"));
  // The viewer layout saves lines: the use count shares a line with the slopes and one blank line
  // separates the courses, where the printed listing gives the count its own line.
  EXPECT_NE(report.find("\n   COURSE SLOPES :     130    120    110     TIMES ACCESSED :     7\n\nCOURSE FILE NAME"),
            std::string::npos);
  EXPECT_EQ(Count(report, "COURSE FILE NAME"), 2);
  EXPECT_EQ(Count(report, "\f"), 0);
  EXPECT_NE(report.find("   \u2500\u2500\u2500"), std::string::npos);

  Put("ONLY.DAT", std::string(336, '\0'));
  // The report of the first run has to go, or the check below would find that one.
  fs::remove(dir / "@");
  r = Run("courslst", {"ONLY", "/@"});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(Exists("@"));
  EXPECT_EQ(Run("courslst", {"ONLY", "/A"}).out, "");
}

TEST_F(Listers, ImplausibleCourseStopsTheListingWithTheFormatError) {
  // 10001 is one more than the highest plausible count. The listing stops at that course, so
  // course 3 is not reached although it is good.
  Put("COURSE.DAT", Course_File({Course(1), Course(2, 10001), Course(3)}));
  const std::string error =
      "!FILE FORMAT ERROR!\n ATTENTION:  A read error has occured in COURSLST\n"
      " Possibly this data file has not been converted?\n You might try using FIXOLDC.EXE to fix this.\n";
  Result r = Run("courslst", {"COURSE", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(Count(r.out, "COURSE FILE NAME"), 1);
  EXPECT_NE(r.out.find("COURSE 1"), std::string::npos);

  Result one = Run("courslst", {"COURSE", "/C2"});
  EXPECT_EQ(one.err, error);
  EXPECT_EQ(one.out, "");
  // Asked for by its number, course 3 is listed, because the bad record before it is not looked
  // at.
  EXPECT_EQ(Count(Run("courslst", {"COURSE", "/C3"}).out, "COURSE FILE NAME"), 1);

  // 10000 uses is plausible; a control character in the name is not.
  Bytes control = Course(2);
  control.Text(0, "BAD\x07NAME");
  // Course 1 stands exactly at the limit of 10000 and is reported; the listing stops at course 2
  // because of its name.
  Put("COURSE.DAT", Course_File({Course(1, 10000), control}));
  r = Run("courslst", {"COURSE", "/@"});
  EXPECT_EQ(r.err, error);
  EXPECT_EQ(Count(Get("@"), "COURSE FILE NAME"), 1);
}

TEST_F(Listers, CourseFileWithAPartialRecordEndsWithTheRunTimeError) {
  // 50 bytes of a 336-byte record. Here the program ends with code 100, whereas ROUNDLST shows its
  // format error for a partial round and ends with 0.
  Put("COURSE.DAT", Course_File({Course(1)}) + std::string(50, 'x'));
  Result r = Run("courslst", {"COURSE", "/A"});
  EXPECT_EQ(r.code, 100);
  EXPECT_EQ(r.err, "Runtime error 100\n");
  EXPECT_EQ(Count(r.out, "COURSE FILE NAME"), 1) << "what was listed is kept";
  // A name longer than its capacity is cut to it.
  Bytes c = Course(1);
  // The length byte claims 255 characters where the field holds 45.
  c.Text(0, std::string(45, 'N'), 255);
  Put("LONG.DAT", Course_File({c}));
  r = Run("courslst", {"LONG", "/A"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("  NAME OF COURSE : " + std::string(45, 'N') + "\n"), std::string::npos);
}

// ============================== on a terminal ==============================

TEST_F(Listers, HelpWindowStaysOnTheTerminalAfterTheProgramEnds) {
  harness::Session s(In_Terminal("roundlst", {"VOSS"}));
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  s.Pump(50);
  ASSERT_TRUE(s.Wait_For_Text(" ROUNDLST HELP "));
  EXPECT_TRUE(s.Wait_For_Text("   ROUNDLST VOSS /R1       Shows 1st round entered into VOSS.GLF"));
  EXPECT_FALSE(s.Alt_Screen());
  // The arrow is looked for as 0x10, its code-page-437 byte; in the COURSLST help captured through
  // a pipe it is U+25BA.
  EXPECT_TRUE(s.Has_Text("You would never do this \x10 ROUNDLST JOHN /A>JOHN.GLF"));
}

TEST_F(Listers, ListingOnATerminalNeedsNoFullScreen) {
  Put("VOSS.GLF", Round_File({Round(1)}));
  harness::Session s(In_Terminal("roundlst", {"VOSS", "/R1"}));
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  EXPECT_TRUE(s.Wait_For_Text("TOT. PAR 3 DISTANCE : 600"));
  // The raw output is searched because the final state of the screen could not tell whether the
  // program had switched to the alternate screen and back.
  EXPECT_EQ(s.Transcript().find("\x1b[?1049h"), std::string::npos) << "the alternate screen was used";
  EXPECT_EQ(s.Transcript().find("\x1b[2J"), std::string::npos) << "the screen was cleared";
}

TEST_F(Listers, NotFoundTextWaitsForAKeyOnTheTerminal) {
  harness::Session s(In_Terminal("roundlst", {"NOPE", "/A"}));
  ASSERT_TRUE(s.Wait_For_Text("ROUNDLST ERROR:  NOPE.GLF not found"));
  ASSERT_TRUE(s.Wait_Idle());
  // Idle with its message shown and still running: the program is waiting for the key sent next.
  EXPECT_FALSE(s.Exited());
  s.Send("x");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
  // The text stays on the terminal after the program has ended.
  s.Pump(50);
  EXPECT_TRUE(s.Wait_For_Text("ROUNDLST ERROR:  NOPE.GLF not found"));
  EXPECT_FALSE(s.Alt_Screen());
}

TEST_F(Listers, FormatErrorWindowOnTheTerminalWhileTheListingGoesToAFile) {
  // One whole round and three stray bytes, enough to list a round first and then meet the error.
  Put("BAD.GLF", Round_File({Round(1)}) + "xyz");
  harness::Options o = In_Terminal("roundlst", {"BAD", "/A"});
  // Only standard output goes to the file; the window must still appear on the terminal.
  o.stdout_path = (dir / "listing").string();
  harness::Session s(o);
  ASSERT_TRUE(s.Wait_For_Text(" !FILE FORMAT ERROR! "));
  ASSERT_TRUE(s.Wait_For_Text(" ATTENTION:  A read error has occured in ROUNDLST"));
  EXPECT_EQ(s.Attr(11, 20), 78);
  ASSERT_TRUE(s.Wait_Idle());
  // Read while the window is still open, so the listing must have been flushed before the program
  // began to wait for a key.
  EXPECT_EQ(Count(Get("listing"), "RECORD SIZE"), 1) << "the round before the error is written out first";
  s.Send("\r");
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);

  // 20000 uses is implausible, so the very first course raises the error. This time standard
  // output is the terminal as well.
  Put("COURSE.DAT", Course_File({Course(1, 20000)}));
  harness::Session c(In_Terminal("courslst", {"COURSE", "/A"}));
  ASSERT_TRUE(c.Wait_For_Text(" You might try using FIXOLDC.EXE to fix this."));
  ASSERT_TRUE(c.Wait_Idle());
  c.Send(" ");
  ASSERT_TRUE(c.Wait_Exit());
  EXPECT_EQ(c.Exit_Code(), 0);
}

}  // namespace
