/*
 * Asks the user's locale how text is encoded, through locale objects built from the environment,
 * so the process's global locale stays as it is. LocaleIsUtf8 frees its object after one look;
 * LocaleByteOf keeps one and converts characters through it.
 */
#include "posix/screen/locale_encoding.h"

#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>
#include <wchar.h>

#include <cstring>
#include <initializer_list>

namespace tav {
namespace {

bool NameSaysUtf8(const char* name) {
  if (name == nullptr) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (strncasecmp(p, "utf-8", 5) == 0 || strncasecmp(p, "utf8", 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool LocaleIsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
  }
  // A locale that is not installed: its name still tells the terminal's encoding.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // The first variable that is set and not empty decides alone, even when a later one names
    // UTF-8.
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') return NameSaysUtf8(value);
  }
  return false;
}

unsigned char LocaleByteOf(char32_t code) {
  // The user's locale, taken once; kept for the run.
  static const locale_t locale = [] {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0) &&
        std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) {
      freelocale(user);
      user = static_cast<locale_t>(0);
    }
    return user;
  }();
  if (locale == static_cast<locale_t>(0) || code < 0xA0) return 0;
  // wcrtomb converts by the calling thread's locale, so that is switched for this one call and put
  // back before the result is judged.
  const locale_t previous = uselocale(locale);
  char bytes[MB_LEN_MAX];
  mbstate_t state{};
  // A character the set lacks gives a length of (size_t)-1, which ends as 0 below; in ISO 8859-1,
  // U+00E9 gives the one byte 0xE9.
  const std::size_t length = wcrtomb(bytes, static_cast<wchar_t>(code), &state);
  uselocale(previous);
  if (length != 1 || static_cast<unsigned char>(bytes[0]) < 0xA0) return 0;
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace tav
