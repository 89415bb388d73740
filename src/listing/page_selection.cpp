/*
 * Stands between the engine and the device, and lets bytes through only while the current page is
 * chosen. Text gathers in a buffer lent to the engine or arrives by the write calls, which drain
 * that buffer first to keep the bytes in order. The choice changes only where a page begins, after
 * a drain under the old choice.
 */
#include "listing/page_selection.h"

#include <cstring>

namespace tav {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

}  // namespace

bool PageChosen(const std::vector<PageRange>& pages, std::int64_t number) {
  for (const PageRange& range : pages) {
    if (range.first <= number && number <= range.last) return true;
  }
  return false;
}

// Keeps a reference to `pages`, which must outlive the channel.
PageSelectingChannel::PageSelectingChannel(OutputChannel& device,
                                           const std::vector<PageRange>& pages)
    : device_(device), pages_(pages), passing_(PageChosen(pages, 1)) {
  // Equal pointers mean the device lends no room; then no buffer is made and Drain does nothing.
  if (device.LentNext() != device.LentLimit()) {
    size_ = kBufferSize;
    buffer_ = std::make_unique<char[]>(size_);
    SetBuffer(buffer_.get(), buffer_.get() + size_, device.LineEnd());
  }
}

PageSelectingChannel::~PageSelectingChannel() {
  // Like the device on a failure stop: what was listed of a chosen page still arrives.
  try {
    Drain();
  } catch (...) {
    // The device failed already; its own destructor keeps what it delivered.
  }
}

bool PageSelectingChannel::BeginPage(std::int64_t number) {
  Drain();
  passing_ = PageChosen(pages_, number);
  return passing_;
}

void PageSelectingChannel::Drain() {
  if (buffer_ == nullptr) return;
  const std::size_t held = static_cast<std::size_t>(BufferNext() - buffer_.get());
  if (held == 0) return;
  // Emptied before the write, so that if the device throws, the destructor's drain does not send
  // the same bytes again.
  SetBufferNext(buffer_.get());
  if (passing_) device_.Write(std::string_view(buffer_.get(), held));
}

void PageSelectingChannel::Put(std::string_view text) {
  Drain();
  if (!passing_) return;
  // 65,535 bytes still fit and wait for the next drain; 65,536 go straight to the device.
  if (buffer_ != nullptr && text.size() < size_) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    SetBufferNext(buffer_.get() + text.size());
  } else {
    device_.Write(text);
  }
}

void PageSelectingChannel::PutLineEnd() {
  Drain();
  if (passing_) device_.EndLine();
}

void PageSelectingChannel::WriteClassedLine(std::string_view head, std::size_t blanks,
                                            std::string_view text, const Highlight* classes) {
  Drain();
  if (passing_) device_.WriteClassedLine(head, blanks, text, classes);
}

void PageSelectingChannel::WriteUtf8Name(std::string_view name) {
  Drain();
  if (passing_) device_.WriteUtf8Name(name);
}

void PageSelectingChannel::Flush() {
  Drain();
  device_.Flush();
}

void PageSelectingChannel::Close() {
  Drain();
  device_.Close();
}

}  // namespace tav
