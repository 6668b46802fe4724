/*
 * Saves trip information to a file of its own and loads it back, checking that a round trip keeps
 * the values and that a failed load leaves the way codes as they were. The fixture works in a test
 * folder and can write raw bytes, so damaged files are made by editing the bytes of a good one.
 * The later tests write no file: they check how a trip file path is put together and which setters
 * of VDataSet mark a parameter code as changed.
 */
#include "calclib/dataset/aprinfofile.h"

#include "baselib/core/version.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filledaprinfo.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

class AprinfoFileTest : public VTestFolder
{
protected:
    // Binary mode keeps zero bytes and line ends as given, and the temporary stream closes at the
    // end of the statement, so the file is complete before a test loads it.
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(ToFsPath(Path(name)), std::ios::binary) << bytes;
    }
};

TEST_F(AprinfoFileTest, SavedInformationLoadsBackEqual)
{
    const VAprinfo info = FilledAprinfo();
    const VFileName path(Path("aprInfo"));
    ASSERT_TRUE(SaveAprinfoFile(info, path));

    // The file starts with the entry count of the store, without a store signature.
    const std::string bytes = ReadBytes(path.GetPath());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_NE(bytes.substr(0, 9), "MultiData");

    VAprinfo read;
    // Preset to other codes than the saved 12345 and 1, so the checks below hold only if the load
    // overwrites them.
    read.SetWay(L"999", L"9");
    ASSERT_TRUE(LoadAprinfoFile(read, path));
    EXPECT_EQ(read.GetDirCode(), L"12345");
    EXPECT_EQ(read.GetWayName(), L"1");
    EXPECT_EQ(read.dirName, L"Москва - Тверь");
    EXPECT_EQ(read.stName, L"Станция");
    EXPECT_EQ(read.fileName, L"поездка.t6f");
    ASSERT_EQ(read.kmList.GetCount(), 2u);
    EXPECT_EQ(read.kmList.GetItem(0).km, 100);
    EXPECT_DOUBLE_EQ(read.kmList.GetItem(1).base, 101000);
    // 100250 lies below 101000, the base of the second kilometre, so it falls in kilometre 100 at
    // 250 m.
    EXPECT_EQ(read.GetRealCoord(100250).km, 100);
    EXPECT_FLOAT_EQ(read.GetRealCoord(100250).m, 250);
    ASSERT_EQ(read.speedList.GetCount(), 1u);
    EXPECT_EQ(read.speedList.GetItem(0).spd, VSpeeds(120, 80));
    EXPECT_EQ(read.speedDescription, L"Проект");
    ASSERT_EQ(read.crvPassport.curvePlanList.GetCount(), 1u);
    EXPECT_EQ(read.crvPassport.curvePlanList.GetItem(0).id, 7);
    ASSERT_EQ(read.crvPassport.curvePlanList.GetItem(0).radius.size(), 2u);
    EXPECT_EQ(read.crvPassport.curvePlanList.GetItem(0).radius[1].width, 1535);
    EXPECT_EQ(read.crvPassport.dataSource, L"Паспорт");
}

TEST_F(AprinfoFileTest, MissingEmptyOrCutFilesLeaveTheInformationUntouched)
{
    const VFileName path(Path("aprInfo"));
    ASSERT_TRUE(SaveAprinfoFile(FilledAprinfo(), path));
    const std::string whole = ReadBytes(path.GetPath());
    // A file cut while it was written, and one whose count announces more entries than it holds.
    std::string overcounted = whole;
    // The count is stored low byte first, so raising byte 0 announces one entry more while the
    // entries themselves stay whole.
    overcounted[0] = static_cast<char>(overcounted[0] + 1);
    const struct
    {
        const char* name;
        std::string bytes;
        // True where the load must log exactly one error; an empty file is refused without any.
        bool logged;
    } cases[] = {
        {"empty", "", false},
        {"count only, one entry announced", std::string("\x01\0\0\0", 4), true},
        {"cut in the middle", whole.substr(0, whole.size() / 2), true},
        {"last byte missing", whole.substr(0, whole.size() - 1), true},
        {"one entry too many announced", overcounted, true},
    };
    for (const auto& c : cases)
    {
        WriteBytes(c.name, c.bytes);
        // A fresh object per case, so codes left by one load can't hide a change made by the next.
        // With only the last byte missing nearly everything is readable, yet 777 and 3 must
        // remain.
        VAprinfo info;
        info.SetWay(L"777", L"3");
        VDebugLogCapture log;
        EXPECT_FALSE(LoadAprinfoFile(info, VFileName(Path(c.name)))) << c.name;
        EXPECT_EQ(info.GetDirCode(), L"777") << c.name;
        EXPECT_EQ(info.GetWayName(), L"3") << c.name;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), c.logged ? 1u : 0u) << c.name;
    }
    VAprinfo info;
    EXPECT_FALSE(LoadAprinfoFile(info, VFileName(Path("missing"))));
}

TEST_F(AprinfoFileTest, UnwritableFolderGivesFalse)
{
    EXPECT_FALSE(SaveAprinfoFile(FilledAprinfo(), VFileName(Path("absent/aprInfo"))));
}

TEST(TripFilePathTest, ResultPrefixInTheFolderWithTripExtension)
{
    VAprinfo aprinfo;
    aprinfo.SetWay(L"12345", L"1");
    VDetectOptions options;
    const VFileName path = MakeTripFilePath(L"/data/out", options, aprinfo, 1700000000);
    const std::wstring stem = MakeResultFilePrefix(options, aprinfo, 1700000000);
    EXPECT_EQ(path.GetFolder(), L"/data/out/");
    EXPECT_EQ(path.GetName(), stem + L".t6f");
    // Searching backwards from position 0 can match only at the start, so this tests that the name
    // begins with the direction code and the way.
    EXPECT_EQ(stem.rfind(L"12345_1_", 0), 0u);
}

TEST(DataSetRideSettersTest, DirTypeDfxPathAndProgramVersion)
{
    VDataSet dataSet;
    EXPECT_EQ(dataSet.GetDirType(), 255);
    dataSet.SetDirType(1);
    EXPECT_EQ(dataSet.GetDirType(), 1);

    const std::set<std::int32_t> before = dataSet.GetChangedCodes();
    dataSet.SetDfxPath(L"/rides/ride.dfx");
    EXPECT_EQ(dataSet.GetChangedCodes(), before);
    EXPECT_EQ(dataSet.GetDfxPath(), L"/rides/ride.dfx");

    dataSet.SetProgVersion();
    std::set<std::int32_t> expected = before;
    // Built from the codes marked earlier, so the comparison fails if SetProgVersion marks
    // anything besides 191.
    expected.insert(191);
    EXPECT_EQ(dataSet.GetChangedCodes(), expected);
    EXPECT_EQ(dataSet.GetProgVersion(), GetVersionWithBuild());
    EXPECT_EQ(dataSet.GetTrailProperties().Get(L"PROG_VERSION"), GetVersionWithBuild());

    VTrailProperties properties;
    properties.SetProgVersion(L"1.0");
    properties.SetProgVersion(L"2.0");
    EXPECT_EQ(properties.GetProgVersion(), L"2.0");
}

} // namespace
