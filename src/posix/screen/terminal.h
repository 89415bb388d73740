// The user's terminal, /dev/tty, for one run. The platform creates the one Terminal; it
// owns the terminal's modes (taken on every terminal device the program draws on or reads
// keys from, put back as they were found: at the end, around a stop, where Leave and
// Enter are the pair, and at a crash, through crash_restore.h), the DOS screen model drawn
// on it with its renderer (started at the first use), and the keys that came in while the
// program did not wait for one (while the terminal was asked for its cursor, or while the
// program waited for its input, its printer or the print server, when it watches the keys:
// see WaitListener). The console and the listing on "SCRN:" both write here.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "posix/io/run_signals.h"
#include "posix/screen/highlight_looks.h"
#include "posix/screen/plain_renderer.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/screen_renderer.h"
#include "posix/screen/terminal_capabilities.h"

namespace tav {

class Terminal final : private StopListener, private WaitListener {
 public:
  // Opens /dev/tty; without one the terminal is not Available and has no screen.
  Terminal();
  // Finishes the screen (the last row ended, scroll region and cursor visibility as they
  // were) and puts every mode back.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Available() const { return fd_ >= 0; }
  // /dev/tty for reading keys, or -1.
  int KeyFd() const { return readable_ ? fd_ : -1; }

  // Puts the terminal on `fd` (standard input, read for keys) in the modes of the run:
  // non-canonical, no echo, signal and other special keys off. Each device's first mode is
  // kept and put back.
  void TakeKeyMode(int fd);

  // The screen. Its first use starts it: key modes on /dev/tty, the cursor asked for, the
  // renderer chosen for the terminal's type and size. Needs Available().
  bool ScreenStarted() const { return started_; }
  void Put(std::string_view bytes);
  // A UTF-8 text: each character as itself (ScreenModel::PutUtf8).
  void PutUtf8(std::string_view text);
  void EraseLeft();
  // Whether the terminal shows the classes of highlighted text (CanShowClasses), with
  // colours or, without `colours`, in bold and underline only; when it does, the picture
  // draws them from now on.
  bool ShowClasses(bool colours);
  // The class of the characters put from now on.
  void SetClass(Highlight c) { model_.SetClass(c); }
  void MoveCursorHidden(CursorPosition position);
  CursorPosition Cursor();
  bool CursorVisible();
  // Draws the model's changes and writes them; throws Failure("Device I/O error").
  void Flush();
  void FlushQuietly() noexcept;
  // Flushes when the last flush is 50 ms old, so a fast stream of changes (the progress
  // display) costs the terminal twenty pictures a second at most.
  void FlushIfDue();

  // Keys that came in while the terminal was asked for its cursor, or while the program
  // waited for something else; the keyboard takes them first.
  std::string TakeTypedAhead();
  // True while a cursor answer is due: asked for, but not come within the wait. The
  // keyboard drops the first answer it sees then, and calls CursorAnswerCame.
  bool CursorAnswerDue() const { return answerDue_; }
  void CursorAnswerCame() { answerDue_ = false; }

 private:
  struct SavedMode {
    int fd;
    dev_t device;
    struct termios mode;
  };

  void StartScreen();
  CursorPosition AskCursor(int lastRow);
  void TakeSize();  // the terminal's size now, when it tells it
  // The screen for the terminal's size last taken: the terminal's own when it holds the
  // DOS screen (on a terminal that cannot be drawn on, the width its lines take), else the
  // DOS screen, drawn line by line.
  ScreenSize ScreenSizeNow() const;
  // A clear (form feed) is in the text: the screen takes the terminal's size at it.
  void BeforeClear();
  void Draw();
  void Write();  // out_ to the terminal; sets broken_ on failure
  void SwitchToPlain();
  void LeaveModes() noexcept;
  void EnterModes();
  void KeepCrashBytes();
  void BeforeStop() noexcept override;
  void AfterContinue() override;
  void BeforeWait() noexcept override;
  const std::vector<int>& WatchedKeys() const noexcept override { return keyFds_; }
  void TakeWatchedKeys(int fd) override;

  int fd_ = -1;
  bool readable_ = false;
  std::vector<SavedMode> modes_;
  std::vector<int> keyFds_;  // the readable ones among them: their keys are the run's
  bool started_ = false;
  bool utf8_ = false;
  TerminalCapabilities caps_;
  ScreenModel model_;
  std::unique_ptr<ScreenRenderer> full_;  // when the type can be drawn on cell by cell
  std::unique_ptr<PlainRenderer> plain_;  // while drawing line by line
  ScreenSize drawnFor_;                   // the terminal's size the picture was drawn for
  std::string out_;
  std::string cutUtf8_;  // a sequence the last PutUtf8 left cut
  std::string typedAhead_;
  bool answerDue_ = false;
  std::chrono::steady_clock::time_point lastFlush_;
  bool broken_ = false;
  int crashHeight_ = 0;  // the height the bytes kept for a crash were made for
};

}  // namespace tav
