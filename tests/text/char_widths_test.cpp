// The built-in width table against the C library's wcwidth in the C.UTF-8 locale, for
// every code point: the table is generated from it (tools/gen_char_widths.py) and must
// not go stale.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

#include "text/utf8_text.h"

namespace tav {
namespace {

TEST(CharWidthsTest, MatchesWcwidthInCUtf8ForEveryCodePoint) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = saved != nullptr ? saved : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int mismatches = 0;
  for (char32_t code = 0x80; code < 0x110000 && mismatches < 10; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // no character: never decoded
    const int expected = wcwidth(static_cast<wchar_t>(code));
    const int width = CodePointWidth(code);
    const bool printable = CodePointPrintable(code);
    if ((expected < 0) == printable || (expected >= 0 && width != expected) ||
        (expected < 0 && width != 1)) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(code) << ": wcwidth " << expected
                    << ", table " << width << (printable ? "" : " (unprintable)");
      ++mismatches;
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace tav
