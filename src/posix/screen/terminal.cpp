#include "posix/screen/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/screen/locale_encoding.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

constexpr auto kFlushInterval = std::chrono::milliseconds(50);
constexpr int kCursorAnswerMs = 200;
constexpr std::size_t kPlainFlushSize = 64 * 1024;
constexpr char kBreakKey = 3;     // Ctrl-C
constexpr char kQuitKey = 28;     // Ctrl-backslash
constexpr char kSuspendKey = 26;  // Ctrl-Z

// Parses ESC [ row ; column R at `at`; returns its length, or 0.
std::size_t CursorAnswer(const std::string& text, std::size_t at, CursorPosition& position) {
  if (text.compare(at, 2, "\x1b[") != 0) return 0;
  int values[2] = {0, 0};
  std::size_t i = at + 2;
  for (int k = 0; k < 2; ++k) {
    std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      values[k] = std::min(values[k] * 10 + (text[i] - '0'), 10000);
      ++i;
    }
    if (i == digits || i >= text.size()) return 0;
    if (text[i] != (k == 0 ? ';' : 'R')) return 0;
    ++i;
  }
  position = {values[0], values[1]};
  return i - at;
}

void SetKeyMode(int fd, struct termios mode) {
  // Keys one by one, unechoed; Ctrl-C, Ctrl-\ and Ctrl-Z are plain keys for the run.
  mode.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &mode);
}

}  // namespace

Terminal::Terminal() {
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  readable_ = fd_ >= 0;
  if (fd_ < 0) fd_ = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  SetStopListener(this);
  SetWaitListener(this);
}

Terminal::~Terminal() {
  SetWaitListener(nullptr);
  SetStopListener(nullptr);
  if (started_) {
    try {
      // The user's prompt comes back at the start of a row.
      if (model_.WrapPending() || model_.Cursor().column != 1) Put("\r");
      Draw();
      if (!plain_) full_->Finish(model_, out_);
    } catch (...) {
      // The terminal is gone; its modes are still put back.
    }
    if (!broken_) WriteAll(fd_, out_.data(), out_.size());
  }
  LeaveModes();
  if (fd_ >= 0) close(fd_);
}

void Terminal::TakeKeyMode(int fd) {
  struct stat info;
  struct termios mode;
  if (fd < 0 || fstat(fd, &info) != 0 || tcgetattr(fd, &mode) != 0) return;
  for (const SavedMode& saved : modes_) {
    if (saved.device == info.st_rdev) return;
  }
  modes_.push_back(SavedMode{fd, info.st_rdev, mode});
  SetKeyMode(fd, mode);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) != O_WRONLY) keyFds_.push_back(fd);
}

void Terminal::LeaveModes() noexcept {
  for (auto saved = modes_.rbegin(); saved != modes_.rend(); ++saved) {
    tcsetattr(saved->fd, TCSADRAIN, &saved->mode);
  }
}

void Terminal::EnterModes() {
  for (const SavedMode& saved : modes_) SetKeyMode(saved.fd, saved.mode);
}

void Terminal::StartScreen() {
  if (started_) return;
  if (fd_ < 0) throw Failure("Device unavailable", Operation::kOpenScreen);
  started_ = true;
  utf8_ = LocaleIsUtf8();
  TakeKeyMode(fd_);
  caps_ = LoadCapabilities(nullptr, fd_);
  TakeResize();  // the size about to be taken is the one drawn for
  TakeSize();
  drawnFor_ = {caps_.width, caps_.height};
  if (caps_.CanAddress()) full_ = std::make_unique<ScreenRenderer>(caps_, utf8_);
  const ScreenSize size = ScreenSizeNow();
  if (full_ && caps_.CanDraw(size.columns, size.rows)) {
    // The screen starts where the terminal's cursor is, so what the user had above stays.
    model_ = ScreenModel(size, AskCursor(size.rows));
    full_->Start(size, out_);
  } else {
    // Too small for the DOS screen, or no way to draw on it: line by line, until the
    // terminal is large enough at a clear.
    plain_ = std::make_unique<PlainRenderer>(utf8_, size.columns);
    model_ = ScreenModel(size, {size.rows, 1});
  }
  lastFlush_ = std::chrono::steady_clock::now();
}

ScreenSize Terminal::ScreenSizeNow() const {
  if (caps_.width >= ScreenModel::kColumns && caps_.height >= ScreenModel::kRows) {
    return ScreenModel::Fit({caps_.width, caps_.height});
  }
  return {ScreenModel::kColumns, ScreenModel::kRows};
}

void Terminal::BeforeClear() {
  TakeSize();
  const ScreenSize size = ScreenSizeNow();
  model_.ResizeAtClear(size);
  if (plain_) plain_->ResizeAtClear(size.columns);
}

CursorPosition Terminal::AskCursor(int lastRow) {
  CursorPosition fallback{lastRow, 1};
  if (WriteAll(fd_, "\x1b[6n", 4) != 0) return fallback;
  std::string got;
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
  typedAhead_ += got;
  return fallback;
}

std::string Terminal::TakeTypedAhead() {
  return std::exchange(typedAhead_, std::string());
}

void Terminal::Put(std::string_view bytes) {
  StartScreen();
  if (std::memchr(bytes.data(), '\f', bytes.size()) != nullptr) BeforeClear();
  model_.Put(bytes);
  if (!plain_) return;
  for (char c : bytes) plain_->Put(static_cast<unsigned char>(c), out_);
  if (out_.size() >= kPlainFlushSize) Flush();
}

void Terminal::PutUtf8(std::string_view text) {
  StartScreen();
  // A sequence cut by the end of one write is finished by the next.
  std::string joined;
  if (!cutUtf8_.empty()) {
    joined = cutUtf8_ + std::string(text);
    text = joined;
    cutUtf8_.clear();
  }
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

void Terminal::MoveCursorHidden(CursorPosition position) {
  StartScreen();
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

void Terminal::TakeSize() {
  struct winsize size {};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    caps_.height = size.ws_row;
    caps_.width = size.ws_col;
  }
}

// The terminal can no longer hold the screen: what the full picture showed stays, and the
// text goes on line by line from the cursor's row. Rows changed since the last picture
// are sent as lines first, so that none is lost.
void Terminal::SwitchToPlain() {
  full_->Leave(out_);
  plain_ = std::make_unique<PlainRenderer>(utf8_, model_.Columns());
  const int cursorRow = model_.Cursor().row;
  int first = cursorRow;
  if (model_.Cleared() || model_.Scrolls() >= model_.Rows()) {
    first = 1;
  } else {
    if (model_.Scrolls() > 0) first = std::min(first, model_.Rows() - model_.Scrolls());
    for (int row = 1; row < cursorRow; ++row) {
      const ScreenModel::RowChange& change = model_.Changed(row);
      if (change.first <= change.last) first = std::min(first, row);
    }
  }
  PlainRenderer::Row row = RowCells(model_, cursorRow);
  bool rowShown = !model_.AnyChange();
  if (!rowShown) {
    out_ += "\r\n";
    for (int r = first; r < cursorRow; ++r) plain_->PutRow(RowCells(model_, r), out_);
  }
  int column = model_.WrapPending() ? model_.Columns() : model_.Cursor().column - 1;
  plain_->Continue(std::move(row), column, rowShown);
}

void Terminal::Draw() {
  if (TakeResize()) TakeSize();
  const ScreenSize terminal{caps_.width, caps_.height};
  if (!plain_ && terminal != drawnFor_) {
    // The screen keeps its size until its next clear: drawn again when the terminal still
    // holds it, else line by line.
    if (caps_.CanDraw(model_.Columns(), model_.Rows())) {
      full_->Resize(out_, model_.Cleared());
      model_.MarkAllChanged();
    } else {
      SwitchToPlain();
    }
  }
  drawnFor_ = terminal;
  if (plain_ && full_ && model_.Cleared() && caps_.CanDraw(model_.Columns(), model_.Rows())) {
    // Large enough again: the full picture returns, from this clear on.
    plain_->Render(out_);
    plain_.reset();
    full_->Restart(model_.Size(), out_);
    model_.MarkAllChanged();
  }
  if (!plain_) {
    if (model_.AnyChange()) full_->Render(model_, out_);
    return;
  }
  plain_->Render(out_);
  if (model_.Bells() > 0) out_ += caps_.ringBell.empty() ? std::string("\a") : caps_.ringBell;
  model_.ForgetChanges();
}

void Terminal::Write() {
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

// The screen shows what is listed so far: a listing that waits for more input, or for its
// printer, does not stand still on an older picture.
void Terminal::BeforeWait() noexcept {
  FlushQuietly();
}

// The signal keys send no signal during the run, so while the program waits for
// something other than a key it reads them here, as the keyboard would at a pause.
void Terminal::TakeWatchedKeys(int fd) {
  // Asked again just before the read: a stop in between lets the shell read the terminal.
  struct pollfd ready {
    fd, POLLIN, 0
  };
  if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0) return;
  char bytes[64];
  ssize_t got = read(fd, bytes, sizeof bytes);
  if (got <= 0) return;  // a hang-up or an error: the next wait for a key tells
  for (ssize_t i = 0; i < got; ++i) {
    const char key = bytes[i];
    if (key == kBreakKey || key == kQuitKey) {
      NoteBreakKey();
      throw BreakAtPause{};
    }
    if (key == kSuspendKey && StopForJobControl()) continue;
    typedAhead_ += key;
  }
}

// As at an end: the picture up to date, scroll region, margins and cursor as they were,
// the cursor at the start of a row; then the modes.
void Terminal::BeforeStop() noexcept {
  if (started_) {
    try {
      Draw();
      if (plain_) {
        plain_->Suspend(out_);
      } else {
        full_->Finish(model_, out_);
        if (model_.WrapPending() || model_.Cursor().column != 1) out_ += "\r\n";
      }
    } catch (...) {
      // Out of memory: the modes are still put back.
    }
    Write();
  }
  LeaveModes();
}

// The modes again, and the picture drawn anew for the terminal as it is now.
void Terminal::AfterContinue() {
  EnterModes();
  if (!started_) return;
  TakeResize();
  TakeSize();
  drawnFor_ = {caps_.width, caps_.height};
  if (plain_) {
    // Suspend made the row go out again at the next picture.
  } else if (caps_.CanDraw(model_.Columns(), model_.Rows())) {
    full_->Restart(model_.Size(), out_);
    model_.MarkAllChanged();
  } else {
    model_.MarkAllChanged();
    SwitchToPlain();
  }
  FlushQuietly();
}

}  // namespace tav
