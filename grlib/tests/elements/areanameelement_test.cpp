/*
 * Checks the box that shows an area's name at the left of the drawing, through the ink of the
 * rendered scene and the words of its PDF output. The expected name width is measured with the
 * device's own font size, so the test holds no fixed text width.
 */
#include "grlib/elements/areanameelement.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(AreaNameTest, TheBoxFillsTheMarginLeftOfTheAreaWithTheNameCentredInIt)
{
    constexpr int left = 80, top = 30, height = 60;
    VElementScene scene(200, 120, left, top, 100, height);
    scene.Add(std::make_shared<VAreaNameElement>(scene.area, scene.drawing.GetDevice(), L"EH"));
    const VTestPicture picture = scene.Render();
    // Nothing in the area or right of it.
    EXPECT_TRUE(FindInk(picture, left, 0, 200, 120).IsEmpty());
    const VInkBox box = FindInk(picture);
    EXPECT_EQ(box.right, left);
    EXPECT_EQ(box.top, top - 1);
    // The right and bottom bounds are excluded: the last inked column is 79 and the last inked row
    // 89.
    EXPECT_EQ(box.bottom, top + height);
    // The name 0.1 cm from the drawing's left edge, vertically centred on the area.
    const VInkBox name = FindInk(picture, 1, top + 1, left - 2, top + height - 2);
    // Nothing is painted on this small image. It serves to measure the text, and the font has to
    // be set before that.
    VImageContext measure(10, 10);
    SetFont(measure.get(), GetArialFont().get(), scene.drawing.GetDevice()->GetFontSize());
    const VTextSize size = MeasureText(measure.get(), L"EH");
    // 0.1 cm at 96 dots per inch is about 3.8 pixels.
    EXPECT_NEAR(name.left, 0.1 * 96 / 2.54, 1.5);
    EXPECT_NEAR(name.right - name.left, size.width, 1.5);
    // Top plus bottom is twice the centre: 2 * 30 + 60 = 120 puts it at row 60, give or take one
    // pixel.
    EXPECT_NEAR(name.top + name.bottom, 2 * top + height, 2);
}

TEST(AreaNameTest, AnAreaAtTheLeftEdgeStillShowsTheName)
{
    // With the area at column 0 there is no margin to hold the box, so the name lies over the area
    // itself.
    VElementScene scene(200, 120, 0, 30, 100, 60);
    scene.Add(std::make_shared<VAreaNameElement>(scene.area, scene.drawing.GetDevice(), L"Уровень"));
    EXPECT_EQ(Words(scene.PdfText()), std::vector<std::wstring>{L"Уровень"});
    const VInkBox name = FindInk(scene.Render());
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_NEAR(name.left, 0.1 * 96 / 2.54, 1.5);
}

TEST(AreaNameTest, RefusesAMissingAreaOrDevice)
{
    EXPECT_TRUE(StartsWith(ErrorText([] { VAreaNameElement(nullptr, std::make_shared<VDrawingDevice>(), L"a"); }),
                           "Null pointer ["));
    EXPECT_TRUE(StartsWith(ErrorText([] { VAreaNameElement(std::make_shared<VArea>(), nullptr, L"a"); }),
                           "Null pointer ["));
}
