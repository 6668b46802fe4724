/*
 * Fills the squeezed-rail list of a small synthetic trip by hand, exports it to HTML and reads the
 * page back as a table to compare cell by cell. The fixture pins the threshold option to 8 for the
 * length of a test and then puts the old value back. A test calls Open first, which writes the
 * trip and replaces the list, and then Table, which runs the export. Expected error and warning
 * texts come from a second data set opened on the same file. The last test stands apart and checks
 * the joint type names written into a stream.
 */
#include "calclib/tripreport/exportpulledrailshtml.h"

#include "baselib/log/log.h"
#include "baselib/text/utf8stream.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expected text of a position cell that has no value; the cell is not empty, so comparing it with
// an empty string would fail.
const std::wstring NBSP = L"\u00a0";

// A squeezed-rail overstep over [start, end] with its centre, way coordinate, value and speeds.
VStoredOverstepSpec Overstep(double start, double end, double centre, VWayCoord way, double value, VSpeeds speeds)
{
    VStoredOverstepSpec spec;
    spec.type = DIFF_WIDTH_OVERSTEP;
    spec.start = start;
    spec.end = end;
    // The centre and the way coordinate are set independently: the position is looked up at the
    // centre, while the first cell shows the way coordinate. For the first overstep below these
    // are 101506 and km 101, 505.5 m.
    spec.coordinate = centre;
    spec.way = way;
    spec.value = value;
    spec.speeds = speeds;
    return spec;
}

// A GNSS figure as the page writes it: fixed, six decimals.
std::wstring Fixed6(double value)
{
    std::wostringstream text;
    // Fixed notation keeps the trailing zeros, so 150 gives 150.000000; the default format would
    // give 150 and not match the cell.
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

class ExportPulledRailsHtmlTest : public VSectionTest
{
protected:
    // Members are built in the order of their declaration: the norm options, then the reference to
    // the option, then the copy of its value. The body changes the option only after that, so the
    // copy still holds the earlier value.
    ExportPulledRailsHtmlTest()
        : options(L"ГН-617"), threshold(VNormOptions::Calc().GetOption(L"MAX_DIFF_WIDTH")), savedThreshold(threshold)
    {
        threshold.SetValue(L"8");
    }
    // Assigns through the reference, so the option itself gets its value back. This also runs
    // after a failed assertion, and later tests in the process don't see the 8.
    ~ExportPulledRailsHtmlTest() override { threshold = savedThreshold; }

    // A 3000 m trip from the absolute 100000 (km 101 of the stored kms) heading north from 55° N
    // with the front and back gauge, the marked curves the squeezed rails are looked for on, and the codes.
    static VSyntheticTripSpec Spec(const std::vector<std::int32_t>& codes)
    {
        VSyntheticTripSpec spec;
        spec.length = 3000;
        spec.aprinfoBlocks = {10};
        spec.curveMarkBlocks = {15};
        // 55 degrees in radians: 55 * pi / 180. The row on frame 0 relies on it to read exactly
        // 55.000000.
        spec.startLatitude = 0.9599310885968813;
        // Both gauges are put into every trip made here because the export fails without the back
        // gauge, as the last fixture test shows.
        spec.codes.push_back(WIDTH_FRONT);
        spec.codes.push_back(WIDTH_BACK);
        spec.codes.insert(spec.codes.end(), codes.begin(), codes.end());
        return spec;
    }
    static VSyntheticTripSpec FullSpec()
    {
        // Differs from Spec with the position codes by the altitude channel alone, so the test of
        // a missing altitude changes nothing else.
        std::vector<std::int32_t> codes = VSyntheticTripSpec::PositionCodes();
        codes.push_back(GPS_ALTITUDE);
        return Spec(codes);
    }

    // The trip opened with the oversteps as its squeezed-rail list.
    void Open(const VSyntheticTripSpec& spec, const std::vector<VStoredOverstepSpec>& oversteps)
    {
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();
        VOverstepList& list = dataSet.GetOverstepList(DIFF_WIDTH_OVERSTEP);
        // Emptied first so that the list holds just the given oversteps, and marked as loaded only
        // once it is filled. The mark also lets an empty list count as a result, which the first
        // test needs.
        list.Unload();
        for (const VStoredOverstepSpec& overstep : oversteps)
            list.Add(MakeStoredOverstep(overstep));
        list.SetLoaded();
    }

    // The section's table; the test fails when the page is not written.
    VHtmlTable Table()
    {
        return OnlyTable(ExportPulledRailsHtml(dataSet, VFileName(output), nullptr), output);
    }

    std::size_t WarningsWith(const std::wstring& text) const
    {
        // Starts at firstLogRecord, so records written before the test set that mark are not
        // counted.
        const VLog& log = VLog::Instance();
        std::size_t count = 0;
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
        {
            const VLogRecord& record = log.GetRecord(i);
            if (record.GetLevel() == LOG_LEVEL_WARN && record.GetText().find(text) != std::wstring::npos)
                ++count;
        }
        return count;
    }

    const VNormOptions options;
    VOption& threshold;
    const VOption savedThreshold;
    VDataSet dataSet;
    const std::wstring output = Path("pulled_rails.html");
};

// Column order that the expected rows below follow: coordinate, length, value, threshold, speeds,
// latitude, longitude, altitude.
const std::vector<std::wstring> HEADER = {L"к-та",      L"длина",  L"величина", L"порог",
                                          L"скор. прк", L"широта", L"долгота",  L"высота"};

TEST_F(ExportPulledRailsHtmlTest, WithoutOverstepsThePageHasTheHeadAndAnEmptyBody)
{
    Open(FullSpec(), {});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Texts(), HEADER);
    EXPECT_TRUE(table[0].cells[0].header);
    const std::string head = HeadOf(ReadBytes(output));
    EXPECT_NE(head.find("<br>Отступления по отжатию рельс</h3>"), std::string::npos) << head;
    EXPECT_NE(head.find("<strong>Границы файла:</strong>"), std::string::npos) << head;
}

// Lengths and metres are rounded while the value is cut to whole millimetres: 100003.6 - 99999.8 =
// 3.8 gives 4 and 505.5 m gives 506, but 7.9 gives 7 and 12.99 gives 12.
TEST_F(ExportPulledRailsHtmlTest, EachOverstepHasItsCoordinateLengthValueThresholdSpeedsAndPosition)
{
    // The second lies on frame 0, where the ride starts at 55° N (0.9599310885968813 rad), 37.62° E
    // and 150 m; the third lies before the trip.
    Open(FullSpec(), {Overstep(101500, 101512, 101506, VWayCoord(101, 505.5f), 7.9, VSpeeds(120, 80)),
                      Overstep(99999.8, 100003.6, 100000.2, VWayCoord(101, 0.2f), 12.99, VSpeeds(60, 40)),
                      Overstep(89998, 90002, 90000, VWayCoord(90, 0), 6, VSpeeds(80, 60))});
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 4u);
    const VGpsPoint inside = dataSet.GetGpsPoint(101506);
    // Without these flags the expected cells could be built from fields that hold no position.
    ASSERT_TRUE(inside.hasLatitude && inside.hasLongitude && inside.hasAltitude);
    // Applied to latitude and longitude only; the altitude goes into the cell unconverted.
    constexpr double degrees = 180 / std::numbers::pi;
    const std::vector<std::wstring> rows[] = {
        {L"101 км 506 м", L"12", L"7", L"8", L"120/80", Fixed6(inside.latitude * degrees),
         Fixed6(inside.longitude * degrees), Fixed6(inside.altitude)},
        {L"101 км 0 м", L"4", L"12", L"8", L"60/40", L"55.000000", L"37.620000", L"150.000000"},
        {L"90 км 0 м", L"4", L"6", L"8", L"80/60", NBSP, NBSP, NBSP},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i + 1].Texts(), rows[i]);
        ASSERT_FALSE(table[i + 1].cells.empty());
        EXPECT_TRUE(table[i + 1].cells[0].header);
        EXPECT_FALSE(table[i + 1].cells[1].header);
    }
    EXPECT_EQ(windows.GetWindows().at(0).title, L"Экспорт участков отжатий в таблицу HTML");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Подготовка данных",
                                         L"Экспорт данных"}));
    // Three oversteps give the range 0 to 3, and the export makes no position calls within it.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage"),
              (std::vector<VProgressCall>{{"SetRange", 0, 3, L""}}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPulledRailsHtmlTest, AMissingAltitudeChannelLeavesItsCellEmptyAndOneWarning)
{
    Open(Spec(VSyntheticTripSpec::PositionCodes()),
         {Overstep(99999.8, 100003.6, 100000.2, VWayCoord(101, 0.2f), 5, VSpeeds(60, 40))});
    // Loading the absent channel in a separate data set yields the text expected in the log and
    // leaves the tested data set untouched.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(dataSet.GetFileName(), 1));
    ASSERT_FALSE(probe.Load(GPS_ALTITUDE));
    const std::wstring warning = probe.GetLastError();
    // Set after the probe's failed load, so that whatever the probe logged cannot be taken for the
    // export's warning.
    firstLogRecord = VLog::Instance().GetRecordCount();
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"101 км 0 м", L"4", L"5", L"8", L"60/40", L"55.000000",
                                                           L"37.620000", NBSP}));
    EXPECT_EQ(WarningsWith(warning), 1u) << warning;
}

TEST_F(ExportPulledRailsHtmlTest, AMissingBackGaugeFailsWithTheDataSetsTextAndWritesNothing)
{
    VSyntheticTripSpec spec;
    spec.length = 1000;
    spec.aprinfoBlocks = {10};
    spec.codes.push_back(WIDTH_FRONT);
    const std::wstring trip = WriteTrip("trip.t6f", spec);
    // The probe supplies the expected text. The fixture's Open is not used, since its trips carry
    // the back gauge.
    VDataSet probe;
    ASSERT_TRUE(probe.Open(VFileName(trip), 1));
    ASSERT_FALSE(probe.Load(WIDTH_BACK));
    ASSERT_TRUE(dataSet.Open(VFileName(trip), 1));
    EXPECT_EQ(ExportPulledRailsHtml(dataSet, VFileName(output), nullptr), probe.GetLastError());
    EXPECT_TRUE(OnlyTheTripIsThere());
}

TEST(WriteJointTypeText, EveryJointTypeIsNamedAndTheTextIsFlushed)
{
    struct VCase
    {
        std::int32_t type;
        const char* text;
    };
    // -1 has a name of its own, while 5 stands for a code outside the known ones and gets the text
    // for an incorrect value.
    const VCase cases[] = {
        {0, "Болтовой"},      {1, "Изолирующий"}, {2, "Сварной"},
        {-1, "Не определено"}, {5, "Некорректное значение"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        VUtf8Stream stream;
        stream << L"<td>";
        // The same stream must come back so that calls can be chained. The buffer is read straight
        // afterwards without a flush here, so the text has to be in it already, behind the cell
        // tag.
        EXPECT_EQ(&WriteJointTypeText(stream, c.type), &stream);
        EXPECT_EQ(stream.GetBuffer(), std::string("<td>") + c.text);
    }
}

} // namespace
