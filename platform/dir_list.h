// The listing of one directory as a file picker shows it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace platform::dos {

// Case-blind order of names (a-z and A-Z alike), ties in byte order.
bool Name_Before(std::string_view a, std::string_view b);

struct Dir_Listing {
  // The subdirectories first, then the files, each in Name_Before order; ".." is the first
  // entry of every directory but a root. Names beginning with "." are hidden and left out;
  // a directory is listed also when it cannot be written; only ordinary files are listed
  // (devices, FIFOs and sockets are system entries).
  std::vector<Dir_Entry> entries;
  int directories = 0;  // how many of the entries are directories
  bool root = false;    // the directory is the root ("/" or a drive's "X:\")
  int error = 0;        // DOS error reading it: 3 not there, 5 not readable, 0
  std::string linux_dir;  // where it is, ending in "/"
  bool read_only_fs = false;
};

// The directory (a DOS or Linux path, either separator, optional drive; "" the current
// directory) with the files that match the DOS mask (case-blind). A directory that does
// not exist gives no entries, not even "..".
// details false: an entry the directory itself names a file or a directory is not looked
// up one by one; its size, time and read-only bit wait for Entry_Details (a picker needs
// them only for the entries it shows, and a directory of many files opens at once).
Dir_Listing List_Directory(std::string_view directory, std::string_view file_mask, bool details = true);
// Looks up the size, time of the last write and read-only bit of an entry of the listing;
// false when it is gone.
bool Entry_Details(const Dir_Listing& listing, Dir_Entry* entry);

// Free bytes of the file system that holds the path (a DOS or Linux path, a directory or a
// file in it; "" the current directory); -1 when there is none (a drive that maps nowhere).
int64_t Free_Space_At(std::string_view path);

}  // namespace platform::dos
