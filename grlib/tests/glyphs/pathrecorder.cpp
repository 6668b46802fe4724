/*
 * Logs cairo drawing calls as they happen and builds expected paths to compare with the log. The
 * __wrap_ functions pass their context to VPathRecorder::Record, which copies the drawing state
 * into the recorder that activeRecorder points to. VPathSketch issues cairo's own path calls on a
 * private surface. Both sides leave cairo through CopyDevicePath, so arcs are split into curves
 * alike and PathsNear can compare them element by element.
 */
#include "grlib/tests/glyphs/pathrecorder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The recorder constructed last, not owned; while null, Record does nothing. When a newer recorder
// is destroyed, an older one does not get the role back.
VPathRecorder* activeRecorder = nullptr;

// cairo_copy_path returns points in user space, so each is mapped through the current matrix. A
// path built under one translation and read under another therefore keeps its device pixels.
VRecordedPath CopyDevicePath(cairo_t* cr)
{
    VRecordedPath result;
    cairo_path_t* path = cairo_copy_path(cr);
    // The array is flat: each header is followed by its points, and its length counts the header
    // too. A move takes 2 slots, a curve 4 and a close 1, so this step lands on the next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
    {
        const cairo_path_data_t& header = path->data[i];
        VPathElement element{header.header.type, {}};
        for (int k = 1; k < header.header.length; ++k)
        {
            double x = path->data[i + k].point.x;
            double y = path->data[i + k].point.y;
            cairo_user_to_device(cr, &x, &y);
            element.points.push_back({x, y});
        }
        result.elements.push_back(std::move(element));
    }
    cairo_path_destroy(path);
    return result;
}

const char* ElementName(cairo_path_data_type_t type)
{
    switch (type)
    {
    case CAIRO_PATH_MOVE_TO:
        return "move";
    case CAIRO_PATH_LINE_TO:
        return "line";
    case CAIRO_PATH_CURVE_TO:
        return "curve";
    case CAIRO_PATH_CLOSE_PATH:
        return "close";
    }
    return "?";
}

} // namespace

std::vector<VPlanePoint> VRecordedPath::Points() const
{
    std::vector<VPlanePoint> points;
    // A close has no points and is skipped; a curve's last point is its end, not a control point.
    for (const auto& element : elements)
        if (!element.points.empty())
            points.push_back(element.points.back());
    return points;
}

std::vector<VRecordedPath> VRecordedPath::SubPaths() const
{
    std::vector<VRecordedPath> result;
    bool open = false;
    for (const auto& element : elements)
    {
        // A move starts a new sub-path, and so does whatever follows a close: move, line, close,
        // line gives two. Because open starts false, the first element creates an entry before
        // back() is used. A trailing move counts as a sub-path of its own.
        if (element.type == CAIRO_PATH_MOVE_TO || !open)
        {
            result.emplace_back();
            open = true;
        }
        result.back().elements.push_back(element);
        if (element.type == CAIRO_PATH_CLOSE_PATH)
            open = false;
    }
    return result;
}

VGlyphBox VRecordedPath::Extents() const
{
    // The scratch context has the identity matrix, so the stored device pixels go in and come out
    // unchanged. An empty path gives a box of zeros.
    VPathSketch scratch;
    for (const auto& element : elements)
        switch (element.type)
        {
        case CAIRO_PATH_MOVE_TO:
            scratch.MoveTo(element.points[0].x, element.points[0].y);
            break;
        case CAIRO_PATH_LINE_TO:
            scratch.LineTo(element.points[0].x, element.points[0].y);
            break;
        case CAIRO_PATH_CURVE_TO:
            scratch.CurveTo(element.points[0], element.points[1], element.points[2]);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            scratch.Close();
            break;
        }
    return scratch.Extents();
}

VPathRecorder::VPathRecorder() : scene(100, 100, 0, 0, 100, 100)
{
    // At 2.54 cm an inch, 100 and 80 pixels a centimetre become 254 and 203.2 pixels an inch.
    scene.drawing.SetResolution(RECORDER_PIXELS_PER_CM_X * 2.54, RECORDER_PIXELS_PER_CM_Y * 2.54);
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    AttachCairoContext(context, cairo_create(surface.get()));
    // Done last, when get() already returns the context that Record compares with.
    activeRecorder = this;
}

VPathRecorder::~VPathRecorder()
{
    // Destroying an older recorder must not stop a newer one that has taken over.
    if (activeRecorder == this)
        activeRecorder = nullptr;
}

VGlyphBox VPathRecorder::Paint(const VRecordedPaint& paint)
{
    records.clear();
    cairo_t* cr = get();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // cairo_save does not cover the current path, so one left over from an earlier painter has to
    // be dropped here, or it would show up in the first record.
    cairo_new_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 1);
    // The wrapped cairo calls fill records while the painter runs.
    const VGlyphBox box = paint(cr, scene.axes);
    cairo_restore(cr);
    return box;
}

std::vector<VPaintRecord> VPathRecorder::Records(VPaintOperation operation) const
{
    // These are copies and outlast the next Paint, which empties the vector that the other
    // overload refers to.
    std::vector<VPaintRecord> result;
    std::copy_if(records.begin(), records.end(), std::back_inserter(result),
                 [operation](const VPaintRecord& record) { return record.operation == operation; });
    return result;
}

void VPathRecorder::Record(cairo_t* cr, VPaintOperation operation, bool kept, const char* text)
{
    // Every wrapped call in the program arrives here, including those on surfaces a painter makes
    // for itself; only the recorder's own context is logged.
    if (!activeRecorder || cr != activeRecorder->get())
        return;
    VPaintRecord record;
    record.operation = operation;
    record.kept = kept;
    // Copied for PAINT and RESET_CLIP as well, though neither uses the path: it is then just
    // whatever is current.
    record.path = CopyDevicePath(cr);
    cairo_get_matrix(cr, &record.matrix);
    record.lineWidth = cairo_get_line_width(cr);
    // cairo_get_dash fills the buffer without checking its size, so it is sized first. The null
    // argument leaves the dash offset unrecorded.
    record.dashes.resize(cairo_get_dash_count(cr));
    cairo_get_dash(cr, record.dashes.data(), nullptr);
    // For a source that is not a solid colour this call fails and writes nothing, which leaves the
    // -1 defaults in place.
    cairo_pattern_get_rgba(cairo_get_source(cr), &record.red, &record.green, &record.blue, &record.alpha);
    if (text)
    {
        record.text = text;
        // Without a current point cairo reports (0, 0), which the matrix would turn into a
        // plausible position; the field keeps its default instead.
        if (cairo_has_current_point(cr))
        {
            cairo_get_current_point(cr, &record.currentPoint.x, &record.currentPoint.y);
            cairo_user_to_device(cr, &record.currentPoint.x, &record.currentPoint.y);
        }
        cairo_get_font_matrix(cr, &record.fontMatrix);
        // Borrowed: cairo adds no reference here, so the pointer is good only while something else
        // holds the face.
        record.fontFace = cairo_get_font_face(cr);
    }
    activeRecorder->records.push_back(std::move(record));
}

VPathSketch::VPathSketch()
{
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    AttachCairoContext(context, cairo_create(surface.get()));
}

VPathSketch& VPathSketch::MoveTo(double x, double y)
{
    cairo_move_to(context.get(), x, y);
    return *this;
}

VPathSketch& VPathSketch::LineTo(double x, double y)
{
    cairo_line_to(context.get(), x, y);
    return *this;
}

VPathSketch& VPathSketch::Segment(double x1, double y1, double x2, double y2)
{
    // The leading move keeps chained segments apart as separate sub-paths.
    return MoveTo(x1, y1).LineTo(x2, y2);
}

VPathSketch& VPathSketch::Polyline(const std::vector<VPlanePoint>& points)
{
    // An empty list adds nothing, and the line is left open unless Close follows.
    for (std::size_t i = 0; i < points.size(); ++i)
        i == 0 ? MoveTo(points[i].x, points[i].y) : LineTo(points[i].x, points[i].y);
    return *this;
}

VPathSketch& VPathSketch::Rectangle(double left, double right, double top, double bottom)
{
    // The arguments are edges, while cairo wants a size: (10, 15, 20, 26) becomes a 5 by 6
    // rectangle at (10, 20).
    cairo_rectangle(context.get(), left, top, right - left, bottom - top);
    return *this;
}

VPathSketch& VPathSketch::Circle(double x, double y, double r)
{
    // Otherwise cairo_arc would draw a line from the current point to the start of the circle. No
    // close is added, so a closed circle has a different element list.
    cairo_new_sub_path(context.get());
    return Arc(x, y, r, 0, 360);
}

VPathSketch& VPathSketch::Arc(double x, double y, double r, double from, double to)
{
    cairo_arc(context.get(), x, y, r, from * M_PI / 180, to * M_PI / 180);
    return *this;
}

VPathSketch& VPathSketch::ArcNegative(double x, double y, double r, double from, double to)
{
    // cairo lowers the end angle by full turns until it is below the start: 0 to 90 sweeps 270
    // degrees backwards, through -270.
    cairo_arc_negative(context.get(), x, y, r, from * M_PI / 180, to * M_PI / 180);
    return *this;
}

VPathSketch& VPathSketch::CurveTo(const VPlanePoint& a, const VPlanePoint& b, const VPlanePoint& c)
{
    cairo_curve_to(context.get(), a.x, a.y, b.x, b.y, c.x, c.y);
    return *this;
}

VGlyphBox VPathSketch::Extents() const
{
    VGlyphBox box;
    cairo_path_extents(context.get(), &box.x1, &box.y1, &box.x2, &box.y2);
    return box;
}

VPathSketch& VPathSketch::NewSubPath()
{
    cairo_new_sub_path(context.get());
    return *this;
}

VPathSketch& VPathSketch::Close()
{
    cairo_close_path(context.get());
    return *this;
}

VRecordedPath VPathSketch::Path() const
{
    // A snapshot that stays usable after a temporary sketch is gone.
    return CopyDevicePath(context.get());
}

std::string DescribePath(const VRecordedPath& path)
{
    std::ostringstream out;
    for (const auto& element : path.elements)
    {
        out << ElementName(element.type);
        for (const auto& point : element.points)
            out << " (" << point.x << ", " << point.y << ")";
        out << "; ";
    }
    return out.str();
}

::testing::AssertionResult PathsNear(const VRecordedPath& actual, const VRecordedPath& expected, double tolerance)
{
    const auto failure = [&](const std::string& what) {
        return ::testing::AssertionFailure() << what << "\n  actual:   " << DescribePath(actual)
                                             << "\n  expected: " << DescribePath(expected);
    };
    // Checked first, because the loop below indexes both lists with the same i.
    if (actual.elements.size() != expected.elements.size())
        return failure("element counts " + std::to_string(actual.elements.size()) + " and " +
                       std::to_string(expected.elements.size()) + " differ");
    for (std::size_t i = 0; i < actual.elements.size(); ++i)
    {
        const auto& a = actual.elements[i];
        const auto& e = expected.elements[i];
        if (a.type != e.type)
            return failure("element " + std::to_string(i) + " is a " + ElementName(a.type) + ", not a " +
                           ElementName(e.type));
        // Equal types have equal point counts, so k is valid for both. The tolerance applies to x
        // and y separately, not to the distance.
        for (std::size_t k = 0; k < a.points.size(); ++k)
            if (std::abs(a.points[k].x - e.points[k].x) > tolerance ||
                std::abs(a.points[k].y - e.points[k].y) > tolerance)
                return failure("element " + std::to_string(i) + " point " + std::to_string(k) + " differs");
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult BoxNear(const VGlyphBox& actual, const VGlyphBox& expected, double tolerance)
{
    if (std::abs(actual.x1 - expected.x1) <= tolerance && std::abs(actual.y1 - expected.y1) <= tolerance &&
        std::abs(actual.x2 - expected.x2) <= tolerance && std::abs(actual.y2 - expected.y2) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box (" << actual.x1 << ", " << actual.y1 << ") - (" << actual.x2 << ", "
                                         << actual.y2 << "), expected (" << expected.x1 << ", " << expected.y1
                                         << ") - (" << expected.x2 << ", " << expected.y2 << ")";
}

// The grlib test program is linked with --wrap for these calls: each is logged, then made.
extern "C" {
// With --wrap=cairo_stroke the linker sends calls of cairo_stroke to __wrap_cairo_stroke and binds
// __real_cairo_stroke to the library. C linkage keeps the names unmangled so that they match.
// Logging another call takes a declaration, a wrapper and a linker option.
void __real_cairo_stroke(cairo_t* cr);
void __real_cairo_stroke_preserve(cairo_t* cr);
void __real_cairo_fill(cairo_t* cr);
void __real_cairo_fill_preserve(cairo_t* cr);
void __real_cairo_clip(cairo_t* cr);
void __real_cairo_clip_preserve(cairo_t* cr);
void __real_cairo_reset_clip(cairo_t* cr);
void __real_cairo_paint(cairo_t* cr);
void __real_cairo_show_text(cairo_t* cr, const char* utf8);

void __wrap_cairo_stroke(cairo_t* cr)
{
    // Recorded before the real call, since cairo_stroke, like fill and clip, clears the path it
    // has used.
    VPathRecorder::Record(cr, VPaintOperation::STROKE, false);
    __real_cairo_stroke(cr);
}
void __wrap_cairo_stroke_preserve(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::STROKE, true);
    __real_cairo_stroke_preserve(cr);
}
void __wrap_cairo_fill(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::FILL, false);
    __real_cairo_fill(cr);
}
void __wrap_cairo_fill_preserve(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::FILL, true);
    __real_cairo_fill_preserve(cr);
}
void __wrap_cairo_clip(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::CLIP, false);
    __real_cairo_clip(cr);
}
void __wrap_cairo_clip_preserve(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::CLIP, true);
    __real_cairo_clip_preserve(cr);
}
void __wrap_cairo_reset_clip(cairo_t* cr)
{
    // False here and for paint only means that there is no _preserve form; these calls leave the
    // path alone.
    VPathRecorder::Record(cr, VPaintOperation::RESET_CLIP, false);
    __real_cairo_reset_clip(cr);
}
void __wrap_cairo_paint(cairo_t* cr)
{
    VPathRecorder::Record(cr, VPaintOperation::PAINT, false);
    __real_cairo_paint(cr);
}
void __wrap_cairo_show_text(cairo_t* cr, const char* utf8)
{
    // A null text is logged as an empty one so that Record still takes its text branch; cairo gets
    // the original pointer. Recording first also catches the current point before cairo advances
    // it past the text.
    VPathRecorder::Record(cr, VPaintOperation::SHOW_TEXT, false, utf8 ? utf8 : "");
    __real_cairo_show_text(cr, utf8);
}
}
