#include "front/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "front/end_program.h"
#include "platform/services.h"
#include "support/fakes.h"

namespace tav::testing {
namespace {

struct Parsed {
  ListingSettings settings;
  std::string console;
  bool ended = false;
};

Parsed Parse(const std::string& optionText) {
  Parsed parsed;
  RecordingConsole console;
  try {
    ParseOptions(optionText, parsed.settings, console);
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.exitCode, 0);
    parsed.ended = true;
  }
  parsed.console = console.text;
  return parsed;
}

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
    Parsed p = Parse(row.options);
    EXPECT_FALSE(p.ended);
    EXPECT_EQ(p.settings.lineWidth, row.lineWidth);
    EXPECT_EQ(p.settings.pageLength, row.pageLength);
    EXPECT_EQ(p.settings.leftMargin, row.leftMargin);
    EXPECT_EQ(p.settings.showNumbers, row.showNumbers);
    EXPECT_EQ(p.settings.autoIndent, row.autoIndent);
    EXPECT_EQ(p.settings.outputDevice, row.device);
  }
}

TEST(OptionsTest, NumberScanSkipsBlanksBeforeDigitsOnly) {
  EXPECT_EQ(ReadOptionNumber("/W 120", 2).number, 120);
  OptionNumber split = ReadOptionNumber("/W1 20", 2);
  EXPECT_EQ(split.number, 1);
  EXPECT_TRUE(split.digitSeen);
  EXPECT_FALSE(ReadOptionNumber("/W /P", 2).digitSeen);
  EXPECT_EQ(ReadOptionNumber("/W12/B3", 2).number, 12);
}

constexpr char kWidthError[] =
    "ERROR 2:\n"
    "\n"
    " The /w parameter must be large enough to accommodate at least 10 \n"
    " characters of the source text.  The necessary length can be computed\n"
    " by adding the /m parameter plus 20 if the /nol is not present, or 10\n"
    " if the /nol option is set.  The default values for these parameters\n"
    " depend on whether the /p option is set, as follows:\n"
    "\n"
    "   with /p, /w78/m10          without /p, /w80/m0.\n"
    "\n"
    "For further information, execute this program with the /h option.\n";

TEST(OptionsTest, WidthTooSmallForTenColumnsEndsWithTheErrorBlock) {
  for (const char* options : {"/P /W20", "/W19", "/W1 20", "/M75", "/NOL /M71"}) {
    SCOPED_TRACE(options);
    Parsed p = Parse(options);
    EXPECT_TRUE(p.ended);
    EXPECT_EQ(p.console, kWidthError);
  }
  EXPECT_FALSE(Parse("/W20").ended);
  EXPECT_FALSE(Parse("/NOL /M70").ended);
}

TEST(OptionsTest, HelpOverridesEverythingElse) {
  Parsed p = Parse("/H /P /LC");
  EXPECT_TRUE(p.ended);
  EXPECT_EQ(p.settings.outputDevice, OutputDevice::kScreen);
  EXPECT_EQ(p.console.find("C Language Version"), std::string::npos);
  EXPECT_EQ(p.console.rfind("-----------------------HELP TAV Source Lister", 0), 0u);
}

TEST(OptionsTest, CLanguageAnnouncesItselfOnceAndSwapsTheSets) {
  Parsed p = Parse("/LC /LC");
  EXPECT_EQ(p.console, "                 C Language Version\n");
  // Only membership counts: the sets compared as sets, each member once.
  auto members = [](std::string_view chars) {
    std::string sorted(chars);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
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
}  // namespace tav::testing
