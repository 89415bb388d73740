/*
 * Asks the C library for the character set of the environment's locale, without changing the
 * process's own, and falls back on the variables' text when that locale can't be loaded.
 */
#include "posix/screen/locale_encoding.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>

#include <cstring>
#include <initializer_list>

namespace tav {
namespace {

bool NameSaysUtf8(const char* name) {
  if (name == nullptr) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    // Matches anywhere in the name, so "en_US.UTF-8" and "de_DE.utf8@euro" both pass.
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
    const char* value = getenv(variable);
    // The first variable that isn't empty decides, even if a later one names UTF-8.
    if (value != nullptr && *value != '\0') return NameSaysUtf8(value);
  }
  return false;
}

}  // namespace tav
