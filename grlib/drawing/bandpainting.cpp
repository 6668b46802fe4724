/*
 * Paints elements in their given order, but splits the image into horizontal bands that can be
 * painted side by side when elements tell which rows they touch. PaintElements collects
 * consecutive elements of this kind into a run, and PaintRun gives each band its own context over
 * the same pixels. The result matches plain painting because bands share no row and elements
 * within a band keep their order. An element must therefore report every row it paints: its band's
 * surface may end there.
 */
#include "grlib/drawing/bandpainting.h"

#include "baselib/core/sidebyside.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/element.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Rows of the image, bottom excluded.
struct VRowSpan
{
    int top = 0;
    int bottom = 0;
};

// The element pointers are borrowed from the list given to PaintElements, which must outlive the
// painting.
struct VBand
{
    VRowSpan rows;
    std::vector<VElement*> elements;
};

// Whether the context paints the whole image surface it targets, untransformed.
bool PaintsWholeImage(cairo_t* cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    // Between cairo_push_group and its pop, drawing goes to a different surface, so the target's
    // own pixels would be the wrong ones to write.
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
        return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // A band context starts with no clip and only its own row offset, so a clip or transformation
    // on cr would be lost in it. Such contexts are painted the plain way.
    return offsetX == 0 && offsetY == 0 && matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 &&
           matrix.x0 == 0 && matrix.y0 == 0 && x1 == 0 && y1 == 0 &&
           x2 == cairo_image_surface_get_width(target) && y2 == cairo_image_surface_get_height(target);
}

// The whole image rows that hold the element's rows.
VRowSpan ImageRows(const VPaintRows& rows, int height)
{
    // With a height of 600, rows 49.5 to 550.2 become 49 to 551, and rows -20 to -5 become 0 to 0,
    // which counts as off the image. Using top as the lower bound keeps bottom from falling below
    // it.
    const double top = std::clamp(std::floor(rows.top), 0.0, static_cast<double>(height));
    const double bottom = std::clamp(std::ceil(rows.bottom), top, static_cast<double>(height));
    return {static_cast<int>(top), static_cast<int>(bottom)};
}

// The run's elements by band, the bands top to bottom; elements whose rows lie off the image go
// to `offImage`.
std::vector<VBand> SplitIntoBands(const std::vector<std::pair<VElement*, VRowSpan>>& run,
                                  std::vector<VElement*>& offImage)
{
    std::vector<VRowSpan> spans;
    for (const auto& [element, rows] : run)
        if (rows.top < rows.bottom)
            spans.push_back(rows);
    std::sort(spans.begin(), spans.end(), [](const VRowSpan& a, const VRowSpan& b) { return a.top < b.top; });
    std::vector<VBand> bands;
    for (const VRowSpan& span : spans)
    {
        // Sorted by top, a span can only overlap the last band. Spans 0-100, 50-200 and 200-300
        // give bands 0-200 and 200-300: bottom is excluded, so touching spans stay apart.
        if (!bands.empty() && span.top < bands.back().rows.bottom)
            bands.back().rows.bottom = std::max(bands.back().rows.bottom, span.bottom);
        else
            bands.push_back({span, {}});
    }
    // Goes through the run again in its original order, not the sorted one, so that overlapping
    // elements still cover each other as given.
    for (const auto& [element, rows] : run)
    {
        if (rows.top >= rows.bottom)
        {
            offImage.push_back(element);
            continue;
        }
        const auto band = std::find_if(bands.begin(), bands.end(), [&rows = rows](const VBand& b) {
            return b.rows.top <= rows.top && rows.bottom <= b.rows.bottom;
        });
        // The search cannot fail: each span that is not empty was merged whole into one band.
        band->elements.push_back(element);
    }
    return bands;
}

// A context over the band's rows of the target, in the target's coordinates and with the
// drawing state of `cr` that elements take as given.
struct VBandContext
{
    VCairoSurface surface;
    VCairoContext context;
};

VBandContext MakeBandContext(cairo_t* cr, const VRowSpan& rows)
{
    cairo_surface_t* target = cairo_get_target(cr);
    const int stride = cairo_image_surface_get_stride(target);
    // Points into the target's own memory, nothing is copied: with top 200 and a stride of 3200
    // the band starts at byte 640000. The cast makes the product wider than int where pointers are
    // 64-bit.
    unsigned char* data = cairo_image_surface_get_data(target) + static_cast<std::ptrdiff_t>(rows.top) * stride;
    VBandContext band;
    AttachCairoSurface(band.surface,
                       cairo_image_surface_create_for_data(data, cairo_image_surface_get_format(target),
                                                           cairo_image_surface_get_width(target),
                                                           rows.bottom - rows.top, stride));
    band.context.reset(cairo_create(band.surface.get()));
    cairo_t* context = band.context.get();
    // Only antialiasing, tolerance, operator and font options are carried over. An element that
    // relies on a colour, line width or font set on cr beforehand would paint differently in a
    // band.
    cairo_set_antialias(context, cairo_get_antialias(cr));
    cairo_set_tolerance(context, cairo_get_tolerance(cr));
    cairo_set_operator(context, cairo_get_operator(cr));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Moves row rows.top of the image to row 0 of the band, so elements go on using drawing
    // coordinates.
    cairo_translate(context, 0, -rows.top);
    CheckCairoStatus(context, band.surface.get());
    return band;
}

void PaintRun(cairo_t* cr, const std::vector<std::pair<VElement*, VRowSpan>>& run)
{
    cairo_surface_t* target = cairo_get_target(cr);
    std::vector<VElement*> offImage;
    const std::vector<VBand> bands = SplitIntoBands(run, offImage);
    // They draw no pixel: where they come in the order does not show.
    for (VElement* element : offImage)
        element->Draw(cr);
    // With one band there is nothing to split, so the elements paint straight on cr.
    if (bands.size() < 2)
    {
        for (const auto& [element, rows] : run)
            if (rows.top < rows.bottom)
                element->Draw(cr);
        return;
    }

    // Finishes cairo's pending drawing on the target before its pixels are written through other
    // surfaces; the mark_dirty call at the end tells cairo that they changed.
    cairo_surface_flush(target);
    std::vector<VBandContext> contexts;
    contexts.reserve(bands.size());
    for (const VBand& band : bands)
        contexts.push_back(MakeBandContext(cr, band.rows));
    // A band an item: a chart has a few areas, each about as much work as the others.
    RunSideBySide(bands.size(), [&](std::size_t b) {
        // Each item uses only its own context and rows. Elements of different bands may draw at
        // the same time, so any state they share must allow that.
        cairo_t* context = contexts[b].context.get();
        for (VElement* element : bands[b].elements)
            element->Draw(context);
        cairo_surface_flush(contexts[b].surface.get());
        CheckCairoStatus(context, contexts[b].surface.get());
    });
    // Drops the surfaces that alias the target's memory before the target is used again.
    contexts.clear();
    cairo_surface_mark_dirty(target);
}

} // namespace

void PaintElements(cairo_t* cr, const std::vector<std::shared_ptr<VElement>>& elements)
{
    if (!PaintsWholeImage(cr))
    {
        for (const auto& element : elements)
            element->Draw(cr);
        return;
    }
    const int height = cairo_image_surface_get_height(cairo_get_target(cr));
    std::vector<std::pair<VElement*, VRowSpan>> run;
    for (const auto& element : elements)
    {
        if (const auto rows = element->GetPaintRows())
        {
            run.emplace_back(element.get(), ImageRows(*rows, height));
            continue;
        }
        if (!run.empty())
            PaintRun(cr, run);
        run.clear();
        // Its rows are unknown, so it may cover anything: the run collected before it has to be
        // painted first, and later elements start a new run.
        element->Draw(cr);
    }
    if (!run.empty())
        PaintRun(cr, run);
}
