/*
 * Paints one marker and answers mouse events against the rectangle stored by that paint. Events
 * and the stored rectangle are in drawing pixels, while painting works in area-local ones. A move
 * updates the hover state and, during a drag, writes the new position to the provider; Paint reads
 * the provider again, so the change shows at the next paint. A press starts a drag only after a
 * move has set the hover state.
 */
#include "grlib/elements/pointelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/placelabel.h"
#include "grlib/providers/dataprovider.h"

#include <numbers>

VPointElement::VPointElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                             std::uint64_t index, std::uint32_t color, std::uint32_t fillColor, int clipMode,
                             int showLabel, int shape, int labelOrientation, int labelPlacement)
    : VDataElement(std::move(provider), std::move(axes)), index(index), color(color), fillColor(fillColor),
      clipMode(clipMode), showLabel(showLabel), labelOrientation(labelOrientation), labelPlacement(labelPlacement),
      shape(shape)
{
}

bool VPointElement::HitTest(double x, double y) const
{
    return painted.Contains(x, y);
}

void VPointElement::Paint(cairo_t* cr)
{
    VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    if (index >= provider.GetCount())
        return;
    const double dataX = provider.GetX(index);
    // Written as a negated range test so that an undefined X, which fails every comparison, is
    // left out as well.
    if (!(axes.GetVisibleMinX() < dataX && dataX < axes.GetVisibleMaxX()))
        return;
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, clipMode);
    // The width is in millimetres and the axes take centimetres: 0.2 / 10 = 0.02 cm.
    SetLineWidth(cr, axes.CmToPixelsX(lineWidth / 10));
    const double x = axes.XToPixel(dataX);
    const double y = axes.YToPixel(provider.GetY(index));
    // The hover state can outlast the provider's activity, as moves are ignored while it is
    // inactive, so both are checked.
    const bool filled = hovered && provider.IsActive();
    // The rectangle of the marker's path, in drawing pixels.
    const auto storeExtents = [&] {
        // Reads the current path, so it has to be called while the marker's path is still there,
        // before the final fill or stroke clears it.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        painted.Set(area.ToDrawingX(x1), y1 + area.GetTop(), area.ToDrawingX(x2), y2 + area.GetTop());
    };
    if (shape == POINT_FLAG)
    {
        const double u = axes.CmToPixelsX(0.2);
        SetSourceColor(cr, color);
        cairo_move_to(cr, x, y - u);
        cairo_line_to(cr, x, y);
        // Ends the stem's path, so the rectangle stored below covers the flag alone.
        cairo_stroke(cr);
        // The first flag of a series points right, the last left, a single one stands centred.
        const std::size_t count = provider.GetCount();
        // With x = 100 and u = 10 the flag's upper edge runs from 95 to 105 for a single point,
        // from 100 to 110 for the first of a series and from 90 to 100 for the last.
        double from = x - u / 2;
        if (count >= 2 && index == 0)
            from = x;
        else if (count >= 2 && index == count - 1)
            from = x - u;
        cairo_move_to(cr, x, y - u);
        cairo_line_to(cr, from + u, y - 2 * u);
        cairo_line_to(cr, from, y - 2 * u);
        cairo_close_path(cr);
        storeExtents();
        // An inactive provider's flag stays an outline; an active one is filled, in the line
        // colour while hovered.
        if (filled || provider.IsActive())
        {
            SetSourceColor(cr, filled ? color : fillColor);
            cairo_fill_preserve(cr);
        }
        SetSourceColor(cr, color);
        cairo_stroke(cr);
    }
    else
    {
        // Without a new sub-path the arc would be joined by a line to any current point left on
        // the context.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, axes.CmToPixelsX(0.1), 0, 2 * std::numbers::pi);
        SetSourceColor(cr, fillColor);
        cairo_fill_preserve(cr);
        SetSourceColor(cr, color);
        storeExtents();
        if (filled)
            cairo_fill(cr);
        else
            cairo_stroke(cr);
        if (showLabel != 0)
        {
            // Also confines the rotation that PlaceLabel leaves behind after a vertical label.
            cairo_save(cr);
            SetSourceColor(cr, 0x000000FF);
            const VFontFacePtr face = GetArialFont();
            SetFont(cr, face.get(), axes.GetFontSize());
            PlaceLabel(cr, GetAxes(), x, y, provider.GetLabel(index), labelOrientation, labelPlacement, 0.2);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

bool VPointElement::ProcessEvent(VEvent& event)
{
    VDataProvider& provider = *GetProvider();
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    // The cast gives null for an event that isn't a mouse event, which is then left to others.
    if (!mouse || !provider.IsActive() || !IsActive())
        return false;
    const double x = mouse->GetX();
    const double y = mouse->GetY();
    switch (event.GetType())
    {
    case EVENT_MOUSE_MOVE:
        // Runs during a drag too. The history lets the provider's current index be written only on
        // entering or leaving, not on every move.
        hovered = HitTest(x, y);
        if (PushChanged(hoverHistory, hovered))
        {
            if (hovered)
                provider.SetCurrentIndex(index);
            else
                provider.ClearCurrentIndex();
        }
        // A point removed under the drag ends it instead of reading past the series.
        if (dragging && index >= provider.GetCount())
            dragging = false;
        if (dragging)
        {
            const VAxes& axes = *GetAxes();
            // Adds the step since the last event: from lastX 50 to x 60 the difference is -10, and
            // subtracting it adds 10 pixels' worth of units. For Y the sign is opposite because
            // pixels grow downwards, so a pointer moving up raises the value.
            const double newX = provider.GetX(index) - axes.CmToUnitsX(axes.PixelsToCmX(lastX - x));
            const double newY = provider.GetY(index) + axes.CmToUnitsY(axes.PixelsToCmY(lastY - y));
            provider.UpdateItem(index, newX, newY);
            // Must advance with each move, or the next one would add the same distance again.
            lastX = x;
            lastY = y;
        }
        return true;
    case EVENT_LEFT_DOWN:
        if (!hovered)
            return false;
        lastX = x;
        lastY = y;
        dragging = true;
        return true;
    case EVENT_LEFT_UP:
        // A release ends the drag wherever the pointer is, and counts as handled even if none was
        // under way.
        dragging = false;
        return true;
    default:
        return false;
    }
}
