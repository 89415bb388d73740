#include "front/command_line.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(CommandLineTest, CommandTextIsJoinedUpperCasedAndLimited) {
  CommandText text = FormCommandText({"  foo.bas", "/nol"});
  EXPECT_EQ(text.upper, "FOO.BAS /NOL");
  EXPECT_EQ(text.typed, "foo.bas /nol");
  EXPECT_EQ(FormCommandText({std::string(200, 'a')}).upper.size(), 126u);
  EXPECT_EQ(FormCommandText({"   "}).upper, "");
  EXPECT_EQ(FormCommandText({}).upper, "");
  EXPECT_EQ(FormCommandText({"a.bas\rjunk"}).upper, "A.BAS");
  EXPECT_EQ(FormCommandText({"\xe4.bas"}).upper, "\xe4.BAS");
}

TEST(CommandLineTest, FileNameEndsAtASpaceOrAnOptionSlash) {
  struct Row {
    std::vector<std::string> arguments;
    const char* shown;
    const char* typed;
    const char* options;
  } rows[] = {
      {{"FOO.BAS/P"}, "FOO.BAS", "FOO.BAS", "/P"},
      {{"FOO.BAS", "/P"}, "FOO.BAS", "FOO.BAS", "/P"},
      {{"/P", "FOO.BAS"}, "", "", "/P FOO.BAS"},
      {{"foo.bas", "/nol"}, "FOO.BAS", "foo.bas", "/NOL"},
      {{"src/prog.bas", "/p"}, "SRC/PROG.BAS", "src/prog.bas", "/P"},
      {{"/home/u/x.bas"}, "/HOME/U/X.BAS", "/home/u/x.bas", ""},
      {{"/home/u/x.bas/w100/lc"}, "/HOME/U/X.BAS", "/home/u/x.bas", "/W100/LC"},
      {{"dir/m2/x.c"}, "DIR", "dir", "/M2/X.C"},
      {{"dir/m2x/x.c"}, "DIR/M2X/X.C", "dir/m2x/x.c", ""},
      {{"a/b", "/w", "90"}, "A", "a", "/B /W 90"},  // "/B" alone is an option word
      {{"a/bin", "/w", "90"}, "A/BIN", "a/bin", "/W 90"},
      {{"x.bas", "", "/p", ""}, "X.BAS", "x.bas", "/P"},
      {{"/H"}, "", "", "/H"},
      {{"/help"}, "/HELP", "/help", ""},
  };
  for (const Row& row : rows) {
    CommandSplit split = SplitCommandText(FormCommandText(row.arguments));
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(split.fileName.shown, row.shown);
    EXPECT_EQ(split.fileName.typed, row.typed);
    EXPECT_EQ(split.optionText, row.options);
  }
}

TEST(CommandLineTest, ReplyValueRules) {
  struct Row {
    const char* reply;
    bool accepted;
    const char* value;
  } rows[] = {
      {"foo.bas", true, "foo.bas"},
      {"   foo.bas   ", true, "foo.bas"},
      {"", true, ""},
      {"     ", true, ""},
      {"A,B", false, ""},
      {"\"A,B\"", true, "A,B"},
      {"  \"A,B\"   ", true, "A,B"},
      {"\"A\" x", false, ""},
      {"\"open", true, "open"},
      {"a\"b", true, "a\"b"},
      {"x.bas,", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    std::optional<std::string> value = ReplyValue(row.reply);
    EXPECT_EQ(value.has_value(), row.accepted);
    if (value) {
      EXPECT_EQ(*value, row.value);
    }
  }
}

}  // namespace
}  // namespace tav
