// What the round and course entry forms share: their screen from the program's packed
// screens with its help, and the settings of one of their fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/fields.h"
#include "ui/messages.h"

namespace plgrun {

constexpr uint8_t kEditableShow = 26;  // light green on blue
constexpr uint8_t kDisplayShow = 23;   // light grey on blue
constexpr uint8_t kFieldAlternate = 0x17;

// Shows screen number `screen` of a packed library at the top left through the view, with
// the help of help_file and table (which must outlive the form); false when it cannot be
// loaded (the notices are shown).
bool Show_Form_Screen(const uint8_t* library, size_t library_size, int screen, ui::Loaded_Screen* loaded,
                      std::string_view help_file, const std::vector<uint8_t>& table);

// Where a field of a form is and how it shows: its place, width and prompt, blank-filled,
// in the show colour of an editable or a display-only field, in the display mode. Its help
// is the field's own (help index = number).
ui::Field_Settings Form_Field(int number, int row, int col, int width, std::string_view prompt, bool display_only,
                              uint8_t mode);

}  // namespace plgrun
