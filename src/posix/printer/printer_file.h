// The printer as a file or device path (TAV_LST_PRN).
#pragma once

#include <memory>
#include <string>

#include "platform/output_channel.h"

namespace tav {

// Opens `path` for writing (a regular file is created or truncated); throws Failure with
// the message of the cause. The channel writes CR LF line ends and drops Ctrl-Z bytes.
std::unique_ptr<OutputChannel> OpenPrinterFile(const std::string& path);

}  // namespace tav
