/*
 * Walks the visible items of a coordinate provider once and draws vertical lines according to each
 * item's kind. Kilometres are drawn at their start, pickets at their end and the last kilometre at
 * both.
 */
#include "grlib/elements/coordinatesgridelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/coordinatesdata.h"

#include <cstdint>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;
// The kind of an item lies in the low 32 bits of its flags.
constexpr std::uint64_t KIND_MASK = 0xffffffffu;
constexpr std::uint32_t PICKET_COLOR = 0x808080ff;

} // namespace

VCoordinatesGridElement::VCoordinatesGridElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes)
    : VDataElement(std::move(provider), std::move(axes))
{
}

void VCoordinatesGridElement::Paint(cairo_t* cr)
{
    const VAxes& axes = *GetAxes();
    const VDataProvider& provider = *GetProvider();
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    const VArea& area = *axes.GetArea();
    const double height = area.GetHeight();
    // The scale decides which kinds appear: at 250 units per centimetre a kilometre takes 4 cm and
    // is shown, while 100 units take 0.4 cm and the pickets are dropped.
    const bool showKilometres = axes.UnitsToCmX(1000) > 1;
    const bool showPickets = axes.UnitsToCmX(100) > 0.5;
    const double kmDash = axes.CmToPixelsY(0.25);
    const double picketDash = axes.CmToPixelsY(0.125);

    area.ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    // The dash is set for each line because solid and dashed kinds alternate; a dash of 0 gives a
    // solid line.
    const auto line = [&](double x, std::uint32_t color, double dash) {
        SetDash(cr, dash, dash);
        SetSourceColor(cr, color);
        // The clip covers only the left and right edges, so these end points are what keeps the
        // line within the area's height.
        cairo_move_to(cr, x, 1);
        cairo_line_to(cr, x, height - 2);
        cairo_stroke(cr);
    };
    for (std::size_t i = first; i <= last; ++i)
    {
        const double start = axes.XToPixel(provider.GetX(i));
        // A picket carries its place in the high bits, so the unmasked flags would match no case
        // for most pickets.
        switch (provider.GetFlags(i) & KIND_MASK)
        {
        case COORDINATE_KM_ROUND:
            line(start, BLACK, kmDash);
            break;
        case COORDINATE_KM:
            if (showKilometres)
                line(start, BLACK, kmDash);
            break;
        case COORDINATE_PICKET:
            if (showPickets)
                line(axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i)), PICKET_COLOR, picketDash);
            break;
        case COORDINATE_FIRST_KM:
            line(start, BLACK, 0);
            break;
        case COORDINATE_LAST_KM:
            // The start is an ordinary kilometre post and follows the scale; the end closes the
            // track and is drawn at any scale.
            if (showKilometres)
                line(start, BLACK, kmDash);
            line(axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i)), BLACK, 0);
            break;
        default:
            break;
        }
    }
    cairo_restore(cr);
}
