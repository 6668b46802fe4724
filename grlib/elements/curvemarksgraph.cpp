/*
 * Draws each chain of curve marks as a filled outline, keeps one handle per mark and passes mouse
 * events on to those handles. Painting builds the handles, so a press can reach a mark only after
 * the first paint that shows some. Handle i stands for point i of the provider, and painting and
 * event handling both compare the two counts before they use the handles. Outlines go down first
 * and handles after them, so the handles stay visible on top.
 */
#include "grlib/elements/curvemarksgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/curvemarkelement.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

namespace {

constexpr std::uint32_t OUTLINE_FILL = 0x00ff0032;
constexpr std::uint32_t OUTLINE_COLOR = 0x000000ff;
// Millimetres.
constexpr double OUTLINE_WIDTH = 0.2;

} // namespace

VCurveMarksGraph::VCurveMarksGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   std::uint32_t color, std::uint32_t fillColor, int clipMode)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), clipMode(clipMode)
{
}

void VCurveMarksGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
    {
        // Handles painted earlier would otherwise still answer a press at their old places.
        for (const auto& mark : marks)
            mark->Hide();
        return;
    }
    const std::size_t count = provider.GetCount();
    // Only the count is compared: moving a mark leaves it as it is, so the handles and a drag in
    // progress survive the repaint.
    if (marks.size() != count)
    {
        marks.clear();
        marks.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            marks.push_back(std::make_shared<VCurveMarkElement>(GetProvider(), GetAxes(), i, color, fillColor,
                                                                clipMode, false));
    }

    axes.GetArea()->ClipAndTranslate(cr, CLIP_AREA);
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = axes.XToPixel(provider.GetX(i));
        const double y = axes.YToPixel(provider.GetY(i));
        switch (GetCurveMarkKind(provider.GetFlags(i)))
        {
        case CURVE_MARK_FIRST:
        case CURVE_MARK_ACTIVE_FIRST:
            cairo_move_to(cr, x, y);
            break;
        case CURVE_MARK_LAST:
        case CURVE_MARK_ACTIVE_LAST:
            // Without a current point (the window opens inside a chain) this starts the outline.
            cairo_line_to(cr, x, y);
            // The width is in millimetres and the axes convert centimetres: 0.2 mm becomes 0.02
            // cm.
            SetLineWidth(cr, axes.CmToPixelsX(OUTLINE_WIDTH / 10));
            SetSourceColor(cr, OUTLINE_FILL);
            // The fill keeps the path for the stroke; the stroke then clears it, so the next chain
            // begins with an empty path.
            cairo_fill_preserve(cr);
            SetSourceColor(cr, OUTLINE_COLOR);
            cairo_stroke(cr);
            break;
        default:
            cairo_line_to(cr, x, y);
            break;
        }
    }
    // A chain the window cuts before its last mark is not drawn, nor left to the handles' paths.
    cairo_new_path(cr);
    cairo_restore(cr);

    // Runs over all handles, not just the visible span, so that a mark scrolled out of sight loses
    // the rectangle it could be hit by.
    for (std::size_t i = 0; i < marks.size(); ++i)
    {
        if (first <= i && i <= last)
            marks[i]->Draw(cr);
        else
            marks[i]->Hide();
    }
}

bool VCurveMarksGraph::OfferToMarks(VEvent& event)
{
    bool taken = false;
    // The call stands left of the "or": the other way round, a handle after the first taker would
    // miss the event and could, for example, stay selected or go on dragging.
    for (const auto& mark : marks)
        taken = mark->ProcessEvent(event) || taken;
    return taken;
}

bool VCurveMarksGraph::ProcessEvent(VEvent& event)
{
    if (!IsActive())
        return false;
    // Marks inserted or deleted since the last paint leave the handles on other marks' indices:
    // they go, with their drags, and the next paint builds them anew.
    if (marks.size() != GetProvider()->GetCount())
        marks.clear();
    switch (event.GetType())
    {
    case EVENT_LEFT_DOWN:
    {
        // The handles are asked first, as a press on an existing mark must select it and not
        // insert a second one at the same place.
        if (OfferToMarks(event))
            return true;
        const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
        if (!mouse)
            return false;
        const VAxes& axes = *GetAxes();
        const VArea& area = *axes.GetArea();
        const double x = area.ToLocalX(mouse->GetX());
        const double y = area.ToLocalY(mouse->GetY());
        // Written as a negated "inside" test, so a coordinate that is not a number is refused too.
        // A press exactly on an edge inserts nothing.
        if (!(0 < x && x < area.GetWidth() && 0 < y && y < area.GetHeight()))
            return false;
        GetProvider()->InsertItem(axes.PixelToX(x), axes.PixelToY(y), 0, 0, L"", 0);
        return true;
    }
    case EVENT_LEFT_UP:
        return OfferToMarks(event);
    case EVENT_MOUSE_MOVE:
        GetProvider()->ClearCurrentIndex();
        return OfferToMarks(event);
    default:
        return false;
    }
}
