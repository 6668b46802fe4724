/*
 * Draws the line first and then the label, each in a saved drawing state of its own. Both come
 * from the provider's point 0, whose Y places them and whose label is the text. A side label lies
 * outside the area, so its state is opened without clip flags, while the tag keeps the line's clip
 * mode.
 */
#include "grlib/elements/constantlineyelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/dataprovider.h"

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

} // namespace

VConstantLineYElement::VConstantLineYElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                             double dashOn, double dashOff, std::uint32_t color,
                                             std::uint32_t fillColor, double width, int clipMode, int labelMode)
    : VDataElement(std::move(provider), std::move(axes)), dashOn(dashOn), dashOff(dashOff), color(color),
      fillColor(fillColor), width(width), clipMode(clipMode), labelMode(labelMode)
{
}

void VConstantLineYElement::Paint(cairo_t* cr)
{
    const VAxes& axes = *GetAxes();
    const VDataProvider& provider = *GetProvider();
    if (provider.GetCount() == 0)
        return;
    const VArea& area = *axes.GetArea();
    const double areaWidth = area.GetWidth();
    const double value = provider.GetY(0);
    const double y = axes.YToPixel(value);
    const double lineWidth = axes.CmToPixelsX(width / 10);

    area.ClipAndTranslate(cr, clipMode);
    SetLineWidth(cr, lineWidth);
    SetDash(cr, axes.CmToPixelsY(dashOn / 10), axes.CmToPixelsY(dashOff / 10));
    SetSourceColor(cr, color);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, areaWidth, y);
    cairo_stroke(cr);
    cairo_restore(cr);

    const std::wstring text = provider.GetLabel(0);
    // The modes are compared as whole values, not combined as flags; labelNone matches neither
    // branch and draws no text.
    if (labelMode == labelLeft || labelMode == labelRight)
    {
        // Both ends of the range count as visible. The negated form also rejects a NaN value, for
        // which each comparison is false.
        if (!(axes.GetVisibleMinY() <= value && value <= axes.GetVisibleMaxY()))
            return;
        area.ClipAndTranslate(cr, 0);
        SetFont(cr, GetArialFont().get(), axes.GetFontSize());
        const VTextSize size = MeasureText(cr, text);
        const double gap = axes.CmToPixelsX(0.1);
        SetSourceColor(cr, BLACK);
        // X 0 is the area's left edge: a text 30 wide with a gap of 4 starts at -34 and ends 4
        // pixels before the area.
        ShowTextAt(cr, labelMode == labelLeft ? -size.width - gap : areaWidth + gap, y + size.height / 2, text);
        cairo_restore(cr);
    }
    else if (labelMode == labelTag)
    {
        area.ClipAndTranslate(cr, clipMode);
        SetFont(cr, GetArialFont().get(), axes.GetFontSize());
        const VTextSize size = MeasureText(cr, text);
        const double m = axes.CmToPixelsX(0.1);
        const double n = axes.CmToPixelsY(0.1);
        // With an area 500 wide, m at 4 and a text of 30 the frame spans 458 to 496 and the text
        // 462 to 492, which leaves m on either side.
        const double left = areaWidth - 3 * m - size.width;
        const double right = areaWidth - m;
        const double top = y - n / 2 - size.height / 2;
        const double bottom = y + n / 2 + size.height / 2;
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, right, top);
        cairo_line_to(cr, right, bottom);
        cairo_line_to(cr, left, bottom);
        cairo_close_path(cr);
        SetSourceColor(cr, fillColor);
        cairo_fill_preserve(cr);
        // The frame is solid even when the line is dashed.
        SetDash(cr, 0, 0);
        SetLineWidth(cr, lineWidth);
        SetSourceColor(cr, color);
        cairo_stroke(cr);
        ShowTextAt(cr, areaWidth - 2 * m - size.width, y + size.height / 2, text);
        cairo_restore(cr);
    }
}
