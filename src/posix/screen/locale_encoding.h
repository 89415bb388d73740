// The encoding of the user's terminal, as the locale tells it.
#pragma once

namespace tav {

// Whether the user's locale encodes characters as UTF-8.
bool LocaleIsUtf8();

}  // namespace tav
