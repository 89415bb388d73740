/*
 * Holds the whole --help screen as one raw string literal, fixed at compile time, and hands it out
 * through a single accessor. Nothing in the text is computed: the defaults, ranges and exit codes
 * are typed in, so a change to an option's behaviour has to be repeated here by hand. In the raw
 * literal, blanks and line breaks count exactly as written, and a backslash would print as itself.
 * The text starts right after the opening parenthesis, so no empty line comes first, and its last
 * line ends in LF before the closing one. A parenthesis followed directly by a double quote inside
 * the text would end the literal early.
 */
#include "front/usage.h"

namespace tav {

// Kept in step with the manual page: the usage_text test checks that every option and
// every environment variable the manual names is here, and the width of every line.
constexpr std::string_view kUsage =
    R"(Usage: tav_lst [FILE...] [OPTION...]
       tav_lst --help | --version
List BASIC and C sources in numbered pages, with the nesting level of each
line, on the terminal or on the printer. Files and options may come in any
order; each FILE is a listing of its own. A FILE of - is standard input; with
no FILE the program asks for one.

Options, in upper or lower case, each written with / or with -:
  /p, -p           list on the printer instead of the terminal
  /lc, -lc         split long lines at the delimiters of C (default: BASIC)
  /nol, -nol       leave out the line and level numbers (default: shown)
  /off, -off       no indentation of a split line's rest (default: indented)
  /w N, -w N       line width, margin and numbers included
                   (default: 80; 78 with /p; at most 255 on the printer)
  /b N, -b N       page length in lines, header included, at least 10
                   (default: 20; 55 with /p)
  /m N, -m N       left margin (default: 0; 10 with /p)
  /h, -h           show the help screen of the DOS version, wait for a key
  --help           show this text
  --version        show the version: tav_lst 1.01
  --               take every later word as a FILE

Unix options, anywhere among the words, each also written --name VALUE (the
value as the next word); the last of each counts:
  --tabs=N         a tab moves the text to the next multiple of N columns,
                   N from 1 to 16 (default: a tab is two blanks)
  --highlight=WHEN auto, always or never (default: auto): keywords, comments,
                   strings and BASIC line numbers set apart; on a terminal
                   with colours bold, green, magenta and underlined, in a
                   PDF bold, oblique, bold oblique and underlined; never in
                   the printer file, raw or text jobs or standard output.
                   Turn it off with --highlight=never; NO_COLOR turns off
                   the colours only (--highlight=always keeps them)
  --paper=NAME     the paper of a PDF: a4, letter, legal, a3, ... (default:
                   PAPERSIZE, /etc/papersize, or the print job's media)
  --landscape      a PDF's sheets turned (default: portrait)
  --n-up=N         1, 2 or 4 pages on each PDF sheet (default: 1)
  --pages=LIST     only these pages go to the printer or the screen, such as
                   7, 2-5, 9- or -2, separated by commas (default: all)

Environment:
  TAV_LST_PRN      the printer for /p: a file or device path, or - for
                   standard output; a name ending in .pdf gets a PDF
                   (unset or empty: the CUPS print spooler)
  TAV_LST_FORMAT   raw, text or pdf: the kind of the print job
                   (unset or empty: what the printer calls for)
  LPDEST, PRINTER  the CUPS destination for /p (unset: the default one)
  PAPERSIZE, PAPERCONF  the paper of a PDF file, for libpaper: a paper name
                   (a4, letter), or the file that holds one (/etc/papersize)
  NO_COLOR         set and not empty: no colours on the terminal (bold and
                   underline stay)
  TZ               the time zone of the dates in the page header
  TERM             the terminal type, for drawing on the terminal

Exit status:
  0    the listing is complete; or help, --version, "ERROR 2:", or Ctrl-C at
       the prompt or at a pause
  2    an unknown option word, a value not allowed, an unknown paper, or an
       unknown TAV_LST_FORMAT: nothing listed
  255  a failure stopped the program, or the console could not be written
  141  the reader of standard output went away (SIGPIPE)
  128+N  signal N ended the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT)

Examples:
  tav_lst prog.bas                     page through a BASIC program
  tav_lst prog.c /lc /p --n-up=2       print a C source, two pages a sheet
  tav_lst prog.c /lc /p --tabs=8       with tab stops every 8 columns
  tav_lst prog.bas /p --pages=7,12-    print page 7 and pages 12 on again
  TAV_LST_PRN=prog.pdf tav_lst prog.bas /p --paper=letter --landscape

The manual page tells the whole story: man tav_lst
)";

// The constant has internal linkage, so other source files reach the text through this function,
// and a change of wording recompiles this file alone. The view points into the literal's static
// storage: it stays valid until the program ends, and the caller has nothing to free.
std::string_view UsageText() {
  // Copies a pointer and a length, not the text. The length was counted up to the literal's first
  // zero byte, so a zero byte put into the text would cut off all that follows it. The final LF is
  // part of that length, so a caller that writes the view as it is needs no newline of its own.
  return kUsage;
}

}  // namespace tav
