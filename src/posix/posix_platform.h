// The POSIX platform: the console, keyboard, clock and devices of one run, and the
// process settings (signals, the terminal) that are restored when it ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "posix/io/posix_clock.h"
#include "posix/printer/pdf_file.h"
#include "posix/printer/printer_spooler.h"

namespace tav {

// A setting in the environment that no run can work with (an unknown TAV_LST_FORMAT; a PDF
// for standard output while it is a terminal, when `listingDevice` is the printer), as a
// message for standard error, or empty. Checked before the platform is built: the program
// then lists nothing and exits 2, as for an unknown option word.
std::string ConfigurationError(OutputDevice listingDevice);

class Terminal;
class RunSignals;
class StreamConsole;

class PosixDevices final : public Devices {
 public:
  explicit PosixDevices(Terminal& terminal);
  ~PosixDevices() override;
  PosixDevices(const PosixDevices&) = delete;
  PosixDevices& operator=(const PosixDevices&) = delete;

  // Called when a file opened for listing is standard input, so that keys are no longer
  // read from it.
  void SetStandardInputListed(std::function<void()> listed) {
    standardInputListed_ = std::move(listed);
  }
  void ExpectInputs(const std::vector<std::string>& typedNames) override;
  std::string SetDeviceOptions(const DeviceOptions& options) override;
  std::unique_ptr<InputFile> OpenInput(std::string_view name) override;
  std::unique_ptr<OutputChannel> OpenChannel(OutputDevice device, int lineWidth,
                                             std::string_view title,
                                             const InputFile& source) override;
  // TAV_LST_PRN is "-" or names standard output: the listing is written there.
  bool PrinterIsStandardOutput() const { return printerIsStandardOutput_; }

 private:
  std::unique_ptr<OutputChannel> OpenPdfChannel(std::string_view title,
                                                const std::vector<FileIdentity>& sources);
  // Whether the printer's listings go to a PDF file (or standard output as one).
  bool PrintsPdfFile() const;

  Terminal& terminal_;
  std::function<void()> standardInputListed_;
  std::string printerPath_;  // TAV_LST_PRN; empty: the spooler
  bool printerIsStandardOutput_ = false;
  PrintFormat printFormat_ = PrintFormat::kAuto;  // TAV_LST_FORMAT
  int printerFd_ = -1;     // TAV_LST_PRN, open from the first printer listing to the end
  DeviceOptions options_;  // the command line's sheet and highlighting
  ChosenSheet sheet_;      // its sheet, the paper looked up
  std::vector<FileIdentity> expectedInputs_;  // the files named for this run
  std::size_t expectedListings_ = 0;          // how many there are
  std::shared_ptr<PdfFile> pdf_;              // the PDF the printer file holds, until its end
  std::size_t pdfListings_ = 0;               // the listings begun in it
};

class PosixPlatform {
 public:
  PosixPlatform();
  ~PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Services& services() { return *services_; }
  // What the user is to be told at the end when redirected console text could not be
  // written ("standard output cannot be written: No space left on device"), or empty.
  std::string ConsoleFault() const;

 private:
  // In order of construction; each is torn down before those it uses.
  std::unique_ptr<RunSignals> signals_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Console> console_;
  const StreamConsole* stream_ = nullptr;  // the console's stream when it is redirected
  const char* streamName_ = "standard output";
  PosixClock clock_;
  std::unique_ptr<PosixDevices> devices_;
  std::unique_ptr<Services> services_;
};

}  // namespace tav
