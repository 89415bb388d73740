// Where keys come from once standard input is being listed, in a process without a
// terminal: nowhere, so a wait for one key returns at once and the input is left whole.
#include "posix/keyboard_choice.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/failure.h"
#include "posix/io/stream_keyboard.h"
#include "posix/screen/terminal.h"

namespace tav {
namespace {

// Runs `body` in a child in a session of its own (no controlling terminal); its exit code.
template <typename Body>
int InNewSession(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(KeyboardChoiceTest, WithoutATerminalKeysNeverComeFromTheListedInput) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(write(pipeFds[1], "abc", 3), 3);
  close(pipeFds[1]);
  int code = InNewSession([&] {
    Terminal terminal;
    KeyboardChoice keyboard(std::make_unique<StreamKeyboard>(pipeFds[0], false), false, terminal,
                            nullptr);
    keyboard.WaitKey();  // standard input still gives the keys: takes "a"
    keyboard.LeaveStandardInput();
    keyboard.WaitKey();  // no terminal: returns at once, takes nothing
    keyboard.WaitKey();
    keyboard.DiscardTyped();
    if (!keyboard.IsRedirected()) return 1;
    try {
      keyboard.ReadKey();
      return 2;
    } catch (const Failure& failure) {
      if (failure.message != "Input past end of file") return 3;
    }
    char rest[8];
    ssize_t n = read(pipeFds[0], rest, sizeof rest);
    return n == 2 && std::string(rest, 2) == "bc" ? 0 : 4;
  });
  close(pipeFds[0]);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tav
