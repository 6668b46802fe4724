/*
 * Prints, on each paint, one number per tracked provider for the data X under the pointer.
 * AddEntry fills the provider and colour lists together, and Paint reads both by the same index.
 * The order of adding therefore fixes which line a provider gets.
 */
#include "grlib/elements/trackvalueelement.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dataprovider.h"

#include <cfloat>

VTrackValueElement::VTrackValueElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse)
    : axes(std::move(axes)), mouse(std::move(mouse))
{
    // The parameters share the members' names and have already been moved from, so the test must
    // go through this->.
    if (!this->axes || !this->mouse)
        throw NULL_POINTER_ERROR;
}

void VTrackValueElement::AddEntry(std::shared_ptr<VDataProvider> provider, std::uint32_t color)
{
    if (!provider || provider->GetCount() == 0 || provider->GetYAt(0) == DBL_MAX)
        return;
    providers.push_back(std::move(provider));
    colors.push_back(color);
}

void VTrackValueElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    const double x = axes->PixelToX(area.ToLocalX(mouse->GetX(0)));
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes->GetFontSize());
    const double gap = axes->CmToPixelsX(0.1);
    for (std::size_t i = 0; i < providers.size(); ++i)
    {
        if (providers[i]->GetCount() == 0)
            continue;
        const std::wstring text = (ClassicFormat(L"%0.2f") % providers[i]->GetYAt(x)).str();
        cairo_text_extents_t extents;
        CairoTextExtents(cr, text, extents);
        SetSourceColor(cr, colors[i]);
        // The base line counts from 1 because text stands above it: with a gap of 4 and a text
        // height of 10, entries 0 and 1 sit at 14 and 28.
        cairo_move_to(cr, area.GetWidth() - extents.width - gap, (gap + extents.height) * static_cast<double>(i + 1));
        CairoShowText(cr, text);
    }
    cairo_restore(cr);
}
