// Where help-screen files and the user's guide are found: in the current directory (or the
// directory named for them) first, then beside the running program, where the build puts
// them, then in the installed share directory of the program's prefix (../share/parledger and
// ../share/doc/parledger from its bin/), so that a moved prefix still finds its files.
#pragma once
#include <string>
#include <string_view>

namespace ui {

// The name to give Load_Screen for the help-screen file: the name itself when the help
// directory holds it (any case), else the path of the file beside the program or in the
// installed share directory when one exists, else the name itself (so that the failure names
// the file that was looked for). program_dir: the running program's directory ("" = this one's).
std::string Find_Help_File(std::string_view name, std::string program_dir = {});

// The directory of the .DOC files: the DOC path when one is set; with none, the current
// directory when it holds .DOC files, else the build's guide beside the program's folder, else
// the installed guide; "" (the current directory) when none of them has one.
std::string Guide_Directory(std::string_view doc_path, std::string program_dir = {});

// The installed share directories of the running program's prefix, ending in '/'.
std::string Installed_Help_Directory(std::string program_dir = {});
std::string Installed_Guide_Directory(std::string program_dir = {});

}  // namespace ui
