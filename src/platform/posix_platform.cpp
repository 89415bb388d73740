/*
 * Connects the program to POSIX files, devices and standard streams. Constructing the platform
 * sets the signal handling, then builds the keyboard and console and hands out references to them
 * in Services, which must not be used after the platform is gone.
 */
#include "platform/posix_platform.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/failure.h"
#include "platform/input_file.h"
#include "platform/printer_file.h"
#include "platform/screen_channel.h"
#include "platform/stream_console.h"
#include "platform/stream_keyboard.h"

namespace tav {
namespace {

constexpr char kPrinterVariable[] = "TAV_LST_PRN";

bool IsScreenDevice(std::string_view name) { return name == "SCRN:"; }

}  // namespace

std::unique_ptr<InputFile> PosixDevices::OpenInput(std::string_view name) {
  return OpenInputFile(name);
}

std::unique_ptr<OutputChannel> PosixDevices::OpenChannel(std::string_view deviceName,
                                                         int lineWidth, std::string_view) {
  if (IsScreenDevice(deviceName)) return OpenScreenChannel();
  // Checked only after the screen has returned, and before the environment is read: a printer
  // width of 0 or 256 fails here even when no printer path is set.
  if (lineWidth < 1 || lineWidth > 255) {
    throw Failure("Illegal function call", Operation::kOpenPrinter);
  }
  const char* path = getenv(kPrinterVariable);
  if (path != nullptr && *path != '\0') return OpenPrinterFile(path);
  throw Failure("Device unavailable", Operation::kOpenPrinter);
}

// Break keys do nothing for the whole run; a closed pipe is a write error, not a death.
struct PosixPlatform::Signals {
  struct sigaction oldInterrupt, oldQuit, oldPipe;
  // Each previous action is saved, so the destructor can put back exactly what the process had
  // before.
  Signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigaction(SIGPIPE, &ignore, &oldPipe);
  }
  ~Signals() {
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
  }
};

PosixPlatform::PosixPlatform() : signals_(std::make_unique<Signals>()) {
  auto keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  auto console = std::make_unique<StreamConsole>(STDOUT_FILENO, *keyboard);
  // The two refer to each other, so the keyboard is built first and learns of the console
  // afterwards. Moving the owning pointers below leaves both objects in place.
  keyboard->SetConsole(console.get());
  keyboard_ = std::move(keyboard);
  console_ = std::move(console);
  services_ = std::make_unique<Services>(Services{*console_, *keyboard_, clock_, devices_});
}

PosixPlatform::~PosixPlatform() = default;

}  // namespace tav
