/*
 * Checks the thin layer over cairo: owning wrappers with their error checks, wide-character text,
 * and the helpers that set dashes, line width, colour and font. Each test makes a small image
 * context, calls a helper and reads the state back through cairo's getters; only the last one
 * looks at pixels. Cairo errors stay on a context once raised, so successful checks have to come
 * before the call that breaks it.
 */
#include "grlib/drawing/cairohelpers.h"

#include "baselib/text/strlib.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/tests/drawing/imagecontext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<double> Dashes(cairo_t* cr)
{
    std::vector<double> dashes(static_cast<std::size_t>(cairo_get_dash_count(cr)));
    // Starts at a value no test expects, so that the 0 checked below must have come from cairo.
    double offset = -1;
    cairo_get_dash(cr, dashes.data(), &offset);
    EXPECT_EQ(offset, 0);
    return dashes;
}

struct VRgba
{
    double red, green, blue, alpha;
};

VRgba SourceColor(cairo_t* cr)
{
    // Only a solid source has a single colour; for another kind of pattern cairo returns an error
    // status and the zeros stay.
    VRgba c{};
    EXPECT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &c.red, &c.green, &c.blue, &c.alpha), CAIRO_STATUS_SUCCESS);
    return c;
}

} // namespace

TEST(CairoWrappersTest, AttachedContextDrawsWithoutAntialiasing)
{
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    EXPECT_EQ(cairo_get_antialias(context.get()), CAIRO_ANTIALIAS_NONE);
    // Text has an antialiasing setting of its own, apart from that for shapes, so both are
    // checked. Cairo fills in an options object the caller allocates and must destroy.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(context.get(), options);
    EXPECT_EQ(cairo_font_options_get_antialias(options), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_destroy(options);

    // A plain context keeps cairo's default.
    const VCairoContext plain(cairo_create(surface.get()));
    EXPECT_EQ(cairo_get_antialias(plain.get()), CAIRO_ANTIALIAS_DEFAULT);
}

TEST(CairoWrappersTest, StatusAndItsTextComeFromCairo)
{
    const VImageContext image(4, 4);
    EXPECT_TRUE(IsCairoOk(image.get()));
    EXPECT_TRUE(IsCairoSurfaceOk(image.surface.get()));
    EXPECT_EQ(CairoStatusText(image.get()), L"no error has occurred");
    EXPECT_NO_THROW(CheckCairoStatus(image.get(), image.surface.get()));

    // Breaks the context but not the surface, so the text raised below is the context's.
    cairo_scale(image.get(), 0, 0);
    EXPECT_FALSE(IsCairoOk(image.get()));
    EXPECT_EQ(CairoStatusText(image.get()), L"invalid matrix (not invertible)");
    try
    {
        CheckCairoStatus(image.get(), image.surface.get());
        ADD_FAILURE() << "no error raised";
    }
    catch (const std::runtime_error& error)
    {
        // Only the start is compared: the bracket names the source file of the check itself, and
        // the line number after it may change.
        EXPECT_EQ(std::string(error.what()).rfind("invalid matrix (not invertible) [cairowrappers.cpp:", 0), 0u)
            << error.what();
    }

    VCairoSurface broken;
    // For a negative width cairo returns a surface object in an error state rather than null, so
    // the failure shows only when its status is asked for.
    AttachCairoSurface(broken, cairo_image_surface_create(CAIRO_FORMAT_RGB24, -1, 4));
    EXPECT_FALSE(IsCairoSurfaceOk(broken.get()));
    EXPECT_EQ(CairoSurfaceStatusText(broken.get()),
              L"invalid value (typically too big) for the size of the input (surface, pattern, etc.)");
    EXPECT_THROW(CheckCairoStatus(nullptr, broken.get()), std::runtime_error);
}

TEST(CairoWrappersTest, WideTextIsShownAndMeasuredAsUtf8)
{
    const VImageContext image(200, 40);
    cairo_set_font_size(image.get(), 20);
    const std::wstring text = L"Слой 1";
    // Four Cyrillic letters of two bytes each, a space and a digit: 10 bytes for 6 wide
    // characters. Narrowing each wide character to one byte would give other text and another
    // advance.
    const std::string utf8 = "\xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9 1";
    cairo_text_extents_t wide{};
    CairoTextExtents(image.get(), text, wide);
    cairo_text_extents_t narrow{};
    cairo_text_extents(image.get(), utf8.c_str(), &narrow);
    EXPECT_GT(wide.x_advance, 0);
    EXPECT_EQ(wide.x_advance, narrow.x_advance);
    EXPECT_EQ(wide.width, narrow.width);
    cairo_text_extents_t fromPointer{};
    CairoTextExtents(image.get(), text.c_str(), fromPointer);
    EXPECT_EQ(fromPointer.x_advance, narrow.x_advance);

    cairo_move_to(image.get(), 10, 30);
    CairoShowText(image.get(), text);
    double x = 0, y = 0;
    cairo_get_current_point(image.get(), &x, &y);
    // Showing text moves the current point along by the advance, here from 10, and leaves the
    // baseline at 30.
    EXPECT_DOUBLE_EQ(x, 10 + narrow.x_advance);
    EXPECT_DOUBLE_EQ(y, 30);
}

// A switch's name with the number sign, in the chart's own face: the point moves on by the advance
// the measure gives, and a missing text is shown and measured as none.
TEST(CairoWrappersTest, ShownTextAdvancesByItsMeasuredAdvance)
{
    const VImageContext image(300, 40);
    SetFont(image.get(), GetArialFont().get(), 18);
    for (const wchar_t* text : {L"Стрелка №1", L"Слой 1", L"№"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        cairo_text_extents_t extents{};
        CairoTextExtents(image.get(), text, extents);
        EXPECT_GT(extents.x_advance, 0);
        cairo_move_to(image.get(), 7, 30);
        CairoShowText(image.get(), text);
        double x = 0, y = 0;
        cairo_get_current_point(image.get(), &x, &y);
        EXPECT_DOUBLE_EQ(x, 7 + extents.x_advance);
        EXPECT_DOUBLE_EQ(y, 30);
    }

    cairo_move_to(image.get(), 7, 30);
    // The typed variable selects the overload taking a pointer.
    const wchar_t* none = nullptr;
    EXPECT_NO_THROW(CairoShowText(image.get(), none));
    double x = 0, y = 0;
    cairo_get_current_point(image.get(), &x, &y);
    EXPECT_EQ(x, 7);
    // Filled with ones, so that the zeros below prove the measure was written and not just left
    // alone.
    cairo_text_extents_t extents{1, 1, 1, 1, 1, 1};
    EXPECT_NO_THROW(CairoTextExtents(image.get(), none, extents));
    EXPECT_EQ(extents.x_advance, 0);
    EXPECT_EQ(extents.width, 0);
    // As errors stay on the context, this covers the null calls and all the text shown before
    // them.
    EXPECT_TRUE(IsCairoOk(image.get()));
}

TEST(CairoHelpersTest, DashesAreAtLeastOnePixelAndZeroIsSolid)
{
    struct Case
    {
        double on, off;
        std::vector<double> expected;
    };
    // Each length is raised to 1 on its own, so {0, 2} becomes {1, 2}; only when both are zero is
    // the line solid, with no dashes at all.
    const Case cases[] = {
        {0.5, 3, {1, 3}},
        {4, 0.2, {4, 1}},
        {2, 5, {2, 5}},
        {0, 2, {1, 2}},
        {0, 0, {}},
    };
    const VImageContext image(4, 4);
    for (const Case& c : cases)
    {
        // A pattern set beforehand makes the {0, 0} case prove that old dashes are cleared, and
        // keeps the cases independent of their order.
        SetDash(image.get(), 7, 7);
        SetDash(image.get(), c.on, c.off);
        EXPECT_EQ(Dashes(image.get()), c.expected) << c.on << " " << c.off;
    }
}

TEST(CairoHelpersTest, LinesAreAtLeastOnePixelWide)
{
    const VImageContext image(4, 4);
    // A width of 0 would make cairo's stroke draw nothing, hence the minimum of 1; wider lines
    // keep their fraction.
    const std::pair<double, double> cases[] = {{0.2, 1}, {0, 1}, {1, 1}, {2.5, 2.5}};
    for (const auto& [width, expected] : cases)
    {
        SetLineWidth(image.get(), width);
        EXPECT_EQ(cairo_get_line_width(image.get()), expected) << width;
    }
}

TEST(CairoHelpersTest, SourceColourTakesEachByte)
{
    const VImageContext image(4, 4);
    // Four different bytes, so that swapped components would show: 0x33 is 51, and 51 / 255 = 0.2
    // for green.
    SetSourceColor(image.get(), 0xff336600);
    const VRgba c = SourceColor(image.get());
    EXPECT_DOUBLE_EQ(c.red, 1);
    EXPECT_DOUBLE_EQ(c.green, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ(c.alpha, 0);
}

TEST(CairoHelpersTest, FontTakesTheFaceAndSize)
{
    const VImageContext image(4, 4);
    const VFontFacePtr face = GetArialBoldFont();
    SetFont(image.get(), face.get(), 13);
    EXPECT_EQ(cairo_get_font_face(image.get()), face.get());
    cairo_matrix_t matrix{};
    cairo_get_font_matrix(image.get(), &matrix);
    // The font size is the scale of the font matrix, equal on both axes.
    EXPECT_EQ(matrix.xx, 13);
    EXPECT_EQ(matrix.yy, 13);
}

TEST(CairoHelpersTest, TextInColourLeavesTheColourAsItWas)
{
    const VImageContext image(100, 30);
    // A white ground and a blue source mean that red pixels can come from the text alone.
    cairo_set_source_rgb(image.get(), 1, 1, 1);
    cairo_paint(image.get());
    SetSourceColor(image.get(), 0x0000ffff);
    cairo_set_font_size(image.get(), 20);
    cairo_move_to(image.get(), 2, 25);
    ShowTextInColor(image.get(), L"ММ", 0xff0000ff);

    const VRgba c = SourceColor(image.get());
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 1);
    EXPECT_EQ(c.alpha, 1);

    // The text itself is red.
    cairo_surface_flush(image.surface.get());
    const unsigned char* data = cairo_image_surface_get_data(image.surface.get());
    const int stride = cairo_image_surface_get_stride(image.surface.get());
    int red = 0;
    for (int y = 0; y < 30; ++y)
    {
        // The stride counts bytes, so the row is found before the cast. A pixel is one 32-bit word
        // with red in bits 16 to 23; the mask drops the top byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < 100; ++x)
            red += (row[x] & 0xffffff) == 0xff0000;
    }
    // Only pixels of pure red were counted, not edges blended with the white.
    EXPECT_GT(red, 20);
}
