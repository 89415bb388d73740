// The terminal's modes, taken and put back, and the stops and waits around which the
// terminal is left and taken again.
#include "posix/screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/io/crash_restore.h"
#include "posix/io/fd_writer.h"

namespace tav {
namespace {

constexpr char kBreakKey = 3;     // Ctrl-C
constexpr char kQuitKey = 28;     // Ctrl-backslash
constexpr char kSuspendKey = 26;  // Ctrl-Z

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
  ForgetCrashRestore();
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
  KeepModeForCrash(fd, mode);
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

// What a crash, which runs no destructor, writes before it puts the modes back: whatever
// the screen may have set undone (the scroll region, with the cursor kept where it is; the
// margins; the cursor's visibility; the type's attributes).
void Terminal::KeepCrashBytes() {
  std::string bytes;
  if (caps_.CanAddress() && !caps_.scrollRegion.empty()) {
    bytes += caps_.saveCursor + caps_.Region(1, caps_.height) + caps_.restoreCursor;
  }
  if (caps_.autoMargin) bytes += caps_.marginsOn;
  if (!caps_.hideCursor.empty()) bytes += caps_.showCursor;
  bytes += caps_.resetLook;
  KeepBytesForCrash(fd_, bytes);
  crashHeight_ = caps_.height;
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
