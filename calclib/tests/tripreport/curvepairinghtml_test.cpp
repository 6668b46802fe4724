#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/tripreport/curvepagetest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurvePairingHtmlTest : public VCurvePageTest
{
protected:
    void SetUp() override { OpenCurveTrip(); }

    // A model curve, whose ramps come from its marks, of 50 m of circular part.
    VCurve ModelCurve(double from, double transition, double radius, double level) const
    {
        VCurve curve = Curve(from, transition, 50, radius, level);
        curve.isModel = true;
        return curve;
    }
};

// Two curves of transitions of the length rising to the ramp, of the radius, on either side of a
// straight of the length from 1100 m on; the course turning the second curve the way of its
// marks. The row of the pair, with the pairing speed computed by hand from the curve ends.
TEST_F(CurvePairingHtmlTest, RowOfAPairWithTheSpeedOfItsEnds)
{
    struct VCase
    {
        double transition;
        double radius;
        double ramp;
        bool opposite;
        double straight;
        std::vector<std::wstring> cells;
    };
    // v = sqrt(3.6^2 a R / ...) of the two ends: 100.78 km/h, 111.02 and 93.19, rounded down to
    // multiples of 5.
    const VCase cases[] = {
        {100, 600, 1, false, 10,
         {L"правая", L"600", L"100", L"1.00", L"правая", L"600", L"100", L"1.00", L"10.0", L"100"}},
        {100, 600, 1, true, 3,
         {L"правая", L"600", L"100", L"1.00", L"левая", L"600", L"100", L"1.00", L"3.0", L"110"}},
        {60, 800, 0.5, false, 20,
         {L"правая", L"800", L"60", L"0.50", L"правая", L"800", L"60", L"0.50", L"20.0", L"90"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.cells.back());
        const VCurve previous = ModelCurve(1100, c.transition, c.radius, c.ramp * c.transition);
        const double nextStart = 1100 + 2 * c.transition + 50 + c.straight;
        const double nextRadius = c.opposite ? -c.radius : c.radius;
        const VCurve next = ModelCurve(nextStart, c.transition, nextRadius, c.ramp * c.transition);
        const std::size_t turn = trip.FrameAt(nextStart);
        Enter(COURSE, [&](std::size_t k) { return c.opposite && k >= turn ? -0.001 * double(k - turn) : 0.0; });
        const VHtmlTable table = Table(9, {previous, next});
        ExpectWellFormed(table);
        ASSERT_EQ(table.size(), 3u) << page;
        const std::vector<std::wstring> texts = table[2].Texts();
        ASSERT_EQ(texts.size(), 14u);
        EXPECT_EQ(texts[0], L"2 км 100 м");
        EXPECT_EQ(table[2].cells[0].cssClass, L"left");
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 2, texts.begin() + 6),
                  std::vector<std::wstring>(c.cells.begin(), c.cells.begin() + 4));
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 8, texts.end()),
                  std::vector<std::wstring>(c.cells.begin() + 4, c.cells.end()));
    }
}

// Only pairs with a speed have a row: curves farther apart than the tolerance plus 25 m, one
// curve or none leave the body empty; overlapping curves with a speed still have their row, with
// a negative distance.
TEST_F(CurvePairingHtmlTest, PairsWithoutASpeedHaveNoRow)
{
    Enter(COURSE, [](std::size_t) { return 0.0; });
    const VScopedCalcOption tolerance(L"INSERTION_LENGTH_TOLERANCE", L"100");
    const VCurve first = Curve(1050, 100, 50, 600, 100);
    struct VCase
    {
        std::vector<VCurve> curves;
        std::size_t rows;
    };
    const VCase cases[] = {
        {{}, 0},
        {{first}, 0},
        {{first, Curve(1300 + 200, 100, 50, 600, 100)}, 0},
        {{first, Curve(1300 + 120, 100, 50, 600, 100), Curve(1800, 100, 50, 600, 100)}, 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.curves.size());
        const VHtmlTable table = Table(9, c.curves);
        ExpectWellFormed(table);
        EXPECT_EQ(table.size(), 2 + c.rows);
        EXPECT_NE(page.find("</thead>"), std::string::npos) << "the header is closed";
    }

    // The second curve's first mark 2 m before the first one's last.
    const VHtmlTable table = Table(9, {first, Curve(1298, 100, 50, 600, 100)});
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].cells.at(12).text, L"-2.0");
    EXPECT_NE(table[2].cells.at(13).text, L"-");
}

// A curve whose plan marks sum to 0 turns to no side.
TEST_F(CurvePairingHtmlTest, ACurveOfMarksSummingToZeroHasNoSide)
{
    Enter(COURSE, [](std::size_t) { return 0.0; });
    VCurve previous = Curve(1100, 100, 50, 600, 100);
    VCurve flat;
    for (const double at : {1310.0, 1320.0, 1330.0, 1340.0})
    {
        flat.AddPlanMark(trip.FrameAt(at), 0);
        flat.AddLevelMark(trip.FrameAt(at), 0);
    }
    const VHtmlTable table = Table(9, {previous, flat});
    ASSERT_EQ(table.size(), 3u) << page;
    EXPECT_EQ(table[2].cells.at(8).text, L"не определено");
}

} // namespace
