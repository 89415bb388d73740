// Whether the module can draw at all: a monospaced font, found before anything is written.
#pragma once

namespace tav::pdf {

// kTavPdfOk when fontconfig finds a monospaced font with glyphs, else kTavPdfFailed.
int CheckFonts();

}  // namespace tav::pdf
