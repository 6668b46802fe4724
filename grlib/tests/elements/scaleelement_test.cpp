/*
 * Checks VScaleElement by its output: the words of a PDF, pixels of a rendered picture and a
 * golden picture. Each drawing test builds its own VElementScene, sets scales and a legend on the
 * scene's axes where it needs them, and then adds an element that shares those axes. The two flags
 * given to the element choose the X bar and the Y bar.
 */
#include "grlib/elements/scaleelement.h"

#include "grlib/axes/axes.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 50 pixels per centimetre.
constexpr double DPI_50 = 127;
constexpr int LEFT = 20;
constexpr int TOP = 20;
constexpr int WIDTH = 200;
constexpr int HEIGHT = 150;

} // namespace

TEST(ScaleTest, TheBarsTellTheUnitsPerCentimetre)
{
    struct Case
    {
        bool x;
        bool y;
        // Listed in ascending character order to match the sorted words: the digit, then the
        // colon, then Cyrillic with м before с.
        std::vector<std::wstring> words;
    };
    // The X text has no unit; the Y text ends in the Y legend.
    const Case cases[] = {
        {true, false, {L"1", L":250", L"см"}},
        {false, true, {L"1", L":4", L"мм", L"см"}},
        {false, false, {}},
    };
    for (const auto& c : cases)
    {
        VElementScene scene(WIDTH + 40, HEIGHT + 40, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
        scene.axes->SetScaleX(250);
        scene.axes->SetScaleY(4);
        scene.axes->SetLegendY(L"мм");
        scene.Add(std::make_shared<VScaleElement>(scene.axes, c.x, c.y));
        EXPECT_EQ(SortedWords(scene.PdfText()), c.words) << c.x << c.y;
    }
}

TEST(ScaleTest, TheXBarIsTwoCentimetresWithItsFirstHalfFilled)
{
    VElementScene scene(WIDTH + 40, HEIGHT + 40, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
    scene.Add(std::make_shared<VScaleElement>(scene.axes, true, false));
    const VTestPicture picture = scene.Render();
    // From 0.3 cm (15 pixels) right of the left edge and 0.3 cm above the bottom, 0.15 cm high.
    const int top = TOP + HEIGHT - 15;
    const int middle = top + 3;
    // Half of 2 cm is 50 pixels, so the filled part covers columns 35 to 84; column 110, tested
    // below, lies in the white half.
    for (int x = LEFT + 15; x < LEFT + 65; ++x)
        EXPECT_EQ(picture.At(x, middle), 0u) << x;
    EXPECT_EQ(picture.At(LEFT + 90, middle), WHITE_PIXEL);
    const std::vector<int> columns = InkedColumns(picture, middle, middle);
    // front() and back() need at least one column, so an empty row must end the test here.
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), LEFT + 15);
    EXPECT_NEAR(columns.back(), LEFT + 115, 1);
}

TEST(ScaleTest, GoldenOfBothBars)
{
    VElementScene scene(240, 200, 20, 10, 200, 180);
    scene.axes->SetScaleX(500);
    scene.axes->SetScaleY(10);
    scene.axes->SetLegendY(L"мм");
    scene.Add(std::make_shared<VScaleElement>(scene.axes, true, true));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "scalebars.png", TEXT_PICTURE));
}

TEST(ScaleTest, RefusesMissingAxes)
{
    EXPECT_TRUE(StartsWith(ErrorText([] { VScaleElement(nullptr, true, true); }), "Null pointer ["));
}
