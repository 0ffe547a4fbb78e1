// Starting other programs as children and the drive-status box of the utilities screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Starts the program file with the parameter text as its command line (split at blanks,
// never through a shell), waits for it and returns "" or the text of the failed start's
// DOS error ("File not found", ...). The system's own programs (ROUNDLST.EXE and the rest)
// are found beside the running program first, then where the name says (the current
// directory); others where the name says, or for a bare name on PATH, then in the current
// directory. A program named with options ("less -R") gets them before the parameters.
// The child's exit code is not examined.
std::string Start_Program(std::string_view program, std::string_view parameters);
// The same with the arguments given one by one, each passed whole (a file name with blanks).
std::string Start_Program_With(std::string_view program, const std::vector<std::string>& arguments);

// True when Start_Program would find the program (the callers' "not available" test).
bool Program_Available(std::string_view program);

// The text of a DOS error number of a program start.
std::string Start_Error_Text(int code);

// True for the name of one of the system's programs (with or without directory and ".EXE").
bool Is_Own_Program(std::string_view program);

// The EXEC ERROR window: "Unable to load NAME" and "ERROR: TEXT"; returns after a key,
// which is discarded.
void Show_Start_Error(std::string_view program_name, std::string_view error_text);

// The drive-status box on rows 21 to 24: free space of the data path's file system, the
// numbers of .GLF and .DAT files in the data path and of .DOC files in the DOC path, and
// today's date and time.
void Show_Drive_Status(std::string_view doc_path, std::string_view data_path);
// The free-space figure of the box: "500 Kbytes", " 1 megs"; "not ready" for -1.
std::string Free_Space_Text(int64_t bytes);

}  // namespace ui
