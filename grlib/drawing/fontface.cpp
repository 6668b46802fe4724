#include "grlib/drawing/fontface.h"

#include "baselib/text/strlib.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <mutex>

namespace {

// fontconfig loads its configuration and builds its tables on the first lookups and publishes
// them through atomics of its own, which the thread sanitizer cannot follow. Faces are made
// rarely, so they are made one at a time: first calls from several threads load fontconfig once.
std::mutex creation;

struct VPatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using VPattern = std::unique_ptr<FcPattern, VPatternDeleter>;

VFontFacePtr HoldFace(cairo_font_face_t* face)
{
    return VFontFacePtr(face, cairo_font_face_destroy);
}

// fontconfig's best match for the family, or null when it knows no font at all.
VPattern MatchFont(const std::wstring& family, bool bold)
{
    VPattern pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    const std::string name = WStringToUtf8(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    VPattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (result != FcResultMatch)
        return nullptr;
    return match;
}

} // namespace

VFontFacePtr CreateFontFace(const std::wstring& family, cairo_font_slant_t slant, cairo_font_weight_t weight)
{
    const bool bold = weight != CAIRO_FONT_WEIGHT_NORMAL;
    const std::lock_guard<std::mutex> lock(creation);
    if (VPattern match = MatchFont(family, bold))
    {
        // cairo copies what it needs of the pattern.
        VFontFacePtr face = HoldFace(cairo_ft_font_face_create_for_pattern(match.get()));
        if (cairo_font_face_status(face.get()) == CAIRO_STATUS_SUCCESS)
            return face;
    }
    return HoldFace(cairo_toy_font_face_create("Arial", slant, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
}

// Function-local statics: the run time builds each once, also against concurrent first calls.
VFontFacePtr GetArialFont()
{
    static const VFontFacePtr face = CreateFontFace(L"Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    return face;
}

VFontFacePtr GetArialBoldFont()
{
    static const VFontFacePtr face = CreateFontFace(L"Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    return face;
}

VFontFacePtr GetArialNarrowFont()
{
    static const VFontFacePtr face = CreateFontFace(L"Arial Narrow", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    return face;
}

VFontFacePtr GetArialNarrowBoldFont()
{
    static const VFontFacePtr face = CreateFontFace(L"Arial Narrow", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    return face;
}
