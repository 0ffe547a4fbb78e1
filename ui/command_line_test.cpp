/*
 * Checks how parameters are joined, searched and turned into numbers. Each test loads its own
 * parameters through Start_Command_Line, which replaces the shared state, so the tests do not
 * depend on their order.
 */
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include "platform/crt.h"

using namespace ui;

TEST(CommandLine, JoinedWithABlankAfterEachParameter) {
  Start_Command_Line({"VOSS", "/R2"});
  EXPECT_EQ(Command_Line(), "VOSS /R2 ");
  Start_Command_Line({});
  EXPECT_EQ(Command_Line(), "");
}

TEST(CommandLine, LongCommandLineIsCutTo255) {
  // The text would be 301 characters long with its closing blank.
  Start_Command_Line({std::string(300, 'x')});
  EXPECT_EQ(Command_Line().size(), 255u);
}

TEST(CommandLine, BiosSwitch) {
  Start_Command_Line({"bios"});
  EXPECT_TRUE(platform::crt::Crt().bios_output);
  // A slash makes it a different parameter, and the second start must also clear the flag set by
  // the first.
  Start_Command_Line({"/bios"});
  EXPECT_FALSE(platform::crt::Crt().bios_output);
}

TEST(CommandLine, SwitchText) {
  struct Case {
    std::vector<std::string> params;
    const char* sw;
    const char* text;
    long value;
  } cases[] = {
      {{"VOSS", "/R12", "/S"}, "/R", "12", 12},
      {{"VOSS", "/S", "/R"}, "/R", "", 0},
      {{"VOSS", "/RX"}, "/R", "X", 0},
      {{"/hGolf"}, "/h", "Golf", 0},
      {{"/HGolf_Club"}, "/h", "Golf_Club", 0},
      {{"VOSS", "/A/S"}, "/A", "", 0},
      {{"VOSS"}, "", "", 0},
      {{"VOSS", "/R99999999999999"}, "/R", "99999999999999", 0},
      {{"VOSS", "/R-3"}, "/R", "-3", -3},
  };
  for (const Case& c : cases) {
    Start_Command_Line(c.params);
    // Prints the joined line on failure, which shows the case in the table that went wrong.
    EXPECT_EQ(Switch_Text(c.sw), c.text) << Command_Line();
    EXPECT_EQ(Switch_Value(c.sw), c.value) << Command_Line();
  }
}

TEST(CommandLine, SwitchPresentMatchesWholeParametersOnly) {
  Start_Command_Line({"VOSS", "/AB", "/r12", "/s"});
  // Switch_Text would find "/A" inside "/AB"; this test needs the whole parameter to match.
  EXPECT_FALSE(Switch_Present("/A"));
  EXPECT_FALSE(Switch_Present("/R"));
  EXPECT_TRUE(Switch_Present("/S"));
  EXPECT_TRUE(Switch_Present("/ab"));
}

TEST(CommandLine, PlainParamSkipsSwitches) {
  Start_Command_Line({"NAME", "/X", "OTHER"});
  EXPECT_EQ(Plain_Param(1), "NAME");
  EXPECT_EQ(Plain_Param(2), "OTHER");
  EXPECT_EQ(Plain_Param(3), "");
  // Only a to z change; the byte 0x81 must pass through untouched.
  EXPECT_EQ(Upper_Text("ab\x81z9"), "AB\x81Z9");
}
