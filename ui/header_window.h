// The framed window of two labelled lines near the top of the menu screens (course file, data
// path, round file).
#pragma once
#include <string>

namespace ui {

// Opens the window from column 3 to `right` (kept within the screen), rows 3 to 6, in the
// header colours, and writes each label at column 2 and its text at `text_column` of the window.
// A text longer than its room shows its end after "..."; on the last row it stops short of the
// frame's column, so the cursor never wraps and scrolls the window. The window stays open.
void Open_Header_Window(int right, int text_column, const std::string& first_label, const std::string& first_text,
                        const std::string& second_label, const std::string& second_text);

// A text fitted to `room` columns: itself when it fits, else "..." and its end.
std::string Fit_Header_Text(const std::string& text, int room);

}  // namespace ui
