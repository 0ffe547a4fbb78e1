/*
 * Draws a framed two-row window near the top of the screen and drops the start of a long text so
 * that its end stays visible.
 */
#include "ui/header_window.h"

#include <algorithm>

#include "platform/crt.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace ui {

namespace crt = platform::crt;

std::string Fit_Header_Text(const std::string& text, int room) {
  if (room <= 0) return "";
  if (int(text.size()) <= room) return text;
  // Three columns or fewer would hold nothing but the dots, so the bare end is shown instead.
  if (room <= 3) return text.substr(text.size() - size_t(room));
  return "..." + text.substr(text.size() - size_t(room - 3));
}

void Open_Header_Window(int right, int text_column, const std::string& first_label, const std::string& first_text,
                        const std::string& second_label, const std::string& second_text) {
  constexpr int kLeft = 3;
  right = std::clamp(right, kLeft + 2, platform::kScreenCols);
  Open_Window(kLeft, 3, right, 6, Double, 112, "");
  crt::Text_Attr(112);
  crt::Clr_Scr();
  // Columns inside the frame from the text column on; the last row leaves the last one free.
  const int inside = right - kLeft - 1;
  // With right at 80 the inside is 76 columns, and text column 19 leaves 58. A text column beyond
  // the frame gives zero or less, hence an empty text.
  const int room = inside - text_column + 1;
  crt::GotoXY(2, 1);
  crt::Write(first_label);
  crt::GotoXY(text_column, 1);
  crt::Write(Fit_Header_Text(first_text, room));
  crt::GotoXY(2, 2);
  crt::Write(second_label);
  crt::GotoXY(text_column, 2);
  crt::Write(Fit_Header_Text(second_text, room - 1));
}

}  // namespace ui
