/*
 * Builds provider data, packs item flags and measures text for the element tests, so that expected
 * values do not come from the element being tested.
 */
#include "grlib/tests/elements/trackitems.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/tests/drawing/imagecontext.h"

std::shared_ptr<VDequeData> MakeTrackItems(const std::vector<VTrackItem>& items)
{
    auto data = std::make_shared<VDequeData>();
    for (const VTrackItem& item : items)
        data->AddPoint(item.x, item.length, 0, 0, item.label, item.flags);
    return data;
}

std::uint64_t KindAndSide(std::uint32_t kind, std::int32_t side)
{
    // Kind 3 with side -1 gives 0xFFFFFFFF00000003: the side keeps its two's complement bits.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(side)) << 32) | kind;
}

double MeasureTextWidth(const VAxes& axes, const VFontFacePtr& face, const std::wstring& text)
{
    VImageContext measure(10, 10);
    SetFont(measure.get(), face.get(), axes.GetFontSize());
    cairo_text_extents_t extents;
    CairoTextExtents(measure.get(), text, extents);
    // This is the width of the ink, not the advance, so trailing spaces add nothing.
    return extents.width;
}
