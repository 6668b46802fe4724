/*
 * Stores sideway sections in a synthetic trip, exports them and compares the parsed table with
 * expected texts. TableOf does the whole round in one call, with a data set of its own, so the
 * tests share no loaded state. It reads the sections back from the trip file unless the list is
 * empty.
 */
#include "calclib/tripreport/exportsidewayshtml.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ExportSidewaysHtmlTest : public VSectionTest
{
protected:
    // The table of a 1000 m trip from the absolute 100000 (km 101 of the stored kms) with the
    // sections, written without a database. A trip stores no empty list: that one is the data
    // set's own.
    VHtmlTable TableOf(const std::vector<VSideway>& sections)
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        if (!sections.empty())
            spec.recordBlocks[131] = SidewayBlock(sections);
        VDataSet dataSet;
        EXPECT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        if (sections.empty())
        {
            // An empty list must be assigned and marked as loaded by hand, since the file has no
            // block from which the export could load it.
            dataSet.GetSideways().Assign({}, dataSet.GetFrameCount());
            dataSet.SetLoaded(SIDEWAYS);
        }
        const std::wstring output = Path("sideways.html");
        return OnlyTable(ExportSidewaysHtml(dataSet, VFileName(output), nullptr), output);
    }
};

TEST_F(ExportSidewaysHtmlTest, AnEmptyListGivesTheHeaderRowOnly)
{
    const VHtmlTable table = TableOf({});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"Начало", L"Конец", L"Причина"}));
    EXPECT_TRUE(table[0].cells[0].header);
}

TEST_F(ExportSidewaysHtmlTest, EveryKindIsNamedAndEveryRecordHasItsWayCoordinates)
{
    struct VCase
    {
        VSideway section;
        std::vector<std::wstring> cells;
    };
    // The sections are given in frames, four to a metre: frame 400 is 100 m and 404 is 101 m. The
    // 1000 m trip ends at frame 3999, that is 999.75 m, which is shown as 1000 m of the same
    // kilometre. Kind 7 shows the text for a kind without a name of its own.
    const VCase cases[] = {
        {{0, 40, 1}, {L"101 км 0 м", L"101 км 10 м", L"Боковой путь"}},
        {{400, 404, 2}, {L"101 км 100 м", L"101 км 101 м", L"Половина кривой"}},
        {{1000, 1200, 3}, {L"101 км 250 м", L"101 км 300 м", L"Боковой путь или неразмеченная кривая"}},
        {{2000, 2400, 4}, {L"101 км 500 м", L"101 км 600 м", L"Путь"}},
        {{3000, 3999, 7}, {L"101 км 750 м", L"101 км 1000 м", L"Неопределено"}},
    };
    std::vector<VSideway> sections;
    for (const VCase& c : cases)
        sections.push_back(c.section);
    const VHtmlTable table = TableOf(sections);
    // One row per section after the header row, so section i is found at row i + 1.
    ASSERT_EQ(table.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i + 1].Texts(), cases[i].cells);
    }
}

} // namespace
