/*
 * Checks which texts and lines VSlopeGraph draws for a row of slope elements, and when it leaves a
 * length out. A test describes the elements as length, kind and label; VSlopeElements lays them
 * end to end and VSlopeScene puts the graph over them on its axes. Texts are then searched for in
 * a saved PDF, and lines are checked by pixels or golden pictures. The SHOW_ALL_LENGTH option is
 * shared by the whole process, so tests that depend on it hold a VShowAllLengths guard while they
 * draw.
 */
#include "grlib/elements/slopegraph.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/elements/graphscene.h"
#include "grlib/tests/fixtures/outputreadback.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Slope elements one after the other from X 0: length, kind and label each.
class VSlopeElements : public VXOrderedDataProvider
{
public:
    struct Element
    {
        double length;
        // Handed to the graph as the item's flags. The tests use 0 for level, 1 for rising, 2 for
        // falling, and 3 and 4 for the vertical curves.
        std::uint64_t kind;
        std::wstring label;
    };

    // Each start is the sum of the lengths before it: lengths 60 and 12 start at 0 and 60. No gap
    // or overlap can arise between neighbours.
    explicit VSlopeElements(const std::vector<Element>& list) : elements(list)
    {
        double x = 0;
        for (const auto& e : elements)
        {
            starts.push_back(x);
            x += e.length;
        }
    }

    std::size_t GetCount() const override { return elements.size(); }
    double GetX(std::size_t i) const override { return starts.at(i); }
    double GetY(std::size_t) const override { return 0; }
    double GetSizeX(std::size_t i) const override { return elements.at(i).length; }
    std::uint64_t GetFlags(std::size_t i) const override { return elements.at(i).kind; }
    std::wstring GetLabel(std::size_t i) const override { return elements.at(i).label; }

private:
    std::vector<Element> elements;
    std::vector<double> starts;
};

// SHOW_ALL_LENGTH for one test, back to its value afterwards.
class VShowAllLengths
{
public:
    // The old value is read in the initializer list, before the body overwrites it. The destructor
    // puts it back even when a test leaves early, so no later test sees the changed option.
    explicit VShowAllLengths(const wchar_t* value) : saved(Option().GetValue()) { Option().SetValue(value); }
    ~VShowAllLengths() { Option().SetValue(saved); }

private:
    static VOption& Option() { return VSingleton<VCalcOptions>::Instance().GetOption(L"SHOW_ALL_LENGTH"); }
    std::wstring saved;
};

// The folder must outlive the reading of the file, so the text is returned by value while the
// folder still exists.
std::wstring PdfText(VDrawing& drawing)
{
    VScratchFolder folder;
    const auto pdf = folder / "slopes.pdf";
    drawing.SavePDF(pdf.string());
    return ReadPdfText(pdf);
}

bool Has(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

// A strip of 180 x 100 pixels starting at X 0, one metre a pixel.
struct VSlopeScene : VGraphScene
{
    // The base scene is built first, so its axes exist by the time the graph takes them.
    explicit VSlopeScene(const std::vector<VSlopeElements::Element>& elements)
    {
        Add(std::make_shared<VSlopeGraph>(std::make_shared<VSlopeElements>(elements), axes));
    }
};

} // namespace

TEST(SlopeGraphTest, TheLengthRuleHidesRoundLengthsOfRisingElements)
{
    {
        // The block ends this guard before the next one is made, so the option is back to its
        // former value in between.
        VShowAllLengths no(L"Нет");
        VSlopeScene hundred({{100, 1, L"4.5"}});
        const std::wstring text = PdfText(hundred.drawing);
        EXPECT_TRUE(Has(text, L"4.5")) << text;
        EXPECT_FALSE(Has(text, L"100")) << text;
        // With the same kind, label and option value, only the length differs from the scene
        // above, so 100 is hidden and 120 is shown because of the length alone.
        VSlopeScene other({{120, 1, L"4.5"}});
        const std::wstring otherText = PdfText(other.drawing);
        EXPECT_TRUE(Has(otherText, L"4.5")) << otherText;
        EXPECT_TRUE(Has(otherText, L"120")) << otherText;
    }
    VShowAllLengths yes(L"Да");
    VSlopeScene hundred({{100, 1, L"4.5"}});
    const std::wstring text = PdfText(hundred.drawing);
    EXPECT_TRUE(Has(text, L"4.5")) << text;
    EXPECT_TRUE(Has(text, L"100")) << text;
    EXPECT_TRUE(MatchesGolden(hundred.drawing, "slopegraph_rising.png", TEXT_PICTURE));
}

TEST(SlopeGraphTest, AnElementTooNarrowForItsTextsDrawsItsLineAndSeparators)
{
    // With all lengths switched on, only the lack of room can keep the 12 out of the text.
    VShowAllLengths yes(L"Да");
    // 12 pixels after a level element of 60: less than the 1 mm gap and either text.
    VSlopeScene scene({{60, 0, L"x"}, {12, 2, L"12.75"}});
    const std::wstring text = PdfText(scene.drawing);
    EXPECT_FALSE(Has(text, L"12.75")) << text;
    // The search finds parts of words, so this would also fail on 12.75.
    EXPECT_FALSE(Has(text, L"12")) << text;
    const VTestPicture picture = RenderPicture(scene.drawing);
    // A one-pixel line on pixel edge 70 falls on the column left of it.
    const int left = static_cast<int>(VGraphScene::LEFT) + 60 - 1;
    // Both separators run down the strip, and the falling line crosses between them.
    for (const int y : {30, 50, 70})
    {
        EXPECT_NE(picture.At(left, y), WHITE_RGB) << y;
        // The narrow element starts at 60 and ends at 72, so its second separator is 12 columns
        // right of the first.
        EXPECT_NE(picture.At(left + 12, y), WHITE_RGB) << y;
    }
    // The columns next to both separators are left out, so the black pixels counted here come from
    // the falling line.
    EXPECT_GT(CountColor(picture, 0, left + 2, 20, left + 11, 100), 5);
    EXPECT_TRUE(MatchesGolden(scene.drawing, "slopegraph_narrow.png", TEXT_PICTURE));
}

TEST(SlopeGraphTest, VerticalCurvesDrawTheirArcsAndAlwaysTheirLengths)
{
    // The option is off and a rising element of 100 loses its length under it, yet the curve of
    // 100 must still show it.
    VShowAllLengths no(L"Нет");
    VSlopeScene scene({{100, 3, L"R1"}, {80, 4, L"R2"}});
    const std::wstring text = PdfText(scene.drawing);
    EXPECT_TRUE(Has(text, L"R1")) << text;
    EXPECT_TRUE(Has(text, L"R2")) << text;
    EXPECT_TRUE(Has(text, L"100")) << text;
    EXPECT_TRUE(Has(text, L"80")) << text;
    EXPECT_TRUE(MatchesGolden(scene.drawing, "slopegraph_arcs.png", TEXT_PICTURE));
}

TEST(SlopeGraphTest, LevelAndFallingElements)
{
    VShowAllLengths yes(L"Да");
    // Two elements of 90 fill the strip's 180 pixels exactly, leaving each one room for its label
    // and its length.
    VSlopeScene scene({{90, 0, L"0.0"}, {90, 2, L"3.2"}});
    const std::wstring text = PdfText(scene.drawing);
    EXPECT_TRUE(Has(text, L"0.0")) << text;
    EXPECT_TRUE(Has(text, L"3.2")) << text;
    EXPECT_TRUE(Has(text, L"90")) << text;
    EXPECT_TRUE(MatchesGolden(scene.drawing, "slopegraph_level_falling.png", TEXT_PICTURE));
}

TEST(SlopeGraphTest, NoElementsDrawNothing)
{
    VSlopeScene scene({});
    // These 24000 pixels are more than the strip's 180 by 100, so the margins must be white as
    // well, and no separator may appear.
    EXPECT_EQ(CountColor(RenderPicture(scene.drawing), WHITE_RGB), 200 * 120);
}

TEST(SlopeGraphTest, NullProviderOrAxesRefused)
{
    VGraphScene scene;
    EXPECT_THROW(VSlopeGraph(nullptr, scene.axes), std::runtime_error);
    // An empty provider is enough here: the axes are refused in the constructor, before there is
    // anything to draw.
    EXPECT_THROW(VSlopeGraph(std::make_shared<VSlopeElements>(std::vector<VSlopeElements::Element>{}), nullptr),
                 std::runtime_error);
}
