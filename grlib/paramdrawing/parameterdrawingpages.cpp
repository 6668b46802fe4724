/*
 * Divides the chart's x range into pages as wide as the area of the first axes and writes the
 * chart to files: the current view through the base class, the whole range as one wide SVG, or
 * page after page into a PDF. The page count and the position of a page both come from
 * GetPageWidth, so they follow the scale and the area at the moment of the call. The outputs paint
 * the live drawing itself: they change its origin, layer visibility and, for SVG, its size, and
 * local guard objects put these back even when an exception leaves.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/layer.h"
#include "grlib/drawing/outputfile.h"
#include "grlib/drawing/pdftarget.h"
#include "grlib/drawing/streamadapters.h"

#include <boost/format.hpp>

#include <cairo-svg.h>

#include <cmath>
#include <functional>

namespace {

// Cairo keeps device coordinates in 24.8 fixed point: a wider page garbles the drawing.
constexpr double CAIRO_MAX_EXTENT = 8388607;

// Gives a layer the visibility for the time of an output, then back what it had.
class VLayerVisibility
{
public:
    // The parameter hides the member of the same name and is empty after the move, hence this-> in
    // the body. The former state has to be read before the new one is set. The layer must not be
    // null.
    VLayerVisibility(std::shared_ptr<VLayer> layer, bool visible) : layer(std::move(layer))
    {
        former = this->layer->IsVisible();
        this->layer->SetVisible(visible);
    }
    // A copy would put the visibility back a second time, perhaps after someone else had changed
    // it.
    VLayerVisibility(const VLayerVisibility&) = delete;
    VLayerVisibility& operator=(const VLayerVisibility&) = delete;
    ~VLayerVisibility() { layer->SetVisible(former); }

private:
    std::shared_ptr<VLayer> layer;
    bool former = false;
};

// Runs the output; a failure raises its cause with the path in front, so the operator knows which
// file was not written.
void WriteNamingPath(const std::string& path, const std::function<void()>& write)
{
    try
    {
        write();
    }
    catch (const std::exception& e)
    {
        throw RUNTIME_ERROR((boost::format("Не удалось записать файл %1%: %2%") % path % e.what()).str());
    }
}

} // namespace

double VParameterDrawing::GetPageWidth() const
{
    if (axes.empty())
        return 0;
    const auto& first = axes.front();
    // The distance in x between the two edges of the area. The absolute value keeps it positive
    // when x falls from left to right: edges at 3000 and 1000 give 2000, as 1000 and 3000 do.
    return std::fabs(first->PixelToX(first->GetArea()->GetWidth()) - first->PixelToX(0));
}

std::size_t VParameterDrawing::GetPageCount() const
{
    const double pageWidth = GetPageWidth();
    const double range = GetMaxX() - GetMinX();
    // No width, no page: the count would be endless.
    if (!(pageWidth > 0) || !(range > 0) || !std::isfinite(range / pageWidth))
        return 0;
    // A started page counts as a whole one: a range of 2500 with pages of 1000 gives 3, the last
    // half empty. The negated comparisons above also catch NaN.
    return static_cast<std::size_t>(std::ceil(range / pageWidth));
}

// Pages count from 0 here but from 1 in pageInfo. With a minimum of 5000 and pages of 1000, page 2
// starts at 7000 and is numbered 3. The page is not checked against GetPageCount.
void VParameterDrawing::GoToPage(std::size_t page)
{
    SetCurrentX(GetMinX() + GetPageWidth() * static_cast<double>(page));
    pageInfo->pageNumber = page + 1;
}

void VParameterDrawing::Save(const std::string& path, int format)
{
    const VLayerVisibility dynamic(GetLayer(LAYER_DYNAMIC), false);
    WriteNamingPath(path, [&] { VDrawing::Save(path, format); });
}

void VParameterDrawing::Output(const std::string& path, int kind)
{
    // An unknown kind ends here without an error, before any layer is touched.
    if (kind != OUTPUT_WHOLE_SVG && kind != OUTPUT_PAGES_PDF)
        return;
    const VLayerVisibility dynamic(GetLayer(LAYER_DYNAMIC), false);
    if (kind == OUTPUT_WHOLE_SVG)
        SaveWholeSVG(path);
    else
        SavePagesPDF(path);
}

void VParameterDrawing::SaveWholeSVG(const std::string& path)
{
    const double pageWidth = GetPageWidth();
    if (!(pageWidth > 0))
        throw RUNTIME_ERROR("Невозможно сохранить график: у первой области нет ширины");
    const double oldWidth = GetWidth();
    const double oldOrigin = GetCurrentX();
    const double minX = GetMinX();
    // Widens the whole drawing by the ratio of the range to one page: 800 wide with a page of 500
    // and a range of 5000 gives 8000.
    const double wideWidth = oldWidth * (GetMaxX() - minX) / pageWidth;
    if (!(wideWidth <= CAIRO_MAX_EXTENT))
    {
        // The coarsest scale needed grows with the excess: at scale 10 and 1.5 times the limit the
        // message names 15.
        const double scale = axes.front()->GetScaleX();
        throw RUNTIME_ERROR((boost::format("График слишком длинный для одного файла SVG. Выберите масштаб не "
                                           "мельче %1% м/см") %
                             std::ceil(scale * wideWidth / CAIRO_MAX_EXTENT))
                                .str());
    }

    WriteNamingPath(path, [&] {
        // Declared before the surface and so destroyed after it: cairo may still write to the
        // stream while the surface goes away.
        VOutputFile file(path);
        VCairoSurface surface;
        AttachCairoSurface(surface, cairo_svg_surface_create_for_stream(WriteToStream, &file.GetStream(), wideWidth,
                                                                        GetHeight()));
        VCairoContext context;
        AttachCairoContext(context, cairo_create(surface.get()));
        CheckCairoStatus(context.get(), surface.get());
        {
            // The view comes back whatever happens to the file.
            struct VRestore
            {
                VParameterDrawing& drawing;
                double width;
                double origin;
                ~VRestore()
                {
                    drawing.SetSize(width, drawing.GetHeight());
                    drawing.MoveAxesX(origin);
                    drawing.Layout();
                }
            } restore{*this, oldWidth, oldOrigin};
            SetSize(wideWidth, GetHeight());
            MoveAxesX(minX);
            Layout();
            Paint(context.get());
        }
        // Cairo's drawing calls return nothing and keep the first error in the status, so it is
        // asked for after painting.
        CheckCairoStatus(context.get(), surface.get());
        // Finishing writes the rest of the SVG to the stream and can fail too, so the status is
        // checked once more before Commit.
        cairo_surface_finish(surface.get());
        CheckCairoStatus(nullptr, surface.get());
        file.Commit();
    });
}

void VParameterDrawing::SavePagesPDF(const std::string& path)
{
    if (GetPageCount() == 0)
        throw RUNTIME_ERROR("Невозможно разбить график на страницы: у первой области нет ширины");
    WriteNamingPath(path, [&] {
        VPdfTarget target(Utf8ToWString(path), GetWidth(), GetHeight());
        struct VRestore
        {
            VParameterDrawing& drawing;
            double origin;
            ~VRestore() { drawing.MoveAxesX(origin); }
        } restore{*this, GetCurrentX()};
        MoveAxesX(GetMinX());
        {
            // The page numbers are visible for the loop alone; the inner block ends the guard
            // before the target is finished.
            const VLayerVisibility pageNumbers(GetLayer(LAYER_PAGE_NUMBERS), true);
            for (std::size_t page = 0; page < GetPageCount(); ++page)
            {
                GoToPage(page);
                Paint(target.GetContext());
                target.ShowPage();
            }
        }
        target.Finish();
    });
}
