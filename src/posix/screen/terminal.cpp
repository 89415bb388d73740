#include "posix/screen/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/screen/locale_encoding.h"

namespace tav {
namespace {

constexpr auto kFlushInterval = std::chrono::milliseconds(50);
constexpr int kCursorAnswerMs = 200;
constexpr std::size_t kPlainFlushSize = 64 * 1024;

// What SIGTERM and SIGHUP need, kept where a signal handler may read it.
struct SavedMode {
  int fd;  // a duplicate, so that it outlives whoever opened the terminal
  dev_t device;
  struct termios mode;
};
SavedMode g_modes[4];
volatile sig_atomic_t g_modeCount = 0;
struct sigaction g_oldTerminate, g_oldHangup;
bool g_handlersInstalled = false;

volatile sig_atomic_t g_screenFd = -1;
volatile sig_atomic_t g_resized = 0;
struct sigaction g_oldResize;
bool g_resizeHandled = false;

void OnResize(int) {
  g_resized = 1;
}
volatile sig_atomic_t g_cursorHidden = 0;
volatile sig_atomic_t g_atRowStart = 1;
char g_restore[2][160];
std::size_t g_restoreLength[2] = {0, 0};

void RestoreModesNow(int action) {
  for (int i = g_modeCount - 1; i >= 0; --i) tcsetattr(g_modes[i].fd, action, &g_modes[i].mode);
}

void OnEndSignal(int signal) {
  int fd = g_screenFd;
  if (fd >= 0) {
    int hidden = g_cursorHidden ? 1 : 0;
    if (write(fd, g_restore[hidden], g_restoreLength[hidden]) < 0) {
      // Nothing can be done about it here.
    }
    if (!g_atRowStart && write(fd, "\r\n", 2) < 0) {
    }
  }
  RestoreModesNow(TCSANOW);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void InstallHandlers() {
  if (g_handlersInstalled) return;
  g_handlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  for (auto [signal, old] :
       {std::pair{SIGTERM, &g_oldTerminate}, std::pair{SIGHUP, &g_oldHangup}}) {
    sigaction(signal, nullptr, old);
    // A signal the user chose to ignore (nohup) stays ignored.
    if (old->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

void SetEmergencyRestore(const std::string& text, int hidden) {
  std::size_t n = std::min(text.size(), sizeof g_restore[hidden]);
  std::memcpy(g_restore[hidden], text.data(), n);
  g_restoreLength[hidden] = n;
}

std::unique_ptr<Terminal> g_terminal;
bool g_terminalTried = false;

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

}  // namespace

std::string& TypedAhead() {
  static std::string keys;
  return keys;
}

void EnterKeyMode(int fd) {
  struct stat info;
  struct termios mode;
  if (fstat(fd, &info) != 0 || tcgetattr(fd, &mode) != 0) return;
  for (int i = 0; i < g_modeCount; ++i) {
    if (g_modes[i].device == info.st_rdev) return;
  }
  if (g_modeCount == static_cast<int>(std::size(g_modes))) return;
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return;
  InstallHandlers();
  g_modes[g_modeCount] = SavedMode{copy, info.st_rdev, mode};
  g_modeCount = g_modeCount + 1;
  struct termios keys = mode;
  // Keys one by one, unechoed; Ctrl-C, Ctrl-\ and Ctrl-Z are plain keys for the run.
  keys.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keys.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &keys);
}

void RestoreTerminalModes() noexcept {
  RestoreModesNow(TCSADRAIN);
  for (int i = g_modeCount - 1; i >= 0; --i) close(g_modes[i].fd);
  g_modeCount = 0;
  if (g_handlersInstalled) {
    if (g_oldTerminate.sa_handler != SIG_IGN) sigaction(SIGTERM, &g_oldTerminate, nullptr);
    if (g_oldHangup.sa_handler != SIG_IGN) sigaction(SIGHUP, &g_oldHangup, nullptr);
    g_handlersInstalled = false;
  }
}

Terminal* Terminal::Shared() {
  if (!g_terminalTried) {
    g_terminalTried = true;
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) g_terminal.reset(new Terminal(fd));
  }
  return g_terminal.get();
}

Terminal* Terminal::IfOpen() {
  return g_terminal.get();
}

void Terminal::CloseShared() noexcept {
  g_terminal.reset();
}

Terminal::Terminal(int fd) : fd_(fd), utf8_(LocaleIsUtf8()) {
  EnterKeyMode(fd_);
  caps_ = LoadCapabilities(nullptr, fd_);
  struct winsize size {};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    caps_.height = size.ws_row;
    caps_.width = size.ws_col;
  }
  if (caps_.CanDraw()) {
    renderer_ = std::make_unique<ScreenRenderer>(caps_, utf8_);
    model_ = ScreenModel(renderer_->Start(AskCursor(), out_));
    SetEmergencyRestore(renderer_->EmergencyRestore(false), 0);
    SetEmergencyRestore(renderer_->EmergencyRestore(true), 1);
    // A new size is taken at the next picture; the keyboard draws one when a wait is
    // interrupted by it. SA_RESTART keeps other reads and writes from seeing it.
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    g_resizeHandled = sigaction(SIGWINCH, &action, &g_oldResize) == 0;
  } else {
    plain_ = std::make_unique<PlainRenderer>(utf8_);
    model_ = ScreenModel({ScreenModel::kRows, 1});
  }
  g_screenFd = fd_;
  lastFlush_ = std::chrono::steady_clock::now();
}

Terminal::~Terminal() {
  if (g_resizeHandled) sigaction(SIGWINCH, &g_oldResize, nullptr);
  g_resizeHandled = false;
  try {
    // The user's prompt comes back at the start of a row.
    if (model_.WrapPending() || model_.Cursor().column != 1) Put("\r");
    Draw();
    if (renderer_) renderer_->Finish(model_, out_);
  } catch (...) {
    // The terminal is gone; its modes are still put back.
  }
  if (!broken_) WriteAll(fd_, out_.data(), out_.size());
  g_screenFd = -1;
  close(fd_);
}

CursorPosition Terminal::AskCursor() {
  CursorPosition fallback{ScreenModel::kRows, 1};
  if (WriteAll(fd_, "\x1b[6n", 4) != 0) return fallback;
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCursorAnswerMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd ready {
      fd_, POLLIN, 0
    };
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[64];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t at = got.find('\x1b'); at != std::string::npos;
         at = got.find('\x1b', at + 1)) {
      CursorPosition position;
      if (std::size_t length = CursorAnswer(got, at, position)) {
        got.erase(at, length);
        TypedAhead() += got;
        return position;
      }
    }
  }
  TypedAhead() += got;
  return fallback;
}

void Terminal::Put(std::string_view bytes) {
  model_.Put(bytes);
  if (!plain_) return;
  for (char c : bytes) plain_->Put(static_cast<unsigned char>(c), out_);
  if (out_.size() >= kPlainFlushSize) Flush();
}

void Terminal::EraseLeft() {
  model_.EraseLeft();
  if (plain_) plain_->EraseLeft(out_);
}

void Terminal::MoveCursorHidden(CursorPosition position) {
  if (plain_ && position.row == model_.Cursor().row) plain_->MoveToColumn(position.column);
  model_.MoveCursor(position);
  model_.SetCursorVisible(false);
}

bool Terminal::Resized() {
  if (!g_resized) return false;
  g_resized = 0;
  struct winsize size {};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  if (size.ws_row == caps_.height && size.ws_col == caps_.width) return false;
  caps_.height = size.ws_row;
  caps_.width = size.ws_col;
  return true;
}

void Terminal::Draw() {
  if (renderer_ && Resized()) {
    renderer_->Resize(out_);
    SetEmergencyRestore(renderer_->EmergencyRestore(false), 0);
    SetEmergencyRestore(renderer_->EmergencyRestore(true), 1);
    model_.MarkAllChanged();
  }
  if (renderer_) {
    if (model_.AnyChange()) renderer_->Render(model_, out_);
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
  g_cursorHidden = model_.CursorVisible() ? 0 : 1;
  g_atRowStart = model_.Cursor().column == 1 && !model_.WrapPending() ? 1 : 0;
}

void Terminal::Flush() {
  Draw();
  Write();
  if (broken_) throw Failure("Device I/O error", Operation::kWriteScreen);
}

void Terminal::FlushQuietly() noexcept {
  Draw();
  Write();
}

void Terminal::FlushIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushInterval) Flush();
}

}  // namespace tav
