// The file-name prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace tav {

// A file name as shown (upper case) and as typed (the name that is opened).
struct FileName {
  std::string shown;
  std::string typed;
  bool Empty() const { return typed.empty(); }
};

// The name shown for `typed`: upper case; standard input ("-") is STDIN.
FileName FileNameOf(std::string typed);

// The value of one reply by the rules of the prompt, or nothing when the reply must be
// refused ("Redo from start"): a comma outside double quotes, or anything but blanks
// after the closing quote.
std::optional<std::string> ReplyValue(std::string_view reply);

// Upper-cases the letters a-z only.
std::string UpperCase(std::string_view text);

// Asks for the file name until a reply is accepted; nothing when Ctrl-C was pressed (the
// run then ends by EndByBreak).
std::optional<FileName> AskFileName(Services& services);

// The break ending, for Ctrl-C at the prompt and at a pause: "*Break*", then (with
// neither side redirected) one key; the run then ends (exit 0).
void EndByBreak(Services& services);

// The ending after "*Break*" and after a failure report, when neither standard input nor
// standard output is redirected: "Hit any key to return to system" and one key.
void HitAnyKeyToReturn(Services& services);

}  // namespace tav
