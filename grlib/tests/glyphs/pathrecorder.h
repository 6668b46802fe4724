#pragma once

#include "baselib/math/planepoint.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/glyphs/glyphbox.h"
#include "grlib/tests/elements/elementscene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The recorder's axes: 100 pixels a centimetre across and 80 down, so that a size converted the
// wrong way is off by a fifth.
constexpr double RECORDER_PIXELS_PER_CM_X = 100;
constexpr double RECORDER_PIXELS_PER_CM_Y = 80;

// Centimetres of the horizontal (H) and the vertical (V) conversion in the recorder's pixels.
constexpr double H(double cm)
{
    return cm * RECORDER_PIXELS_PER_CM_X;
}
constexpr double V(double cm)
{
    return cm * RECORDER_PIXELS_PER_CM_Y;
}

// One element of a path as cairo keeps it: a move, a line, a curve (three points) or a close.
struct VPathElement
{
    cairo_path_data_type_t type = CAIRO_PATH_MOVE_TO;
    std::vector<VPlanePoint> points;
};

// A path in device pixels, the recorder's origin at (0, 0).
struct VRecordedPath
{
    std::vector<VPathElement> elements;

    bool Empty() const { return elements.empty(); }
    // The points of the moves and lines, and the end points of the curves, in order.
    std::vector<VPlanePoint> Points() const;
    // The sub-paths, each from its move; a close ends one.
    std::vector<VRecordedPath> SubPaths() const;
    // cairo's extents of the path (cairo_path_extents).
    VGlyphBox Extents() const;
};

enum class VPaintOperation
{
    STROKE,
    FILL,
    CLIP,
    RESET_CLIP,
    PAINT,
    SHOW_TEXT,
};

// What the context held at one drawing call.
struct VPaintRecord
{
    VPaintOperation operation = VPaintOperation::STROKE;
    // The _preserve form: the path stays for the next call.
    bool kept = false;
    VRecordedPath path;
    cairo_matrix_t matrix{};
    double lineWidth = 0;
    std::vector<double> dashes;
    // The source as RGBA when it is a solid colour, else all -1.
    double red = -1, green = -1, blue = -1, alpha = -1;
    // SHOW_TEXT: the UTF-8 text, the current point in device pixels, the font matrix and face.
    std::string text;
    VPlanePoint currentPoint;
    cairo_matrix_t fontMatrix{};
    cairo_font_face_t* fontFace = nullptr;
};

// A painter as the recorder calls it.
using VRecordedPaint = std::function<VGlyphBox(cairo_t*, const std::shared_ptr<VAxes>&)>;

// An unbounded recording surface with its context and axes that logs every stroke, fill, clip,
// paint and text shown on the context, with the path cairo_copy_path gives just before the call
// (the grlib test program links cairo's drawing calls through this recorder). One recorder
// records at a time.
class VPathRecorder
{
public:
    VPathRecorder();
    ~VPathRecorder();
    VPathRecorder(const VPathRecorder&) = delete;
    VPathRecorder& operator=(const VPathRecorder&) = delete;

    // Clears the log, runs the painter at the origin with black 1-pixel lines and the identity
    // matrix inside a save/restore, and returns its box.
    VGlyphBox Paint(const VRecordedPaint& paint);

    const std::vector<VPaintRecord>& Records() const { return records; }
    // The records of one operation, in order.
    std::vector<VPaintRecord> Records(VPaintOperation operation) const;
    void Clear() { records.clear(); }

    cairo_t* get() const { return context.get(); }

    VElementScene scene;
    VCairoSurface surface;
    VCairoContext context;

    // Called by the linked cairo calls.
    static void Record(cairo_t* cr, VPaintOperation operation, bool kept, const char* text = nullptr);

private:
    std::vector<VPaintRecord> records;
};

// The same path built by cairo itself from what the test gives, in device pixels: the expected
// side of a comparison with a recorded path. Angles in degrees, clockwise on the screen.
class VPathSketch
{
public:
    VPathSketch();

    VPathSketch& MoveTo(double x, double y);
    VPathSketch& LineTo(double x, double y);
    VPathSketch& Segment(double x1, double y1, double x2, double y2);
    VPathSketch& Polyline(const std::vector<VPlanePoint>& points);
    // cairo_rectangle from corner (left, top).
    VPathSketch& Rectangle(double left, double right, double top, double bottom);
    // A full circle as a new sub-path.
    VPathSketch& Circle(double x, double y, double r);
    VPathSketch& Arc(double x, double y, double r, double from, double to);
    VPathSketch& ArcNegative(double x, double y, double r, double from, double to);
    VPathSketch& CurveTo(const VPlanePoint& a, const VPlanePoint& b, const VPlanePoint& c);
    VPathSketch& NewSubPath();
    VPathSketch& Close();
    VRecordedPath Path() const;
    // cairo_path_extents of the path.
    VGlyphBox Extents() const;

private:
    VCairoSurface surface;
    VCairoContext context;
};

// Whether the two paths have the same elements with points within the tolerance (pixels); the
// message names the first difference.
::testing::AssertionResult PathsNear(const VRecordedPath& actual, const VRecordedPath& expected,
                                     double tolerance = 1e-6);
::testing::AssertionResult BoxNear(const VGlyphBox& actual, const VGlyphBox& expected, double tolerance = 1e-6);
std::string DescribePath(const VRecordedPath& path);
