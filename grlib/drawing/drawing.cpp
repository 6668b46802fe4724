/*
 * Paints a chart's layers and turns them into vector pages, PNG data or packed RGB bytes. Each
 * output creates its own cairo surface, runs the virtual Paint on it and checks cairo's status
 * before the result is used. The file saves call Commit last, so an exception on the way leaves
 * the file uncommitted. Events gather in the refresh flag, which RenderToBuffer clears once the
 * picture is painted.
 */
#include "grlib/drawing/drawing.h"

#include "baselib/core/exception.h"
#include "baselib/core/sidebyside.h"
#include "grlib/drawing/bandpainting.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/eventhandler.h"
#include "grlib/drawing/layer.h"
#include "grlib/drawing/outputfile.h"
#include "grlib/drawing/streamadapters.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>

namespace {

// The raster size of a drawing size.
int RasterSize(double size)
{
    // Halves round away from zero: 640.5 gives 641, where a plain cast would give 640.
    return static_cast<int>(std::lround(size));
}

// Blocks of rows that RenderToBuffer packs side by side, at most, and the least rows of one: a
// window's picture is packed in well under a millisecond this way.
constexpr std::size_t PACKING_BLOCKS = 8;
constexpr std::size_t PACKING_ROWS = 64;

void ThrowIfFailed(cairo_status_t status)
{
    if (status != CAIRO_STATUS_SUCCESS)
        throw RUNTIME_ERROR(cairo_status_to_string(status));
}

} // namespace

VDrawing::VDrawing() : device(std::make_shared<VDrawingDevice>())
{
}

VDrawing::~VDrawing() = default;

void VDrawing::Paint(cairo_t* cr)
{
    // Layer by layer, so that the wide elements of one layer (labels beside the areas) do not join
    // the bands of the areas in the next one.
    for (const auto& layer : layers)
        PaintElements(cr, layer->GetPaintOrder());
}

void VDrawing::SaveSVG(const std::string& path)
{
    VOutputFile file(path);
    PaintVectorPage(cairo_svg_surface_create_for_stream(WriteToStream, &file.GetStream(), RasterSize(GetWidth()),
                                                  RasterSize(GetHeight())));
    file.Commit();
}

void VDrawing::SavePNG(const std::string& path)
{
    // Painting comes before the output file is opened, so a painting error raises before
    // VOutputFile is involved at all.
    const VCairoSurface surface = PaintRasterPicture();
    VOutputFile file(path);
    ThrowIfFailed(cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &file.GetStream()));
    file.Commit();
}

void VDrawing::SavePDF(const std::string& path)
{
    VOutputFile file(path);
    PaintVectorPage(cairo_pdf_surface_create_for_stream(WriteToStream, &file.GetStream(), GetWidth(), GetHeight()));
    file.Commit();
}

void VDrawing::PaintVectorPage(cairo_surface_t* page)
{
    VCairoSurface surface;
    // The handle owns the page before anything can raise. A page that cairo failed to create
    // carries its error into the context made from it, and the first check below raises it. The
    // context is declared after the surface and so is released before it.
    AttachCairoSurface(surface, page);
    const VCairoContext context(cairo_create(page));
    Paint(context.get());
    CheckCairoStatus(context.get(), page);
    // The page is written out as the surface finishes: its write errors show only then.
    cairo_surface_finish(page);
    // The context was checked above; only the surface can bring news from the finish.
    CheckCairoStatus(nullptr, page);
}

VCairoSurface VDrawing::PaintRasterPicture()
{
    VCairoSurface surface;
    AttachCairoSurface(surface,
                       cairo_image_surface_create(rasterFormat, RasterSize(GetWidth()), RasterSize(GetHeight())));
    // Created without AttachCairoContext, which would switch antialiasing off; RenderToBuffer goes
    // through it for that reason.
    const VCairoContext context(cairo_create(surface.get()));
    Paint(context.get());
    CheckCairoStatus(context.get(), surface.get());
    return surface;
}

void VDrawing::SetResolutionObject(const std::shared_ptr<VDrawingDevice>& value)
{
    if (!value)
        throw NULL_POINTER_ERROR;
    // Copied into the existing object: replacing the pointer would leave the axes that share the
    // device on the old values.
    device->CopyFrom(*value);
}

void VDrawing::SetResolution(double dpiX, double dpiY)
{
    device->SetResolution(dpiX, dpiY);
}

void VDrawing::Layout()
{
    for (const auto& sizer : sizers)
        sizer.Arrange(topMargin, leftMargin, bottomMargin, rightMargin, GetWidth(), GetHeight(), device);
}

VImageBuffer VDrawing::RenderToBuffer()
{
    VCairoSurface surface;
    AttachCairoSurface(surface,
                       cairo_image_surface_create(rasterFormat, RasterSize(GetWidth()), RasterSize(GetHeight())));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    Paint(context.get());
    CheckCairoStatus(context.get(), surface.get());
    // Reached only when painting raised nothing, so a failed repaint does not clear a pending
    // refresh here.
    refresh = false;

    // cairo may hold drawing back, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface.get());
    const int w = cairo_image_surface_get_width(surface.get());
    const int h = cairo_image_surface_get_height(surface.get());
    // Rows lie stride bytes apart, which may be more than four bytes per pixel times the width, so
    // each row is found by the stride.
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Every byte is written below.
    VImageBuffer buffer = VImageBuffer::ForOverwrite(w, h);
    std::uint8_t* pixels = buffer.GetPixels();
    // The rows are packed in blocks side by side; a small picture in one.
    const std::size_t rowBlocks = static_cast<std::size_t>(h) / PACKING_ROWS;
    // The lower bound of 1 also covers hardware_concurrency returning 0 when it cannot tell. On 16
    // threads, 600 rows give min(16, 9) = 9, clamped to 8 blocks; 100 rows give 1.
    const std::size_t blocks =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), rowBlocks), 1, PACKING_BLOCKS);
    RunSideBySide(blocks, [&](std::size_t block) {
        // One block's end is the next one's start, so the blocks cover every row once without
        // overlap: 200 rows in 3 blocks split into 0 to 66, 66 to 133 and 133 to 200, ends
        // excluded.
        const int from = static_cast<int>(h * block / blocks);
        const int to = static_cast<int>(h * (block + 1) / blocks);
        // The output has three bytes per pixel and no row padding, so a block's place follows from
        // its first row alone, and the blocks write separate ranges without locking.
        std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(from) * w * 3;
        // A pixel is the native 32-bit value 0x00RRGGBB, whatever the byte order of the machine.
        for (int y = from; y < to; ++y)
        {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x, out += 3)
            {
                const std::uint32_t pixel = row[x];
                // For example, 0x00336699 is written as 0x33, 0x66, 0x99.
                out[0] = static_cast<std::uint8_t>(pixel >> 16);
                out[1] = static_cast<std::uint8_t>(pixel >> 8);
                out[2] = static_cast<std::uint8_t>(pixel);
            }
        }
    });
    return buffer;
}

void VDrawing::Save(const std::string& path, int format)
{
    switch (format)
    {
    case DRAWING_FORMAT_SVG:
        SaveSVG(path);
        break;
    case DRAWING_FORMAT_PDF:
        SavePDF(path);
        break;
    case DRAWING_FORMAT_PNG:
        SavePNG(path);
        break;
    default:
        break;
    }
}

void VDrawing::SavePNGToStream(std::ostream& out)
{
    const VCairoSurface surface = PaintRasterPicture();
    ThrowIfFailed(cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &out));
}

void VDrawing::SaveSVGToStream(std::ostream& out)
{
    PaintVectorPage(cairo_svg_surface_create_for_stream(WriteToStream, &out, GetWidth(), GetHeight()));
}

void VDrawing::SetSize(double w, double h)
{
    width = w;
    height = h;
    // Comes after both assignments, because the base Layout reads the new size through GetWidth
    // and GetHeight.
    Layout();
}

void VDrawing::AddEventHandler(int type, const std::shared_ptr<VEventHandler>& handler)
{
    if (!handler)
        throw NULL_POINTER_ERROR;
    // The multimap inserts behind entries of an equal key, which gives ProcessEvent its calling
    // order.
    handlers.emplace(type, handler);
}

bool VDrawing::ProcessEvent(VEvent& event)
{
    const auto [first, last] = handlers.equal_range(event.GetType());
    for (auto handler = first; handler != last; ++handler)
    {
        // The handler is asked first: every handler until one marks the event handled runs.
        refresh = handler->second->ProcessEvent(event) || refresh;
        if (event.IsHandled())
            break;
    }
    // The flag is kept between events: a true from an earlier one is returned even if no handler
    // ran for this one.
    return refresh;
}

void VDrawing::AddLayer(const std::wstring& layerName)
{
    for (const auto& layer : layers)
    {
        // Refusing a second layer of the same name lets GetLayer stop at its first match.
        if (layer->GetName() == layerName)
            return;
    }
    layers.push_back(std::make_shared<VLayer>(layerName));
}

std::shared_ptr<VLayer> VDrawing::GetLayer(const std::wstring& layerName) const
{
    for (const auto& layer : layers)
    {
        if (layer->GetName() == layerName)
            return layer;
    }
    throw RUNTIME_ERROR("Слой не найден");
}

void VDrawing::SetMargins(double top, double left, double bottom, double right)
{
    // Only stored here; the areas move at the next Layout, such as the one SetSize runs.
    topMargin = top;
    leftMargin = left;
    bottomMargin = bottom;
    rightMargin = right;
}
