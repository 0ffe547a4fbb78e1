#include "ui/help_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui/messages.h"

namespace fs = std::filesystem;

TEST(HelpFiles, CurrentDirectoryFirst) {
  fs::path old = fs::current_path();
  char tmpl[] = "/tmp/plg_help_XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::current_path(dir);
  ui::Message_Settings().help_directory.clear();
  // Not here, not beside the program: the name as it is.
  EXPECT_EQ(ui::Find_Help_File("NOSUCH.PCS"), "NOSUCH.PCS");
  // Here, in another case: the name (the open finds it case-blind).
  std::ofstream("shelp.pcs") << "x";
  EXPECT_EQ(ui::Find_Help_File("SHELP.PCS"), "SHELP.PCS");
  fs::current_path(old);
  fs::remove_all(dir);
}

// An installed tree: PREFIX/bin beside PREFIX/share; the program's own directory comes before
// the share directory, and the current directory before both.
TEST(HelpFiles, BesideTheProgramThenTheInstalledShareDirectory) {
  fs::path old = fs::current_path();
  char tmpl[] = "/tmp/plg_help_XXXXXX";
  fs::path top = mkdtemp(tmpl);
  fs::path prefix = top / "opt" / "plg";
  fs::path bin = prefix / "bin", work = top / "work";
  for (const fs::path& d : {bin, prefix / "share/parledger", prefix / "share/doc/parledger", work}) fs::create_directories(d);
  std::ofstream(prefix / "share/parledger/SHELP.PCS") << "x";
  std::ofstream(prefix / "share/doc/parledger/START.DOC") << "x";
  fs::current_path(work);
  ui::Message_Settings().help_directory.clear();
  const std::string own = bin.string() + "/";
  const std::string share = prefix.string() + "/share/parledger/";
  const std::string guide = prefix.string() + "/share/doc/parledger/";

  EXPECT_EQ(ui::Installed_Help_Directory(own), share);  // no ".." in what is shown
  EXPECT_EQ(ui::Find_Help_File("SHELP.PCS", own), share + "SHELP.PCS");
  EXPECT_EQ(ui::Find_Help_File("PLG_CRS.PCS", own), "PLG_CRS.PCS");
  std::ofstream(bin / "SHELP.PCS") << "x";
  EXPECT_EQ(ui::Find_Help_File("SHELP.PCS", own), own + "SHELP.PCS");

  EXPECT_EQ(ui::Guide_Directory("", own), guide);
  EXPECT_EQ(ui::Guide_Directory("my/docs/", own), "my/docs/");  // a DOC path set is used as it is
  fs::create_directories(prefix / "guide");  // the build's guide, beside bin/
  std::ofstream(prefix / "guide/ROUNDS.DOC") << "x";
  EXPECT_EQ(ui::Guide_Directory("", own), prefix.string() + "/guide/");
  std::ofstream(work / "mine.doc") << "x";
  EXPECT_EQ(ui::Guide_Directory("", own), "");
  fs::current_path(old);
  fs::remove_all(top);
}
