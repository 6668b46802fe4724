#pragma once

#include <cairo.h>

#include <memory>
#include <string>

// Font faces of the charts. A face is shared by every text drawn in it; the last holder
// destroys it.
using VFontFacePtr = std::shared_ptr<cairo_font_face_t>;

// A face of the family in regular or bold weight (any weight other than normal is bold), upright
// whatever the slant: fontconfig's best match after its configuration and default substitution,
// as a FreeType face, so that "Arial" is drawn with Liberation Sans. When fontconfig finds no
// font at all, cairo's own "Arial" of the slant and weight. Never null; a face cairo cannot make
// keeps cairo's error status and nothing is raised. Threads may call it at once: faces are made
// one at a time.
VFontFacePtr CreateFontFace(const std::wstring& family, cairo_font_slant_t slant, cairo_font_weight_t weight);

// The four faces that chart texts are written in. Each is created on its first call, once even
// when several threads call first at the same time, and then returned by every call for the
// life of the process.
VFontFacePtr GetArialFont();
VFontFacePtr GetArialBoldFont();
VFontFacePtr GetArialNarrowFont();
VFontFacePtr GetArialNarrowBoldFont();
