#include "ui/help_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui/messages.h"

namespace fs = std::filesystem;

TEST(HelpFiles, CurrentDirectoryFirstThenBesideTheProgram) {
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
