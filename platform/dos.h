// DOS services on Linux: files with DOS error numbers, case-blind names, drives mapped
// through the environment, directory search with DOS masks, free space, programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// A DOS path (either separator, optional drive letter) as a Linux path. Drive X maps to
// $PLG_DRIVE_X; each existing component is matched case-blind when its exact name is absent.
// error (optional) receives 15 for a drive that maps nowhere (not ready), 3 for a path holding
// a NUL byte (which names no file: the result is then empty), else 0.
[[nodiscard]] std::string Resolve_Path(std::string_view dos_path, int* error = nullptr);

enum class Mode { Read, Write, Read_Write };

// A file handle. Every call returns the DOS error number (0 = success).
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();  // closes silently

  [[nodiscard]] int Open(std::string_view path, Mode mode = Mode::Read_Write);
  [[nodiscard]] int Create(std::string_view path);  // truncates or makes the file
  [[nodiscard]] int Read(void* buffer, std::size_t count, std::size_t* got);
  [[nodiscard]] int Write(const void* buffer, std::size_t count);
  [[nodiscard]] int Seek(int64_t position);
  int64_t Position() const;
  int64_t Size() const;  // -1 when not open
  [[nodiscard]] int Truncate(int64_t size);
  [[nodiscard]] int Flush();  // data reaches the disk (fsync)
  [[nodiscard]] int Close();
  bool Is_Open() const { return fd_ >= 0; }
  bool Is_Regular() const;  // the open handle is an ordinary file (not a FIFO, device ...)
  const std::string& Linux_Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

[[nodiscard]] bool Exists(std::string_view path);  // an ordinary file that can be opened for reading
// The file at the Linux path (followed through links) is a regular file made read-only: it has
// no write permission bit. Such a file is not opened for writing, replaced or deleted (DOS
// error 5), even by a user whom the permissions do not stop (root).
[[nodiscard]] bool Write_Protected(const std::string& linux_path);
// The same of a file mode already read (st_mode of a stat that follows links).
[[nodiscard]] bool Write_Protected_Mode(unsigned mode);
// The same of a DOS name (drive letters and case-blind names resolved); false when it resolves
// to no file.
[[nodiscard]] bool Read_Only(std::string_view dos_name);
[[nodiscard]] int Delete(std::string_view path);  // 5 for a directory or a read-only file
// DOS rename: fails with 5 when the new name exists already (a change of case is allowed).
[[nodiscard]] int Rename(std::string_view from, std::string_view to);
// Atomic rename over an existing name (POSIX rename), for the safe-change steps.
[[nodiscard]] int Replace(std::string_view from, std::string_view to);
// A second name (hard link) for an existing file.
[[nodiscard]] int Link(std::string_view existing, std::string_view new_name);
[[nodiscard]] int64_t File_Size(std::string_view path);  // -1 when it cannot be opened

// Directory search: attribute bits as DOS (0x10 directory, 0x20 archive, 0x01 read-only,
// 0x02 hidden, 0x04 system, 0x08 volume).
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08, kDirectory = 0x10,
                  kArchive = 0x20, kAnyFile = 0x3F;
struct Dir_Entry {
  std::string name;  // as on disk
  uint8_t attr = 0;
  int64_t size = 0;
  int64_t mtime = 0;  // seconds since the epoch
};
// Entries of the mask's directory whose names match its last part (DOS wildcard rules, case-blind).
// Ordinary files are always found; directories only when attr has kDirectory.
// Sorted by name. Names beginning with a point are hidden (kHidden); entries that are neither
// files nor directories are system entries (kSystem); files without write permission are
// read-only; every ordinary file has kArchive. "." and ".." are found (outside "/") when attr
// has kDirectory and the mask matches them, as DOS gives them in a subdirectory.
std::vector<Dir_Entry> Find_Files(std::string_view mask, uint8_t attr);
// Whether Find_Files would find anything; stops at the first entry it finds.
bool Any_File_Matches(std::string_view mask, uint8_t attr);
// Mask and name are split at their last point into name and extension, each matched on its
// own: '*' matches any run, '?' one character (or nothing at the end). A mask without a point
// is matched against the whole name; "*" matches every name.
bool Dos_Match(std::string_view mask, std::string_view name);

// Free bytes of drive 0 (current), 1 = A, 2 = B ...; -1 for a drive that is not ready.
int64_t Free_Space(int drive);
std::string Current_Directory();
[[nodiscard]] int Change_Directory(std::string_view path);
[[nodiscard]] int Set_File_Time(std::string_view path, int64_t mtime);

// The environment variable, "" when unset. COMSPEC, when unset, is the user's shell
// ($SHELL, else /bin/sh).
std::string Get_Env(std::string_view name);
// Largest free memory block in bytes (from the system's available memory).
int64_t Largest_Free_Block();

}  // namespace platform::dos
