/*
 * Runs a one-screen editor for the lines of PLG.DEF. Run_Form reads the file into config, and
 * Values_Of copies its lines into two parallel vectors, read and edited, that share their index
 * with Form_Fields. Field_At changes only the edited text. On saving, End_Paths completes changed
 * paths, Warnings may send the user back to the form, and Apply moves the texts that differ from
 * read into config, which Write_Config then stores.
 */
#include "setplg/form.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/settings_file.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/exec.h"
#include "ui/choices.h"
#include "ui/fields.h"
#include "ui/header_window.h"
#include "ui/help_files.h"
#include "ui/keyboard.h"
#include "ui/launch.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/status_lines.h"

namespace setplg {

namespace crt = platform::crt;

namespace {

constexpr int kFirstRow = 4;
constexpr int kLabelColumn = 3, kFieldColumn = 33;
constexpr uint8_t kScreenAttr = 0x1F, kLabelAttr = 0x1E, kHelpAttr = 0x1B;
constexpr const char* kMenuModes = "Standard\\Advanced";
constexpr const char* kEntryForms = "Short\\Long";
constexpr const char* kHelpFile = "SETPLG.PCS";
// A warning and its ". Save anyway (Y/N)?" within the message box's 76 columns.
constexpr int kWarningWidth = 76 - 20;

// Help screens: 1 the form, then one for each field that is edited, in the order of the form.
const std::vector<uint8_t>& Help_Table() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t{1};
    uint8_t next = 2;
    // A Shown field gets 0 and uses up no number. With nine edited fields followed by two shown
    // ones the table is 1, then 2 to 10, then 0, 0.
    for (const Form_Field& f : Form_Fields()) t.push_back(f.kind == Field_Kind::Shown ? 0 : next++);
    return t;
  }();
  return table;
}

// The first nine fields stand on rows 4 to 12. Fields 9 and 10, the shown ones, come after an
// empty row, on rows 14 and 15. The 9 has to follow when a field is added to Form_Fields.
int Row_Of(size_t field) { return kFirstRow + int(field) + (field >= 9 ? 1 : 0); }

// The text a choice field stands for, from its index.
std::string Choice_Text(Field_Kind kind, uint16_t index) {
  if (kind == Field_Kind::Menu_Mode) return index ? "ON" : "OFF";
  return index ? "FORM=LONG" : "FORM=SHORT";
}
// Many texts fall together in one index, so this cannot be undone by Choice_Text: "on" gives 0,
// which would come back as "OFF". Field_At therefore replaces the text only when the index has
// changed.
uint16_t Choice_Index(Field_Kind kind, const std::string& text) {
  if (kind == Field_Kind::Menu_Mode) return data::Advanced_Menu_Mode(text) ? 1 : 0;
  return data::Long_Entry_Form(text) ? 1 : 0;
}

bool Is_Directory(const std::string& dos_path) {
  // With an error code is_directory does not throw; a path that cannot be examined simply counts
  // as no directory.
  std::error_code ec;
  return std::filesystem::is_directory(platform::dos::Resolve_Path(dos_path), ec);
}

void Draw_Screen() {
  crt::Window(1, 1, 80, 25);
  crt::Text_Attr(kScreenAttr);
  crt::Clr_Scr();
  ui::Status_Text(1, " SETPLG                 PARLEDGER configuration (PLG.DEF)");
  const std::vector<Form_Field>& fields = Form_Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    crt::Text_Attr(kLabelAttr);
    crt::GotoXY(kLabelColumn, Row_Of(i));
    std::string number = std::to_string(fields[i].line);
    // One-digit line numbers get a blank in front, so that " 1" and "12" end in the same column.
    crt::Write((number.size() < 2 ? " " : "") + number + "  " + fields[i].label);
  }
  crt::Text_Attr(kHelpAttr);
  crt::GotoXY(kLabelColumn, 22);
  crt::Write("\x19 or Enter: next field   \x18: back   PgDn: save   Esc: leave unsaved   F1: help");
  crt::GotoXY(kLabelColumn, 23);
  crt::Write("Space switches the menu mode and the entry form. FILOX writes lines 8 and 9.");
}

// Shows or edits field i; the command that left it.
ui::Command_Code Field_At(size_t i, Form_Values& values, bool edit) {
  const Form_Field& f = Form_Fields()[i];
  // Counted from 1, because entry 0 of the help table belongs to the form as a whole.
  ui::Screen().view.help.field_index = int(i) + 1;
  ui::Field_Settings s;
  s.row = Row_Of(i);
  s.col = kFieldColumn;
  // A Shown field is only displayed, even when the caller asks to edit it.
  s.display_mode = edit && f.kind != Field_Kind::Shown ? ui::Edit_Mode : ui::Show_Mode;
  s.show_attr = 0x1F;
  s.edit_attr = 0x70;
  s.may_be_empty = true;
  s.prompt = std::string(" ") + f.label;
  std::string& value = values.edited[i];
  if (f.kind == Field_Kind::Text || f.kind == Field_Kind::Shown) {
    s.picture = ui::Short_Picture(f.width, ui::ph::Printable);
    s.fill = ui::kNoFill;
    s.justification = ui::Left_Justify;
    // Capacity is 0 where a field sets none, so the larger number counts: 12 for the course file,
    // 255 for the data path.
    const size_t takes = size_t(std::max(f.width, f.capacity));
    if (s.display_mode == ui::Show_Mode && f.capacity > f.width && value.size() > size_t(f.width)) {
      // A line longer than its cells shows its end, as a path does elsewhere.
      std::string end = ui::Fit_Header_Text(value, f.width);
      ui::Edit_Text(end, s);
      return ui::cmd::Next_Field;
    }
    s.capacity = int(takes);
    // Editing works on a copy cut to what the field takes. Of a data path of 300 characters 255
    // are offered, and the rest is lost only if the user changes something.
    std::string shown = value.substr(0, takes);
    if (f.kind == Field_Kind::Shown) {
      ui::Edit_Text(shown, s);
      return ui::cmd::Next_Field;
    }
    std::string before = shown;
    ui::Command_Code c = ui::Edit_Text(shown, s).command;
    if (shown != before) value = shown;  // an untouched long line keeps all of itself
    // This goes one call deep at most: with edit false and a value longer than its cells, the call
    // returns from the branch for long lines above.
    if (f.capacity > f.width && value.size() > size_t(f.width)) Field_At(i, values, false);  // its end again
    return c;
  } else {
    s.picture = f.kind == Field_Kind::Menu_Mode ? kMenuModes : kEntryForms;
    s.width = 8;
    uint16_t index = Choice_Index(f.kind, value);
    uint16_t before = index;
    ui::Command_Code c = ui::Edit_Choice(index, s).command;
    // Switching to and fro ends at the old index and keeps the text as it was read, such as "on";
    // only a real switch writes the standard spelling.
    if (index != before) value = Choice_Text(f.kind, index);
    return c;
  }
}

// Asks whether to save in spite of the warnings: true for Y.
bool Save_Anyway(const std::vector<std::string>& warnings) {
  // Each warning is a question of its own, and the first answer other than Y stops the saving.
  // Without warnings nothing is asked.
  for (const std::string& w : warnings) {
    // The box adds its (Y/N)?
    if (ui::Display_Message(ui::msg::Verify, w + ". Save anyway") != 'Y') return false;
  }
  return true;
}

}  // namespace

const std::vector<Form_Field>& Form_Fields() {
  // The position here is the index into read and edited, and also decides the row and the help
  // screen. The two Shown fields must stay last: Row_Of sets them apart, and Run_Form steps back
  // without looking for them.
  static const std::vector<Form_Field> fields = {
      {1, "Course file", Field_Kind::Text, 12},
      {2, "Data path", Field_Kind::Text, 48, 255},
      {3, "Menu mode", Field_Kind::Menu_Mode, 8},
      {4, "Current round file", Field_Kind::Text, 48},
      {5, "Round entry form", Field_Kind::Entry_Form, 8},
      {6, "DOC path", Field_Kind::Text, 48, 255},
      {7, "Printer: condensed codes", Field_Kind::Text, 30},
      {12, "Printer: normal codes", Field_Kind::Text, 30},
      {10, "File viewer", Field_Kind::Text, 48, 255},
      {8, "Last backup", Field_Kind::Shown, 48},
      {9, "Last backup target", Field_Kind::Shown, 48, 255},
  };
  return fields;
}

Form_Values Values_Of(const Config_Lines& config) {
  Form_Values v;
  for (const Form_Field& f : Form_Fields()) v.read.push_back(Line_Text(config, f.line));
  // Both start out equal, which is how Apply and End_Paths recognise an untouched field.
  v.edited = v.read;
  return v;
}

void End_Paths(Form_Values& values) {
  const std::vector<Form_Field>& fields = Form_Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string& v = values.edited[i];
    if ((fields[i].line != 2 && fields[i].line != 6) || v == values.read[i] || v.empty()) continue;
    // Without any separator find_last_of gives npos, which differs from the last position too, so
    // "golf" becomes "golf/" while "A:" stays. The empty text was passed over above, so size() - 1
    // cannot wrap round.
    if (v.find_last_of("/\\:") != v.size() - 1) v += '/';
  }
}

std::vector<std::string> Warnings(const Form_Values& values) {
  std::vector<std::string> out;
  const std::vector<Form_Field>& fields = Form_Fields();
  // Untouched fields are checked as well, so a path that came from the file and no longer exists
  // also warns.
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& v = values.edited[i];
    if (v.empty()) continue;
    // A long path shows its end, so that the question keeps its (Y/N) in the message box.
    if ((fields[i].line == 2 || fields[i].line == 6) && !Is_Directory(v)) {
      out.push_back(ui::Row_With_Name(fields[i].line == 2 ? "The data path " : "The DOC path ", v, " is no directory",
                                      kWarningWidth));
    } else if (fields[i].line == 10 && !ui::Program_Available(v)) {
      out.push_back(ui::Row_With_Name("The viewer ", v, " is not found", kWarningWidth));
    }
  }
  return out;
}

bool Apply(const Form_Values& values, Config_Lines& config) {
  bool any = false;
  const std::vector<Form_Field>& fields = Form_Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].kind == Field_Kind::Shown || values.edited[i] == values.read[i]) continue;
    Set_Line(config, fields[i].line, values.edited[i]);
    any = true;
  }
  return any;
}

int Run_Form() {
  Config_Lines config;
  int error = Read_Config(&config);
  // A missing PLG.DEF is no failure here; the form opens all the same.
  if (error != 0 && error != platform::doserr::FileNotFound) {
    ui::Display_Message(ui::msg::Notice,
                        error == platform::doserr::AccessDenied
                            ? std::string("PLG.DEF is no ordinary file of at most 16 MB. Nothing was changed.")
                            : "PLG.DEF cannot be read: " + ui::DOS_Error_Text(error) + " Nothing changed.");
    return 1;
  }
  Form_Values values = Values_Of(config);
  ui::Choices().automatic_list = false;
  ui::Arrow_Mode_Scope arrows(2);
  ui::Help_Context& help = ui::Screen().view.help;
  help = ui::Help_Context{};
  help.source = 1;
  help.file_name = ui::Find_Help_File(kHelpFile);
  // The help context gets a bare pointer, so the table has to outlive this call; it is a static
  // for that reason.
  help.table = Help_Table().data();
  help.table_size = Help_Table().size();
  Draw_Screen();
  const size_t count = Form_Fields().size();
  for (size_t i = 0; i < count; ++i) Field_At(i, values, false);

  size_t at = 0;
  for (;;) {
    ui::Command_Code c = Field_At(at, values, true);
    bool save = c == ui::cmd::Page_Down;
    if (c == ui::cmd::Exit || c == ui::cmd::Abort) return 0;
    if (c == ui::cmd::Previous_Field || c == ui::cmd::Up || c == ui::cmd::Page_Up) {
      // The first field has nothing before it and stays. No Shown field can be met on the way
      // back, since they all follow the edited ones.
      at = at == 0 ? 0 : at - 1;
    } else if (!save) {
      // The next editable field; Enter on the last one saves.
      size_t next = at + 1;
      while (next < count && Form_Fields()[next].kind == Field_Kind::Shown) ++next;
      if (next < count)
        at = next;
      else if (c == ui::cmd::Enter || c == ui::cmd::Next_Field)
        save = true;
    }
    if (!save) continue;
    // Paths are completed first, so that the check and the file both get the text with its
    // separator. A refused warning returns to the field that was left.
    End_Paths(values);
    if (!Save_Anyway(Warnings(values))) continue;
    // With nothing changed the file is not written at all.
    if (!Apply(values, config)) return 0;
    error = Write_Config(config);
    if (error == 0) return 0;
    ui::Display_Message(ui::msg::Notice, "PLG.DEF was not saved: " + ui::DOS_Error_Text(error));
  }
}

}  // namespace setplg
