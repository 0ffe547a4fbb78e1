// PIKRUN: a menu for shell scripts. The items come from the command line or a menu file;
// the chosen item's number is the exit code (0 for Esc).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pikrun {

constexpr int kMaxItems = 14;
constexpr int kItemCapacity = 79;  // an item as given, hot letter included
constexpr int kDescriptionWidth = 79;
constexpr int kPasswordLength = 4;
// The widest item text whose box (text + 4 columns, shadow left of it) fits in 80 columns.
constexpr int kWidestItem = 74;

struct Menu_Items {
  int count = 0;
  std::array<std::string, kMaxItems> text;  // item k is text[k - 1]
  std::string hot_letters;                  // one character per item
};

// Everything the command line says, with the defaults applied.
struct Settings {
  bool from_file = false;
  std::string menu_file;
  bool has_descriptions = false;
  std::string description_file;
  char justification = 'L';
  std::string header = " PIKRUN 0i11";
  uint8_t menu_attr = 0x1E;
  uint8_t bar_attr = 0x0F;
  int frame = 0;
  int default_item = 1;  // 1..255 as given; the menu clamps it to the item count
  uint8_t fill_char = 176;
  uint8_t fill_attr = 0x07;
  int wait_seconds = 0;    // /w, 0 = off
  long blank_seconds = 0;  // /*, 0 = off
  long dot_speed = 0;      // /~, 0 = the bouncing block
  int effect = 0;
  long effect_delay = 10;
  long sound_factor = 0;
  std::string password;  // upper-cased; empty = none
  bool show_memory = false;
  bool show_disk = false;
};

// Parameters whose switch names a file (/m, /?): the rest of such a parameter is the file
// name, slashes and blanks included. They are taken off the command line before the
// other switches are looked up, so that a path cannot be read as switches.
struct File_Switches {
  std::vector<std::string> rest;      // the other parameters, in order
  std::vector<std::string> switches;  // those of them that begin with "/", where the settings are
                                      // looked up, so that an item ("I/O_setupI") holds none
  bool has_menu_file = false;
  std::string menu_file;
  bool has_description_file = false;
  std::string description_file;
};
File_Switches Split_File_Switches(const std::vector<std::string>& params);

// Reads the settings from the command-line unit (started on File_Switches::switches).
Settings Read_Settings(const File_Switches& files);

// True when the parameters ask for the information text (none, or "?" first).
bool Wants_Information(const std::vector<std::string>& params);
const char* Information_Text();

// Takes the hot letter off every item and turns "_" into blanks.
void Take_Hot_Letters(Menu_Items& items);
// Items from the plain parameters (at most 14; further ones are ignored).
Menu_Items Items_From_Command_Line();

// Reading a text file line by line; lines are cut to `capacity`, the rest skipped.
enum class Read_Result { Ok, Not_Found, Not_Text, Read_Error };
// on_line gets each line (CR taken off) and returns false to stop. A NUL byte, or a line
// longer than data::kMaxLineBytes, makes the file not text; Ctrl-Z ends it, as on DOS. What
// is not an ordinary file (a directory, a FIFO, a device) is not found.
Read_Result Read_Text_Lines(const std::string& path, int capacity, const std::function<bool(std::string&)>& on_line);
// Items from a menu file: empty lines skipped; lines after the 14th item each replace item 14.
Read_Result Items_From_File(const std::string& path, Menu_Items& items);
// Descriptions of the items from a description file, fitted to 79 columns by the code.
std::array<std::string, kMaxItems> Read_Descriptions(const std::string& path, int count, char code);

// The escape word that ends the password prompt with exit code 0: $PIKRUN_ESCAPE_WORD,
// "QOPH" when unset; empty turns it off.
std::string Escape_Word();
// Why a password can never be typed at the prompt, or empty when it can.
std::string Password_Problem(std::string_view password);
// The keys the password prompt takes (after upper-casing).
bool Password_Key(uint8_t c);

// An error end: the message in white, two seconds, then exit code 0.
[[noreturn]] void Error_End(const std::string& text);
// The last error text shown (code page 437, as on the screen), for repeating it on standard
// error after the screen is gone.
const std::string& Last_Error_Text();

// The whole program after the information test: menu, password, exit effect; the exit code.
int Batch_Menu();
// One showing of the menu; returns the choice (0 for Esc). Ends the program on the
// one-item and no-options errors.
int Run_Menu(const Settings& s, const Menu_Items& items, const std::array<std::string, kMaxItems>& descriptions);
// Asks for the password on row 25; true when it matches. Ends the program on the escape word.
bool Ask_Password(const std::string& password);
// Blanks the screen until a key is pressed, then puts it back.
void Screen_Blanker(const Settings& s);
void Exit_Effect(int effect, long delay_ms, long sound_factor);

// Waits up to ms real milliseconds for a key; true when one is waiting. The idle time-outs
// and the blanker count wall-clock time, so PLG_TIME_SCALE does not shorten them.
bool Wait_Key_Real(double ms);

// The clock text of the header ("H:MM:SS") and the chime.
std::string Clock_Text(int hour, int minute, int second);
void Chime();

// The random order of the 80 x 25 cells used by the dot blanker.
const std::array<uint16_t, 2000>& Dot_Order();
void Seed_Dot_Order(unsigned seed);

}  // namespace pikrun
