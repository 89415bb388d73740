// The keys of redirected standard input, read from a real pipe: a reply's UTF-8 character
// is one key in a UTF-8 locale and bytes in any other, and so is a sequence cut short;
// bytes that begin no character stay keys of their own, in order; CR LF is one Enter.
#include "posix/io/stream_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/failure.h"

namespace tav {
namespace {

// The keys ReadKey gives for `input`, until the input ends.
std::vector<int> KeysOf(const std::string& input, bool utf8) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  StreamKeyboard keyboard(fds[0], utf8);
  std::vector<int> keys;
  try {
    for (;;) keys.push_back(keyboard.ReadKey());
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "Input past end of file");
  }
  close(fds[0]);
  return keys;
}

int Cut(const std::string& bytes) {
  return KeyOfCutSequence(reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
}

TEST(StreamKeyboardTest, AUtf8CharacterIsOneKeyInAUtf8Locale) {
  struct Case {
    std::string input;
    bool utf8;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"a\xC3\xBC\r\n", true, {'a', KeyOfCharacter(0xFC), kKeyEnter}},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", true, {KeyOfCharacter(0x4E2D), KeyOfCharacter(0x1F600)}},
      // a lead without its continuation: the lead, then what followed it, as keys
      {"\xC3x\xC3", true, {0xC3, 'x', 0xC3}},
      // a sequence cut short is one key, whatever ends it; what does not continue it
      // (here a byte no valid sequence has after E0) is a key of its own
      {"\xE4\xB8\r", true, {Cut("\xE4\xB8"), kKeyEnter}},
      {"\xF0\x9F\x98x", true, {Cut("\xF0\x9F\x98"), 'x'}},
      {"\xE2\x82", true, {Cut("\xE2\x82")}},
      {"\xE0\x80\x80", true, {0xE0, 0x80, 0x80}},
      {"\x80\xBF", true, {0x80, 0xBF}},
      {"\xC3\xBC", false, {0xC3, 0xBC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf(c.input, c.utf8), c.keys) << c.input;
  }
}

}  // namespace
}  // namespace tav
