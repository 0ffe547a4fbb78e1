// Every program of the build has a manual page, and man renders each one without a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Rendered {
  int status = -1;
  std::string out, warnings;
};

// man -l on the page at 80 columns; standard error (groff's and man's warnings) kept apart.
Rendered Render(const fs::path& page) {
  Rendered r;
  fs::path err = fs::temp_directory_path() / ("plg_man_" + std::to_string(::getpid()) + ".err");
  std::string cmd = "MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l '" + page.string() + "' 2>'" +
                    err.string() + "'";
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = ::pclose(p);
  }
  if (FILE* f = std::fopen(err.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.warnings.append(buf, n);
    std::fclose(f);
  }
  fs::remove(err);
  return r;
}

bool Have_Man() { return std::system("command -v man >/dev/null 2>&1 && command -v groff >/dev/null 2>&1") == 0; }

}  // namespace

TEST(ManPages, EveryProgramOfTheBuildHasOne) {
  int programs = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(PLG_BIN_DIR)) {
    if (!e.is_regular_file() || (e.status().permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
    ++programs;
    std::string name = e.path().filename().string();
    EXPECT_TRUE(fs::exists(fs::path(PLG_MAN_DIR) / (name + ".1"))) << name << " has no manual page";
  }
  EXPECT_GE(programs, 12);
}

TEST(ManPages, EachRendersWithoutWarnings) {
  if (!Have_Man()) GTEST_SKIP() << "man or groff is not installed (scripts/deps.sh test installs them)";
  int pages = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(PLG_MAN_DIR)) {
    if (e.path().extension() != ".1") continue;
    ++pages;
    std::string name = e.path().stem().string();
    Rendered r = Render(e.path());
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.warnings, "") << name;
    // The page is about its program: the name line, and the standard options every program has.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("NAME\n +" + name + " +- "))) << name << "\n" << r.out;
    for (const char* part : {"SYNOPSIS", "DESCRIPTION", "--help", "--version", "EXIT STATUS"})
      EXPECT_NE(r.out.find(part), std::string::npos) << name << " lacks " << part;
  }
  EXPECT_GE(pages, 12);
}
