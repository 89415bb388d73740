// The printer as a file or device path (TAV_LST_PRN), or as standard output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/output_channel.h"

namespace tav {

// Whether the printer path names standard output: "-", or the file standard output is
// (same device and inode, as /dev/stdout and /dev/fd/1 are).
bool IsStandardOutputPath(const std::string& path);

// Opens `path` for writing and returns its descriptor (a regular file is created, and
// truncated when `truncate`); throws Failure with the message of the cause, and
// "Path/File access error" when the path is one of `sources` (the files to be listed),
// before anything of it is opened for writing or truncated.
int OpenPrinterPath(const std::string& path, const std::vector<FileIdentity>& sources,
                    bool truncate = true);

// The printer channel on an open descriptor, which it closes. It writes CR LF line ends and
// drops Ctrl-Z bytes; `text`: it writes the text a text print job sends (PrintText: UTF-8,
// the control bytes as the screen's glyphs), not the listing's bytes.
std::unique_ptr<OutputChannel> PrinterFileOn(int fd, bool text = false);

// Refuses with "Path/File access error" when standard output is one of `sources`.
void RefuseStandardOutputSource(const std::vector<FileIdentity>& sources);

// The printer on standard output, which is never reopened, truncated or closed; refused
// with "Path/File access error" when standard output is one of `sources`. `text` as for
// PrinterFileOn.
std::unique_ptr<OutputChannel> OpenPrinterStandardOutput(const std::vector<FileIdentity>& sources,
                                                         bool text = false);

}  // namespace tav
