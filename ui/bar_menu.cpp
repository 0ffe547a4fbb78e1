/*
 * Shows a centred menu, lets the user pick an entry, and supplies menu texts from a file or from
 * built-in ones. Bar_Menu takes the window from Bar_Menu_Place, brings the texts to one width with
 * Fit_Entry and paints rows through Bar_Menu_Run while its key loop moves the bar. Colours, margin
 * and justification come from the shared Bar_Settings, which must be set before the call.
 * Load_Menu_Entries prepares entries and hot letters together, because letter i belongs to entry
 * i.
 */
#include "ui/bar_menu.h"

#include <algorithm>
#include <cstring>

#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/dialog_guard.h"
#include "ui/messages.h"

namespace ui {

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27;

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

}  // namespace

void Start_Bar_Menus() {
  Bar_Settings() = Bar_Menu_Settings{};
  Screen().window_sound = false;
}

void Fit_Entry(char code, char fill, int width, std::string& text) {
  // A text of nothing but c gives npos; the min turns that into the whole length, so the text
  // becomes empty.
  auto strip_front = [&](char c) { text.erase(0, std::min(text.find_first_not_of(c), text.size())); };
  auto strip_back = [&](char c) {
    size_t last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
  };
  auto pad_back = [&] {
    // Padding only lengthens: a text longer than width stays as it is, and Bar_Menu cuts it
    // afterwards.
    if (int(text.size()) < width) text.append(size_t(width) - text.size(), fill);
  };
  switch (code) {
    case 'C':
      strip_front(' ');
      // An odd remainder goes behind: a text of 3 in width 8 gets 2 fills in front and 3 behind.
      // Trailing blanks are not stripped and count as text.
      if (int(text.size()) < width) text.insert(0, size_t(width - int(text.size())) / 2, fill);
      pad_back();
      break;
    case 'L':
      strip_front(' ');
      pad_back();
      break;
    case 'R':
      strip_back(' ');
      if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), fill);
      break;
    case 'P':
      pad_back();
      break;
    case 'N':
      text.assign(size_t(std::max(width, 0)), '\0');
      break;
    case 'S':
      // S and T strip the fill character, whereas C, L and R strip blanks.
      strip_front(fill);
      break;
    case 'T':
      strip_back(fill);
      break;
    case 'U':
      for (char& c : text) c = char(Upper(uint8_t(c)));
      break;
    case 'D':
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
      break;
    default:
      break;
  }
}

Bar_Menu_Layout Bar_Menu_Place(const Menu_Entries& entries, int n, int margin) {
  n = std::clamp(n, 1, kMaxBarEntries);
  margin = std::clamp(margin, 0, 30);
  int longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, std::min(int(entries[i].size()), kBarEntryCapacity));
  // An even width keeps the halves below exact: w = 10 gives left 34 and right 45, with 10 columns
  // between them.
  if (longest % 2) ++longest;
  int w = longest + 2 * margin;
  // The window must stay on the screen (columns 1..78 at the widest).
  w = std::min(w, 76);
  int h = n / 2;
  Bar_Menu_Layout l;
  l.width = w;
  // The rows between the frames always number n: 3 entries give top 10 and bottom 14, 4 give top
  // 10 and bottom 15, and 20 give top 2 and bottom 23.
  l.top = n % 2 ? 11 - h : 12 - h;
  l.bottom = 13 + h;
  l.left = 39 - w / 2;
  l.right = 40 + w / 2;
  return l;
}

namespace {

// The state of one menu on the screen. set refers to the shared settings, so Draw uses their
// current values.
struct Bar_Menu_Run {
  const Bar_Menu_Settings& set;
  Bar_Menu_Layout lay;
  int margin;
  int text_width;
  std::vector<std::string> texts;  // fitted, 1-based through Row_Of
  std::string hot;

  int Row_Of(int entry) const { return lay.top + entry; }

  // Position (0-based) of an entry's hot letter in its fitted text, or -1.
  int Hot_Position(int entry) const {
    // Entries beyond the end of the hot letters have none, and '-' marks an entry without one.
    if (entry > int(hot.size())) return -1;
    char h = hot[size_t(entry - 1)];
    if (h == '-') return -1;
    // The search is case-sensitive and takes the first match, padding included: 'S' in "  Save"
    // gives 2.
    size_t p = texts[size_t(entry - 1)].find(h);
    return p == std::string::npos ? -1 : int(p);
  }

  // Repaints the whole inside row, so drawing an entry with under_bar false also removes the bar
  // from it.
  void Draw(int entry, bool under_bar) const {
    int row = Row_Of(entry);
    int col = lay.left + 1;
    const std::string& t = texts[size_t(entry - 1)];
    uint8_t attr = under_bar ? set.bar_attr : set.entry_attr;
    int hot_pos = under_bar ? -1 : Hot_Position(entry);
    for (int i = 0; i < margin; ++i) platform::Put_Cell(row, col++, ' ', attr);
    for (int i = 0; i < text_width; ++i) {
      // Codes such as U, D or S do not pad, so a short text is filled up here.
      uint8_t ch = i < int(t.size()) ? uint8_t(t[size_t(i)]) : uint8_t(set.fill);
      platform::Put_Cell(row, col++, ch, i == hot_pos ? set.hot_attr : attr);
    }
    // The bar covers the whole inside row.
    for (int i = 0; i < margin; ++i) platform::Put_Cell(row, col++, ' ', under_bar ? set.bar_attr : set.window_attr);
  }
};

}  // namespace

int Bar_Menu(const Menu_Entries& entries, std::string_view hot_letters, std::string_view title, int n,
             int initial) {
  if (n < 1) return 0;
  n = std::min(n, kMaxBarEntries);
  const Bar_Menu_Settings& set = Bar_Settings();
  // Hot letters past entry n are cut off, so that no key can choose an entry that is not shown.
  Bar_Menu_Run run{set, Bar_Menu_Place(entries, n, set.margin), 0, 0, {}, std::string(hot_letters.substr(0, size_t(n)))};
  // The window width may have been capped: entries of 60 with margin 20 want 100 columns and get
  // 76, leaving 36 for text. The clamp to half the width keeps text_width from going negative.
  run.margin = std::clamp(set.margin, 0, (run.lay.width) / 2);
  run.text_width = run.lay.width - 2 * run.margin;
  for (int i = 0; i < n; ++i) {
    std::string t = entries[size_t(i)].substr(0, kBarEntryCapacity);
    Fit_Entry(set.justification, set.fill, run.text_width, t);
    if (int(t.size()) > run.text_width) t.resize(size_t(run.text_width));
    run.texts.push_back(std::move(t));
  }
  const Bar_Menu_Layout& lay = run.lay;

  // The guard must record the screen before the shadow and the window are painted, or Restore
  // would bring parts of the menu back.
  Dialog_Guard guard;
  if (set.shadow) {
    int wide = set.shadow_columns >= 2 ? 1 : 0;
    guard.Screen_Area(lay.left, lay.top, lay.right + 4, lay.bottom + 1 + wide);
    // The shadow's lower edge is shifted right by one column, or by two for the wider shadow, and
    // so runs past the frame by as much.
    for (int c = lay.left + 1 + wide; c <= lay.right + 1 + wide; ++c)
      platform::Put_Cell(lay.bottom + 1, c, set.shadow_char, set.shadow_attr);
    for (int k = 1; k <= 1 + wide; ++k)
      for (int r = lay.top + 1; r <= lay.bottom + wide; ++r)
        platform::Put_Cell(r, lay.right + k, set.shadow_char, set.shadow_attr);
  }
  guard.Windows();
  Open_Window(lay.left, lay.top, lay.right, lay.bottom, set.frame_style, set.window_attr, title);

  Set_Cursor_Shape(0);
  int current = (initial >= 1 && initial <= n) ? initial : 1;
  for (int i = 1; i <= n; ++i) run.Draw(i, i == current);

  // -1 means nothing chosen yet, since 0 is already the answer for Esc.
  int choice = -1;
  while (choice < 0) {
    platform::Key k = platform::Read_Key();
    int next = current;
    // Keys without a character are told apart by scan code. Up and Down wrap around at the ends.
    if (k.ch == 0 || k.ch == 0xE0) {
      switch (k.scan) {
        case platform::scan::Down: next = current == n ? 1 : current + 1; break;
        case platform::scan::Up: next = current == 1 ? n : current - 1; break;
        case platform::scan::Home: next = 1; break;
        case platform::scan::End: next = n; break;
        case platform::scan::F1:
          if (set.help_key) Run_Help();
          break;
        default: break;
      }
    } else if (k.ch == kEnter) {
      choice = current;
    } else if (k.ch == kEsc) {
      if (set.esc_allowed) choice = 0;
    } else {
      // Only the typed key is raised to upper case, so hot letters must be stored in upper case to
      // match. With duplicates the first entry wins.
      uint8_t key = Upper(k.ch);
      for (size_t i = 0; i < run.hot.size(); ++i) {
        if (run.hot[i] != '-' && uint8_t(run.hot[i]) == key) {
          next = int(i) + 1;
          choice = next;
          break;
        }
      }
    }
    // This also runs after a hot letter, so the bar moves to the chosen entry before the menu
    // closes.
    if (next != current) {
      run.Draw(current, false);
      run.Draw(next, true);
      current = next;
    }
  }

  guard.Restore();
  Set_Cursor_Shape(5, 13);
  return choice;
}

int Read_Menu_File(std::string_view path, Menu_Entries& entries, int n, std::string& hot_letters) {
  n = std::clamp(n, 0, kMaxBarEntries);
  platform::dos::File f;
  int rc = data::Open_Regular_File(f, path);  // never a device or a pipe
  // The entries are not touched on this path, so the caller's texts survive.
  if (rc != 0) {
    hot_letters.clear();
    return rc;
  }
  // Reads the file a block at a time; lines end at LF (a CR before it is dropped), a Ctrl-Z
  // ends the text as in a DOS text file, and each line keeps only its first `cap` bytes.
  char buf[4096];
  size_t have = 0, at = 0;
  bool eof = false;
  auto next_byte = [&](int* c) {
    if (eof) return false;
    if (at == have) {
      int e = f.Read(buf, sizeof buf, &have);
      if (e != 0) throw platform::Run_Time_Error(e);
      at = 0;
      if (have == 0) {
        eof = true;
        return false;
      }
    }
    *c = uint8_t(buf[at++]);
    if (*c == 0x1A) {
      // The end is remembered, so every later line reads as empty.
      eof = true;
      return false;
    }
    return true;
  };
  auto read_line = [&](size_t cap) {
    std::string line;
    int c;
    size_t bytes = 0;
    while (next_byte(&c)) {
      if (c == '\n') break;
      if (++bytes > data::kMaxLineBytes) eof = true;  // a line without end ends the file
      // One byte more than cap is kept so that the CR after a line of exactly 60 can still be
      // recognised and dropped. Without it the CR would be lost unseen; a longer line is cut to
      // cap below.
      if (line.size() < cap + 1) line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > cap) line.resize(cap);
    return line;
  };
  for (int i = 0; i < n; ++i) entries[size_t(i)] = read_line(kBarEntryCapacity);
  // The hot letters are the line right after the n entries, so n must be the file's own count of
  // entry lines.
  hot_letters = read_line(kHotLetterCapacity);
  (void)f.Close();  // opened for reading
  return 0;
}

void Load_Menu_Entries(std::string_view menu_file, const char* const* built_in, int n, std::string_view built_in_hot,
                       Menu_Entries& entries, std::string& hot, int file_lines) {
  n = std::clamp(n, 0, kMaxBarEntries);
  for (int i = 0; i < n; ++i) entries[size_t(i)] = built_in[i];
  hot = std::string(built_in_hot);
  if (!File_Exists(menu_file)) return;
  // Reading goes into a copy, so a failed or blank file leaves the built-in texts in place.
  Menu_Entries read = entries;
  std::string read_hot;
  // For a file of 8 entry lines and a menu of 5, all 8 are read to reach the hot letters, and the
  // first 5 are used.
  if (Read_Menu_File(menu_file, read, file_lines > 0 ? file_lines : n, read_hot) != 0) {
    hot.clear();  // there, but it could not be read
    return;
  }
  // A file without a single visible entry (empty, or only blanks) would leave a menu of
  // blank rows: the built-in texts serve better.
  bool visible = std::any_of(read.begin(), read.begin() + n,
                             [](const std::string& e) { return e.find_first_not_of(" \t") != std::string::npos; });
  if (!visible) return;
  // Texts and letters are replaced together; built-in letters need not suit the file's entries.
  for (int i = 0; i < n; ++i) entries[size_t(i)] = read[size_t(i)];
  hot = read_hot;
}

}  // namespace ui
