// The words the C lexer knows: the keywords of C89 to C23 and the preprocessor's directive
// names (the standard's and the common extensions').
#pragma once

#include <array>

#include "lexer/keyword_set.h"

namespace tav::lexing {

// clang-format off
inline constexpr std::array<KeywordEntry, 59> kCKeywordList = {{
    // C89
    {"auto"},      {"break"},    {"case"},     {"char"},     {"const"},    {"continue"},
    {"default"},   {"do"},       {"double"},   {"else"},     {"enum"},     {"extern"},
    {"float"},     {"for"},      {"goto"},     {"if"},       {"int"},      {"long"},
    {"register"},  {"return"},   {"short"},    {"signed"},   {"sizeof"},   {"static"},
    {"struct"},    {"switch"},   {"typedef"},  {"union"},    {"unsigned"}, {"void"},
    {"volatile"},  {"while"},
    // C99
    {"inline"},    {"restrict"}, {"_Bool"},    {"_Complex"}, {"_Imaginary"},
    // C11
    {"_Alignas"},  {"_Alignof"}, {"_Atomic"},  {"_Generic"}, {"_Noreturn"},
    {"_Static_assert"},          {"_Thread_local"},
    // C23
    {"alignas"},   {"alignof"},  {"bool"},     {"constexpr"}, {"false"},   {"nullptr"},
    {"static_assert"},           {"thread_local"},           {"true"},     {"typeof"},
    {"typeof_unqual"},           {"_BitInt"},  {"_Decimal32"}, {"_Decimal64"},
    {"_Decimal128"},
}};
// clang-format on

inline constexpr KeywordSet<kCKeywordList.size(), LongestOf(kCKeywordList), false> kCKeywords(
    kCKeywordList);

enum CDirectiveRole : std::uint8_t {
  kDirective,
  kHeaderDirective,  // a header name in <...> follows
};

// clang-format off
inline constexpr std::array<KeywordEntry, 22> kCDirectiveList = {{
    {"define"},  {"undef"},    {"include", kHeaderDirective},      {"embed", kHeaderDirective},
    {"if"},      {"ifdef"},    {"ifndef"},  {"elif"},   {"elifdef"}, {"elifndef"},
    {"else"},    {"endif"},    {"line"},    {"error"},  {"warning"}, {"pragma"},
    {"include_next", kHeaderDirective},     {"import", kHeaderDirective},
    {"ident"},   {"sccs"},     {"assert"},  {"unassert"},
}};
// clang-format on

inline constexpr KeywordSet<kCDirectiveList.size(), LongestOf(kCDirectiveList), false> kCDirectives(
    kCDirectiveList);

}  // namespace tav::lexing
