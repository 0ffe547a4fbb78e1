// The packed screens of the two round-entry forms, stored in the program as a help library
// (screen 1 the short form, screen 2 the long form); made by the build from round_forms.help.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plgrun {
extern const uint8_t kRoundFormScreens[];
extern const std::size_t kRoundFormScreens_Size;
}  // namespace plgrun
