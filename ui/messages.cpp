/*
 * Shows messages and questions, help and form screens loaded from packed records, and the
 * word-choice box, and shortens and completes paths. Messages go through Show_Text, which colours
 * the text, places it and, where its kind asks for one, waits for a key. Run_Help chooses a screen
 * number, loads it with Load_Screen and shows it with Show_Screen, moving from field help to
 * general help to the topic menu. Coded texts carry colour switches, a zero byte and its code
 * byte, so a cut must not split a pair. The boxes and help screens borrow the shared view, cursor
 * and exit set, which Dialog_Guard keeps for the caller.
 */
#include "ui/messages.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "platform/crt.h"
#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/dialog_guard.h"

namespace ui {

namespace {

// The look and the ending keys of one message kind. The suffix needs an explicit length because it
// contains zero bytes, at which a C string would end.
struct Kind_Style {
  const char* title;
  int style;
  int frame, text, title_role, highlight;  // colour roles
  const char* suffix;
  size_t suffix_length;
  bool esc;      // Esc ends it
  bool letters;  // a key of the answer letters ends it
};

// The suffixes, with highlight pairs.
const char kQuestionSuffix[] = " (\0\0Y\0\0/\0\0N\0\0)?";
const char kEscSuffix[] = " Press \0\0ESC\0\0";

// Show_Text indexes this table with the message kind, so the order of the rows must match the kind
// numbers.
const Kind_Style kKinds[7] = {
    {"", 0, 0, 77, 0, 78, "", 0, false, false},
    {"", 1, 2, 3, 2, 2, "", 0, false, false},
    {"Verify", 1, 10, 11, 12, 13, kQuestionSuffix, sizeof kQuestionSuffix - 1, false, true},
    {"Verify", 1, 10, 11, 12, 13, kQuestionSuffix, sizeof kQuestionSuffix - 1, true, true},
    {"Notice", 2, 5, 6, 7, 8, kEscSuffix, sizeof kEscSuffix - 1, true, false},
    {"Select", 2, 15, 16, 17, 18, "", 0, false, true},
    {"Select", 2, 15, 16, 17, 18, "", 0, true, true},
};

constexpr int kStatusRow = 25;
// A box adds two frame cells and two blanks to its text, so 76 characters fill the 80 columns.
constexpr int kStatusLimit = 80, kBoxLimit = 76;
constexpr size_t kCutLength = 39;

// A role without a colour reads as 0, which would be black on black; grey on black keeps the text
// visible.
uint8_t Text_Colour(int role) {
  uint8_t a = Role(role);
  return a ? a : 0x07;
}
uint8_t Highlight_Colour(int role) {
  uint8_t a = Role(role);
  return a ? a : 0x0F;
}

// Cuts a coded text to n bytes without leaving half a colour switch at its end.
void Cut_Coded(Coded_String& s, size_t n) {
  if (s.size() <= n) return;
  s.resize(n);
  // An odd run of trailing zero bytes ends in a switch without its code byte.
  size_t zeros = 0;
  // A code byte may itself be zero, so only a walk from the start can tell a switch from its code.
  // Cutting "A", 0, 0, "B" to two bytes leaves a lone switch, which is removed, giving "A".
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') {
      if (i + 1 < s.size()) {
        ++i;
        continue;
      }
      zeros = 1;
    }
  }
  if (zeros) s.pop_back();
}

// The length check: an over-long text gets the warning line and is cut.
void Check_Length(Coded_String& s, int limit) {
  if (TextLen(s) <= limit) return;
  static const char warning[] = "String in _Message is too long for proc Display_Message. Hit any key.";
  for (int c = 1; c <= platform::kScreenCols; ++c) platform::Put_Cell(1, c, ' ', 0x4F);
  for (size_t i = 0; warning[i]; ++i) platform::Put_Cell(1, int(i) + 1, uint8_t(warning[i]), 0x4F);
  platform::Read_Key();
  // The limit counts visible characters but the cut counts bytes, so a text with colour switches
  // shows fewer than 39 characters.
  Cut_Coded(s, kCutLength);
}

// Puts the text colour in front and fills the code bytes of the highlight pairs in turn.
Coded_String Colour_Text(const Coded_String& s, uint8_t text, uint8_t highlight) {
  // A switch with code 0 is a placeholder: the first becomes the highlight colour, the second the
  // text colour, and so on. In the Esc suffix this lights up just the word ESC. Switches with a
  // nonzero code are copied and do not affect the alternation.
  Coded_String out;
  out += '\0';
  out += char(text);
  bool on = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0' && i + 1 >= s.size()) break;  // a switch without its code byte
    out += s[i];
    if (s[i] != '\0') continue;
    ++i;
    if (s[i] == '\0') {
      on = !on;
      out += char(on ? highlight : text);
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Box {
  int left, top, width;
};

// Where a box of the given size goes: below the cursor, above it, or centred vertically
// beside it.
Box Place_Next_To_Cursor(int width, int height) {
  // A box 3 rows high goes to row 11 with the cursor on row 10, and to rows 20 to 22 with the
  // cursor on row 23, since row 26 is off the screen.
  const platform::VideoState& v = platform::Video();
  int row = v.cursor_row, col = v.cursor_col;
  Box b{col, 0, width};
  bool centred = false;
  if (row + height <= 24)
    b.top = row + 1;
  else if (height < row)
    b.top = row - height;
  else {
    centred = true;
    b.top = height < 25 ? 1 + (25 - height) / 2 : 1;
  }
  if (centred) {
    // A vertically centred box may cover the cursor's row, so it goes to the right of the cursor,
    // or to the left when the right side is too narrow. The two shifts below then keep it on the
    // screen, with the left edge winning.
    b.left = col + 1;
    if (b.left + width - 1 > platform::kScreenCols) b.left = col - width;
  }
  if (b.left + width - 1 > platform::kScreenCols) b.left = platform::kScreenCols - width + 1;
  if (b.left < 1) b.left = 1;
  return b;
}

void Draw_Box(const Box& b, const Kind_Style& k, const Coded_String& coloured) {
  const Border_Chars& bc = Border_Style(k.style);
  uint8_t frame = Role(k.frame), text = Text_Colour(k.text);
  int right = b.left + b.width - 1;
  for (int c = b.left; c <= right; ++c) {
    uint8_t top = c == b.left ? bc.c[0] : c == right ? bc.c[1] : bc.c[4];
    uint8_t bottom = c == b.left ? bc.c[2] : c == right ? bc.c[3] : bc.c[4];
    platform::Put_Cell(b.top, c, top, frame);
    platform::Put_Cell(b.top + 2, c, bottom, frame);
  }
  platform::Put_Cell(b.top + 1, b.left, bc.c[5], frame);
  platform::Put_Cell(b.top + 1, right, bc.c[5], frame);
  Coded_String line;
  line += '\0';
  line += char(text);
  line += ' ';
  line += coloured;
  // The closing switch ends the line in the text colour even if the message leaves its highlight
  // on.
  line += '\0';
  line += char(text);
  Write_Coded(b.top + 1, b.left + 1, b.width - 2, line);
  std::string title = k.title;
  if (!title.empty()) {
    title = std::string(1, char(bc.c[6])) + title + std::string(1, char(bc.c[7]));
    // The title is centred over the top frame; the test in the loop keeps a long one from
    // overwriting the corners.
    int col = b.left + b.width / 2 - int(title.size()) / 2;
    uint8_t attr = Role(k.title_role);
    for (size_t i = 0; i < title.size(); ++i)
      if (col + int(i) > b.left && col + int(i) < right) platform::Put_Cell(b.top, col + int(i), uint8_t(title[i]), attr);
  }
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// Waits for the key that ends a message of kind k; the answer letter, or 0 for Esc.
uint8_t Wait_For_Answer(const Kind_Style& k, std::string_view letters) {
  for (;;) {
    Key_Command read = Get_Command();
    // The caller's exit keys mean here what they are.
    Command_Code c = read.command == cmd::Exit_Key ? read.exit_command : read.command;
    // The key alone is upper-cased, so the answer letters must be given in capitals to match. Keys
    // that fit neither test are ignored and the wait goes on.
    uint8_t answer = Upper(read.key_char);
    if (c == cmd::Exit && k.esc) return 0;
    if (c == cmd::Character && k.letters && answer != 0 && letters.find(char(answer)) != std::string_view::npos)
      return answer;
  }
}

// Returns the answer letter, or 0 for Esc, an unknown kind, and the kinds that do not wait for an
// answer.
uint8_t Show_Text(int kind, Coded_String text, std::string_view letters) {
  if (kind < 0 || kind > 6) return 0;
  const Kind_Style& k = kKinds[kind];
  Dialog_Guard guard;
  guard.Cursor();
  Set_Cursor_Shape(0, 0);
  Cut_Coded(text, kMessageCapacity);
  // Status texts leave here, before the suffix and the box. With the status line switched off
  // nothing is written.
  if (kind == msg::Status) {
    if (Message_Settings().status_line_enabled) {
      Check_Length(text, kStatusLimit);
      Write_Coded(kStatusRow, 1, 80, Colour_Text(text, Text_Colour(k.text), Highlight_Colour(k.highlight)));
    }
    return 0;
  }
  text.append(k.suffix, k.suffix_length);
  // The suffix can push the text over the capacity again, hence a second cut.
  Cut_Coded(text, kMessageCapacity);
  Check_Length(text, kBoxLimit);
  Coded_String coloured = Colour_Text(text, Text_Colour(k.text), Highlight_Colour(k.highlight));
  // A titled box has room for at least 6 characters: 6 + 4 gives a width of 10, whose 8 inner
  // cells just hold a six-letter title and its two end pieces.
  int inner = std::max(TextLen(text), *k.title ? 6 : 1);
  Box b = Place_Next_To_Cursor(std::min(inner + 4, platform::kScreenCols), 3);
  // The area is saved before the box is drawn over it.
  guard.Screen_Area(1, b.top, platform::kScreenCols, b.top + 2);
  Draw_Box(b, k, coloured);

  // Yes/no questions ignore the letters passed in, because their suffix offers Y and N.
  if (kind == msg::Verify || kind == msg::Verify_Esc) letters = "YN";
  letters = letters.substr(0, std::min(letters.size(), kAnswerCapacity));
  uint8_t answer = 0;
  if (kind == msg::Timed) {
    Beep();
    double t = Screen().defaults.message_time;
    // The pause grows with the length: 40 bytes and a message_time of 1000 give 40 / 80 * 2 * 1000
    // + 1 = 1001. The added 1 keeps an empty text from asking for no delay.
    platform::Delay(int(double(text.size()) / 80.0 * 2.0 * t + 1.0));
  } else {
    answer = Wait_For_Answer(k, letters);
  }
  return answer;
}

void Notice_Hook(const std::string& text) { Display_Message(msg::Notice, text); }

}  // namespace

// Screen code reaches the notices through these two hooks, so this has to run before it can report
// anything by way of them.
void Start_Messages() {
  Screen().notice = Notice_Hook;
  Screen().dos_error_notice = Show_DOS_Error;
}

uint8_t Display_Message(int kind, const Coded_String& text, std::string_view answer_letters) {
  return Show_Text(kind, text, answer_letters);
}

void Show_Status(const Coded_String& text) {
  Coded_String s = text;
  int len = TextLen(s);
  // A text of 20 visible characters gets 30 blanks in front; colour switches do not count.
  if (len < 80) s.insert(0, size_t((80 - len) / 2), ' ');
  Screen_State& scr = Screen();
  uint8_t r77 = Role(role::Status_Text), r78 = Role(role::Status_Highlight);
  // Show_Text looks up its colours by role, so the two status roles get their starting values for
  // this one call and then return to what they were.
  Set_Role(role::Status_Text, scr.role77_at_start);
  Set_Role(role::Status_Highlight, scr.role78_at_start);
  Show_Text(msg::Status, s, {});
  Set_Role(role::Status_Text, r77);
  Set_Role(role::Status_Highlight, r78);
}

void Please_Wait() { Display_Message(msg::Status, " Please wait ..."); }

bool Ask_Abort() { return Display_Message(msg::Verify, "Abort") == 'Y'; }

std::string DOS_Error_Text(int code) {
  struct Text {
    int code;
    const char* text;
  };
  static const Text texts[] = {
      {2, "File not found."},       {3, "Path not found."},          {4, "Too many files open."},
      {5, "File access denied."},   {15, "Invalid drive."},          {100, "Disk read error."},
      {101, "Disk write error."},   {103, "File not open."},         {150, "Disk is write-protected."},
      {152, "Drive not ready."},    {255, "User requested break."},
  };
  for (const Text& t : texts)
    if (t.code == code) return t.text;
  // A code without a text shows its number, for example "Error: 21".
  return "Error: " + std::to_string(code);
}

void Show_DOS_Error(int code) { Display_Message(msg::Notice, DOS_Error_Text(code)); }

// ---------------------------------------------------------------- help-screen files

Screen_Header Decode_Screen_Header(const uint8_t* b) {
  // The header takes 16 bytes. Words are stored low byte first, and two of them start at odd
  // offsets, so they are put together byte by byte.
  auto w = [&](int o) { return uint16_t(b[o] | b[o + 1] << 8); };
  Screen_Header h;
  h.records = w(0);
  h.scrolling_rows = b[2];
  h.width = b[3];
  h.visible_rows = b[4];
  h.rows_above = b[5];
  h.rows_below = b[6];
  h.clear_colour = b[7];
  h.clear_first = b[8];
  h.packed_length = w(9);
  h.image_size = w(11);
  h.shadow = b[13];
  h.hints = b[14];
  h.reserved = b[15];
  return h;
}

void Encode_Screen_Header(const Screen_Header& h, uint8_t* b) {
  // The offsets here must mirror Decode_Screen_Header, or a header written by one is misread by
  // the other.
  auto w = [&](int o, uint16_t v) {
    b[o] = uint8_t(v & 0xFF);
    b[o + 1] = uint8_t(v >> 8);
  };
  w(0, h.records);
  b[2] = h.scrolling_rows;
  b[3] = h.width;
  b[4] = h.visible_rows;
  b[5] = h.rows_above;
  b[6] = h.rows_below;
  b[7] = h.clear_colour;
  b[8] = h.clear_first;
  w(9, h.packed_length);
  w(11, h.image_size);
  b[13] = h.shadow;
  b[14] = h.hints;
  b[15] = h.reserved;
}

// Returns an empty text for a usable header, otherwise the reason it is refused. A screen 80 wide
// with 25 rows in total must state 2 x 80 x 25 = 4000 bytes.
std::string Check_Screen_Header(const Screen_Header& h) {
  if (h.width < 1 || h.width > 80) return "width " + std::to_string(h.width) + " is not 1 to 80";
  int rows = h.rows_above + h.scrolling_rows + h.rows_below;
  if (size_t(h.image_size) != 2u * h.width * size_t(rows))
    return "image size " + std::to_string(h.image_size) + " is not 2 x width x rows";
  if (size_t(h.packed_length) > kHelpRecord * h.records)
    return "packed length " + std::to_string(h.packed_length) + " exceeds its records";
  if (h.packed_length == 0) return "no packed data";
  return "";
}

namespace {

// Cells a packed stream decodes to, or -1 when it is malformed.
long Packed_Cells(const uint8_t* p, size_t length) {
  // Counting starts at the second byte. A 0 takes an attribute byte and adds no cell; a 255 takes
  // a count and one more byte and adds that many cells; another byte is one cell. After the first
  // byte, the bytes 0, 30, 255, 5, 42, 65 give 5 + 1 = 6 cells.
  long cells = 0;
  for (size_t i = 1; i < length; ++i) {
    if (p[i] == 0) {
      if (++i >= length) return -1;
    } else if (p[i] == 255) {
      if (i + 2 >= length) return -1;
      cells += p[i + 1];
      i += 2;
    } else {
      ++cells;
    }
  }
  return cells;
}

enum class Load_Failure { None, Io, Memory, Damaged_Library };

// Gives Load_Screen one way to read from an open file or from a block in memory, with the same
// error codes. The file is used when it is set, otherwise the block.
struct Reader {
  // One of the two sources.
  platform::dos::File* file = nullptr;
  const uint8_t* block = nullptr;
  size_t block_size = 0;

  // Reads count bytes at byte offset; 0 or the DOS error code.
  int Read(int64_t offset, uint8_t* out, size_t count) {
    if (file) {
      int e = file->Seek(offset);
      if (e) return e;
      size_t got = 0;
      e = file->Read(out, count, &got);
      if (e) return e;
      // A short read is an error too, so callers never go on with a partly filled buffer.
      return got == count ? 0 : platform::doserr::DiskRead;
    }
    // The offset is checked before the subtraction, which therefore cannot wrap below zero; adding
    // offset and count instead could overflow.
    if (offset < 0 || size_t(offset) > block_size || count > block_size - size_t(offset))
      return platform::doserr::DiskRead;
    std::memcpy(out, block + offset, count);
    return 0;
  }
};

}  // namespace

// Follows the index entry to a header record and from there to the packed data, each step running
// only if the earlier ones succeeded. On failure it tells the user itself, empties the image and
// returns false, so callers need no message of their own.
bool Load_Screen(int source, const uint8_t* library, size_t library_size, std::string_view file_name, int number,
                 int what, Loaded_Screen* out) {
  std::string path = Add_Backslash(Message_Settings().help_directory) + std::string(file_name);
  Load_Failure failure = Load_Failure::None;
  int io = 0;
  platform::dos::File file;
  Reader reader;
  if (source == From_File) {
    io = data::Open_Regular_File(file, path);  // never a device or a pipe
    reader.file = &file;
  } else {
    reader.block = library;
    // A missing library counts as empty, so the first read fails instead of touching a null
    // pointer.
    reader.block_size = library ? library_size : 0;
  }

  Screen_Header h;
  std::vector<uint8_t> packed;
  if (!io && number < 1) io = platform::doserr::DiskRead;
  if (!io) {
    uint8_t index[kHelpRecord], header[kHelpRecord];
    // An index record holds eight two-byte entries. Screen 11 is slot 2 of index record 1, its
    // entry at bytes 4 and 5.
    int slot = (number - 1) % 8;
    io = reader.Read(int64_t((number - 1) / 8) * int64_t(kHelpRecord), index, kHelpRecord);
    uint16_t record = io ? 0 : uint16_t(index[2 * slot] | index[2 * slot + 1] << 8);
    // Record 0 is the first index record: a screen that is not there.
    if (!io && record == 0) io = platform::doserr::DiskRead;
    if (!io) io = reader.Read(int64_t(record) * int64_t(kHelpRecord), header, kHelpRecord);
    if (!io) {
      // The sizes in the header must pass the check before they are used to allocate and read.
      h = Decode_Screen_Header(header);
      if (!Check_Screen_Header(h).empty()) io = platform::doserr::DiskRead;
    }
    if (!io) {
      int64_t need = int64_t(kHelpRecord) * h.records + h.image_size;
      if (need >= platform::dos::Largest_Free_Block()) failure = Load_Failure::Memory;
    }
    if (!io && failure == Load_Failure::None) {
      try {
        packed.resize(kHelpRecord * h.records);
        out->image.cells.assign(h.image_size, 0);
      } catch (const std::bad_alloc&) {
        failure = Load_Failure::Memory;
      }
    }
    if (!io && failure == Load_Failure::None) {
      // The data starts in the record after the header. The addition is done in int, so record
      // 65535 does not wrap round to 0.
      io = reader.Read(int64_t(record + 1) * int64_t(kHelpRecord), packed.data(), packed.size());
      // A stream that decodes to more cells than its image holds is damaged.
      if (!io) {
        long cells = Packed_Cells(packed.data(), h.packed_length);
        if (cells < 0 || size_t(cells) * 2 > h.image_size) io = platform::doserr::DiskRead;
      }
    }
  }
  if (file.Is_Open()) (void)file.Close();  // opened for reading
  // The same error code means a file problem or a damaged library depending on the source; a
  // memory failure found earlier keeps precedence.
  if (io && failure == Load_Failure::None) failure = source == From_File ? Load_Failure::Io : Load_Failure::Damaged_Library;

  if (failure != Load_Failure::None) {
    out->image = Screen_Image{};
    Coded_String text;
    if (failure == Load_Failure::Io) {
      // A file error gives two notices, first the cause and then the file it concerns.
      Show_DOS_Error(io);
      // 28, not 30: the notice with its suffix must stay within the 76 columns of a box.
      text = "Error with file: " + Short_Path(path, 28);
    } else if (failure == Load_Failure::Memory) {
      text = "Not Enough Memory";
    } else {
      text = "Damaged help library";
    }
    text += what == Form_Screen ? ". Form" : ". Help";
    text += " not available.";
    Display_Message(msg::Notice, text);
    return false;
  }
  // Cells the stream does not reach are blanks.
  for (size_t i = 0; i + 1 < out->image.cells.size(); i += 2) out->image.cells[i] = ' ', out->image.cells[i + 1] = 0x07;
  // Packed_Cells has already confirmed that the stream fits the image, which is why it must run
  // before this expansion.
  Expand_Screen(packed.data(), out->image.cells.data(), h.packed_length, out->image.cells.size());
  out->header = h;
  out->image.width = h.width;
  out->image.rows = h.rows_above + h.scrolling_rows + h.rows_below;
  return true;
}

Key_Command Show_Screen(Loaded_Screen& s, const Show_Options& o) {
  const Screen_Header& h = s.header;
  Dialog_Guard guard;
  if (o.save_screen) guard.Whole_Screen();
  if (h.clear_first == 1) {
    // Values below 128 are looked up in the palette; higher ones are used as the attribute itself.
    // The palette must therefore be set before the screen is shown.
    uint8_t attr = h.clear_colour < 128 ? Screen().palette[h.clear_colour] : h.clear_colour;
    for (int r = 1; r <= platform::kScreenRows; ++r)
      for (int c = 1; c <= platform::kScreenCols; ++c) platform::Put_Cell(r, c, ' ', attr);
  }
  int height = h.rows_above + h.visible_rows + h.rows_below;
  int row = o.row, col = o.col;
  // Centring comes first, then row 0, which asks for a place beside the cursor; any other row is
  // used as given. A centred screen 60 wide starts at column 11.
  if (o.centre) {
    row = height < 25 ? 1 + (25 - height) / 2 : 1;
    col = 1 + (80 - h.width) / 2;
  } else if (row == 0) {
    Box b = Place_Next_To_Cursor(h.width, height);
    row = b.top, col = b.left;
  }
  View& v = Screen().view;
  v.width = h.width;
  v.scrolling_rows = h.scrolling_rows;
  v.visible_rows = h.visible_rows;
  v.rows_above = h.rows_above;
  v.rows_below = h.rows_below;
  v.shadow = h.shadow != 0;
  v.hints = h.hints != 0;
  // top_row is where the scrolling part begins: with the box on row 5 and two fixed rows above, it
  // is 7.
  v.top_row = row + h.rows_above;
  v.left_col = col;
  v.current_row = 1;
  // The view keeps a pointer into the loaded screen. With show_only the function returns while
  // that pointer is still in place, so the caller must keep the screen alive as long as the view
  // is used.
  v.image = s.image.cells.empty() ? nullptr : s.image.cells.data();
  v.scroll_start = v.image ? v.image + size_t(2) * h.width * h.rows_above : nullptr;
  Draw_View();
  Reset_Output();

  if (o.show_only) return Key_Command{};
  Arrow_Mode_Scope arrows(0);
  for (;;) {
    Key_Command read = Get_Command();
    Command_Code c = read.command;
    if (c == cmd::Exit_Key || c == cmd::Abort || c == cmd::Exit) return read;
    // Paging moves by the rows on show. Commands without a scrolling meaning leave delta at 0 and
    // are ignored.
    int delta = 0;
    if (c == cmd::Up || c == cmd::Scroll_Up) delta = -1;
    if (c == cmd::Down || c == cmd::Scroll_Down) delta = 1;
    if (c == cmd::Page_Up) delta = -v.visible_rows;
    if (c == cmd::Page_Down) delta = v.visible_rows;
    if (delta) Scroll_View(delta);
  }
}

void Set_Help_Palette() {
  Reset_Palette();
  static const uint8_t codes[6] = {103, 110, 96, 98, 111, 106};
  // The codes pair by position with six consecutive help colour roles. The reset above has to come
  // first, or it would undo these entries.
  for (int i = 0; i < 6; ++i) Screen().palette[codes[i]] = Role(role::First_Help_Colour + i);
}

namespace {

// The help menu: the user picks a topic from a pop-up list; its screen number, or 0 for Esc.
int Pick_Help_Topic(const Help_Context& help) {
  if (help.help_menu.empty()) return 0;
  std::vector<Coded_String> topics;
  for (const Help_Topic& t : help.help_menu) topics.push_back(t.title);
  Pop_Up_Options o;
  o.title = "Help Menu";
  o.place = Pop_Up_Options::Place::Centred;
  o.frame_style = 2;
  o.frame_attr = Role(role::Select_Frame), o.text_attr = Role(role::Select_Text);
  o.title_attr = Role(role::Select_Title), o.bar_attr = Role(role::Select_Highlight);
  o.exit_set = Command_Set{cmd::Help};  // F1 in the menu does not open help again
  Pop_Up_Result r = Pop_Up_List(topics, o);
  // F1 ends the list as an exit-set command, not as Enter, so it returns 0 just as Esc does.
  if (r.command != cmd::Enter || r.chosen < 1) return 0;
  return help.help_menu[size_t(r.chosen - 1)].screen;
}

}  // namespace

// Help has three levels: 0 is the screen for the current field, 1 the general screen in table
// entry 0, 2 the topic menu. A level without a screen falls through to the next, and F1 inside
// help moves on one level. The result carries a command only when the user pressed one of the
// caller's own exit keys.
Key_Command Run_Help() {
  Keyboard_State& k = Keyboard();
  Dialog_Guard guard;
  guard.View_State().Cursor_Position().Exit_Set();
  // The help context is read from the guard's copy, because showing a screen or the menu
  // overwrites the shared view.
  const View& saved_view = guard.Saved_View();
  const Help_Context& help = saved_view.help;
  const Command_Set caller = k.exit_set;
  // The scrolling commands are taken out of the caller's exit set so that they scroll the help
  // text instead of ending it.
  Command_Set during = caller;
  during.Add(cmd::Help);
  for (int c : {cmd::Up, cmd::Down, cmd::Scroll_Up, cmd::Scroll_Down, cmd::Page_Up, cmd::Page_Down}) during.Remove(c);


  int level;
  if (help.source == 0) {
    level = 2;
  } else if (help.source == 2 && (!help.library || help.library_size < 2 || (help.library[0] | help.library[1]) == 0)) {
    Display_Message(msg::Notice, "Help Not Ready!");
    guard.Restore();
    return Key_Command{};
  } else {
    level = help.field_index != 0 ? 0 : 1;
  }

  // Gives 0, meaning no screen, for a missing table or an index outside it, so the callers need no
  // checks.
  auto table_entry = [&](int i) -> int {
    if (!help.table || i < 0 || size_t(i) >= help.table_size) return 0;
    return help.table[i];
  };

  k.exit_set = during;
  Key_Command result;
  for (;;) {
    int screen = 0;
    // The entry is tested for 0 before the base is added: entry 3 with base 20 is screen 23, while
    // entry 0 must not turn into screen 20.
    if (level == 0 && table_entry(help.field_index) != 0) screen = table_entry(help.field_index) + help.base;
    if (screen == 0 && level <= 1) {
      level = 1;
      if (table_entry(0) != 0) screen = table_entry(0) + help.base;
    }
    if (screen == 0) {
      level = 2;
      // The level stays at 2 from here on, so after a topic closes by F1 the menu comes back,
      // until Esc in it gives 0 and ends help.
      if (help.has_help_menu) screen = Pick_Help_Topic(help);
      if (screen == 0) break;
    }
    Set_Help_Palette();
    Loaded_Screen loaded;
    int source = help.source == 2 ? From_Library : From_File;
    if (!Load_Screen(source, help.library, help.library_size, help.file_name, screen, Help_Screen, &loaded)) break;
    Show_Options o;
    // Field help appears beside the cursor, where the field is; the other levels are centred.
    o.centre = level != 0;
    o.save_screen = true;
    Key_Command shown = Show_Screen(loaded, o);
    result.key = shown.key, result.key_char = shown.key_char;
    // The shared view still points into the loaded screen, which is destroyed at the end of this
    // pass.
    Screen().view = saved_view;
    // Esc closes help even when the caller exits on it: the field must not see it.
    if (shown.command == cmd::Exit || (shown.command == cmd::Exit_Key && shown.exit_command == cmd::Exit)) break;
    // A key the caller wanted to exit on closes help and is handed over as if pressed in the
    // field.
    if (shown.command == cmd::Exit_Key && caller.Has(shown.exit_command)) {
      result = shown;
      break;
    }
    if (level < 2) ++level;
  }
  guard.Restore();
  return result;
}

// ---------------------------------------------------------------- word-choice box

namespace {

// The word-choice box's four colours: box, title, list, highlight.
struct Choice_Bar_Colours {
  uint8_t box, title, list, highlight;
};
Choice_Bar_Colours Choice_Bar_Attributes(int box, int title, int list, int highlight) {
  struct Pair {
    int fg, bg;
  };
  // A zero argument keeps the default pair. A nonzero box, title or list colour goes on black, and
  // a nonzero highlight becomes the background under black text: box 11 gives 0x0B, highlight 3
  // gives 0x30.
  Pair colours[4] = {{14, 9}, {14, 9}, {14, 9}, {0, 7}};
  if (platform::Is_Monochrome_Adapter()) colours[0] = colours[1] = colours[2] = {0, 7}, colours[3] = {15, 0};
  if (box) colours[0] = {box, 0};
  if (title) colours[1] = {title, 0};
  if (list) colours[2] = {list, 0};
  if (highlight) colours[3] = {0, highlight};
  auto attr = [](Pair p) { return uint8_t(((p.bg & 15) << 4) | (p.fg & 15)); };
  return {attr(colours[0]), attr(colours[1]), attr(colours[2]), attr(colours[3])};
}

// The words of the list (each cut to 10 characters) and where each starts in it.
struct Choice_Word {
  size_t at, length;
};
// Offsets refer to the original text, so a word can be highlighted in place: "Yes  No" gives
// starts 0 and 5 with lengths 3 and 2. Runs of blanks make no empty words.
std::vector<Choice_Word> Split_Choice_Words(std::string_view words) {
  std::vector<Choice_Word> split;
  for (size_t i = 0; i < words.size();) {
    if (words[i] == ' ') {
      ++i;
      continue;
    }
    size_t j = words.find(' ', i);
    if (j == std::string_view::npos) j = words.size();
    split.push_back({i, std::min<size_t>(j - i, 10)});
    i = j;
  }
  return split;
}

// The shaded screen and the double-framed box with the title and the list centred in it.
void Draw_Choice_Box(std::string_view title, std::string_view words, const Choice_Bar_Colours& colours) {
  uint8_t shade = platform::Is_Monochrome_Adapter() ? 0x07 : 0x0C;
  for (int r = 1; r <= platform::kScreenRows; ++r)
    for (int c = 1; c <= platform::kScreenCols; ++c) platform::Put_Cell(r, c, 0xB0, shade);
  // The longer text sets the width: 30 characters give half = 15 and columns 20 to 60, in which
  // the list starts at column 25. The limits keep the frame on the screen.
  int half = int(std::max(title.size(), words.size()) / 2);
  int left = std::max(1, 35 - half), right = std::min(platform::kScreenCols, 45 + half);
  const int top = 9, bottom = 16;
  for (int r = top + 1; r < bottom; ++r)
    for (int c = left + 1; c < right; ++c) platform::Put_Cell(r, c, ' ', colours.box);
  Draw_Frame(left, top, right, bottom, Double, colours.box);
  auto write_centred = [&](int row, std::string_view s, uint8_t a) {
    int col = left + (right - left + 1 - int(s.size())) / 2;
    for (size_t i = 0; i < s.size(); ++i) {
      int c = col + int(i);
      if (c >= 1 && c <= platform::kScreenCols) platform::Put_Cell(row, c, uint8_t(s[i]), a);
    }
  };
  write_centred(top + 2, title, colours.title);
  write_centred(top + 5, words, colours.list);
}

// Where the list stands on the screen (its first cell), found by its text case-blind;
// false when it is not there.
bool Locate_List(std::string_view words, int* row, int* col) {
  // The whole list must stand on one row to be found. One wider than the screen is clipped when
  // drawn and so is not found, and an empty list never matches.
  std::string upper_list(words);
  for (char& ch : upper_list) ch = char(Upper(uint8_t(ch)));
  for (int r = 1; r <= platform::kScreenRows && !upper_list.empty(); ++r) {
    std::string text;
    for (int c = 1; c <= platform::kScreenCols; ++c) text += char(Upper(platform::Char_At(r, c)));
    size_t at = text.find(upper_list);
    if (at != std::string::npos) {
      *row = r, *col = int(at) + 1;
      return true;
    }
  }
  return false;
}

[[noreturn]] void List_Not_Located(std::string_view words, Dialog_Guard& guard) {
  for (int r = 1; r <= platform::kScreenRows; ++r)
    for (int c = 1; c <= platform::kScreenCols; ++c) platform::Put_Cell(r, c, ' ', 0x07);
  std::string text = std::string(words) + " not located on screen!";
  for (size_t i = 0; i < text.size() && i < size_t(platform::kScreenCols); ++i)
    platform::Put_Cell(1, int(i) + 1, uint8_t(text[i]), 0x07);
  platform::Delay(2500);
  // The screen is put back by hand because this function ends the program with exit code 1 and
  // does not return to its caller.
  guard.Restore();
  platform::Halt(1);
}

}  // namespace

// Returns the number of the chosen word, counted from 1, or 0 for Esc. The list is drawn, then
// looked up on the screen, and the highlighting works from the position found.
int Choice_Bar(std::string_view title, std::string_view words, int box, int title_colour, int list, int highlight,
               bool save_screen) {
  const Choice_Bar_Colours colours = Choice_Bar_Attributes(box, title_colour, list, highlight);
  Dialog_Guard guard;
  if (save_screen) guard.Whole_Screen(platform::kVideoBytes).Cursor_Position();
  const std::vector<Choice_Word> split = Split_Choice_Words(words);
  Set_Cursor_Shape(0, 0);
  Draw_Choice_Box(title, words, colours);
  int list_row = 0, list_col = 0;
  // A list of blanks alone has no words; stopping here protects the indexing and the size() - 1
  // wrap below.
  if (!Locate_List(words, &list_row, &list_col) || split.empty()) List_Not_Located(words, guard);

  auto write_at = [&](size_t from, size_t length, uint8_t a) {
    for (size_t i = 0; i < length; ++i) {
      int c = list_col + int(from + i);
      if (c <= platform::kScreenCols) platform::Put_Cell(list_row, c, uint8_t(words[from + i]), a);
    }
  };
  size_t current = 0;
  int result = 0;
  for (;;) {
    // Repainting the list first removes the highlight from the word left behind.
    write_at(0, words.size(), colours.list);
    write_at(split[current].at, split[current].length, colours.highlight);
    platform::Key key = platform::Read_Key();
    // A character of 0 marks an extended key, told by its scan code. Extended keys other than
    // these two arrows do nothing, while an ordinary key without a meaning sounds the buzzer.
    if (key.ch == 0 && key.scan == platform::scan::Left) {
      current = current == 0 ? split.size() - 1 : current - 1;
    } else if (key.ch == 0 && key.scan == platform::scan::Right) {
      current = current + 1 == split.size() ? 0 : current + 1;
    } else if (key.ch == 13) {
      result = int(current) + 1;
      break;
    } else if (key.ch == 27) {
      result = 0;
      break;
    } else if (key.ch != 0) {
      for (int i = 0; i < 10; ++i)
        for (int hz : {12000, 850, 1000}) {
          platform::Sound(hz);
          platform::Delay(1);
        }
      platform::No_Sound();
    }
  }
  guard.Restore();
  // These come after Restore so that the cursor shape and text colour set here are the ones that
  // remain.
  platform::Set_Cursor_Lines(0, 13);
  platform::crt::Text_Attr(0x07);
  return result;
}

// ---------------------------------------------------------------- file names

bool File_Exists(std::string_view name) { return !name.empty() && platform::dos::Exists(name); }

std::string Short_Path(std::string_view path, int width) {
  if (width < 0) width = 0;
  if (path.size() <= size_t(width)) return std::string(path);
  // Room is left for the three dots, and the rest is cut back to a separator if it has one.
  // "C:\DATA\CLUBS\A.DAT" at width 12 keeps "UBS\A.DAT" and becomes "...\A.DAT". Below width 3
  // nothing of the path is left but the dots remain.
  std::string s(path.substr(std::min(path.size(), path.size() - size_t(width) + 3)));
  size_t p = s.size() > 1 ? s.find_first_of("\\/", 1) : std::string::npos;
  if (p != std::string::npos) s.erase(0, p);
  return "..." + s;
}

std::string Add_Backslash(std::string_view directory) {
  std::string d(directory);
  // An empty directory stays empty, since a separator alone would mean the root. For the same
  // reason a name ending in a colon is left as it is below.
  if (d.empty()) return d;
  char last = d.back();
  if (last == '\\' || last == '/' || last == ':') return d;
  // A directory written with backslashes keeps them; others get the Linux separator.
  bool dos_style = d.find('\\') != std::string::npos && d.find('/') == std::string::npos;
  return d + (dos_style ? '\\' : '/');
}

}  // namespace ui
