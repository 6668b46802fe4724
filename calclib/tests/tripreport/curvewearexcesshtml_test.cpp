#include "calclib/tests/tripreport/curvepagetest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurveWearExcessHtmlTest : public VCurvePageTest
{
protected:
    void SetUp() override { OpenCurveTrip(); }

    // The thrust rail's wear flagged corrupt outside the coordinates [from, to).
    void FlagOutside(double from, double to)
    {
        VParameter& wear = dataSet->GetParameter(UNI_WEAR);
        for (std::size_t f = 0; f < trip.frameCount; ++f)
        {
            const double x = trip.CoordinateOf(f);
            if (x < from || x >= to)
                wear.GetCorrupt()->Set(f, true);
        }
    }

    const VCurve curve = curvetrip::FixtureCurve(100, false);
    const std::wstring start = L"2 км 200 м";
    const std::wstring end = L"2 км 520 м";
};

// 3 mm over 120 m and 4 mm over 30 m, the rest corrupt: two intervals, each with its metres and
// the metres from it on; the curve's cells span both rows.
TEST_F(CurveWearExcessHtmlTest, DistributionRowsPerMillimetre)
{
    EnterWear([](double x) { return x >= 1250 && x < 1370 ? 3.0 : x >= 1400 && x < 1430 ? 4.0 : 0.0; },
              Step(0, 0, 0));
    VParameter& wear = dataSet->GetParameter(UNI_WEAR);
    for (std::size_t f = 0; f < trip.frameCount; ++f)
        wear.GetCorrupt()->Set(f, wear.GetItem(f) == 0);
    const VHtmlTable table = Table(5, {curve});
    ExpectWellFormed(table);
    ASSERT_EQ(table.size(), 3u) << page;
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"1", start, end, L"3.00", L"4.00", L"2", L"3", L"120",
                                                           L"150"}));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(table[1].cells[i].rowSpan, 2u);
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"3", L"4", L"30", L"30"}));
}

// Without a valid wear frame: one row with the curve's cells and a dash for each interval column.
TEST_F(CurveWearExcessHtmlTest, DistributionWithoutValidWear)
{
    EnterWear(Step(1250, 1370, 3), Step(0, 0, 0));
    FlagOutside(0, 0);
    const VHtmlTable table = Table(5, {curve});
    ExpectWellFormed(table);
    ASSERT_EQ(table.size(), 2u) << page;
    EXPECT_EQ(table[1].Texts(),
              (std::vector<std::wstring>{L"1", start, end, L"0.00", L"0.00", L"-", L"-", L"-", L"-"}));
}

// The sections of each rail above every whole millimetre: 3 mm over 50 m lies above 0, 1 and 2,
// each section 50 m long; a rail without sections has a row of dashes.
TEST_F(CurveWearExcessHtmlTest, SectionsAboveEachThreshold)
{
    struct VCase
    {
        double loaded;
        std::size_t rows;
    };
    for (const VCase& c : {VCase{0, 2}, VCase{3, 4}})
    {
        SCOPED_TRACE(c.loaded);
        EnterWear(Step(1300, 1350, c.loaded), Step(0, 0, 0));
        const VHtmlTable table = Table(6, {curve});
        ExpectWellFormed(table);
        ASSERT_EQ(table.size(), 1 + c.rows) << page;
        EXPECT_EQ(table[1].cells[0].rowSpan, c.rows);
        EXPECT_TRUE(table[1].cells[0].header);
        EXPECT_EQ(table.back().Texts(),
                  (std::vector<std::wstring>{L"Ненагруженная", L"-", L"-", L"-", L"-", L"-", L"-"}));
        if (c.loaded == 0)
        {
            EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"1", start, end, L"Нагруженная", L"-", L"-", L"-",
                                                                   L"-", L"-", L"-"}));
            continue;
        }
        EXPECT_EQ(table[1].cells[3].text, L"Нагруженная (3)");
        EXPECT_EQ(table[1].cells[3].rowSpan, 3u);
        EXPECT_EQ(table[1].cells[3].cssClass, L"left");
        const std::vector<std::wstring> section = {L"3.00", L"2 км 300 м", L"2 км 300 м", L"2 км 350 м", L"50"};
        for (std::size_t i = 0; i < 3; ++i)
        {
            std::vector<std::wstring> texts = table[1 + i].Texts();
            texts.erase(texts.begin(), texts.end() - 6);
            EXPECT_EQ(texts[0], std::to_wstring(i));
            EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 1, texts.end()), section);
        }
    }
}

// The non-working face of the thrust rail (72 for a curve of positive marks): without a section
// one row of dashes.
TEST_F(CurveWearExcessHtmlTest, NonWorkingFaceWithoutSections)
{
    Enter(PPR_IZN_EXT_LEFT, [](std::size_t) { return 0.0; });
    Enter(PPR_IZN_EXT_RIGHT, [](std::size_t) { return 30.0; });
    const VHtmlTable table = Table(7, {curve});
    ExpectWellFormed(table);
    ASSERT_EQ(table.size(), 2u) << page;
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"1", start, end, L"-", L"-", L"-", L"-", L"-"}));
}

// The thrust rail's non-working face by the side the curve turns to: 72 for positive marks, 73
// for negative ones; a section above the threshold of 15 mm with its maximum, place and length.
TEST_F(CurveWearExcessHtmlTest, NonWorkingFaceOfTheThrustRail)
{
    Enter(PPR_IZN_EXT_LEFT, [this](std::size_t f) {
        const double x = trip.CoordinateOf(f);
        return x >= 1300 && x <= 1330 ? 40.0 : 0.0;
    });
    Enter(PPR_IZN_EXT_RIGHT, [](std::size_t) { return 30.0; });
    const struct
    {
        VCurve curve;
        std::vector<std::wstring> section;
    } cases[] = {
        {curve, {L"40.00", L"2 км 300 м", L"2 км 300 м", L"2 км 330 м", L"30"}},
        {Curve(1200, 60, 200, -600, 100), {L"30.00", start, start, end, L"320"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.section[0]);
        const VHtmlTable table = Table(7, {c.curve});
        ExpectWellFormed(table);
        ASSERT_EQ(table.size(), 2u) << page;
        std::vector<std::wstring> expected = {L"1", start, end};
        expected.insert(expected.end(), c.section.begin(), c.section.end());
        EXPECT_EQ(table[1].Texts(), expected);
    }
}

// Three runs on the thrust rail and one on the other: three rows, the other rail's group empty
// below its run.
TEST_F(CurveWearExcessHtmlTest, RunsOfBothRailsSideBySide)
{
    EnterWear([](double x) { return (x >= 1280 && x <= 1290) || (x >= 1320 && x <= 1330) || (x >= 1380 && x <= 1390)
                                        ? 6.0
                                        : 0.0; },
              Step(1400, 1410, 13));
    const VHtmlTable table = Table(13, {curve});
    ExpectWellFormed(table);
    ASSERT_EQ(table.size(), 5u) << page;
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"1", start, end, L"600", L"правая", L"2 км 280 м",
                                                           L"2 км 290 м", L"5...12", L"6", L"2 км 400 м",
                                                           L"2 км 410 м", L"12...15", L"13"}));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(table[2].cells[i].rowSpan, 3u);
    const std::wstring nbsp = L"\u00A0";
    EXPECT_EQ(table[3].Texts(), (std::vector<std::wstring>{L"2 км 320 м", L"2 км 330 м", L"5...12", L"6", nbsp, nbsp,
                                                           nbsp, nbsp}));
    EXPECT_EQ(table[4].Texts()[0], L"2 км 380 м");
    EXPECT_EQ(table[4].Texts()[4], nbsp);
}

// A curve without runs is left out of the runs table.
TEST_F(CurveWearExcessHtmlTest, ACurveWithoutRunsIsLeftOut)
{
    EnterWear(Step(0, 0, 0), Step(0, 0, 0));
    const VHtmlTable table = Table(13, {curve});
    EXPECT_EQ(table.size(), 2u) << page;
}

} // namespace
