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

// How a writer treats a target that is a symbolic link.
enum class Links {
  Follow,   // the file the link names is replaced, in its own directory (the link stays)
  Replace,  // the link itself is replaced by the new file (the file it names is untouched)
};

// A file written whole before it appears under its name:
//   Whole_File_Writer w;
//   if (int e = w.Open("COURSE.DAT")) ...;
//   if (int e = w.Write(bytes)) ...;
//   if (int e = w.Commit()) ...;
// The temporary file is made exclusively (never through a link) under a hidden name of its own
// in the target's directory (platform/temporaries.h: a signal that ends the program removes
// it, and so does the next program after a kill); it is removed again when the writer ends
// without a commit. A target that exists keeps its permission bits. A target that exists but
// is no regular file (a FIFO, a device, a directory), or is read-only, is refused (5).
class Whole_File_Writer {
 public:
  Whole_File_Writer() = default;
  Whole_File_Writer(const Whole_File_Writer&) = delete;
  Whole_File_Writer& operator=(const Whole_File_Writer&) = delete;
  ~Whole_File_Writer();  // removes the temporary file unless committed

  // Starts the file that will become target (a DOS path).
  [[nodiscard]] int Open(std::string_view target, Links links = Links::Follow);
  // The same for a target given as a Linux path, taken as it stands (no drive letters,
  // backslashes or case-blind matching).
  [[nodiscard]] int Open_Linux_Path(std::string_view target, Links links = Links::Follow);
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
  int Start(std::string target, Links links);
  int Finish();  // flush, sync and close
  void Close_Directory();
  int fd_ = -1;
  int dir_fd_ = -1;  // the directory the temporary was made in, wherever it goes meanwhile
  int slot_ = -1;  // entry in the list of temporaries removed on a signal
  std::string target_, temp_;
};

// An advisory lock (flock) on the directory of a round, course or configuration file, held
// for the read-change-write of the file, so that two programs never change it at once. The
// directory is locked, not the file, since a file replaced whole is another file afterwards.
// Waits for a lock that another program holds; a lock of this process on the same directory
// is shared (locks nest). Where no lock can be taken (no read access to the directory) the
// write goes on without one.
class Write_Lock {
 public:
  explicit Write_Lock(std::string_view dos_path);
  ~Write_Lock();
  Write_Lock(const Write_Lock&) = delete;
  Write_Lock& operator=(const Write_Lock&) = delete;

 private:
  int entry_ = -1;
};

// Something stands under the Linux path that is neither a regular file nor a link (a FIFO, a
// device, a directory): no writer replaces it.
bool Is_Special_File(const std::string& linux_path);

// The path a link names, followed to the end (as it stands when it is no link or its chain
// is broken or too long).
std::string Follow_Links(const std::string& linux_path);

// The system calls that make a replacement durable (writing, syncing a file or a directory,
// renaming), all made through here. A kill cannot show a sync left out, since the page cache
// outlives the program; a test puts recording wrappers in to check their order.
struct Durable_Calls {
  std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};
Durable_Calls& Durable_System_Calls();

}  // namespace data
