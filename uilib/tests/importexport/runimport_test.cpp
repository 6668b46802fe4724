#include "uilib/importexport/runimport.h"

#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/runfiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two kms, 10 and 11, over the coordinates 0 to 2000.
VAprinfo TwoKms()
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({VAprinfoKmRecord(10, 0, 1000), VAprinfoKmRecord(11, 1000, 2000)});
    return aprinfo;
}

class RunImportTest : public testing::Test
{
protected:
    // Writes the header and the lines with the line end into a run file.
    std::wstring Write(const std::vector<std::string>& lines, const std::string& end = "\n")
    {
        const std::filesystem::path path = folder / ("run" + std::to_string(++files) + ".csv");
        WriteRunFile(path, lines, end);
        return path.wstring();
    }

    VDataSet& NewTrip()
    {
        dataSet = std::make_unique<VDataSet>();
        EXPECT_TRUE(dataSet->CreateFile(VFileName((folder / ("trip" + std::to_string(++files) + ".t6f")).wstring())));
        return *dataSet;
    }

    std::vector<double> Coordinates() const
    {
        const auto values = dataSet->GetAbsCoord().GetValues();
        return {values.begin(), values.end()};
    }

    std::vector<float> Values(std::int32_t code) const
    {
        const auto values = dataSet->GetParameter(code).GetValues();
        return {values.begin(), values.end()};
    }

    const VScratchFolder folder;
    std::unique_ptr<VDataSet> dataSet;
    int files = 0;
    const VAprinfo aprinfo = TwoKms();
};

TEST_F(RunImportTest, TrolleyLinesNeedEighteenFieldsSeparatedByRunsOfBlanks)
{
    std::string seventeen = TrolleyLine(102);
    seventeen.erase(seventeen.rfind(' '));
    std::string doubled = TrolleyLine(103);
    for (std::size_t at = doubled.find(' '); at != std::string::npos; at = doubled.find(' ', at + 2))
        doubled.insert(at, " ");
    const std::vector<std::string> lines = {
        TrolleyLine(101), seventeen, doubled, " " + TrolleyLine(104), TrolleyLine(105) + " 7",
        "", TrolleyLine(106).replace(0, 3, "1x6"), TrolleyLine(107, 0, "Piket", 1520, 0, 0, 0, 0, 0, 1e1)};
    for (const char* end : {"\n", "\r\n"})
    {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        EXPECT_EQ(ImportTrolleyRun(Write(lines, end), aprinfo, NewTrip()), 4u);
        EXPECT_EQ(Coordinates(), (std::vector<double>{101, 103, 105, 107}));
        EXPECT_EQ(dataSet->GetHeader().GetFrameCount(), 4u);
    }
}

// Such a coordinate would shift the others out of every range.
TEST_F(RunImportTest, CoordinatesNoRideCanHaveSkipTheLine)
{
    EXPECT_EQ(ImportCarRun(Write({CarLine(-500001, 0), CarLine(-500000, 0), CarLine(0, 0), CarLine(3e7, 0),
                                  CarLine(3.0001e7, 0), CarLine(-1.7e308, 0), CarLine(1.7e308, 0)}),
                           aprinfo, NewTrip()),
              3u);
    // The three kept are then shifted by +500000 m into the section's start.
    EXPECT_EQ(Coordinates(), (std::vector<double>{0, 500000, 3.05e7}));
}

TEST_F(RunImportTest, TrolleyFieldsBecomeTheChannels)
{
    ASSERT_EQ(ImportTrolleyRun(Write({TrolleyLine(500, 12.5, "Most", 1520, 90, 30, 10, 55.75, 37.5, 150.5)}),
                               aprinfo, NewTrip()),
              1u);
    EXPECT_FLOAT_EQ(Values(SPEED).at(0), 12.5f);
    EXPECT_FLOAT_EQ(Values(WIDTH).at(0), 1520);
    EXPECT_FLOAT_EQ(Values(KURS).at(0), 1.5707963f);
    // Roll and pitch are stored negated; the level is -sin(stored roll) x gauge = sin 30° x 1520.
    EXPECT_FLOAT_EQ(Values(KREN).at(0), -0.52359878f);
    EXPECT_FLOAT_EQ(Values(TANGAGE).at(0), -0.17453292f);
    EXPECT_NEAR(Values(LEVEL).at(0), 760, 1e-3);
    EXPECT_NEAR(dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(0), 0.9730210579868387, 1e-12);
    EXPECT_NEAR(dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(0), 0.6544984694978736, 1e-12);
    // The altitude is in metres, not an angle.
    EXPECT_EQ(dataSet->GetDoubleParameter(GPS_ALTITUDE).GetItem(0), 150.5);
    EXPECT_EQ(dataSet->GetMoveDirection(), 1);
    for (std::int32_t code : {APRINFO, ABS_COORD, CORRUPT, SPEED, KURS, LEVEL, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT,
                              RICH_RIGHT, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, KREN, TANGAGE})
        EXPECT_TRUE(dataSet->IsChanged(code)) << code;
    EXPECT_FALSE(dataSet->IsChanged(OP_MARKS));
    EXPECT_EQ(dataSet->GetOpMarks().GetCount(), 0u);
}

TEST_F(RunImportTest, TheAltitudeIsSavedInMetres)
{
    const std::wstring run = Write({TrolleyLine(500, 0, "0", 1520, 0, 0, 0, 0, 0, 150.5),
                                    TrolleyLine(501, 0, "0", 1520, 0, 0, 0, 0, 0, 151.25)});
    VDataSet& trip = NewTrip();
    // The way goes into the header as the command puts it there.
    trip.SetDirWay(L"90001", L"1", L"Направление", L"");
    ASSERT_EQ(ImportTrolleyRun(run, aprinfo, trip), 2u);
    ASSERT_TRUE(trip.Save()) << trip.GetLastError();
    const VFileName name = trip.GetFileName();
    dataSet.reset();
    VDataSet stored;
    ASSERT_TRUE(stored.Open(name, 1)) << WStringToUtf8(stored.GetLastError());
    ASSERT_TRUE(stored.Load(GPS_ALTITUDE));
    EXPECT_EQ(stored.GetDoubleParameter(GPS_ALTITUDE).GetItem(0), 150.5);
    EXPECT_EQ(stored.GetDoubleParameter(GPS_ALTITUDE).GetItem(1), 151.25);
}

TEST_F(RunImportTest, NoRecordMeansNothingIsCreated)
{
    struct VCase
    {
        const char* what;
        std::wstring path;
    };
    const std::vector<VCase> cases = {
        {"missing file", (folder / "missing.csv").wstring()},
        {"header only", Write({})},
        {"no line converts", Write({"a b c", TrolleyLine(1).replace(0, 1, "x")})},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImportTrolleyRun(c.path, aprinfo, NewTrip()), 0u);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
        EXPECT_EQ(ImportRadioavionikaTrolleyRun(c.path, aprinfo, NewTrip(), true), 0u);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
        EXPECT_EQ(ImportCarRun(c.path, aprinfo, NewTrip()), 0u);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
        EXPECT_EQ(dataSet->GetAbsCoord().GetCount(), 0u);
    }
}

// ";;" is one separator: an empty field vanishes and the later fields move one place left, so a
// line of 18 fields with an empty one is too short, and one of 19 reads its fields shifted.
TEST_F(RunImportTest, DoubleSemicolonsShiftTheLaterFields)
{
    std::string short18 = CarLine(200, 100);
    short18.replace(short18.find(";101;"), 5, ";;");
    std::string shifted19 = CarLine(201, 100) + ";118";
    shifted19.replace(shifted19.find(";101;"), 5, ";;");
    EXPECT_EQ(ImportCarRun(Write({CarLine(199, 100), short18, shifted19}), aprinfo, NewTrip()), 2u);
    EXPECT_EQ(Coordinates(), (std::vector<double>{199, 201}));
    // Field 1 is the speed, field 2 the gauge.
    EXPECT_EQ(Values(SPEED), (std::vector<float>{101, 102}));
    EXPECT_EQ(Values(WIDTH), (std::vector<float>{102, 103}));

    VRaLine ra;
    ra.coord = 300;
    ra.gauge = 1530;
    std::string doubled = ra.Text();
    doubled.insert(doubled.find(";1530"), ";");
    ra.coord = 301;
    EXPECT_EQ(ImportRadioavionikaTrolleyRun(Write({doubled, ra.Text()}), aprinfo, NewTrip(), false), 2u);
    EXPECT_EQ(Values(WIDTH), (std::vector<float>{1530, 1530}));
    // Field 0 must be a whole number.
    for (const char* number : {"1.5", "", "x", "4294967296"})
    {
        ra.number = number;
        EXPECT_EQ(ImportRadioavionikaTrolleyRun(Write({ra.Text()}), aprinfo, NewTrip(), false), 0u) << number;
    }
}

TEST_F(RunImportTest, CarFieldsBecomeTheChannels)
{
    ASSERT_EQ(ImportCarRun(Write({CarLine(700, 100)}), aprinfo, NewTrip()), 1u);
    const std::vector<std::pair<std::int32_t, float>> expected = {
        {SPEED, 101},       {WIDTH, 102},        {WIDTH_FRONT, 102},      {WIDTH_BACK, 102},
        {PPR_WIDTH, 102},   {LEVEL, 103},        {PIT_LEFT, 104},         {PIT_RIGHT, 105},
        {RICH_LEFT, 106},   {RICH_RIGHT, 107},   {WEAR_LEFT, 108},        {PPR_IZN_LEFT, 108},
        {PPR_IZN_EXT_LEFT, 108}, {WEAR_RIGHT, 109}, {PPR_IZN_RIGHT, 109}, {PPR_IZN_EXT_RIGHT, 109},
        {GRADIENT, 110},    {KURS, 113},         {CURV, 114}};
    for (const auto& [code, value] : expected)
    {
        EXPECT_EQ(Values(code), std::vector<float>{value}) << code;
        EXPECT_TRUE(dataSet->IsChanged(code)) << code;
    }
    EXPECT_FALSE(dataSet->IsChanged(KREN));
}

TEST_F(RunImportTest, RecordsAreSortedAndEqualCoordinatesStay)
{
    EXPECT_EQ(ImportTrolleyRun(Write({TrolleyLine(130, 1), TrolleyLine(110, 2), TrolleyLine(120, 3),
                                      TrolleyLine(110, 4)}),
                               aprinfo, NewTrip()),
              4u);
    EXPECT_EQ(Coordinates(), (std::vector<double>{110, 110, 120, 130}));
    EXPECT_EQ(Values(SPEED), (std::vector<float>{2, 4, 3, 1}));
}

TEST_F(RunImportTest, CoordinatesAreShiftedIntoTheSectionByTheNearerEnd)
{
    struct VCase
    {
        const char* what;
        double first, last;
        std::vector<double> expected;
    };
    const std::vector<VCase> cases = {
        {"inside", 100.5, 1500, {100.5, 1500}},
        {"on both bounds", 0, 2000, {0, 2000}},
        {"5 m before the start, ending 30 m before the end", -5, 1970, {0, 1975}},
        {"50 m after the start, 10 m beyond the end", 50, 2010, {40, 2000}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ImportCarRun(Write({CarLine(c.first, 0), CarLine(c.last, 0)}), aprinfo, NewTrip()), 2u);
        EXPECT_EQ(Coordinates(), c.expected);
    }
    // The way section is that of the coordinates as read.
    ImportCarRun(Write({CarLine(100.5, 0), CarLine(1500, 0)}), aprinfo, NewTrip());
    EXPECT_EQ(dataSet->GetHeader().GetStoredWaySection().start, VWayCoord(10, 100.5f));
    EXPECT_EQ(dataSet->GetHeader().GetStoredWaySection().end, VWayCoord(11, 500));
    ImportCarRun(Write({CarLine(50, 0), CarLine(2010, 0)}), aprinfo, NewTrip());
    EXPECT_EQ(dataSet->GetHeader().GetStoredWaySection().start, VWayCoord(10, 50));
}

TEST_F(RunImportTest, InversionGivesTheCoordinatesInReverseAndTurnsTheSides)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i)
    {
        VRaLine line;
        line.coord = 10 + i;
        line.speed = i + 1;
        line.level = 5 + i;
        line.roll = 1;
        line.pitch = -2;
        line.heading = 90;
        lines.push_back(line.Text());
    }
    const std::wstring run = Write(lines);
    ASSERT_EQ(ImportRadioavionikaTrolleyRun(run, aprinfo, NewTrip(), false), 3u);
    EXPECT_EQ(Values(SPEED), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Values(LEVEL), (std::vector<float>{5, 6, 7}));
    ASSERT_EQ(ImportRadioavionikaTrolleyRun(run, aprinfo, NewTrip(), true), 3u);
    EXPECT_EQ(Coordinates(), (std::vector<double>{10, 11, 12}));
    // The last measured record now lies at 10.
    EXPECT_EQ(Values(SPEED), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(Values(LEVEL), (std::vector<float>{-7, -6, -5}));
    EXPECT_FLOAT_EQ(Values(KREN).at(0), -0.017453292f);
    EXPECT_FLOAT_EQ(Values(TANGAGE).at(0), 0.034906585f);
    EXPECT_FLOAT_EQ(Values(KURS).at(0), 1.5707963f);
}

// A Радиоавионика run along x (heading 90°) at 0.5 m steps whose left rail lies 1 + 0.1 (x - 30)²
// mm low and to the left, the right rail straight. Over the 3 m window (seven frames) the mean of
// the parabola is 1 + 0.1 ((x - 30)² + 1); the pit chord runs from 2.5 m behind to 14.5 m ahead
// (the nearest frames of 2.7 and 14.3), so the parabola lies 0.1 x 2.5 x 14.5 = 3.625 mm off it
// wherever both chord ends lie in the run: a pit of 3.625 x 0.5. The alignment chord runs from 4 m
// behind to 17.5 m ahead (of 4.1 and 17.4): 0.1 x 4 x 17.5 = 7 mm, an alignment of 7 x -1.
class RadioavionikaGeometryTest : public RunImportTest
{
protected:
    void SetUp() override
    {
        std::vector<std::string> lines;
        for (int i = 0; i <= 120; ++i)
        {
            VRaLine line;
            line.coord = i * 0.5;
            line.verticalLeft = line.lateralLeft = 1 + 0.1 * (line.coord - 30) * (line.coord - 30);
            line.heading = 90;
            lines.push_back(line.Text());
        }
        ASSERT_EQ(ImportRadioavionikaTrolleyRun(Write(lines), aprinfo, NewTrip(), false), 121u);
    }

    float At(std::int32_t code, double x) const
    {
        return dataSet->GetParameter(code).GetItem(static_cast<std::size_t>(x * 2));
    }
};

TEST_F(RadioavionikaGeometryTest, PitsHaveAPositiveFactorAndAlignmentMinusAThousand)
{
    for (double x : {20.0, 30.0, 35.5})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(At(PIT_LEFT, x), 1.8125, 2e-3);
        EXPECT_NEAR(At(RICH_LEFT, x), -7, 4e-3);
        EXPECT_NEAR(At(PIT_RIGHT, x), 0, 1e-3);
        EXPECT_NEAR(At(RICH_RIGHT, x), 0, 1e-3);
    }
    EXPECT_EQ(Values(CURV), std::vector<float>(121, 0.0f));
    for (std::int32_t code : {CURV, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, LATITUDE, LONGITUDE})
        EXPECT_TRUE(dataSet->IsChanged(code)) << code;
    EXPECT_DOUBLE_EQ(dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(0), 55.5);
    EXPECT_FLOAT_EQ(Values(LATITUDE).at(0), 55);
}

TEST_F(RadioavionikaGeometryTest, FramesNearTheEndsKeepZero)
{
    // Pits need 2.7 m behind and 14.3 m ahead, alignment 4.1 m and 17.4 m, in a run of 0 to 60 m.
    for (double x : {0.0, 2.5, 46.0, 60.0})
        EXPECT_EQ(At(PIT_LEFT, x), 0) << x;
    for (double x : {3.0, 45.5})
        EXPECT_NE(At(PIT_LEFT, x), 0) << x;
    for (double x : {0.0, 4.0, 43.0, 60.0})
        EXPECT_EQ(At(RICH_LEFT, x), 0) << x;
    for (double x : {4.5, 42.5})
        EXPECT_NE(At(RICH_LEFT, x), 0) << x;
}

// A trolley run along x (heading 90°) at 0.5 m steps whose pitch, stored negated, is 0.01° per metre
// from x = 30: the path rises as the parabola of half that slope, 8.72665e-5 (x - 30)² m. The pit
// chord (2.5 m behind, 14.5 m ahead) lies 8.72665e-5 x 2.5 x 14.5 = 3.16341 mm above it: the left
// pit is -3.16341 x 0.5, the right one (no roll, so the same path) that times -1; the plan is
// straight.
TEST_F(RunImportTest, TrolleyPitsTakeTheRightRailNegated)
{
    std::vector<std::string> lines;
    for (int i = 0; i <= 120; ++i)
    {
        const double x = i * 0.5;
        lines.push_back(TrolleyLine(x, 0, "0", 1520, 90, 0, -0.01 * (x - 30)));
    }
    ASSERT_EQ(ImportTrolleyRun(Write(lines), aprinfo, NewTrip()), 121u);
    for (std::size_t i : {40u, 60u, 71u})
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Values(PIT_LEFT).at(i), -1.58171, 2e-3);
        EXPECT_NEAR(Values(PIT_RIGHT).at(i), 1.58171, 2e-3);
        EXPECT_NEAR(Values(RICH_LEFT).at(i), 0, 1e-3);
        EXPECT_NEAR(Values(RICH_RIGHT).at(i), 0, 1e-3);
    }
}

TEST(TrolleyMarkBitsTest, KeywordsGiveTheObjectBits)
{
    EXPECT_EQ(TrolleyMarkBits("Strelka"), 0x20);
    EXPECT_EQ(TrolleyMarkBits("Piket"), 0x80);
    EXPECT_EQ(TrolleyMarkBits("Most"), 0x04);
    EXPECT_EQ(TrolleyMarkBits("Vokzal"), 0x10);
    for (const char* other : {"", "0", "strelka", "Piket2", "Мост"})
        EXPECT_EQ(TrolleyMarkBits(other), 0) << other;
}

TEST(ChordDistanceTest, TheChordsDirectionGivesTheSign)
{
    struct VCase
    {
        const char* what;
        VPlanePoint a, b, point;
        double expected;
    };
    const std::vector<VCase> cases = {
        {"level chord, point above", {0, 0}, {17, 0}, {5, 0.002}, 0.002},
        {"level chord, point below", {0, 0}, {17, 0}, {5, -0.002}, -0.002},
        // A chord whose ends differ by a hair gives the same sign as a level one.
        {"almost level chord", {0, 0}, {17, 1e-12}, {5, -0.002}, -0.002},
        {"level chord run backwards", {17, 0}, {0, 0}, {5, 0.002}, -0.002},
        {"sloping chord", {0, 0}, {3, 4}, {4, -3}, -5},
        {"coinciding ends", {1, 1}, {1, 1}, {5, 5}, 0},
    };
    for (const VCase& c : cases)
        EXPECT_NEAR(ChordDistance(c.a, c.b, c.point), c.expected, 1e-12) << c.what;
}

} // namespace
