#include "grlib/glyphs/profilepainters.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t INK = 0x000000;

struct VStemCase
{
    const char* name;
    VGlyphBox (*paint)(cairo_t*, const std::shared_ptr<VAxes>&);
    VGlyphBox box;
    int top;
    int bottom;
};

} // namespace

// 2.3 cm are 57.5 pixels; the stroke of 1 pixel widens the box sideways only. The anchor lies a
// quarter pixel below a row's edge, so that the rows whose centres the stroke covers are plain.
TEST(ProfilePaintersTest, StemsReturnTheirStrokeAndInkTheirColumn)
{
    const std::vector<VStemCase> cases = {
        {"up", DrawStemUp, {-0.5, -57.5, 0.5, 0}, 13, 70},
        {"down", DrawStemDown, {-0.5, 0, 0.5, 57.5}, 70, 128},
    };
    for (const VStemCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(40, 140);
        EXPECT_EQ(canvas.Paint(20.5, 70.25, c.paint), c.box);
        const VInkBox ink = FindInk(canvas.Picture());
        EXPECT_EQ(ink.left, 20);
        EXPECT_EQ(ink.right, 21);
        EXPECT_EQ(ink.top, c.top);
        EXPECT_EQ(ink.bottom, c.bottom);
    }
}

// The marker hangs 1.5 cm (37.5 pixels) down; its circle of 0.25 cm is centred 1.25 cm down.
// Probes 0.15 cm either side of the circle's centre tell the filled half.
TEST(ProfilePaintersTest, KmMarkerFillsTheHalfOfItsSide)
{
    struct VCase
    {
        int side;
        bool right;
    };
    const std::vector<VCase> cases = {{1, true}, {0, true}, {-1, false}, {5, false}};
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.side);
        VGlyphCanvas canvas(40, 60);
        const VGlyphBox box = canvas.Paint(20.5, 10.25, [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            return DrawKmMarker(cr, axes, c.side);
        });
        EXPECT_EQ(box, (VGlyphBox{-6.25, 0, 6.25, 37.5}));
        const VTestPicture picture = canvas.Picture();
        const int centreY = 10 + 31;
        EXPECT_EQ(picture.At(20 + 4, centreY) == INK, c.right);
        EXPECT_EQ(picture.At(20 - 4, centreY) == INK, !c.right);
        const VInkBox ink = FindInk(picture);
        EXPECT_EQ(ink.top, 10);
        EXPECT_EQ(ink.bottom, 48);
    }
}

TEST(ProfilePaintersTest, KmMarkerOfSideZeroIsTheRightOne)
{
    VGlyphCanvas zero(40, 60);
    VGlyphCanvas right(40, 60);
    zero.Paint(20.5, 10.25, [](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return DrawKmMarker(cr, axes, 0); });
    right.Paint(20.5, 10.25, [](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return DrawKmMarker(cr, axes, 1); });
    EXPECT_TRUE(zero.Picture() == right.Picture());
}

// The first part stands left of the axis and the last part right of it, both reading upwards
// from 0.1 cm (2.5 pixels) above the origin and, for letters without descenders, clear of the axis
// by as much; the texts come back
// from a PDF page.
TEST(ProfilePaintersTest, ProfileLabelShowsItsPartsEachOnItsSide)
{
    struct VCase
    {
        std::wstring label;
        bool showFirst;
        bool showLast;
        bool left;
        bool right;
        std::vector<std::wstring> words;
    };
    const std::vector<VCase> cases = {
        {L"ПЕРВ;ВТОР;ПОСЛ", true, true, true, true, {L"ПЕРВ", L"ПОСЛ"}},
        {L"ПОЛЕ", true, true, true, true, {L"ПОЛЕ", L"ПОЛЕ"}},
        {L"ПЕРВ;ПОСЛ", true, false, true, false, {L"ПЕРВ"}},
        {L"ПЕРВ;ПОСЛ", false, true, false, true, {L"ПОСЛ"}},
        {L";ПОСЛ", true, true, false, true, {L"ПОСЛ"}},
        {L"", true, true, false, false, {}},
    };
    const VScratchFolder folder;
    int index = 0;
    for (const VCase& c : cases) {
        SCOPED_TRACE(index);
        const auto paint = [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            DrawProfileLabel(cr, axes, c.label, c.showFirst, c.showLast);
            return VGlyphBox{};
        };
        VGlyphCanvas canvas(120, 120);
        canvas.Paint(60, 100, paint);
        const VTestPicture picture = canvas.Picture();
        const VInkBox left = FindInk(picture, 0, 0, 60, 120);
        const VInkBox right = FindInk(picture, 60, 0, 120, 120);
        EXPECT_EQ(!left.IsEmpty(), c.left);
        EXPECT_EQ(!right.IsEmpty(), c.right);
        for (const VInkBox& part : {left, right}) {
            if (part.IsEmpty())
                continue;
            EXPECT_LE(part.bottom, 98);
            EXPECT_GE(part.bottom, 95);
        }
        if (!left.IsEmpty()) {
            EXPECT_LE(left.right, 58);
            EXPECT_GE(left.right, 55);
        }
        if (!right.IsEmpty()) {
            EXPECT_GE(right.left, 62);
            EXPECT_LE(right.left, 67);
        }

        VGlyphPdf pdf(folder / ("label" + std::to_string(index++) + ".pdf"), 120, 120);
        pdf.Paint(60, 100, paint);
        std::vector<std::wstring> expected = c.words;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SortedWords(pdf.Text()), expected);
    }
}

// The label leaves the glyph's colour and path to the caller.
TEST(ProfilePaintersTest, ProfileLabelKeepsTheCallersColour)
{
    VGlyphCanvas canvas(60, 60);
    cairo_t* cr = canvas.get();
    cairo_set_source_rgb(cr, 1, 0, 0);
    DrawProfileLabel(cr, canvas.scene.axes, L"ПЕРВ;ПОСЛ", true, true);
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
    ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
}

namespace {

// The glyph and its label as the profile element draws them: the label at the box's bottom.
VGlyphPaint WithLabel(VGlyphBox (*paint)(cairo_t*, const std::shared_ptr<VAxes>&), const std::wstring& label)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        const VGlyphBox box = paint(cr, axes);
        cairo_translate(cr, 0, box.y2);
        DrawProfileLabel(cr, axes, label, true, true);
        return box;
    };
}

VGlyphPaint KmMarker(int side)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return DrawKmMarker(cr, axes, side); };
}

} // namespace

TEST(ProfilePaintersTest, SharedPaintersMatchTheirGolden)
{
    VGlyphCanvas canvas(200, 140);
    canvas.Paint(20.5, 70.25, WithLabel(DrawStemUp, L"ПЕРВ;ПОСЛ"));
    canvas.Paint(60.5, 70.25, WithLabel(DrawStemDown, L"ПЕРВ;ПОСЛ"));
    for (int side : {-1, 0, 1})
        canvas.Paint(120.5 + 25 * side, 70.25, KmMarker(side));
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_profile_shared.png", TEXT_PICTURE));
}

// The label of an upward glyph starts 0.1 cm above the anchor, that of a downward stem 0.1 cm
// above the stem's lower end (2.3 cm, 57.5 pixels, below the anchor).
TEST(ProfilePaintersTest, LabelStartsAboveTheBottomOfTheGlyphBox)
{
    struct VCase
    {
        const char* name;
        VGlyphBox (*paint)(cairo_t*, const std::shared_ptr<VAxes>&);
        double bottom;
    };
    for (const VCase& c : std::vector<VCase>{{"up", DrawStemUp, 0}, {"down", DrawStemDown, 57.5}}) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(120, 160);
        canvas.Paint(60.5, 70, WithLabel(c.paint, L"ПЕРВ;ПОСЛ"));
        const VTestPicture picture = canvas.Picture();
        const VInkBox text = FindInk(picture, 0, 0, 58, 160);
        ASSERT_FALSE(text.IsEmpty());
        EXPECT_LE(text.bottom, 70 + c.bottom - 2);
        EXPECT_GE(text.bottom, 70 + c.bottom - 5);
    }
}
