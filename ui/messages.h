// Messages: the status line and the message boxes of every kind, the DOS error texts,
// the help-screen files and the help viewer with its three levels, the word-choice box,
// and small file-name helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {

// A message text is a Coded_String of capacity 160 (a longer text is cut when shown); the
// byte pair 0, 0 marks where highlighting starts or ends.
constexpr size_t kMessageCapacity = 160;
constexpr size_t kAnswerCapacity = 5;

// Message kinds.
namespace msg {
constexpr int Status = 0;    // the status line (row 25)
constexpr int Timed = 1;     // beep, then a reading pause
constexpr int Verify = 2;    // Y or N
constexpr int Verify_Esc = 3;  // Y, N or Esc
constexpr int Notice = 4;    // Esc
constexpr int Select = 5;    // a key of the answer letters
constexpr int Select_Esc = 6;  // a key of the answer letters, or Esc
}  // namespace msg

struct Message_Settings_State {
  bool status_line_enabled = true;
  std::string help_directory;   // where help-screen files are; empty: the current directory
};
Message_Settings_State& Message_Settings();

// Start-up of the unit: the screen layer's notices go through the message boxes.
void Start_Messages();

// Shows text as the given kind (0 to 6) and returns the upper-cased key that ended it: one of
// answer_letters (at most 5; kinds 2 and 3 always take "YN") for kinds 2, 3, 5 and 6, 0 for
// Esc and for the kinds that take no answer.
uint8_t Display_Message(int kind, const Coded_String& text, std::string_view answer_letters = {});
// Centres text on the status line in the start-up colours of roles 77 and 78.
void Show_Status(const Coded_String& text);
void Please_Wait();
// "Abort (Y/N)?"; true for Y.
bool Ask_Abort();
std::string DOS_Error_Text(int code);
void Show_DOS_Error(int code);

// A screen header of a help-screen file (16 bytes).
struct Screen_Header {
  uint16_t records = 0;  // 16-byte records of packed data that follow the header
  uint8_t scrolling_rows = 0;
  uint8_t width = 0;
  uint8_t visible_rows = 0;
  uint8_t rows_above = 0;
  uint8_t rows_below = 0;
  uint8_t clear_colour = 0;  // through the Screen_Code_Palette
  uint8_t clear_first = 0;   // 1 = clear the screen in that colour first
  uint16_t packed_length = 0;
  uint16_t image_size = 0;   // 2 x width x all rows
  uint8_t shadow = 0;
  uint8_t hints = 0;
  uint8_t reserved = 0;
};
constexpr size_t kHelpRecord = 16;
Screen_Header Decode_Screen_Header(const uint8_t* bytes);
void Encode_Screen_Header(const Screen_Header& h, uint8_t* bytes);
// Why a header cannot describe its screen; empty when it can.
std::string Check_Screen_Header(const Screen_Header& h);

struct Loaded_Screen {
  Screen_Header header;
  Screen_Image image;
};

enum Screen_Source : int { From_Library = 0, From_File = 1 };
enum Screen_Use : int { Form_Screen = 0, Help_Screen = 1 };

// Loads screen number (1-based) from a help-screen file (the help directory + file_name) or
// from a help library in memory. On failure shows the notices and returns false.
bool Load_Screen(int source, const uint8_t* library, size_t library_size, std::string_view file_name,
                 int number, int what, Loaded_Screen* out);

struct Show_Options {
  int row = 0;  // screen row of the view's first row; 0: next to the cursor
  int col = 1;
  bool centre = false;
  bool save_screen = false;  // save the whole screen and put it back at the end
  bool show_only = false;    // no key loop
};
// Shows a loaded screen through the View (the screen must outlive the View's use of it) and,
// unless show_only, runs the viewer's key loop; returns the command that ended it (Exit,
// Abort or 48; none with show_only).
Key_Command Show_Screen(Loaded_Screen& screen, const Show_Options& options);

// The palette of help screens: identity, with the six help codes in the colours of roles 62 to 67.
void Set_Help_Palette();
// The help dispatcher, called by Get_Command for Help; returns 48 with the caller's exit
// command that ended help, else no command (with the last key read in help, if any).
Key_Command Run_Help();

// The word-choice box: 0 for Esc, else the number (1-based) of the chosen word. Non-zero
// colours replace the defaults: box, title and list foreground, highlight background.
int Choice_Bar(std::string_view title, std::string_view words, int box = 0, int title_colour = 0, int list = 0,
               int highlight = 0, bool save_screen = true);

bool File_Exists(std::string_view name);
// Shortens a path to width characters by cutting directories at its front ("...\rest").
std::string Short_Path(std::string_view path, int width);
// Appends a directory separator unless the name is empty or ends in one or a colon.
std::string Add_Backslash(std::string_view directory);

}  // namespace ui
