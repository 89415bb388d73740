/*
 * Reads the Unix options by a table, kRules, that holds for each option its name, whether it takes
 * a value and the function that checks and stores it. ReadUnixOptionWord tells whether a word is
 * such an option and whether the next word is its value; ApplyUnixOption then takes both and fills
 * a UnixOptions or returns a refusal. ApplyUnixOptions later copies part of the result into the
 * listing settings.
 */
#include "front/unix_options.h"

#include <cstdint>

namespace tav {
namespace {

constexpr int kLargestTabStops = 16;

// A number of decimal digits only, held at `largest`; none for anything else.
std::optional<std::int64_t> ReadDigits(std::string_view text, std::int64_t largest) {
  if (text.empty()) return std::nullopt;
  std::int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The test comes before the multiplication, so number * 10 + digit cannot overflow even with
    // INT64_MAX as `largest`. With 17 as `largest`, "16" stays 16 and "18" becomes 17, since 1 >
    // (17 - 8) / 10 = 0.
    number = number > (largest - (c - '0')) / 10 ? largest : number * 10 + (c - '0');
  }
  return number;
}

using Apply = bool (*)(std::string_view value, UnixOptions& options);

struct OptionRule {
  std::string_view name;  // with its "--"
  bool takesValue;
  std::string_view allowed;  // what the refusal says the option takes
  Apply apply;               // false: the value is not allowed
};

constexpr OptionRule kRules[] = {
    {"--tabs", true, "a number from 1 to 16",
     [](std::string_view value, UnixOptions& options) {
       // The cap is one above the limit, so that "99" comes back as 17 and is refused; a cap of 16
       // would turn it into an allowed value.
       std::optional<std::int64_t> number = ReadDigits(value, kLargestTabStops + 1);
       if (!number || *number < 1 || *number > kLargestTabStops) return false;
       options.tabStops = static_cast<int>(*number);
       return true;
     }},
    {"--highlight", true, "auto, always or never",
     [](std::string_view value, UnixOptions& options) {
       HighlightMode& mode = options.deviceOptions.highlight;
       if (value == "auto") {
         mode = HighlightMode::kAuto;
       } else if (value == "always") {
         mode = HighlightMode::kAlways;
       } else if (value == "never") {
         mode = HighlightMode::kNever;
       } else {
         return false;
       }
       return true;
     }},
    {"--paper", true, "a paper name, such as a4 or letter",
     [](std::string_view value, UnixOptions& options) {
       // Whether the name is known is the PDF's part: the device options are refused there.
       if (value.empty()) return false;
       options.deviceOptions.sheet.paper = std::string(value);
       return true;
     }},
    {"--landscape", false, "no value",
     [](std::string_view, UnixOptions& options) {
       options.deviceOptions.sheet.landscape = true;
       return true;
     }},
    {"--n-up", true, "1, 2 or 4",
     [](std::string_view value, UnixOptions& options) {
       if (value != "1" && value != "2" && value != "4") return false;
       options.deviceOptions.sheet.pagesPerSheet = value[0] - '0';
       return true;
     }},
    {"--pages", true, "pages and ranges counted from 1, separated by commas: 3,5-7,9- or -2",
     [](std::string_view value, UnixOptions& options) {
       std::optional<std::vector<PageRange>> pages = ReadPageList(value);
       if (!pages) return false;
       options.pages = std::move(*pages);
       return true;
     }},
};

// The rule of `word`'s option name (before any "="), or none.
const OptionRule* RuleOf(std::string_view word) {
  // Without "=", find gives npos and the whole word is the name. It must match exactly: "--tab"
  // and "--Tabs" have no rule.
  std::string_view name = word.substr(0, word.find('='));
  for (const OptionRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

std::string Refusal(const OptionRule& rule, std::string_view what) {
  return "tav_lst: " + std::string(what) + " is not allowed: " + std::string(rule.name) +
         " takes " + std::string(rule.allowed) + "\n";
}

}  // namespace

UnixOptionWord ReadUnixOptionWord(std::string_view word) {
  const OptionRule* rule = RuleOf(word);
  if (rule == nullptr) return {};
  return {true, rule->takesValue && word.find('=') == std::string_view::npos};
}

std::string ApplyUnixOption(std::string_view word, std::optional<std::string_view> value,
                            UnixOptions& options) {
  const OptionRule* rule = RuleOf(word);
  if (rule == nullptr) return {};
  const std::size_t equals = word.find('=');
  if (equals != std::string_view::npos) {
    // A value after "=" replaces one passed in, and may be empty: "--tabs=" reaches its rule as ""
    // and is refused there.
    value = word.substr(equals + 1);
  } else if (!rule->takesValue) {
    // An empty value stands in, so that the missing-value test below lets the option through.
    value = std::string_view();
  }
  if (!value) return Refusal(*rule, std::string(rule->name) + " without a value");
  // An option that takes no value refuses any "=", even an empty one.
  const bool valueForNone = !rule->takesValue && equals != std::string_view::npos;
  if (valueForNone || !rule->apply(*value, options)) {
    return Refusal(*rule,
                   "the value \"" + std::string(*value) + "\" of " + std::string(rule->name));
  }
  return {};
}

std::optional<std::vector<PageRange>> ReadPageList(std::string_view list) {
  std::vector<PageRange> pages;
  for (;;) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    PageRange range;
    std::size_t dash = item.find('-');
    std::optional<std::int64_t> first = ReadDigits(item.substr(0, dash), INT64_MAX);
    if (dash == std::string_view::npos) {
      if (!first) return std::nullopt;
      range = {*first, *first};
    } else {
      std::string_view after = item.substr(dash + 1);
      std::optional<std::int64_t> last = ReadDigits(after, INT64_MAX);
      // Refuses, in turn, text before the dash that is no number ("a-3"), text after the first
      // dash that is none ("2-3-4"), and a lone "-".
      if ((!first && dash != 0) || (!last && !after.empty()) || (dash == 0 && after.empty())) {
        return std::nullopt;
      }
      // "-2" becomes 1 to 2, and "9-" becomes 9 to INT64_MAX, an open end.
      range = {first.value_or(1), last.value_or(INT64_MAX)};
    }
    // Refuses page 0 and backward ranges such as "5-3"; ranges that overlap or come out of order
    // are kept as typed.
    if (range.first < 1 || range.last < range.first) return std::nullopt;
    pages.push_back(range);
    if (comma == std::string_view::npos) return pages;
    list.remove_prefix(comma + 1);
  }
}

// Overwrites these three settings even when no Unix option was given, then with the defaults of
// UnixOptions. The sheet options are not copied: they stay in deviceOptions, which the run hands
// to the devices.
void ApplyUnixOptions(const UnixOptions& options, ListingSettings& settings) {
  settings.tabStops = options.tabStops;
  settings.pages = options.pages;
  settings.highlight = options.deviceOptions.highlight;
}

}  // namespace tav
