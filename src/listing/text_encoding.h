// Telling a UTF-8 source from one of single bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tav {

// How much of the file's start decides its encoding.
inline constexpr std::size_t kEncodingSampleSize = 64 * 1024;
// The byte-order mark some editors put at the start of a UTF-8 file; it is not listed.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True when `sample` (the file's first kEncodingSampleSize bytes, or all of a shorter
// file), up to its first Ctrl-Z (which ends the text), holds at least one multi-byte UTF-8
// sequence and fewer bytes of 128 or more outside a valid one than valid ones: a stray
// Latin-1 byte or two in a UTF-8 file do not make it code page 437, while single-byte
// text, whose high bytes seldom pair up as UTF-8, stays single bytes. A sequence cut by
// the end of the sample counts as valid: the file's next block may finish it. Any other
// file is read as single bytes.
bool IsUtf8Sample(std::string_view sample);

// What a sample holds: ASCII only (which reads the same either way), UTF-8 by the rule
// above, or anything else (single bytes).
enum class SampleKind { kAscii, kUtf8, kSingleBytes };
SampleKind ClassifySample(std::string_view sample);

// Whether a name is UTF-8 with at least one character beyond ASCII: every sequence
// whole and valid.
bool IsUtf8Name(std::string_view name);

}  // namespace tav
