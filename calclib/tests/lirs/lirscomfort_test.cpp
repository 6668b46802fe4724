/*
 * Runs the export of ride comfort deviations on a synthetic trip and compares the
 * ikar_ldeviation.csv it leaves with expected bytes or fields. A test opens a trip in a scratch
 * folder, overwrites its channels with constants, adds oversteps or loads curve marks, and then
 * calls WriteComfortDeviations, which works from the processor's data set. Afterwards it looks at
 * the table, at the registration in the package lists or at the captured log. The planting helpers
 * write into the data set, so Open has to come first.
 */
#include "calclib/lirs/lirscomfort.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const DEVIATION_HEADER = "Direction;Way;Leng;Stp;Val;Ugr_max;Ugr_avg;Uvr_max;Uvr_avg;Vorg;Typ;Dv;NeedCheck;"
                                     "Corr;Prim;s_km;s_m;e_km;e_m;spd;Lat;Lon;Alt\r\n";

// A closing CRLF adds no empty line at the end, so a table of a header and two rows gives 3 lines;
// an empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();)
    {
        const std::size_t end = text.find("\r\n", begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Empty fields are kept, the last one too: "a;;" gives three fields. Quotes are not interpreted,
// so a semicolon inside a quoted cell would split it.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    for (std::size_t from = 0;;)
    {
        const std::size_t semicolon = line.find(';', from);
        fields.push_back(line.substr(from, semicolon - from));
        if (semicolon == std::string::npos)
            return fields;
        from = semicolon + 1;
    }
}

// The roll of the planted trip rises by this much a metre: the transitions' comfort index is then
// 100 (3.64 k)^2.283 = 100 * 1.2^2.283, the lateral acceleration (0.1) staying below its threshold.
constexpr double ROLL_SLOPE = 1.2 / 3.64;

class LirsComfortTest : public ::testing::Test
{
protected:
    void Open(const VLirsTripSpec& spec = LirsComfortTripSpec())
    {
        tripPath = Utf8ToWString((folder / "trip.t6f").string());
        trip = WriteLirsTrip(tripPath, spec);
        processor = std::make_unique<VLIRS_Processor>(tripPath, Utf8ToWString(folder.GetPath().string()));
        fs::create_directories(folder / "package");
        processor->workFolder = (folder / "package").string() + "/";
    }

    // Every frame: lateral 0.1, vertical -0.2 m/s², speed -60.4 km/h; the roll rising by
    // ROLL_SLOPE a metre when asked.
    void Plant(bool withRoll)
    {
        VDataSet& dataSet = *processor->dataSet;
        // A failed ASSERT leaves this helper but not the test that called it, which would then go
        // on with channels that were not planted.
        for (std::int32_t code : {USK_HOR, USK_VERT, SPEED})
            ASSERT_TRUE(dataSet.Load(code));
        const std::size_t frames = dataSet.GetAbsCoord().GetCount();
        const auto fill = [&](std::int32_t code, float value)
        {
            VParameter& parameter = dataSet.GetParameter(code);
            for (std::size_t i = 0; i < frames; ++i)
                parameter.GetItem(i) = value;
            parameter.ResetCaches();
        };
        fill(USK_HOR, 0.1f);
        fill(USK_VERT, -0.2f);
        fill(SPEED, -60.4f);
        if (withRoll)
        {
            // The roll is made in memory instead of being loaded, and SetLoaded then marks it as
            // present. It starts from 0 at 100 m; frame 4, at 101 m, gets about 0.33.
            VParameter& roll = dataSet.GetParameter(KREN);
            roll.Create(frames, 1, 0.0f);
            for (std::size_t i = 0; i < frames; ++i)
                roll.GetItem(i) = static_cast<float>(ROLL_SLOPE * (dataSet.GetAbsCoord().GetItem(i) - 100));
            dataSet.SetLoaded(KREN);
        }
    }

    // Calls add up: a second overstep joins the first in the same list. SetLoaded marks the list
    // as present, as it is filled here and not read from the trip.
    void AddOverstep(const VKmTestOverstep& overstep)
    {
        VOverstepList& list = processor->dataSet->GetOverstepList(COMFORT_INDICATOR_DISCRETE_OVERSTEPS);
        list.Add(overstep.Share());
        list.SetLoaded();
    }

    std::string Table(const std::string& name) const { return ReadBytes(folder / "package" / name); }

    std::string GpsOf(std::size_t frame) const
    {
        return WStringToCp1251(FormatLatLonAlt(processor->dataSet->GetGpsPointAt(frame), false));
    }

    // Null when no file of that name is registered. The pointer leads into PackageInfo.files and
    // holds until that vector changes.
    const VLIRS_FileRecord* Registered(const std::wstring& name) const
    {
        for (const VLIRS_FileRecord& file : processor->PackageInfo.files)
            if (file.name == name)
                return &file;
        return nullptr;
    }

    VScratchFolder folder;
    std::wstring tripPath;
    VSyntheticTrip trip;
    std::unique_ptr<VLIRS_Processor> processor;
};

// The bound itself is still good: 1 gives no row and 1.000001 does. A NaN compares false with
// everything, so the decision cannot be a plain index > 1.
TEST(LirsComfortRowDecision, AnIndexAbove1OrNotANumberGivesARow)
{
    EXPECT_FALSE(IsComfortShortfall(1));
    EXPECT_FALSE(IsComfortShortfall(0.5));
    EXPECT_TRUE(IsComfortShortfall(1.000001));
    EXPECT_TRUE(IsComfortShortfall(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(LirsComfortTest, ADiscreteEventRowCarriesItsAccelerationsAndSpeed)
{
    Open();
    Plant(false);
    // Km 13 runs from 999.9; frames every 0.25 m from 100 m: [1400, 1412] is frames 5200 to 5248.
    processor->dataSet->GetParameter(USK_HOR).GetItem(5210) = -0.9f;
    processor->dataSet->GetParameter(USK_HOR).ResetCaches();
    // 0.5 is no shortfall by IsComfortShortfall, yet the overstep gets its row: discrete events
    // are not held to the limit of 1. The length 12.3456 comes out as 12.35, and 1400 m is 400.1 m
    // into km 13, hence 400.
    AddOverstep(VKmTestOverstep(1, 0, 1406).Extent(1400, 1412).Length(12.3456).Value(0.5));
    // Without curve marks in memory the trip's curve adds no row, so the expected text is the
    // header and a single row.
    processor->dataSet->Unload(CURVE_MARKS);
    processor->WriteComfortDeviations();
    // The mean |lateral| over 49 frames: (48 * 0.1 + 0.9) / 49 = 0.1163265.
    const std::string expected = std::string(DEVIATION_HEADER) +
                                 "12345;1;12.35;;0.500000;0.900000;0.116327;0.200000;0.200000;;СТО;Pde;0;;;13;400;13;"
                                 "412;60;" +
                                 GpsOf(5224) + "\r\n";
    EXPECT_EQ(Table("ikar_ldeviation.csv"), WStringToCp1251(Utf8ToWString(expected)));
    EXPECT_EQ(processor->packageFiles, std::vector<std::wstring>{L"ikar_ldeviation.csv"});
    const VLIRS_FileRecord* record = Registered(L"ikar_ldeviation.csv");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->description, L"Файл отступлений по плавности хода");
    EXPECT_EQ(record->object, L"ikar_ldeviation");
    ASSERT_EQ(record->columns.size(), 23u);
    EXPECT_EQ(record->columns[19].name, L"spd");
    EXPECT_EQ(record->columns[19].description, L"");
    EXPECT_EQ(record->columns[22].description, L"Высота");
}

// A roll rising evenly over the whole trip gives both transitions the same index, about 151.6,
// while the body between them gets no row, so the table has the header and two rows.
TEST_F(LirsComfortTest, TheTransitionsOfAMarkedCurveAreRatedAndTakeTheCurvesMiddle)
{
    Open();
    ASSERT_EQ(trip.curves.size(), 1u);
    // Marks at 1200, 1220, 1250 and 1270.25.
    ASSERT_EQ(trip.curves[0].start, 4400u);
    ASSERT_EQ(trip.curves[0].bodyFirst, 4480u);
    ASSERT_EQ(trip.curves[0].bodyLast, 4600u);
    ASSERT_EQ(trip.curves[0].end, 4681u);
    ASSERT_TRUE(processor->dataSet->Load(CURVE_MARKS));
    Plant(true);
    processor->WriteComfortDeviations();
    const std::vector<std::string> lines = Lines(Table("ikar_ldeviation.csv"));
    ASSERT_EQ(lines.size(), 3u);
    // The point at the middle of the curve, (1200 + 1270.25) / 2.
    const std::string gps = WStringToCp1251(FormatLatLonAlt(processor->dataSet->GetGpsPoint(1235.125), false));
    const std::vector<std::vector<std::string>> rows = {Fields(lines[1]), Fields(lines[2])};
    // The first transition runs from 1200 to 1220, the second from 1250 to 1270.25. Less the 999.9
    // at which km 13 begins, the last end is 270.35, written as 270.
    const std::vector<std::vector<std::string>> ends = {{"20.00", "13", "200", "13", "220"},
                                                        {"20.25", "13", "250", "13", "270"}};
    for (std::size_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        const std::vector<std::string>& row = rows[k];
        ASSERT_EQ(row.size(), 23u);
        EXPECT_EQ(row[2], ends[k][0]);
        // The roll is stored as float, so the index is compared with a tolerance. The next check
        // pins the six decimals: the point and six digits make 7 characters.
        EXPECT_NEAR(std::stod(row[4]), 100 * std::pow(1.2, 2.283), 0.01);
        EXPECT_EQ(row[4].size() - row[4].find('.'), 7u) << row[4];
        EXPECT_EQ(row[5], "0.100000");
        EXPECT_EQ(row[7], "0.200000");
        EXPECT_EQ(WStringToUtf8(Cp1251ToWString(row[10])), "СТО");
        EXPECT_EQ(row[11], "Pct");
        EXPECT_EQ(row[12], "0");
        EXPECT_EQ((std::vector<std::string>{row[15], row[16], row[17], row[18]}),
                  (std::vector<std::string>{ends[k][1], ends[k][2], ends[k][3], ends[k][4]}));
        EXPECT_EQ(row[19], "60");
        // Both rows carry the point at the middle of the curve, not at the middle of their own
        // transition.
        EXPECT_EQ(row[20] + ";" + row[21] + ";" + row[22], gps);
    }
}

// The failure of a curve must not cost the other rows: the discrete event planted beside it still
// gets its row, and the table is registered.
TEST_F(LirsComfortTest, ACurveWithoutARollIsLoggedOnceAndTheTableGoesOn)
{
    // Without the level the bogie's roll cannot be computed, and the trip has no gyroscope roll.
    VLirsTripSpec spec = LirsComfortTripSpec();
    std::erase(spec.trip.codes, LEVEL);
    Open(spec);
    const VDebugLogCapture log;
    ASSERT_TRUE(processor->dataSet->Load(CURVE_MARKS));
    Plant(false);
    AddOverstep(VKmTestOverstep(1, 0, 1406).Extent(1400, 1412).Length(12).Value(2));
    processor->WriteComfortDeviations();
    const std::vector<std::string> lines = Lines(Table("ikar_ldeviation.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]).at(11), "Pde");
    std::size_t errors = 0;
    // Comparing find with 0 takes the lines that begin with the text. The curve has two
    // transitions, but the missing roll is reported for the curve as a whole, so the count has to
    // be 1.
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
        if (line.find(L"Не удалось вычислить показатель комфорта кривой 1: ") == 0)
        {
            ++errors;
            EXPECT_NE(line.find(L"Не загружен параметр"), std::wstring::npos) << WStringToUtf8(line);
        }
    EXPECT_EQ(errors, 1u);
    EXPECT_NE(Registered(L"ikar_ldeviation.csv"), nullptr);
}

TEST_F(LirsComfortTest, WithNeitherOverstepsNorCurvesTheTableHoldsItsHeaderAndIsRegistered)
{
    Open();
    // The roll is planted, so the absence of rows comes from the missing curves and oversteps and
    // not from an index that could not be computed.
    Plant(true);
    processor->WriteComfortDeviations();
    EXPECT_EQ(Table("ikar_ldeviation.csv"), DEVIATION_HEADER);
    EXPECT_NE(Registered(L"ikar_ldeviation.csv"), nullptr);
}

TEST_F(LirsComfortTest, ADeviationOutsideTheTripIsLoggedAndLeftOut)
{
    Open();
    Plant(false);
    const VDebugLogCapture log;
    // The trip starts at 100 m, so 50 has no start frame; the second overstep starts within the
    // trip and fails at its end, 2200. The third follows both, which shows that the export goes on
    // after a failure.
    AddOverstep(VKmTestOverstep(1, 0, 55).Extent(50, 60).Length(10).Value(2));
    AddOverstep(VKmTestOverstep(1, 0, 2150).Extent(2090, 2200).Length(110).Value(2));
    AddOverstep(VKmTestOverstep(1, 0, 1406).Extent(1400, 1412).Length(12).Value(2));
    processor->WriteComfortDeviations();
    const std::vector<std::string> lines = Lines(Table("ikar_ldeviation.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]).at(16), "400");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось найти индекс начального кадра"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"AbsCoord: 50.00"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось найти индекс конечного кадра"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"AbsCoord: 2200.00"));
}

TEST_F(LirsComfortTest, ADeviationTableThatCannotBeMadeThrowsAndRegistersNothing)
{
    Open();
    // Open made no such folder, and the export does not make it either, so creating the table
    // fails.
    processor->workFolder = (folder / "missing").string() + "/";
    try
    {
        processor->WriteComfortDeviations();
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл ikar_ldeviation.csv");
    }
    EXPECT_TRUE(processor->packageFiles.empty());
}

} // namespace
