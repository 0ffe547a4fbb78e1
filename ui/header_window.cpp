/*
 * Draws a framed window of label and text rows and fits names into a given width by cutting them
 * at the front. A name passes through Name_For_Screen before it is measured or cut, so one byte of
 * the string stands for one screen cell. The two-line form of Open_Header_Window hands its pairs
 * to the vector form, which does the drawing.
 */
#include "ui/header_window.h"

#include <algorithm>

#include "platform/crt.h"
#include "platform/video.h"
#include "ui/file_picker.h"
#include "ui/screen.h"

namespace ui {

namespace crt = platform::crt;

std::string Fit_Header_Text(const std::string& text, int room) {
  if (room <= 0) return "";
  if (int(text.size()) <= room) return text;
  // In three columns or fewer the dots would leave no room for the name, so its last characters
  // stand alone: "GOLF.GLF" in 2 gives "LF".
  if (room <= 3) return text.substr(text.size() - size_t(room));
  return "..." + text.substr(text.size() - size_t(room - 3));
}

int Name_Width(std::string_view name) { return int(Name_For_Screen(name).size()); }

std::string Row_With_Name(std::string_view before, std::string_view name, std::string_view after, int width) {
  const int room = std::max(0, width - int(before.size()) - int(after.size()));
  return std::string(before) + Fit_Header_Text(Name_For_Screen(name), room) + std::string(after);
}

void Open_Header_Window(int right, int text_column, const std::vector<Header_Line>& lines) {
  constexpr int kLeft = 3, kTop = 3;
  right = std::clamp(right, kLeft + 2, platform::kScreenCols);
  const int bottom = std::min(kTop + int(lines.size()) + 1, platform::kScreenRows);
  Open_Window(kLeft, kTop, right, bottom, Double, 112, "");
  crt::Text_Attr(112);
  crt::Clr_Scr();
  // Columns inside the frame from the text column on; the last row leaves the last one free.
  const int inside = right - kLeft - 1;
  // With right 80 and text_column 19, inside is 76 and room is 58; the last row gets 57.
  const int room = inside - text_column + 1;
  const int rows = bottom - kTop - 1;
  for (int i = 0; i < rows; ++i) {
    const bool last = i + 1 == rows;
    crt::GotoXY(2, i + 1);
    crt::Write(lines[size_t(i)].label);
    crt::GotoXY(text_column, i + 1);
    crt::Write(Fit_Header_Text(Name_For_Screen(lines[size_t(i)].text), room - (last ? 1 : 0)));
  }
}

void Open_Header_Window(int right, int text_column, const std::string& first_label, const std::string& first_text,
                        const std::string& second_label, const std::string& second_text) {
  Open_Header_Window(right, text_column, {{first_label, first_text}, {second_label, second_text}});
}

}  // namespace ui
