#include "ui/help_files.h"

#include "platform/dos.h"
#include "platform/program.h"
#include "ui/messages.h"

namespace ui {

std::string Find_Help_File(std::string_view name) {
  const std::string& help_dir = Message_Settings().help_directory;
  if (platform::dos::Exists(Add_Backslash(help_dir) + std::string(name))) return std::string(name);
  // A full path beside the program only works while the help directory is the current one.
  if (help_dir.empty()) {
    std::string own = platform::Program_Directory();
    if (!own.empty() && own.back() != '/') own += '/';
    std::string beside = own + std::string(name);
    if (!own.empty() && platform::dos::Exists(beside)) return beside;
  }
  return std::string(name);
}

}  // namespace ui
