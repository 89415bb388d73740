/*
 * Checks the classes a Lexer gives each byte of a line of C or BASIC, against tables that show the
 * expected class as a letter under each character. The two parameterized suites hand every table
 * row to ExpectClasses, which expands the row's text for each encoding, feeds the lines in order
 * to one lexer and compares the letters. Line order matters, because a comment, string or
 * directive left open on one line decides how the next is read. The last two tests drive the lexer
 * through ClassesOf to check that carried state: Restart drops it, an empty line keeps it.
 */
#include "lexer/lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/class_letter.h"
#include "text/highlight.h"

namespace tav {
namespace {

// A case is a few lines, each followed by its classes, one letter under each character:
// ' ' or '.' plain, K keyword, C comment, S string, N line number. An '@' in a line stands
// for a letter of 128 or more: each case runs once for every encoding below, and all the
// bytes of that letter must take the class under the '@'.
struct LexCase {
  // Becomes part of the test's name through NameOf, so within one table it must be unique and hold
  // only characters GoogleTest accepts there, which excludes blanks and hyphens.
  const char* name;
  // The views own nothing. They point at string literals, which live as long as the program, so
  // the copies GoogleTest makes of a case stay valid; a view of a temporary string would dangle.
  std::vector<std::string_view> rows;  // text, classes, text, classes, ...
};

struct Encoding {
  const char* name;
  // One to three bytes, so a line's length in bytes differs between encodings while its row in the
  // table stays the same.
  std::string_view letter;
};

// The plain "e" makes each expectation hold for ordinary letters too: "do@" must be no keyword as
// "doe" either. The other entries consist of bytes of 128 or more, which are negative where char
// is signed. The last one, 0x82, is not valid UTF-8 on its own, so a lexer that insisted on
// decoding characters would stumble over it.
const Encoding kEncodings[] = {
    {"ASCII", "e"},
    {"UTF-8", "\xC3\xA9"},                  // é
    {"UTF-8 three bytes", "\xE2\x94\x80"},  // ─
    {"code page 437", "\x82"},              // é
};

// The '.' given here has to be the same one ExpectClasses puts in place of blanks in the expected
// rows, or plain text would never compare equal.
char LetterOf(Highlight h) {
  return tav::testing::ClassLetter(h, '.');
}

// Lexes the case's lines in turn with one lexer, in every encoding, and compares each
// line's classes whole.
void ExpectClasses(SourceLanguage language, const LexCase& lexCase) {
  // An odd count would make the loop below read rows[row + 1] past the end. A failed ASSERT
  // returns from this function, so the remaining encodings are skipped as well.
  ASSERT_EQ(lexCase.rows.size() % 2, 0u) << "a line without its classes";
  for (const Encoding& encoding : kEncodings) {
    // Failure messages quote the row with its '@', which reads the same for every encoding; this
    // trace tells which one failed.
    SCOPED_TRACE(encoding.name);
    // A new lexer for each encoding, since a case may end inside an open comment. It is shared by
    // all lines of the case, so that such a state carries from row to row.
    Lexer lexer(language);
    for (std::size_t row = 0; row < lexCase.rows.size(); row += 2) {
      const std::string_view pattern = lexCase.rows[row];
      const std::string_view letters = lexCase.rows[row + 1];
      // Has to come before the loop, which indexes both rows by the length of the first.
      ASSERT_EQ(pattern.size(), letters.size()) << "classes not under the line: " << pattern;
      std::string text;
      std::string expected;
      for (std::size_t k = 0; k < pattern.size(); ++k) {
        // The rows may mark a plain character by a blank or a '.'; both become '.', the form the
        // actual classes are written in.
        const char want = letters[k] == ' ' ? '.' : letters[k];
        const std::string_view put = pattern[k] == '@' ? encoding.letter : pattern.substr(k, 1);
        text += put;
        // The class is repeated for each byte put into the text, which keeps both strings equally
        // long. With the three-byte letter, "tw@" over "CCC" gives five bytes and expects "CCCCC".
        expected.append(put.size(), want);
      }
      // Room after the line that must stay untouched.
      std::vector<Highlight> classes(text.size() + 8, static_cast<Highlight>(0xEE));
      // The lexer gets only a pointer for its output, so the vector must hold at least one element
      // for each byte of the text.
      lexer.ClassifyLine(text, classes.data());
      std::string actual;
      for (std::size_t k = 0; k < text.size(); ++k) actual += LetterOf(classes[k]);
      // Comparing whole strings shows the full row of letters on a failure, and EXPECT lets the
      // lines after it run too.
      EXPECT_EQ(actual, expected) << "line: " << pattern;
      // Covers the 8 extra elements, which still hold the 0xEE fill unless the lexer wrote beyond
      // the last byte.
      for (std::size_t k = text.size(); k < classes.size(); ++k) {
        ASSERT_EQ(classes[k], static_cast<Highlight>(0xEE)) << "written past the line";
      }
    }
  }
}

// The case's name in the test's listing, not its bytes.
void PrintTo(const LexCase& lexCase, std::ostream* out) {
  *out << lexCase.name;
}

std::string NameOf(const ::testing::TestParamInfo<LexCase>& info) {
  return info.param.name;
}

// clang-format off
const LexCase kCCases[] = {
    {"BlockCommentOverThreeLines", {
        R"(int a; /* one)",
        R"(KKK .. CCCCCC)",
        R"(  tw@)",
        R"(CCCCC)",
        R"(three */ int b;)",
        R"(CCCCCCCC KKK ..)"}},
    {"BlockCommentOpenedAfterCodeClosesBeforeCode", {
        R"(x = 1; /* a */ y = /* b@)",
        R"(. . .. CCCCCCC . . CCCCC)",
        R"(c */ return 0;)",
        R"(CCCC KKKKKK ..)"}},
    {"LineCommentWithBackslashAtTheEnd", {
        R"(// n@te \)",
        R"(CCCCCCCCC)",
        R"(int still comment;)",
        R"(CCCCCCCCCCCCCCCCCC)",
        R"(int x; // \ not at the end)",
        R"(KKK .. CCCCCCCCCCCCCCCCCCC)",
        R"(int y;)",
        R"(KKK ..)"}},
    {"BackslashBeforeTrailingBlanksStillJoins", {
        R"(// note \  )",
        R"(CCCCCCCCCCC)",
        R"(int z;)",
        R"(CCCCCC)"}},
    {"StringWithEscapedQuote", {
        R"(s = "say \"hi@\" /* no */"; int n;)",
        R"(. . SSSSSSSSSSSSSSSSSSSSSS. KKK ..)"}},
    {"StringContinuedByBackslash", {
        R"(p = "first \)",
        R"(. . SSSSSSSS)",
        R"(caf@ int" + 1; int q;)",
        R"(SSSSSSSSS . .. KKK ..)"}},
    {"StringWithoutBackslashEndsWithItsLine", {
        R"(x = "open@)",
        R"(. . SSSSSS)",
        R"(int y;)",
        R"(KKK ..)"}},
    {"CharacterLiterals", {
        R"(c = '"'; int d = '\''; if (c == '/') {})",
        R"(. . SSS. KKK . . SSSS. KK .. .. SSS. ..)"}},
    {"CharacterLiteralContinuedByBackslash", {
        R"(c = '\)",
        R"(. . SS)",
        R"(n'; int e;)",
        R"(SS. KKK ..)"}},
    {"PrefixedLiterals", {
        R"(w = L"w@de"; u = u8"x"; c = U'x'; Lx = 1;)",
        R"(. . SSSSSSS. . . SSSSS. . . SSSS. .. . ..)"}},
    {"IncludeWithAngleBrackets", {
        R"(#include <std@o.h>)",
        R"(KKKKKKKK SSSSSSSSS)",
        R"(  #  include "l@cal.h")",
        R"(  KKKKKKKKKK SSSSSSSSS)",
        R"(int less = a < b && c > d;)",
        R"(KKK .... . . . . .. . . ..)"}},
    {"DirectiveNames", {
        R"(#define LIMIT 10)",
        R"(KKKKKKK ..... ..)",
        R"(#if defined(X) && X > 0)",
        R"(KKK .......... .. . . .)",
        R"(#pragma once)",
        R"(KKKKKKK ....)",
        R"(#endif /* X */)",
        R"(KKKKKK CCCCCCC)",
        R"(#defin@d x # y ## z)",
        R"(K....... . . . .. .)"}},
    {"CommentBeforeDirective", {
        R"(/* c */ #define X 1)",
        R"(CCCCCCC KKKKKKK . .)"}},
    {"DirectiveContinuedByBackslash", {
        R"(#define NAME(x) \)",
        R"(KKKKKKK ....... .)",
        R"(  #x " " do { int t; } while (0) \)",
        R"(  .. SSS KK . KKK .. . KKKKK ... .)",
        R"(  #x /* a)",
        R"(  .. CCCC)",
        R"(  b */ #y)",
        R"(CCCCCC ..)",
        R"(#endif)",
        R"(KKKKKK)"}},
    {"DirectiveGoesOnThroughContinuedLiteralsAndComments", {
        R"(#define TEXT "one \)",
        R"(KKKKKKK .... SSSSSS)",
        R"(tw@" /* c */ \)",
        R"(SSSS CCCCCCC .)",
        R"(  #x /* open)",
        R"(  .. CCCCCCC)",
        R"(  close */ \)",
        R"(CCCCCCCCCC .)",
        R"(  #x // and \)",
        R"(  .. CCCCCCCC)",
        R"(  more)",
        R"(CCCCCC)",
        R"(#x)",
        R"(K.)"}},
    {"KeywordsAreWholeWords", {
        R"(int int_max = sizeof(x) + ifx + do@ + _if;)",
        R"(KKK ....... . KKKKKK... . ... . ... . ....)",
        R"(@int x; unsigned long long y; break;)",
        R"(.... .. KKKKKKKK KKKK KKKK .. KKKKK.)"}},
    {"KeywordsOfC99ToC23", {
        R"(_Bool a; _Static_assert(1, ""); alignas(8) bool b = true;)",
        R"(KKKKK .. KKKKKKKKKKKKKK... SS.. KKKKKKK... KKKK . . KKKK.)",
        R"(constexpr auto p = nullptr; static_assert(false); typeof(p) q;)",
        R"(KKKKKKKKK KKKK . . KKKKKKK. KKKKKKKKKKKKK.KKKKK.. KKKKKK... ..)",
        R"(thread_local _BitInt(7) r; typeof_unqual(r) s; restrict inline)",
        R"(KKKKKKKKKKKK KKKKKKK... .. KKKKKKKKKKKKK... .. KKKKKKKK KKKKKK)"}},
    {"NumbersWithSuffixesAreOneToken", {
        R"(long a = 10UL + 0x1Fu + 0x1p-3;)",
        R"(KKKK . . .... . ..... . .......)",
        R"(double b = 1.5e-3f, c = .5e+1, d = 2.0if;)",
        R"(KKKKKK . . ........ . . ...... . . ......)",
        R"(int e = 1'000'000 + 0b1010'1010; char f = 'x';)",
        R"(KKK . . ......... . ............ KKKK . . SSS.)"}},
    {"SlashesThatAreNoComment", {
        R"(a = b / c; d = e /f/ g; /**/ int h;)",
        R"(. . . . .. . . . ... .. CCCC KKK ..)"}},
    {"FormFeedIsABlank", {
        "\f#define X 1",
        " KKKKKKK . .",
        "int\fy;",
        "KKK ..",
    }},
};

// Numbers are N only where they name a line: at the start of a line or after words such as THEN,
// ELSE and GOTO. In "41 ON K GOSUB 10: PRINT 20, 30" the 10 is N, but the colon ends the list, so
// 20 and 30 are plain. Several rows pair a keyword with a near miss: "REMARKS ON THE GAME" is a
// comment, while "REMAINING = 5" is a variable.
const LexCase kBasicCases[] = {
    {"RemComment", {
        R"(10 REM X@)",
        R"(NN CCCCCC)"}},
    {"RemAfterColonButNotInString", {
        R"(20 PRINT "A:REM":REM B@)",
        R"(NN KKKKK SSSSSSS.CCCCCC)"}},
    {"ThenAndElseLineNumbers", {
        R"(30 IF X THEN 100 ELSE 200)",
        R"(NN KK . KKKK NNN KKKK NNN)"}},
    {"OnGotoList", {
        R"(40 ON K GOTO 10,20, 30)",
        R"(NN KK . KKKK NN.NN. NN)",
        R"(41 ON K GOSUB 10: PRINT 20, 30)",
        R"(NN KK . KKKKK NN. KKKKK ... ..)"}},
    {"UnclosedStringEndsWithItsLine", {
        R"(50 PRINT "UNCLOS@D)",
        R"(NN KKKKK SSSSSSSSS)",
        R"(60 PRINT X)",
        R"(NN KKKKK .)"}},
    {"KeywordsAreWholeWords", {
        R"(70 X = LANDAR@A + FORM + COST_TO_PLANT + A.TO + PRINT@)",
        R"(NN . . ........ . .... . ............. . .... . ......)"}},
    {"TypeSuffixes", {
        R"(80 A$ = LEFT$(B$, 2) + CHR$(65) + MID$(C$, 1, 1) + STR$(X%))",
        R"(NN .. . KKKKK.... .. . KKKK.... . KKKK.... .. .. . KKKK....)",
        R"(81 LEFT = 1: CHR$ = INSTR(A$, "@"))",
        R"(NN .... . .. KKKK . KKKKK.... SSS.)"}},
    {"ApostropheComment", {
        R"(90 ' comm@nt)",
        R"(NN CCCCCCCCC)",
        R"(91 PRINT X ' REM "x)",
        R"(NN KKKKK . CCCCCCCC)"}},
    {"AnyCase", {
        R"(100 print x: goto 10 : Return)",
        R"(NNN KKKKK .. KKKK NN . KKKKKK)"}},
    {"JumpKeywords", {
        R"(110 GOSUB 500: RETURN 120: RESTORE 900: RESUME 130: RUN 10)",
        R"(NNN KKKKK NNN. KKKKKK NNN. KKKKKKK NNN. KKKKKK NNN. KKK NN)",
        R"(111 ON ERROR GOTO 900: RESUME NEXT: GO TO 10: GO SUB 20)",
        R"(NNN KK KKKKK KKKK NNN. KKKKKK KKKK. KK KK NN. KK KKK NN)",
        R"(112 PRINT 100; X, 200: SUB = 5: TO = 6)",
        R"(NNN KKKKK .... .. .... ... . .. KK . .)"}},
    {"LineNumberAfterBlanks", {
        R"(   120 END)",
        R"(   NNN KKK)",
        R"(PRINT 5)",
        R"(KKKKK .)"}},
    {"DataItemsArePlainButStrings", {
        R"(130 DATA PRINT, "A@", 'Q, 12: REM D)",
        R"(NNN KKKK ...... SSSS. ... ... CCCCC)",
        R"(131 X = 1: DATA 5, GOTO 10)",
        R"(NNN . . .. KKKK .. .... ..)"}},
    {"UserFunctions", {
        R"(140 DEF FNA(X) = X * 2: Y = FNA(3) + FN B@(1))",
        R"(NNN KKK KK.... . . . .. . . KK.... . KK .....)"}},
    {"CodeWithoutBlanks", {
        R"(150 FOR I=1TO8:IF C1>=1ANDC1<9 THEN 4850)",
        R"(NNN KKK ...KK..KK .....KKK.... KKKK NNNN)",
        R"(151 IF X=1THEN300 ELSE GOTO400: FOR J=1 TO 22STEP3)",
        R"(NNN KK ...KKKKNNN KKKK KKKKNNN. KKK ... KK ..KKKK.)",
        R"(152PRINTX: X=1E5+1ELSE)",
        R"(NNNKKKKK.. .......KKKK)"}},
    {"RemGluedToItsText", {
        R"(160 REMARKS ON THE GAME)",
        R"(NNN CCCCCCCCCCCCCCCCCCC)",
        R"(161 REMAINING = 5: REMAINS(2) = 1)",
        R"(NNN ......... . .. .......... . .)",
        R"(162 X = 1: REM*** A)",
        R"(NNN . . .. CCCCCCCC)",
        R"(163 IF X THEN REM WHY)",
        R"(NNN KK . KKKK CCCCCCC)"}},
    {"FileNumbers", {
        R"(170 PRINT#1, A$: PRINT # 2, B: CLOSE #1: OPEN "O", # 3, "F")",
        R"(NNN KKKKK... ... KKKKK . .. .. KKKKK ... KKKK SSS. . .. SSS)"}},
    {"AnnotatedHashComments", {
        R"(     # note: print th@s)",
        R"(     CCCCCCCCCCCCCCCCCC)",
        R"(180 x = 1   # why 'so')",
        R"(NNN . . .   CCCCCCCCCC)",
        R"(   goto 1140  # skip)",
        R"(   KKKK NNNN  CCCCCC)",
        R"(190  # start)",
        R"(NNN  CCCCCCC)"}},
    {"NumbersArePlain", {
        R"(200 X = 1E5 + &HFF + 2.5D-3 + .5 + 7#)",
        R"(NNN . . ... . .... . ...... . .. . ..)"}},
    {"StringsEndAtTheNextQuote", {
        R"(210 PRINT "A""B@" "GOTO 10")",
        R"(NNN KKKKK SSSSSSS SSSSSSSSS)"}},
};
// clang-format on

class CLexerTest : public ::testing::TestWithParam<LexCase> {};
// A fixture of its own for each language keeps the tables apart, so both may contain a case named
// KeywordsAreWholeWords.
class BasicLexerTest : public ::testing::TestWithParam<LexCase> {};

TEST_P(CLexerTest, Classes) {
  ExpectClasses(SourceLanguage::kC, GetParam());
}
TEST_P(BasicLexerTest, Classes) {
  ExpectClasses(SourceLanguage::kBasic, GetParam());
}

// The prefix may be the same for both suites because the fixture's name is part of the full test
// name, as in Cases/CLexerTest.Classes/DirectiveNames.
INSTANTIATE_TEST_SUITE_P(Cases, CLexerTest, ::testing::ValuesIn(kCCases), NameOf);
INSTANTIATE_TEST_SUITE_P(Cases, BasicLexerTest, ::testing::ValuesIn(kBasicCases), NameOf);

// Advances the lexer's carried state as a side effect, and some callers below want only that and
// drop the result. The buffer is exactly as long as the text, so an empty text passes an empty
// vector's data, which may be null, and returns "".
std::string ClassesOf(Lexer& lexer, std::string_view text) {
  std::vector<Highlight> classes(text.size());
  lexer.ClassifyLine(text, classes.data());
  std::string letters;
  for (Highlight h : classes) letters += LetterOf(h);
  return letters;
}

TEST(LexerTest, RestartForgetsACarriedComment) {
  // Each opening leaves a different state behind: a block comment, then a line comment, a string
  // and a directive, each continued by a backslash.
  for (std::string_view opening : {"/* open", "// on \\", "\"on \\", "#define X \\"}) {
    SCOPED_TRACE(opening);
    Lexer lexer(SourceLanguage::kC);
    ClassesOf(lexer, opening);
    lexer.Restart();
    EXPECT_EQ(ClassesOf(lexer, "#if x"), "KKK..");
  }
}

TEST(LexerTest, AnEmptyLineKeepsTheCarriedState) {
  Lexer lexer(SourceLanguage::kC);
  ClassesOf(lexer, "/* open");
  EXPECT_EQ(ClassesOf(lexer, ""), "");
  EXPECT_EQ(ClassesOf(lexer, "*/ int"), "CC.KKK");
}

}  // namespace
}  // namespace tav
