#include "calclib/lirs/lirskilometers.h"

#include "calclib/lirs/lirsprocessor.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/situation/ratedkm.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const HEADER = "Direction;Way;Km;mn;mk;Npch;Npchu;Npd;Npdb;B_val;ozen;speedogr\r\n";

// The table's bytes from lines written in UTF-8 with CR LF.
std::string Cp1251(const std::string& utf8)
{
    return WStringToCp1251(Utf8ToWString(utf8));
}

// A stored overstep of the type and degree at x, its ends 2 m either side, under the speeds.
VStoredOverstepSpec Overstep(std::uint32_t type, std::uint64_t degree, double x, const VSpeeds& speeds)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.degree = degree;
    spec.coordinate = x;
    spec.speeds = speeds;
    return spec;
}

VStoredOverstepSpec Restricting(std::uint32_t type, double x, const VSpeeds& speeds, const VSpeeds& allowed)
{
    VStoredOverstepSpec spec = Overstep(type, 4, x, speeds);
    spec.restricts = true;
    spec.restriction = allowed;
    return spec;
}

// The oversteps of the rating case under "ГН-617" (points 10, 40, 150, 500 give the grades 5 to
// 2) on the fixture trip over [100, 2100]:
// - km 12: a gauge overstep restricting to 60/40 at 500: 500 points;
// - km 13 up to the division change at 1500: a degree-3 pit at 1200 over [1198, 1204]: 150 points;
// - km 13 after it: six degree-2 gauge oversteps at 160 km/h: 40 points; a restricting one at
//   1900 hidden behind its deletion and one excluded as a failure change nothing;
// - km 14: none: 10 points.
VOverstepAnalysisList RatingOversteps(std::vector<VStoredOverstepSpec> extra = {})
{
    VStoredOverstepSpec pit = Overstep(5, 3, 1200, VSpeeds(160, 90));
    pit.start = 1198;
    pit.end = 1204;
    std::vector<VStoredOverstepSpec> specs = {Restricting(1, 500, VSpeeds(120, 80), VSpeeds(60, 40)), pit};
    for (double x : {1600.0, 1620.0, 1640.0, 1660.0, 1680.0, 1700.0})
        specs.push_back(Overstep(1, 2, x, VSpeeds(160, 90)));
    specs.push_back(Restricting(1, 1900, VSpeeds(160, 90), VSpeeds(25, 25)));
    VStoredOverstepSpec failure = Restricting(1, 1950, VSpeeds(160, 90), VSpeeds(15, 15));
    failure.exclusion = L"Сбой аппаратуры";
    specs.push_back(failure);
    for (const VStoredOverstepSpec& spec : extra)
        specs.push_back(spec);
    VOverstepAnalysisList list = MakeStoredOverstepList(specs);
    for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
        if (entry->GetAbsCoord() == 1900)
        {
            std::wstring log;
            EXPECT_EQ(list.ApplyCorrection(entry->GetHash(), log, CORRECTION_DELETE, 1, 0), L"");
            break;
        }
    return list;
}

// The table of the rating case; `km13` is the line of km 13 up to the division change.
std::string RatingTable(const std::string& km13 = "12345;1;13;0;500;5;2;1;;150;У;-/-\r\n")
{
    return Cp1251(std::string(HEADER) + "12345;1;12;100;1000;5;2;1;;500;Н;60/40\r\n" + km13 +
                  "12345;1;13;500;1001;6;3;4;7;40;Х;-/-\r\n"
                  "12345;1;14;0;99;6;3;4;7;10;О;-/-\r\n");
}

class LirsKilometersTest : public ::testing::Test
{
protected:
    // The fixture trip with the stored oversteps.
    std::wstring WriteTrip(const std::string& name, const VOverstepAnalysisList& oversteps,
                           const VLirsTripSpec& spec = VLirsTripSpec())
    {
        const std::wstring path = Utf8ToWString((folder / name).string());
        WriteLirsTrip(path, spec);
        SaveStoredOversteps(path, oversteps);
        return path;
    }

    // Builds the package of the steps in a work root and an export folder of its own and
    // returns its archive.
    fs::path Export(VLIRS_Processor& processor, const std::vector<VLIRS_Processor::VPackageStep>& steps)
    {
        const fs::path exportFolder = folder / ("export" + std::to_string(++exports));
        fs::create_directories(exportFolder);
        processor.exportFolder = exportFolder.string() + "/";
        processor.workRoot = (folder / ("work" + std::to_string(exports))).string() + "/";
        processor.ExportPackage(L"grk", steps);
        for (const fs::directory_entry& entry : fs::directory_iterator(exportFolder))
            if (entry.path().extension() == ".zip")
                return entry.path();
        ADD_FAILURE() << "no archive";
        return {};
    }

    fs::path ExportKilometers(VLIRS_Processor& processor)
    {
        return Export(processor, {[](VLIRS_Processor& p) {
                          p.WriteKilometers();
                          return true;
                      }});
    }

    // The checker's report on the package of kilometers.csv alone, the table as given.
    std::string CheckKilometers(VLIRS_Processor& processor, const std::string& table)
    {
        const fs::path archive = ExportKilometers(processor);
        return CheckLirsPackage(
            archive, {VLirsExpectedMember("kilometers.csv", table),
                      VLirsExpectedMember("info.xml", ReadBytes(fs::u8path(processor.workFolder) / "info.xml"))});
    }

    VScratchFolder folder;
    int exports = 0;
    // Stored oversteps name their norm document; the rating takes it from them.
    VScopedDetectOption instruction{L"INSTRUCTION", L"ГН-617"};
};

TEST_F(LirsKilometersTest, EveryRatedPartIsALineWithItsScoreGradeAndRestriction)
{
    const std::wstring trip = WriteTrip("trip.t6f", RatingOversteps());
    // The process-wide situation is another way's and stays so.
    const VScopedCurrentSituation current(VSituation(VSituationTestWay::MakeKms()));
    VLIRS_Processor processor(trip, Utf8ToWString(folder.GetPath().string()));
    EXPECT_EQ(CheckKilometers(processor, RatingTable()), "");
    EXPECT_EQ(processor.packageFiles, (std::vector<std::wstring>{L"kilometers.csv", L"info.xml"}));

    EXPECT_TRUE(CurrentSituation().IsLoaded());
    const std::vector<VAprinfoKmRecord> kms = CurrentSituation().GetAprinfo().GetKmList(0, 3000, false);
    ASSERT_EQ(kms.size(), 3u);
    EXPECT_EQ(kms[0].end, 1000);

    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    const VLIRS_FileRecord& file = processor.PackageInfo.files[0];
    EXPECT_EQ(file.name, L"kilometers.csv");
    EXPECT_EQ(file.description, L"Балловая оценка");
    EXPECT_EQ(file.object, L"kilometers");
    const std::vector<std::pair<std::wstring, std::wstring>> columns = {
        {L"Direction", L"Направление/Станция"},
        {L"Way", L"Номер пути"},
        {L"Km", L"Километр"},
        {L"mn", L"Метр начала"},
        {L"mk", L"Метр конца"},
        {L"Npch", L"ПЧ"},
        {L"Npchu", L"ПЧУ"},
        {L"Npd", L"ПД"},
        {L"Npdb", L"ПДБ"},
        {L"B_val", L"Балловая оценка"},
        {L"ozen", L"Качественная оценка"},
        {L"speedogr", L"Уст. скорость"},
    };
    ASSERT_EQ(file.columns.size(), columns.size());
    std::string items;
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        EXPECT_EQ(file.columns[i].name, columns[i].first) << i;
        EXPECT_EQ(file.columns[i].description, columns[i].second) << i;
        const std::string name = WStringToUtf8(columns[i].first);
        items += "        <item name=\"" + name + "\">" + name + "</item>\n";
    }
    const std::string info = ReadBytes(fs::u8path(processor.workFolder) / "info.xml");
    EXPECT_NE(info.find("    <file>\n      <name>kilometers.csv</name>\n      <object desc=\"Балловая оценка\">"
                        "kilometers</object>\n      <attributes>\n" +
                        items + "      </attributes>\n    </file>\n"),
              std::string::npos)
        << info;
}

TEST_F(LirsKilometersTest, AKilometreNotRatedHasNoGrade)
{
    // Under "УТН-436/р" the scores are the oversteps' points, none here; the mark of a kilometre
    // without set speeds leaves km 14 unrated: no grade.
    const VScopedDetectOption document(L"INSTRUCTION", L"УТН-436/р");
    const std::wstring trip = WriteTrip("trip.t6f", MakeStoredOverstepList({Overstep(10080, 0, 2050, VSpeeds())}));
    VLIRS_Processor processor(trip, Utf8ToWString(folder.GetPath().string()));
    const std::string table = Cp1251(std::string(HEADER) + "12345;1;12;100;1000;5;2;1;;0;О;-/-\r\n"
                                                           "12345;1;13;0;500;5;2;1;;0;О;-/-\r\n"
                                                           "12345;1;13;500;1001;6;3;4;7;0;О;-/-\r\n"
                                                           "12345;1;14;0;99;6;3;4;7;0;-;-/-\r\n");
    EXPECT_EQ(CheckKilometers(processor, table), "");
}

TEST_F(LirsKilometersTest, OverstepsTouchingACrossoverAreExcludedByTheTableItself)
{
    // The pit at 1200 reaches from 1198 to 1204 into the crossover over frames 4412 to 4440
    // (1203 to 1210): excluded, though its centre lies outside the part the rating leaves out.
    VLirsTripSpec spec;
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{4412, 4440, VSideway::CROSSOVER}});
    const std::wstring trip = WriteTrip("sideways.t6f", RatingOversteps(), spec);
    VLIRS_Processor processor(trip, Utf8ToWString(folder.GetPath().string()));
    ASSERT_TRUE(processor.sidewaysLoaded);
    const std::string table = RatingTable("12345;1;13;0;500;5;2;1;;10;О;-/-\r\n");
    EXPECT_EQ(CheckKilometers(processor, table), "");
    // The loaded list keeps the exclusion; a second table is the same.
    bool found = false;
    for (const VOverstepAnalysisList::VEntry& entry : processor.dataSet->GetOverstepAnalysis().GetEntries())
        if (entry->GetAbsCoord() == 1200)
        {
            found = true;
            EXPECT_EQ(entry->GetExclReason(), L"Съезд на боковой путь");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(CheckKilometers(processor, table), "");
}

TEST_F(LirsKilometersTest, TheTableIsTheSameWhetherOrNotTheDeviationTableWasWrittenFirst)
{
    // The crossover case, once with deviations.csv written before in the same package.
    VLirsTripSpec spec;
    spec.trip.recordBlocks[131] = LirsSideTrackBlock({{4412, 4440, VSideway::CROSSOVER}});
    const std::wstring trip = WriteTrip("sideways.t6f", RatingOversteps(), spec);
    const std::string table = RatingTable("12345;1;13;0;500;5;2;1;;10;О;-/-\r\n");
    VLIRS_Processor alone(trip, Utf8ToWString(folder.GetPath().string()));
    EXPECT_EQ(CheckKilometers(alone, table), "");

    VLIRS_Processor after(trip, Utf8ToWString(folder.GetPath().string()));
    const fs::path archive = Export(after, {[](VLIRS_Processor& p) {
                                                p.WriteDeviations();
                                                return true;
                                            },
                                            [](VLIRS_Processor& p) {
                                                p.WriteKilometers();
                                                return true;
                                            }});
    const fs::path work = fs::u8path(after.workFolder);
    EXPECT_EQ(CheckLirsPackage(archive, {VLirsExpectedMember("deviations.csv", ReadBytes(work / "deviations.csv")),
                                         VLirsExpectedMember("kilometers.csv", table),
                                         VLirsExpectedMember("info.xml", ReadBytes(work / "info.xml"))}),
              "");
}

TEST(LirsRatedMetres, AKilometreCountedDownwardsEndsBelowItsStart)
{
    // The rating lists only the kilometres counted along the coordinate, so the table meets the
    // other ones only by their rated parts: km 12 over [0, 1000) rated over [100, 600].
    struct VCase
    {
        float length;
        float startMetre;
        float mn;
        float mk;
    };
    for (const VCase& c : {VCase{1000, 0, 100, 600}, VCase{1000, 5, 105, 605}, VCase{-1000, 0, 900, 400}})
    {
        VAprinfoKmRecord km(12, 0, 1000);
        km.len = c.length;
        km.start_m = c.startMetre;
        VAprinfo aprinfo = VSituationTestWay::MakeKms();
        aprinfo.SetKmList({km});
        const VSituation situation(aprinfo);
        VAprinfoDistRecord distance;
        distance.base = 100;
        distance.end = 600;
        distance.pchCode = L"5";
        const VRatedKm rated(km, distance, situation, INSTRUCTION_GN617);
        EXPECT_EQ(GetLirsRatedMetres(rated), std::make_pair(c.mn, c.mk)) << c.length << " " << c.startMetre;
    }
}

TEST_F(LirsKilometersTest, ATripBeyondTheKilometresGivesTheHeaderAloneRegistered)
{
    VLirsTripSpec spec;
    spec.trip.startCoordinate = 3100;
    spec.trip.length = 300;
    const std::wstring trip = WriteTrip("beyond.t6f", MakeStoredOverstepList({}), spec);
    VLIRS_Processor processor(trip, Utf8ToWString(folder.GetPath().string()));
    EXPECT_EQ(CheckKilometers(processor, HEADER), "");
    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    EXPECT_EQ(processor.PackageInfo.files[0].columns.size(), 12u);
}

TEST_F(LirsKilometersTest, ATripWhoseOverstepsDoNotLoadGivesTheHeaderAloneAndAnError)
{
    // No stored oversteps at all: every kilometre would otherwise be rated 10 points, "О".
    const std::wstring trip = Utf8ToWString((folder / "nooversteps.t6f").string());
    WriteLirsTrip(trip, VLirsTripSpec());
    VLIRS_Processor processor(trip, Utf8ToWString(folder.GetPath().string()));
    const VDebugLogCapture log;
    EXPECT_EQ(CheckKilometers(processor, HEADER), "");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"Балловая оценка не выгружена: не удалось загрузить отступления"});
    ASSERT_EQ(processor.PackageInfo.files.size(), 1u);
    EXPECT_EQ(processor.PackageInfo.files[0].columns.size(), 12u);
}

} // namespace
