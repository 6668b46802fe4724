/*
 * Shows photographs as thumbnails that react to the pointer. The graph builds its elements when it
 * paints, so events have nothing to act on before that, and then hands every event to all of them.
 * Each element decodes its image while painting and records the square it drew; hit tests, and
 * through them hovering and opening, work on that record. An event only changes state, which the
 * next paint shows.
 */
#include "grlib/elements/thumbnailgraph.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/pngimage.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/photodata.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {
// The ruler beside an open photograph, in pixels whatever the chart's scale: a translucent strip
// left of and above the pointer with a tick every 10 pixels.
constexpr std::uint32_t RULER_BACKGROUND = 0xffffff50;
constexpr std::uint32_t RULER_COLOR = 0x00fa00ff;
constexpr double RULER_WIDTH = 15;
constexpr double RULER_HEIGHT = 110;
// From here on the values are offsets from the pointer, negative being left of it or above it.
constexpr double RULER_LINE = -5;
constexpr double TICK_END = -10;
constexpr double FIRST_TICK = -5;
constexpr double LAST_TICK = -105;
constexpr double TICK_STEP = 10;

// The decoded photograph k, or nothing when its bytes are no image that can be shown: the
// reason goes to the log the first time only, since every paint decodes anew.
VCairoSurface ReadPhotograph(const VPhotoData& photos, std::size_t k, bool& failureLogged)
{
    // Only runtime errors count as a bad image; an exception of another kind leaves the paint.
    try
    {
        std::istringstream stream = photos.GetImageStream(k);
        return ReadPngImage(stream);
    }
    catch (const std::runtime_error& e)
    {
        if (!failureLogged)
            VLogStream(LOG_LEVEL_ERROR) << L"Снимок " << k + 1 << L" не показан: " << Utf8ToWString(e.what());
        failureLogged = true;
        // The empty surface is the caller's signal to draw the cross instead.
        return {};
    }
}
} // namespace

VThumbnailElement::VThumbnailElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                     std::size_t index, std::uint32_t color, std::uint32_t fillColor, int clipMode,
                                     bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), index(index), color(color), fillColor(fillColor),
      showLabels(showLabels), clipMode(clipMode)
{
}

bool VThumbnailElement::HitTest(double x, double y) const
{
    return painted.Contains(x, y);
}

int VThumbnailElement::GetDepth() const
{
    return hovered ? -1 : 0;
}

void VThumbnailElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    // Must precede GetX: the index is fixed at construction, while the provider's count can
    // change.
    if (index >= provider.GetCount())
        return;
    const double dataX = provider.GetX(index);
    // Written as a negated range so that an X that is not a number is rejected too.
    if (!(axes.GetVisibleMinX() < dataX && dataX < axes.GetVisibleMaxX()))
        return;
    // Checked before ClipAndTranslate, so the throw leaves no saved cairo state behind.
    const auto* photos = dynamic_cast<const VPhotoData*>(&provider);
    if (!photos)
        throw RUNTIME_ERROR("Несовместимы типы источника данных и графика");
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, clipMode);
    // The width is in millimetres and the conversion takes centimetres, hence the tenth.
    SetLineWidth(cr, axes.CmToPixelsX(lineWidth / 10));
    const double side = axes.GetGlyphSize();
    const double centerX = axes.XToPixel(dataX);
    const double centerY = area.GetHeight() / 2;
    const double left = centerX - side / 2;
    const double top = centerY - side / 2;
    cairo_rectangle(cr, left, top, side, side);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Has to come before the stroke, which empties the path. The extents ignore the line width, so
    // the outer half of the frame does not belong to the hit square.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    // Kept in drawing coordinates, the ones in which mouse events arrive, and not in those of the
    // area.
    painted.Set(area.ToDrawingX(x1), y1 + area.GetTop(), area.ToDrawingX(x2), y2 + area.GetTop());
    SetSourceColor(cr, color);
    cairo_stroke(cr);

    const VCairoSurface image = ReadPhotograph(*photos, index, failureLogged);
    if (!image)
    {
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, left + side, top + side);
        cairo_move_to(cr, left + side, top);
        cairo_line_to(cr, left, top + side);
        cairo_stroke(cr);
    }
    else if (open)
        PaintOpen(cr, image.get(), centerX, centerY);
    // A glyph size stepped down to nothing would make the scale below singular, a cairo error.
    else if (side > 0)
    {
        const int width = cairo_image_surface_get_width(image.get());
        const int height = cairo_image_surface_get_height(image.get());
        cairo_save(cr);
        cairo_translate(cr, left, top);
        // The two directions are scaled separately, so the photograph fills the square and loses
        // its proportions: 400 by 200 pixels on a side of 40 give factors of 0.1 and 0.2.
        cairo_scale(cr, side / width, side / height);
        cairo_set_source_surface(cr, image.get(), 0, 0);
        // The edge pixels reach the square's edge instead of fading into it.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
        cairo_restore(cr);
        // The image has covered the inner half of the frame, so the frame is stroked again. The
        // restore before it brings back the frame's colour and the unscaled line width.
        cairo_rectangle(cr, left, top, side, side);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void VThumbnailElement::PaintOpen(cairo_t* cr, cairo_surface_t* image, double centerX, double centerY) const
{
    const VArea& area = *GetAxes()->GetArea();
    // Above and left of the centre, unless that would start off the drawing's top or left edge.
    double imageLeft = centerX - cairo_image_surface_get_width(image);
    double imageTop = centerY - cairo_image_surface_get_height(image);
    if (!(area.ToDrawingX(imageLeft) > 0))
        imageLeft = centerX;
    // Each direction decides for itself. With the centre at Y 150, an area top of 20 and an image
    // 200 high, the image would start at -50, which is -30 in the drawing, so it goes below the
    // centre and starts at 150.
    if (!(imageTop + area.GetTop() > 0))
        imageTop = centerY;
    cairo_save(cr);
    cairo_set_source_surface(cr, image, imageLeft, imageTop);
    cairo_paint(cr);
    cairo_restore(cr);

    cairo_save(cr);
    // Moves the origin to the pointer, so that the ruler's constants apply as they are. The line
    // width is still the one set by Paint.
    cairo_translate(cr, area.ToLocalX(pointerX), area.ToLocalY(pointerY));
    cairo_rectangle(cr, -RULER_WIDTH, -RULER_HEIGHT, RULER_WIDTH, RULER_HEIGHT);
    SetSourceColor(cr, RULER_BACKGROUND);
    cairo_fill(cr);
    SetSourceColor(cr, RULER_COLOR);
    cairo_move_to(cr, RULER_LINE, FIRST_TICK);
    cairo_line_to(cr, RULER_LINE, LAST_TICK);
    // Runs from -5 to -105 in steps of 10, which is eleven ticks; the values are exact in a
    // double, so the last one is not lost.
    for (double y = FIRST_TICK; y >= LAST_TICK; y -= TICK_STEP)
    {
        cairo_move_to(cr, RULER_LINE, y);
        cairo_line_to(cr, TICK_END, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool VThumbnailElement::ProcessEvent(VEvent& event)
{
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    // While inactive, the hover and open states stay as they were.
    if (!mouse || !GetProvider()->IsActive() || !IsActive())
        return false;
    switch (event.GetType())
    {
    case EVENT_LEFT_DOWN:
        // Goes by the hover of the last mouse move, not by the position of the press. As the graph
        // sends the press to every thumbnail, opening one closes those that are not hovered.
        open = hovered;
        if (open)
        {
            // The ruler starts where the photograph was opened, not where it was last shown.
            pointerX = mouse->GetX();
            pointerY = mouse->GetY();
        }
        return open;
    case EVENT_MOUSE_MOVE:
        hovered = HitTest(mouse->GetX(), mouse->GetY());
        if (open)
        {
            pointerX = mouse->GetX();
            pointerY = mouse->GetY();
        }
        return true;
    default:
        return false;
    }
}

VThumbnailGraph::VThumbnailGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                 std::uint32_t color, std::uint32_t fillColor, int clipMode, bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), clipMode(clipMode),
      showLabels(showLabels)
{
}

void VThumbnailGraph::Paint(cairo_t* cr)
{
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(*GetProvider(), *GetAxes(), first, last))
        return;
    const std::size_t count = GetProvider()->GetCount();
    // Otherwise the elements are kept from paint to paint, because the hover, the open photograph
    // and the note that a failure was logged live in them.
    if (thumbnails.size() != count)
    {
        thumbnails.clear();
        for (std::size_t k = 0; k < count; ++k)
            thumbnails.push_back(std::make_shared<VThumbnailElement>(GetProvider(), GetAxes(), k, color, fillColor,
                                                                     clipMode, showLabels));
    }
    // Plain pointers are enough: the deque owns the elements and is not changed before this call
    // ends.
    std::vector<VThumbnailElement*> shown;
    for (std::size_t k = first; k <= last; ++k)
        shown.push_back(thumbnails[k].get());
    // The largest depth first, so that the hovered thumbnail ends on top; the others keep their
    // index order.
    std::stable_sort(shown.begin(), shown.end(), [](const VThumbnailElement* a, const VThumbnailElement* b) {
        // With thumbnails 0, 1 and 2 and the pointer on 1, the order becomes 0, 2, 1.
        return a->GetDepth() > b->GetDepth();
    });
    for (VThumbnailElement* thumbnail : shown)
        thumbnail->Draw(cr);
}

bool VThumbnailGraph::HitTest(double x, double y) const
{
    return std::any_of(thumbnails.begin(), thumbnails.end(),
                       [x, y](const auto& thumbnail) { return thumbnail->HitTest(x, y); });
}

bool VThumbnailGraph::ProcessEvent(VEvent& event)
{
    if (!IsActive())
        return false;
    bool handled = false;
    for (const auto& thumbnail : thumbnails)
        handled = thumbnail->ProcessEvent(event) || handled;
    return handled;
}

int VThumbnailGraph::GetDepth() const
{
    // Starting at 0 gives the answer for an empty list as well.
    int depth = 0;
    for (const auto& thumbnail : thumbnails)
        depth = std::min(depth, thumbnail->GetDepth());
    return depth;
}
