#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/elements/profileobjectselement.h"
#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/glyphs/objectglyphs.h"
#include "grlib/tests/glyphs/pathrecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

// The kilometre-post marker, the profile label (alone and on the profile element) and the common
// kicker read back from what they draw on the recorder (100 pixels a centimetre across, 80 down).

namespace {

std::vector<VPaintRecord> Drawn(const VPathRecorder& recorder)
{
    std::vector<VPaintRecord> drawn;
    for (const VPaintRecord& record : recorder.Records())
        if (record.operation == VPaintOperation::STROKE || record.operation == VPaintOperation::FILL)
            drawn.push_back(record);
    return drawn;
}

// Closes change no fill.
VRecordedPath WithoutCloses(const VRecordedPath& path)
{
    VRecordedPath result;
    for (const auto& element : path.elements)
        if (element.type != CAIRO_PATH_CLOSE_PATH)
            result.elements.push_back(element);
    return result;
}

// The label's font as the table sets it: regular Arial of the chart font size, converted across.
cairo_text_extents_t LabelExtents(const std::string& text)
{
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    SetFont(context.get(), GetArialFont().get(), H(VFontSizes::Instance().GetFontSize()));
    cairo_text_extents_t extents{};
    cairo_text_extents(context.get(), text.c_str(), &extents);
    return extents;
}

} // namespace

// Side 0 fills the half that side +1 fills; any other side the left one. The box is the stroked
// path's: the stem and the whole circle.
TEST(ProfileMarkersTest, KmMarkerFillsTheHalfOfItsSideUnderTheStem)
{
    struct VCase
    {
        int side;
        int half;
    };
    for (const VCase& c : std::vector<VCase>{{-1, -1}, {0, 1}, {1, 1}, {5, -1}})
    {
        SCOPED_TRACE(c.side);
        VPathRecorder recorder;
        const VGlyphBox box = recorder.Paint(
            [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return DrawKmMarker(cr, axes, c.side); });
        const auto drawn = Drawn(recorder);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].operation, VPaintOperation::FILL);
        EXPECT_FALSE(drawn[0].kept);
        const VRecordedPath half =
            VPathSketch().MoveTo(0, V(1.5)).Arc(0, V(1.25), V(0.25), -90.0 * c.half, 90.0 * c.half).Path();
        EXPECT_TRUE(PathsNear(WithoutCloses(drawn[0].path), half, 0.01));
        EXPECT_EQ(drawn[1].operation, VPaintOperation::STROKE);
        const VRecordedPath stroked = VPathSketch().Segment(0, 0, 0, V(1.5)).Circle(0, V(1.25), V(0.25)).Path();
        EXPECT_TRUE(PathsNear(drawn[1].path, stroked, 0.01));
        EXPECT_TRUE(BoxNear(box, {-V(0.25), 0, V(0.25), V(1.5)}, 0.01));
    }
}

// The first part stands left of the axis and the last right of it, both read upwards from 0.1 cm
// above the origin; the right one starts past the height of its own text.
TEST(ProfileMarkersTest, LabelPartsStandEitherSideOfTheAxisReadingUpwards)
{
    struct VCase
    {
        std::wstring label;
        bool showFirst;
        bool showLast;
        std::vector<std::string> shown;
    };
    const std::vector<VCase> cases = {
        {L"Стрелка 12;середина;12+345", true, true, {"Стрелка 12", "12+345"}},
        {L"Стрелка 12;середина;12+345", false, true, {"12+345"}},
        {L"Стрелка 12;середина;12+345", true, false, {"Стрелка 12"}},
        {L"ПЗ", true, true, {"ПЗ", "ПЗ"}},
        {L";;", true, true, {"", ""}},
        {L"", true, true, {"", ""}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.showFirst ? "first " : "") + (c.showLast ? "last " : "") +
                     std::to_string(c.label.size()));
        VPathRecorder recorder;
        cairo_matrix_t beforeMatrix{};
        recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            cairo_translate(cr, 30, 40);
            cairo_set_source_rgba(cr, 1, 0, 0, 1);
            cairo_get_matrix(cr, &beforeMatrix);
            DrawProfileLabel(cr, axes, c.label, c.showFirst, c.showLast);
            double red = 0, green = 0, blue = 0, alpha = 0;
            cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha);
            EXPECT_EQ(red, 1) << "the caller's colour comes back";
            cairo_matrix_t after{};
            cairo_get_matrix(cr, &after);
            EXPECT_EQ(after.x0, beforeMatrix.x0);
            EXPECT_EQ(after.xx, beforeMatrix.xx);
            return VGlyphBox{};
        });

        const auto shows = recorder.Records(VPaintOperation::SHOW_TEXT);
        std::vector<VPaintRecord> visible;
        for (const VPaintRecord& show : shows)
            if (!show.text.empty())
                visible.push_back(show);
        std::vector<std::string> expectedVisible;
        for (const std::string& text : c.shown)
            if (!text.empty())
                expectedVisible.push_back(text);
        ASSERT_EQ(visible.size(), expectedVisible.size());
        for (std::size_t i = 0; i < visible.size(); ++i)
        {
            const VPaintRecord& show = visible[i];
            SCOPED_TRACE(show.text);
            EXPECT_EQ(show.text, expectedVisible[i]);
            const bool left = c.showFirst && i == 0;
            const double x = left ? -H(0.1) : H(0.1) + LabelExtents(show.text).height;
            EXPECT_NEAR(show.currentPoint.x, 30 + x, 1e-6);
            EXPECT_NEAR(show.currentPoint.y, 40 - V(0.1), 1e-6);
            // Turned by -90 degrees: the text's x runs up the page.
            EXPECT_NEAR(show.matrix.xx, 0, 1e-12);
            EXPECT_NEAR(show.matrix.yx, -1, 1e-12);
            EXPECT_NEAR(show.matrix.xy, 1, 1e-12);
            EXPECT_NEAR(show.matrix.yy, 0, 1e-12);
            EXPECT_NEAR(show.fontMatrix.xx, H(VFontSizes::Instance().GetFontSize()), 1e-9);
            EXPECT_EQ(show.fontFace, GetArialFont().get());
            EXPECT_EQ(show.red, 0);
            EXPECT_EQ(show.green, 0);
            EXPECT_EQ(show.blue, 0);
            EXPECT_EQ(show.alpha, 1);
        }
    }
}

// With DRAW_KICKER_GLYPH_DEFAULT on, the three kickers of their own draw the common kicker's path.
TEST(ProfileMarkersTest, KickersDrawTheCommonKickerWithTheDebugSetting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_COMMON_KICKER_HOME", {{".debug", "DRAW_KICKER_GLYPH_DEFAULT = 1\n"}});
    const auto common = [] {
        const VRecordedPath expected = VPathSketch()
                                           .Segment(0, 0, 0, V(-1.75))
                                           .MoveTo(V(-0.5), V(-1.75))
                                           .LineTo(V(0.25), V(-1.75))
                                           .LineTo(V(0.5), V(-2.0))
                                           .Path();
        int differing = 0;
        for (std::uint32_t code : {1011u, 1012u, 1013u, 1014u, 16u})
        {
            VPathRecorder recorder;
            const auto glyph = MakeObjectGlyph(code);
            recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return glyph->DrawOnProfile(cr, axes); });
            const auto strokes = recorder.Records(VPaintOperation::STROKE);
            const bool same = strokes.size() == 1 && PathsNear(strokes[0].path, expected, 0.01);
            if (!same)
                std::cerr << "kicker " << code << " differs\n";
            differing += !same;
        }
        std::cerr << "differing " << differing << "\n";
        return differing == 0;
    };
    EXPECT_EXIT(std::exit(common() ? 0 : 1), ::testing::ExitedWithCode(0), "differing 0");
}

// On the profile element each label starts 0.1 cm above the bottom of its glyph's box: the lower
// end of a downward stem, the anchor of an upward glyph. The glyphs stroke 0.02 cm lines of the
// horizontal conversion, and an insulated joint shows only the last part while its option is off.
TEST(ProfileMarkersTest, ElementWritesEachLabelFromTheBottomOfItsGlyph)
{
    const VScopedCalcOption izostyk(L"STATION_PROFILE_SHOW_IZOSTYK_NAME", L"Нет");
    const VScopedCalcOption heights(L"SHOW_STATION_OBJECTS_HEIGHT", L"Нет");
    VPathRecorder recorder;
    recorder.scene.area->SetSize(2000, 600);
    const auto& axes = recorder.scene.axes;
    auto objects = std::make_shared<VDequeData>();
    objects->AddPoint(2, 0, 1, 0, L"Тупик 3;ПК;12+345", ObjectFlags(30, 0));
    objects->AddPoint(8, 0, 2, 0, L"Ст. Южная;12+900", ObjectFlags(3, 0));
    objects->AddPoint(14, 0, -1, 0, L"ИС 5;13+500", ObjectFlags(26, 0));
    VProfileObjectsElement element(objects, axes, 0x000000FF, 0x000000FF, 0);
    recorder.Paint([&](cairo_t* cr, const std::shared_ptr<VAxes>&) {
        element.Paint(cr);
        return VGlyphBox{};
    });

    struct VLabel
    {
        std::string text;
        double objectX;
        double objectY;
        double bottom;
        bool left;
    };
    const std::vector<VLabel> labels = {
        {"Тупик 3", 2, 1, V(2.3), true},   {"12+345", 2, 1, V(2.3), false},
        {"Ст. Южная", 8, 2, 0, true},      {"12+900", 8, 2, 0, false},
        {"13+500", 14, -1, 0, false},
    };
    const auto shows = recorder.Records(VPaintOperation::SHOW_TEXT);
    ASSERT_EQ(shows.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const VLabel& label = labels[i];
        SCOPED_TRACE(label.text);
        EXPECT_EQ(shows[i].text, label.text);
        const double x = label.left ? -H(0.1) : H(0.1) + LabelExtents(label.text).height;
        EXPECT_NEAR(shows[i].currentPoint.x, axes->XToPixel(label.objectX) + x, 1e-6);
        EXPECT_NEAR(shows[i].currentPoint.y, axes->YToPixel(label.objectY) + label.bottom - V(0.1), 1e-6);
    }
    for (const VPaintRecord& stroke : recorder.Records(VPaintOperation::STROKE))
        EXPECT_DOUBLE_EQ(stroke.lineWidth, H(0.02));
}
