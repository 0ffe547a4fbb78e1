// A small form of the field editors: a text, a one-character, a date, a choice, a byte, a
// yes/no, a money and a real field. Up/Down and Enter move between the fields, F8 shows the
// calendar, Esc (or Abort) ends the form. The values are written to the file named by the
// first argument when the form ends, one "name=value" line each (reals as their six bytes).
#include <cstdio>
#include <string>

#include "data/six_byte_real.h"
#include "platform/crt.h"
#include "platform/program.h"
#include "platform/video.h"
#include "ui/choices.h"
#include "ui/dates.h"
#include "ui/fields.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/startup.h"

namespace {

struct Values {
  std::string name;
  char gender = 'M';
  std::string date;
  uint16_t conditions = 1;
  uint8_t gross = ui::kNoByte;
  bool fairway = false;
  data::SixByteReal cash;
  data::SixByteReal hours = ui::No_Real();
};

constexpr int kFields = 8;
constexpr int kFieldCol = 20;
const char* const kLabels[kFields] = {"Player name:", "Gender (M/F):", "Date played:", "Conditions:",
                                      "Gross (0-20):", "Fairway hit:",  "Cost:",        "Hours:"};
const char* const kPrompts[kFields] = {"Enter full name of the golfer.", "M=Male   F=Female", "",
                                       "How was the weather that day?", "", "Did your tee-shot meet with your expectations?",
                                       "How much did the round cost?", ""};

int Row_Of(int i) { return 3 + 2 * i; }

// Sets the field settings of field i and runs its editor in the given display mode.
ui::Field_Results Field(int i, uint8_t mode, Values& v) {
  ui::Field_Results result;
  ui::Field_Settings f;
  f.display_mode = mode;
  f.row = Row_Of(i);
  f.col = kFieldCol;
  f.show_attr = 0x1A;
  f.edit_attr = 0x70;
  f.alt_attr = 0x17;
  f.prompt = kPrompts[i];
  switch (i) {
    case 0:
      f.picture = ui::Short_Picture(20, ui::ph::Any);
      f.fill = ui::kNoFill;
      result = ui::Edit_Text(v.name, f);
      break;
    case 1:
      f.picture = "MF";
      f.upper_case = true;
      f.leave_when_full = true;
      result = ui::Edit_Char(v.gender, f);
      break;
    case 2: result = ui::Edit_Date(v.date, f); break;
    case 3:
      f.picture = "Perfect\\Good\\Windy\\Wet\\Humid\\Soggy";
      f.width = 10;
      result = ui::Edit_Choice(v.conditions, f);
      break;
    case 4:
      f.width = 2;
      f.bounds_mode = ui::Upper_Only;
      f.upper = data::SixByteReal::From_Double(20);
      result = ui::Edit_Byte(v.gross, f);
      break;
    case 5: result = ui::Edit_Yes_No(v.fairway, f); break;
    case 6: result = ui::Edit_Money(v.cash, f); break;
    case 7:
      f.width = 3;
      f.decimals = 1;
      result = ui::Edit_Real(v.hours, f);
      break;
  }
  return result;
}

std::string Hex(const data::SixByteReal& r) {
  std::string s;
  char b[4];
  for (uint8_t x : r.bytes) {
    std::snprintf(b, sizeof b, "%02X", x);
    s += b;
  }
  return s;
}

void Write_Values(const char* path, const Values& v, int last) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return;
  std::fprintf(out, "name=%s\ngender=%c\ndate=%s\nconditions=%u\ngross=%u\nfairway=%d\ncash=%s\nhours=%s\nlast=%d\n",
               v.name.c_str(), v.gender, v.date.c_str(), unsigned(v.conditions), unsigned(v.gross), v.fairway ? 1 : 0,
               Hex(v.cash).c_str(), Hex(v.hours).c_str(), last);
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::Run_Main(argc, argv, [argc, argv] {
    ui::Start_Library();
    namespace crt = platform::crt;
    ui::Clear_Screen_In(0x17);
    ui::Write_Coded(1, 1, 80, std::string("\0\x1E", 2) + " FORM DEMO");
    for (int i = 0; i < kFields; ++i) {
      crt::GotoXY(4, Row_Of(i));
      crt::Write(kLabels[i]);
    }
    crt::GotoXY(4, 21);
    crt::Write("Up/Down/Enter move   F8 calendar   Esc ends");

    Values v;
    v.date = ui::Today_MMDDYY();
    for (int i = 0; i < kFields; ++i) Field(i, ui::Show_Mode, v);

    ui::Keyboard().exit_set = ui::Command_Set{ui::cmd::Print};  // F8
    int i = 0, last = 0;
    for (;;) {
      ui::Field_Results field = Field(i, ui::Edit_Mode, v);
      ui::Command_Code c = field.command;
      last = c;
      if (c == ui::cmd::Exit_Key && field.exit_command == ui::cmd::Print) {
        ui::Show_Calendar(44, 3, 14, 1, 5);
        continue;
      }
      if (c == ui::cmd::Exit || c == ui::cmd::Abort) break;
      if (c == ui::cmd::Previous_Field)
        i = (i + kFields - 1) % kFields;
      else if (c == ui::cmd::Next_Field || c == ui::cmd::Space_Accept)
        i = (i + 1) % kFields;
    }
    if (argc > 1) Write_Values(argv[1], v, last);
    return 0;
  });
}
