/*
 * Exports equivalent conicity oversteps to an HTML page and checks its head, the cells of each row
 * and the warnings logged. Open chooses the channels the trip has, PutOversteps then fills the
 * overstep list by hand, and Export writes the page that the test reads back. That order matters,
 * because the oversteps are built on the situation of the opened trip. The channels decide whether
 * the satellite, gauge and cant columns hold figures or dashes.
 */
#include "calclib/reports/exportequivalentconicityhtml.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/conicitydata.h"
#include "calclib/oversteps/conicityoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/waycoord.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A 1000 m trip from the absolute 100000 with the channels asked for and equivalent conicity
// oversteps over the runs [from, to] given, put into its list as the detection leaves them.
class ExportEquivalentConicityHtmlTest : public VSectionTest
{
protected:
    void Open(std::vector<std::int32_t> codes)
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        spec.codes = std::move(codes);
        ASSERT_TRUE(dataSet->Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet->GetLastError();
        ASSERT_TRUE(dataSet->Load(APRINFO));
        // The export refuses to work without the absolute coordinate, as the last test shows, so
        // it is loaded here for the others.
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
    }

    void PutOversteps(const std::vector<std::pair<double, double>>& runs)
    {
        const VSituation situation(dataSet->GetAprinfo());
        VOverstepList& list = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
        list.Unload();
        for (const auto& [from, to] : runs)
        {
            std::deque<VPoint> points;
            // Points stand 1 m apart and rise by 0.001 per metre from 0.45, so the last one has
            // the largest value. A run ending between points stops short: from 100600 to 100612.5
            // the last point is 100612, with 0.462.
            for (double x = from; x <= to; x += 1)
                points.emplace_back(x, 0.45 + (x - from) / 1000);
            list.Add(boost::make_shared<VEquivalentConicityOverstep>(VExcess(points, {}), situation));
        }
        // The list and the data set each keep their own mark, and both are set after the last
        // overstep is in. With no runs given, the list counts as loaded and empty.
        list.SetLoaded();
        dataSet->SetLoaded(EQUIVALENT_CONICITY_OVERSTEP);
    }

    // Returns the export's message, which is empty on success.
    std::wstring Export() { return ExportEquivalentConicityHtml(*dataSet, VFileName(output), nullptr); }

    std::wstring Way(double x) const { return WayCoordToString(dataSet->GetAprinfo().GetRealCoord(x)); }
    static std::wstring Format(const char* pattern, double value)
    {
        return Utf8ToWString((boost::format(pattern) % value).str());
    }
    // The mean and the maximum share one cell, in this order, both with two decimals.
    static std::wstring Pair(double mean, double max)
    {
        return Utf8ToWString((boost::format("%.2f / %.2f") % mean % max).str());
    }

    // Declared ahead of dataSet, so the options are constructed before it and outlive it and the
    // oversteps in it.
    const VNormOptions options{L"УТН-436/р"};
    // Held by a shared pointer because VEquivalentConicityData::Load takes one; the export itself
    // gets the data set by reference.
    boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    const std::wstring output = Path("equiv_conicity.html");
};

TEST_F(ExportEquivalentConicityHtmlTest, WithoutOverstepsTheHeadShowsTheThresholdOverAnEmptyTable)
{
    Open(VSyntheticTripSpec::SupportedCodes());
    PutOversteps({});
    ASSERT_EQ(Export(), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    // Row 0 is the head. Its eleven cells fix the column numbers used by the tests below, where 8
    // is the gauge.
    EXPECT_EQ(tables[0][0].cells.size(), 11u);
    EXPECT_EQ(tables[0][0].cells[8].text, L"ШК ср/макс");
    // The threshold in the head has six decimals, unlike the norm column of the table, which shows
    // the same 0.40 with two.
    EXPECT_NE(ReadBytes(output).find("<strong>Эквивалентная конусность:</strong> 0.400000</p>"), std::string::npos);
}

TEST_F(ExportEquivalentConicityHtmlTest, EveryOverstepShowsItsFiguresWithThePrecisionOfItsColumn)
{
    std::vector<std::int32_t> codes = VSyntheticTripSpec::SupportedCodes();
    // The gauge of the car's orientation comes from the front or the back.
    for (const auto& more : {VSyntheticTripSpec::PositionCodes(), VSyntheticTripSpec::ProfileCodes(),
                              VSyntheticTripSpec::RailProfileCodes(), VSyntheticTripSpec::ExtraCodes()})
        codes.insert(codes.end(), more.begin(), more.end());
    Open(codes);
    PutOversteps({{100100, 100140}, {100600, 100612.5}});
    ASSERT_EQ(Export(), L"");

    // The figures are computed again from the same data set, so the comparison covers the column
    // order, the units and the precision, not the means and maxima themselves.
    VEquivalentConicityData figures;
    ASSERT_TRUE(figures.Load(dataSet));
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 3u);
    const VOverstepList& list = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const VBasicOverstep& overstep = *list.GetItem(i);
        const VEquivalentConicityDescr& f = figures.GetItem(i);
        // Without these checks a missing figure would be compared as if it were a value, although
        // the export shows a dash for it.
        ASSERT_TRUE(f.hasLatitude && f.hasLongitude && f.hasAltitude) << i;
        ASSERT_TRUE(f.hasGauge && f.hasLeftCant && f.hasRightCant) << i;
        // The overstep and its figures are matched by their index in the list. Latitude and
        // longitude are kept in radians and shown in degrees, hence the factor 180 / pi.
        const std::vector<std::wstring> expected = {
            Way(overstep.GetStart()),
            Way(overstep.GetAbsCoord()),
            Way(overstep.GetEnd()),
            Format("%.2f", overstep.GetValue()),
            Format("%.2f", overstep.GetNorma()),
            Format("%.6f", f.latitude * 180 / std::numbers::pi),
            Format("%.6f", f.longitude * 180 / std::numbers::pi),
            Format("%.2f", f.altitude),
            Pair(f.gaugeMean, f.gaugeMax),
            Pair(f.leftCantMean, f.leftCantMax),
            Pair(f.rightCantMean, f.rightCantMax),
        };
        EXPECT_EQ(tables[0][1 + i].Texts(), expected) << i;
    }
    // Over the 40 m of the first run the value climbs to 0.45 + 40 / 1000 = 0.49, so the cell
    // shows the largest value of the run, not its mean.
    EXPECT_EQ(tables[0][1].cells[3].text, L"0.49");
    EXPECT_EQ(tables[0][1].cells[4].text, L"0.40");
}

// The default trip has neither the gauge of the car's orientation, nor the cants, nor satellites.
TEST_F(ExportEquivalentConicityHtmlTest, MissingChannelsShowADashAndTheSatelliteOnesAreLogged)
{
    Open(VSyntheticTripSpec::SupportedCodes());
    PutOversteps({{100100, 100140}});
    // Missing channels do not stop the export: the row is still written and the message stays
    // empty.
    ASSERT_EQ(Export(), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    const std::vector<std::wstring> cells = tables[0][1].Texts();
    // Columns 5 to 10 are latitude, longitude, altitude, gauge, left cant and right cant. The five
    // before them come from the overstep itself and need none of these channels.
    for (std::size_t column = 5; column < 11; ++column)
        EXPECT_EQ(cells[column], L"-") << column;
    EXPECT_TRUE(LoggedAt(L"Не удалось загрузить широту GPS", LOG_LEVEL_WARN));
    EXPECT_TRUE(LoggedAt(L"Не удалось загрузить долготу GPS", LOG_LEVEL_WARN));
}

TEST_F(ExportEquivalentConicityHtmlTest, WithoutCoordinatesOrOverstepsNothingIsWritten)
{
    // No trip is opened here, so neither the coordinate nor the list is loaded; the message shows
    // that the coordinate is checked first.
    EXPECT_EQ(Export(), L"Не загружена абсолютная координата");
    EXPECT_FALSE(Exists(output));
}

} // namespace
