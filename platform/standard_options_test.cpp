/*
 * Checks the string form of Standard_Options: which arguments pass with -1, which option is
 * answered first, and the text and code of the answers.
 */
#include "platform/standard_options.h"

#include <gtest/gtest.h>

namespace {

constexpr platform::Program_About kAbout{"roundlst", "lists rounds", "Usage: roundlst NAME [/A]\n"};

struct Answer {
  int code;
  std::string out, err;
};

Answer Ask(const std::vector<std::string>& args) {
  Answer a;
  a.code = platform::Standard_Options(args, kAbout, &a.out, &a.err);
  return a;
}

}  // namespace

TEST(StandardOptions, TheProgramsOwnArgumentsPassUntouched) {
  // The lists with a lone "--" show that options after it are not looked at; "/--help" shows that
  // the dashes must begin the word.
  const std::vector<std::vector<std::string>> own = {
      {}, {"MARY", "/A"}, {"/?"}, {"?"}, {"-x"}, {"BIOS"}, {"/--help"}, {"--", "--help"}, {"MARY", "--", "--bogus"}, {"-"}};
  for (const auto& args : own) {
    Answer a = Ask(args);
    EXPECT_EQ(a.code, -1) << (args.empty() ? "" : args.back());
    EXPECT_EQ(a.out + a.err, "");
  }
}

TEST(StandardOptions, HelpVersionAndUnknownOptionsAnywhereBeforeDoubleDash) {
  Answer help = Ask({"MARY", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  // rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(help.out.rfind("roundlst - lists rounds\n\nUsage: roundlst NAME [/A]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("  --version  show the version and exit\n"), std::string::npos);

  Answer version = Ask({"--version", "--help"});  // the first one counts
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "roundlst (PARLEDGER for Linux) " + std::string(platform::Version()) + "\n");
  EXPECT_FALSE(platform::Version().empty());

  // --all is refused before --help is reached, so out stays empty.
  Answer unknown = Ask({"/A", "--all", "--help"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "roundlst: unknown option --all\nTry 'roundlst --help' for more information.\n");
  // The whole word is compared, so a value after "=" makes it unknown.
  EXPECT_EQ(Ask({"--help=x"}).code, 2);
}

TEST(StandardOptions, AUsageWithItsOwnTitleStandsAlone) {
  const platform::Program_About about{"pikrun", "", "PIKRUN - a menu\n"};
  std::string out, err;
  EXPECT_EQ(platform::Standard_Options({"--help"}, about, &out, &err), 0);
  // With an empty summary the name line is left out and usage comes first.
  EXPECT_EQ(out.rfind("PIKRUN - a menu\n\n  --help", 0), 0u) << out;
}
