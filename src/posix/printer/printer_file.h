// The printer as a file or device path (TAV_LST_PRN).
#pragma once

#include <memory>
#include <string>

#include "platform/output_channel.h"

namespace tav {

// Opens `path` for writing (a regular file is created or truncated); throws Failure with
// the message of the cause. The channel writes CR LF line ends and drops Ctrl-Z bytes.
std::unique_ptr<OutputChannel> OpenPrinterFile(const std::string& path);

// The same in two steps: the path opened (a descriptor, throws as above), and a channel on
// a descriptor, which the channel closes.
int OpenPrinterPath(const std::string& path);
std::unique_ptr<OutputChannel> PrinterFileOn(int fd);

}  // namespace tav
