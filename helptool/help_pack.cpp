/*
 * Turns a text description of help screens into the binary file the help viewer loads.
 * Pack_Help_Main reads the source, Parse_Help_Source has a Source_Parser collect and check the
 * screens, and Build_Help_File lays them out in fixed-size records behind an index, with
 * Pack_Screen compressing each one. Between these steps a row is a list of ints: zero or more is a
 * character code, and a negative value v is the control code -1 - v. Every stage stops at the
 * first error and passes its text up, and the output is touched only once the whole file has been
 * built in memory.
 */
#include "helptool/help_pack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/safe_replace.h"
#include "platform/cp437.h"
#include "ui/messages.h"

namespace helptool {

namespace {

std::string At(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }


// Takes plain digits only: no sign, no blanks. The limit of six digits keeps v at 999999 or less,
// so it cannot overflow, and still admits the highest screen number, 524280. On failure *out is
// left as it was.
bool Number(std::string_view s, int lo, int hi, int* out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// One code point of UTF-8 at text[i]; a byte that does not start a valid sequence is taken
// as itself.
char32_t Next_Code_Point(std::string_view t, size_t* i, bool* raw) {
  uint8_t b = uint8_t(t[*i]);
  *raw = false;
  int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  // A sequence cut off by the end of the text is not read past it: its lead byte is returned alone
  // and marked raw. ASCII leaves here too, but without the mark.
  if (b < 0x80 || extra == 0 || *i + size_t(extra) >= t.size()) {
    if (b >= 0x80) *raw = true;
    ++*i;
    return b;
  }
  // The lead byte gives its low bits and each following byte six more. For the bytes C3 A9, extra
  // is 1, the mask is 1F, and 3 << 6 | 29 hex gives U+00E9.
  char32_t u = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = uint8_t(t[*i + size_t(k)]);
    // Only the lead byte is used up when a following byte does not fit, so the next call starts at
    // the byte after it and no text is lost.
    if ((c & 0xC0) != 0x80) {
      *raw = true;
      ++*i;
      return b;
    }
    u = u << 6 | (c & 0x3F);
  }
  *i += size_t(extra) + 1;
  return u;
}

// Source text shown in a message: control bytes and bytes outside UTF-8 as \\xNN, so that
// they reach no terminal, and a long text cut.
std::string Printable(std::string_view text) {
  constexpr size_t kShown = 40;
  static const char kHex[] = "0123456789ABCDEF";
  std::string q;
  size_t i = 0;
  // The limit counts source bytes and is tested only between characters, so a sequence begun just
  // before it is still copied whole. Escapes can make the result much longer than 40 characters.
  while (i < text.size() && i < kShown) {
    size_t start = i;
    bool raw;
    char32_t u = Next_Code_Point(text, &i, &raw);
    // U+0080 to U+009F are control characters to some terminals even as valid UTF-8, so they are
    // escaped as well. Every byte of the sequence is written out: U+009B becomes \xC2\x9B.
    if (raw || u < 32 || u == 127 || (u >= 0x80 && u < 0xA0)) {
      for (size_t k = start; k < i; ++k) {
        q += "\\x";
        q += kHex[uint8_t(text[k]) >> 4];
        q += kHex[uint8_t(text[k]) & 15];
      }
    } else {
      q.append(text.substr(start, i - start));
    }
  }
  if (i < text.size()) q += "...";
  return q;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

// Translates one row into items, appending to *items. {{ gives the character 123, {#65} the
// character 65, and {5} the control code 5, stored as -6. A } outside braces is an ordinary
// character.
bool Parse_Row(std::string_view t, int line, std::vector<int>* items, std::string* error) {
  for (size_t i = 0; i < t.size();) {
    if (t[i] == '{') {
      if (i + 1 < t.size() && t[i + 1] == '{') {
        items->push_back('{');
        i += 2;
        continue;
      }
      size_t close = t.find('}', i);
      if (close == std::string_view::npos) {
        *error = At(line, "'{' without '}' (write {{ for a brace)");
        return false;
      }
      std::string_view inside = t.substr(i + 1, close - i - 1);
      bool character = !inside.empty() && inside[0] == '#';
      if (character) inside.remove_prefix(1);
      int v;
      if (!Number(inside, 0, 255, &v)) {
        *error = At(line, Printable(t.substr(i, close - i + 1)) + " is not {N} or {#N} with N 0 to 255");
        return false;
      }
      // The offset of one keeps control code 0 apart from character 0: {0} is stored as -1, {#0}
      // as 0.
      items->push_back(character ? v : -1 - v);
      i = close + 1;
      continue;
    }
    bool raw;
    char32_t u = Next_Code_Point(t, &i, &raw);
    // Bytes that are not UTF-8 go in with their own value, so characters typed as single code-page
    // bytes pass through unconverted. Decoded characters above ASCII must be looked up in the code
    // page.
    if (u < 0x80 || raw) {
      items->push_back(int(u));
      continue;
    }
    int code = platform::cp437::Code_Of(u);
    if (code < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(u));
      *error = At(line, std::string("no code-page-437 character for ") + hex);
      return false;
    }
    items->push_back(code);
  }
  return true;
}

// The lines of a source, without their line ends.
std::vector<std::string> Split_Lines(std::string_view text) {
  // A line end at the very end of the text adds no empty line, but empty lines in between are
  // kept, since they are blank rows inside a text block. A carriage return before the line end is
  // dropped, so both kinds of line end work.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string l(text.substr(start, end - start));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  return lines;
}

std::string Trimmed(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// The source read a line at a time into its screens.
struct Source_Parser {
  // The parser owns neither pointer; the list and the error text must outlive it.
  Source_Parser(std::vector<Help_Screen_Source>* s, std::string* e) : screens(s), error(e) {}
  std::vector<Help_Screen_Source>* screens;
  std::string* error;
  // The settings gathered so far. In it a width or number of 0 and a negative visible mean that
  // the source has not given them.
  Help_Screen_Source current;
  bool open = false;  // a screen is being read
  // The number for a screen that names none: one more than the last finished screen, so an
  // unnumbered screen after screen 5 becomes 6.
  int next_number = 1;
  std::map<int, int> used;  // number -> line

  // Always returns false, so callers can report and leave in one statement.
  bool Fail(int line, const std::string& what) {
    *error = At(line, what);
    return false;
  }

  // Checks the screen read and adds it.
  bool Finish() {
    Help_Screen_Source& s = current;
    if (s.width == 0) return Fail(s.line, "screen without a width");
    int total = int(s.rows.size());
    // Fixed rows are taken from both ends of the text and the rest scrolls: 20 rows with 2 above
    // and 1 below leave 17.
    int scrolling = total - s.above - s.below;
    if (scrolling < 0)
      return Fail(s.line, "the fixed rows (" + std::to_string(s.above + s.below) + ") exceed the " +
                              std::to_string(total) + " rows of the text");
    // Build_Help_File stores this count in a single byte of the header.
    if (scrolling > 255) return Fail(s.line, "more than 255 scrolling rows");
    // Without a setting, all scrolling rows are visible. This has to come after scrolling is known
    // and before the check against it.
    if (s.visible < 0) s.visible = scrolling;
    if (s.visible > scrolling)
      return Fail(s.line, "visible " + std::to_string(s.visible) + " is more than the " + std::to_string(scrolling) +
                              " scrolling rows");
    if (s.number == 0) s.number = next_number;
    if (used.count(s.number))
      return Fail(s.line, "screen " + std::to_string(s.number) + " was already given at line " +
                              std::to_string(used[s.number]));
    used[s.number] = s.line;
    next_number = s.number + 1;
    screens->push_back(s);
    // Starting from a fresh screen keeps settings from carrying over into the next one.
    current = Help_Screen_Source{};
    open = false;
    return true;
  }

  // A setting of the screen with its value ("" for none); trimmed is its whole line.
  bool Setting(const std::string& key, const std::string& value, const std::string& trimmed, int line) {
    auto number = [&](int lo, int hi, int* out) {
      if (Number(value, lo, hi, out)) return true;
      return Fail(line, key + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    };
    struct Numeric {
      const char* key;
      int Help_Screen_Source::*field;
      int lo, hi;
    };
    // Each row ties a setting's name to its field and range, so a new numeric setting needs only a
    // row here. Both spellings of colour fill the same field.
    static const Numeric numeric[] = {
        {"width", &Help_Screen_Source::width, 1, 80},         {"above", &Help_Screen_Source::above, 0, 255},
        {"below", &Help_Screen_Source::below, 0, 255},        {"visible", &Help_Screen_Source::visible, 0, 255},
        {"colour", &Help_Screen_Source::colour, 0, 255},      {"color", &Help_Screen_Source::colour, 0, 255},
        {"clear", &Help_Screen_Source::clear_colour, 0, 255},
    };
    for (const Numeric& n : numeric)
      if (key == n.key) return number(n.lo, n.hi, &(current.*n.field));
    bool* flag = key == "shadow" ? &current.shadow : key == "hints" ? &current.hints : nullptr;
    // The two flags are switched on by their name alone; with a value after them they fall through
    // to the unknown-setting error.
    if (flag && value.empty()) {
      *flag = true;
      return true;
    }
    return Fail(line, "unknown setting " + Quoted(trimmed));
  }

  // The rows from the line after *n up to "end"; *n becomes the line of "end".
  bool Text(const std::vector<std::string>& lines, size_t* n) {
    const int line = int(*n) + 1;
    // The width must be known first because each row is measured against it as it is read.
    if (current.width == 0) return Fail(line, "give the width before the text");
    size_t k = *n + 1;
    // Lines in the block are taken untrimmed and # starts no comment here, so leading blanks are
    // part of the row. Only a line that is exactly "end" closes the block; with a blank before it,
    // it is one more row.
    for (; k < lines.size() && lines[k] != "end"; ++k) {
      std::vector<int> items;
      if (!Parse_Row(lines[k], int(k) + 1, &items, error)) return false;
      // Control codes take up no cell on the screen, so only the items from 0 up count towards the
      // width.
      int cells = int(std::count_if(items.begin(), items.end(), [](int v) { return v >= 0; }));
      if (cells > current.width)
        return Fail(int(k) + 1, "row of " + std::to_string(cells) + " characters is wider than the width " +
                                    std::to_string(current.width));
      // The most that can ever be valid is 255 rows above, 255 scrolling and 255 below. Stopping
      // here keeps an endless block from filling memory; Finish checks the exact division.
      if (current.rows.size() >= 3 * 255) return Fail(int(k) + 1, "too many rows");
      current.rows.push_back(std::move(items));
    }
    if (k >= lines.size()) return Fail(line, "text without its line \"end\"");
    *n = k;
    // The text block completes its screen, so settings have to stand before it; any that follow
    // begin another screen.
    return Finish();
  }

  // One line of the source.
  bool Line(const std::vector<std::string>& lines, size_t* n) {
    const int line = int(*n) + 1;
    std::string trimmed = Trimmed(lines[*n]);
    if (trimmed.empty() || trimmed[0] == '#') return true;
    std::istringstream words(trimmed);
    std::string key, value, rest;
    words >> key >> value >> rest;
    // A third word is an error, so a comment cannot follow a setting on its own line.
    if (!rest.empty()) return Fail(line, "one setting a line: " + Quoted(trimmed));
    if (key == "screen") {
      if (open && !Finish()) return false;
      current = Help_Screen_Source{};
      current.line = line;
      open = true;
      // Index space is reserved up to the highest number, eight to a record. Number 524280 takes
      // 65535 index records, which leaves record 65535, the last a 16-bit entry can name, for the
      // first screen.
      if (!value.empty() && !Number(value, 1, 8 * 65535, &current.number))
        return Fail(line, key + " needs a number from 1 to " + std::to_string(8 * 65535));
      return true;
    }
    // The word "screen" is optional: a setting or text outside a screen opens one, which Finish
    // then numbers.
    if (!open) {
      open = true;
      current.line = line;
    }
    if (key == "text" && value.empty()) return Text(lines, n);
    return Setting(key, value, trimmed, line);
  }
};

}  // namespace

bool Parse_Help_Source(std::string_view text, std::vector<Help_Screen_Source>* screens, std::string* error) {
  screens->clear();
  const std::vector<std::string> lines = Split_Lines(text);
  Source_Parser parser(screens, error);
  // n is passed by address because a text block moves it on to its "end" line; the loop's own step
  // then goes past that.
  for (size_t n = 0; n < lines.size(); ++n)
    if (!parser.Line(lines, &n)) return false;
  if (parser.open) {
    const Help_Screen_Source& current = parser.current;
    // A last screen with no rows, width or number is dropped without an error. The list may still
    // be empty in that case, which Build_Help_File refuses.
    if (current.rows.empty() && current.width == 0 && current.number == 0) return true;
    *error = At(current.line, "screen without its text");
    return false;
  }
  if (screens->empty()) {
    *error = "no screen in the source";
    return false;
  }
  return true;
}

// The stream begins with the colour byte. After it, 0 N is a control code, 255 count character is
// a run, and any other byte is a character standing for itself.
std::vector<uint8_t> Pack_Screen(const Help_Screen_Source& s) {
  // The stream of items: the rows, each filled out to the width.
  std::vector<int> items;
  for (const std::vector<int>& row : s.rows) {
    int cells = 0;
    for (int v : row) {
      items.push_back(v);
      if (v >= 0) ++cells;
    }
    // The stream has no row ends, so short rows are filled with blanks; the cells then come to
    // exactly width times rows, which is what the header's image size is computed from.
    for (; cells < s.width; ++cells) items.push_back(' ');
  }
  std::vector<uint8_t> out{uint8_t(s.colour)};
  for (size_t i = 0; i < items.size();) {
    int v = items[i];
    if (v < 0) {
      out.push_back(0);
      out.push_back(uint8_t(-1 - v));
      ++i;
      continue;
    }
    // Runs may cross from one row into the next. The count must fit a byte, so 300 equal
    // characters become a run of 255 and one of 45.
    size_t run = 1;
    while (i + run < items.size() && items[i + run] == v && run < 255) ++run;
    // A run takes three bytes, so it saves space only from four characters up. Characters 0 and
    // 255 must be written as runs even when single, because as plain bytes they would be read as
    // the start of a code: one 255 becomes 255 1 255.
    if (run >= 4 || v == 0 || v == 255) {
      out.push_back(255);
      out.push_back(uint8_t(run));
      out.push_back(uint8_t(v));
    } else {
      out.insert(out.end(), run, uint8_t(v));
    }
    i += run;
  }
  return out;
}

// Expects screens that have passed Finish, with distinct numbers from 1 up and row counts that fit
// a byte; the casts below do not check this again. On failure *file may hold a partial result.
bool Build_Help_File(const std::vector<Help_Screen_Source>& screens, std::vector<uint8_t>* file, std::string* error) {
  file->clear();
  if (screens.empty()) {
    *error = "no screen";
    return false;
  }
  int highest = 0;
  for (const Help_Screen_Source& s : screens) highest = std::max(highest, s.number);
  // Rounds up to whole records of eight entries: a highest number of 9 gives 16 / 8 = 2 records.
  size_t index_records = size_t(highest + 7) / 8;
  std::vector<const Help_Screen_Source*> order;
  for (const Help_Screen_Source& s : screens) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->number < b->number; });
  // The index comes first and starts as zeros. Since it fills at least record 0, no screen can
  // begin there, and an entry left at 0 belongs to a number without a screen.
  file->assign(index_records * ui::kHelpRecord, 0);
  for (const Help_Screen_Source* s : order) {
    std::string which = "screen " + std::to_string(s->number) + ": ";
    // The division is exact because everything appended is padded to whole records. It must be
    // taken before the header is added, as the index points at the header.
    size_t record = file->size() / ui::kHelpRecord;
    if (record > 0xFFFF) {
      *error = which + "the file is too large for its 16-bit record numbers";
      return false;
    }
    std::vector<uint8_t> packed = Pack_Screen(*s);
    size_t rows = s->rows.size();
    // Each cell takes two bytes in the image, so 80 columns by 25 rows make 4000 bytes, and at
    // that width 409 rows are the most that fit.
    size_t image = 2 * size_t(s->width) * rows;
    if (image > 0xFFFF) {
      *error = which + "the image (" + std::to_string(image) + " bytes) is larger than 65535 bytes";
      return false;
    }
    // Checked apart from the image because control codes lengthen the stream without adding cells.
    if (packed.size() > 0xFFFF) {
      *error = which + "the packed screen is larger than 65535 bytes";
      return false;
    }
    size_t slot = size_t(s->number - 1);
    (*file)[slot * 2] = uint8_t(record & 0xFF);
    (*file)[slot * 2 + 1] = uint8_t(record >> 8);
    ui::Screen_Header h;
    // Counts the records of packed data only, rounded up; the header's own record is not included.
    h.records = uint16_t((packed.size() + ui::kHelpRecord - 1) / ui::kHelpRecord);
    h.scrolling_rows = uint8_t(rows - size_t(s->above) - size_t(s->below));
    h.width = uint8_t(s->width);
    h.visible_rows = uint8_t(s->visible);
    h.rows_above = uint8_t(s->above);
    h.rows_below = uint8_t(s->below);
    h.clear_colour = uint8_t(s->clear_colour < 0 ? 0 : s->clear_colour);
    // The separate flag tells "do not clear" from clearing in colour 0, since both store 0 as the
    // colour.
    h.clear_first = s->clear_colour < 0 ? 0 : 1;
    h.packed_length = uint16_t(packed.size());
    h.image_size = uint16_t(image);
    h.shadow = s->shadow;
    h.hints = s->hints;
    uint8_t header[ui::kHelpRecord];
    ui::Encode_Screen_Header(h, header);
    file->insert(file->end(), header, header + ui::kHelpRecord);
    // Padding to a record boundary keeps the next screen's record number whole; packed_length
    // above still holds the true length.
    packed.resize(size_t(h.records) * ui::kHelpRecord, 0);
    file->insert(file->end(), packed.begin(), packed.end());
  }
  return true;
}

// Returns 2 for wrong usage, 1 for a failure and 0 for success, with the text for the user in *err
// or *out.
int Pack_Help_Main(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.size() != 2) {
    *err = "usage: pack_help SOURCE OUTPUT.PCS\n";
    return 2;
  }
  // The names as messages show them: through the record filter, so that none can send
  // commands to the terminal.
  const std::string source = platform::cp437::To_Locale(args[0]), output = platform::cp437::To_Locale(args[1]);
  std::error_code ec;
  // On Linux a directory can be opened as a stream and fails only on reading, so it is tested for
  // beforehand to give a clear message.
  if (std::filesystem::is_directory(args[0], ec)) {
    *err = "pack_help: cannot read " + source + ": it is a directory\n";
    return 1;
  }
  std::string text;
  {
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
      *err = "pack_help: cannot read " + source + ": " + std::strerror(errno) + "\n";
      return 1;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // Only the input stream is tested: copying an empty file sets the fail bit on the output
    // stream, and such a file should reach the parser and get its "no screen" error.
    if (in.bad()) {
      *err = "pack_help: cannot read " + source + "\n";
      return 1;
    }
    text = std::move(all).str();
  }
  std::vector<Help_Screen_Source> screens;
  std::vector<uint8_t> file;
  std::string error;
  // Both steps finish before the target is looked at, so an error in the source leaves an existing
  // output file unchanged.
  if (!Parse_Help_Source(text, &screens, &error) || !Build_Help_File(screens, &file, &error)) {
    *err = "pack_help: " + source + ": " + error + "\n";
    return 1;
  }
  // The new file is written beside the old one and renamed over it, so a failed write
  // leaves the old file. Only an ordinary file is replaced; through a symbolic link, the
  // file it names is.
  std::filesystem::path target = args[1];
  if (std::filesystem::exists(target, ec)) {
    if (!std::filesystem::is_regular_file(target, ec)) {
      *err = "pack_help: cannot write " + output + ": it is not an ordinary file\n";
      return 1;
    }
    // A rename onto a symbolic link would replace the link itself, so the path is resolved to the
    // real file first.
    target = std::filesystem::canonical(target, ec);
    if (ec) {
      *err = "pack_help: cannot write " + output + ": " + ec.message() + "\n";
      return 1;
    }
  }
  // Written whole under a temporary name beside the target, synced, then renamed over it;
  // the temporary file goes again on a failure.
  data::Whole_File_Writer w;
  int e = w.Open_Linux_Path(target.string());
  // Each step runs only if those before it gave 0, so e keeps the first error code for the
  // message.
  if (e == 0) e = w.Write(file.data(), file.size());
  if (e == 0) e = w.Commit();
  if (e != 0) {
    *err = "pack_help: cannot write " + output + ": " + ui::DOS_Error_Text(e) + "\n";
    return 1;
  }
  *out = "pack_help: " + std::to_string(screens.size()) + " screen" + (screens.size() == 1 ? "" : "s") + " into " +
         output + " (" + std::to_string(file.size()) + " bytes)\n";
  return 0;
}

}  // namespace helptool
