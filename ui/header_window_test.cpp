#include "ui/header_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace {

// Row r (1-based) of the screen as text, columns 1 to 80.
std::string Row(int r) {
  std::string s;
  for (int c = 1; c <= platform::kScreenCols; ++c) s.push_back(char(platform::Char_At(r, c)));
  return s;
}

}  // namespace

TEST(HeaderWindow, FitsTheScreenAndShowsTheEndOfALongText) {
  platform::Use_Headless();
  ui::Start_Screen();
  ui::Screen().window_sound = false;
  const std::string path = "/home/golfer/a/very/long/folder/of/rounds/that/goes/on/and/on/golf/";
  ui::Open_Header_Window(25 + int(path.size()), 19, "COURSE FILE \x10 ", "COURSE.DAT", "DATA PATH   \x10 ", path);
  // The frame ends at column 80; nothing scrolled (the first text row is still row 4).
  EXPECT_EQ(platform::Char_At(3, 80), 0xBB);
  EXPECT_EQ(platform::Char_At(6, 80), 0xBC);
  EXPECT_EQ(Row(4).substr(4, 14), "COURSE FILE \x10 ") << Row(4);
  EXPECT_EQ(Row(4).substr(21, 10), "COURSE.DAT") << Row(4);
  // The path's end is shown after "...", and the last row stops short of the frame's column.
  std::string row5 = Row(5);
  EXPECT_EQ(row5.substr(4, 14), "DATA PATH   \x10 ") << row5;
  EXPECT_EQ(row5.substr(21, 4), "...a") << row5;
  EXPECT_EQ(row5.substr(76, 2), "f/") << row5;
  EXPECT_EQ(row5[78], ' ');  // column 79 stays free
  EXPECT_EQ(platform::Char_At(5, 80), 0xBA);
}

TEST(HeaderWindow, FitHeaderText) {
  EXPECT_EQ(ui::Fit_Header_Text("GOLF.GLF", 8), "GOLF.GLF");
  EXPECT_EQ(ui::Fit_Header_Text("GOLF.GLF", 7), "....GLF");
  EXPECT_EQ(ui::Fit_Header_Text("GOLF.GLF", 2), "LF");
  EXPECT_EQ(ui::Fit_Header_Text("GOLF.GLF", 0), "");
}

TEST(HeaderWindow, NamesAsTheScreenShowsThemOnEveryLine) {
  platform::Use_Headless();
  ui::Start_Screen();
  ui::Screen().window_sound = false;
  // Three lines: the frame closes on row 7; UTF-8 letters take one cell each.
  const std::string name = "M\xC3\xBCller.GLF";
  ui::Open_Header_Window(25 + ui::Name_Width(name), 19,
                         {{"GLF FILE    \x10 ", name}, {"COURSE FILE \x10 ", "K\xC3\xB6ln.DAT"}, {"DATA PATH   \x10 ", ""}});
  EXPECT_EQ(ui::Name_Width(name), 10);
  EXPECT_EQ(Row(4).substr(21, 10), "M\x81ller.GLF") << Row(4);
  EXPECT_EQ(Row(5).substr(21, 8), "K\x94ln.DAT") << Row(5);
  EXPECT_EQ(Row(6).substr(4, 14), "DATA PATH   \x10 ") << Row(6);
  EXPECT_EQ(platform::Char_At(7, 3), 0xC8);
  EXPECT_EQ(platform::Char_At(3, 35), 0xBB);
}

TEST(HeaderWindow, RowWithName) {
  struct Case {
    std::string before, name, after;
    int width;
    std::string shown;
  } cases[] = {
      {" No .DOC files available in ", "docs/", "", 80, " No .DOC files available in docs/"},
      {" ", "/home/ann/golf/parledger/docs/", " not available", 30, " ...ledger/docs/ not available"},
      {"", "J\xC3\xBCrgen/", ">", 80, "J\x81rgen/>"},
  };
  for (const Case& c : cases) {
    std::string row = ui::Row_With_Name(c.before, c.name, c.after, c.width);
    EXPECT_EQ(row, c.shown) << c.name;
    EXPECT_LE(int(row.size()), c.width) << c.name;
  }
}
