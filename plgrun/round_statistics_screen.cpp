// The derivation's announcements on the screen: each step on row 25 for 25 ms, the warnings
// as notices. Kept apart from the derivation, which knows no screen.
#include "plgrun/round_statistics_screen.h"
#include "platform/clock.h"
#include "ui/status_lines.h"

namespace plgrun {

data::Statistics_Output Screen_Statistics_Output() {
  data::Statistics_Output out;
  out.step = [](std::string_view text) {
    ui::Status_Text(25, text);
    platform::Delay(25);
  };
  out.notice = [](std::string_view text) { ui::Notice_Text(25, text); };
  return out;
}

}  // namespace plgrun
