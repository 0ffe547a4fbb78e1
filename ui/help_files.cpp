/*
 * Finds help screens and the guide by trying directories in a fixed order and returning the first
 * one that holds the file. Own_Directory gives the starting point and Relative_To_Program derives
 * the others from it; both hand on an empty string when the program's directory is unknown, which
 * ends the search. The derived directories end in a slash, so a file name or pattern can be
 * appended directly.
 */
#include "ui/help_files.h"

#include <filesystem>

#include "platform/dos.h"
#include "platform/program.h"
#include "ui/messages.h"

namespace ui {

namespace {

std::string Own_Directory(std::string program_dir) {
  if (program_dir.empty()) program_dir = platform::Program_Directory();
  if (!program_dir.empty() && program_dir.back() != '/') program_dir += '/';
  return program_dir;
}

// A directory relative to the program's own, written without "..": "/usr/share/parledger/".
std::string Relative_To_Program(const std::string& own, std::string_view relative) {
  if (own.empty()) return {};
  std::string p = (std::filesystem::path(own) / relative).lexically_normal().string();
  if (p.back() != '/') p += '/';
  return p;
}

bool Has_Guide(const std::string& dir) { return !platform::dos::Find_Files(dir + "*.DOC", 0).empty(); }

}  // namespace

std::string Installed_Help_Directory(std::string program_dir) {
  return Relative_To_Program(Own_Directory(std::move(program_dir)), "../share/parledger");
}

std::string Installed_Guide_Directory(std::string program_dir) {
  return Relative_To_Program(Own_Directory(std::move(program_dir)), "../share/doc/parledger");
}

std::string Find_Help_File(std::string_view name, std::string program_dir) {
  const std::string& help_dir = Message_Settings().help_directory;
  // When a help directory is set and lacks the file, the result is still the bare name, because
  // the places beside the program are tried only when none is set.
  if (platform::dos::Exists(Add_Backslash(help_dir) + std::string(name))) return std::string(name);
  // A full path elsewhere only works while the help directory is the current one.
  if (help_dir.empty()) {
    std::string own = Own_Directory(std::move(program_dir));
    if (own.empty()) return std::string(name);
    for (const std::string& dir : {own, Installed_Help_Directory(own)}) {
      std::string path = dir + std::string(name);
      if (platform::dos::Exists(path)) return path;
    }
  }
  return std::string(name);
}

std::string Guide_Directory(std::string_view doc_path, std::string program_dir) {
  // A set path is returned without looking for .DOC files in it; with none set, a guide in the
  // current directory gives "".
  if (!doc_path.empty() || Has_Guide("")) return std::string(doc_path);
  std::string own = Own_Directory(std::move(program_dir));
  if (own.empty()) return {};
  for (const std::string& dir : {Relative_To_Program(own, "../guide"), Installed_Guide_Directory(own)})
    if (Has_Guide(dir)) return dir;
  return {};
}

}  // namespace ui
