// The input file on POSIX: names as they are, matched case-insensitively when the name as
// typed does not exist, since DOS names are.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace tav {

// The existing path whose components match `name`'s case-insensitively (an exact match
// first, else the first match in byte order), or nothing.
std::optional<std::string> ResolveCaseInsensitive(const std::string& name);

// Opens `name` for reading ("-" is standard input); throws Failure with the message of the
// cause. `readsStandardInput`, if given, tells whether the file opened is standard input.
std::unique_ptr<InputFile> OpenInputFile(std::string_view name, bool* readsStandardInput = nullptr);

}  // namespace tav
