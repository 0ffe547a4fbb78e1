// Test helpers of ui/: the screen's text, and the headless backend (or a recording one built
// on it) with the screen, messages and keyboard started afresh.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace ui::testing {

// Rows 1 to 25, each ended by '\n'.
inline std::string All_Text() {
  std::string s;
  for (int r = 1; r <= 25; ++r) s += platform::Screen_Text(r) + "\n";
  return s;
}

// A backend of type B (a Headless_Backend) in use; it stays owned by the platform.
template <typename B>
B* Use_Backend() {
  platform::Use_Headless();
  auto b = std::make_unique<B>();
  B* in_use = b.get();
  platform::Set_Backend(std::move(b));
  return in_use;
}

// A headless backend that keeps the screen (text and memory) each time a key is awaited.
struct Recording_Backend : platform::Headless_Backend {
  std::vector<std::string> screens;
  std::vector<std::vector<uint8_t>> memory;
  bool Poll_Key(platform::Key* key, int timeout_ms) override {
    screens.push_back(All_Text());
    memory.emplace_back(platform::Video_Memory(), platform::Video_Memory() + platform::kScreenBytes);
    return Headless_Backend::Poll_Key(key, timeout_ms);
  }
  bool Saw(const std::string& text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

// The screen (windows open without a sound), the messages with their settings and the keyboard
// started afresh.
inline void Start_Quiet_Screen() {
  Start_Screen();
  Screen().window_sound = false;
  Start_Messages();
  Message_Settings() = Message_Settings_State{};
  Keyboard() = Keyboard_State{};
}

}  // namespace ui::testing
