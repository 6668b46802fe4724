/*
 * Tests the writers of the ballast tables one at a time, calling them directly on a processor and
 * comparing the bytes and the package records they leave. The fixture writes a trip into a scratch
 * folder, opens it and points the processor at a folder for the tables. Plant puts oversteps with
 * known values straight into the data set's lists, so nothing has to be detected first. Only
 * balastwsbp.csv takes rows from these lists; the other five tables hold a header alone. Expected
 * rows are spelled in UTF-8 and turned into CP1251, the encoding of the tables, before the
 * comparison.
 */
#include "calclib/lirs/lirsballast.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A shoulder-width overstep over [start, end] (whole metres) with the values the test plants:
// 120/80 set speeds and no restriction, value 250, norma 400, degree 2, the left thread.
class VPlantedArmOverstep : public VBallastArmOverstep
{
public:
    // The two points carry 250 and 260, and the rows show 250 as the value. Each setter below
    // returns the object, so a test names only what it varies, as in
    // Plant(...).Thread(1).Value(300, 400).
    VPlantedArmOverstep(double first, double last, std::int32_t armSide, const VAprinfo& aprinfo)
        : VBallastArmOverstep(VExcess({VPoint(first, 250), VPoint(last, 260)}, {}), armSide, aprinfo)
    {
        norma = 400;
        degree = 2;
        // A restriction equal to the set speeds counts as none and leaves Vogr empty.
        // Restrict(VSpeeds(60, 40)) makes HasRestriction true and puts 60/40 there.
        speeds = restriction = VSpeeds(120, 80);
        // 0 lies outside the radii that are written, so the Radius column stays empty until
        // Radius() sets another value.
        passportRadius = 0;
        // SideOutR shows -1 as "лев" and 1 as "пр"; 0 names no thread, leaves the column empty and
        // is logged as an error.
        thread = -1;
    }
    VPlantedArmOverstep& Thread(std::int32_t value)
    {
        thread = value;
        return *this;
    }
    VPlantedArmOverstep& Radius(double value)
    {
        passportRadius = value;
        return *this;
    }
    VPlantedArmOverstep& Restrict(const VSpeeds& value)
    {
        restriction = value;
        return *this;
    }
    VPlantedArmOverstep& Value(double shoulder, double norm)
    {
        value = shoulder;
        norma = norm;
        return *this;
    }
    // The overstep's own coordinate away from its middle, as a detector puts it at the worst frame.
    VPlantedArmOverstep& At(double coordinate)
    {
        // Moves km_min and m_min of the row. The start, the end, the middle and the GPS fields
        // keep their values.
        absCoord = coordinate;
        return *this;
    }
};

class LirsBallastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tripPath = Utf8ToWString((folder / "trip.t6f").string());
        WriteLirsTrip(tripPath);
        // The trip must be on disk before this point, as the processor is built from its path.
        processor = std::make_unique<VLIRS_Processor>(tripPath, Utf8ToWString(folder.GetPath().string()));
        // The table writers do not create their folder: with a missing one they throw, which two
        // tests below rely on.
        fs::create_directories(folder / "package");
        processor->workFolder = (folder / "package").string() + "/";
    }

    // The reference stays valid after the local pointer is gone because the list shares ownership
    // of the overstep. Changes chained onto it therefore reach the table, as long as they come
    // before the writer runs.
    VPlantedArmOverstep& Plant(std::int32_t code, double first, double last)
    {
        const auto overstep = boost::make_shared<VPlantedArmOverstep>(first, last, code == BALLAST_ARM_LEFT_OVERSTEPS ? -1 : 1,
                                                                      processor->dataSet->GetAprinfo());
        VOverstepList& list = processor->dataSet->GetOverstepList(code);
        list.Add(overstep);
        list.SetLoaded();
        return *overstep;
    }

    std::string Table(const std::string& name) const { return ReadBytes(folder / "package" / name); }

    // The GPS fields of the frame, as the trip's frame every 0.25 m from 100 m gives them.
    std::string GpsOf(std::size_t frame) const
    {
        // The frame is (x - 100) / 0.25, so 1500 m gives 5600. Rows carry the GPS point of the
        // overstep's start.
        return WStringToCp1251(FormatLatLonAlt(processor->dataSet->GetGpsPointAt(frame), false));
    }

    // The result points into the processor's own records and is null for an unknown name, so
    // callers assert on it before reading its fields.
    const VLIRS_FileRecord* Registered(const std::wstring& name) const
    {
        for (const VLIRS_FileRecord& file : processor->PackageInfo.files)
            if (file.name == name)
                return &file;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the processor goes before the folder that holds
    // its trip.
    VScratchFolder folder;
    std::wstring tripPath;
    std::unique_ptr<VLIRS_Processor> processor;
};

// 23 columns, with Radius at index 18 and SideOutR at 19. The line end is included here, while the
// headers of the cases below get theirs at the comparison.
const char* const WSBP_HEADER = "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;Side;LenWSBP;value;"
                                "norma;nominal_nas;degree;count_pr;Vogr;Radius;SideOutR;Lat;Lon;Alt\r\n";

struct VHeaderOnlyCase
{
    // Called through processor.get(), as unique_ptr has no ->* operator of its own.
    void (VLIRS_Processor::*writer)();
    const wchar_t* file;
    const char* header;
    std::size_t columns;
};

TEST_F(LirsBallastTest, HeaderOnlyTablesHoldTheirHeaderAloneAndRegisterEmptyDescriptions)
{
    // Oversteps in the lists change nothing in these tables.
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210);
    const VHeaderOnlyCase cases[] = {
        {&VLIRS_Processor::WriteBalastHg, L"balasthg.csv",
         "Direction;Way;km_beg;m_beg;km_end;m_end;km_max;m_max;km_avg;m_avg;Side;LenHGL;value;norma;nominal_nas;H;"
         "degree;count_pr;Vogr;Lat;Lon;Alt",
         22},
        {&VLIRS_Processor::WriteBalastWbp, L"balastwbp.csv",
         "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;Side;LenWBP;value;norma;nominal_nas;"
         "degree;count_pr;Vogr;Lat;Lon;Alt",
         21},
        {&VLIRS_Processor::WriteBalastWs, L"balastws.csv",
         "Direction;Way;km_beg;m_beg;km_end;m_end;km_min;m_min;km_avg;m_avg;Side;LenWS;value;norma;nominal_nas;"
         "degree;count_pr;Vogr;Lat;Lon;Alt",
         21},
        {&VLIRS_Processor::WriteNotGbrPl, L"notgbrpl.csv",
         "Direction;Way;km_beg;m_beg;km_end;m_end;km_max;m_max;km_avg;m_avg;value;LenNGb;NameNGb;TypNGb;Side;"
         "GrzDist;VertDist;OsDist;NGrzDistPr;NVertDistPr;NOsDistPr;NGrzDistKr;NVertDistKr;NOsDistKr;FHKP;NHKP;"
         "ImpGBR;Degree;count_pr;Vogr;NeigWay;Radius;OutIn;Height;Leng1;Leng2;Leng3;Leng4;Depart;ZoneNG;Lat;Lon;Alt",
         43},
        {&VLIRS_Processor::WritePereezd, L"pereezd.csv",
         "Direction;Way;km;m;MinWN;MinHN;WCarWay;AngCarWay;HNRL;HNRR;HNRC;RUrGR;Lat;Lon;Alt", 15},
    };
    // All cases share one processor, so its file list grows by one name per writer: back() is the
    // latest one and the total after the loop is 5.
    for (const VHeaderOnlyCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.file));
        (processor.get()->*c.writer)();
        EXPECT_EQ(Table(WStringToUtf8(c.file)), std::string(c.header) + "\r\n");
        EXPECT_EQ(processor->packageFiles.back(), c.file);
        const VLIRS_FileRecord* record = Registered(c.file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->description, L"");
        const std::wstring name = c.file;
        // The object is the file name without its four-character extension: balasthg.csv gives
        // balasthg.
        EXPECT_EQ(record->object, name.substr(0, name.size() - 4));
        ASSERT_EQ(record->columns.size(), c.columns);
        // Covers the columns before Lat, Lon and Alt, which is 0 to 18 of the 22 in balasthg.csv.
        // Those carry no description, while the coordinates do.
        for (std::size_t i = 0; i + 3 < c.columns; ++i)
            EXPECT_EQ(record->columns[i].description, L"") << i;
        EXPECT_EQ(record->columns[c.columns - 3].name, L"Lat");
        EXPECT_EQ(record->columns[c.columns - 3].description, L"Широта");
        EXPECT_EQ(record->columns[c.columns - 1].name, L"Alt");
        EXPECT_EQ(record->columns[c.columns - 1].description, L"Высота");
    }
    EXPECT_EQ(processor->packageFiles.size(), 5u);
}

TEST_F(LirsBallastTest, AHeaderOnlyTableThatCannotBeMadeThrowsAndRegistersNothing)
{
    // This folder is never created, so the table cannot be opened in it.
    processor->workFolder = (folder / "missing").string() + "/";
    try
    {
        processor->WritePereezd();
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Ошибка");
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл pereezd.csv");
    }
    // A failed table leaves no name behind in either list, so the package does not announce a file
    // that does not exist.
    EXPECT_TRUE(processor->packageFiles.empty());
    EXPECT_TRUE(processor->PackageInfo.files.empty());
}

TEST_F(LirsBallastTest, ShoulderWidthRowsListTheLeftSideFirstAndLeaveOutExcludedOnes)
{
    // Km 13 runs from 999.9: 1200 is km 13 200 m (200.1), 1205 is 205 m, 1210 is 210 m.
    Plant(BALLAST_ARM_RIGHT_OVERSTEPS, 1500, 1503).Thread(1).Value(300, 400);
    // The right overstep is planted first, yet its row comes last. Within the left list the rows
    // keep the order of planting, not of the coordinate: 1200 stands before 1100.
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210);
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1300, 1301).Exclude(L"проверка");
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1100, 1102).Value(311, 350);
    // Side 0 writes both sides, -1 the left and 1 the right. The middle of [1500, 1503] is 1501.5,
    // or 501.6 m in km 13, and is written as 502; LenWSBP is the extent, 1503 - 1500 = 3.00.
    processor->WriteBalastWsbp(0);
    // Frames every 0.25 m from 100 m: 1200 is frame 4400, 1100 frame 4000, 1500 frame 5600.
    const std::string expected = std::string(WSBP_HEADER) +
                                 "12345;1;13;200;13;210;13;205;13;205;слева;10.00;250;400;;2;1;;;лев;" + GpsOf(4400) +
                                 "\r\n" + "12345;1;13;100;13;102;13;101;13;101;слева;2.00;311;350;;2;1;;;лев;" +
                                 GpsOf(4000) + "\r\n" +
                                 "12345;1;13;500;13;503;13;502;13;502;справа;3.00;300;400;;2;1;;;пр;" + GpsOf(5600) +
                                 "\r\n";
    EXPECT_EQ(Table("balastwsbp.csv"), WStringToCp1251(Utf8ToWString(expected)));
    const VLIRS_FileRecord* record = Registered(L"balastwsbp.csv");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->description, L"Нарушения ширины плеча балластной призмы");
    EXPECT_EQ(record->object, L"balastwsbp");
    ASSERT_EQ(record->columns.size(), 23u);
    EXPECT_EQ(record->columns[19].name, L"SideOutR");
    EXPECT_EQ(record->columns[19].description, L"");
    EXPECT_EQ(record->columns[20].description, L"Широта");
}

TEST_F(LirsBallastTest, TheMinimumPlaceIsTheOverstepsOwnCoordinateAndTheAveragePlaceItsMiddle)
{
    // Km 13 runs from 999.9: 1202 is km 13 202 m (202.1), the middle 1205 is 205 m.
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210).At(1202);
    processor->WriteBalastWsbp(-1);
    // The GPS fields still belong to frame 4400, the start at 1200, and not to 1202, which is
    // frame 4408.
    const std::string expected = std::string(WSBP_HEADER) +
                                 "12345;1;13;200;13;210;13;202;13;205;слева;10.00;250;400;;2;1;;;лев;" + GpsOf(4400) +
                                 "\r\n";
    EXPECT_EQ(Table("balastwsbp.csv"), WStringToCp1251(Utf8ToWString(expected)));
}

TEST_F(LirsBallastTest, RadiusIsWrittenOnlyForAValidPassportRadius)
{
    struct VCase
    {
        double radius;
        const char* text;
    };
    // Probes both ends of the range: 1 is written but 0.5 is not, 49999.4 is written but 50000 is
    // not. A radius inside it is rounded to whole metres; one outside leaves the field empty and
    // keeps the row.
    const VCase cases[] = {{0.5, ""}, {1, "1"}, {650.4, "650"}, {49999.4, "49999"}, {50000, ""}};
    double x = 1100;
    for (const VCase& c : cases)
    {
        Plant(BALLAST_ARM_LEFT_OVERSTEPS, x, x + 1).Radius(c.radius);
        x += 100;
    }
    processor->WriteBalastWsbp(-1);
    const std::string table = Table("balastwsbp.csv");
    std::vector<std::string> radii;
    // Starts behind the header line and takes one row per pass.
    for (std::size_t begin = table.find("\r\n") + 2; begin < table.size();)
    {
        const std::size_t end = table.find("\r\n", begin);
        const std::string line = table.substr(begin, end - begin);
        std::vector<std::string> fields;
        for (std::size_t from = 0;;)
        {
            const std::size_t semicolon = line.find(';', from);
            // Behind the last semicolon the position is npos and the length becomes huge, which
            // substr cuts to the rest of the line. Empty fields are kept, so the column indices
            // hold.
            fields.push_back(line.substr(from, semicolon - from));
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
        EXPECT_EQ(fields.size(), 23u);
        radii.push_back(fields.at(18));
        begin = end + 2;
    }
    EXPECT_EQ(radii, (std::vector<std::string>{"", "1", "650", "49999", ""}));
}

TEST_F(LirsBallastTest, VogrCarriesTheRestrictionSpeedsOnlyWhereTheOverstepRestricts)
{
    const VPlantedArmOverstep& restricted = Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210).Restrict(VSpeeds(60, 40));
    ASSERT_TRUE(restricted.HasRestriction());
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1300, 1310);
    processor->WriteBalastWsbp(-1);
    const std::string expected = std::string(WSBP_HEADER) +
                                 "12345;1;13;200;13;210;13;205;13;205;слева;10.00;250;400;;2;1;60/40;;лев;" +
                                 GpsOf(4400) + "\r\n" +
                                 "12345;1;13;300;13;310;13;305;13;305;слева;10.00;250;400;;2;1;;;лев;" + GpsOf(4800) +
                                 "\r\n";
    EXPECT_EQ(Table("balastwsbp.csv"), WStringToCp1251(Utf8ToWString(expected)));
}

TEST_F(LirsBallastTest, AnUndefinedThreadLeavesSideOutREmptyAndIsLoggedWithTheMetre)
{
    // Captures from here on, so it must exist before the writer runs.
    const VDebugLogCapture log;
    Plant(BALLAST_ARM_RIGHT_OVERSTEPS, 1200, 1210).Thread(0);
    processor->WriteBalastWsbp(1);
    const std::string expected = std::string(WSBP_HEADER) +
                                 "12345;1;13;200;13;210;13;205;13;205;справа;10.00;250;400;;2;1;;;;" + GpsOf(4400) +
                                 "\r\n";
    EXPECT_EQ(Table("balastwsbp.csv"), WStringToCp1251(Utf8ToWString(expected)));
    // 205 is the metre of the middle within km 13: 1205 - 999.9 = 205.1. The row is written
    // despite the error.
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR,
                        L"Неопределенная рихтовочная нить у отступления ширины плеча балластной призмы 205"));
}

TEST_F(LirsBallastTest, AnEmptyLeftListUnderBothSidesIsWarnedAndTheRightRowsStay)
{
    const VDebugLogCapture log;
    // The list is loaded but has no oversteps, which is what the warning is about.
    processor->dataSet->GetOverstepList(BALLAST_ARM_LEFT_OVERSTEPS).SetLoaded();
    Plant(BALLAST_ARM_RIGHT_OVERSTEPS, 1200, 1210).Thread(1);
    processor->WriteBalastWsbp(0);
    const std::string expected = std::string(WSBP_HEADER) +
                                 "12345;1;13;200;13;210;13;205;13;205;справа;10.00;250;400;;2;1;;;пр;" + GpsOf(4400) +
                                 "\r\n";
    EXPECT_EQ(Table("balastwsbp.csv"), WStringToCp1251(Utf8ToWString(expected)));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN,
                        L"В файле T6F отсутствуют отступления ширины плеча балластной призмы слева"));
    EXPECT_FALSE(log.Has(LOG_LEVEL_WARN,
                         L"В файле T6F отсутствуют отступления ширины плеча балластной призмы справа"));
}

TEST_F(LirsBallastTest, TheRowWriterRefusesAnUndefinedSide)
{
    const VDebugLogCapture log;
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210);
    VLIRS_CSV table(processor->PackageInfo, processor->packageFiles, processor->workFolder, L"side.csv");
    // Side 0 means both sides to WriteBalastWsbp, but the row writer handles one list at a time
    // and accepts only a definite side. It logs the error and adds no text to the table.
    BalastWsbpCSV(*processor, table, processor->dataSet->GetOverstepList(BALLAST_ARM_LEFT_OVERSTEPS), 0);
    EXPECT_EQ(table.str(), L"");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"BalastWsbpCSV: SIDE_UNDEFINED"));
}

TEST_F(LirsBallastTest, AShoulderTableThatCannotBeMadeThrowsAndRegistersNothing)
{
    // A valid overstep is planted, so the missing folder is what makes the writer fail.
    Plant(BALLAST_ARM_LEFT_OVERSTEPS, 1200, 1210);
    processor->workFolder = (folder / "missing").string() + "/";
    try
    {
        processor->WriteBalastWsbp(-1);
        ADD_FAILURE() << "no exception";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetDetails(), L"Не удалось создать файл balastwsbp.csv");
    }
    EXPECT_TRUE(processor->packageFiles.empty());
    EXPECT_TRUE(processor->PackageInfo.files.empty());
}

} // namespace
