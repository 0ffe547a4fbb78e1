// Writes that never leave a file half made: a file is written whole under a temporary name
// and renamed into place in one step; the previous file can be kept under a second name.
// Names are DOS paths (platform::dos::Resolve_Path); every result is 0 or a DOS error number.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace data {

// Makes old_copy a whole copy of target (a hard link, or a copy where linking is impossible,
// made under a temporary name in old_copy's directory, synced, then renamed over old_copy),
// then renames rebuilt over target. At every moment target exists, and old_copy exists once it
// existed. On failure target is as it was (and rebuilt is left for the caller). A target that
// does not exist yet is simply made by renaming rebuilt; a target that is its own old_copy (the
// same file under both names) is replaced without a copy.
[[nodiscard]] int Replace_Keeping_Old(std::string_view target, std::string_view rebuilt, std::string_view old_copy);

// A file written whole before it appears under its name:
//   Whole_File_Writer w;
//   if (int e = w.Open("COURSE.DAT")) ...;
//   if (int e = w.Write(bytes)) ...;
//   if (int e = w.Commit()) ...;
// The temporary file is made exclusively (never through a link) in the target's directory;
// it is removed again when the writer ends without a commit. A target that exists keeps its
// permission bits.
class Whole_File_Writer {
 public:
  Whole_File_Writer() = default;
  Whole_File_Writer(const Whole_File_Writer&) = delete;
  Whole_File_Writer& operator=(const Whole_File_Writer&) = delete;
  ~Whole_File_Writer();  // removes the temporary file unless committed

  // Starts the file that will become target. temp_name, when given, is the temporary file's
  // name (a DOS path; an old file of that name is removed first, a directory there fails);
  // otherwise a fresh hidden name beside the target is used.
  [[nodiscard]] int Open(std::string_view target, std::string_view temp_name = {});
  // The same for a target given as a Linux path, taken as it stands (no drive letters,
  // backslashes or case-blind matching), with a fresh temporary name.
  [[nodiscard]] int Open_Linux_Path(std::string_view target);
  // Appends bytes; 101 when the disk is full or the file cannot grow.
  [[nodiscard]] int Write(const void* bytes, std::size_t count);
  [[nodiscard]] int Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Syncs the file and renames it over the target.
  [[nodiscard]] int Commit();
  // Syncs the file and puts it in place with Replace_Keeping_Old.
  [[nodiscard]] int Commit_Keeping_Old(std::string_view old_copy);
  // Removes the temporary file now.
  void Abandon();

  bool Is_Open() const { return fd_ >= 0; }
  const std::string& Temp_Path() const { return temp_; }  // as a Linux path

 private:
  int Start(std::string target, std::string_view temp_name);
  int Finish();  // flush, sync and close
  int fd_ = -1;
  int slot_ = -1;  // entry in the list of temporaries removed on a signal
  std::string target_, temp_;
};

// The system calls that make a replacement durable (writing, syncing a file or a directory,
// renaming), all made through here. A kill cannot show a sync left out, since the page cache
// outlives the program; a test puts recording wrappers in to check their order.
struct Durable_Calls {
  std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};
Durable_Calls& Durable_System_Calls();

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files of every open Whole_File_Writer
// before the signal ends the program as it would have. For command-line tools.
void Remove_Temporaries_On_Signals();

}  // namespace data
