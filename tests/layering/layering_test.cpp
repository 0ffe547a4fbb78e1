// The include lines of every source file point down only: programs -> ui and stats -> data ->
// platform. A program folder never includes another program's folder; ui, stats and data never
// include a program; ui and stats never include each other; data never includes either;
// platform includes none of them. tests/, bench/ and fuzz/ may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kPrograms = {"plgrun", "filox", "pruno", "listers", "tilter", "pikrun", "setplg", "helptool", "taly", "demo", "launcher"};
const std::set<std::string> kFree = {"tests", "bench", "fuzz"};

// Level of a folder: platform 0, data 1, ui and stats 2, a program 3; -1 for folders outside the layers.
int Level(const std::string& folder) {
  if (folder == "platform") return 0;
  if (folder == "data") return 1;
  if (folder == "ui" || folder == "stats") return 2;
  if (kPrograms.count(folder)) return 3;
  return -1;
}

// The folder a quoted include names ("" for a name without a folder, which is the file's own).
std::string Included_Folder(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  std::size_t open = line.find('"', i + 7);
  if (open == std::string::npos) return {};
  std::size_t close = line.find('"', open + 1);
  std::string path = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  std::size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Why a file of folder `from` may not include from folder `to`; "" when it may.
std::string Arrow_Fault(const std::string& from, const std::string& to) {
  if (to.empty() || to == from || kFree.count(from)) return {};
  int a = Level(from), b = Level(to);
  if (a < 0 || b < 0) return {};
  if (a == 3 && b == 3) return "a program includes another program's folder";
  if (b >= a) return from + "/ includes " + to + "/, a layer above it";
  return {};
}

}  // namespace

TEST(Layering, ArrowsThatPointUpAreSeen) {
  struct Case {
    const char* line;
    const char* from;
    bool fault;
  } cases[] = {
      {"#include \"listers/slot_file.h\"", "pikrun", true},
      {"#include \"plgrun/plgrun.h\"", "ui", true},
      {"#include \"pikrun/items.h\"", "data", true},
      {"#include \"ui/messages.h\"", "data", true},
      {"#  include \"data/text_file.h\"", "platform", true},
      {"#include \"ui/screen.h\"", "platform", true},
      {"#include \"ui/screen.h\"", "stats", true},
      {"#include \"stats/round_set.h\"", "ui", true},
      {"#include \"stats/round_set.h\"", "data", true},
      {"#include \"stats/round_set.h\"", "taly", false},
      {"#include \"plgrun/plgrun.h\"", "taly", true},
      {"#include \"ui/bar_menu.h\"", "ui", false},
      {"#include \"platform/dos.h\"", "data", false},
      {"#include \"data/text_file.h\"", "helptool", false},
      {"#include \"listers/slot_file.h\"", "listers", false},
      {"#include \"plgrun/plgrun.h\"", "tests", false},
      {"#include <curses.h>", "platform", false},
      {"// #include \"ui/screen.h\"", "platform", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!Arrow_Fault(c.from, Included_Folder(c.line)).empty(), c.fault) << c.line;
}

TEST(Layering, EverySourceFileIncludesDownwardOnly) {
  fs::path root = PLG_SOURCE_DIR;
  int files = 0;
  std::vector<std::string> faults;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    fs::path rel = fs::relative(it->path(), root);
    std::string top = rel.begin()->string();
    if (it->is_directory() && (top == "build" || top.rfind("build-", 0) == 0 || top[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) continue;
    if (rel.begin() == --rel.end()) continue;  // a file at the top
    ++files;
    std::ifstream in(it->path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::string to = Included_Folder(line);
      std::string why = Arrow_Fault(top, to);
      if (!why.empty()) faults.push_back(rel.string() + ":" + std::to_string(n) + ": " + why);
    }
  }
  EXPECT_GT(files, 50);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}
