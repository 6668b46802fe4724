/*
 * Collects providers with their colours and paints their names as a column of text lines, read at
 * paint time, so a provider that gains points later appears in the next paint.
 */
#include "grlib/elements/legendelement.h"

#include "baselib/core/exception.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/dataprovider.h"

VLegendElement::VLegendElement(std::shared_ptr<VAxes> axes, bool showLegendY)
    : axes(std::move(axes)), showLegendY(showLegendY)
{
    if (!this->axes)
        throw NULL_POINTER_ERROR;
}

void VLegendElement::AddEntry(std::shared_ptr<VDataProvider> provider, std::uint32_t color)
{
    if (!provider)
        throw NULL_POINTER_ERROR;
    // Both vectors grow together, since Paint takes the colour of an entry by the same index.
    entries.push_back(std::move(provider));
    colors.push_back(color);
}

void VLegendElement::Paint(cairo_t* cr)
{
    const double gap = axes->CmToPixelsY(0.01);
    const double x = axes->CmToPixelsX(0.1);
    axes->GetArea()->ClipAndTranslate(cr, CLIP_AREA);
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());
    int line = 1;
    if (showLegendY)
    {
        const VTextSize size = MeasureText(cr, axes->GetLegendY());
        SetSourceColor(cr, 0x000000ff);
        ShowTextAt(cr, x, size.height + gap, axes->GetLegendY());
        line = 2;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        SetSourceColor(cr, colors[i]);
        // Skipping before the increment of line lets the next entry take this place.
        if (entries[i]->GetCount() == 0)
            continue;
        const std::wstring& name = entries[i]->GetName();
        const VTextSize size = MeasureText(cr, name);
        ShowTextAt(cr, x, (size.height + gap) * line, name);
        ++line;
    }
    cairo_restore(cr);
}
