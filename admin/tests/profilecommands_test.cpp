#include "admin/profilecommands.h"

#include "admin/tests/tripcommandtest.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The curvature per unit of alignment, written out: the tests must not take it from the code.
constexpr double RICH_FACTOR = 1.4017381553125878;

struct VTripValues
{
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> curvature;
    std::vector<bool> leftCorrupt;
    std::vector<bool> rightCorrupt;
};

VTripValues ReadValues(const VFileName& file)
{
    VTripValues values;
    VDataSet dataSet;
    EXPECT_TRUE(dataSet.Open(file, 1));
    for (const std::int32_t code : {RICH_LEFT, RICH_RIGHT, CURV, CORRUPT})
        EXPECT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
    const VParameter& left = dataSet.GetParameter(RICH_LEFT);
    const VParameter& right = dataSet.GetParameter(RICH_RIGHT);
    const VParameter& curvature = dataSet.GetParameter(CURV);
    for (std::size_t i = 0; i < left.GetCount(); ++i)
    {
        values.left.push_back(left.GetItem(i));
        values.right.push_back(right.GetItem(i));
        values.curvature.push_back(curvature.GetItem(i));
        values.leftCorrupt.push_back(left.IsCorrupt(i));
        values.rightCorrupt.push_back(right.IsCorrupt(i));
    }
    return values;
}

// Every frame of each channel given the value, the corrupt flags kept, and the trip saved.
void SetChannels(const VFileName& file, const std::map<std::int32_t, float>& values)
{
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(file, 2));
    ASSERT_TRUE(dataSet.Load(CORRUPT));
    for (const auto& [code, value] : values)
    {
        ASSERT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
        VParameter& channel = dataSet.GetParameter(code);
        for (std::size_t i = 0; i < channel.GetCount(); ++i)
            channel.GetItem(i) = value;
        dataSet.MarkChanged(code);
    }
    ASSERT_TRUE(dataSet.Save()) << WStringToUtf8(dataSet.GetLastError());
}

std::vector<float> Channel(const VFileName& file, std::int32_t code)
{
    VDataSet dataSet;
    EXPECT_TRUE(dataSet.Open(file, 1));
    EXPECT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
    const VParameter& channel = dataSet.GetParameter(code);
    std::vector<float> values;
    for (std::size_t i = 0; i < channel.GetCount(); ++i)
        values.push_back(channel.GetItem(i));
    return values;
}

// How many times the debug log says that the alignment was corrected.
long Done(const VDebugLogCapture& log)
{
    const std::vector<std::wstring> lines = log.Lines();
    return std::count(lines.begin(), lines.end(), std::wstring(L"Рихтовка исправлена"));
}

std::size_t HistoryCount(const VFileName& file)
{
    VDataSet dataSet;
    EXPECT_TRUE(dataSet.Open(file, 1));
    EXPECT_TRUE(dataSet.GetHistory().LoadOrStart(dataSet.GetFile()));
    return dataSet.GetHistory().GetCount();
}

class ProfileCommandsTest : public VTripCommandTest
{
protected:
    // A main-way trip whose alignments are flagged corrupt: both at 10600 m, the left alone at
    // 10700 m, the right alone at 10800 m, 2 m each.
    VFileName CorruptTrip(const std::string& name)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(1000, 3);
        spec.corrupt = {{RICH_LEFT, 10600, 2}, {RICH_RIGHT, 10600, 2}, {RICH_LEFT, 10700, 2}, {RICH_RIGHT, 10800, 2}};
        WriteMeasurementTrip(Path(name), spec);
        return VFileName(Path(name));
    }

    // A station-way trip entered into the database.
    VFileName EnteredStation(const std::string& name)
    {
        const VFileName file = StationTrip(name);
        EXPECT_EQ(AddStationTrail(db.GetDatabase(), file, nullptr), L"");
        return file;
    }
    // Binds the trip's mark at the coordinate to the way point.
    void Bind(const std::string& fileName, double coordinate, int point) const
    {
        db.Run({"insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) select first 1 o.id, " +
                std::to_string(point) +
                " from stw_opmark o join stw_trail t on t.id = o.stw_trail_id where t.filename = '" + fileName +
                "' and o.abscoord = " + std::to_string(coordinate)});
    }
    std::string Height(int point) const
    {
        return db.SelectOne("select height from stw_point_to_object where id = " + std::to_string(point));
    }
    void ClearHeight(int point) const
    {
        db.Run({"update stw_point_to_object set height = null where id = " + std::to_string(point)});
    }

    VMessageBoxRecorder boxes{wxOK};
};

// The fixture park "Парк А" has points 6001 to 6003 without a height and 6004 (10.5) and 6005
// (11.25) with one; the tests add 6006 (12) and 6007 (20). Trip "b" binds its marks at 100 m and
// 300 m to 6004 and 6001, trip "a" its marks at 100 m, 300 m and 500 m to 6005, 6001 and 6006: the
// shared point 6001 takes the height of the trip processed first.
struct VProfileOrderCase
{
    const char* name;
    // Trip "b" binds its mark at 500 m to 6007 (20) too.
    bool bothAnchored;
    std::vector<std::string> selection;
    // The trip whose own height point 6001 ends with.
    std::string first;
};

class ProfileOrderTest : public ProfileCommandsTest, public testing::WithParamInterface<VProfileOrderCase>
{
};

TEST_P(ProfileOrderTest, TheSharedPointTakesTheHeightOfTheTripProcessedFirst)
{
    const VProfileOrderCase& test = GetParam();
    db.Run({"insert into stw_point_to_object (id, stw_way_id, height, enu_point_object_type_id) values (6006, 6001, "
            "12, 6006)",
            "insert into stw_point_to_object (id, stw_way_id, height, enu_point_object_type_id) values (6007, 6001, "
            "20, 6007)"});
    std::map<std::string, VFileName> trips = {{"a", EnteredStation("a.r6f")}, {"b", EnteredStation("b.r6f")},
                                              {"c", StationTrip("c.r6f")}};
    Bind("b.r6f", 100, 6004);
    Bind("b.r6f", 300, 6001);
    Bind("a.r6f", 100, 6005);
    Bind("a.r6f", 300, 6001);
    Bind("a.r6f", 500, 6006);
    if (test.bothAnchored)
        Bind("b.r6f", 500, 6007);

    // The height each trip gives the point when it alone is processed.
    std::map<std::string, std::string> alone;
    for (const char* trip : {"a", "b"})
    {
        ClearHeight(6001);
        ASSERT_EQ(CalcStationPointHeights(db.GetDatabase(), trips[trip]), L"");
        alone[trip] = Height(6001);
    }
    ASSERT_NE(alone["a"], alone["b"]);
    ClearHeight(6001);

    std::vector<VFileName> files;
    for (const std::string& trip : test.selection)
        files.push_back(trips[trip]);
    VRecordedProgressBox progress;
    const std::wstring errors = CalculateStationProfiles(db.GetDatabase(), files, *progress.GetBox());

    EXPECT_EQ(Height(6001), alone[test.first]);
    // The trip not entered comes last, under its name.
    EXPECT_EQ(errors, L"c.r6f\nЗапись о файле отсутствует в базе\n\n");
    std::size_t steps = 0;
    for (const VProgressCall& call : progress.GetProgress().GetCalls())
        steps += call.operation == "Step" ? 1 : 0;
    EXPECT_EQ(steps, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ProfileOrderTest,
    testing::Values(VProfileOrderCase{"MoreAnchorsFirst", false, {"b", "a", "c"}, "a"},
                    VProfileOrderCase{"EqualCountsInSelectionOrder", true, {"b", "a", "c"}, "b"},
                    VProfileOrderCase{"EqualCountsOtherOrder", true, {"c", "a", "b"}, "a"}),
    [](const testing::TestParamInfo<VProfileOrderCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileCommandsTest, DeletingProfilesClearsTheParkAndReportsEachFailedFile)
{
    const VFileName first = EnteredStation("a.r6f");
    const VFileName second = EnteredStation("b.r6f");
    db.Run({"update stw_point_to_object set height = 3 where id = 6001"});
    EXPECT_EQ(DeleteStationProfiles(db.GetDatabase(), {first, second}), L"");
    EXPECT_EQ(Height(6001), "NULL");
    EXPECT_EQ(Height(6004), "NULL");
    EXPECT_EQ(db.SelectOne("select count(*) from stw_point_to_object where stw_way_id = 6001 and height is not null"),
              "0");

    // A database that cannot clear them: each file by its full path with the reason.
    db.Run({"update stw_point_to_object set height = 3 where id = 6001", "drop procedure set_null_height"});
    const std::wstring errors = DeleteStationProfiles(db.GetDatabase(), {first, second});
    EXPECT_EQ(Height(6001), "3");
    EXPECT_EQ(errors.rfind(first.GetPath() + L"\n", 0), 0u) << WStringToUtf8(errors);
    const std::size_t secondAt = errors.find(L"\n\n" + second.GetPath() + L"\n");
    ASSERT_NE(secondAt, std::wstring::npos) << WStringToUtf8(errors);
    // Each reason stands between its path and the two line breaks.
    EXPECT_GT(secondAt, first.GetPath().size() + 1);
    EXPECT_EQ(errors.substr(errors.size() - 2), L"\n\n");
    EXPECT_EQ(errors.find(L"\n\n\n"), std::wstring::npos);
}

// Alignments 1 and 3 everywhere, the course 0: the curvature is (1 + 3) / 2 alignment units of
// 1.4017381553125878 each, 2.8034763106251756; each 0.25 m step turns the course by
// (c + c) * 0.25 / 100000 = 1.4017381553125878e-5; the mean of a constant curvature is itself.
TEST_F(ProfileCommandsTest, CurvatureIsRebuiltFromBothAlignments)
{
    const VFileName file = MainTrip("main.t6f");
    SetChannels(file, {{RICH_LEFT, 1}, {RICH_RIGHT, 3}, {CURV, 0}, {KURS, 0}, {MID_CURV, 0}});
    const std::size_t records = HistoryCount(file);
    EXPECT_EQ(RestoreCurvatureOfFiles({file}), L"");
    const std::vector<float> curvature = Channel(file, CURV);
    const std::vector<float> course = Channel(file, KURS);
    const std::vector<float> mean = Channel(file, MID_CURV);
    // 1000 m of frames 0.25 m apart.
    ASSERT_EQ(curvature.size(), 4000u);
    ASSERT_EQ(course.size(), 4000u);
    ASSERT_EQ(mean.size(), 4000u);
    for (const std::size_t i : {0ul, 17ul, 2000ul, 3999ul})
    {
        EXPECT_FLOAT_EQ(curvature[i], 2.8034763106251756f) << i;
        EXPECT_FLOAT_EQ(mean[i], 2.8034763106251756f) << i;
    }
    EXPECT_EQ(course[0], 0.0f);
    EXPECT_NEAR(course[1], 1.4017381553125878e-5, 1e-9);
    EXPECT_NEAR(course[1000], 0.014017381553125878, 1e-7);
    EXPECT_NEAR(course[3999], 0.05605550883095038, 1e-7);
    EXPECT_EQ(HistoryCount(file), records + 1);
}

// A file without an alignment channel, one that does not open and one that cannot be saved: each
// is named with its reason and said to be unchanged, and stays as it was; the others go on.
TEST_F(ProfileCommandsTest, CurvatureFailuresAreReportedAndLeaveTheFilesAsTheyWere)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(1000, 2);
    std::erase(spec.codes, RICH_RIGHT);
    WriteMeasurementTrip(Path("oneside.t6f"), spec);
    const VFileName oneSide(Path("oneside.t6f"));
    const VFileName absent(Path("absent.t6f"));
    const VFileName good = MainTrip("good.t6f");
    const VFileState before = StateOf(oneSide.GetFsPath());

    std::vector<VFileName> saved;
    const std::wstring errors =
        RestoreCurvatureOfFiles({oneSide, absent, good}, [&](const VFileName& file) { saved.push_back(file); });
    EXPECT_EQ(saved, std::vector<VFileName>{good});
    EXPECT_EQ(StateOf(oneSide.GetFsPath()), before);
    EXPECT_FALSE(std::filesystem::exists(absent.GetFsPath()));
    for (const VFileName& file : {oneSide, absent})
    {
        const std::size_t at = errors.find(file.GetPath() + L"\n");
        ASSERT_NE(at, std::wstring::npos) << WStringToUtf8(errors);
        EXPECT_NE(errors.find(L"Файл не изменён.\n\n", at), std::wstring::npos) << WStringToUtf8(errors);
    }
    EXPECT_EQ(errors.find(good.GetPath()), std::wstring::npos);

    // A folder the data set cannot write its copy into.
    VFileRightsApply rights;
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be applied";
    const VFileState goodBefore = StateOf(good.GetFsPath());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    saved.clear();
    const std::wstring unsaved = RestoreCurvatureOfFiles({good}, [&](const VFileName& file) { saved.push_back(file); });
    EXPECT_TRUE(saved.empty());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(unsaved.rfind(good.GetPath() + L"\nНе удалось сохранить файл.", 0), 0u) << WStringToUtf8(unsaved);
    EXPECT_NE(unsaved.find(L"Файл не изменён."), std::wstring::npos);
    EXPECT_EQ(StateOf(good.GetFsPath()), goodBefore);
}

// Alignments 1 (left) and 3 (right), curvature 2 alignment units (2 * 1.4017381553125878): a
// frame corrupt on both sides takes 2 on both, the left alone (3 + 2) / 2 = 2.5, the right alone
// (1 + 2) / 2 = 1.5; the flags go, the curvature and every other frame keep their values.
TEST_F(ProfileCommandsTest, CorruptAlignmentsAreReplacedFromTheCurvature)
{
    const VFileName file = CorruptTrip("corrupt.t6f");
    SetChannels(file, {{RICH_LEFT, 1}, {RICH_RIGHT, 3}, {CURV, static_cast<float>(2 * RICH_FACTOR)}});
    const VTripValues before = ReadValues(file);
    {
        const VDebugLogCapture log;
        EXPECT_TRUE(ReplaceFaultyAlignment(file, nullptr));
        EXPECT_EQ(Done(log), 1);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());

    // The trip runs from 10500 m, 0.25 m a frame: the corrupt ranges of CorruptTrip begin at
    // frames 400 (both), 800 (left) and 1200 (right), 8 frames each.
    struct VExpected
    {
        std::size_t frame;
        bool leftCorrupt;
        bool rightCorrupt;
        float left;
        float right;
    };
    const VExpected table[] = {
        {399, false, false, 1, 3},   {400, true, true, 2, 2},     {407, true, true, 2, 2},
        {408, false, false, 1, 3},   {800, true, false, 2.5, 3},  {807, true, false, 2.5, 3},
        {808, false, false, 1, 3},   {1200, false, true, 1, 1.5}, {1207, false, true, 1, 1.5},
        {1208, false, false, 1, 3}, {0, false, false, 1, 3},     {3999, false, false, 1, 3},
    };
    const VTripValues after = ReadValues(file);
    ASSERT_EQ(after.left.size(), 4000u);
    for (const VExpected& expected : table)
    {
        SCOPED_TRACE(expected.frame);
        EXPECT_EQ(before.leftCorrupt[expected.frame], expected.leftCorrupt);
        EXPECT_EQ(before.rightCorrupt[expected.frame], expected.rightCorrupt);
        EXPECT_FLOAT_EQ(after.left[expected.frame], expected.left);
        EXPECT_FLOAT_EQ(after.right[expected.frame], expected.right);
        EXPECT_FALSE(after.leftCorrupt[expected.frame]);
        EXPECT_FALSE(after.rightCorrupt[expected.frame]);
        EXPECT_FLOAT_EQ(after.curvature[expected.frame], 2.8034763106251756f);
    }
    EXPECT_EQ(std::count(after.leftCorrupt.begin(), after.leftCorrupt.end(), true) +
                  std::count(after.rightCorrupt.begin(), after.rightCorrupt.end(), true),
              0);
}

TEST_F(ProfileCommandsTest, AFileWithoutCorruptAlignmentKeepsItsValues)
{
    const VFileName file = MainTrip("clean.t6f");
    VTripValues before = ReadValues(file);
    ASSERT_EQ(std::count(before.leftCorrupt.begin(), before.leftCorrupt.end(), true) +
                  std::count(before.rightCorrupt.begin(), before.rightCorrupt.end(), true),
              0);
    {
        const VDebugLogCapture log;
        EXPECT_TRUE(ReplaceFaultyAlignment(file, nullptr));
        EXPECT_EQ(Done(log), 1);
    }
    const VTripValues after = ReadValues(file);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.curvature, before.curvature);
}

// A file that does not open and one that cannot be saved: a box naming the file and its reason,
// the file as it was, and no "Рихтовка исправлена".
TEST_F(ProfileCommandsTest, AlignmentFailuresAreShownAndNotLoggedAsDone)
{
    WriteBytes(Path("broken.t6f"), "not a trip file");
    const VFileName broken(Path("broken.t6f"));
    const VDebugLogCapture log;
    EXPECT_FALSE(ReplaceFaultyAlignment(broken, nullptr));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при открытии файла");
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(broken.GetPath() + L"\n", 0), 0u);
    // The reason stands between the path and the closing line.
    EXPECT_GT(boxes.GetBoxes()[0].text.size(), broken.GetPath().size() + std::wstring(L"\n\nФайл не изменён.").size());
    EXPECT_EQ(ReadBytes(broken.GetPath()), "not a trip file");

    const VFileName file = CorruptTrip("corrupt.t6f");
    VFileRightsApply rights;
    if (rights.Apply())
    {
        const VFileState before = StateOf(file.GetFsPath());
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        EXPECT_FALSE(ReplaceFaultyAlignment(file, nullptr));
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        ASSERT_EQ(boxes.GetBoxes().size(), 2u);
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка при открытии файла");
        EXPECT_EQ(boxes.GetBoxes()[1].text.rfind(file.GetPath() + L"\nНе удалось сохранить файл.", 0), 0u)
            << WStringToUtf8(boxes.GetBoxes()[1].text);
        EXPECT_NE(boxes.GetBoxes()[1].text.find(L"Файл не изменён."), std::wstring::npos);
        EXPECT_EQ(StateOf(file.GetFsPath()), before);
    }
    EXPECT_EQ(Done(log), 0);
}

} // namespace
