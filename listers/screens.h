// What the listers show on the screen: the help and information windows, the not-found text
// that waits for a key, and the format-error window. With no terminal (a pipeline, cron)
// the same text goes to a writer (standard error) and nothing waits.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listers/report_writer.h"

namespace listers {

// One line of a text window. With a highlight colour the text is written with
// Write_Highlighted (tildes switch the colour; a closing tilde at the end ends the line).
struct Window_Line {
  std::string text;  // code page 437
  uint8_t highlight = 0;
  bool line_end = true;  // plain lines only
};

// The help and information windows: columns 3-77, rows 2-23, style 6, yellow on red, the
// text in light grey on black; the window stays on the screen after the program ends.
// text_out: where the text goes when there is no terminal (null: draw on the terminal).
void Show_Text_Window(std::string_view title, const std::vector<Window_Line>& lines, Report_Writer* text_out);

// The text at the cursor, then a key is waited for and the keys typed ahead are dropped; the
// text stays on the terminal after the program ends. Without a terminal the text goes to
// text_out through the character set's filter (it holds names typed on the command line).
void Show_Text_And_Wait(std::string_view text, Report_Writer* text_out);

// "!FILE FORMAT ERROR!": the window waits for a key and is closed again.
// program: "ROUNDLST" or "COURSLST"; fixer: the converter to suggest ("FIXOLDG.EXE").
void Show_Format_Error(std::string_view program, std::string_view fixer, Report_Writer* text_out);

// The lines of the information screens (/MT: the system, /I: the files and the lister).
std::vector<Window_Line> System_Information_Lines();
std::vector<Window_Line> Lister_Information_Lines(std::string_view program);

}  // namespace listers
