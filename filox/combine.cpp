// The combine of several round files into a new one.
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "filox/filox.h"
#include "filox/screens.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace filox {

namespace crt = platform::crt;

namespace {

// The colour is whatever attribute was set last, so a caller sets it before the call.
void At(int col, int row, const std::string& text) {
  crt::GotoXY(col, row);
  crt::Write(text);
}

// All places are fixed. The loop bounds 6 and 7 are written out, so a line added to kTwo or kThree
// needs its bound changed too.
void Explain() {
  crt::Text_Attr(0x0A);
  At(1, 1, "The combine feature allows you to take one or more .GLF files and combine");
  At(1, 2, "them into a single file.  This might be desirable for a couple of different");
  crt::GotoXY(1, 3);
  ui::Write_Highlighted("reasons.  ~1.~  If you keep your stats on a month-to-month basis, you may want~", 0x0F);
  crt::GotoXY(1, 4);
  ui::Write_Highlighted("to combine all the months to check year-to-date status.", 0x0F);
  crt::GotoXY(1, 8);
  ui::Write_Highlighted("~2.~ Perhaps you are ~", 0x0F);
  static const char* const kTwo[] = {"running some sort of ", "team event where 3 or", "4 players will make up",
                                     "one .GLF file thereby", "allowing you to produce", "team stats."};
  for (int i = 0; i < 6; ++i) At(1, 9 + i, kTwo[i]);
  crt::GotoXY(57, 8);
  ui::Write_Highlighted("~3.~ USGA handicaps~", 0x0F);
  static const char* const kThree[] = {"require all of your ", "rounds are available.", "If you have created",
                                       "numerous different",   ".GLF files, you will", "need to combine them",
                                       "to obtain a valid index."};
  for (int i = 0; i < 7; ++i) At(57, 9 + i, kThree[i]);
  crt::Text_Attr(0x0A);
  At(10, 20, "This utility will read only the first 100 .GLF files.");
  At(10, 21, "If you have created more than that, you should move some");
  At(10, 22, "to a different sub-directory or delete obsolete ones.");
}

// A line at the bottom row, the rows above scrolling up.
void Bottom_Line(const std::string& text, uint8_t attr) {
  // The cursor must already be on the window's last row: the line feed comes before the text, so
  // the rows scroll up and the text ends on the last row with no empty row below it.
  crt::Text_Attr(attr);
  crt::Write_Ln();
  crt::Write(text);
}

}  // namespace

void Combine_Round_Files() {
  Program_State& p = Program();
  Full_Screen(0x0A);
  Read_Configuration();
  if (!p.advanced) Explain();
  std::vector<std::string> names = Combine_Candidates(p.data_path);
  if (names.size() < 2) {
    ui::Notice_Text(25, " There must be at least 2 .GLF files to use combine feature.");
    return;
  }
  // Runs parallel to names, and selected holds indexes valid in both: items is what the user sees,
  // names is what the paths are built from.
  std::vector<std::string> items = names;
  std::vector<int> selected;
  if (names.size() == 2) {
    Full_Screen(0x07);
    At(1, 1, "Hey bud, there are only 2 .GLF files in the directory.");
    At(1, 2, "Do you want the following combine to make a single new one?");
    At(1, 3, names[0] + " + " + names[1]);
    crt::Text_Attr(0x0F);
    At(1, 4, "Well, do ya? (Y/N)");
    if (Yes_No_Echo() == 'N') return;
    selected = {0, 1};
  } else {
    ui::Status_Text(25, "  Use SPACE BAR to indicate which files to combine.  ESC/ENTER when finished.");
    for (std::size_t i = 0; i < names.size(); ++i) items[i] = Describe_Candidate(p.data_path, names[i]);
    selected = Mark_Items(items);
    // Marking none or only one file is the way out of the list, with no message.
    if (selected.size() < 2) return;

    Full_Screen(0x07);
    At(1, 1, "Ok, you are about to combine " + std::to_string(selected.size()) + " files into one.");
    At(1, 2, "Here is the list that you have selected:");
    crt::GotoXY(1, 3);
    crt::Text_Attr(0x0A);
    for (int i : selected) {
      std::string item = items[std::size_t(i)];
      // Pads or cuts to 27 characters so that the right bar stays in one column: an item of 20
      // characters gets 7 blanks.
      item.resize(27, ' ');
      crt::Write_Ln();
      crt::Write("     \xB3" + item + "\xB3");
    }
    crt::Write_Ln();
    crt::Write_Ln();
    crt::Text_Attr(0x0F);
    crt::Write("Is this what you want to do? (Y/N)");
    if (Yes_No_Echo() == 'N') return;
  }

  // The question comes beside the list of chosen files and the echoed answer, which stand.
  crt::Text_Attr(0x0E);
  At(50, 10, "Enter file name to create");
  At(50, 12, "  (Do not include .GLF)");
  crt::Text_Attr(0x07);
  At(50, 14, "To cancel, hit the ESC key.");
  std::string name;
  for (;;) {
    bool esc = false;
    // Eight characters, the longest base name in DOS; the extension is added below.
    std::string typed = Read_Entry(60, 11, 8, &esc);
    if (esc) return;
    name = ui::Strip_Blanks(typed);
    if (!Usable_New_Name(name)) {
      ui::Notice_Text(25, " INVALID FILENAME");
      continue;
    }
    name += ".GLF";
    // A name that exists is asked for again, so the output is a new file and cannot be one of the
    // inputs.
    if (!ui::File_Exists(p.data_path + name)) break;
  }

  std::vector<std::string> inputs;
  for (int i : selected) inputs.push_back(p.data_path + names[std::size_t(i)]);
  // Bottom_Line needs the cursor in row 25 of the full screen before its first call.
  crt::Window(1, 1, 80, 25);
  crt::GotoXY(1, 25);
  crt::Text_Attr(0x0C);
  crt::Write("Working...");
  const std::string output = p.data_path + name;
  // The callbacks only report progress; the value returned is the number of rounds shown in the
  // summary.
  int64_t total = Combine_Files(
      output, inputs, [&] { Bottom_Line("Opened " + output + " for output", 0x07); },
      [&](const std::string& path, bool opened, int64_t rounds) {
        if (!opened) {
          Bottom_Line("ERROR opening input file " + path, 0x07);
          return;
        }
        char count[24];
        // Right-aligned in three columns so that the counts line up. The cast matches %lld
        // whatever type int64_t is, and 24 bytes hold the longest 64-bit number, 20 characters
        // with its sign.
        std::snprintf(count, sizeof count, "%3lld", static_cast<long long>(rounds));
        Bottom_Line(count + std::string(" added from ") + path, 0x0E);
      });
  Bottom_Line("", 0x07);
  Bottom_Line("Combine successful.", 0x0F);
  Bottom_Line("SUMMARY: " + std::to_string(total) + " rounds have been combined into " + output, 0x0A);
  Bottom_Line("Size of " + name + " is " + std::to_string(ui::File_Size(output)) + " bytes.", 0x07);
  // Ten blank lines, 50 ms apart, roll the summary up: the size line goes from row 25 to row 15 in
  // about half a second.
  for (int i = 0; i < 10; ++i) {
    Bottom_Line("", 0x07);
    platform::Delay(50);
  }
  Flush_And_Wait_Key();
}

}  // namespace filox
