// The form's values: what it shows of each line, which lines it writes, and its warnings.
#include "setplg/form.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace setplg;

namespace {

size_t Field_Of_Line(int line) {
  const std::vector<Form_Field>& f = Form_Fields();
  for (size_t i = 0; i < f.size(); ++i)
    if (f[i].line == line) return i;
  ADD_FAILURE() << "no field for line " << line;
  return 0;
}

}  // namespace

TEST(SetplgForm, OnlyChangedFieldsAreWritten) {
  // "on" in lower case is the standard mode: shown as such and kept as typed while untouched.
  const std::string file = "X.DAT\r\ngolf/\r\non\r\n\r\nFORM=LONGER\r\n\r\n\r\n12/24/26\r\nA:\\\r\n";
  Config_Lines config = Split_Lines(file);
  Form_Values v = Values_Of(config);
  EXPECT_EQ(v.read[Field_Of_Line(3)], "on");
  EXPECT_EQ(v.read[Field_Of_Line(8)], "12/24/26");
  EXPECT_FALSE(Apply(v, config));
  EXPECT_EQ(Join_Lines(config), file);

  v.edited[Field_Of_Line(3)] = "ON";
  v.edited[Field_Of_Line(8)] = "changed";  // shown only: never written
  v.edited[Field_Of_Line(12)] = "27 64";
  EXPECT_TRUE(Apply(v, config));
  EXPECT_EQ(Join_Lines(config), "X.DAT\r\ngolf/\r\nON\r\n\r\nFORM=LONGER\r\n\r\n\r\n12/24/26\r\nA:\\\r\n\r\n\r\n27 64\r\n");
}

TEST(SetplgForm, WarningsForPathsAndTheViewer) {
  const std::string here = std::filesystem::temp_directory_path().string() + "/";
  struct Case {
    int line;
    std::string value;
    bool warned;
  } cases[] = {
      {2, here, false}, {2, "/no/such/folder/", true}, {6, here, false}, {6, "/no/such/docs/", true},
      {10, "/bin/sh", false}, {10, "no-such-viewer-here", true}, {2, "", false}, {10, "", false},
      // Long paths and a viewer with its options are read whole: nothing to say about them.
      {10, "/bin/../bin/../bin/../bin/sh", false}, {10, "sh -e -u", false},
      {6, "/tmp/./././././././././././", false},
  };
  for (const Case& c : cases) {
    Form_Values v = Values_Of(Config_Lines{});
    v.edited[Field_Of_Line(c.line)] = c.value;
    EXPECT_EQ(Warnings(v).size(), c.warned ? 1u : 0u) << c.line << " " << c.value;
  }
  // A long path that is no folder: its end, within the message box with the question.
  Form_Values v = Values_Of(Config_Lines{});
  v.edited[Field_Of_Line(6)] = "/home/ann/golf/parledger/documents/of/the/club/that/are/not/here/";
  std::vector<std::string> w = Warnings(v);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0], "The DOC path .../club/that/are/not/here/ is no directory");
  EXPECT_LE(w[0].size() + std::string(". Save anyway (Y/N)?").size(), 76u);
}

TEST(SetplgForm, ChangedPathsGetTheirClosingSeparator) {
  const std::string file = "C.DAT\r\nold\r\nOFF\r\n\r\n\r\ndocs\r\n";
  struct Case {
    int line;
    std::string typed, written;
  } cases[] = {
      {2, "golf", "golf/"},         {2, "/home/pat/golf/", "/home/pat/golf/"}, {2, "C:\\GOLF\\", "C:\\GOLF\\"},
      {2, "A:", "A:"},             {2, "", ""},                                {6, "guide", "guide/"},
  };
  for (const Case& c : cases) {
    Config_Lines config = Split_Lines(file);
    Form_Values v = Values_Of(config);
    v.edited[Field_Of_Line(c.line)] = c.typed;
    End_Paths(v);
    EXPECT_EQ(v.edited[Field_Of_Line(c.line)], c.written) << c.typed;
  }
  // Untouched, a path stays as it is.
  Config_Lines config = Split_Lines(file);
  Form_Values v = Values_Of(config);
  End_Paths(v);
  EXPECT_FALSE(Apply(v, config));
  EXPECT_EQ(Join_Lines(config), file);
}
