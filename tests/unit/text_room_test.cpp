// The room after every listing text is checked where texts are handed on, in builds that
// keep assertions (the sanitizer build).
#include <gtest/gtest.h>

#include <string>

#include "listing/line_text.h"

namespace tav {
namespace {

TEST(TextRoomTest, ATextWithoutTheRoomStopsABuildWithAssertions) {
  if (!kChecksTextRoom) GTEST_SKIP() << "assertions are off in this build";
  const std::string storage(kTextRoom + 10, 'x');
  LineText text;
  // Exactly the room: taken, and handed on.
  text.Refer(std::string_view(storage.data(), 10), storage.data() + storage.size());
  EXPECT_EQ(text.Rest(), "xxxxxxxxxx");
  // One byte short of it.
  EXPECT_DEATH(text.Refer(std::string_view(storage.data(), 11), storage.data() + storage.size()),
               "kTextRoom");
}

}  // namespace
}  // namespace tav
