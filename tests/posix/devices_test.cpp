// The POSIX devices on real files: a printer file that is a source is refused however the
// source became one, and a write that fails says why even with an end signal waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/failure.h"
#include "posix/io/run_signals.h"
#include "posix/posix_platform.h"
#include "posix/printer/printer_file.h"
#include "posix/screen/terminal.h"
#include "support/temp_dir.h"

namespace tav {
namespace {

using testing::ReadFile;

class DevicesTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("TAV_LST_PRN"); }
  testing::TempDir dir_;
};

// The inputs are told while one of them is not there yet; it is made before its listing, and
// the printer names it: the printer is the source all the same, so nothing is written to it.
TEST_F(DevicesTest, APrinterFileMadeAfterTheInputsWereToldIsStillRefused) {
  const std::string path = dir_.path() + "/late.bas";
  setenv("TAV_LST_PRN", path.c_str(), 1);
  Terminal terminal;
  PosixDevices devices(terminal);
  devices.ExpectInputs({path});
  std::ofstream(path, std::ios::binary) << "10 END\r\n";
  std::unique_ptr<InputFile> input = devices.OpenInput(path);
  try {
    devices.OpenChannel(OutputDevice::kPrinter, 80, "LATE.BAS", *input);
    ADD_FAILURE() << "the printer file that is the source was opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "Path/File access error");
  }
  EXPECT_EQ(ReadFile(path), "10 END\r\n");
}

// SIGTERM waiting when a write to the printer fails for another reason (a full device): the
// failure is reported as what it is. In a child process, as the signal stays noted for the
// rest of the process.
TEST(PrinterWriteTest, AFailedWriteWithSigtermPendingIsADeviceFault) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EXIT(
      {
        RunSignals signals;
        raise(SIGTERM);
        int code = 3;
        try {
          std::unique_ptr<OutputChannel> printer =
              PrinterFileOn(open("/dev/full", O_WRONLY | O_CLOEXEC));
          printer->Write(std::string(70000, 'x'));
          printer->Flush();
          printer->Close();
        } catch (const Failure& failure) {
          code = failure.message == "Device fault" ? 0 : 1;
        } catch (const EndBySignal&) {
          code = 2;
        }
        _exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tav
