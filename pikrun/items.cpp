// Items, descriptions and settings of the batch menu, from the command line and files.
#include <algorithm>
#include <cstdlib>

#include "data/text_file.h"
#include "pikrun/pikrun.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "ui/bar_menu.h"
#include "ui/command_line.h"

namespace pikrun {

namespace {

// The letter must be given in lower case: 'm' - 'a' + 'A' is 'M', so "/mfile" and "/Mfile" both
// match.
bool Starts_With_Switch(const std::string& param, char letter) {
  return param.size() >= 2 && param[0] == '/' && (param[1] == letter || param[1] == letter - 'a' + 'A');
}

// The text of a switch from the command-line unit, looked up anywhere on the line.
bool Contains_Switch(std::string_view sw) {
  // Both sides are upper-cased, so letter case plays no part, and a switch glued behind another
  // one counts too.
  return ui::Upper_Text(ui::Command_Line()).find(ui::Upper_Text(sw)) != std::string::npos;
}

long Non_Negative(long v) { return v < 0 ? 0 : v; }

}  // namespace

// Batch_Menu starts the command-line unit twice from this result: on switches to read the
// settings, then on rest to read the items.
File_Switches Split_File_Switches(const std::vector<std::string>& params) {
  File_Switches f;
  for (const std::string& p : params) {
    if (Starts_With_Switch(p, 'm')) {
      // The first parameter that names a menu file wins. A bare "/m" or a second "/mFILE" is
      // dropped here and reaches neither list.
      if (!f.has_menu_file && p.size() > 2) {
        f.has_menu_file = true;
        f.menu_file = p.substr(2);
      }
    } else if (p.size() >= 2 && p[0] == '/' && p[1] == '?') {
      if (!f.has_description_file && p.size() > 2) {
        f.has_description_file = true;
        f.description_file = p.substr(2);
      }
    } else {
      // A switch such as "/w5" goes into both lists, while an item goes into rest alone.
      f.rest.push_back(p);
      if (!p.empty() && p[0] == '/') f.switches.push_back(p);
    }
  }
  return f;
}

// The command-line unit must already be started on files.switches, because the lookups below go to
// that unit and not to the argument.
Settings Read_Settings(const File_Switches& files) {
  Settings s;
  // A file switch glued behind another switch ("/w5/mfile") is still found on the line.
  s.from_file = files.has_menu_file;
  s.menu_file = files.menu_file;
  if (!s.from_file) {
    s.menu_file = ui::Switch_Text("/m");
    s.from_file = !s.menu_file.empty();
  }
  s.has_descriptions = files.has_description_file;
  s.description_file = files.description_file;
  if (!s.has_descriptions) {
    s.description_file = ui::Switch_Text("/?");
    s.has_descriptions = !s.description_file.empty();
  }

  std::string j = ui::Upper_Text(ui::Switch_Text("/j"));
  // Only the first letter counts, so "/jr" gives 'R'. It is not checked here against L, C and R.
  if (!j.empty()) s.justification = j[0];

  std::string h = ui::Switch_Text("/h");
  if (!h.empty()) {
    // An underscore stands for a blank, as in the items: "/hMy_Menu" becomes "My Menu".
    std::replace(h.begin(), h.end(), '_', ' ');
    s.header = h;
  }

  s.menu_attr = platform::Is_Monochrome_Adapter() ? 0x70 : 0x1E;
  // The low byte is tested as well as the sign, because only that byte is stored: 256 would become
  // attribute 0 and so keeps the default, while 300 gives 44.
  if (long c = ui::Switch_Value("/c"); c > 0 && (c & 0xFF) != 0) s.menu_attr = uint8_t(c);
  if (long t = ui::Switch_Value("/t"); t > 0 && (t & 0xFF) != 0) s.bar_attr = uint8_t(t);

  long b = ui::Switch_Value("/b");
  // A value outside 0 to 3 falls back to frame 1, as "/b-2" does.
  s.frame = (b >= 0 && b <= 3) ? int(b) : 1;

  // The default item is kept in 8 bits, as the stored form had it; 0 means the first.
  s.default_item = int(ui::Switch_Value("/o") & 0xFF);
  // This also catches multiples of 256, whose low byte is 0. A number above the item count passes,
  // and Choose cuts it to the last item.
  if (s.default_item == 0) s.default_item = 1;

  if (long f = ui::Switch_Value("/f") & 0xFF; f != 0) s.fill_char = uint8_t(f);
  if (long a = ui::Switch_Value("/a") & 0xFF; a != 0) s.fill_attr = uint8_t(a);

  // Negatives go to 0 before the remainder is taken, since % would keep their sign. "/w300" waits
  // 44 seconds, and "/w256" comes out as 0, which is off.
  s.wait_seconds = int(Non_Negative(ui::Switch_Value("/w")) % 256);
  s.blank_seconds = Non_Negative(ui::Switch_Value("/*"));
  s.dot_speed = Non_Negative(ui::Switch_Value("/~"));
  s.effect = int(ui::Switch_Value("/e"));
  s.effect_delay = ui::Switch_Value("/d");
  // Zero and negative delays both become 10.
  if (s.effect_delay <= 0) s.effect_delay = 10;
  s.sound_factor = Non_Negative(ui::Switch_Value("/s"));
  // Ask_Password upper-cases each key before it compares, so the stored password has to be in
  // upper case to match.
  s.password = ui::Upper_Text(ui::Switch_Text("/p"));
  s.show_memory = Contains_Switch("/!");
  s.show_disk = Contains_Switch("/#");
  return s;
}

// The question mark counts only as the first parameter and without a slash, because "/?"
// introduces the description file.
bool Wants_Information(const std::vector<std::string>& params) {
  return params.empty() || params[0] == "?" || params[0] == "--help";
}

const char* Information_Text() {
  return "PIKRUN 0i11 - a menu for shell scripts\n"
         "\n"
         "  pikrun ITEM... [switches]   each item ends in its hot letter; _ is a blank:\n"
         "                              Word_ProcessorW shows \"Word Processor\", key W\n"
         "  pikrun /mFILE [switches]    the items from a text file, one a line (up to 14)\n"
         "\n"
         "The exit code is the chosen item's number, 0 for Esc: test $? in the script.\n"
         "Up and Down move the bar, Enter chooses, a hot letter chooses at once.\n"
         "\n"
         "  /?FILE  a description of each item, one a line, shown on the bottom row\n"
         "  /jX     how descriptions are fitted: L left, C centre, R right\n"
         "  /hTEXT  the header on the top row       /bN  frame: 0 blank, 1, 2 or 3\n"
         "  /cN     attribute of the menu           /tN  attribute of the bar\n"
         "  /fN /aN fill character and attribute    /oN  the default item\n"
         "  /wN     the default item after N seconds without a key\n"
         "  /*N     the screen blanked after N seconds without a key; /~N dots at speed N\n"
         "  /eN     exit effect 1 to 9 (9 leaves the menu standing); /dN its delay in ms,\n"
         "          /sN its sound (effect 1)\n"
         "  /pXXXX  a password of up to 4 characters, asked after the choice\n"
         "  /!  /#  free memory and free disk space on the bottom row\n";
}

// Must run once on freshly read items: a second pass would take another letter off each text. The
// letters stay in item order, since Choose turns a position in hot_letters into the item number.
void Take_Hot_Letters(Menu_Items& items) {
  items.hot_letters.clear();
  for (int k = 0; k < items.count; ++k) {
    std::string& t = items.text[size_t(k)];
    // The cut comes before the letter is taken, so an item of 100 characters has its 79th as the
    // hot letter.
    if (t.size() > size_t(kItemCapacity)) t.resize(size_t(kItemCapacity));
    if (t.empty()) {
      // The placeholder keeps later letters at their items' positions.
      items.hot_letters.push_back('\0');  // an item without a hot letter (never a key)
      continue;
    }
    // Taken before underscores are replaced, so "a_b_" keeps '_' as its letter and shows "a b".
    items.hot_letters.push_back(t.back());
    t.pop_back();
    std::replace(t.begin(), t.end(), '_', ' ');
    if (t.size() > size_t(kWidestItem)) t.resize(size_t(kWidestItem));
  }
}

Menu_Items Items_From_Command_Line() {
  Menu_Items items;
  // Items after the fourteenth are ignored.
  for (int n = 1; n <= kMaxItems; ++n) {
    std::string p = ui::Plain_Param(n);
    // The first empty result ends the list, so count is also the number of filled slots.
    if (p.empty()) break;
    items.text[size_t(n - 1)] = p;
    items.count = n;
  }
  return items;
}

Read_Result Read_Text_Lines(const std::string& path, int capacity, const std::function<bool(std::string&)>& on_line) {
  // Only an ordinary file: a FIFO or a device could keep the menu waiting for ever.
  platform::dos::File file;
  if (data::Open_Regular_File(file, path) != 0) return Read_Result::Not_Found;
  std::string line;
  // Tells a line under way from a file that has just ended one, so a final line end adds no empty
  // line.
  bool in_line = false;
  std::size_t line_bytes = 0;  // bytes of the line so far, CR included
  // Up to capacity + 1 bytes are kept, so that a CR right after a full line is still seen.
  auto finish = [&]() -> bool {
    // The CR goes before the cut. With capacity 79, a line of 79 characters and CR is held as 80
    // bytes and comes out whole.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > size_t(capacity)) line.resize(size_t(capacity));
    bool more = on_line(line);
    line.clear();
    in_line = false;
    line_bytes = 0;
    return more;
  };
  char buffer[65536];
  for (;;) {
    size_t got = 0;
    // Lines already handed to on_line are not taken back on this or the other failures, so a
    // caller has to test the result before using them.
    if (file.Read(buffer, sizeof buffer, &got) != 0) return Read_Result::Read_Error;
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      char c = buffer[i];
      if (c == '\0') return Read_Result::Not_Text;
      if (c == '\x1a') {  // end of a DOS text file
        if (in_line) finish();
        return Read_Result::Ok;
      }
      if (c == '\n') {
        // When on_line stops the reading, the rest of the file is not looked at, and a NUL further
        // down goes unnoticed.
        if (!finish()) return Read_Result::Ok;
        continue;
      }
      // A line of megabytes is no menu line.
      if (++line_bytes > data::kMaxLineBytes) return Read_Result::Not_Text;
      in_line = true;
      if (line.size() <= size_t(capacity)) line.push_back(c);
    }
  }
  if (in_line) finish();
  return Read_Result::Ok;
}

Read_Result Items_From_File(const std::string& path, Menu_Items& items) {
  // Old items are cleared first, so they do not survive a file that cannot be opened.
  items = Menu_Items{};
  return Read_Text_Lines(path, kItemCapacity, [&](std::string& line) {
    if (line.empty()) return true;
    if (items.count < kMaxItems) ++items.count;
    items.text[size_t(items.count - 1)] = line;  // further lines replace the last item
    return true;
  });
}

std::array<std::string, kMaxItems> Read_Descriptions(const std::string& path, int count, char code) {
  std::array<std::string, kMaxItems> d{};
  // Bounds n, which indexes the array in the callback.
  count = std::clamp(count, 0, kMaxItems);
  int n = 0;
  if (count == 0) return d;
  Read_Result r = Read_Text_Lines(path, kDescriptionWidth, [&](std::string& line) {
    if (line.empty()) return true;
    // An empty line holds no place: the next text goes to the next item without a gap.
    d[size_t(n++)] = line;
    return n < count;
  });
  // A description file that is missing, not text or unreadable gives no descriptions.
  if (r != Read_Result::Ok) return std::array<std::string, kMaxItems>{};
  for (int k = 0; k < n; ++k) ui::Fit_Entry(code, ' ', kDescriptionWidth, d[size_t(k)]);
  return d;
}

std::string Escape_Word() {
  const char* v = std::getenv("PIKRUN_ESCAPE_WORD");
  if (!v) return "QOPH";
  // Upper-cased like the typed keys it is compared with. A variable that is set but empty stays
  // empty, which Ask_Password takes as no escape word.
  return ui::Upper_Text(v);
}

bool Password_Key(uint8_t c) {
  // Lower-case letters fail here, so callers upper-case first.
  return c == ' ' || (c >= '!' && c <= '/') || (c >= '0' && c <= '9') || c == '?' || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string Password_Problem(std::string_view password) {
  // The prompt ends at the fourth character, so a longer password could not match.
  if (password.size() > size_t(kPasswordLength)) return "The password (/p) can have at most 4 characters.";
  for (char c : ui::Upper_Text(password))
    if (!Password_Key(uint8_t(c))) return "The password (/p) holds a character that cannot be typed.";
  return {};
}

}  // namespace pikrun
