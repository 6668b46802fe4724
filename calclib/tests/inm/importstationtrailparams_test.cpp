/*
 * Checks how the parameters of an imported station trail build the path of the target file, when
 * they leave it alone and what clearing them resets. Each test starts from the same filled record
 * and changes only the fields it is about. Names are made in a fresh scratch folder, because the
 * result depends on which files already lie there. A fixed second makes the names exact; one test
 * lets the current time in and checks a range.
 */
#include "calclib/inm/importstationtrailparams.h"

#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace
{

// The record of a way of station "123", park "Парк А", way "1" of road "17".
VImportStationTrailParams WayParams()
{
    VImportStationTrailParams params;
    params.RoadCode = L"17";
    params.StationCode = L"123";
    params.StationName = L"Альфа";
    params.ParkName = L"Парк А";
    params.WayCode = L"1";
    return params;
}

std::wstring Home()
{
    // getenv gives null when HOME is unset, and a path must not be built from null; the text is
    // then empty. The slash is added only where it is missing, since the folder paths compared
    // here end with one.
    const char* home = std::getenv("HOME");
    std::wstring folder = home ? std::filesystem::path(home).wstring() : std::wstring();
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

} // namespace

TEST(ImportStationTrailParamsTest, ClearKeepsTheSource)
{
    VImportStationTrailParams params = WayParams();
    params.TargetFile.SetPath(L"/tmp/out/St123_1_x.r6f");
    params.SourceFile.SetPath(L"/tmp/in/ride.inm");
    params.Clear();
    EXPECT_EQ(params.RoadCode, L"");
    EXPECT_EQ(params.StationCode, L"");
    EXPECT_EQ(params.StationName, L"");
    EXPECT_EQ(params.ParkName, L"");
    EXPECT_EQ(params.WayCode, L"");
    EXPECT_EQ(params.TargetFile.GetPath(), Home());
    EXPECT_TRUE(params.TargetFile.IsNameEmpty());
    EXPECT_EQ(params.SourceFile.GetPath(), L"/tmp/in/ride.inm");
    // Clear left the source path alone, so moving it to the home folder takes this separate call.
    params.ResetSourceFolder();
    EXPECT_EQ(params.SourceFile.GetPath(), Home());
}

// 46691 is 1 * 36^3 + 35: "100z"; the next second is "1010".
TEST(ImportStationTrailParamsTest, TheNameIsTheStationTheWayAndTheSecond)
{
    const VScratchFolder folder;
    const std::wstring path = folder.GetPath().wstring();
    VImportStationTrailParams params = WayParams();
    params.MakeTargetName(path, 46691);
    EXPECT_EQ(params.TargetFile.GetPath(), path + L"/St123_1_100z.r6f");
    // A taken name moves the second on by one: 46691 gives "100z", then 46692 gives "1010"; with
    // both files there the third call goes on to 46693, "1011".
    std::ofstream(folder / "St123_1_100z.r6f") << "taken";
    params.MakeTargetName(path, 46691);
    EXPECT_EQ(params.TargetFile.GetPath(), path + L"/St123_1_1010.r6f");
    std::ofstream(folder / "St123_1_1010.r6f") << "taken";
    params.MakeTargetName(path, 46691);
    EXPECT_EQ(params.TargetFile.GetName(), L"St123_1_1011.r6f");
}

TEST(ImportStationTrailParamsTest, TheCurrentTimeNamesTheFile)
{
    const VScratchFolder folder;
    VImportStationTrailParams params = WayParams();
    // The clock is read on both sides of the call, so the second in the name must lie between the
    // two readings.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    params.MakeTargetName(folder.GetPath().wstring());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    const std::wstring name = params.TargetFile.GetName();
    ASSERT_EQ(name.substr(0, 8), L"St123_1_");
    ASSERT_EQ(name.substr(name.size() - 4), L".r6f");
    // "St123_1_" is 8 characters and ".r6f" is 4, so size - 12 leaves the base 36 digits of the
    // second.
    const std::uint32_t seconds = std::stoul(name.substr(8, name.size() - 12), nullptr, 36);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

// "/" and ":" cannot stand in a file name: the station code "12/3" and the way code "2:1" give
// "_" there.
TEST(ImportStationTrailParamsTest, CodesThatFileNamesRefuseAreCleaned)
{
    const VScratchFolder folder;
    const std::wstring path = folder.GetPath().wstring();
    VImportStationTrailParams params = WayParams();
    params.StationCode = L"12/3";
    params.WayCode = L"2:1";
    params.MakeTargetName(path, 46691);
    EXPECT_EQ(params.TargetFile.GetPath(), path + L"/St12_3_2_1_100z.r6f");
    // Only the name gets the replacements; the code itself keeps its slash.
    EXPECT_EQ(params.StationCode, L"12/3");
}

TEST(ImportStationTrailParamsTest, AMissingCodeLeavesTheTarget)
{
    const VScratchFolder folder;
    for (const auto field : {&VImportStationTrailParams::RoadCode, &VImportStationTrailParams::StationCode,
                             &VImportStationTrailParams::WayCode})
    {
        VImportStationTrailParams params = WayParams();
        // A path set beforehand shows that one empty code is enough to leave the target untouched,
        // neither emptied nor half built.
        params.TargetFile.SetPath(L"/tmp/kept.r6f");
        (params.*field).clear();
        params.MakeTargetName(folder.GetPath().wstring(), 46691);
        EXPECT_EQ(params.TargetFile.GetPath(), L"/tmp/kept.r6f");
    }
}
