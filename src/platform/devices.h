// Opening the input file and the listing output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_channel.h"

namespace tav {

// The input file's last-write date and time, decoded. The year is signed and wide: a
// broken or hostile file system can give a stamp before year 1 or far beyond 9999.
struct FileStamp {
  unsigned month = 0;
  unsigned day = 0;
  std::int64_t year = 0;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned twoSeconds = 0;
};

// Which file an open file is: the same for every name, symlink and hard link of it, so
// that the printer is never the file being listed.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The open input file, read in large blocks.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `capacity` bytes; 0 at the end of the file. Throws `Failure` on a read error.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
  // The file's last-write date and time in local time, seconds at two-second resolution.
  virtual FileStamp ReadFileStamp() = 0;
  // The file's identity, or none where it has none (a file in memory).
  virtual std::optional<FileIdentity> Identity() const { return std::nullopt; }
};

// The devices a listing can go to: the screen ("SCRN:") or the printer ("PRN").
enum class OutputDevice { kScreen, kPrinter };

// The sheet a device that draws pages lays them on (a PDF file or job): --paper,
// --landscape, --n-up.
struct SheetChoice {
  std::string paper;  // a paper name; empty: the system's paper, or the job's media
  bool landscape = false;
  int pagesPerSheet = 1;  // 1, 2 or 4
};

// What the command line chose for the devices of a run.
struct DeviceOptions {
  SheetChoice sheet;
  HighlightMode highlight = HighlightMode::kAuto;
};

// Opens files by name and the listing's device. Exists so that the engine's tests can list from
// memory into memory; the POSIX implementation is PosixDevices.
class Devices {
 public:
  virtual ~Devices() = default;
  // The files this run lists, by the names typed, told before the first is opened, so that
  // a printer that is any of them is refused before anything is written (a later file's
  // source is not lost to an earlier listing's printer file).
  virtual void ExpectInputs(const std::vector<std::string>& typedNames) { (void)typedNames; }
  // The run's device options, told once, before anything is shown or opened. Returns the
  // message for standard error when they cannot be honoured (an unknown paper name), one
  // line without the program's name and line end, as ConfigurationError's; else empty. The
  // run then shows and lists nothing and exits 2.
  virtual std::string SetDeviceOptions(const DeviceOptions& options) {
    (void)options;
    return {};
  }
  // Opens `name` for reading; throws `Failure` with the message of the cause.
  virtual std::unique_ptr<InputFile> OpenInput(std::string_view name) = 0;
  // Opens `device` for the listing of `source` with the width `lineWidth` (the screen's
  // is 80; a printer's 1 to 255); `title` names the listing (the print job's title). A
  // printer that is `source` itself is refused before anything is opened for writing.
  virtual std::unique_ptr<OutputChannel> OpenChannel(OutputDevice device, int lineWidth,
                                                     std::string_view title,
                                                     const InputFile& source) = 0;
};

}  // namespace tav
