// A fixed set of words, each with a small role, looked up by its length and first letter:
// the words of one length that begin alike are few, so a lookup compares a handful of them
// at most, and most names meet an empty bucket at once. Built at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tav::lexing {

struct KeywordEntry {
  std::string_view word;
  std::uint8_t role = 0;
};

// kFoldCase: the words are matched in any case (written in upper case in the list). Only
// letters fold: the names the lexers hand over hold letters, digits, '_', '.', '$', bytes
// of 128 and more and a type suffix, and of these "| 0x20" joins upper to lower case only.
template <std::size_t kCount, std::size_t kMaxLength, bool kFoldCase>
class KeywordSet {
 public:
  static constexpr int kNone = -1;

  explicit constexpr KeywordSet(const std::array<KeywordEntry, kCount>& list) {
    std::size_t sizes[kBuckets] = {};
    for (const KeywordEntry& entry : list) {
      if (entry.word.size() < 2 || entry.word.size() > kMaxLength) WordOutOfRange();
      ++sizes[BucketOf(entry.word.data(), entry.word.size())];
    }
    std::size_t start = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      buckets_[b] = {static_cast<std::uint8_t>(start), 0};
      start += sizes[b];
    }
    for (const KeywordEntry& entry : list) {
      Bucket& bucket = buckets_[BucketOf(entry.word.data(), entry.word.size())];
      entries_[bucket.start + bucket.count++] = entry;
    }
  }

  // The role of the word of `length` bytes at `word`, or kNone.
  constexpr int Find(const unsigned char* word, std::size_t length) const {
    if (length < 2 || length > kMaxLength) return kNone;
    const Bucket bucket = buckets_[BucketOf(word, length)];
    for (std::size_t k = bucket.start; k < bucket.start + bucket.count; ++k) {
      if (Same(entries_[k].word, word)) return entries_[k].role;
    }
    return kNone;
  }

  static constexpr std::size_t MaxLength() { return kMaxLength; }

 private:
  static_assert(kCount < 256, "bucket starts are bytes");
  static constexpr std::size_t kBuckets = (kMaxLength + 1) * 32;

  static void WordOutOfRange() {
  }  // not constexpr: a word of 0, 1 or too many bytes fails the build

  struct Bucket {
    std::uint8_t start = 0;
    std::uint8_t count = 0;
  };

  template <typename Char>
  static constexpr std::size_t BucketOf(const Char* word, std::size_t length) {
    return length * 32 + ((static_cast<unsigned char>(word[0]) | 0x20) & 31);
  }

  static constexpr bool Same(std::string_view keyword, const unsigned char* word) {
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      const unsigned char k = static_cast<unsigned char>(keyword[i]);
      if (kFoldCase ? (word[i] | 0x20) != (k | 0x20) : word[i] != k) return false;
    }
    return true;
  }

  std::array<Bucket, kBuckets> buckets_{};
  std::array<KeywordEntry, kCount> entries_{};
};

// The longest word of a list, for the set's kMaxLength.
template <std::size_t kCount>
constexpr std::size_t LongestOf(const std::array<KeywordEntry, kCount>& list) {
  std::size_t longest = 0;
  for (const KeywordEntry& entry : list)
    longest = entry.word.size() > longest ? entry.word.size() : longest;
  return longest;
}

}  // namespace tav::lexing
