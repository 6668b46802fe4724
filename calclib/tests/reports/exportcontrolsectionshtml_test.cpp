#include "calclib/reports/exportcontrolsectionshtml.h"

#include "baselib/math/numeric.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/waycoord.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One control section of the code over [x, x + 19] of the parameter's channel: samples
// alternating centre + spread and centre - spread, so its mean is the centre and its deviation
// the spread.
struct VSectionSpec
{
    std::uint32_t code;
    std::int32_t parameter;
    double x;
    double centre;
    double spread;
};

// A 1000 m trip from the absolute 100000 whose control-section list holds the sections judged
// against the gauge areas (mean 1520, deviation 2), the left underslope area (mean 0.02) and the
// ballast shoulder area over the trip.
class ExportControlSectionsHtmlTest : public VSectionTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(APRINFO));
    }

    VHtmlTable TableOf(const std::vector<VSectionSpec>& specs)
    {
        VAprinfo aprinfo = dataSet.GetAprinfo();
        const double start = 100000, end = 101000;
        aprinfo.checkSections[VAprinfo::GetCheckSectionType(WIDTH)].Add(MakeControlArea(start, end, 1520, 2));
        aprinfo.checkSections[VAprinfo::GetCheckSectionType(PPR_POD_LEFT)].Add(MakeControlArea(start, end, 0.02f, 0));
        aprinfo.checkSections[VAprinfo::GetCheckSectionType(BALLAST_ARM_LEFT)].Add(MakeControlArea(start, end, 100, 100));
        const VSituation situation(aprinfo);
        VOverstepList& list = dataSet.GetOverstepList(CONTROL_SECTION_OVERSTEP);
        list.Unload();
        for (const VSectionSpec& c : specs)
        {
            std::deque<VPoint> points;
            for (int i = 0; i < 20; ++i)
                points.emplace_back(c.x + i, i % 2 == 0 ? c.centre + c.spread : c.centre - c.spread);
            list.Add(boost::make_shared<VControlSectionOverstep>(VExcess(points, {}), situation, c.code, c.parameter));
        }
        list.SetLoaded();
        dataSet.SetLoaded(CONTROL_SECTION_OVERSTEP);
        const std::wstring output = Path("control_sections.html");
        return OnlyTable(ExportControlSectionsHtml(dataSet, VFileName(output), nullptr), output);
    }

    std::wstring Way(double x) const { return WayCoordToString(dataSet.GetAprinfo().GetRealCoord(x)); }

    // A result's comments take the detection options.
    const VNormOptions options{L"УТН-436/р"};
    VDataSet dataSet;
};

TEST_F(ExportControlSectionsHtmlTest, NoResultsGiveTheHeaderRowAndAnEmptyBody)
{
    const VHtmlTable table = TableOf({});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"Начало", L"Конец", L"Параметр", L"Норма", L"Значение",
                                                           L"Отклонение", L"Результат"}));
    EXPECT_TRUE(table[0].cells[0].header);
}

TEST_F(ExportControlSectionsHtmlTest, EachRowShowsNormValueDeviationAndVerdictByItsCode)
{
    const VHtmlTable table = TableOf({
        {44, WIDTH, 100100, 1520, 2.6},           // deviation in per cent, out of the 15 %
        {29, WIDTH, 100200, 1520.8, 0},           // the absolute difference, in norm
        {10051, PPR_POD_LEFT, 100300, 5, 0},      // gradients: 0.05 against 0.02
        {10063, BALLAST_ARM_LEFT, 100400, 50, 5}, // no tolerance rule: always in norm
        {29, WIDTH, 100500, 1523.4, 0},           // out of norm
    });
    ASSERT_EQ(table.size(), 6u);
    const std::vector<std::vector<std::wstring>> expected = {
        {Way(100100), Way(100119), L"СКО шаблон", L"2", L"2.6", L"30%", L"не в норме!"},
        {Way(100200), Way(100219), L"МО шаблон", L"1520", L"1520.8", L"0.8", L"\u00a0"},
        {Way(100300), Way(100319), L"МО Пу.лв.", L"1/50", L"1/20", FormatGradient(0.03), L"\u00a0"},
        {Way(100400), Way(100419), L"Плечо БП лв.", L"100", L"5", L"95", L"\u00a0"},
        {Way(100500), Way(100519), L"МО шаблон", L"1520", L"1523.4", L"3.4", L"не в норме!"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table[1 + i].Texts(), expected[i]) << i;
    // The verdict out of norm is in bold; the cell of one in norm holds a no-break space only.
    EXPECT_NE(ReadBytes(Path("control_sections.html")).find("<td><strong>не в норме!</strong></td>"), std::string::npos);
}

// A deviation norm of 0 has no percentage: "-", as the control sheet of the statement says.
TEST_F(ExportControlSectionsHtmlTest, APercentageAgainstANormOfZeroIsADash)
{
    EXPECT_EQ(ControlPercentDeviationText(0, 1), L"-");
    EXPECT_EQ(ControlPercentDeviationText(2, 2.6), L"30%");
    EXPECT_EQ(ControlPercentDeviationText(2, 1.99), L"1%");
}

TEST_F(ExportControlSectionsHtmlTest, WithoutTheListNothingIsWritten)
{
    VDataSet empty;
    const std::wstring output = Path("control_sections.html");
    EXPECT_NE(ExportControlSectionsHtml(empty, VFileName(output), nullptr), L"");
    EXPECT_FALSE(Exists(output));
}

} // namespace
