// The room after every listing text: the contract that lets the hot path copy texts in
// whole 64-byte moves instead of byte counts.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tav {

// Every listing text handed on, from the reader to the engine and from the engine to the
// output channel, can be read this many bytes past its end: its storage goes on at least
// that far (the bytes there are of no account). Whoever hands a text on keeps that room.
inline constexpr std::size_t kTextRoom = 64;

// Debug builds check the room where a text is handed on: `text` lies in storage readable up
// to `readableEnd`. Nothing is left of it without NDEBUG.
inline void CheckTextRoom([[maybe_unused]] std::string_view text,
                          [[maybe_unused]] const char* readableEnd) {
  assert(text.data() != nullptr && text.data() <= readableEnd &&
         static_cast<std::size_t>(readableEnd - text.data()) >= text.size() + kTextRoom);
}
// The same for a text held at the start of `storage`, whose whole capacity is readable.
inline void CheckTextRoom([[maybe_unused]] std::string_view text,
                          [[maybe_unused]] const std::string& storage) {
  CheckTextRoom(text, storage.data() + storage.capacity());
}

#ifdef NDEBUG
inline constexpr bool kChecksTextRoom = false;
#else
inline constexpr bool kChecksTextRoom = true;
#endif

// Where a text's readable storage ends, for the checks above: noted by debug builds only
// (the same layout in every build).
class TextRoomEnd {
 public:
  void Set(const char* end) {
    if constexpr (kChecksTextRoom) end_ = end;
  }
  const char* Get() const { return end_; }

 private:
  const char* end_ = nullptr;
};

// Copies kTextRoom bytes in four 16-byte moves: a piece of a listing text copied whole,
// where both sides have the room past the bytes that count.
inline void Move64(char* to, const char* from) {
  static_assert(kTextRoom == 64);
  std::memcpy(to, from, 16);
  std::memcpy(to + 16, from + 16, 16);
  std::memcpy(to + 32, from + 32, 16);
  std::memcpy(to + 48, from + 48, 16);
}

}  // namespace tav
