/*
 * Drives whole runs of the lister against fakes and compares the exit code, the exact console text
 * and what the devices recorded. The RunLister tests put files and keystrokes into a FakePlatform,
 * pass its services in and read the records afterwards. The RunProgram tests go one layer further
 * out: FakeProcess stands for the standard streams and the environment check, and hands over its
 * own FakePlatform only when the program asks to run on it. The fakes accumulate what they are
 * told, so each run gets a new one.
 */
#include "front/run_lister.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "front/help.h"
#include "support/fakes.h"

namespace tav::testing {
namespace {

// Comes first in the console text of every run that gets past the device options, including runs
// that end in help, an error or a failure. A refused device option leaves the console empty,
// without even this.
constexpr char kBanner[] =
    "\n             TAV Source Lister - Extended Version 1.01\n"
    "  A paginating lister for BASIC and C sources, for POSIX terminals and printers\n\n";
// The "--> " is left out because it is shown again after a refused reply, while this line is not.
constexpr char kPrompt[] = "Enter path and name of the file to be listed, return for Help.\n";

TEST(RunListerTest, ListsTheNamedFileAndEndsWithZero) {
  FakePlatform platform;
  platform.devices.files["foo.bas"] = "10 END\r\n";
  // "/nol" takes the number prefix away, so the source line stands in the listing as "10 END".
  EXPECT_EQ(RunLister({"foo.bas", "/nol"}, platform.services), 0);
  // The name is shown in upper case although it was given in lower case. Of the two pauses, one
  // comes before page 1 and one goes with the closing form feed.
  EXPECT_EQ(platform.console.text, std::string(kBanner) +
                                       "FOO.BAS  12-22-1991 09:05:07\n<pause><pause>"
                                       "Print of file FOO.BAS is complete.\n");
  EXPECT_EQ(platform.devices.openedDevice, OutputDevice::kScreen);
  EXPECT_EQ(platform.devices.openedWidth, 80);
  EXPECT_EQ(platform.devices.listing,
            "Page   1  FOO.BAS  12-22-1991 09:05:07\n\n"
            "File Date & Time = 12-21-1991, 17:33:00\n\n10 END\n\f\n<closed>");
}

TEST(RunListerTest, PrinterGetsTheLineWidth) {
  FakePlatform platform;
  platform.devices.files["x"] = "A\r\n";
  EXPECT_EQ(RunLister({"x", "/p", "/w100"}, platform.services), 0);
  EXPECT_EQ(platform.devices.openedDevice, OutputDevice::kPrinter);
  // The printer default is 78, so 100 can only have come from "/w100".
  EXPECT_EQ(platform.devices.openedWidth, 100);
}

TEST(RunListerTest, OptionsBeforeTheFileListIt) {
  FakePlatform platform;
  platform.devices.files["FOO.BAS"] = "A\r\n";
  EXPECT_EQ(RunLister({"/P", "FOO.BAS"}, platform.services), 0);
  EXPECT_EQ(platform.devices.openedDevice, OutputDevice::kPrinter);
  // A printer listing has no pauses, unlike the same run on the screen.
  EXPECT_EQ(platform.console.text, std::string(kBanner) +
                                       "FOO.BAS  12-22-1991 09:05:07\n"
                                       "Print of file FOO.BAS is complete.\n");
}

// Each file is a whole listing of its own, as if listed alone: the printer receives them
// one after the other.
TEST(RunListerTest, SeveralFilesAreListedInTurn) {
  // Every call builds its own platform, so the returned listing holds the output of that call
  // alone and can be joined with others for comparison.
  auto listing = [](std::vector<std::string> arguments, std::string* console) {
    FakePlatform platform;
    platform.devices.files["a.bas"] = "10 A\r\n20 B\r\n";
    // 70 characters are more than a printer line holds here: 78 columns less the margin of 10 and
    // 10 for the numbers leave 58.
    platform.devices.files["b.bas"] = std::string(70, 'x') + "\r\nlast\r\n";
    EXPECT_EQ(RunLister(arguments, platform.services), 0);
    if (console != nullptr) *console = platform.console.text;
    return platform.devices.listing;
  };
  std::string console;
  // The options stand between the two names yet hold for both files, as the comparison below gives
  // them to each file listed alone.
  std::string both = listing({"a.bas", "/p", "/b10", "b.bas"}, &console);
  // Each single listing ends in its own "<closed>", so equality also shows that the device is
  // closed after the first file and that the second starts again at page 1.
  EXPECT_EQ(both,
            listing({"a.bas", "/p", "/b10"}, nullptr) + listing({"b.bas", "/p", "/b10"}, nullptr));
  EXPECT_EQ(console, std::string(kBanner) +
                         "A.BAS  12-22-1991 09:05:07\n"
                         "Print of file A.BAS is complete.\n"
                         "B.BAS  12-22-1991 09:05:07\n"
                         "Print of file B.BAS is complete.\n");
}

TEST(RunListerTest, AFailureKeepsTheListingsBeforeIt) {
  FakePlatform platform;
  platform.devices.files["a.bas"] = "10 A\r\n";
  // The third name is a file that exists, but the run stops at the missing one: A.BAS is reported
  // once, and the exit code is 255 although a listing was completed.
  EXPECT_EQ(RunLister({"a.bas", "missing.bas", "a.bas", "/p"}, platform.services), 255);
  EXPECT_EQ(platform.console.text,
            std::string(kBanner) +
                "A.BAS  12-22-1991 09:05:07\n"
                "Print of file A.BAS is complete.\n"
                "MISSING.BAS  12-22-1991 09:05:07\n"
                "\nFile not found in module TAV_LST1 at address 1F3A:0104\n");
}

// The rule in numbers: "/p /w20" fails because the margin of 10 plus 20 asks for 30, while "/w20"
// alone is just enough with margin 0. The text is compared byte for byte, including the blank that
// ends its first sentence line after "at least 10".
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
// Stands between the banner and whatever follows, be it the width error or the first file's
// header.
constexpr char kCLanguage[] = "                 C Language Version\n";

// The help screen as the recording console shows it: the usage text (its first 16 lines,
// the last one empty), the pause, the support notice.
std::string HelpScreen() {
  // The expected screen is built from the same lines the program shows, so the two literals below
  // pin its wording and position at two points.
  const std::vector<std::string_view> lines = HelpLines();
  EXPECT_EQ(lines[0], "-----------------------HELP TAV Source Lister-------------------------");
  EXPECT_EQ(lines[14], "    /m [length] = set left margin to [length] characters");
  std::string screen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 16) screen += "<pause>";
    screen += std::string(lines[i]) + "\n";
  }
  return screen;
}

// The options end the run before anything is opened or asked: the help screen ("/H" over
// everything), the width error (after the C language line when "/LC" asks for it).
TEST(RunListerTest, OptionsThatEndTheRunBeforeAnythingIsOpenedOrAsked) {
  // All of these end with 0, the width error too. The rows without a file name would otherwise
  // reach the prompt, and the "/h" row with "/lc" and "/w5" shows neither the C language line nor
  // the error.
  struct Row {
    std::vector<std::string> arguments;
    std::string console;
  } rows[] = {
      {{"/p", "/w20"}, kWidthError},
      {{"foo.bas", "/lc", "/w19"}, std::string(kCLanguage) + kWidthError},
      {{"foo.bas", "/h", "/p", "/lc", "/w5"}, HelpScreen()},
      {{"/h"}, HelpScreen()},
  };
  for (const Row& row : rows) {
    // The argument count is enough to name the failing row, since the rows have 2, 3, 5 and 1
    // arguments.
    SCOPED_TRACE(row.arguments.size());
    FakePlatform platform;
    platform.devices.files["foo.bas"] = "10 END\r\n";
    EXPECT_EQ(RunLister(row.arguments, platform.services), 0);
    EXPECT_EQ(platform.console.text, std::string(kBanner) + row.console);
    EXPECT_FALSE(platform.devices.openedDevice.has_value());
  }
}

TEST(RunListerTest, CLanguageIsSaidOnceBeforeTheListing) {
  FakePlatform platform;
  platform.devices.files["foo.c"] = "int x;\r\n";
  // "/lc" is given twice and in both cases; the line must still appear once.
  EXPECT_EQ(RunLister({"foo.c", "/lc", "/p", "/LC"}, platform.services), 0);
  EXPECT_EQ(platform.console.text, std::string(kBanner) + kCLanguage +
                                       "FOO.C  12-22-1991 09:05:07\n"
                                       "Print of file FOO.C is complete.\n");
}

TEST(RunListerTest, EmptyReplyShowsHelpWithItsPause) {
  FakePlatform platform;
  platform.keyboard.Type("\r");
  EXPECT_EQ(RunLister({}, platform.services), 0);
  const std::string& text = platform.console.text;
  // rfind with position 0 can match only at the start of the text, so this is a prefix test and
  // the rest of the help screen is free to differ.
  EXPECT_EQ(text.rfind(std::string(kBanner) +
                           "Enter path and name of the file to be listed, return for Help.\n"
                           "--> \n"
                           "-----------------------HELP TAV Source Lister---",
                       0),
            0u);
  EXPECT_NE(text.find("    /m [length] = set left margin to [length] characters\n\n<pause>\n"),
            std::string::npos);
  EXPECT_NE(text.find("3 1/2 inch diskettes.\n\n"), std::string::npos);
}

TEST(RunListerTest, PromptRefusesACommaThenAcceptsAQuotedName) {
  FakePlatform platform;
  platform.devices.files["a,b"] = "X\r\n";
  // An unquoted comma makes the reply invalid, and only the arrow is shown again. In the second
  // reply the quotes protect the comma and are not part of the name, which is looked up as a,b.
  platform.keyboard.Type("A,B\r\"a,b\"\r");
  EXPECT_EQ(RunLister({}, platform.services), 0);
  EXPECT_EQ(platform.console.text, std::string(kBanner) + kPrompt +
                                       "--> A,B\n\nRedo from start\n--> \"a,b\"\n"
                                       "A,B  12-22-1991 09:05:07\n"
                                       "<pause><pause>Print of file A,B is complete.\n");
}

TEST(RunListerTest, PromptEditsAndRefusesA256thCharacter) {
  FakePlatform platform;
  platform.devices.files["ab"] = "X\r\n";
  platform.keyboard.Type("ax");
  // The file is stored as "ab", so the run can find it only if the backspace really removed the x
  // from the reply and not just from the display.
  platform.keyboard.keys.push_back(kKeyBackspace);
  platform.keyboard.Type("b\r");
  EXPECT_EQ(RunLister({}, platform.services), 0);
  EXPECT_EQ(platform.console.text, std::string(kBanner) + kPrompt +
                                       "--> ax<bs>b\nAB  12-22-1991 09:05:07\n"
                                       "<pause><pause>Print of file AB is complete.\n");

  FakePlatform full;
  // The reply holds 255 characters: the 256th gets the bell, and Enter still ends the line. The
  // exit code is left unchecked because no file of that name is set up.
  full.keyboard.Type(std::string(256, 'q'));
  full.keyboard.Type("\r");
  RunLister({}, full.services);
  EXPECT_NE(full.console.text.find(std::string(255, 'q') + "<bell>\n"), std::string::npos);
}

TEST(RunListerTest, BreakAtThePromptEndsWithZero) {
  FakePlatform redirected;
  redirected.keyboard.Type("ab");
  redirected.keyboard.keys.push_back(kKeyBreak);
  EXPECT_EQ(RunLister({}, redirected.services), 0);
  // 13 is the length of "--> ab*Break*": 4 for the arrow and its blank, 2 for the letters, 7 for
  // the mark. Nothing may follow it, so there is no request for a key when the input is
  // redirected.
  EXPECT_EQ(redirected.console.text.substr(redirected.console.text.size() - 13), "--> ab*Break*");

  FakePlatform terminal;
  terminal.console.isScreen = true;
  terminal.keyboard.redirected = false;
  terminal.keyboard.Type("ab");
  terminal.keyboard.keys.push_back(kKeyBreak);
  // This key answers the closing request. It is the one wait counted below; the keys read at the
  // prompt are not counted.
  terminal.keyboard.Type("k");
  EXPECT_EQ(RunLister({}, terminal.services), 0);
  EXPECT_EQ(terminal.console.text,
            std::string(kBanner) + kPrompt + "--> ab*Break*\nHit any key to return to system\n");
  EXPECT_EQ(terminal.keyboard.waits, 1);
}

TEST(RunListerTest, BreakAtAScreenPauseEndsAsAtThePrompt) {
  FakePlatform platform;
  platform.console.isScreen = true;
  platform.keyboard.redirected = false;
  platform.devices.files["a.bas"] = "10 A\r\n20 B\r\n";
  // One key for each wait: x passes the pause before page 1, Break ends the run at the pause of
  // the closing form feed, and k answers the final request. That makes the 3 waits checked below.
  platform.keyboard.keys = {'x', kKeyBreak, 'k'};
  EXPECT_EQ(RunLister({"a.bas"}, platform.services), 0);
  const std::string& text = platform.console.text;
  // the listing's own lines go to the screen channel; the console has the pauses
  const std::string ending = "<pause><pause>*Break*\nHit any key to return to system\n";
  // With a shorter text the subtraction below would wrap around and substr would throw, hiding the
  // actual mismatch.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
  EXPECT_EQ(text.find("is complete"), std::string::npos);
  EXPECT_EQ(platform.keyboard.waits, 3);
}

// The Unix options reach the devices once, before anything is shown, and the engine
// through the settings; on the prompt's path too.
TEST(RunListerTest, UnixOptionsAreToldToTheDevicesOnceBeforeAnything) {
  for (bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "prompt" : "named");
    FakePlatform platform;
    platform.devices.files["a.bas"] = "10 A\r\n";
    // "--paper" takes its value from the next argument and the others use an equals sign. "letter"
    // must not be taken for a file name, or the prompt pass would never ask for one.
    std::vector<std::string> arguments = {"--paper",           "letter", "--landscape", "--n-up=2",
                                          "--highlight=never", "/p"};
    if (prompt) {
      platform.keyboard.Type("a.bas\r");
    } else {
      arguments.push_back("a.bas");
    }
    EXPECT_EQ(RunLister(arguments, platform.services), 0);
    ASSERT_EQ(platform.devices.deviceOptions.size(), 1u);
    const DeviceOptions& told = platform.devices.deviceOptions[0];
    EXPECT_EQ(told.sheet.paper, "letter");
    EXPECT_TRUE(told.sheet.landscape);
    EXPECT_EQ(told.sheet.pagesPerSheet, 2);
    EXPECT_EQ(told.highlight, HighlightMode::kNever);
    EXPECT_EQ(platform.devices.openedDevice, OutputDevice::kPrinter);
  }
  // The defaults when none is given.
  FakePlatform plain;
  plain.devices.files["a.bas"] = "10 A\r\n";
  EXPECT_EQ(RunLister({"a.bas"}, plain.services), 0);
  // The devices are told even when no such option is given, so they can count on one call in
  // either case.
  ASSERT_EQ(plain.devices.deviceOptions.size(), 1u);
  EXPECT_EQ(plain.devices.deviceOptions[0].sheet.paper, "");
  EXPECT_FALSE(plain.devices.deviceOptions[0].sheet.landscape);
  EXPECT_EQ(plain.devices.deviceOptions[0].sheet.pagesPerSheet, 1);
  EXPECT_EQ(plain.devices.deviceOptions[0].highlight, HighlightMode::kAuto);
}

TEST(RunListerTest, RefusedDeviceOptionsShowAndListNothing) {
  for (bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "prompt" : "named");
    FakePlatform platform;
    platform.devices.files["a.bas"] = "10 A\r\n";
    // The fake's refusal is set by hand, so the test is about what the run does with a refusal and
    // not about which papers exist.
    platform.devices.deviceRefusal = "unknown paper \"bogus\"";
    std::vector<std::string> arguments = {"--paper=bogus", "/p"};
    if (prompt) {
      platform.keyboard.Type("a.bas\r");
    } else {
      arguments.push_back("a.bas");
    }
    std::string errors;
    // 2 marks a refused option, as against 255 for a run that fails. The message goes to the
    // errors string with the program's name in front; the console stays untouched, and on the
    // prompt pass the question is never asked.
    EXPECT_EQ(RunLister(arguments, platform.services, &errors), 2);
    EXPECT_EQ(errors, "tav_lst: unknown paper \"bogus\"\n");
    EXPECT_EQ(platform.console.text, "");
    EXPECT_FALSE(platform.devices.openedDevice.has_value());
  }
}

TEST(RunListerTest, FailureStopReportsAndEndsWith255) {
  FakePlatform platform;
  EXPECT_EQ(RunLister({"missing.bas"}, platform.services), 255);
  // The header is shown before the file is opened, so it appears even for a file that does not
  // exist.
  EXPECT_EQ(platform.console.text,
            std::string(kBanner) +
                "MISSING.BAS  12-22-1991 09:05:07\n"
                "\nFile not found in module TAV_LST1 at address 1F3A:0104\n");
  EXPECT_EQ(platform.keyboard.waits, 0);
}

TEST(RunListerTest, FailureStopOnATerminalWaitsForAKey) {
  FakePlatform platform;
  platform.console.isScreen = true;
  platform.keyboard.redirected = false;
  // A file with no bytes at all is a failure, not an empty listing. It comes before any pause, so
  // the single wait counted below is the one after the message.
  platform.devices.files["e"] = "";
  EXPECT_EQ(RunLister({"e"}, platform.services), 255);
  EXPECT_EQ(platform.console.text, std::string(kBanner) +
                                       "E  12-22-1991 09:05:07\n"
                                       "\nInput past end of file in module TAV_LST1 at address "
                                       "1F3A:0222\n\nHit any key to return to system\n");
  EXPECT_EQ(platform.keyboard.waits, 1);
}

TEST(RunListerTest, InputEndingDuringThePromptIsAFailure) {
  FakePlatform platform;
  // The keys run out with no Enter. Unlike Break at the same place, which ends with 0, this is a
  // failure with 255, and the letters typed so far are not used as a name.
  platform.keyboard.Type("abc");
  EXPECT_EQ(RunLister({}, platform.services), 255);
  EXPECT_EQ(platform.console.text,
            std::string(kBanner) + kPrompt +
                "--> abc\nInput past end of file in module TAV_LST1 at address 2460:0516\n");
}

// The process around the run: standard streams and environment recorded, the platform
// the fakes.
class FakeProcess final : public Process {
 public:
  std::string output;
  std::string errors;
  // When false, WriteStandardOutput reports a failure and records nothing, so output stays empty.
  bool outputWritable = true;
  // Handed back as it stands by ConfigurationError; empty means the environment is accepted.
  std::string configurationError;
  OutputDevice askedFor = OutputDevice::kScreen;  // the device ConfigurationError was told
  bool platformStarted = false;
  FakePlatform platform;

  std::string WriteStandardOutput(std::string_view text) override {
    if (!outputWritable) return "standard output cannot be written: No space left on device";
    output += text;
    return {};
  }
  void WriteStandardError(std::string_view text) override { errors += text; }
  std::string ConfigurationError(OutputDevice listingDevice) override {
    askedFor = listingDevice;
    return configurationError;
  }
  // Calls run at once and passes its result through, so the listing's exit code becomes the
  // program's and the records are complete on return.
  int RunOnPlatform(const std::function<int(Services&)>& run) override {
    platformStarted = true;
    return run(platform.services);
  }
};

// What needs no terminal is answered on the standard streams, before the platform starts
// and before the environment is checked; a bad environment ends the program with 2.
TEST(RunProgramTest, AnswersOnTheStandardStreamsOrRunsOnThePlatform) {
  // The expected texts come from AnswerWithoutListing itself, so the table checks which stream
  // they reach and with what exit code, not their wording.
  const std::string version = AnswerWithoutListing(ReadCommandLine({"--version"}))->output;
  const std::string help = AnswerWithoutListing(ReadCommandLine({"--help"}))->output;
  const PlainAnswer unknown = *AnswerWithoutListing(ReadCommandLine({"-x"}));
  // An empty text here would match a run that wrote nothing, and its row would prove nothing.
  ASSERT_FALSE(version.empty());
  ASSERT_FALSE(unknown.errors.empty());
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    bool outputWritable;
    std::string configurationError;
    std::string output, errors;
    int exitCode;
    bool platformStarted;
    std::string deviceRefusal = "";
    // Must stay declared after platformStarted, because members are initialized in order and this
    // default reads it. Only the refused device options set it apart: there the platform starts
    // but no device is opened.
    bool listed = platformStarted;
  } rows[] = {
      {"version", {"--version"}, true, "", version, "", 0, false},
      {"help despite the environment", {"--help", "a.bas"}, true, "BAD", help, "", 0, false},
      {"unknown option",
       {"-x", "a.bas"},
       true,
       "",
       unknown.output,
       unknown.errors,
       unknown.exitCode,
       false},
      {"output unwritable",
       {"--version"},
       false,
       "",
       "",
       "tav_lst: standard output cannot be written: No space left on device\n",
       255,
       false},
      {"bad environment",
       {"a.bas", "/p"},
       true,
       "TAV_LST_FORMAT=pdf: no",
       "",
       "tav_lst: TAV_LST_FORMAT=pdf: no\n",
       2,
       false},
      {"listing", {"a.bas", "/nol"}, true, "", "", "", 0, true},
      {"value not allowed",
       {"a.bas", "--tabs=0"},
       true,
       "",
       "",
       ReadCommandLine({"--tabs=0"}).refusal,
       2,
       false},
      {"device options refused",
       {"a.bas", "/p", "--paper=bogus"},
       true,
       "",
       "",
       "tav_lst: unknown paper \"bogus\"\n",
       2,
       true,
       "unknown paper \"bogus\"",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeProcess process;
    process.outputWritable = row.outputWritable;
    // The help row sets an error here and still expects 0, which shows that plain answers come
    // before the environment check. The "bad environment" row shows that this check comes before
    // the platform starts.
    process.configurationError = row.configurationError;
    process.platform.devices.files["a.bas"] = "10 END\r\n";
    process.platform.devices.deviceRefusal = row.deviceRefusal;
    EXPECT_EQ(RunProgram(row.arguments, process), row.exitCode);
    EXPECT_EQ(process.output, row.output);
    EXPECT_EQ(process.errors, row.errors);
    EXPECT_EQ(process.platformStarted, row.platformStarted);
    // A run that lists nothing must also leave the console empty, so one flag drives both this
    // check and the next.
    EXPECT_EQ(process.platform.devices.openedDevice.has_value(), row.listed);
    EXPECT_EQ(process.platform.console.text.empty(), !row.listed);
  }
}

// The environment is judged for the device the options list to: a printer setting that
// only a printer listing would use cannot stop a screen listing or the help screen.
TEST(RunProgramTest, TellsTheEnvironmentCheckWhereTheListingGoes) {
  struct Row {
    std::vector<std::string> arguments;
    OutputDevice device;
  } rows[] = {
      {{"a.bas", "/p"}, OutputDevice::kPrinter},
      {{"a.bas"}, OutputDevice::kScreen},
      {{"a.bas", "/p", "/h"}, OutputDevice::kScreen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.size());
    FakeProcess process;
    // Preset to the opposite device, so the test fails if ConfigurationError is never called.
    process.askedFor =
        row.device == OutputDevice::kScreen ? OutputDevice::kPrinter : OutputDevice::kScreen;
    // The error ends each run with 2 right after the question is put, so no files need to be set
    // up. The "/h" row expects the screen despite "/p", since help goes there.
    process.configurationError = "BAD";
    EXPECT_EQ(RunProgram(row.arguments, process), 2);
    EXPECT_EQ(process.askedFor, row.device);
  }
}

}  // namespace
}  // namespace tav::testing
