#include "posix/pdf/pdf_font_check.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include "posix/pdf/pdf_module.h"

namespace tav::pdf {

// The font every sheet is drawn in must exist and hold a letter; pango gives a fontset
// even when fontconfig knows no font, so the glyph is what tells.
int CheckFonts() {
  PangoFontMap* map = pango_cairo_font_map_new();
  if (map == nullptr) return kTavPdfFailed;
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* description = pango_font_description_from_string("monospace");
  pango_font_description_set_absolute_size(description, 10 * PANGO_SCALE);
  PangoFontset* fontset =
      pango_font_map_load_fontset(map, context, description, pango_language_get_default());
  bool found = false;
  if (fontset != nullptr) {
    if (PangoFont* font = pango_fontset_get_font(fontset, 'M')) {
      hb_font_t* hb = pango_font_get_hb_font(font);
      hb_codepoint_t glyph = 0;
      found = hb != nullptr && hb_font_get_nominal_glyph(hb, 'M', &glyph);
      g_object_unref(font);
    }
    g_object_unref(fontset);
  }
  pango_font_description_free(description);
  g_object_unref(context);
  g_object_unref(map);
  return found ? kTavPdfOk : kTavPdfFailed;
}

}  // namespace tav::pdf
