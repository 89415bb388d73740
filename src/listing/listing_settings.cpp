/*
 * Changes the break sets and the highlighting language together, so that both agree.
 */
#include "listing/listing_settings.h"

namespace tav {

void SelectCLanguage(ListingSettings& settings) {
  settings.breakAfterChars = kCBreakAfter;
  settings.breakBeforeChars = kCBreakBefore;
  settings.language = SourceLanguage::kC;
}

}  // namespace tav
