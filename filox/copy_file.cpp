// The file copy of the backup and the duplicate.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/safe_replace.h"
#include "filox/filox.h"
#include "filox/screens.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "ui/file_picker.h"

namespace filox {

namespace dos = platform::dos;
namespace crt = platform::crt;

namespace {

// The copy moves large blocks; a short write is still told as the 16 KB block it stopped in.
constexpr std::size_t kBlock = 16384;
constexpr std::size_t kCopyBlock = kBlock * 64;

bool Has_Drive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

int Drive_Number(const std::string& path) {
  char d = path[0];
  if (d >= 'a' && d <= 'z') d = char(d - 32);
  return d - 'A' + 1;
}

// The directory part of a path ("" for none), with its separator.
std::string Directory_Of(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  if (s != std::string::npos) return path.substr(0, s + 1);
  if (Has_Drive(path)) return path.substr(0, 2);
  return {};
}

// Y or N (either case), echoed and the line ended.
char Ask_Yes_No() {
  char c = Yes_No_Echo();
  crt::Write_Ln();
  return c;
}

// The source's size and time of last write from the directory: the entry of exactly that
// name (a name holding * or ? is no mask here).
bool Find_Source(const std::string& source, int64_t* size, int64_t* mtime) {
  int err = 0;
  std::string path = dos::Resolve_Path(source, &err);
  struct stat st;
  if (err || path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = int64_t(st.st_size);
  *mtime = int64_t(st.st_mtime);
  return true;
}

// Both names are one file (the same inode).
bool Same_File(const std::string& a, const std::string& b) {
  int ea = 0, eb = 0;
  std::string pa = dos::Resolve_Path(a, &ea), pb = dos::Resolve_Path(b, &eb);
  struct stat sa, sb;
  if (ea || eb || pa.empty() || pb.empty() || ::stat(pa.c_str(), &sa) != 0 || ::stat(pb.c_str(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int64_t Free_Space_For(const std::string& path) {
  std::string dir = Directory_Of(path);
  if (Has_Drive(dir) && dir.size() == 2) return dos::Free_Space(Drive_Number(dir));
  int err = 0;
  std::string linux_dir = dir.empty() ? std::string(".") : dos::Resolve_Path(dir, &err);
  if (err || linux_dir.empty()) return -1;
  struct stat st;
  if (::stat(linux_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  struct statvfs sv;
  if (::statvfs(linux_dir.c_str(), &sv) != 0) return -1;
  return int64_t(sv.f_bavail) * int64_t(sv.f_frsize);
}

int64_t Copy_File(const std::string& source, const std::string& destination, bool keep_date, bool ask) {
  {
    dos::File probe;
    if (probe.Open(source, dos::Mode::Read) != 0) {
      crt::Write_Ln("\"" + ui::Name_For_Screen(source) + "\" not found");
      platform::Delay(500);
      return 0;
    }
  }
  bool exists = dos::Exists(destination);
  if (exists && ask) {
    crt::Write("Overwrite " + ui::Name_For_Screen(destination) + "? (Y/N)");
    if (Ask_Yes_No() == 'N') return 0;
  }
  int64_t size = 0, mtime = 0;
  if (!Find_Source(source, &size, &mtime)) {
    crt::Write_Ln("DOS error!");
    return 0;
  }
  // A destination that is the source itself (a backup into the data path) holds the copy
  // already; making room for it would delete the source.
  if (exists && Same_File(source, destination)) return size;
  // A copy the user made read-only is not replaced.
  if (exists && dos::Read_Only(destination)) {
    crt::Write_Ln(ui::Name_For_Screen(destination) + " is read-only");
    return 0;
  }
  int64_t free = Free_Space_For(destination);
  if (free < 0) {
    crt::Write_Ln("Invalid drive or disk not loaded");
    crt::Write_Ln("Load disk press SPACE BAR");
    crt::Write_Ln("or ESC to abort copy ");
    for (;;) {
      platform::Key k = platform::Read_Key();
      if (k.ch == 27) break;
      if (k.ch == ' ' && Free_Space_For(destination) >= 0) break;
    }
    free = Free_Space_For(destination);
    if (free < 0) return 0;
  }
  if (free < size) {
    if (!exists) {
      crt::Write_Ln("It won't fit");
      return 0;
    }
    int64_t old_size = dos::File_Size(destination);
    if (free + (old_size > 0 ? old_size : 0) < size) {
      crt::Write_Ln("Sorry. not enough room ");
      return 0;
    }
    crt::Write_Ln();
    crt::Write_Ln("   There is not enough room on the disk");
    crt::Write_Ln("   to copy the file - unless I delete  ");
    crt::Write_Ln("   the BACKUP copy first.");
    crt::Write("   Is this OK?");
    if (Ask_Yes_No() == 'N') return 0;
    if (int err = dos::Delete(destination)) throw platform::Run_Time_Error(err);
  }

  dos::File in;
  if (in.Open(source, dos::Mode::Read) != 0) {
    crt::Write_Ln("GLARP!");
    platform::Keep_Screen_At_Exit(true);
    platform::Halt(platform::doserr::FileNotFound);
  }
  // The copy is made under a temporary name beside the destination and takes its name
  // only when it is whole: a failed copy never costs the old one.
  // Whatever stops the copy, the temporary file goes again (one whose medium is gone for the
  // moment is removed once it is back, at the latest when the program ends).
  data::Whole_File_Writer out;
  if (int err = out.Open(destination)) throw platform::Run_Time_Error(err);
  std::vector<uint8_t> block(kCopyBlock);
  int64_t count = 0;
  for (;;) {
    std::size_t got = 0;
    if (int err = in.Read(block.data(), block.size(), &got)) {
      out.Abandon();
      throw platform::Run_Time_Error(err);
    }
    if (got == 0) break;
    if (out.Write(block.data(), got) != 0) {
      struct stat st {};
      int64_t written = ::stat(out.Temp_Path().c_str(), &st) == 0 ? int64_t(st.st_size) : count;
      if (written < count) written = count;
      int64_t start = written / int64_t(kBlock) * int64_t(kBlock);
      int64_t read = std::min<int64_t>(int64_t(kBlock), count + int64_t(got) - start);
      crt::Write_Ln("ERROR!");
      crt::Write_Ln(" READ=" + std::to_string(read));
      crt::Write_Ln("WRITE=" + std::to_string(written - start));
      out.Abandon();
      return 0;
    }
    count += int64_t(got);
  }
  static_cast<void>(in.Close());  // read only: nothing to lose
  if (out.Commit() != 0) {
    crt::Write_Ln("ERROR!");
    return 0;
  }
  // A copy that cannot take the source's time is still a whole copy.
  if (count > 0 && keep_date) static_cast<void>(dos::Set_File_Time(destination, mtime));
  return count;
}

}  // namespace filox
