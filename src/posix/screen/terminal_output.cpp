// What the screen is sent: the text put into the model, the cursor asked for, and the
// pictures written to the terminal.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/screen/terminal.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

// FlushIfDue lets this much time pass since the last write before it flushes again, so a caller
// may ask often without a write each time.
constexpr auto kFlushInterval = std::chrono::milliseconds(50);
// The whole time AskCursor waits for the terminal's answer, however many reads it takes.
constexpr int kCursorAnswerMs = 200;
// Put and PutUtf8 flush once `out_` holds this much, and only line by line: the full picture is
// drawn from the model, so `out_` does not grow with the text there.
constexpr std::size_t kPlainFlushSize = 64 * 1024;

// Parses ESC [ row ; column R at `at`; returns its length, or 0.
std::size_t CursorAnswer(const std::string& text, std::size_t at, CursorPosition& position) {
  if (text.compare(at, 2, "\x1b[") != 0) return 0;
  int values[2] = {0, 0};
  std::size_t i = at + 2;
  for (int k = 0; k < 2; ++k) {
    std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // The cap is applied at every digit, so a long run of digits cannot overflow: the largest
      // step is 10000 * 10 + 9, cut back to 10000.
      values[k] = std::min(values[k] * 10 + (text[i] - '0'), 10000);
      ++i;
    }
    // No digits, or the text ends too early. Half an answer also gives 0, and AskCursor tries
    // again from the start once more bytes are in.
    if (i == digits || i >= text.size()) return 0;
    if (text[i] != (k == 0 ? ';' : 'R')) return 0;
    ++i;
  }
  // "\x1b[12;5R" gives row 12, column 5 and the length 7.
  position = {values[0], values[1]};
  return i - at;
}

}  // namespace

CursorPosition Terminal::AskCursor(int lastRow) {
  CursorPosition fallback{lastRow, 1};
  // The question goes straight to the terminal, past `out_`. When it cannot be written no answer
  // will come, so `answerDue_` stays as it was.
  if (WriteAll(fd_, "\x1b[6n", 4) != 0) return fallback;
  std::string got;
  // A fixed end rather than a timeout per read: keys typed meanwhile and interrupted waits do not
  // lengthen it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCursorAnswerMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd ready {
      fd_, POLLIN, 0
    };
    int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;  // a signal is acted on at the first wait
    if (n <= 0) break;
    char buffer[64];
    ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got.append(buffer, static_cast<std::size_t>(count));
    // Keys may come before the answer, so each escape is tried. In "\x1b[A\x1b[5;1R" the first has
    // no digits and fails; the second gives row 5, column 1, and "\x1b[A" is kept as typed.
    for (std::size_t at = got.find('\x1b'); at != std::string::npos;
         at = got.find('\x1b', at + 1)) {
      CursorPosition position;
      if (std::size_t length = CursorAnswer(got, at, position)) {
        got.erase(at, length);
        typedAhead_ += got;
        return position;
      }
    }
  }
  // A slow link may still answer: the keyboard knows to drop it.
  answerDue_ = true;
  // Whatever was read is kept for TakeTypedAhead, since those bytes can no longer be read from the
  // terminal.
  typedAhead_ += got;
  return fallback;
}

std::string Terminal::TakeTypedAhead() {
  // The exchange leaves the store empty, so the same keys are not handed out twice.
  return std::exchange(typedAhead_, std::string());
}

void Terminal::Put(std::string_view bytes) {
  StartScreen();
  // Before the model sees the form feed, so that its clear already happens at the terminal's
  // present size.
  if (std::memchr(bytes.data(), '\f', bytes.size()) != nullptr) BeforeClear();
  model_.Put(bytes);
  // With the full picture the model is enough: Draw finds there what changed. The plain renderer
  // needs the bytes themselves.
  if (!plain_) return;
  for (char c : bytes) plain_->Put(static_cast<unsigned char>(c), out_);
  if (out_.size() >= kPlainFlushSize) Flush();
}

void Terminal::PutUtf8(std::string_view text) {
  StartScreen();
  // A sequence cut by the end of one write is finished by the next.
  std::string joined;
  // The bytes kept last time go in front. `joined` is declared outside this block because `text`
  // views it until the end.
  if (!cutUtf8_.empty()) {
    joined = cutUtf8_ + std::string(text);
    text = joined;
    cutUtf8_.clear();
  }
  // A cut sequence has at most three bytes, so three starts are enough, the longest tail first.
  // For "ab\xE2\x82", 'b' is no cut sequence but "\xE2\x82" is: it is kept and "ab" goes on.
  for (std::size_t tail = text.size() >= 3 ? text.size() - 3 : 0; tail < text.size(); ++tail) {
    if (IsCutUtf8Sequence(text.substr(tail))) {
      cutUtf8_ = std::string(text.substr(tail));
      text = text.substr(0, tail);
      break;
    }
  }
  if (std::memchr(text.data(), '\f', text.size()) != nullptr) BeforeClear();
  model_.PutUtf8(text);
  if (!plain_) return;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      plain_->Put(byte, out_);
      ++at;
      continue;
    }
    // `at` moves on by the cell's length in bytes, while the renderer gets its width in columns;
    // the two differ for most characters beyond ASCII.
    const ScreenModel::TextCell cell = ScreenModel::CharacterCell(text, at);
    plain_->PutCharacter(cell.value, cell.width, out_);
    at += cell.length;
  }
  if (out_.size() >= kPlainFlushSize) Flush();
}

void Terminal::EraseLeft() {
  StartScreen();
  model_.EraseLeft();
  if (plain_) plain_->EraseLeft(out_);
}

bool Terminal::ShowClasses(bool colours) {
  StartScreen();
  // StartScreen has to come first, because it loads `caps_`.
  if (!CanShowClasses(caps_)) return false;
  // Drawn cell by cell only: line by line the picture stays plain.
  if (full_) full_->SetLooks(LooksFor(caps_, colours));
  return true;
}

void Terminal::MoveCursorHidden(CursorPosition position) {
  StartScreen();
  // The plain renderer can only move within its current row, so a move to another row reaches the
  // model alone. The rows are compared before the model moves, while its cursor is still the old
  // one.
  if (plain_ && position.row == model_.Cursor().row) plain_->MoveToColumn(position.column);
  model_.MoveCursor(position);
  model_.SetCursorVisible(false);
}

CursorPosition Terminal::Cursor() {
  StartScreen();
  return model_.Cursor();
}

bool Terminal::CursorVisible() {
  StartScreen();
  return model_.CursorVisible();
}

void Terminal::Write() {
  // A failure is only noted here, so that FlushQuietly can share this code without throwing. Once
  // `broken_` is set, later output is dropped instead of written.
  if (!broken_ && !out_.empty() && WriteAll(fd_, out_.data(), out_.size()) != 0) broken_ = true;
  out_.clear();
  lastFlush_ = std::chrono::steady_clock::now();
}

void Terminal::Flush() {
  StartScreen();
  Draw();
  Write();
  if (broken_) throw Failure("Device I/O error", Operation::kWriteScreen);
}

void Terminal::FlushQuietly() noexcept {
  // StartScreen may throw and would take over the terminal just to show nothing, so a screen not
  // yet started is left alone.
  if (!started_) return;
  try {
    Draw();
  } catch (...) {
    // Out of memory while drawing: what is drawn goes out.
  }
  Write();
}

void Terminal::FlushIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushInterval) Flush();
}

}  // namespace tav
