#pragma once

#include "grlib/elements/dataelement.h"
#include "grlib/elements/hitrect.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// One photograph of a photo provider (VPhotoData) as a square thumbnail of the glyph size at the
// photograph's X, in the middle of the area's height. The pointer hovers it; a left press on it
// opens the photograph at its own size beside the thumbnail, with a pixel ruler that follows the
// pointer, and a left press anywhere else closes it. The image is decoded at every paint; one
// that is damaged or too large is drawn as an empty crossed square and logged once.
class VThumbnailElement : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error. The colour (0xRRGGBBAA) frames
    // the thumbnail; the fill colour and labels are kept, not painted; the clip mode takes the
    // flags of VArea::ClipAndTranslate.
    VThumbnailElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::size_t index,
                      std::uint32_t color, std::uint32_t fillColor, int clipMode, bool showLabels);

    // Nothing for an index beyond the provider's points or a point not strictly inside the visible
    // X range. A provider that is not a photo provider raises "Несовместимы типы источника данных и
    // графика".
    void Paint(cairo_t* cr) override;
    // Strictly inside the square of the last paint.
    bool HitTest(double x, double y) const override;
    // Only while both the provider and the element are active. Pointer motion sets the hover,
    // moves the ruler of an open photograph and answers true; a left press opens the hovered
    // photograph with its ruler at the press (true) and closes any other (false).
    bool ProcessEvent(VEvent& event) override;
    // -1 while hovered, so that the hovered thumbnail is painted over its neighbours; else 0.
    int GetDepth() const override;

    std::size_t GetIndex() const { return index; }
    bool IsHovered() const { return hovered; }
    bool IsOpen() const { return open; }

private:
    // The photograph at its own size beside the centre of the thumbnail, and the ruler.
    void PaintOpen(cairo_t* cr, cairo_surface_t* image, double centerX, double centerY) const;

    std::size_t index;
    std::uint32_t color;
    std::uint32_t fillColor;
    bool showLabels;
    int clipMode;
    // Millimetres.
    double lineWidth = 0.2;
    VHitRect painted;
    bool hovered = false;
    bool open = false;
    bool failureLogged = false;
    // Drawing pixels.
    double pointerX = 0;
    double pointerY = 0;
};

// The thumbnails of every photograph of a photo provider, one VThumbnailElement each in index
// order, rebuilt (closed and not hovered) whenever the provider's count changes. The visible
// ones are painted in depth order, the hovered one last; thumbnails of equal depth in index order.
class VThumbnailGraph : public VDataElement
{
public:
    VThumbnailGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                    std::uint32_t fillColor, int clipMode, bool showLabels);

    void Paint(cairo_t* cr) override;
    // On any thumbnail as last painted.
    bool HitTest(double x, double y) const override;
    // Only while active: every thumbnail gets the event; true when any answered true.
    bool ProcessEvent(VEvent& event) override;
    // The smallest depth of the thumbnails, so that the graph rises in its layer while one is
    // hovered; 0 without thumbnails.
    int GetDepth() const override;

    const std::deque<std::shared_ptr<VThumbnailElement>>& GetThumbnails() const { return thumbnails; }

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    int clipMode;
    bool showLabels;
    std::deque<std::shared_ptr<VThumbnailElement>> thumbnails;
};
