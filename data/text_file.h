// Text-file services, kept in data/ because the configuration file PLG.DEF
// is read and changed only through them; ui/status_lines re-exports them under ui::.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace data {

// No line of a text file is read past this many bytes: a longer line ends the reading.
constexpr std::size_t kMaxLineBytes = std::size_t(16) << 20;

// Opens path for reading when it is an ordinary file (not a device, pipe or directory, which
// could read for ever or wait for a writer): 0, the DOS error of the open, or 5.
[[nodiscard]] int Open_Regular_File(platform::dos::File& f, std::string_view path);

// Line n (n >= 1) of the text file, cut to 255 characters; "" when the file cannot be opened,
// is no ordinary file, has fewer than n lines, a line before it or itself longer than
// kMaxLineBytes, or on any read error. Lines end in CR LF or in LF alone; a CR ends
// the line's text (the rest up to the LF is skipped, as the runtime's ReadLn does); the
// last line may lack its line end; a Ctrl-Z ends the file. The file is read in small
// pieces: a line of megabytes or of binary bytes costs no more memory than 255 characters.
std::string Read_Line_Of_File(std::string_view file_name, int n);

// Makes text line n of the file and keeps the previous file as Base_Name(file) + ".OLD",
// through a Whole_File_Writer, under a Write_Lock from the reading to the rename (so that two
// programs changing lines at once both get their change). Every other line is copied
// byte for byte with its own line end (a last line without one gets CR LF); the new line
// ends in CR LF; a shorter file is padded with empty lines. A missing file is made with
// n - 1 empty lines and the text (no .OLD). The name never points at nothing and .OLD
// never disappears (Replace_Keeping_Old). A file that is a link is replaced where the link
// points, the link kept.
// False when the new file cannot be created, or the file is there but cannot be read, is no
// ordinary file or is read-only: nothing has changed.
// A failure while writing, closing or renaming throws platform::Run_Time_Error (the temporary
// file is removed first, the file under the name stays the old one).
bool Replace_Line_Of_File(std::string_view text, int n, std::string_view file_name);

// Everything up to the last backslash (or slash) removed; from the first point
// on, four characters removed; blanks removed; cut to 8 characters.
std::string Base_Name(std::string_view name);

}  // namespace data
