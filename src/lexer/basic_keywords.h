// The words the BASIC lexer knows: the statements, functions and operators of the classic
// Microsoft dialects (8K BASIC to GW-BASIC), each with what it means for the words after it.
#pragma once

#include <array>

#include "lexer/keyword_set.h"

namespace tav::lexing {

enum BasicRole : std::uint8_t {
  kBasicKeyword,
  kJumpKeyword,  // a line number may follow: RESTORE, RESUME, RETURN, RUN
  kListKeyword,  // line numbers separated by commas may follow: GOTO, GOSUB
  kThenKeyword,  // a line number or a statement follows: THEN, ELSE
  kRemKeyword,   // a comment to the end of the line
  kDataKeyword,  // items up to the next ':', plain but their strings
  kGoKeyword,    // GO TO, GO SUB
  kFnKeyword,    // FN, also at the start of a name: FNA is FN and the user's A
};

// clang-format off
inline constexpr std::array<KeywordEntry, 182> kBasicKeywordList = {{
    {"ABS"},       {"AND"},      {"APPEND"},   {"AS"},        {"ASC"},      {"ATN"},
    {"AUTO"},      {"BASE"},     {"BEEP"},     {"BLOAD"},     {"BSAVE"},    {"CALL"},
    {"CDBL"},      {"CHAIN"},    {"CHDIR"},    {"CHR$"},      {"CINT"},     {"CIRCLE"},
    {"CLEAR"},     {"CLOAD"},    {"CLOSE"},    {"CLS"},       {"COLOR"},    {"COM"},
    {"COMMON"},    {"CONT"},     {"COS"},      {"CSAVE"},     {"CSNG"},     {"CSRLIN"},
    {"CVD"},       {"CVI"},      {"CVS"},      {"DATA", kDataKeyword},      {"DATE$"},
    {"DEF"},       {"DEFDBL"},   {"DEFINT"},   {"DEFSNG"},    {"DEFSTR"},   {"DELETE"},
    {"DIM"},       {"DRAW"},     {"EDIT"},     {"ELSE", kThenKeyword},      {"END"},
    {"ENVIRON"},   {"ENVIRON$"}, {"EOF"},      {"EQV"},       {"ERASE"},    {"ERDEV"},
    {"ERDEV$"},    {"ERL"},      {"ERR"},      {"ERROR"},     {"EXP"},      {"FIELD"},
    {"FILES"},     {"FIX"},      {"FN", kFnKeyword},          {"FOR"},      {"FRE"},
    {"GET"},       {"GO", kGoKeyword},          {"GOSUB", kListKeyword},    {"GOTO", kListKeyword},
    {"HEX$"},      {"IF"},       {"IMP"},      {"INKEY$"},    {"INP"},      {"INPUT"},
    {"INPUT$"},    {"INSTR"},    {"INT"},      {"IOCTL"},     {"IOCTL$"},   {"KEY"},
    {"KILL"},      {"LCOPY"},    {"LEFT$"},    {"LEN"},       {"LET"},      {"LINE"},
    {"LIST"},      {"LLIST"},    {"LOAD"},     {"LOC"},       {"LOCATE"},   {"LOF"},
    {"LOG"},       {"LPOS"},     {"LPRINT"},   {"LSET"},      {"MERGE"},    {"MID$"},
    {"MKD$"},      {"MKDIR"},    {"MKI$"},     {"MKS$"},      {"MOD"},      {"MOTOR"},
    {"NAME"},      {"NEW"},      {"NEXT"},     {"NOT"},       {"NULL"},     {"OCT$"},
    {"OFF"},       {"ON"},       {"OPEN"},     {"OPTION"},    {"OR"},       {"OUT"},
    {"OUTPUT"},    {"PAINT"},    {"PALETTE"},  {"PCOPY"},     {"PEEK"},     {"PEN"},
    {"PLAY"},      {"PMAP"},     {"POINT"},    {"POKE"},      {"POS"},      {"PRESET"},
    {"PRINT"},     {"PSET"},     {"PUT"},      {"RANDOMIZE"}, {"READ"},     {"REM", kRemKeyword},
    {"RENUM"},     {"RESET"},    {"RESTORE", kJumpKeyword},   {"RESUME", kJumpKeyword},
    {"RETURN", kJumpKeyword},    {"RIGHT$"},   {"RMDIR"},     {"RND"},      {"RSET"},
    {"RUN", kJumpKeyword},       {"SAVE"},     {"SCREEN"},    {"SEG"},      {"SGN"},
    {"SHELL"},     {"SIN"},      {"SOUND"},    {"SPACE$"},    {"SPC"},      {"SQR"},
    {"STEP"},      {"STICK"},    {"STOP"},     {"STR$"},      {"STRIG"},    {"STRING$"},
    {"SWAP"},      {"SYSTEM"},   {"TAB"},      {"TAN"},       {"THEN", kThenKeyword},
    {"TIME$"},     {"TIMER"},    {"TO"},       {"TROFF"},     {"TRON"},     {"USING"},
    {"USR"},       {"VAL"},      {"VARPTR"},   {"VARPTR$"},   {"VIEW"},     {"WAIT"},
    {"WEND"},      {"WHILE"},    {"WIDTH"},    {"WINDOW"},    {"WRITE"},    {"XOR"},
}};
// clang-format on

inline constexpr KeywordSet<kBasicKeywordList.size(), LongestOf(kBasicKeywordList), true>
    kBasicKeywords(kBasicKeywordList);

}  // namespace tav::lexing
