/*
 * Checks the logic behind the gap correction without opening a window: loading the ten lists of a
 * trip, filtering them, marking records and saving the marks. Trips are synthetic files in a
 * scratch folder, and the progress of a load goes to a recorder that the tests can question
 * afterwards. A marking is built over a loaded list and keeps its own flags and its own set of
 * changed positions. Only a successful save carries these into the list and the file, and a failed
 * one has to leave both as they were.
 */
#include "uilib/corrections/zazormarking.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/corrections/zazortrip.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

class ZazorMarkingTest : public ::testing::Test
{
protected:
    // A test that writes several trips passes different names, so that each trip has a file of its
    // own.
    std::wstring Write(const VSyntheticTripSpec& spec, const std::string& name = "trip.t6f")
    {
        const std::wstring path = (folder / name).wstring();
        WriteSyntheticTrip(path, spec);
        return path;
    }
    // Loads the trip for the correction as the command does, with the progress recorded.
    std::optional<VZazorPresence> Load(VDataSet& dataSet, const std::wstring& path, std::wstring& error)
    {
        // An empty result means that the trip cannot be corrected, and the reason is then in the
        // error text. Otherwise the result tells for each of the ten sources whether it has
        // records.
        return LoadZazorSources(dataSet, VFileName(path), nullptr, windows.Factory(), error);
    }
    // The trip with the left optical gaps, loaded.
    boost::shared_ptr<VDataSet> LoadedTrip()
    {
        const std::wstring path = Write(ZazorTripSpec({{113, LeftOpticalGaps()}}));
        auto dataSet = boost::make_shared<VDataSet>();
        std::wstring error;
        EXPECT_TRUE(Load(*dataSet, path, error)) << error;
        return dataSet;
    }
    // The three columns of a row as text: coordinate, value and mark. The row counts only the
    // records that the current filter lets through.
    static std::vector<std::wstring> Row(const VZazorMarking& marking, std::size_t row)
    {
        return {marking.GetText(row, 0), marking.GetText(row, 1), marking.GetText(row, 2)};
    }
    // Reads the flags from the list itself, which must not follow the marking until it is saved.
    static std::vector<bool> Flags(const VZazorList& list)
    {
        std::vector<bool> flags;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            flags.push_back(list.IsCorrupt(i));
        return flags;
    }

    const VScratchFolder folder;
    // Belongs to the fixture and not to a single load, so a test can still look at the windows and
    // messages after Load has returned.
    VRecordingWindows windows;
};

} // namespace

// The order is part of the contract, because the position of a source is also its place in the
// presence array. Positions 0 to 7 are gaps in millimetres, while 8 and 9 are rail lengths in
// metres.
TEST_F(ZazorMarkingTest, TheTenSourcesAreTheGapsThenTheRailLengths)
{
    const std::vector<std::int32_t> codes = {ZAZOR_LEFT,      ZAZOR_RIGHT,    MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT,
                                             PPR_ZAZOR_LEFT,  PPR_ZAZOR_RIGHT, RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT,
                                             RAIL_LEN_LEFT,   RAIL_LEN_RIGHT};
    ASSERT_EQ(ZazorSources().size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        EXPECT_EQ(ZazorSources()[i].code, codes[i]) << i;
        EXPECT_EQ(IsRailLengthCode(codes[i]), i >= 8) << i;
        EXPECT_EQ(std::wstring(ZazorSources()[i].unit), i >= 8 ? L"м" : L"мм") << i;
    }
    EXPECT_EQ(std::wstring(ZazorSources()[6].caption), L"РА левый");
    EXPECT_EQ(std::wstring(ZazorSources()[9].progress), L"Длины правого рельса");
}

// Only the lists loaded with records are present: the right optical and left video gaps; the
// right rail lengths are stored without a single gap.
TEST_F(ZazorMarkingTest, OnlyLoadedListsWithRecordsArePresent)
{
    const std::wstring path = Write(ZazorTripSpec({{117, {{40, 8.0f}}}, {295, {{80, 9.0f}}}, {234, {}}}));
    VDataSet dataSet;
    std::wstring error;
    const std::optional<VZazorPresence> present = Load(dataSet, path, error);
    ASSERT_TRUE(present) << error;
    // Block 117 fills position 1 and block 295 fills position 6. Position 9 stays false although
    // block 234 is in the file, because a list without records does not count as present.
    const VZazorPresence expected = {false, true, false, false, false, false, true, false, false, false};
    EXPECT_EQ(*present, expected);

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Загрузка данных");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0) << "the progress window is closed";
    // Four messages come before the lists and then one for each of the ten, including those that
    // the trip does not have. That makes 14, the same as the range checked below.
    const std::vector<std::wstring> messages = {
        L"Загрузка файла",     L"Априорная информация", L"Абсолютная координата", L"Отбраковки",
        L"Зазор левый опт.",   L"Зазор правый опт.",    L"Зазор левый маг.",      L"Зазор правый маг.",
        L"Зазор левый ППР",    L"Зазор правый ППР",     L"Зазор левый РА",        L"Зазор правый РА",
        L"Длины левого рельса", L"Длины правого рельса"};
    EXPECT_EQ(windows.GetProgress().Messages(0), messages);
    int steps = 0;
    for (const VProgressCall& call : windows.GetProgress().GetCalls())
    {
        steps += call.operation == "Step" ? 1 : 0;
        if (call.operation == "SetRange")
        {
            EXPECT_EQ(call.value, 14);
        }
    }
    // A step after each of the three loads before the lists and after each list.
    EXPECT_EQ(steps, 13);
}

// Loading refuses a trip in which there is nothing to correct, and also one that lacks the
// coordinate or the corrupt flags. In each case it must give the reason, close its progress window
// and leave the file alone.
TEST_F(ZazorMarkingTest, ATripThatCannotBeCorrectedIsSaidWhy)
{
    struct Case
    {
        const char* name;
        VSyntheticTripSpec spec;
        const wchar_t* error;
    };
    VSyntheticTripSpec noCoordinate = ZazorTripSpec({{113, LeftOpticalGaps()}});
    // The specification is complete except for this one code, so the refusal can only come from
    // its absence.
    std::erase(noCoordinate.codes, ABS_COORD);
    VSyntheticTripSpec noFlags = ZazorTripSpec({{113, LeftOpticalGaps()}});
    std::erase(noFlags.codes, CORRUPT_BLOCK);
    std::map<std::uint32_t, std::map<std::size_t, float>> empty;
    // All ten blocks are in the file but hold no records. This must give the same message as a
    // trip without the blocks.
    for (const std::uint32_t block : {113u, 117u, 205u, 206u, 279u, 280u, 295u, 296u, 233u, 234u})
        empty[block] = {};
    const Case cases[] = {
        {"no gap block", ZazorTripSpec({}), L"В файле отсутствуют зазоры"},
        {"ten empty lists", ZazorTripSpec(empty), L"В файле отсутствуют зазоры"},
        {"no coordinate", noCoordinate, L"Не загружена абсолютная координата"},
        {"no corrupt flags", noFlags, L"Не загружена отбраковка параметров"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Write(c.spec, std::string(c.name) + ".t6f");
        const std::string bytes = ReadBytes(path);
        // A new data set for each case, so that nothing loaded from the previous trip can affect
        // the next one.
        VDataSet dataSet;
        std::wstring error;
        EXPECT_FALSE(Load(dataSet, path, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(windows.GetOpenCount(), 0);
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// A data set already on the file is not opened again: what it holds stays.
TEST_F(ZazorMarkingTest, ADataSetOnTheFileKeepsWhatItHolds)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    // The flag is set only in memory and the file still has none. Reading the list again would
    // clear it, so finding it after the second load proves that the list was kept.
    dataSet->GetZazorList(ZAZOR_LEFT).SetCorrupt(1, true);
    std::wstring error;
    ASSERT_TRUE(Load(*dataSet, dataSet->GetFileName().GetPath(), error)) << error;
    EXPECT_TRUE(dataSet->GetZazorList(ZAZOR_LEFT).IsCorrupt(1));
}

TEST_F(ZazorMarkingTest, TheFilterLetsThroughValuesFromTheThreshold)
{
    VZazorList list;
    list.Assign({VZazor(1, 16.0f, false), VZazor(2, 25.4f, false), VZazor(3, -1.0f, false), VZazor(4, 0.0f, false),
                 VZazor(5, 15.99f, false), VZazor(6, 25.0f, false), VZazor(7, 0.0f, false)},
                10);
    // Record 6 was assigned as 0, which would pass the lowest threshold. NaN compares false with
    // any number, so the record has to be absent from all three results.
    list.GetItem(6).value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ZazorFilterThreshold(0), 0.0f);
    EXPECT_EQ(ZazorFilterThreshold(1), 16.0f);
    EXPECT_EQ(ZazorFilterThreshold(2), 25.0f);
    // The comparison includes the threshold itself: 0 passes at 0, 16 at 16 and 25 at 25. Even the
    // lowest filter drops the negative value at position 2, and 15.99 fails at 16 although it is
    // close.
    EXPECT_EQ(FilterZazors(list, 0.0f), (std::vector<std::size_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(FilterZazors(list, 16.0f), (std::vector<std::size_t>{0, 1, 5}));
    EXPECT_EQ(FilterZazors(list, 25.0f), (std::vector<std::size_t>{1, 5}));
}

TEST_F(ZazorMarkingTest, RowsShowTheWayCoordinateTheValueAndTheMark)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    VZazorList& list = dataSet->GetZazorList(ZAZOR_LEFT);
    ASSERT_EQ(list.GetCount(), 4u);
    // Set before the marking is built, which takes over the flags that it finds. Such a flag is
    // shown as a mark but does not count as a change.
    list.SetCorrupt(3, true);
    VZazorMarking marking(list, dataSet->GetAbsCoord(), dataSet->GetAprinfo());
    ASSERT_EQ(marking.GetRowCount(), 4u);
    EXPECT_EQ(Row(marking, 0), (std::vector<std::wstring>{L"100:10", L"16", L""}));
    EXPECT_EQ(Row(marking, 1), (std::vector<std::wstring>{L"100:20", L"25", L""}));
    EXPECT_EQ(Row(marking, 2), (std::vector<std::wstring>{L"100:31", L"8", L""}));
    EXPECT_EQ(Row(marking, 3), (std::vector<std::wstring>{L"100:50", L"30", L"Сбой измерений"}));
    // A row or column just past the end gives an empty text and not an error.
    EXPECT_EQ(marking.GetText(4, 0), L"");
    EXPECT_EQ(marking.GetText(0, 3), L"");
    EXPECT_FALSE(marking.IsChanged());
}

// Marks set under one filter stay under another; the list itself keeps its flags until the marks
// are saved.
TEST_F(ZazorMarkingTest, MarksSurviveTheFilterAndStayOutOfTheList)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    VZazorList& list = dataSet->GetZazorList(ZAZOR_LEFT);
    VZazorMarking marking(list, dataSet->GetAbsCoord(), dataSet->GetAprinfo());
    // The threshold of 25 mm leaves the gaps of 25.4 and 30, so the rows 0 and 1 stand for the
    // positions 1 and 3.
    marking.ApplyFilter(ZazorFilterThreshold(2));
    ASSERT_EQ(marking.GetRowCount(), 2u);
    EXPECT_EQ(marking.GetPosition(0), 1u);
    EXPECT_EQ(marking.GetPosition(1), 3u);
    // Marking takes rows as shown, so row 1 becomes position 3. The changed set below holds
    // positions, which is why the mark keeps its record when the filter changes.
    marking.Mark({1}, true);
    EXPECT_EQ(marking.GetText(1, 2), L"Сбой измерений");
    marking.ApplyFilter(ZazorFilterThreshold(0));
    ASSERT_EQ(marking.GetRowCount(), 4u);
    EXPECT_EQ(Row(marking, 3), (std::vector<std::wstring>{L"100:50", L"30", L"Сбой измерений"}));
    EXPECT_TRUE(marking.IsCorrupt(3));
    EXPECT_FALSE(marking.IsCorrupt(1));
    EXPECT_EQ(marking.GetChanged(), (std::set<std::size_t>{3}));
    EXPECT_EQ(Flags(list), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(dataSet->IsChanged(ZAZOR_LEFT));
}

// Clearing a mark that was never set, or setting and clearing one, is still a change.
TEST_F(ZazorMarkingTest, EveryMarkingCountsAsAChange)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    VZazorMarking marking(dataSet->GetZazorList(ZAZOR_LEFT), dataSet->GetAbsCoord(), dataSet->GetAprinfo());
    // An empty selection is the one call here that leaves the marking unchanged.
    marking.Mark({}, true);
    EXPECT_FALSE(marking.IsChanged());
    marking.Mark({0}, false);
    marking.Mark({2}, true);
    marking.Mark({2}, false);
    // The flags end up equal to the initial ones, yet two positions count as changed. Changes are
    // therefore recorded as they are made and cannot be worked out by comparing flags.
    EXPECT_EQ(marking.GetChanged(), (std::set<std::size_t>{0, 2}));
    EXPECT_EQ(marking.GetFlags(), (std::vector<bool>{false, false, false, false}));
}

// A successful save has three effects: the list in memory takes the new flags, no code remains
// marked as changed, and a second data set reads the marks back from the file.
TEST_F(ZazorMarkingTest, SavedMarksAreInTheFile)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    const std::wstring path = dataSet->GetFileName().GetPath();
    VZazorMarking marking(dataSet->GetZazorList(ZAZOR_LEFT), dataSet->GetAbsCoord(), dataSet->GetAprinfo());
    marking.Mark({0, 3}, true);
    ASSERT_TRUE(SaveZazorMarking(*dataSet, ZAZOR_LEFT, marking)) << dataSet->GetLastError();
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{true, false, false, true}));

    VDataSet reopened;
    reopened.Open(VFileName(path), 1);
    ASSERT_TRUE(reopened.Load(ZAZOR_LEFT)) << reopened.GetLastError();
    ASSERT_TRUE(reopened.Load(CORRUPT)) << reopened.GetLastError();
    // Rows 0 and 3 were marked, which are the frames 40 and 200. The values are the full stored
    // ones, such as 25.4, and not the rounded texts of the rows.
    const std::vector<VGapRecord> expected = {
        {40, 16.0f, true}, {80, 25.4f, false}, {122, 8.0f, false}, {200, 30.0f, true}};
    EXPECT_EQ(GapRecords(reopened.GetZazorList(ZAZOR_LEFT)), expected);
}

// A file that cannot be written: the save says so and the data set is as before the marks.
TEST_F(ZazorMarkingTest, AFailedSaveLeavesTheDataSetAsItWas)
{
    const boost::shared_ptr<VDataSet> dataSet = LoadedTrip();
    const std::wstring path = dataSet->GetFileName().GetPath();
    // The data set already carries an unsaved change when the marking starts. Undoing a failed
    // save must bring back this state, not the one in the file, which has no flags at all.
    dataSet->GetZazorList(ZAZOR_LEFT).SetCorrupt(1, true);
    dataSet->MarkChanged(ZAZOR_LEFT);
    std::filesystem::permissions(ToFsPath(path), std::filesystem::perms::owner_read);
    const std::string bytes = ReadBytes(path);
    VFileRightsApply rights;
    // Without binding permission bits the save would not fail, and the checks below would have no
    // meaning.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be held to";
    VZazorMarking marking(dataSet->GetZazorList(ZAZOR_LEFT), dataSet->GetAbsCoord(), dataSet->GetAprinfo());
    // The marking starts with only record 1 flagged. These two calls would leave only record 2
    // flagged, so a list that kept the new marks differs from the expected one in two places.
    marking.Mark({0, 1}, false);
    marking.Mark({2}, true);
    EXPECT_FALSE(SaveZazorMarking(*dataSet, ZAZOR_LEFT, marking));
    EXPECT_NE(dataSet->GetLastError().find(path), std::wstring::npos) << dataSet->GetLastError();
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), (std::vector<bool>{false, true, false, false}));
    // The earlier change must still be due for saving, whereas the corrupt flags were not changed
    // before and must not appear as changed now.
    EXPECT_TRUE(dataSet->IsChanged(ZAZOR_LEFT)) << "changed before the marks";
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
    EXPECT_EQ(ReadBytes(path), bytes);
}
