// The Unix options of the command line (--tabs, --highlight, --paper, --landscape, --n-up,
// --pages): no part of the DOS option text; each may come anywhere, and the last one counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_settings.h"
#include "platform/devices.h"

namespace tav {

// What the Unix options chose; the defaults where none was given.
struct UnixOptions {
  int tabStops = 0;              // --tabs; 0: the design's blanks
  std::vector<PageRange> pages;  // --pages; empty: every page
  DeviceOptions deviceOptions;   // --highlight, --paper, --landscape, --n-up
};

// How a word names a Unix option.
struct UnixOptionWord {
  bool known = false;       // one of the options above
  bool wantsValue = false;  // written without "=" by an option that takes one: the next word
};

// Whether `word` is a Unix option ("--tabs=4", "--tabs", "--landscape") and whether its
// value is the next word.
UnixOptionWord ReadUnixOptionWord(std::string_view word);

// Applies the option `word` (as ReadUnixOptionWord knows it) with `value`, the next word
// when the option wants one (none when there is no next word). Returns empty, or the one
// line for standard error that refuses the value (with its line end).
std::string ApplyUnixOption(std::string_view word, std::optional<std::string_view> value,
                            UnixOptions& options);

// The pages of a --pages list ("3", "2-5", "7-", "-2", separated by commas), or none when
// the list is not one.
std::optional<std::vector<PageRange>> ReadPageList(std::string_view list);

// Sets the settings the Unix options hold.
void ApplyUnixOptions(const UnixOptions& options, ListingSettings& settings);

}  // namespace tav
