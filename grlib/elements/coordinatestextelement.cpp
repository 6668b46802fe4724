/*
 * Writes ticks and numbers in two passes over the same visible span, kilometres in bold and then
 * pickets in the regular face. The first pass collects the horizontal extent of each kilometre
 * number, and the second checks its own texts against that list, so the passes can't be swapped.
 * The placement rules shared by both are in the local lambdas.
 */
#include "grlib/elements/coordinatestextelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/coordinatesdata.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;
// The kind of an item lies in the low 32 bits of its flags.
constexpr std::uint64_t KIND_MASK = 0xffffffffu;

} // namespace

VCoordinatesTextElement::VCoordinatesTextElement(std::shared_ptr<VDataProvider> provider,
                                                 std::shared_ptr<VAxes> axes, int position)
    : VDataElement(std::move(provider), std::move(axes)), position(position)
{
}

void VCoordinatesTextElement::Paint(cairo_t* cr)
{
    const VAxes& axes = *GetAxes();
    const VDataProvider& provider = *GetProvider();
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    const VArea& area = *axes.GetArea();
    const bool inside = position == insideBottom;
    const double base = position == belowArea || inside ? area.GetHeight() : 0;
    // Pixel Y grows downwards, so -1 turns the tick up into the area: from an edge at 300 a tick
    // of 16 pixels ends at 284 instead of 316.
    const double down = inside ? -1 : 1;
    const bool showKilometres = axes.UnitsToCmX(1000) > 1;
    const bool showPickets = axes.UnitsToCmX(100) > 0.5;
    const double gapX = axes.CmToPixelsX(0.1);
    const bool reversed = axes.IsReversedX();

    area.ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    SetSourceColor(cr, BLACK);
    // Gives the left edge of a text beside its tick. For a tick at 100, a width of 20 and a gap of
    // 4 that is 104, or 76 while X is reversed, where the text ends at 96.
    const auto labelLeft = [&](double x, double width) { return reversed ? x - width - gapX : x + gapX; };
    // Measures and writes in the font that is current, so each pass has to set its font before
    // calling this.
    const auto mark = [&](double x, double tick, const std::wstring& label, bool withLabel) {
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, x, base + down * axes.CmToPixelsY(tick));
        cairo_stroke(cr);
        if (!withLabel)
            return;
        const VTextSize size = MeasureText(cr, label);
        // The Y is a baseline: with the edge at 300, a text height of 10 and a gap of 4 it is 314,
        // which puts the top of the text at 304; inside the area it is 296.
        ShowTextAt(cr, labelLeft(x, size.width), inside ? base - gapX : base + size.height + gapX, label);
    };
    const auto isKilometre = [&](std::size_t i) {
        const std::uint64_t kind = provider.GetFlags(i) & KIND_MASK;
        return kind == COORDINATE_KM_ROUND || kind == COORDINATE_FIRST_KM ||
               (showKilometres && (kind == COORDINATE_KM || kind == COORDINATE_LAST_KM));
    };
    // The kilometre numbers first: the picket number that ends at a kilometre post would stand
    // on the same place, so a picket text that would touch a kilometre text is left out (its tick stays).
    std::vector<std::pair<double, double>> taken;
    SetFont(cr, GetArialBoldFont().get(), axes.GetFontSize());
    for (std::size_t i = first; i <= last; ++i)
        if (isKilometre(i))
        {
            const double x = axes.XToPixel(provider.GetX(i));
            const std::wstring label = provider.GetLabel(i);
            const double width = MeasureText(cr, label).width;
            const double left = labelLeft(x, width);
            // The extent comes from the same labelLeft that mark uses, so the list holds the place
            // where the text really lands.
            taken.emplace_back(left, left + width);
            mark(x, 0.4, label, true);
        }
    if (showPickets)
    {
        SetFont(cr, GetArialFont().get(), axes.GetFontSize());
        for (std::size_t i = first; i <= last; ++i)
        {
            if ((provider.GetFlags(i) & KIND_MASK) != COORDINATE_PICKET)
                continue;
            const double x = axes.XToPixel(provider.GetX(i) + provider.GetSizeX(i));
            const std::wstring label = provider.GetLabel(i);
            const double width = MeasureText(cr, label).width;
            const double left = labelLeft(x, width);
            const double right = left + width;
            // Two spans collide when each starts before the other's end plus the gap. Beside a
            // number from 100 to 120 with a gap of 4, a picket text starting at 123 is left out
            // and one starting at 124 is written.
            const bool covered = std::any_of(taken.begin(), taken.end(), [&](const std::pair<double, double>& span) {
                return left < span.second + gapX && span.first < right + gapX;
            });
            mark(x, 0.2, label, !covered);
        }
    }
    cairo_restore(cr);
}
