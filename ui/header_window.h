// The framed window of labelled lines near the top of the menu screens (course file, data
// path, round file).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Header_Line {
  std::string label;  // screen bytes
  std::string text;   // a name or path as the file system has it (UTF-8 letters and all)
};

// Opens the window from column 3 to `right` (kept within the screen), from row 3 down to one
// row below the lines, in the header colours, and writes each label at column 2 and its text
// at `text_column` of the window, as the screen shows names (Name_For_Screen). A text longer
// than its room shows its end after "..."; on the last row it stops short of the frame's
// column, so the cursor never wraps and scrolls the window. The window stays open.
void Open_Header_Window(int right, int text_column, const std::vector<Header_Line>& lines);
// The usual two lines.
void Open_Header_Window(int right, int text_column, const std::string& first_label, const std::string& first_text,
                        const std::string& second_label, const std::string& second_text);

// The screen cells a name from the file system takes.
int Name_Width(std::string_view name);

// A row of text that names a file or path from the file system: before + the name as the
// screen shows it + after, the name cut at its front ("..." and its end) so that the row fits
// `width` columns.
std::string Row_With_Name(std::string_view before, std::string_view name, std::string_view after = "",
                          int width = 80);

// A text fitted to `room` columns: itself when it fits, else "..." and its end.
std::string Fit_Header_Text(const std::string& text, int room);

}  // namespace ui
