// One listing run by the engine on the fakes: the file "test.bas", shown as TEST.BAS.
#pragma once

#include <cstddef>
#include <string>

#include "listing/listing_run.h"
#include "support/fakes.h"

namespace tav::testing {

struct FakeListing {
  std::string listing;  // the channel's bytes, line ends as "\n"
  std::string console;
  std::string failure;  // the message, when the run failed
  TextEncoding encoding = TextEncoding::kSingleByte;
};

// Lists `bytes`, each read returning `chunk` bytes at most, through a channel that lends a
// buffer of `lentBuffer` bytes (none when 0).
inline FakeListing ListOnFakes(const std::string& bytes, const ListingSettings& settings,
                               std::size_t chunk = 1 << 16, std::size_t lentBuffer = 0) {
  FakePlatform platform;
  platform.devices.files["test.bas"] = bytes;
  platform.devices.chunk = chunk;
  platform.devices.lentBuffer = lentBuffer;
  ListingState state;
  ListingServices services{platform.console, platform.clock, platform.devices};
  FakeListing run;
  try {
    RunListing("TEST.BAS", "test.bas", settings, state, services);
  } catch (const Failure& failure) {
    run.failure = failure.message;
  }
  run.listing = platform.devices.listing;
  run.console = platform.console.text;
  run.encoding = platform.devices.encoding;
  return run;
}

}  // namespace tav::testing
