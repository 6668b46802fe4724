/*
 * Checks the lines of values that VTrackValueElement writes for the X under the pointer. The
 * fixture registers three providers, each with its own colour, and leaves the pointer at one X;
 * the tests then read the values back from a PDF and find the rows by colour in a rendered
 * picture. The providers stay shared with the element, so a test can change one after it was added
 * and render again.
 */
#include "grlib/elements/trackvalueelement.h"

#include "calclib/tests/fixtures/scratchfolder.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/elements/chartfixture.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/elements/pdftext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Colours are written as RGBA with the opacity in the low byte; RowsOf shifts that byte away
// before comparing.
constexpr std::uint32_t RED = 0xff0000ff;
constexpr std::uint32_t GREEN = 0x00aa00ff;
constexpr std::uint32_t BLUE = 0x0000ffff;

// Points that give no value between them.
class VNoValueData : public VDataProvider
{
public:
    std::size_t GetCount() const override { return 2; }
    double GetX(std::size_t i) const override { return 1000.0 + 100 * static_cast<double>(i); }
    double GetY(std::size_t) const override { return 1; }
    double GetMinX() const override { return 1000; }
    double GetMaxX() const override { return 1100; }
};

// A straight line from 1000 to 1200 that gives the value between its ends.
class VTestLine : public VXOrderedDataProvider
{
public:
    // The value at X 1050 lies a quarter of the way along: for ends 1 and 3 it is 1 + 0.25 * 2 =
    // 1.50, for -2 and -4 it is -2.50.
    VTestLine(double y0, double y1) : ys{y0, y1} {}
    std::size_t GetCount() const override { return ys.size(); }
    double GetX(std::size_t i) const override { return 1000.0 + 200 * static_cast<double>(i); }
    double GetY(std::size_t i) const override { return ys.at(i); }
    // Drops the count to zero; GetY throws for any index from then on, because at() checks the
    // range.
    void Clear() { ys.clear(); }

private:
    std::vector<double> ys;
};

// The first and last rows holding the colour, -1 when none does.
std::pair<int, int> RowsOf(const VTestPicture& picture, std::uint32_t color)
{
    const std::uint32_t rgb = color >> 8;
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.At(x, y) == rgb)
            {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

// Three tracked lines with values 1.50, 10.00 and -2.50 at X 1050, the pointer's X.
class TrackValueElementTest : public VChartFixture
{
protected:
    TrackValueElementTest()
    {
        // The member initialisers below have already run when this body starts, so element and the
        // three lines exist.
        drawing.GetLayer(L"Dynamic")->AddElement(element);
        element->AddEntry(first, RED);
        element->AddEntry(second, GREEN);
        element->AddEntry(third, BLUE);
        Send(EVENT_MOUSE_MOVE, 70, 60);
    }

    std::wstring PdfText() { return DrawingPdfText(drawing, folder / "values.pdf"); }

    std::shared_ptr<VTrackValueElement> element = std::make_shared<VTrackValueElement>(axes, mouse);
    std::shared_ptr<VTestLine> first = std::make_shared<VTestLine>(1, 3);
    std::shared_ptr<VTestLine> second = std::make_shared<VTestLine>(10, 10);
    std::shared_ptr<VTestLine> third = std::make_shared<VTestLine>(-2, -4);
    const VScratchFolder folder;
};

} // namespace

TEST_F(TrackValueElementTest, RefusesMissingAxesOrPointer)
{
    EXPECT_EQ(ErrorOf([&] { VTrackValueElement(nullptr, mouse); }).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ErrorOf([&] { VTrackValueElement(axes, nullptr); }).rfind("Null pointer [", 0), 0u);
}

TEST_F(TrackValueElementTest, AddEntryRefusesAProviderWithoutPointsOrWithoutValues)
{
    // Confirms the starting count; the three calls below must leave it unchanged, the null one
    // without throwing.
    ASSERT_EQ(element->GetEntryCount(), 3u);
    element->AddEntry(std::make_shared<VVectorData>(), RED);
    element->AddEntry(std::make_shared<VNoValueData>(), RED);
    element->AddEntry(nullptr, RED);
    EXPECT_EQ(element->GetEntryCount(), 3u);
}

TEST_F(TrackValueElementTest, WritesTheValuesAtThePointersXInTheirColours)
{
    const std::wstring text = PdfText();
    for (const wchar_t* value : {L"1.50", L"10.00", L"-2.50"})
        EXPECT_NE(text.find(value), std::wstring::npos) << value << " in " << text;

    const VTestPicture picture = RenderPicture(drawing);
    const auto red = RowsOf(picture, RED);
    const auto green = RowsOf(picture, GREEN);
    const auto blue = RowsOf(picture, BLUE);
    // One line under the other from the top of the area.
    EXPECT_GT(red.first, TOP);
    // The last red row lies above the first green one, so neighbouring lines share no row.
    EXPECT_LT(red.second, green.first);
    EXPECT_LT(green.second, blue.first);
    EXPECT_LT(blue.second, TOP + 100);
    EXPECT_TRUE(MatchesGolden(drawing, "trackvalues.png", TEXT_PICTURE));
}

TEST_F(TrackValueElementTest, AnEmptyProviderLeavesItsLineEmptyAndTheOthersInPlace)
{
    const VTestPicture full = RenderPicture(drawing);
    // Clears the provider the element already holds. AddEntry turns away an empty provider, but
    // one that becomes empty later keeps its place.
    second->Clear();
    const VTestPicture emptied = RenderPicture(drawing);
    // The pair -1, -1 is how RowsOf reports that no pixel had the colour.
    EXPECT_EQ(RowsOf(emptied, GREEN), std::make_pair(-1, -1));
    EXPECT_EQ(RowsOf(emptied, RED), RowsOf(full, RED));
    // Blue must not move up into the freed line: positions follow the order of entry, not the
    // number of values shown.
    EXPECT_EQ(RowsOf(emptied, BLUE), RowsOf(full, BLUE));
    const std::wstring text = PdfText();
    EXPECT_EQ(text.find(L"10.00"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"-2.50"), std::wstring::npos) << text;
}
