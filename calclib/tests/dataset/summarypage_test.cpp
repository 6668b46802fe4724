/*
 * Checks the summary of means and standard deviations that WriteHtmlSummary writes as separated
 * text (format 1) or as an HTML page (format 2). The fixture fills the channels with constants, so
 * each expected mean can be read off the fill value and each deviation is 0.00. One test replaces
 * two of the channels with values that follow a marked curve, to show that only the distance from
 * the curve is counted. Other formats, or a trip without a-priori information, leave the stream
 * empty.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/dataset/tripwithkms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SummaryPageTest : public VTripWithKmsTest
{
protected:
    // A 50 m trip with constant values: the gauge 3 mm over its norm, the level 2 mm outside
    // every marked curve.
    boost::shared_ptr<VDataSet> OpenConstantTrip()
    {
        auto dataSet = Open(WriteTrip("trip.t6f", 50));
        // The gauge is reported as a deviation from the norm: 1523 - 1520 = 3.00.
        Fill(*dataSet, WIDTH, [](std::size_t) { return 1523; });
        Fill(*dataSet, LEVEL, [](std::size_t) { return 2; });
        Fill(*dataSet, PIT_LEFT, [](std::size_t) { return 1; });
        // The negative value shows that the mean keeps its sign.
        Fill(*dataSet, PIT_RIGHT, [](std::size_t) { return -2; });
        Fill(*dataSet, CURV, [](std::size_t) { return 0.5; });
        Fill(*dataSet, RICH_LEFT, [](std::size_t) { return 0.25; });
        Fill(*dataSet, RICH_RIGHT, [](std::size_t) { return -0.25; });
        return dataSet;
    }

    static std::wstring Text(const VUtf8Stream& out) { return Utf8ToWString(out.GetBuffer()); }
};

TEST_F(SummaryPageTest, TextTableHasARowPerParameterTheTripHolds)
{
    auto dataSet = OpenConstantTrip();
    VUtf8Stream out;
    // The return value is 0 here and also when nothing is written, so only the text tells the two
    // apart.
    EXPECT_EQ(dataSet->WriteHtmlSummary(out, 1, L";"), 0);
    // No front or back gauge, rail-profile gauge, distances, wear or accelerations: no rows.
    EXPECT_EQ(Text(out), L"Имя параметра;Среднее;СКО\n" + GetParameterTitle(WIDTH) +
                             L" (отклонения от нормы);3.00;0.00\n" + GetParameterTitle(LEVEL) + L";2.00;0.00\n" +
                             GetParameterTitle(PIT_LEFT) + L";1.00;0.00\n" + GetParameterTitle(PIT_RIGHT) +
                             L";-2.00;0.00\n" + GetParameterTitle(CURV) + L";0.50;0.00\n" +
                             GetParameterTitle(RICH_LEFT) + L";0.25;0.00\n" + GetParameterTitle(RICH_RIGHT) +
                             L";-0.25;0.00\n");
}

TEST_F(SummaryPageTest, HtmlPageTakesLevelAndCurvatureFromTheMarkedCurves)
{
    auto dataSet = OpenConstantTrip();
    // Marks rising over frames 40..80, flat to 120, falling to 160; the level and curvature
    // run 1 above them, inside the curve and outside it.
    VCurve curve;
    const std::size_t frames[] = {40, 80, 120, 160};
    const double heights[] = {0, 40, 40, 0};
    // The plan marks are ten times the level marks, 400 against 40, so a mix-up of the two would
    // show in the means.
    for (std::size_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(frames[i], heights[i] * 10);
        curve.AddLevelMark(frames[i], heights[i]);
    }
    dataSet->GetCurveList(CURVE_MARKS).Assign({curve}, dataSet->GetFrameCount());
    // The straight lines between the marks: frame 60 gives 60 - 40 = 20, frame 100 gives 40 and
    // frame 140 gives 160 - 140 = 20.
    auto line = [](std::size_t i) -> double
    {
        if (i <= 40 || i >= 160)
            return 0;
        if (i < 80)
            return double(i - 40);
        if (i <= 120)
            return 40;
        return double(160 - i);
    };
    // At frame 60 the level is 21 and the curvature 201; less the marked 20 and 200 each leaves 1.
    // This holds for all frames, hence 1.00 and 0.00 below. Without the subtraction the ramps
    // would give a larger mean and a deviation above zero.
    Fill(*dataSet, LEVEL, [&](std::size_t i) { return line(i) + 1; });
    Fill(*dataSet, CURV, [&](std::size_t i) { return line(i) * 10 + 1; });

    VUtf8Stream out;
    dataSet->WriteHtmlSummary(out, 2, L";");
    const std::wstring page = Text(out);
    VTime today;
    today.Now();
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(page.rfind(HtmlPageBegin(L"Ведомость СКО параметров", L"", 1), 0), 0u);
    // The plain literals are wrapped in std::wstring because a braced list in a range-for needs
    // one element type.
    for (const std::wstring& fragment :
         {L"<h3 align=\"center\">Ведомость СКО параметров <br/>от " + today.FormatDate() + L"</h3>\n",
          std::wstring(L"<th>ПЧ: </th>"),
          std::wstring(L"<tr><th>Имя параметра</th><th>Среднее</th><th>СКО</th></tr></thead>\n<tbody>"),
          L"<tr><td class=\"left\">" + GetParameterTitle(WIDTH) +
              L"(отклонения от нормы)</td><td class=\"right\">3.00</td><td class=\"right\">0.00</td></tr>\n",
          L"<tr><td class=\"left\">" + GetParameterTitle(LEVEL) +
              L"</td><td class=\"right\">1.00</td><td class=\"right\">0.00</td></tr>\n",
          L"<tr><td class=\"left\">" + GetParameterTitle(CURV) +
              L"</td><td class=\"right\">1.00</td><td class=\"right\">0.00</td></tr>\n",
          L"</tbody></table>\n" + HtmlPageEnd()})
        EXPECT_NE(page.find(fragment), std::wstring::npos) << fragment;
    // The trip holds no back gauge, so its title must not appear at all.
    EXPECT_EQ(page.find(GetParameterTitle(WIDTH_BACK)), std::wstring::npos);
}

TEST_F(SummaryPageTest, NothingIsWrittenForOtherFormatsOrWithoutAprioriInformation)
{
    auto dataSet = OpenConstantTrip();
    VUtf8Stream other;
    EXPECT_EQ(dataSet->WriteHtmlSummary(other, 0, L";"), 0);
    EXPECT_TRUE(other.GetBuffer().empty());

    auto bare = boost::make_shared<VDataSet>();
    // Opened directly instead of through OpenConstantTrip, so the data set has no a-priori
    // information.
    bare->Open(VFileName(WriteTrip("bare.t6f", 50).fileName), 1);
    VUtf8Stream page;
    EXPECT_EQ(bare->WriteHtmlSummary(page, 2, L";"), 0);
    EXPECT_TRUE(page.GetBuffer().empty());
}

} // namespace
