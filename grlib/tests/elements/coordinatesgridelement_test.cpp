#include "grlib/elements/coordinatesgridelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/elements/coordinatestextelement.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/kilometres.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// 50 pixels per centimetre.
constexpr double DPI_50 = 127;
constexpr int LEFT = 20;
constexpr int TOP = 10;
constexpr int WIDTH = 600;
constexpr int HEIGHT = 60;
constexpr std::uint32_t BLACK_PIXEL = 0x000000;
constexpr std::uint32_t GREY_PIXEL = 0x808080;

// The colours of the line at pixel x of the area: a one-pixel line on the pixel edge x fills the
// column left of it.
std::set<std::uint32_t> LineColors(const VTestPicture& picture, double x)
{
    std::set<std::uint32_t> colors;
    for (int y = TOP; y < TOP + HEIGHT; ++y)
        colors.insert(picture.At(LEFT + static_cast<int>(x) - 1, y));
    colors.erase(WHITE_PIXEL);
    return colors;
}

int BlackPixels(const VTestPicture& picture, double x)
{
    int count = 0;
    for (int y = TOP; y < TOP + HEIGHT; ++y)
        count += picture.At(LEFT + static_cast<int>(x) - 1, y) == BLACK_PIXEL;
    return count;
}

} // namespace

TEST(CoordinatesGridTest, KilometreAndPicketLinesFollowTheScale)
{
    struct Case
    {
        double scale;
        bool kilometres;
        bool pickets;
    };
    // Kilometres while 1000 units are longer than 1 cm, pickets while 100 units are longer than 0.5 cm.
    const Case cases[] = {{1000, false, false}, {999, true, false}, {200, true, false}, {199, true, true}};
    // Kilometres 3 (the first), 4, 5 (a multiple of 5) and 6 (the last), of two pickets each.
    const auto provider = MakeKilometres(3, 4, 1000, 2);
    for (const auto& c : cases)
    {
        VElementScene scene(WIDTH + 40, HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
        scene.axes->SetScaleX(c.scale);
        scene.axes->SetOriginValueX(-100);
        scene.Add(std::make_shared<VCoordinatesGridElement>(provider, scene.axes));
        const VTestPicture picture = scene.Render();
        const auto& axes = *scene.axes;
        // The first kilometre: solid, the whole height but the top pixel and the bottom two.
        EXPECT_EQ(BlackPixels(picture, axes.XToPixel(0)), HEIGHT - 3) << c.scale;
        EXPECT_EQ(LineColors(picture, axes.XToPixel(0)), std::set<std::uint32_t>{BLACK_PIXEL}) << c.scale;
        // Kilometre 5: dashed, at any scale (over the grey end of the picket before it).
        EXPECT_EQ(LineColors(picture, axes.XToPixel(2000)).count(BLACK_PIXEL), 1u) << c.scale;
        EXPECT_LT(BlackPixels(picture, axes.XToPixel(2000)), HEIGHT - 3) << c.scale;
        // Kilometre 4 and the end of the first picket.
        EXPECT_EQ(LineColors(picture, axes.XToPixel(1000)).count(BLACK_PIXEL), c.kilometres ? 1u : 0u) << c.scale;
        EXPECT_EQ(LineColors(picture, axes.XToPixel(500)),
                  c.pickets ? std::set<std::uint32_t>{GREY_PIXEL} : std::set<std::uint32_t>{})
            << c.scale;
        if (axes.XToPixel(4000) < WIDTH)
        {
            // The last kilometre: dashed at its start with the others, solid at its end.
            EXPECT_EQ(LineColors(picture, axes.XToPixel(3000)).count(BLACK_PIXEL), c.kilometres ? 1u : 0u) << c.scale;
            EXPECT_EQ(BlackPixels(picture, axes.XToPixel(4000)), HEIGHT - 3) << c.scale;
        }
        // Nothing but the lines named.
        std::set<int> lines;
        for (double x : {0.0, 500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0, 3500.0, 4000.0})
            lines.insert(LEFT + static_cast<int>(axes.XToPixel(x)) - 1);
        for (int column : InkedColumns(picture, 0, picture.GetHeight()))
            EXPECT_EQ(lines.count(column), 1u) << c.scale << " column " << column;
    }
}

TEST(CoordinatesGridTest, OnlyTheVisibleItemsAreDrawnAndAnEmptyListDrawsNothing)
{
    // Far beyond the list's end only its last item, one beyond the window, is looked at.
    VElementScene scene(WIDTH + 40, HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
    scene.axes->SetScaleX(10);
    scene.axes->SetOriginValueX(1e6);
    scene.Add(std::make_shared<VCoordinatesGridElement>(MakeKilometres(3, 4, 1000, 2), scene.axes));
    scene.Add(std::make_shared<VCoordinatesGridElement>(MakeKilometres(1, 0, 1000, 2), scene.axes));
    scene.Add(std::make_shared<VCoordinatesTextElement>(MakeKilometres(1, 0, 1000, 2), scene.axes,
                                                        VCoordinatesTextElement::belowArea));
    EXPECT_TRUE(FindInk(scene.Render()).IsEmpty());
}

TEST(CoordinatesGridTest, GoldenOfTheKilometreGridWithItsTexts)
{
    VElementScene scene(320, 110, 10, 10, 300, 70);
    scene.axes->SetScaleX(100);
    scene.axes->SetOriginValueX(-50);
    const auto provider = MakeKilometres(-1, 4, 250, 2);
    scene.Add(std::make_shared<VCoordinatesGridElement>(provider, scene.axes));
    scene.Add(std::make_shared<VCoordinatesTextElement>(provider, scene.axes, VCoordinatesTextElement::belowArea));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "coordinates.png", TEXT_PICTURE));
}

TEST(CoordinatesGridTest, RefusesAMissingProviderOrAxes)
{
    VElementScene scene(100, 100, 0, 0, 100, 100);
    const auto provider = MakeKilometres(1, 2, 1000, 1);
    EXPECT_TRUE(StartsWith(ErrorText([&] { VCoordinatesGridElement(nullptr, scene.axes); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VCoordinatesGridElement(provider, nullptr); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VCoordinatesTextElement(nullptr, scene.axes, 5); }), "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([&] { VCoordinatesTextElement(provider, nullptr, 5); }), "Null pointer ["));
}
