// Test helpers of plgrun/: each test in a fresh current directory, with the screen, bar menus,
// messages, keyboard, program settings and the round and course units started afresh on the
// headless backend.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/test_support.h"
#include "plgrun/course_menu.h"
#include "plgrun/plgrun.h"
#include "plgrun/round_menu.h"
#include "platform/headless.h"
#include "ui/bar_menu.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace plgrun::testing {

class Headless_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    head = &platform::Use_Headless();
    ui::Start_Screen();
    ui::Start_Bar_Menus();
    ui::Start_Messages();
    ui::Keyboard() = ui::Keyboard_State{};
    plgrun::Program() = plgrun::Program_Settings{};
    plgrun::Round_State() = plgrun::Round_Unit{};
    plgrun::Course_State() = plgrun::Course_Unit{};
  }
  // A file of the current directory, its folders made as needed.
  static void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path parent = std::filesystem::path(name).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    data::testing::Put_File(name, bytes);
  }
  static std::string Read(const std::string& name) { return data::testing::File_Bytes(name); }

  data::testing::Temp_Dir tmp;  // the current directory while the test runs
  const std::filesystem::path& dir = tmp.dir;
  platform::Headless_Backend* head = nullptr;
};

}  // namespace plgrun::testing
