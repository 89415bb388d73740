// The printer as a file or device path (TAV_LST_PRN), or as standard output.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/devices.h"
#include "platform/output_channel.h"

namespace tav {

// Whether the printer path names standard output: "-", or the file standard output is
// (same device and inode, as /dev/stdout and /dev/fd/1 are).
bool IsStandardOutputPath(const std::string& path);

// Whether the file at `path` (symlinks followed) is `source`; false when either is unknown.
bool IsSameFile(const std::string& path, const std::optional<FileIdentity>& source);

// Opens `path` for writing (a regular file is created or truncated); throws Failure with
// the message of the cause, and "Path/File access error" when the path is `source`, before
// anything of it is opened for writing or truncated. The channel writes CR LF line ends
// and drops Ctrl-Z bytes.
std::unique_ptr<OutputChannel> OpenPrinterFile(const std::string& path,
                                               const std::optional<FileIdentity>& source);

// The printer on standard output, which is never reopened, truncated or closed; refused
// with "Path/File access error" when standard output is `source`.
std::unique_ptr<OutputChannel> OpenPrinterStandardOutput(const std::optional<FileIdentity>& source);

}  // namespace tav
