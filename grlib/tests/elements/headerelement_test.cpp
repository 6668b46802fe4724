/*
 * Checks where the header, the page number and the text element put their ink, which words they
 * write, and that their constructors refuse null arguments. Each drawing test builds a scene with
 * MakeScene, adds one element to it and reads the result back in two ways: PdfText gives the
 * words, and Render gives pixels in which FindInk finds a bounding box. The expected positions are
 * worked out from LEFT, TOP, WIDTH, HEIGHT and GAP.
 */
#include "grlib/elements/headerelement.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/textelement.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LEFT = 20;
constexpr int TOP = 10;
constexpr int WIDTH = 200;
constexpr int HEIGHT = 80;
// 0.1 cm at 96 dpi.
constexpr double GAP = 0.1 * 96 / 2.54;

VElementScene MakeScene()
{
    // The picture is 240 by 110 pixels, leaving 20 free to the right of the area and below it, so
    // ink that ran past those edges would still be found.
    return VElementScene(LEFT + WIDTH + 20, TOP + HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT);
}

} // namespace

TEST(HeaderTest, LinesAreCentredAcrossTheTopOneAndAHalfLinesApart)
{
    VElementScene scene = MakeScene();
    auto header = std::make_shared<VHeaderElement>(scene.area, scene.drawing.GetDevice());
    header->GetLines().push_back(L"HHHH");
    header->GetLines().push_back(L"HH");
    scene.Add(header);
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"HHHH", L"HH"}));
    const VTestPicture picture = scene.Render();
    VImageContext measure(10, 10);
    // The 10 by 10 context is never drawn on, it just supplies text metrics. Face and size must be
    // set before measuring and have to match the header's, or h would not be its text height.
    SetFont(measure.get(), GetArialBoldFont().get(), scene.drawing.GetDevice()->GetFontSize());
    const double h = MeasureText(measure.get(), L"HH").height;
    // The base lines of the "H"s at 1.5 h and 3 h below the top.
    const int between = TOP + static_cast<int>(1.75 * h);
    // The cut at 1.75 h falls between the lines: the first one's ink ends at 1.5 h, and the
    // second's, about h tall above its base line, starts near 2 h.
    const VInkBox first = FindInk(picture, 0, 0, picture.GetWidth(), between);
    const VInkBox second = FindInk(picture, 0, between, picture.GetWidth(), picture.GetHeight());
    EXPECT_NEAR(first.bottom, TOP + 1.5 * h, 1.5);
    EXPECT_NEAR(second.bottom, TOP + 3 * h, 1.5);
    // left + right is twice the centre, so each line must come to 240, and the tolerance of 2 is
    // one pixel of the centre.
    EXPECT_NEAR(first.left + first.right, 2 * LEFT + WIDTH, 2);
    EXPECT_NEAR(second.left + second.right, 2 * LEFT + WIDTH, 2);
}

TEST(PageNumberTest, TheNumberStandsRightAlignedInTheBottomRightCorner)
{
    VElementScene scene = MakeScene();
    const auto page = std::make_shared<std::uint64_t>(3);
    scene.Add(std::make_shared<VPageNumberElement>(scene.area, scene.drawing.GetDevice(), page));
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"Л:", L"3"}));
    const VInkBox ink = FindInk(scene.Render());
    // GAP is about 3.78 pixels, so the ink should end near column 216.2 and row 86.2.
    EXPECT_NEAR(ink.right, LEFT + WIDTH - GAP, 1.5);
    EXPECT_NEAR(ink.bottom, TOP + HEIGHT - GAP, 1.5);
    // The number is read at every paint and written as an integer.
    *page = 120000;
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"Л:", L"120000"}));
}

TEST(TextElementTest, OnlyTheFirstLineShowsInTheBottomRightCorner)
{
    VElementScene scene = MakeScene();
    const auto text = std::make_shared<VUserTextProvider>();
    scene.Add(std::make_shared<VTextElement>(scene.area, scene.drawing.GetDevice(), text));
    // The provider is still empty here. Lines added to it later must show without building the
    // element again.
    EXPECT_TRUE(FindInk(scene.Render()).IsEmpty());
    text->AddLine(L"Корреляция: 0.5000");
    text->AddLine(L"second");
    EXPECT_EQ(Words(scene.PdfText()), (std::vector<std::wstring>{L"Корреляция:", L"0.5000"}));
    // A line without descenders, so that its ink ends on the base line.
    text->Clear();
    text->AddLine(L"EH");
    text->AddLine(L"second");
    const VInkBox ink = FindInk(scene.Render());
    EXPECT_NEAR(ink.right, LEFT + WIDTH - GAP, 1.5);
    EXPECT_NEAR(ink.bottom, TOP + HEIGHT - GAP, 1.5);
}

TEST(HeaderTest, HeadersPageNumbersAndTextsRefuseMissingParts)
{
    const auto area = std::make_shared<VArea>();
    const auto device = std::make_shared<VDrawingDevice>();
    const auto page = std::make_shared<std::uint64_t>(1);
    const auto text = std::make_shared<VUserTextProvider>();
    const std::vector<std::function<void()>> constructions = {
        [&] { VHeaderElement(nullptr, device); },
        [&] { VHeaderElement(area, nullptr); },
        [&] { VPageNumberElement(nullptr, device, page); },
        [&] { VPageNumberElement(area, nullptr, page); },
        [&] { VPageNumberElement(area, device, nullptr); },
        [&] { VTextElement(nullptr, device, text); },
        [&] { VTextElement(area, nullptr, text); },
        [&] { VTextElement(area, device, nullptr); },
    };
    // Each entry passes exactly one null, and i names the failing one: 0 and 1 are the header, 2
    // to 4 the page number, 5 to 7 the text.
    for (std::size_t i = 0; i < constructions.size(); ++i)
        EXPECT_TRUE(StartsWith(ErrorText(constructions[i]), "Null pointer [")) << i;
}
