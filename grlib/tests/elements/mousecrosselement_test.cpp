/*
 * Moves the pointer over a chart and checks what VMouseCrossElement makes of it: the cursor
 * position in area pixels and data units, the grey hairs in the rendered picture and the
 * coordinate text in the exported PDF. The fixture supplies the axes, the pointer and the drawing.
 */
#include "grlib/elements/mousecrosselement.h"

#include "calclib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/elements/chartfixture.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/elements/pdftext.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

class MouseCrossElementTest : public VChartFixture
{
protected:
    // Base class and members are constructed before this body runs, so the drawing and the element
    // already exist when the element joins the layer.
    MouseCrossElementTest() { drawing.GetLayer(L"Dynamic")->AddElement(element); }

    std::shared_ptr<VMouseCrossElement> element = std::make_shared<VMouseCrossElement>(axes, mouse);
    const VScratchFolder folder;
};

// The only grey row of a column (grey column of a row), -1 for none or several.
int GreyRow(const VTestPicture& picture, int x)
{
    // A column running along a vertical hair holds many grey pixels and gives -1, so the callers
    // sample away from the crossing.
    int found = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
        if (picture.At(x, y) == 0x808080u)
        {
            if (found >= 0)
                return -1;
            found = y;
        }
    return found;
}

int GreyColumn(const VTestPicture& picture, int y)
{
    int found = -1;
    for (int x = 0; x < picture.GetWidth(); ++x)
        if (picture.At(x, y) == 0x808080u)
        {
            if (found >= 0)
                return -1;
            found = x;
        }
    return found;
}

} // namespace

TEST_F(MouseCrossElementTest, RefusesMissingAxesOrPointer)
{
    // rfind with position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(ErrorOf([&] { VMouseCrossElement(nullptr, mouse); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorOf([&] { VMouseCrossElement(axes, nullptr); }).rfind("Null pointer [", 0), 0u);
}

TEST_F(MouseCrossElementTest, WritesTheDataPositionUnderThePointer)
{
    // Drawing pixel 70, 60 is area pixel 50, 40: X 1050, Y 10 pixels above the middle, 2 units.
    Send(EVENT_MOUSE_MOVE, 70, 60);
    const VTestPicture picture = RenderPicture(drawing);
    EXPECT_EQ(element->GetCursorX(), 50);
    EXPECT_EQ(element->GetCursorY(), 40);
    EXPECT_EQ(element->GetCursorDataX(), 1050);
    EXPECT_EQ(element->GetCursorDataY(), 2);

    // Grey hairs across the whole area, clipped to it.
    const int row = GreyRow(picture, 21);
    EXPECT_NEAR(row, 60, 1);
    // The same row near both ends of the area shows that the hair is level and spans it.
    EXPECT_EQ(GreyRow(picture, 218), row);
    EXPECT_EQ(GreyRow(picture, 10), -1);
    const int column = GreyColumn(picture, 21);
    EXPECT_NEAR(column, 70, 1);
    EXPECT_EQ(GreyColumn(picture, 118), column);
    EXPECT_EQ(GreyColumn(picture, 130), -1);
    EXPECT_TRUE(MatchesGolden(drawing, "mousecross.png", TEXT_PICTURE));

    const std::wstring text = DrawingPdfText(drawing, folder / "cross.pdf");
    EXPECT_NE(text.find(L"1050.00:2.00"), std::wstring::npos) << text;

    // Row 95 is 25 pixels below the middle row 70, at 5 pixels a unit: Y -5. Column 120 is area
    // pixel 100: X 1100.
    Send(EVENT_MOUSE_MOVE, 120, 95);
    const std::wstring moved = DrawingPdfText(drawing, folder / "cross.pdf");
    EXPECT_NE(moved.find(L"1100.00:-5.00"), std::wstring::npos) << moved;
}
