#pragma once

#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/imagebuffer.h"

#include <cairo.h>

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class VAction;
class VDrawingDevice;
class VEvent;
class VEventHandler;
class VLayer;

// Output formats of Save.
constexpr int DRAWING_FORMAT_SVG = 1;
constexpr int DRAWING_FORMAT_PDF = 2;
constexpr int DRAWING_FORMAT_PNG = 3;

// A chart: a named surface of width x height pixels (points in PDF and SVG) made of layers
// painted in the order they were added, each holding elements that paint themselves with
// cairo. It renders into a pixel buffer for the window on every repaint, saves itself as SVG,
// PDF or PNG, passes window events to the handlers registered for their types and keeps the
// actions of the window's menus. Its device converts centimetres into pixels for it and for
// every axes built on it. The trip chart, the tapes, the report chart and the cards derive from
// it. Used by one thread at a time; while that thread paints, workers paint areas beside it.
//
// Failures raise std::runtime_error in the "%1% [%2%:%3%]" form, cairo's status text as the
// cause. A file is saved whole or not at all: the file that was there before stays as it was
// when a save fails.
class VDrawing
{
public:
    VDrawing();
    VDrawing(const VDrawing&) = delete;
    VDrawing& operator=(const VDrawing&) = delete;

    // Every layer in list order; nothing else (no background). On an image surface the areas'
    // elements of each layer paint side by side, each area's rows apart (PaintElements).
    virtual void Paint(cairo_t* cr);
    // Page lround(width) x lround(height) points.
    virtual void SaveSVG(const std::string& path);
    // The picture in the raster format, lround(width) x lround(height) pixels.
    virtual void SavePNG(const std::string& path);
    // Page width x height points.
    virtual void SavePDF(const std::string& path);
    virtual ~VDrawing();

    virtual void SetName(const std::wstring& value) { name = value; }
    virtual const std::wstring& GetName() const { return name; }
    // Takes the values of the device; the drawing keeps its own device object, which its axes
    // share.
    virtual void SetResolutionObject(const std::shared_ptr<VDrawingDevice>& value);
    virtual void SetResolution(double dpiX, double dpiY);
    // Places the areas of the sizers for the current size, inside the margins.
    virtual void Layout();
    // The drawing with antialiasing off, as red, green and blue bytes; clears the refresh flag.
    virtual VImageBuffer RenderToBuffer();
    // Back to the default scales; base: nothing.
    virtual void ResetScales() {}
    // DRAWING_FORMAT_SVG, _PDF or _PNG through the virtual saves; another value writes nothing.
    virtual void Save(const std::string& path, int format);
    // The whole drawing, every page, in one file (1 SVG, 2 PDF); base: nothing.
    virtual void Output(const std::string& /*path*/, int /*format*/) {}
    virtual void SavePNGToStream(std::ostream& out);
    // Page width x height points, exactly.
    virtual void SaveSVGToStream(std::ostream& out);
    virtual std::size_t GetPageCount() const { return 1; }
    // X extent of one page in data units; base: 0.
    virtual double GetPageWidth() const { return 0; }
    virtual void GoToPage(std::size_t /*page*/) {}
    // Stores the size and lays the drawing out.
    virtual void SetSize(double width, double height);
    virtual double GetWidth() const { return width; }
    virtual double GetHeight() const { return height; }
    // Whether data shown here have unsaved edits; base: false.
    virtual bool IsChanged() const { return false; }
    // Prepares the current actions for the pointer position (drawing pixels), before the
    // window dispatches a right-button release; base: nothing.
    virtual void UpdateActions(double /*x*/, double /*y*/) {}
    // After the handlers already registered for the type.
    virtual void AddEventHandler(int type, const std::shared_ptr<VEventHandler>& handler);
    // Offers the event to the handlers of its type in their order, until one marks it handled,
    // and ORs their answers into the refresh flag, which it returns.
    virtual bool ProcessEvent(VEvent& event);
    virtual void SaveChanges() {}
    virtual double GetCurrentX() const { return 0; }
    virtual double GetMinX() const { return 0; }
    virtual double GetMaxX() const { return 0; }
    virtual void SetCurrentX(double /*x*/) {}
    // The current actions: the context menu.
    virtual std::size_t GetActionCount() const { return currentActions.size(); }
    // Raises std::out_of_range beyond the end.
    virtual std::shared_ptr<VAction> GetAction(std::size_t index) const { return currentActions.at(index); }
    virtual std::size_t GetToolActionCount() const { return toolActions.size(); }
    // Raises std::out_of_range beyond the end.
    virtual std::shared_ptr<VAction> GetToolAction(std::size_t index) const { return toolActions.at(index); }

    // A new layer, active, visible and empty, after the others; nothing when one of exactly that
    // name (case-sensitive) is there already.
    void AddLayer(const std::wstring& layerName);
    // The first layer of exactly that name; raises "Слой не найден" when there is none.
    std::shared_ptr<VLayer> GetLayer(const std::wstring& layerName) const;
    std::size_t GetLayerCount() const { return layers.size(); }
    // The layers in painting order.
    const std::vector<std::shared_ptr<VLayer>>& GetLayers() const { return layers; }
    void ClearLayers() { layers.clear(); }

    // The areas that Layout places: margins in centimetres around the space the sizers divide
    // in percent. No margins when built.
    void AddAreaSizer(const VAreaSizer& sizer) { sizers.push_back(sizer); }
    void SetMargins(double top, double left, double bottom, double right);

    void AddAction(const std::shared_ptr<VAction>& action) { allActions.push_back(action); }
    bool NeedsRefresh() const { return refresh; }
    const std::shared_ptr<VDrawingDevice>& GetDevice() const { return device; }
    cairo_format_t GetRasterFormat() const { return rasterFormat; }

protected:
    // The actions in the order of AddAction; UpdateActions of a subclass rebuilds the current
    // list from them.
    const std::vector<std::shared_ptr<VAction>>& GetAllActions() const { return allActions; }
    std::vector<std::shared_ptr<VAction>>& CurrentActions() { return currentActions; }
    std::vector<std::shared_ptr<VAction>>& ToolActions() { return toolActions; }
    void SetRefresh(bool value) { refresh = value; }

private:
    // Takes the vector surface, paints the drawing on it with cairo's default antialiasing and
    // finishes it; a cairo error raises.
    void PaintVectorPage(cairo_surface_t* page);
    // The drawing in the raster format with cairo's default antialiasing; a cairo error raises.
    VCairoSurface PaintRasterPicture();

    struct VTypeLess
    {
        bool operator()(int a, int b) const { return static_cast<unsigned>(a) < static_cast<unsigned>(b); }
    };

    std::wstring name;
    cairo_format_t rasterFormat = CAIRO_FORMAT_RGB24;
    std::shared_ptr<VDrawingDevice> device;
    double width = 0;
    double height = 0;
    bool refresh = true;
    std::vector<std::shared_ptr<VLayer>> layers;
    // Handlers of one type stay in the order they were added.
    std::multimap<int, std::shared_ptr<VEventHandler>, VTypeLess> handlers;
    std::vector<VAreaSizer> sizers;
    double topMargin = 0;
    double leftMargin = 0;
    double bottomMargin = 0;
    double rightMargin = 0;
    std::vector<std::shared_ptr<VAction>> allActions;
    std::vector<std::shared_ptr<VAction>> currentActions;
    std::vector<std::shared_ptr<VAction>> toolActions;
};
