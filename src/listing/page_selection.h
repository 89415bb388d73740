// --pages: only the chosen pages of a listing go to its device.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "listing/listing_settings.h"
#include "platform/output_channel.h"

namespace tav {

// Whether page `number` (from 1) is one of `pages`.
bool PageChosen(const std::vector<PageRange>& pages, std::int64_t number);

// The device's channel as the engine writes through it when pages are chosen: the bytes of
// a chosen page go on to the device, the others nowhere. A page's bytes begin where the
// engine says it begins (BeginPage, before its form feed); page 1's at the listing's start,
// and the last page's run to the listing's end, its closing form feed with it. Whatever the
// device is, the rule is this one; without --pages the engine writes to the device itself.
class PageSelectingChannel final : public OutputChannel {
 public:
  PageSelectingChannel(OutputChannel& device, const std::vector<PageRange>& pages);
  ~PageSelectingChannel() override;

  // Page `number` begins: what is written from now on goes to the device only when the
  // page is chosen. Returns whether it is.
  bool BeginPage(std::int64_t number);
  // Whether what is written now goes to the device: the current page is chosen.
  bool Passing() const { return passing_; }

  bool DrawsHighlight() const override { return device_.DrawsHighlight(); }
  void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                        const Highlight* classes) override;
  void WriteUtf8Name(std::string_view name) override;
  void Flush() override;
  void SetTextEncoding(TextEncoding encoding) override { device_.SetTextEncoding(encoding); }
  void SetPageShape(const PageShape& shape) override { device_.SetPageShape(shape); }
  void PromiseNoCtrlZ() override { device_.PromiseNoCtrlZ(); }
  bool IsScreen() const override { return device_.IsScreen(); }
  void Close() override;

 private:
  void Put(std::string_view text) override;
  void PutLineEnd() override;
  // Hands what the lent buffer holds to the device, or drops it on a page not chosen.
  void Drain();

  OutputChannel& device_;
  const std::vector<PageRange>& pages_;
  bool passing_;
  // A buffer lent to the engine, as the device lends one: only when the device does, and
  // with its line end (a device without one ends its lines itself).
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace tav
