/*
 * Runs the "telm" and "prof" exports of VLIRS_Processor on small made-up trips and compares the
 * resulting archives with expected tables. A test adjusts the trip description and calls Open,
 * which writes the trip, lets a callback store gap, beacon, sleeper or joint lists in it, and
 * opens the processor. After the export, Archive finds the package, Table reads a work file, and
 * the collected message boxes and log lines show what was reported as missing. The profile fixture
 * builds on the first one and adds a designed profile.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/settings/packetsaltwords.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/lirspackagecheck.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

const char* const SALT_WORD = "testsalt";

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWString(path.string());
}

// The bytes of a table of the text.
std::string Cp1251(const std::string& text)
{
    // Tables are compared byte for byte, so expected text with Cyrillic side names has to be
    // converted to their encoding first.
    return WStringToCp1251(Utf8ToWString(text));
}

// Frames lie 0.25 m apart from coordinate 100, and 0.5 is added to round to the nearest: 150 gives
// frame 200. Coordinates below 100 have no frame.
std::size_t FrameAt(double x)
{
    return static_cast<std::size_t>((x - 100) / 0.25 + 0.5);
}

// The order matters: change spec first, then Open, then export, and only then use Archive or
// Table. A change to spec after Open has no effect on the trip already written.
class LirsTelmPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same word in all five places, so the expected password does not depend on which
        // place is used.
        SetPacketSaltWords(std::string(SALT_WORD) + ";" + SALT_WORD + ";" + SALT_WORD + ";" + SALT_WORD + ";" +
                           SALT_WORD);
        // Without the satellite channels every row ends with "0;0;0".
        std::vector<std::int32_t>& codes = spec.trip.codes;
        for (std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
            codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
        // The distance counter the sleeper rows are built with.
        codes.push_back(DPP);
        exportFolder = folder / "export";
        fs::create_directories(exportFolder);
    }

    // Writes the trip `spec` describes, then stores what `store` puts into its data set as the import
    // tools save their lists, and opens the processor on it.
    VLIRS_Processor& Open(const std::function<void(VDataSet&, std::size_t)>& store = {})
    {
        const std::wstring trip = Wide(folder / "trip.t6f");
        WriteLirsTrip(trip, spec);
        if (store)
        {
            VDataSet dataSet;
            dataSet.Open(VFileName(trip), 2);
            // The coordinates are loaded for their count, the number of frames that the stored
            // lists are assigned with.
            EXPECT_TRUE(dataSet.Load(ABS_COORD));
            // The callback works on a separate data set that is saved and destroyed before the
            // processor opens the file, so the processor sees just what was stored on disk.
            store(dataSet, dataSet.GetAbsCoord().GetCount());
            EXPECT_TRUE(dataSet.Save()) << WStringToUtf8(dataSet.GetLastError());
        }
        // Replaces an earlier processor, so references returned by previous calls to Open are no
        // longer valid.
        processor = std::make_unique<VLIRS_Processor>(trip, Wide(exportFolder));
        processor->workRoot = (folder / "work").string() + "/";
        // Message boxes are collected as "caption: text", so tests can count them and check the
        // caption.
        processor->SetMessageSink(
            [this](const std::wstring& caption, const std::wstring& text) { boxes.push_back(caption + L": " + text); });
        return *processor;
    }

    // Finds a package by its kind between underscores in the file name and returns the first
    // match. Without one it gives a path that does not exist.
    fs::path Archive(const std::string& kind) const
    {
        for (const auto& entry : fs::directory_iterator(exportFolder))
            if (entry.path().filename().string().find("_" + kind + "_") != std::string::npos)
                return entry.path();
        return exportFolder / "none.zip";
    }
    // Raw bytes of a table left in the work folder, usable once an export has run.
    std::string Table(const std::string& name) const { return ReadBytes(fs::u8path(processor->workFolder) / name); }

    VScratchFolder folder;
    VLirsTripSpec spec;
    fs::path exportFolder;
    std::unique_ptr<VLIRS_Processor> processor;
    std::vector<std::wstring> boxes;
};

void StoreGaps(VDataSet& dataSet, std::size_t frames, std::int32_t code, const std::vector<VZazor>& gaps)
{
    // The list is assigned, flagged as loaded and then marked as changed, so that the Save in Open
    // has it to write.
    dataSet.GetZazorList(code).Assign(gaps, frames);
    dataSet.SetLoaded(code);
    dataSet.MarkChanged(code);
}

void StoreShifts(VDataSet& dataSet, std::size_t frames, std::int32_t code, const std::vector<VUgon>& shifts)
{
    dataSet.GetUgonList(code).Assign(shifts, frames);
    dataSet.SetLoaded(code);
    dataSet.MarkChanged(code);
}

const char* const ZAZOR_HEADER = "Direction;Way;Km;M;sm;thread;Norm;Zaz;Tmp;spgOgr;Img;Lat;Lon;Alt\r\n";
// The fixture way: km 12 from 0 (metre = coordinate below 999.9), set speeds 120/80 there.
const char* const LEFT_GAP_ROW = "12345;1;12;150;0;Левая;25;12;;120/80;;0;0;0\r\n";
// Coordinate 450 is frame 1400 and metre 450 of km 12. The 5 is the stored gap, and the closing
// zeros stand where the satellite position would be.
const char* const RIGHT_GAP_ROW = "12345;1;12;450;0;Правая;25;5;;120/80;;0;0;0\r\n";
// The stored shift of 2.5 is written rounded, as 3.
const char* const BEACONS_TABLE = "Direction;Way;km;m;Val;Thread;Lat;Lon;Alt\r\n12345;1;12;600;3;Левая;0;0;0\r\n";

// The flags leave out the gaps of one side or both. Beacons, sleepers and ballast are stored in
// any case, so their tables are expected in each test that uses this.
void StoreTelmLists(VDataSet& dataSet, std::size_t frames, bool left, bool right)
{
    if (left)
        StoreGaps(dataSet, frames, ZAZOR_LEFT, {VZazor(FrameAt(150), 12, false)});
    if (right)
        StoreGaps(dataSet, frames, ZAZOR_RIGHT, {VZazor(FrameAt(450), 5, false)});
    StoreShifts(dataSet, frames, BEACONS_LEFT, {VUgon{FrameAt(600), 2.5f, false}});
    // Three sleeper marks give the sleeper of the middle one, with the right shoulder measured.
    StoreShifts(dataSet, frames, SLEEPERS,
                {VUgon{FrameAt(299.5), 0, false}, VUgon{FrameAt(300.25), 0, false}, VUgon{FrameAt(301), 0, false}});
    // A constant 420.4 along the whole trip, written as 420. The left shoulder is not stored, and
    // its column is expected to show 600.
    dataSet.CreateMeasured(BALLAST_ARM_RIGHT, frames, 420.4f);
    dataSet.MarkChanged(BALLAST_ARM_RIGHT);
}

TEST_F(LirsTelmPackageTest, TheTelmPackageHoldsItsTablesInOrderAndReadsTheSourcesAgain)
{
    VLIRS_Processor& telm =
        Open([](VDataSet& dataSet, std::size_t frames) { StoreTelmLists(dataSet, frames, true, true); });
    // Cleared so that the checks after the export prove that the gap sources were chosen again,
    // not kept from opening.
    telm.zazorCodeLeft = telm.zazorCodeRight = 0;
    telm.ExportTelm();
    EXPECT_EQ(telm.zazorCodeLeft, ZAZOR_LEFT);
    EXPECT_EQ(telm.zazorCodeRight, ZAZOR_RIGHT);
    EXPECT_TRUE(boxes.empty());
    // The order of members is part of the check. AnyBytes asks only that a member is there, and
    // the wear and sleeper tables are looked at separately below.
    const std::vector<VLirsExpectedMember> members = {
        VLirsExpectedMember("s_zazor.csv", Cp1251(std::string(ZAZOR_HEADER) + LEFT_GAP_ROW + RIGHT_GAP_ROW)),
        VLirsExpectedMember::AnyBytes("urran_wm2.csv"), VLirsExpectedMember::AnyBytes("urran_sleepers.csv"),
        VLirsExpectedMember("beacons.csv", Cp1251(BEACONS_TABLE)), VLirsExpectedMember::AnyBytes("info.xml")};
    EXPECT_EQ(CheckLirsPackage(Archive("telm"), members), "");
    // The first 57 characters are the heading with its line end.
    EXPECT_EQ(Table("urran_wm2.csv").substr(0, 57), "Direction;Way;km;m;Pir_l;Pir_r;N_shab;speed;Lat;Lon;Alt\r\n");
    // Marks at 299.5, 300.25 and 301 give one row, for the middle one: metre 300 and 25 cm.
    EXPECT_EQ(Table("urran_sleepers.csv"), "Direction;Way;Km;M;sm;Zap_shpal1;Zap_shpal2;Ball_l;Ball_r;Zshp\r\n"
                                           "12345;1;12;300;25;250;250;600;420;0.0\r\n");
    // The parameters of the tables are let go again (the data set keeps imported shift lists).
    for (std::int32_t code : {ZAZOR_LEFT, ZAZOR_RIGHT, RA_RAILGAP, DIFF_WIDTH, SPEED, SLEEPER_LIST})
        EXPECT_FALSE(telm.dataSet->IsLoaded(code)) << code;

    telm.SetEncryption(true);
    // The same processor exports a second time after letting its parameters go, so equal tables
    // also show that the sources are loaded afresh.
    telm.ExportTelm();
    // The password is derived from details of the trip, the package kind and the salt word, so it
    // has to be worked out for "telm" here.
    const std::string password = LirsReceiverPassword({"12345", "17", "telm", "2024-03-05", SALT_WORD});
    EXPECT_EQ(CheckLirsPackage(Archive("telm"), members, password), "");
}

TEST_F(LirsTelmPackageTest, WithoutTheLeftGapsOnlyTheRightSideIsWritten)
{
    VLIRS_Processor& telm =
        Open([](VDataSet& dataSet, std::size_t frames) { StoreTelmLists(dataSet, frames, false, true); });
    const VDebugLogCapture log;
    telm.ExportTelm();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests whether the text starts with the caption.
    EXPECT_EQ(boxes[0].rfind(L"Ошибка: ", 0), 0u);
    EXPECT_TRUE(log.Contains(L"В файле T6F отсутствуют левые зазоры " + GetParameterTitle(ZAZOR_LEFT)));
    // A list that is absent is reported as absent, without a count of skipped gaps for it.
    EXPECT_FALSE(log.Contains(L"Пропущено левых зазоров 0 из 0"));
    EXPECT_EQ(CheckLirsPackage(Archive("telm"),
                               {VLirsExpectedMember("s_zazor.csv", Cp1251(std::string(ZAZOR_HEADER) + RIGHT_GAP_ROW)),
                                VLirsExpectedMember::AnyBytes("urran_wm2.csv"),
                                VLirsExpectedMember::AnyBytes("urran_sleepers.csv"),
                                VLirsExpectedMember("beacons.csv", Cp1251(BEACONS_TABLE)),
                                VLirsExpectedMember::AnyBytes("info.xml")}),
              "");
}

TEST_F(LirsTelmPackageTest, WithoutAnyGapsThereIsNoGapTable)
{
    VLIRS_Processor& telm =
        Open([](VDataSet& dataSet, std::size_t frames) { StoreTelmLists(dataSet, frames, false, false); });
    const VDebugLogCapture log;
    telm.ExportTelm();
    // One box for each missing side. With neither side there is no s_zazor.csv at all, not even
    // one with a heading alone.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(log.Contains(L"В файле T6F отсутствуют правые зазоры " + GetParameterTitle(ZAZOR_RIGHT)));
    EXPECT_EQ(CheckLirsPackage(Archive("telm"), {VLirsExpectedMember::AnyBytes("urran_wm2.csv"),
                                                 VLirsExpectedMember::AnyBytes("urran_sleepers.csv"),
                                                 VLirsExpectedMember("beacons.csv", Cp1251(BEACONS_TABLE)),
                                                 VLirsExpectedMember::AnyBytes("info.xml")}),
              "");
}

// The joints of the other system: a left one at 200, a right one at 210 and a left one at 300.
void StoreRaLists(VDataSet& dataSet, std::size_t frames, bool joints)
{
    // Same places and sizes as the ordinary gaps, stored under the other system's codes, so the
    // same two rows of s_zazor.csv are expected.
    StoreGaps(dataSet, frames, RA_ZAZOR_LEFT, {VZazor(FrameAt(150), 12, false)});
    StoreGaps(dataSet, frames, RA_ZAZOR_RIGHT, {VZazor(FrameAt(450), 5, false)});
    if (!joints)
        return;
    std::vector<VRaRailgap> records;
    for (const auto& [x, left] : {std::pair{200.0, true}, std::pair{210.0, false}, std::pair{300.0, true}})
    {
        VRaRailgap record;
        record.SetFrameIndex(FrameAt(x));
        record.SetLeft(left);
        record.SetTemp(25);
        // The text contains the column separator, so the table has to put it in quotes.
        record.SetString(L"stpros", L"1;2");
        records.push_back(record);
    }
    dataSet.GetRaRailgaps().Assign(records, frames);
    dataSet.SetLoaded(RA_RAILGAP);
    dataSet.MarkChanged(RA_RAILGAP);
}

TEST_F(LirsTelmPackageTest, TheOtherSystemsJointsAreWrittenOnlyWhenAskedForAndStored)
{
    // Only the left joints are expected. Their gapid is the position in the stored list, so the
    // right joint at 210 leaves a hole between 0 and 2.
    const std::string joints =
        "gapid;gaptype;nakltype;temp;left;speedlimit;km;m;stpros;pros;zazor;vstup;gstup;smatie;nakl;bolt;viplesk;"
        "skrepl;podkl;shpal;epur;ballast;sneg;diffelasticity;pic;Lat;Lon;Alt\r\n"
        "0;;;25;1;120/80;12;200;\"1;2\";;;;;;;;;;;;;;;;;0;0;0\r\n"
        "2;;;25;1;120/80;12;300;\"1;2\";;;;;;;;;;;;;;;;;0;0;0\r\n";
    // One rail between the left joints 0 and 2, from metre 200 to 300 of km 12, hence the length
    // 100.
    const std::string rails = "relsid;bgapid;egapid;left;bkm;bm;ekm;em;length;mark;zavod;Mm;yyyy;Rtype;Plav\r\n"
                              "12345000000;0;2;1;12;200;12;300;100;;;;;;\r\n";
    // Joints stored but not asked for, asked for but not stored, and both. Only the last gives the
    // two extra tables.
    const struct
    {
        const wchar_t* option;
        bool stored;
        bool written;
    } cases[] = {{L"Нет", true, false}, {L"Да", false, false}, {L"Да", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.option) + (c.stored ? " stored" : ""));
        const VScopedExportOption option(L"LIRS_TELM_RA_RAILGAP", c.option);
        const bool stored = c.stored;
        VLIRS_Processor& telm =
            Open([stored](VDataSet& dataSet, std::size_t frames) { StoreRaLists(dataSet, frames, stored); });
        // Switches the source of the gaps to the other system; only its gap lists are stored in
        // this trip.
        telm.dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"Радиоавионика");
        const VDebugLogCapture log;
        telm.ExportTelm();
        // Missing joints are worth a message only when the option asks for them.
        EXPECT_EQ(log.Contains(L"В файле T6F отсутствует расширенные данные по зазорам от Радиоавионики"),
                  std::wstring(c.option) == L"Да" && !c.stored);
        std::vector<VLirsExpectedMember> members = {
            VLirsExpectedMember("s_zazor.csv", Cp1251(std::string(ZAZOR_HEADER) + LEFT_GAP_ROW + RIGHT_GAP_ROW))};
        if (c.written)
        {
            // The rails come before the joints they refer to, and both stand between the gap table
            // and the wear table.
            members.emplace_back("rails.csv", rails);
            members.emplace_back("railgap.csv", joints);
        }
        members.push_back(VLirsExpectedMember::AnyBytes("urran_wm2.csv"));
        members.push_back(VLirsExpectedMember::AnyBytes("urran_sleepers.csv"));
        members.push_back(VLirsExpectedMember::AnyBytes("beacons.csv"));
        members.push_back(VLirsExpectedMember::AnyBytes("info.xml"));
        EXPECT_EQ(CheckLirsPackage(Archive("telm"), members), "");
        // The processor is let go before the next round writes the trip file again. The export
        // folder is emptied too, since Archive returns the first match and could pick up the
        // package of an earlier round.
        processor.reset();
        fs::remove_all(exportFolder);
        fs::create_directories(exportFolder);
    }
}

class LirsProfPackageTest : public LirsTelmPackageTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it prepares the channels and the export folder, and the
        // marks are then added to the same spec before any Open.
        LirsTelmPackageTest::SetUp();
        // The designed profile, from which the deviations from the ideal profile are found.
        spec.trip.profileMarks = {{150, 1000, false}, {1000, 1500, false}, {2050, 1200, false}};
    }
};

TEST_F(LirsProfPackageTest, TheProfilePackageHoldsItsTablesInOrder)
{
    VLIRS_Processor& prof = Open();
    prof.ExportProf();
    // The first message is printed on failure; the inner check keeps boxes[0] from being read when
    // there is none.
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : WStringToUtf8(boxes[0]));
    EXPECT_EQ(
        CheckLirsPackage(Archive("prof"),
                         {VLirsExpectedMember::AnyBytes("tapes.csv"), VLirsExpectedMember::AnyBytes("grlgprofpk.csv"),
                          VLirsExpectedMember::AnyBytes("LSroug.csv"), VLirsExpectedMember::AnyBytes("info.xml")}),
        "");
    // The heading is compared up to and including its line end. With the 901, 1002 and 100 rows of
    // the three kilometres the table has 2004 lines.
    const std::string tapes = Table("tapes.csv");
    EXPECT_EQ(tapes.substr(0, tapes.find("\r\n") + 2),
              "Direction;Way;km;m;Val;DevLinePr;UnevenPr;Slope;Curvature;DevLinePl;DevEnvelope;UnevenPl\r\n");
    // One row per metre of the trip: km 12 from 100 to 1000 (999.65 m), km 13 of the fixture way
    // from 999.9 from 0 to 1001 (1000.6 m), km 14 from 0 to 99.
    EXPECT_EQ(std::count(tapes.begin(), tapes.end(), '\n'), 1 + 901 + 1002 + 100);
    // Only the first three column names of this heading are checked.
    EXPECT_EQ(Table("LSroug.csv").substr(0, 20), "Direction;Way;LSSide");
    const std::string info = Table("info.xml");
    EXPECT_NE(info.find("desc=\"Значение отметки\""), std::string::npos);
    // As with the other package, parameters loaded for the tables must be let go after the export.
    for (std::int32_t code : {PROFILE_SLOPE_PK, JAGGY_PROFILE_OVERSTEP, IMPULSE_RIGHT_OVERSTEP15})
        EXPECT_FALSE(prof.dataSet->IsLoaded(code)) << code;
}

TEST_F(LirsProfPackageTest, WithoutThePlanOffsetThereAreNoTapesButTheOtherTables)
{
    // Without the course there is no plan.
    std::vector<std::int32_t>& codes = spec.trip.codes;
    // Works because the trip is written later, in Open. One missing source costs the table that
    // needs it and one message, while the rest of the package is still made.
    codes.erase(std::remove(codes.begin(), codes.end(), KURS), codes.end());
    VLIRS_Processor& prof = Open();
    prof.ExportProf();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(L"Ошибка: ", 0), 0u);
    EXPECT_EQ(CheckLirsPackage(Archive("prof"), {VLirsExpectedMember::AnyBytes("grlgprofpk.csv"),
                                                 VLirsExpectedMember::AnyBytes("LSroug.csv"),
                                                 VLirsExpectedMember::AnyBytes("info.xml")}),
              "");
}

TEST_F(LirsProfPackageTest, WithoutTheProfileThereAreNoTapesAndNoSlopes)
{
    std::vector<std::int32_t>& codes = spec.trip.codes;
    // The slope table depends on this channel as well as the tapes, so two messages are expected
    // and only LSroug.csv is left beside the description.
    codes.erase(std::remove(codes.begin(), codes.end(), GRADIENT), codes.end());
    VLIRS_Processor& prof = Open();
    prof.ExportProf();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(CheckLirsPackage(Archive("prof"), {VLirsExpectedMember::AnyBytes("LSroug.csv"),
                                                 VLirsExpectedMember::AnyBytes("info.xml")}),
              "");
}

} // namespace
