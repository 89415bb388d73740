/*
 * Checks how one string of slash options becomes a ParsedOptions: an outcome, the listing settings
 * and the C language flag. Most cases go through Parse and compare a result of their own, so no
 * test depends on another. The number scan and a default ListingSettings are also checked
 * directly, because the parsed results rest on both.
 */
#include "front/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace tav {
namespace {

using Outcome = ParsedOptions::Outcome;

ParsedOptions Parse(const std::string& optionText) {
  return ParseOptions(optionText);
}

// "/P" changes defaults as well as the device: 78 columns, 55 lines, margin 10. It does so
// wherever it stands, so "/W100 /P" keeps 100. "/W0" leaves the default width, but "/M0" is a real
// margin of 0. Page lengths are held to a range: "/B5" gives 10, "/B99999" gives 32767.
TEST(OptionsTest, OptionsSetTheirSettings) {
  struct Row {
    const char* options;
    int lineWidth, pageLength, leftMargin, showNumbers, autoIndent;
    OutputDevice device;
  } rows[] = {
      {"/P", 78, 55, 10, 1, 1, OutputDevice::kPrinter},
      {"/P/W100", 100, 55, 10, 1, 1, OutputDevice::kPrinter},
      {"/W100 /P", 100, 55, 10, 1, 1, OutputDevice::kPrinter},
      {"/W 120", 120, 20, 0, 1, 1, OutputDevice::kScreen},
      {"/W0", 80, 20, 0, 1, 1, OutputDevice::kScreen},
      {"/W", 80, 20, 0, 1, 1, OutputDevice::kScreen},
      {"/P /M0", 78, 55, 0, 1, 1, OutputDevice::kPrinter},
      {"/P /M", 78, 55, 10, 1, 1, OutputDevice::kPrinter},
      {"/M 5", 80, 20, 5, 1, 1, OutputDevice::kScreen},
      {"/B5", 80, 10, 0, 1, 1, OutputDevice::kScreen},
      {"/B66", 80, 66, 0, 1, 1, OutputDevice::kScreen},
      {"/NOL /W11", 11, 20, 0, 0, 1, OutputDevice::kScreen},
      {"/OFF", 80, 20, 0, 1, 0, OutputDevice::kScreen},
      {"/B99999", 80, 32767, 0, 1, 1, OutputDevice::kScreen},
      {"/WX12", 80, 20, 0, 1, 1, OutputDevice::kScreen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.options);
    ParsedOptions p = Parse(row.options);
    EXPECT_EQ(p.outcome, Outcome::kList);
    EXPECT_FALSE(p.cLanguage);
    EXPECT_EQ(p.settings.lineWidth, row.lineWidth);
    EXPECT_EQ(p.settings.pageLength, row.pageLength);
    EXPECT_EQ(p.settings.leftMargin, row.leftMargin);
    EXPECT_EQ(p.settings.showNumbers, row.showNumbers);
    EXPECT_EQ(p.settings.autoIndent, row.autoIndent);
    EXPECT_EQ(p.settings.outputDevice, row.device);
  }
}

TEST(OptionsTest, NumberScanSkipsBlanksBeforeDigitsOnly) {
  // The 2 is the offset just past "/W". Once a digit is read, a blank ends the number, so "/W1 20"
  // gives 1.
  EXPECT_EQ(ReadOptionNumber("/W 120", 2).number, 120);
  OptionNumber split = ReadOptionNumber("/W1 20", 2);
  EXPECT_EQ(split.number, 1);
  EXPECT_TRUE(split.digitSeen);
  EXPECT_FALSE(ReadOptionNumber("/W /P", 2).digitSeen);
  EXPECT_EQ(ReadOptionNumber("/W12/B3", 2).number, 12);
}

// The run writes the block (RunListerTest.OptionsThatEndTheRun...).
TEST(OptionsTest, WidthTooSmallForTenColumnsIsTheWidthError) {
  // At least 10 columns must remain for text: "/W20" less 10 for the numbers leaves 10, "/W19"
  // leaves 9. With "/P" the margin takes 10 more, and "/NOL /M71" leaves 80 - 71 = 9.
  for (const char* options : {"/P /W20", "/W19", "/W1 20", "/M75", "/NOL /M71", "/LC /W19"}) {
    SCOPED_TRACE(options);
    EXPECT_EQ(Parse(options).outcome, Outcome::kWidthError);
  }
  EXPECT_EQ(Parse("/W20").outcome, Outcome::kList);
  EXPECT_EQ(Parse("/NOL /M70").outcome, Outcome::kList);
  EXPECT_EQ(Parse("").outcome, Outcome::kList);
}

TEST(OptionsTest, HelpOverridesEverythingElse) {
  ParsedOptions p = Parse("/H /P /LC /W5");
  EXPECT_EQ(p.outcome, Outcome::kHelp);
  EXPECT_EQ(p.settings.outputDevice, OutputDevice::kScreen);
  EXPECT_FALSE(p.cLanguage);
}

TEST(OptionsTest, CLanguageSwapsTheSets) {
  // A second "/LC" must not swap the sets back.
  ParsedOptions p = Parse("/LC /LC");
  EXPECT_EQ(p.outcome, Outcome::kList);
  EXPECT_TRUE(p.cLanguage);
  // Only membership counts: the sets compared as sets, each member once.
  auto members = [](std::string_view chars) {
    std::string sorted(chars);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  // Duplicates are dropped from the expected side only, so a character held twice in a real set
  // fails the comparison.
  auto once = [&](std::string_view chars) {
    std::string sorted = members(chars);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
  };
  EXPECT_EQ(members(p.settings.breakBeforeChars), once("*(+-{[<~\\%&!`\""));
  EXPECT_EQ(members(p.settings.breakAfterChars), once(",;:>?/@#$)=}]|'\""));
  EXPECT_EQ(members(ListingSettings().breakBeforeChars), once("*(+-{[<~\\\"`"));
  EXPECT_EQ(members(ListingSettings().breakAfterChars), once(",;:>?/!@#$%&)=}]|'\""));
  EXPECT_EQ(members(ListingSettings().IndentChars()), once("*(+-{[<~\\\"`' "));
  EXPECT_EQ(members(p.settings.IndentChars()), once("*(+-{[<~\\%&!`\"' "));
}

TEST(OptionsTest, PrefixWidthFollowsNumbersAndMargin) {
  ListingSettings settings;
  EXPECT_EQ(settings.PrefixWidth(), 10);
  EXPECT_EQ(Parse("/NOL /M4").settings.PrefixWidth(), 4);
  EXPECT_EQ(Parse("/P").settings.PrefixWidth(), 20);
}

}  // namespace
}  // namespace tav
