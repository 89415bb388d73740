// The bytes below 32 that mean something to the listing.
#pragma once

namespace tav {

inline constexpr char kTab = '\t';
inline constexpr char kFormFeed = '\f';  // a page break in the source
inline constexpr char kCtrlZ = 26;       // ends the source file; never sent to the printer

}  // namespace tav
