/*
 * Draws one point of a provider as a pole with a triangular flag and lets the pointer drag it.
 * Paint records the flag's rectangle, and presses and hovering are tested against that record, so
 * the mark reacts where it was last painted. A press stores the pointer's offset from the mark,
 * and motion then writes new positions into the provider until the release. Position, kind and
 * current item are read from the provider at each paint.
 */
#include "grlib/elements/curvemarkelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dataprovider.h"

namespace {

constexpr std::uint32_t ACTIVE_CURVE_FILL = 0xff0000ff;
constexpr std::uint32_t LABEL_COLOR = 0x000000ff;

} // namespace

std::uint32_t GetCurveMarkKind(std::uint64_t flags)
{
    return static_cast<std::uint32_t>(flags & 0xFFFFFFFFu);
}

bool IsCurveMarkDownwards(std::uint64_t flags)
{
    // The whole high half has to be ones: 0xFFFFFFFF00000001 is a downward mark of kind 1.
    return (flags >> 32) == 0xFFFFFFFFu;
}

VCurveMarkElement::VCurveMarkElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                     std::uint64_t index, std::uint32_t color, std::uint32_t fillColor, int clipMode,
                                     bool showLabel)
    : VDataElement(std::move(provider), std::move(axes)), index(index), color(color), fillColor(fillColor),
      clipMode(clipMode), showLabel(showLabel)
{
}

void VCurveMarkElement::Hide()
{
    painted = VHitRect();
}

bool VCurveMarkElement::HitTest(double x, double y) const
{
    return painted.Contains(x, y);
}

void VCurveMarkElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    // A handle left where its mark is no longer shown would take presses meant for the chart.
    Hide();
    if (index >= provider.GetCount())
        return;
    const double dataX = provider.GetX(index);
    // The bounds are strict, so a mark exactly on the edge of the visible range is not drawn and
    // has no handle.
    if (!(axes.GetVisibleMinX() < dataX && dataX < axes.GetVisibleMaxX()))
        return;
    axes.GetArea()->ClipAndTranslate(cr, clipMode);
    SetLineWidth(cr, axes.CmToPixelsX(lineWidth / 10));
    const double x = axes.XToPixel(dataX);
    const double y = axes.YToPixel(provider.GetY(index));
    const std::uint64_t flags = provider.GetFlags(index);
    const std::uint32_t kind = GetCurveMarkKind(flags);
    const double s = axes.GetGlyphSize();
    // The sign of d flips the whole mark about its point. With y at 100 and s at 10 the pole runs
    // to 90 and the flag to 80, or to 110 and 120 for a downward mark.
    const double d = IsCurveMarkDownwards(flags) ? -s : s;

    std::uint32_t fill = fillColor;
    if (kind == CURVE_MARK_ACTIVE_FIRST || kind == CURVE_MARK_ACTIVE_MIDDLE || kind == CURVE_MARK_ACTIVE_LAST)
        fill = ACTIVE_CURVE_FILL;
    // Tested last, so being the provider's current item wins over the fill of an active curve.
    if (provider.GetCurrentIndex() == index)
        fill = color;

    SetSourceColor(cr, color);
    cairo_move_to(cr, x, y - d);
    cairo_line_to(cr, x, y);
    cairo_stroke(cr);

    // A curve's first mark flies its flag forward, its last one backward.
    double from = x - s / 2;
    // With x at 50 and s at 10 the flag's outer edge spans 50 to 60 for a first mark, 40 to 50 for
    // a last one and 45 to 55 for other kinds.
    if (kind == CURVE_MARK_FIRST || kind == CURVE_MARK_ACTIVE_FIRST)
        from = x;
    else if (kind == CURVE_MARK_LAST || kind == CURVE_MARK_ACTIVE_LAST)
        from = x - s;
    cairo_move_to(cr, x, y - d);
    cairo_line_to(cr, from, y - 2 * d);
    cairo_line_to(cr, from + s, y - 2 * d);
    cairo_close_path(cr);

    double left = 0, top = 0, right = 0, bottom = 0;
    // The pole has been stroked and its path is gone, so the extents cover the flag alone. They
    // are in the area's translated coordinates and are converted to device ones, in which the
    // pointer is tested.
    cairo_path_extents(cr, &left, &top, &right, &bottom);
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    painted.Set(left, top, right, bottom);

    SetSourceColor(cr, fill);
    cairo_fill_preserve(cr);
    SetSourceColor(cr, color);
    cairo_stroke(cr);

    if (showLabel)
    {
        SetSourceColor(cr, LABEL_COLOR);
        const VFontFacePtr face = GetArialFont();
        SetFont(cr, face.get(), axes.GetFontSize());
        cairo_move_to(cr, x + 5, y - 5);
        CairoShowText(cr, provider.GetLabel(index));
    }
    cairo_restore(cr);
}

bool VCurveMarkElement::ProcessEvent(VEvent& event)
{
    VDataProvider& provider = *GetProvider();
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    if (!mouse || !provider.IsActive() || !IsActive())
        return false;
    // A mark deleted since the last paint ends the drag instead of reading past the marks.
    if (index >= provider.GetCount())
    {
        dragging = false;
        return event.GetType() == EVENT_LEFT_UP;
    }
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    // The pointer goes from drawing pixels to the area's local pixels and then to data units; the
    // hit test below takes the unconverted position.
    const double dataX = axes.PixelToX(area.ToLocalX(mouse->GetX()));
    const double dataY = axes.PixelToY(area.ToLocalY(mouse->GetY()));
    const bool hit = HitTest(mouse->GetX(), mouse->GetY());
    switch (event.GetType())
    {
    case EVENT_LEFT_DOWN:
        if (!hit)
            return false;
        provider.SelectRange(index, index);
        // Keeping the offset stops the mark from jumping to the pointer: a mark at 100 pressed at
        // 103 stores 3, and a move to 110 puts it at 107.
        grabX = dataX - provider.GetX(index);
        grabY = dataY - provider.GetY(index);
        dragging = true;
        return true;
    case EVENT_LEFT_UP:
        // There is no hit test, as the pointer may be off the painted flag when the button is
        // released and the drag must still end.
        dragging = false;
        return true;
    case EVENT_MOUSE_MOVE:
        if (hit)
            provider.SetCurrentIndex(index);
        // Hovering alone changes the current item but leaves the event untaken. A drag goes on
        // without a hit, since the pointer can run ahead of the last painted rectangle.
        if (!dragging)
            return false;
        provider.UpdateItem(index, dataX - grabX, dataY - grabY);
        return true;
    default:
        return false;
    }
}
