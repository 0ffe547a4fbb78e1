/*
 * Checks the launcher's two functions that neither start a program nor touch a directory: the
 * choice of the data directory and the split of plg's arguments.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

TEST(Launcher, DataHomeFollowsTheXdgRules) {
  struct Case {
    const char *xdg, *home, *dir;
  } cases[] = {
      {"/x/data", "/home/ann", "/x/data/parledger/"},
      {"/x/data/", "/home/ann", "/x/data/parledger/"},
      {"", "/home/ann", "/home/ann/.local/share/parledger/"},
      {"relative/data", "/home/ann/", "/home/ann/.local/share/parledger/"},  // not absolute: ignored
      {"", "", ""},
      {"", "home", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::Data_Home(c.xdg, c.home), c.dir) << c.xdg << " | " << c.home;
}

TEST(Launcher, DemoIsTakenOutAndTheRestGoesToPlgrun) {
  launcher::Command c = launcher::Parse_Command({"BIOS", "--demo", "x"});
  EXPECT_TRUE(c.demo);
  EXPECT_EQ(c.plgrun_args, (std::vector<std::string>{"BIOS", "x"}));
  // The "--" ends the search for options but is kept itself, so both words pass through and demo
  // stays false.
  c = launcher::Parse_Command({"--", "--demo"});
  EXPECT_FALSE(c.demo);
  EXPECT_EQ(c.plgrun_args, (std::vector<std::string>{"--", "--demo"}));
}
