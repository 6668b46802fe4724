/*
 * Draws each section of a data provider as two vertical edge lines with corner triangles and an
 * upright label, and lets the pointer pick a section by its edges. The graph holds one element per
 * provider index and creates them while painting, so before the first paint no element receives
 * events. The provider carries the shared state: on a mouse move the graph clears its current
 * index, the elements set it again by hit test, and the next paint doubles the line width of the
 * current section.
 */
#include "grlib/elements/activewaysectiongraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <numbers>

VActiveWaySectionElement::VActiveWaySectionElement(std::shared_ptr<VDataProvider> provider,
                                                   std::shared_ptr<VAxes> axes, std::size_t index,
                                                   std::uint32_t color, std::uint32_t fillColor, double width)
    : VDataElement(std::move(provider), std::move(axes)), index(index), color(color), fillColor(fillColor),
      width(width)
{
}

void VActiveWaySectionElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    // The provider may hold fewer sections now than when this element was made.
    if (index >= provider.GetCount())
        return;
    // From here on coordinates are relative to the area, and each way out ends with the
    // cairo_restore that pairs with this call.
    area.ClipAndTranslate(cr, CLIP_AREA);
    const double a = axes.CmToPixelsX(0.2);
    const double h = area.GetHeight();
    const double b = axes.XToPixel(provider.GetX(index));
    const double e = axes.XToPixel(provider.GetX(index) + provider.GetSizeX(index));
    // Skips a section wholly outside the area; one running from -50 to 30 pixels is still drawn.
    if (b > area.GetWidth() || e < 0)
    {
        cairo_restore(cr);
        return;
    }
    cairo_new_path(cr);
    // The signs of dx and dy turn the legs into the section: at the bottom of the left edge, (a,
    // -a) runs right and up.
    const auto triangle = [cr](double x, double y, double dx, double dy) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dx, y);
        cairo_line_to(cr, x, y + dy);
        cairo_close_path(cr);
    };
    triangle(b, 0, a, a);
    triangle(b, h, a, -a);
    triangle(e, 0, -a, a);
    triangle(e, h, -a, -a);
    SetSourceColor(cr, fillColor);
    // Preserving the path keeps the triangles for the stroke below, which outlines them together
    // with the edge lines.
    cairo_fill_preserve(cr);
    SetSourceColor(cr, color);
    // Dividing by 10 before the conversion from centimetres means that width counts millimetres:
    // 0.5 becomes 0.05 cm.
    const double line = axes.CmToPixelsX(width / 10);
    SetLineWidth(cr, provider.GetCurrentIndex() == index ? 2 * line : line);
    cairo_move_to(cr, b, 0);
    cairo_line_to(cr, b, h);
    cairo_move_to(cr, e, 0);
    cairo_line_to(cr, e, h);
    cairo_stroke(cr);

    SetSourceColor(cr, 0x000000FF);
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes.GetFontSize());
    const std::wstring label = provider.GetLabel(index);
    cairo_text_extents_t extents;
    CairoTextExtents(cr, label, extents);
    // The turned text reads upwards, with its letters to the left of the baseline, so their height
    // is added to keep them 0.1 cm clear of the edge line. The start lies above the bottom
    // triangle. It is set before the rotation, which leaves the current point where it is on the
    // page.
    cairo_move_to(cr, b + axes.CmToPixelsX(0.1) + extents.height, h - a);
    cairo_save(cr);
    cairo_rotate(cr, -std::numbers::pi / 2);
    CairoShowText(cr, label);
    cairo_restore(cr);
    cairo_restore(cr);
}

bool VActiveWaySectionElement::HitTest(double x, double y) const
{
    const VDataProvider& provider = *GetProvider();
    if (index >= provider.GetCount())
        return false;
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    // Mouse positions are in drawing pixels, so the edges are converted from area coordinates
    // before they are compared.
    const double xb = area.ToDrawingX(axes.XToPixel(provider.GetX(index)));
    const double xe = area.ToDrawingX(axes.XToPixel(provider.GetX(index) + provider.GetSizeX(index)));
    const bool inside = area.GetTop() < y && y < area.GetTop() + area.GetHeight();
    // Just the edges react, not the space between them: with an edge at 100, x must lie strictly
    // between 97 and 103.
    return inside && ((xb - 3 < x && x < xb + 3) || (xe - 3 < x && x < xe + 3));
}

bool VActiveWaySectionElement::ProcessEvent(VEvent& event)
{
    VDataProvider& provider = *GetProvider();
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    if (!mouse || !IsActive() || !provider.IsActive() || event.GetType() != EVENT_MOUSE_MOVE)
        return false;
    // Where one section ends at the start of the next, both are hit and the higher index is set
    // last.
    if (HitTest(mouse->GetX(), mouse->GetY()))
        provider.SetCurrentIndex(index);
    // A move counts as a change even without a hit, because the graph has just cleared the index
    // and a thick line may have to become thin again.
    return true;
}

VActiveWaySectionGraph::VActiveWaySectionGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                               std::uint32_t color, std::uint32_t fillColor, double width)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width)
{
}

void VActiveWaySectionGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const std::size_t count = provider.GetCount();
    if (count == 0)
        return;
    // Elements read their values from the provider at each paint, so a rebuild is needed just when
    // the count changes.
    if (elements.size() != count)
    {
        elements.clear();
        elements.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            elements.push_back(
                std::make_shared<VActiveWaySectionElement>(GetProvider(), GetAxes(), i, color, fillColor, width));
    }
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(provider, *GetAxes(), first, last))
        return;
    // Both ends of the visible span are included.
    for (const auto& element : elements)
        if (element->GetIndex() >= first && element->GetIndex() <= last)
            element->Draw(cr);
}

bool VActiveWaySectionGraph::ProcessEvent(VEvent& event)
{
    if (!IsActive())
        return false;
    // Must come before the elements see the event, or it would wipe out the index they set.
    if (event.GetType() == EVENT_MOUSE_MOVE)
        GetProvider()->ClearCurrentIndex();
    bool taken = false;
    // Each element is asked, even after one has answered true.
    for (const auto& element : elements)
        taken = element->ProcessEvent(event) || taken;
    return taken;
}
