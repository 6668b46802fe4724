/*
 * Checks how the operator marks of a trip become rows with a box, and how the boxes go back into
 * the marks and into the file. A synthetic trip with six marks is written anew for each test; the
 * test loads it into a data set, builds the rows, switches some boxes and then applies or saves
 * them. A row carries the index of its mark, and its box shows the opposite of the mark's off
 * flag, flags[0]. Results in memory are read from the loaded data set, results on disk from the
 * file's bytes or a second data set.
 */
#include "uilib/corrections/opmarkrows.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "calclib/dataset/dataset.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/corrections/opmarktrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class OpMarkRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteSyntheticTrip(path, OpMarkTripSpec()); }

    // The trip loaded as the marks dialog loads it.
    static void Open(VDataSet& dataSet, const std::wstring& file)
    {
        // An ASSERT here returns from this helper only, not from the calling test, so a test goes
        // on with its next line after a failed open.
        dataSet.Open(VFileName(file), 1);
        ASSERT_TRUE(dataSet.IsOpen()) << dataSet.GetLastError();
        dataSet.Load(ABS_COORD);
        dataSet.Load(APRINFO);
        ASSERT_TRUE(dataSet.Load(OP_MARKS)) << dataSet.GetLastError();
    }
    // The off flag of every mark in list order.
    static std::vector<bool> OffFlags(VDataSet& dataSet)
    {
        std::vector<bool> flags;
        for (std::size_t i = 0; i < dataSet.GetOpMarks().GetCount(); ++i)
            flags.push_back(dataSet.GetOpMarks().GetItem(i).flags[0]);
        return flags;
    }
    std::vector<bool> StoredOffFlags() const
    {
        // A fresh data set reads the file again, so the flags are those really stored and not
        // those held by the set that saved them.
        VDataSet stored;
        Open(stored, path);
        return OffFlags(stored);
    }

    // The folder has to stay declared before the path: members are initialised in order of
    // declaration, and the path is built from the folder.
    const VScratchFolder folder;
    const std::wstring path = (folder / "trip.t6f").wstring();
};

} // namespace

TEST_F(OpMarkRowsTest, RowsListTheMarksOfTheFirstSixObjects)
{
    VDataSet dataSet;
    Open(dataSet, path);
    ASSERT_EQ(dataSet.GetOpMarks().GetCount(), 6u);
    const std::vector<VOpMarkRow> rows = BuildOpMarkRows(dataSet);
    ASSERT_EQ(rows.size(), 4u);
    // Marks 1 and 4 have no row, so a row number is not a mark number: row 1 stands for mark 2 and
    // row 3 for mark 5.
    const std::size_t marks[] = {0, 2, 3, 5};
    const std::array<std::wstring, 3> texts[] = {{L"101 км 10 м", L"100010.00", L"мост"},
                                                 {L"101 км 30 м", L"100030.50", L"стрелка"},
                                                 {L"101 км 30 м", L"100030.50", L"км столб"},
                                                 {L"101 км 40 м", L"100040.00", L"радар,пикет"}};
    // The off flags of marks 0, 2, 3 and 5 are false, false, true, true; a box is checked when its
    // mark is not off.
    const bool checked[] = {true, true, false, false};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].mark, marks[i]);
        EXPECT_EQ(rows[i].texts, texts[i]);
        EXPECT_EQ(rows[i].checked, checked[i]);
    }
}

// A mark past the coordinates of the trip has no row.
TEST_F(OpMarkRowsTest, AMarkOffTheCoordinatesHasNoRow)
{
    VDataSet dataSet;
    Open(dataSet, path);
    VOpMark late;
    // The count is one past the last valid index, the smallest frame index without a coordinate.
    late.frameIndex = dataSet.GetAbsCoord().GetCount();
    late.flags[1] = true;
    dataSet.GetOpMarks().Add(late);
    EXPECT_EQ(BuildOpMarkRows(dataSet).size(), 4u);
}

// A trip ridden against the kilometres lists its marks the same way.
TEST_F(OpMarkRowsTest, ADescendingTripListsItsMarks)
{
    VSyntheticTripSpec spec = OpMarkTripSpec();
    spec.startCoordinate = 100100;
    spec.descending = true;
    // In frame order: the highest coordinate first.
    std::reverse(spec.listItems[21].begin(), spec.listItems[21].end());
    const std::wstring descending = (folder / "descending.t6f").wstring();
    WriteSyntheticTrip(descending, spec);
    VDataSet dataSet;
    Open(dataSet, descending);
    const std::vector<VOpMarkRow> rows = BuildOpMarkRows(dataSet);
    ASSERT_EQ(rows.size(), 4u);
    // The row order follows the frames and not the coordinates, so the highest coordinate comes
    // first here.
    EXPECT_EQ(rows[0].texts[1], L"100040.00");
    EXPECT_EQ(rows[3].texts[1], L"100010.00");
}

// Each row switches its own mark: the two marks at one coordinate keep their own boxes, and
// the unlisted mark there is never touched.
TEST_F(OpMarkRowsTest, EachRowSwitchesOnlyItsOwnMark)
{
    VDataSet dataSet;
    Open(dataSet, path);
    std::vector<VOpMarkRow> rows = BuildOpMarkRows(dataSet);
    EXPECT_EQ(ApplyOpMarkRows(dataSet.GetOpMarks(), rows), 0u) << "the boxes as the marks";
    rows[1].checked = false;
    rows[2].checked = true;
    // The result counts the marks that really changed. Row 1 turns mark 2 off and row 2 turns mark
    // 3 on; marks 1 and 4, which have no row, keep their flags.
    EXPECT_EQ(ApplyOpMarkRows(dataSet.GetOpMarks(), rows), 2u);
    EXPECT_EQ(OffFlags(dataSet), (std::vector<bool>{false, false, true, false, true, true}));
}

// Saving rows that agree with the marks succeeds without touching the file, byte for byte.
TEST_F(OpMarkRowsTest, BoxesAsTheMarksWriteNothing)
{
    const std::string bytes = ReadBytes(path);
    VDataSet dataSet;
    Open(dataSet, path);
    EXPECT_TRUE(SaveOpMarkRows(dataSet, BuildOpMarkRows(dataSet)));
    EXPECT_FALSE(dataSet.IsChanged(OP_MARKS));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(OpMarkRowsTest, SwitchedMarksAreSavedIntoTheFile)
{
    VDataSet dataSet;
    Open(dataSet, path);
    std::vector<VOpMarkRow> rows = BuildOpMarkRows(dataSet);
    rows[0].checked = false;
    rows[3].checked = true;
    ASSERT_TRUE(SaveOpMarkRows(dataSet, rows)) << dataSet.GetLastError();
    // A successful save also clears the changed state of the marks.
    EXPECT_FALSE(dataSet.IsChanged(OP_MARKS));
    EXPECT_EQ(StoredOffFlags(), (std::vector<bool>{true, false, false, true, true, false}));
}

// A file that cannot be written: the save says so, the marks and the file are as they were.
TEST_F(OpMarkRowsTest, AFailedSaveLeavesTheMarksAsTheyWere)
{
    VDataSet dataSet;
    Open(dataSet, path);
    std::vector<VOpMarkRow> rows = BuildOpMarkRows(dataSet);
    rows[0].checked = false;
    // The rights are taken away only after the trip is loaded, so the failure comes from the save
    // and not from opening.
    std::filesystem::permissions(ToFsPath(path), std::filesystem::perms::owner_read);
    const std::string bytes = ReadBytes(path);
    VFileRightsApply rights;
    // Without permission bits that bind this process the write could succeed, and the test would
    // prove nothing.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be held to";
    EXPECT_FALSE(SaveOpMarkRows(dataSet, rows));
    EXPECT_NE(dataSet.GetLastError().find(path), std::wstring::npos) << dataSet.GetLastError();
    // The switch of mark 0 is taken back in memory too, so the data set still agrees with the
    // file.
    EXPECT_EQ(OffFlags(dataSet), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_FALSE(dataSet.IsChanged(OP_MARKS));
    EXPECT_EQ(ReadBytes(path), bytes);
}
