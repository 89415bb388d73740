// The command line of the real program: words as the shell gives them, several files,
// standard input, names of any length and with blanks, --help, --version and unknown words.
// The runs have no controlling terminal, so every listing goes to a printer file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <string_view>

#include "support/run_program.h"

namespace tav::testing {
namespace {

// Compared byte for byte with the start of the console output, blank lines included. The runs for
// --help and --version and the refused ones are expected to go without it.
constexpr char kBanner[] =
    "\r\n             TAV Source Lister - Extended Version 1.01\r\n"
    "  A paginating lister for BASIC and C sources, for POSIX terminals and printers\r\n\r\n";

// A listing of lines "N REM LINE N" long enough for two pages at /b10.
std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += std::to_string(i * 10) + " REM LINE " + std::to_string(i) + "\r\n";
  }
  return text;
}

// What one run left behind: its exit code and console texts in `result`, and the bytes of the
// printer file, which the tests expect to be empty when nothing was printed.
struct Printed {
  ProgramResult result;
  std::string printer;
};

// Runs the program in `dir` with the printer file dir/out.prn (removed first).
Printed Print(const TempDir& dir, std::vector<std::string> arguments, ProgramRun run = {}) {
  std::string printer = dir.path() + "/out.prn";
  // Several runs share one directory, so the old file has to go first: otherwise a run that prints
  // nothing would seem to have printed the listing of the run before.
  unlink(printer.c_str());
  // `run` is a copy, so a test can pass the same ProgramRun to several calls without arguments or
  // environment entries piling up in it.
  run.arguments = std::move(arguments);
  // File names given without a directory are looked up here, which lets the tests expect short
  // names such as A.BAS in the listing.
  run.workingDirectory = dir.path();
  run.environment.push_back("TAV_LST_PRN=" + printer);
  Printed printed;
  printed.result = RunProgram(run);
  printed.printer = ReadFile(printer);
  return printed;
}

TEST(CommandLineTest, SeveralFilesAreListedInTurnIntoOnePrinterFile) {
  TempDir dir;
  dir.Write("a.bas", Numbered(3));
  // Its own date, so that a listing that took over the stamp of a.bas would differ from the one
  // printed alone.
  dir.Write("b.bas", Numbered(25), "1990-01-02 03:04:06");
  // The two files printed alone are the reference for the run that names both. There /p stands
  // between the names and /b10 after them, yet both options must hold for both files.
  Printed a = Print(dir, {"a.bas", "/p", "/b10"});
  Printed b = Print(dir, {"b.bas", "/p", "/b10"});
  Printed both = Print(dir, {"a.bas", "/p", "b.bas", "/b10"});
  EXPECT_EQ(both.result.exitCode, 0);
  // Each a whole listing, as if listed alone: pages from 1, its own stamp.
  EXPECT_EQ(both.printer, a.printer + b.printer);
  // Makes sure that b.bas really fills more than one page; without this the page numbers starting
  // again would hardly be tested.
  EXPECT_NE(b.printer.find("Page   2  B.BAS"), std::string::npos);
  // The console line of B.BAS carries the same time as that of A.BAS, although the file has a date
  // in 1990: it does not show the file's own stamp.
  EXPECT_EQ(both.result.output, std::string(kBanner) +
                                    "A.BAS  12-22-1991 09:05:07\r\n"
                                    "Print of file A.BAS is complete.\r\n"
                                    "B.BAS  12-22-1991 09:05:07\r\n"
                                    "Print of file B.BAS is complete.\r\n");
  EXPECT_EQ(both.result.errors, "");
}

TEST(CommandLineTest, AFailureStopsAndKeepsTheListingsBeforeIt) {
  TempDir dir;
  dir.Write("a.bas", Numbered(3));
  Printed a = Print(dir, {"a.bas", "/p"});
  // a.bas is named again after the missing file. If the program went on after the failure, the
  // printer file would hold its listing twice.
  Printed run = Print(dir, {"a.bas", "missing.bas", "a.bas", "/p"});
  EXPECT_EQ(run.result.exitCode, 255);
  EXPECT_EQ(run.printer, a.printer);
  // The missing file's own heading comes out before the error message, and nothing follows it for
  // the third name.
  EXPECT_EQ(run.result.output,
            std::string(kBanner) +
                "A.BAS  12-22-1991 09:05:07\r\n"
                "Print of file A.BAS is complete.\r\n"
                "MISSING.BAS  12-22-1991 09:05:07\r\n"
                "\r\nFile not found in module TAV_LST1 at address 1F3A:0104\r\n");
}

// The stamp line, which for a pipe is the pipe's own time.
std::string WithoutStamp(std::string listing) {
  static constexpr std::string_view kStamp = "File Date & Time = ";
  static constexpr std::string_view kStampChars = "0123456789:, -";
  // The label itself stays in place, so the next search starts one character after it and finds
  // the next label, not the same one.
  for (std::size_t at = listing.find(kStamp); at != std::string::npos;
       at = listing.find(kStamp, at + 1)) {
    // The stamp reaches as far as digits and its separators go, so the end of the line stops it.
    // When nothing else follows, it runs to the end of the listing.
    std::size_t end = listing.find_first_not_of(kStampChars, at + kStamp.size());
    if (end == std::string::npos) end = listing.size();
    listing.replace(at, end - at, "<stamp>");
  }
  return listing;
}

// `text` with every `from` replaced by `to`.
std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text. With "STDIN" replaced by "/DEV/STDIN" the new text
  // contains the old, and searching it again would never end. For the same reason `from` must not
  // be empty.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(CommandLineTest, StandardInputIsListedAsStdin) {
  TempDir dir;
  const std::string text = Numbered(40);
  // A file named STDIN with the same bytes and date is what "-" must list.
  dir.Write("STDIN", text);
  // The reference for the whole test: an ordinary file whose name is the one that "-" is to be
  // listed under.
  Printed byName = Print(dir, {"STDIN", "/p", "/b10"});
  // The same bytes and the same default date under another name, so only the way the text comes in
  // differs from the reference.
  dir.Write("x.bas", text);

  ProgramRun fromFile;
  fromFile.inputFile = dir.path() + "/x.bas";
  Printed redirected = Print(dir, {"-", "/p", "/b10"}, fromFile);
  EXPECT_EQ(redirected.result.exitCode, 0);
  // No WithoutStamp here, unlike for the pipe below: a redirected file has a date of its own, and
  // it must be the one printed.
  EXPECT_EQ(redirected.printer, byName.printer);  // the stamp too: the file's mtime
  EXPECT_EQ(redirected.result.output, byName.result.output);

  ProgramRun fromPipe;
  fromPipe.input = text;
  Printed piped = Print(dir, {"/p", "-", "/b10"}, fromPipe);
  EXPECT_EQ(piped.result.exitCode, 0);
  // The same listing apart from the time. The option order differs too: here "-" stands between
  // two options and must still count as the file.
  EXPECT_EQ(WithoutStamp(piped.printer), WithoutStamp(byName.printer));
  // Shows that a stamp line was there to be replaced. Two listings that both lacked it would also
  // compare equal.
  EXPECT_NE(WithoutStamp(piped.printer).find("<stamp>"), std::string::npos);
  EXPECT_EQ(piped.result.output, byName.result.output);

  // /dev/stdin and the redirected file by its own name are standard input too; they keep
  // their names.
  Printed devStdin = Print(dir, {"/dev/stdin", "/p", "/b10"}, fromPipe);
  EXPECT_EQ(devStdin.result.exitCode, 0);
  // Only the name may differ, so the expected listing is the reference with the name exchanged.
  EXPECT_EQ(WithoutStamp(devStdin.printer),
            ReplacedAll(WithoutStamp(byName.printer), "STDIN", "/DEV/STDIN"));
  Printed sameFile = Print(dir, {"x.bas", "/p", "/b10"}, fromFile);
  EXPECT_EQ(sameFile.result.exitCode, 0);
  // X.BAS and STDIN both have five letters, so a complete listing has the same size under either
  // name, although the bytes differ.
  EXPECT_EQ(sameFile.printer.size(), byName.printer.size());
}

TEST(CommandLineTest, NamesOfAnyLengthAndWithBlanks) {
  TempDir dir;
  const std::string longPath = std::string(70, 'd') + "/" + std::string(70, 'e') + "/long name.bas";
  // Guards the test itself: the path has 70 + 1 + 70 + 1 + 13 = 155 characters, and shortening its
  // parts must not bring it down to 126.
  ASSERT_GT(longPath.size(), 126u);
  dir.Write(longPath, "10 REM THE LONG ONE\r\n");
  // A decoy: a program that cut "my prog.bas" at the blank would find this file and list it
  // without an error.
  dir.Write("my", "10 REM NOT THIS ONE\r\n");
  dir.Write("my prog.bas", "10 REM THE BLANK ONE\r\n");
  std::string shownLong;
  // The listing shows names in capitals. The cast to unsigned char is needed because toupper is
  // undefined for negative values other than EOF.
  for (char c : longPath) shownLong += static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The option as a word after the name, joined to the end of the name, and in front of it with a
  // dash. The joined form must lose its "/p" and still leave the blank in the name alone.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{longPath, "/p"}, {longPath + "/p"}, {"-p", longPath}}) {
    Printed run = Print(dir, words);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.printer, OnePagePrinted(shownLong, {"10 REM THE LONG ONE"}));
    EXPECT_EQ(run.result.output, PrinterRunConsole(shownLong));
  }
  Printed blank = Print(dir, {"my prog.bas", "-p"});
  EXPECT_EQ(blank.result.exitCode, 0);
  EXPECT_EQ(blank.printer, OnePagePrinted("MY PROG.BAS", {"10 REM THE BLANK ONE"}));
  EXPECT_EQ(blank.result.output, PrinterRunConsole("MY PROG.BAS"));
}

TEST(CommandLineTest, PathsAreNeverSearchedForOptions) {
  TempDir dir;
  // Each path, at least in its absolute form, has a part that reads like an option, such as "/w1",
  // "/p", "/h" or "/w32".
  const std::string paths[] = {"w1/x.bas", "p/prog.bas", "b2/h/x.bas", "notes/plan.txt",
                               "proj/w32/x.c"};
  for (const std::string& path : paths) dir.Write(path, "10 REM " + path + "\r\n");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string absolute = dir.path() + "/" + path;
    // The absolute path before and after the option, then the relative one, since a leading slash
    // could make the whole word look like options.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{absolute, "/p"}, {"/p", absolute}, {path, "/p"}}) {
      Printed run = Print(dir, words);
      EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
      // The name is whichever of the two words is not "/p"; the listing is expected to show it as
      // it was given, absolute or relative.
      std::string shown = words.front() == "/p" ? words.back() : words.front();
      for (char& c : shown) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(run.printer, OnePagePrinted(shown, {"10 REM " + path}));
    }
  }
  // Without /p the path asks for no print job: a screen listing, which needs a terminal.
  Printed screen = Print(dir, {"notes/plan.txt"});
  EXPECT_EQ(screen.result.exitCode, 255);
  EXPECT_NE(screen.result.output.find("Device unavailable"), std::string::npos);
  EXPECT_EQ(screen.printer, "");
}

TEST(CommandLineTest, OptionWordsInEveryForm) {
  TempDir dir;
  // The first line has 150 characters, more than the 100 given to /w, so that the option has
  // something to act on.
  dir.Write("x.bas", std::string(150, 'X') + "\r\n20 REM TWO\r\n");
  // The reference has its options joined to the name in one word; the forms below must give the
  // same printer file.
  Printed reference = Print(dir, {"x.bas/p/w100/nol"});
  // An assertion, because comparing with the output of a failed run would prove nothing.
  ASSERT_EQ(reference.result.exitCode, 0);
  // The forms cover dash and slash, capitals, a value joined to its option or in the next word,
  // several options in one word, and "x.bas/w" whose value follows as a word. In the last row
  // empty and blank words must be passed over.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"x.bas", "-w", "100", "-p", "-nol"},
        {"-P", "-W100", "x.bas", "-NOL"},
        {"/W", "100", "/NOL/P", "x.bas"},
        {"x.bas/w", "100", "-p-nol"},
        {"", "x.bas", " ", "/p", "/w100", "/nol", ""}}) {
    Printed run = Print(dir, words);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.printer, reference.printer);
  }
}

TEST(CommandLineTest, HelpVersionAndUnknownWords) {
  TempDir dir;
  dir.Write("x.bas", "10 END\r\n");
  // --help: the usage text, the same wherever the word stands; /h: the DOS help screen.
  ProgramRun key;
  key.input = "k";
  Printed screenHelp = Print(dir, {"/h"}, key);
  // Searching backwards from position 0 can only match at the very start, so the result is 0 when
  // the output begins with this text and npos otherwise.
  EXPECT_EQ(screenHelp.result.output.rfind(
                std::string(kBanner) + "-----------------------HELP TAV Source Lister", 0),
            0u);
  // The usage text is taken from the program rather than written out here; the check of its first
  // line after the loop keeps an empty or wrong text from passing as the reference.
  const std::string expected = Print(dir, {"--help"}).result.output;
  // --help wins over a print job and even over "-x", which without it is refused with exit code 2
  // further down.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"x.bas", "/p", "--help"}, {"-x", "--help", "-p"}}) {
    Printed help = Print(dir, words);
    EXPECT_EQ(help.result.exitCode, 0);
    EXPECT_EQ(help.result.output, expected);
    EXPECT_EQ(help.result.errors, "");
    EXPECT_EQ(help.printer, "");
  }
  EXPECT_EQ(expected.rfind("Usage: tav_lst [FILE...] [OPTION...]\n", 0), 0u);

  // The file and /p are there to show that --version lists nothing, even when a complete print job
  // is given.
  Printed version = Print(dir, {"--version", "x.bas", "/p"});
  EXPECT_EQ(version.result.exitCode, 0);
  EXPECT_EQ(version.result.output, "tav_lst 1.01\n");
  EXPECT_EQ(version.result.errors, "");
  EXPECT_EQ(version.printer, "");

  // "-lcx" begins with the known option lc, but the rest fits nothing, so the word is refused as a
  // whole.
  for (const char* word : {"-x", "-lcx", "--frobnicate"}) {
    SCOPED_TRACE(word);
    Printed unknown = Print(dir, {"x.bas", "/p", word});
    EXPECT_EQ(unknown.result.exitCode, 2);
    // Not even the banner: the words are checked before anything is shown, and the message goes to
    // standard error alone.
    EXPECT_EQ(unknown.result.output, "");
    EXPECT_EQ(unknown.result.errors,
              std::string("tav_lst: unknown option \"") + word +
                  "\"; the options are /h /nol /p /lc /off /w N /b N /m N (or with -), "
                  "--tabs=N, --highlight=WHEN, --paper=NAME, --landscape, --n-up=N, "
                  "--pages=LIST, --help and --version\n");
    EXPECT_EQ(unknown.printer, "");
  }

  // After "--" such words are file names.
  dir.Write("-x", "10 REM DASH\r\n");
  // "-x" is the very word refused above. Only the "--" before it makes it a name, while the /p in
  // front still counts as an option.
  Printed dash = Print(dir, {"/p", "--", "-x"});
  EXPECT_EQ(dash.result.exitCode, 0);
  EXPECT_EQ(dash.printer, OnePagePrinted("-X", {"10 REM DASH"}));
  EXPECT_EQ(dash.result.output, PrinterRunConsole("-X"));
}

// The Unix options: a value not allowed is one line on standard error, exit 2, nothing
// shown or listed, wherever it stands; an allowed one lists as usual.
TEST(CommandLineTest, UnixOptionValuesNotAllowedAreRefused) {
  TempDir dir;
  dir.Write("x.bas", "10 END\r\n");
  // One refused command line and the exact message it must give. The values lie just outside what
  // is allowed where there is a range: 0 and 17 for the tabs from 1 to 16. A missing value and an
  // empty one after "=" are told apart in the wording.
  struct Row {
    std::vector<std::string> words;
    const char* errors;
  } rows[] = {
      {{"x.bas", "/p", "--tabs=0"},
       "tav_lst: the value \"0\" of --tabs is not allowed: --tabs takes a number from 1 to 16\n"},
      {{"--tabs", "17", "x.bas", "/p"},
       "tav_lst: the value \"17\" of --tabs is not allowed: --tabs takes a number from 1 to 16\n"},
      {{"x.bas", "/p", "--tabs"},
       "tav_lst: --tabs without a value is not allowed: --tabs takes a number from 1 to 16\n"},
      {{"x.bas", "--highlight=sometimes", "/p"},
       "tav_lst: the value \"sometimes\" of --highlight is not allowed: --highlight takes auto, "
       "always or never\n"},
      {{"x.bas", "/p", "--paper="},
       "tav_lst: the value \"\" of --paper is not allowed: --paper takes a paper name, such as a4 "
       "or letter\n"},
      {{"x.bas", "/p", "--landscape=no"},
       "tav_lst: the value \"no\" of --landscape is not allowed: --landscape takes no value\n"},
      {{"x.bas", "/p", "--n-up", "3"},
       "tav_lst: the value \"3\" of --n-up is not allowed: --n-up takes 1, 2 or 4\n"},
      {{"x.bas", "/p", "--pages=0"},
       "tav_lst: the value \"0\" of --pages is not allowed: --pages takes pages and ranges "
       "counted from 1, separated by commas: 3,5-7,9- or -2\n"},
      {{"x.bas", "/p", "--pages", "3-2"},
       "tav_lst: the value \"3-2\" of --pages is not allowed: --pages takes pages and ranges "
       "counted from 1, separated by commas: 3,5-7,9- or -2\n"},
      {{"x.bas", "/p", "--pages=x"},
       "tav_lst: the value \"x\" of --pages is not allowed: --pages takes pages and ranges "
       "counted from 1, separated by commas: 3,5-7,9- or -2\n"},
      {{"x.bas", "/p", "--pages="},
       "tav_lst: the value \"\" of --pages is not allowed: --pages takes pages and ranges "
       "counted from 1, separated by commas: 3,5-7,9- or -2\n"},
  };
  // Every row but the wrong value is a complete print job, so an empty printer file shows that the
  // refusal came before any listing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words.back());
    Printed refused = Print(dir, row.words);
    EXPECT_EQ(refused.result.exitCode, 2);
    EXPECT_EQ(refused.result.output, "");
    EXPECT_EQ(refused.result.errors, row.errors);
    EXPECT_EQ(refused.printer, "");
  }
  // Allowed values, anywhere and repeated, written both ways: the listing goes on.
  Printed plain = Print(dir, {"x.bas", "/p"});
  // --highlight and --tabs are given twice with different values, which is allowed. The file has
  // no tabs and the last highlight value is never, so the listing must match the plain one byte
  // for byte.
  Printed chosen = Print(dir, {"--highlight", "always", "x.bas", "--highlight=never", "/p",
                               "--n-up=1", "--tabs", "3", "--tabs=2"});
  EXPECT_EQ(chosen.result.exitCode, 0);
  EXPECT_EQ(chosen.result.errors, "");
  EXPECT_EQ(chosen.result.output, plain.result.output);
  EXPECT_EQ(chosen.printer, plain.printer);
}

// --tabs reaches the listing of every file named, in the printer file's bytes.
TEST(CommandLineTest, TabStopsMoveTabAlignedCodeToItsColumns) {
  TempDir dir;
  // Tabs at the start of a line, between words, two in a row and at the end of a line.
  dir.Write("t.c", "int\tx;\t\t/* x */\r\n\tif (x)\ty();\t\r\n");
  Printed eight = Print(dir, {"t.c", "/lc", "/p", "--tabs=8"});
  EXPECT_EQ(eight.result.exitCode, 0);
  // With stops every 8 columns "int" ends at 3 and x starts at 8; "x;" ends at 10, and the two
  // tabs after it lead to 16 and then 24, where the comment starts.
  EXPECT_EQ(eight.printer,
            OnePagePrinted("T.C", {"int     x;              /* x */", "        if (x)  y();"}));
  Printed four = Print(dir, {"--tabs", "4", "t.c", "/lc", "/p"});
  // With stops every 4 the same line has x at 4 and the comment at 12: from 6 the first tab leads
  // to 8, the second to 12.
  EXPECT_EQ(four.printer, OnePagePrinted("T.C", {"int x;      /* x */", "    if (x)  y();"}));
  Printed design = Print(dir, {"t.c", "/lc", "/p"});
  // Without --tabs a tab gives two blanks wherever it stands, not a move to a stop: x starts at 3
  // + 2 = 5 and the comment at 7 + 4 = 11.
  EXPECT_EQ(design.printer, OnePagePrinted("T.C", {"int  x;    /* x */", "  if (x)  y();"}));
}

TEST(CommandLineTest, NoFileNameShowsThePrompt) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  // Empty words and words of blanks are no file name, so these command lines all count as having
  // none, wherever the option stands.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"/p"}, {"", "/p"}, {"   ", "-p"}, {"-p", ""}}) {
    ProgramRun reply;
    // The answer to the prompt, with the line end that closes it; the output is expected to show
    // it after the arrow.
    reply.input = "ok.bas\r\n";
    Printed run = Print(dir, words, reply);
    EXPECT_EQ(run.result.exitCode, 0);
    // A search instead of a full comparison: only the way from the banner through the prompt to
    // the file's heading matters here, not what the print job writes after it.
    EXPECT_NE(run.result.output.find(
                  std::string(kBanner) +
                  "Enter path and name of the file to be listed, return for Help.\r\n--> ok.bas\r\n"
                  "OK.BAS  12-22-1991 09:05:07\r\n"),
              std::string::npos)
        << run.result.output;
  }
}

}  // namespace
}  // namespace tav::testing
