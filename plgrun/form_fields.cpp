/*
 * Puts a form's packed screen up and prepares the settings of its fields. Both functions write the
 * help context of the shared view: Show_Form_Screen starts it afresh for the form and Form_Field
 * then sets its index, so the screen has to be shown before the first field is built.
 */
#include "plgrun/form_fields.h"

#include "ui/help_files.h"
#include "ui/screen.h"

namespace plgrun {

bool Show_Form_Screen(const uint8_t* library, size_t library_size, int screen, ui::Loaded_Screen* loaded,
                      std::string_view help_file, const std::vector<uint8_t>& table) {
  ui::Reset_Palette();
  if (!ui::Load_Screen(ui::From_Library, library, library_size, "", screen, ui::Form_Screen, loaded)) return false;
  ui::Show_Options where;
  where.row = 1;
  where.col = 1;
  where.show_only = true;
  ui::Show_Screen(*loaded, where);
  ui::Help_Context& help = ui::Screen().view.help;
  help = ui::Help_Context{};
  help.source = 1;
  help.file_name = ui::Find_Help_File(help_file);
  // Just the address and size are stored, so the vector must not grow while the form is up.
  help.table = table.data();
  help.table_size = table.size();
  return true;
}

ui::Field_Settings Form_Field(int number, int row, int col, int width, std::string_view prompt, bool display_only,
                              uint8_t mode) {
  ui::Field_Settings f;
  f.display_mode = mode;
  f.row = row;
  f.col = col;
  f.width = width;
  f.fill = ui::kNoFill;
  f.show_attr = display_only ? kDisplayShow : kEditableShow;
  f.alt_attr = kFieldAlternate;
  f.prompt = std::string(prompt);
  ui::Screen().view.help.field_index = number;
  return f;
}

}  // namespace plgrun
