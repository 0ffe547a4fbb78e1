// SETPLG's form: one screen with every line of PLG.DEF that a user sets, and the lines of the
// last backup shown beside them. Esc leaves without writing; PgDn (or Enter on the last
// field) checks the paths and the viewer, then writes the lines that were changed.
#pragma once
#include <string>
#include <vector>

#include "setplg/config_lines.h"

namespace setplg {

enum class Field_Kind { Text, Menu_Mode, Entry_Form, Shown };

struct Form_Field {
  int line;           // of PLG.DEF
  const char* label;  // as the form shows it
  Field_Kind kind;
  int width;         // cells of a text field
  int capacity = 0;  // characters it takes, at least width; a longer value scrolls in its cells
};
// The fields in the order of the form.
const std::vector<Form_Field>& Form_Fields();

// The texts of the form's fields, as read and as edited (one per field).
struct Form_Values {
  std::vector<std::string> read, edited;
};
Form_Values Values_Of(const Config_Lines& config);

// A data path or DOC path that was changed and does not end in a separator (/, \ or the
// colon of a drive) gets a /: the programs put file names right behind it.
void End_Paths(Form_Values& values);

// Why the edited values may be wrong (a path that is no directory, a viewer not found), one
// text each; empty when all look right.
std::vector<std::string> Warnings(const Form_Values& values);

// The changed fields written into config; false when nothing changed.
bool Apply(const Form_Values& values, Config_Lines& config);

// The whole program: 0 after saving or leaving, 1 when PLG.DEF could not be read or written.
int Run_Form();

}  // namespace setplg
