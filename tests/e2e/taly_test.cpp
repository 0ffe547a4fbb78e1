// TALY's command line on the demo data and on files the test writes: the reports, the
// exports, the exit codes, damaged and missing files; and its screen on a real terminal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/round_file.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace keys = harness::keys;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Taly : public harness::Dir_Test {
 protected:
  void SetUp() override {
    std::string make = harness::Bin("make_demo") + " " + dir + "/demo >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    demo = fs::path(dir) / "demo";
  }

  // taly with the arguments in the demo folder, no terminal; standard output and error apart.
  Result Run(const std::vector<std::string>& args, const fs::path& cwd = {}) const {
    fs::path out = fs::path(dir) / "out.txt", err = fs::path(dir) / "err.txt";
    std::string bin = harness::Bin("taly");
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir((cwd.empty() ? demo : cwd).c_str()) != 0) ::_exit(120);
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0), ::dup2(o, 1), ::dup2(e, 2);
      ::setsid();  // no terminal of the test
      ::setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv{bin.data()};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(bin.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  static int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

  fs::path demo;
};

TEST_F(Taly, TheHandicapOfTheDemoGolferIsAnIndex) {
  Result r = Run({"--handicap"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(Lines(r.out), 1) << r.out;
  EXPECT_NE(r.out.find("DEMO.GLF"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Demo Golfer"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("none"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scores used"), std::string::npos) << r.out;
  // Every round file of the data path, when none is named; one without rounds has none.
  fs::copy_file(demo / "DEMO.GLF", demo / "CLUB.GLF");
  Write("demo/EMPTY.GLF", std::string(366, '\0'));
  r = Run({"--handicap"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(Lines(r.out), 3) << r.out;
  EXPECT_EQ(r.out.rfind("CLUB.GLF", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("EMPTY.GLF"), std::string::npos);
  EXPECT_NE(r.out.find("none"), std::string::npos);
}

// The index is the golfer's, of all his rounds: a filter chooses what is shown, and only the end
// date changes the index, to what it was on that day.
TEST_F(Taly, TheIndexIsTheGolfersWhateverTheFilterButTheEndDate) {
  auto index_line = [](const std::string& report) {
    std::size_t at = report.find("index ", report.find("Handicap index"));
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
  };
  auto json_index = [&](const std::vector<std::string>& args) {
    std::vector<std::string> a{"--json"};
    a.insert(a.end(), args.begin(), args.end());
    Result r = Run(a);
    EXPECT_EQ(r.code, 0) << r.err;
    return nlohmann::json::parse(r.out)["handicap"]["index"];
  };
  Result all = Run({"--handicap"});
  ASSERT_EQ(all.code, 0) << all.err;
  std::string report = index_line(Run({"--report"}).out);
  ASSERT_NE(report, "");
  nlohmann::json index = json_index({});
  ASSERT_TRUE(index.is_number()) << index;
  for (std::vector<std::string> filter : {std::vector<std::string>{"--course", "Heron"}, {"--holes", "9"},
                                          {"--last", "3"}, {"--from", "2026-06-01", "--tees", "W"}}) {
    std::vector<std::string> handicap{"--handicap"}, with{"--report"};
    handicap.insert(handicap.end(), filter.begin(), filter.end());
    with.insert(with.end(), filter.begin(), filter.end());
    EXPECT_EQ(Run(handicap).out, all.out) << filter[0];
    EXPECT_EQ(index_line(Run(with).out), report) << filter[0];
    EXPECT_EQ(json_index(filter), index) << filter[0];
  }
  // --to: the index after the last round of that day, as the full history has it.
  nlohmann::json rounds = nlohmann::json::parse(Run({"--json"}).out)["rounds"];
  ASSERT_GT(rounds.size(), 20u);
  const nlohmann::json& mid = rounds[rounds.size() / 2];
  std::string day = mid["date"];
  nlohmann::json then;
  for (const nlohmann::json& r : rounds)
    if (r["date"].get<std::string>() <= day && r["index_after"].is_number()) then = r["index_after"];
  ASSERT_TRUE(then.is_number()) << mid;
  EXPECT_EQ(json_index({"--to", day}), then);
  EXPECT_EQ(json_index({"--to", day, "--course", "Maple"}), then);
  EXPECT_NE(then, index);
  // The rounds' own differentials and indexes stay those of the golfer's history.
  auto by_number = [&](const std::vector<std::string>& args) {
    std::map<std::string, std::string> out;
    std::istringstream lines(Run(args).out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
      if (cells.size() > 15) out[cells[0]] = cells[15];  // the differential
    }
    return out;
  };
  std::map<std::string, std::string> full = by_number({"--csv", "rounds"});
  std::map<std::string, std::string> heron = by_number({"--csv", "rounds", "--course", "Heron"});
  ASSERT_GT(heron.size(), 5u);
  ASSERT_LT(heron.size(), full.size());
  for (const auto& [number, differential] : heron) EXPECT_EQ(differential, full[number]) << number;
}

TEST_F(Taly, TheReportOfOneCourse) {
  Result all = Run({"--report"});
  ASSERT_EQ(all.code, 0) << all.err;
  Result r = Run({"--report", "--course", "Heron"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Heron Creek Golf Club"), std::string::npos) << r.out;
  // No figures of the other course (its name is only where the index could next come down).
  EXPECT_EQ(r.out.find("\nMaple Ridge"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("course Heron"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("greens in regulation"), std::string::npos);
  EXPECT_NE(r.out.find("hardest holes"), std::string::npos);
  EXPECT_NE(all.out.find("Maple Ridge"), std::string::npos);
  EXPECT_NE(r.out, all.out);
  std::istringstream lines(all.out + r.out);
  for (std::string line; std::getline(lines, line);) {
    // 80 columns: count the characters, not the bytes of UTF-8.
    int columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80) << line;
  }
}

TEST_F(Taly, HolesAsCsvAreOneLineAHolePlayedAndTheHeader) {
  std::string glf = (demo / "DEMO.GLF").string();
  int holes = 0;
  for (int n = 1; n <= data::Round_Count(glf); ++n) {
    data::RoundRecord rec;
    ASSERT_TRUE(data::Read_Round(glf, n, &rec));
    holes += rec.HolesPlayed;
  }
  Result r = Run({"--csv", "holes"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out), holes + 1);
  EXPECT_EQ(r.out.rfind("number,date,course,hole,par,distance,gross,putts,fairway,green,spl\r\n", 0), 0u);
  std::string piped = dir + "/count.txt";
  std::string command = "cd " + demo.string() + " && " + harness::Bin("taly") + " --csv holes | wc -l >" + piped;
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::stoi(Read("count.txt")), holes + 1);
  // Filters narrow the rows.
  Result nine = Run({"--csv", "rounds", "--holes", "9"});
  ASSERT_EQ(nine.code, 0);
  Result last = Run({"--csv=rounds", "--last=3"});
  EXPECT_EQ(Lines(last.out), 4);
  EXPECT_GT(Lines(nine.out), 1);
  EXPECT_LT(Lines(nine.out), data::Round_Count(glf) + 1);
}

// A round file that is a pipe (`taly --csv holes <(...)`) gives its rounds once: the output is
// that of the file itself.
TEST_F(Taly, ARoundFileThatIsAPipeGivesAllItsRounds) {
  const std::string bytes = Slurp(demo / "DEMO.GLF");
  ASSERT_LT(bytes.size(), 60000u);  // the whole file fits in the pipe before it is read
  for (const char* table : {"rounds", "holes"}) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::write(p[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(p[1]);
    Result piped = Run({"--csv", table, "/dev/fd/" + std::to_string(p[0])});
    ::close(p[0]);
    Result plain = Run({"--csv", table, "DEMO.GLF"});
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(piped.out, plain.out) << table;
    EXPECT_GT(Lines(piped.out), 30) << table;
  }
}

TEST_F(Taly, TheJsonDocumentParses) {
  Result r = Run({"--json", "--from", "2026-01-01"});
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j["filter"]["from"], "2026-01-01");
  ASSERT_GT(j["rounds"].size(), 0u);
  for (const auto& round : j["rounds"]) EXPECT_GE(round["date"].get<std::string>(), "2026-01-01");
  EXPECT_EQ(j["summary"]["rounds"], j["rounds"].size());
  EXPECT_TRUE(j["handicap"]["index"].is_number()) << j["handicap"].dump();
}

TEST_F(Taly, ExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* said;  // on standard error (code 2, 3) or standard output (0)
  } cases[] = {
      {{"--help"}, 0, "usage: taly"},
      {{"--version"}, 0, "taly "},
      {{"--csv", "players"}, 2, "rounds, holes or courses"},
      {{"--csv"}, 2, "needs a value"},
      {{"--report", "--json"}, 2, "cannot be combined"},
      {{"--report", "--from", "2025-02-30"}, 2, "YYYY-MM-DD"},
      {{"--report", "--from", "2026-01-01", "--to", "2025-01-01"}, 2, "after"},
      {{"--report", "--holes", "12"}, 2, "9 or 18"},
      {{"--report", "--tees", "G"}, 2, "B, W or R"},
      {{"--report", "--type", "scramble"}, 2, "league"},
      {{"--report", "--last", "0"}, 2, "number"},
      {{"--report", "--bogus"}, 2, "unknown option --bogus"},
      {{"--report=yes"}, 2, "takes no value"},
      {{"--report", "NOSUCH.GLF"}, 3, "NOSUCH.GLF: cannot be read"},
      {{"--json", "--courses", "NOSUCH.DAT"}, 3, "NOSUCH.DAT: cannot be read"},
      {{"--report", "--course", "Nowhere"}, 0, "Rounds 0"},
      {{}, 2, "no terminal"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    std::string what = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.code, c.code) << what << "\n" << r.err;
    const std::string& text = c.code == 0 ? r.out : r.err;
    EXPECT_NE(text.find(c.said), std::string::npos) << what << ": " << text;
    if (c.code != 0) {
      EXPECT_EQ(r.out, "") << what;
    }
  }
  // No round file at all.
  fs::create_directory(fs::path(dir) / "empty");
  Result none = Run({"--report"}, fs::path(dir) / "empty");
  EXPECT_EQ(none.code, 3);
  EXPECT_NE(none.err.find("no round file"), std::string::npos) << none.err;
}

TEST_F(Taly, DamagedRecordsAndMissingCoursesAreSaidAndTheRestCounted) {
  std::string bytes = Slurp(demo / "DEMO.GLF");
  std::string bad = bytes.substr(366, 366);
  bad[66] = 0;  // HolesPlayed 0
  bytes += bad + bad + std::string(100, 'x');
  Write("demo/BAD.GLF", bytes);
  fs::remove(demo / "COURSE.DAT");
  Result r = Run({"--csv", "rounds", "BAD.GLF"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out), 32 + 1);
  EXPECT_NE(r.err.find("BAD.GLF: 3 damaged records skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("course not found: \"Heron Creek Golf Club\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Heron Creek Golf Club"), r.err.rfind("Heron Creek Golf Club")) << "said once: " << r.err;
  EXPECT_NE(r.err.find("COURSE.DAT: not found"), std::string::npos) << r.err;
  // Rounds out of play order are loaded after the reading one at a time gave up: the missing
  // course file is said once all the same.
  std::string reversed = bytes.substr(0, 366) + bytes.substr(732, 366) + bytes.substr(366, 366);
  Write("demo/REV.GLF", reversed);
  for (const char* mode : {"--report", "--csv"}) {
    Result o = mode == std::string("--csv") ? Run({"--csv", "rounds", "REV.GLF"}) : Run({mode, "REV.GLF"});
    ASSERT_EQ(o.code, 0) << mode << " " << o.err;
    EXPECT_EQ(o.err.find("COURSE.DAT: not found"), o.err.rfind("COURSE.DAT: not found")) << mode << ": " << o.err;
  }
  // A file cut inside its first record is damaged too; an empty one has no rounds.
  Write("demo/CUT.GLF", bytes.substr(0, 100));
  Write("demo/EMPTY.GLF", "");
  r = Run({"--handicap", "CUT.GLF", "EMPTY.GLF"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("CUT.GLF: 1 damaged record skipped"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("EMPTY.GLF"), std::string::npos) << r.err;
  // Binary rubbish of every length is no crash.
  for (int size : {0, 1, 365, 366, 367, 731, 733 + 366 * 3}) {
    std::string junk(std::size_t(size), '\0');
    for (int i = 0; i < size; ++i) junk[std::size_t(i)] = char(i * 37 + 11);
    Write("demo/JUNK.GLF", junk);
    for (const char* mode : {"--report", "--json"}) {
      Result j = Run({mode, "JUNK.GLF"});
      EXPECT_EQ(j.code, 0) << size << " " << mode << " " << j.err;
    }
  }
}

// Rounds in play order are read one at a time; --last (and rounds out of order) load them all
// first. Both ways give the same output, for one file and for several, damaged records and
// filters included.
TEST_F(Taly, RoundsReadOneAtATimeGiveWhatTheLoadedSetGives) {
  const std::string bytes = Slurp(demo / "DEMO.GLF");
  const std::size_t slot = 366, rounds = bytes.size() / slot - 1;
  ASSERT_GT(rounds, 20u);
  auto slots = [&](std::size_t from, std::size_t to) {  // slot 0, then rounds from..to
    return bytes.substr(0, slot) + bytes.substr(from * slot, (to - from + 1) * slot);
  };
  Write("demo/EARLY.GLF", slots(1, 17));
  Write("demo/LATE.GLF", slots(18, rounds));
  std::string reversed = bytes.substr(0, slot);
  for (std::size_t n = rounds; n >= 1; --n) reversed += bytes.substr(n * slot, slot);
  Write("demo/SHUF.GLF", reversed);
  std::string bad = bytes;
  bad[10 * slot + 66] = 0;  // round 10 damaged
  Write("demo/BAD.GLF", bad + std::string(100, 'x'));
  // Each round 40 times over: blocks read ahead on threads, and ties of every figure.
  std::string many = bytes.substr(0, slot);
  for (std::size_t n = 1; n <= rounds; ++n)
    for (int copy = 0; copy < 40; ++copy) many += bytes.substr(n * slot, slot);
  Write("demo/MANY.GLF", many);

  auto without_filter_line = [](std::string text) {
    std::size_t at = text.find("Rounds of:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  const std::vector<std::vector<std::string>> files = {
      {"DEMO.GLF"}, {"EARLY.GLF", "LATE.GLF"}, {"DEMO.GLF", "LATE.GLF"}, {"SHUF.GLF"}, {"BAD.GLF"},
      {"MANY.GLF"}};
  const std::vector<std::vector<std::string>> commands = {
      {"--report"}, {"--handicap"}, {"--csv", "rounds"}, {"--csv", "holes"}, {"--csv", "courses"},
      {"--report", "--holes", "9"}, {"--csv", "rounds", "--course", "maple"}, {"--report", "--from", "2026-01-01"}};
  for (const std::vector<std::string>& f : files) {
    for (const std::vector<std::string>& c : commands) {
      std::vector<std::string> args = c;
      args.insert(args.end(), f.begin(), f.end());
      std::vector<std::string> loaded = args;
      loaded.insert(loaded.begin() + 1 + (c[0] == "--csv"), {"--last", "100000"});
      Result one = Run(args), all = Run(loaded);
      SCOPED_TRACE(args[0] + " " + args.back());
      ASSERT_EQ(one.code, 0) << one.err;
      EXPECT_EQ(all.code, 0);
      EXPECT_FALSE(one.out.empty());
      EXPECT_EQ(without_filter_line(one.out), without_filter_line(all.out));
      EXPECT_EQ(one.err, all.err);
    }
  }
  // A file that cannot be read ends an export before any of it is written, even one long
  // enough to be written in pieces.
  ASSERT_GT(Run({"--csv", "holes", "MANY.GLF"}).out.size(), std::size_t(1) << 20);
  for (const char* table : {"rounds", "holes"}) {
    Result r = Run({"--csv", table, "MANY.GLF", "NONE.GLF"});
    EXPECT_EQ(r.code, 3) << table;
    EXPECT_EQ(r.out, "") << table;
    EXPECT_NE(r.err.find("NONE.GLF: cannot be read"), std::string::npos) << r.err;
  }
}

TEST_F(Taly, NamesFromTheFilesReachTheOutputByTheirGlyphsOnly) {
  std::string bytes = Slurp(demo / "DEMO.GLF");
  const std::string hostile = "\x1b]0;PWNED\x07\x9b";
  bytes[366 + 67] = char(hostile.size());  // the player's name of round 1
  bytes.replace(366 + 68, hostile.size(), hostile);
  Write("demo/EVIL.GLF", bytes);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--report", "EVIL.GLF"}, {"--handicap", "EVIL.GLF"}, {"--csv", "rounds", "EVIL.GLF"},
        {"--json", "EVIL.GLF"}, {"--report", "--course", "\x1b[2J", "EVIL.GLF"}}) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 0) << args[0] << r.err;
    for (const std::string* text : {&r.out, &r.err})
      for (char c : *text) {
        uint8_t b = uint8_t(c);
        EXPECT_FALSE(b == 0x1b || b == 0x07 || b == 0x9b) << args[0] << ": byte " << int(b);
      }
  }
}

TEST_F(Taly, OnATerminalWithoutOptionsItShowsItsScreenAndEscLeavesWithZero) {
  harness::Options o = Program("taly");
  o.cwd = demo.string();
  harness::Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("TALY"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

TEST_F(Taly, PickedInPlgrunStartedByPlgItShowsItsScreenAndPlgrunComesBack) {
  harness::Options o = Program("plg");
  o.cwd = demo.string();
  harness::Session s(o);
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("s");  // the main menu's TALY entry
  ASSERT_TRUE(s.Wait_For_Text("TALY"));
  ASSERT_TRUE(s.Wait_Until_Gone("all Done, exit to DOS"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send(keys::Esc);
  ASSERT_TRUE(s.Wait_For_Text("all Done, exit to DOS"));
  ASSERT_TRUE(s.Wait_Idle());
  s.Send("d");
  ASSERT_TRUE(s.Wait_For_Text("EXIT   INFO   RESUME"));
  s.Send(keys::Enter);
  ASSERT_TRUE(s.Wait_Exit());
  EXPECT_EQ(s.Exit_Code(), 0);
}

}  // namespace
