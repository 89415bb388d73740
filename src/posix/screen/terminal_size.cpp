// The screen's start and its size: the terminal's size taken, the model fitted to it at a
// clear, and the picture drawn again, or line by line, when the terminal's size changes.
#include <sys/ioctl.h>

#include <utility>

#include "platform/failure.h"
#include "posix/screen/locale_encoding.h"
#include "posix/screen/terminal.h"

namespace tav {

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

void Terminal::TakeSize() {
  struct winsize size {};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    caps_.height = size.ws_row;
    caps_.width = size.ws_col;
  }
  if (caps_.height != crashHeight_) KeepCrashBytes();  // its scroll region is the height's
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

}  // namespace tav
