#include "front/prompt.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "text/utf8_text.h"

namespace tav {
namespace {

constexpr std::size_t kLongestReply = 255;

std::string WithoutTrailingSpaces(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// One character of a reply: its bytes at the end of the reply, and the cells its echo took.
struct TypedCharacter {
  std::uint8_t bytes;
  std::uint8_t cells;
};

// Reads one reply with echo and editing. Returns nothing when Ctrl-C was pressed. A
// character typed as one key (a UTF-8 character on a UTF-8 terminal, or a sequence cut
// short) is echoed, erased and counted toward the limit as one; the reply holds its bytes.
std::optional<std::string> ReadReply(Services& services) {
  std::string reply;
  std::vector<TypedCharacter> typed;
  for (;;) {
    int key = services.keyboard.ReadKey();
    switch (key) {
      case kKeyEnter:
        services.console.LineBreak();
        return reply;
      case kKeyBreak:
        return std::nullopt;
      case kKeyBackspace:
        if (!typed.empty()) {
          reply.resize(reply.size() - typed.back().bytes);
          for (int cell = 0; cell < typed.back().cells; ++cell) services.console.EraseLeft();
          typed.pop_back();
        }
        break;
      case kKeyOther:
        break;
      default:
        if (typed.size() >= kLongestReply) {
          services.console.Bell();
          break;
        }
        const std::size_t start = reply.size();
        int cells = 1;
        if (IsCharacterKey(key)) {
          AppendUtf8(CharacterOfKey(key), reply);
          cells = CodePointWidth(CharacterOfKey(key));
        } else if (IsCutSequenceKey(key)) {
          // Its bytes as typed, each shown in a cell as an invalid byte is.
          cells = CutSequenceLength(key);
          for (int i = 0; i < cells; ++i)
            reply.push_back(static_cast<char>(CutSequenceByte(key, i)));
        } else {
          reply.push_back(static_cast<char>(key));
        }
        typed.push_back(
            {static_cast<std::uint8_t>(reply.size() - start), static_cast<std::uint8_t>(cells)});
        services.console.Write(std::string_view(reply).substr(start));
    }
  }
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Other bytes pass unchanged, so accented letters in UTF-8 names keep their encoding.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

FileName FileNameOf(std::string typed) {
  if (typed == "-") return FileName{"STDIN", std::move(typed)};
  // Made before `typed` is moved from in the next statement.
  std::string shown = UpperCase(typed);
  return FileName{std::move(shown), std::move(typed)};
}

std::optional<std::string> ReplyValue(std::string_view reply) {
  std::size_t start = reply.find_first_not_of(' ');
  // A blank reply is accepted as an empty name, which Run answers with the help screen.
  if (start == std::string_view::npos) return std::string();
  std::string_view rest = reply.substr(start);
  if (rest.front() == '"') {
    std::size_t close = rest.find('"', 1);
    // Without a closing quote the rest of the line is the name, trailing spaces and commas
    // included.
    if (close == std::string_view::npos) return std::string(rest.substr(1));
    // Spaces after the closing quote are fine, but "A.BAS" B in that form is refused and asked
    // again.
    if (rest.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(1, close - 1));
  }
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  return WithoutTrailingSpaces(rest);
}

std::optional<FileName> AskFileName(Services& services) {
  Console& console = services.console;
  console.WriteLine("Enter path and name of the file to be listed, return for Help.");
  for (;;) {
    console.Write("--> ");
    std::optional<std::string> reply = ReadReply(services);
    if (!reply) return std::nullopt;
    if (std::optional<std::string> value = ReplyValue(*reply)) {
      return FileNameOf(std::move(*value));
    }
    console.LineBreak();
    console.WriteLine("Redo from start");
  }
}

void EndByBreak(Services& services) {
  services.keyboard.DiscardTyped();
  services.console.Write("*Break*");
  if (!services.keyboard.IsRedirected() && services.console.IsScreen()) {
    HitAnyKeyToReturn(services);
  }
}

void HitAnyKeyToReturn(Services& services) {
  services.console.LineBreak();
  services.console.Write("Hit any key to return to system");
  // Drops keys typed earlier, so that they do not answer the wait below.
  services.keyboard.DiscardTyped();
  services.keyboard.WaitKey();
  services.keyboard.DiscardTyped();
  services.console.LineBreak();
}

}  // namespace tav
