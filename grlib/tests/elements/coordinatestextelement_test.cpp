#include "grlib/elements/coordinatestextelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/kilometres.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LEFT = 40;
constexpr int TOP = 20;
constexpr int WIDTH = 600;
constexpr int HEIGHT = 60;

} // namespace

TEST(CoordinatesTextTest, KilometreAndPicketTextsFollowTheScale)
{
    struct Case
    {
        double scale;
        std::vector<std::wstring> texts;
    };
    // Kilometres 3 (the first), 4, 5 and 6 (the last) of two pickets each: the first kilometre and
    // kilometre 5 always, the others while 1000 units are longer than 1 cm, the pickets while 100
    // units are longer than 0.5 cm. Kilometre 6 lies beyond 12 cm at 200 units per cm and more.
    // The second picket of a kilometre ends at the next kilometre's post, whose number it leaves
    // alone.
    const Case cases[] = {
        {1000, {L"3", L"5"}},
        {999, {L"3", L"4", L"5", L"6"}},
        {200, {L"3", L"4", L"5"}},
        {199, {L"1", L"1", L"3", L"4", L"5"}},
    };
    const auto provider = MakeKilometres(3, 4, 1000, 2);
    for (const auto& c : cases)
    {
        VElementScene scene(WIDTH + 80, HEIGHT + 60, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
        scene.axes->SetScaleX(c.scale);
        scene.axes->SetOriginValueX(-100);
        scene.Add(std::make_shared<VCoordinatesTextElement>(provider, scene.axes, VCoordinatesTextElement::belowArea));
        EXPECT_EQ(SortedWords(scene.PdfText()), c.texts) << c.scale;
    }
}

TEST(CoordinatesTextTest, TextsStandRightOfTheirTicksAndLeftOfThemWhileXIsReversed)
{
    // One kilometre, the first, whose tick lies in the middle of the area.
    const auto provider = MakeKilometres(12, 1, 1000, 1);
    for (bool reversed : {false, true})
    {
        for (int position : {VCoordinatesTextElement::belowArea, 7})
        {
            VElementScene scene(WIDTH + 80, HEIGHT + 60, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
            scene.axes->SetScaleX(10);
            scene.axes->SetReverseX(reversed);
            scene.axes->SetOriginValueX(reversed ? -90 : -30);
            scene.Add(std::make_shared<VCoordinatesTextElement>(provider, scene.axes, position));
            const VTestPicture picture = scene.Render();
            const int tick = LEFT + static_cast<int>(scene.axes->XToPixel(0)) - 1;
            ASSERT_EQ(tick, LEFT + 149);
            // The tick: 0.4 cm down from the bottom edge, or from the top edge into the area.
            const int base = position == VCoordinatesTextElement::belowArea ? TOP + HEIGHT : TOP;
            std::vector<int> tickRows;
            for (int y = base; y < base + 20; ++y)
                tickRows.push_back(y);
            EXPECT_EQ(InkedRows(picture, tick, tick), tickRows) << reversed << " " << position;
            // The text 0.1 cm (5 pixels) beside the tick, its base line 0.1 cm below the text height.
            VImageContext measure(10, 10);
            SetFont(measure.get(), GetArialBoldFont().get(), scene.axes->GetFontSize());
            const VTextSize size = MeasureText(measure.get(), L"12");
            const VInkBox text = reversed ? FindInk(picture, 0, 0, tick, picture.GetHeight())
                                          : FindInk(picture, tick + 1, 0, picture.GetWidth(), picture.GetHeight());
            ASSERT_FALSE(text.IsEmpty()) << reversed << " " << position;
            EXPECT_TRUE((reversed ? FindInk(picture, tick + 1, 0, picture.GetWidth(), picture.GetHeight())
                                  : FindInk(picture, 0, 0, tick, picture.GetHeight()))
                            .IsEmpty())
                << reversed << " " << position;
            if (reversed)
                EXPECT_NEAR(text.right, tick + 1 - 5, 1.5) << position;
            else
                EXPECT_NEAR(text.left, tick + 1 + 5, 1.5) << position;
            EXPECT_NEAR(text.bottom, base + size.height + 5, 1.5) << reversed << " " << position;
        }
    }
}

// The last picket of a kilometre ends at the next kilometre's post: its number would stand on the
// kilometre number, so only the kilometre number is written there, in both directions of X and
// at both edges; the other pickets keep their numbers.
TEST(CoordinatesTextTest, AtAKilometrePostTheKilometreNumberWinsOverThePicketNumber)
{
    // Kilometres 3 and 4 of five pickets of 100 units, 1 cm each at 100 units per cm: all of them
    // on the 12 cm of the area.
    const auto provider = MakeKilometres(3, 2, 500, 5);
    for (bool reversed : {false, true})
        for (int position : {VCoordinatesTextElement::belowArea, VCoordinatesTextElement::insideBottom})
        {
            VElementScene scene(WIDTH + 80, HEIGHT + 60, LEFT, TOP, WIDTH, HEIGHT, DPI_50);
            scene.axes->SetScaleX(100);
            scene.axes->SetReverseX(reversed);
            scene.axes->SetOriginValueX(-100);
            scene.Add(std::make_shared<VCoordinatesTextElement>(provider, scene.axes, position));
            // Km 3 with its pickets 1 to 4, km 4 where the fifth picket of km 3 ends, then its own
            // five pickets: a single "5".
            EXPECT_EQ(SortedWords(scene.PdfText()), (std::vector<std::wstring>{L"1", L"1", L"2", L"2", L"3", L"3",
                                                                                L"3", L"4", L"4", L"4", L"5"}))
                << reversed << " " << position;
        }
}
