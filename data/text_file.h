// Text-file services, kept in data/ because the configuration file PLG.DEF
// is read and changed only through them; ui/status_lines re-exports them under ui::.
#pragma once
#include <string>
#include <string_view>

namespace data {

// Line n (n >= 1) of the text file, cut to 255 characters; "" when the file cannot be opened,
// has fewer than n lines, or on any read error. Lines end in CR LF or in LF alone; a CR ends
// the line's text (the rest up to the LF is skipped, as the runtime's ReadLn does); the
// last line may lack its line end; a Ctrl-Z ends the file. The file is read in small
// pieces: a line of megabytes or of binary bytes costs no more memory than 255 characters.
std::string Read_Line_Of_File(std::string_view file_name, int n);

// Makes text line n of the file and keeps the previous file as Base_Name(file) + ".OLD",
// through the temporary file temp.bak in the current directory. Every other line is copied
// byte for byte with its own line end (a last line without one gets CR LF); the new line
// ends in CR LF; a shorter file is padded with empty lines. A missing file is made with
// n - 1 empty lines and the text (no .OLD). The name never points at nothing: .OLD is made
// as a second name (hard link, else a copy) of the old file, temp.bak is written and
// synced, then renamed over the name in one atomic step.
// False when temp.bak (or the missing file) cannot be created: nothing has changed.
// A failure while writing, closing or renaming throws platform::Run_Time_Error (temp.bak
// is removed first, the file under the name stays the old one).
bool Replace_Line_Of_File(std::string_view text, int n, std::string_view file_name);

// Everything up to the last backslash (or slash) removed; from the first point
// on, four characters removed; blanks removed; cut to 8 characters.
std::string Base_Name(std::string_view name);

}  // namespace data
