/*
 * Checks how VDataSet handles the list of joint defects: loading, editing, saving and unloading
 * it, refusing a missing or damaged block, and copying a section of a trip into a new file. The
 * fixture writes trips with a chosen defects block and reads that block back as raw bytes, so the
 * tests can tell what is in memory from what is in the file. Data sets are released before their
 * file is opened again, and the results are then read through a new one.
 */
#include "calclib/dataset/dataset.h"

#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/dataset/tripwithkms.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class DataSetJointDefectsTest : public VTripWithKmsTest
{
protected:
    static std::int32_t BlockType() { return GetParameterBlockType(JOINT_DEFECTS); }

    static std::wstring LoadError(const std::wstring& reason)
    {
        // Built from the registry title and the given reason, so the tests compare the whole
        // message and not a part of it.
        return L"Не загружен параметр: " + GetParameterTitle(JOINT_DEFECTS) + L" (" + reason + L")";
    }

    static VJointDefects Defects(std::int64_t frame, std::int32_t side, std::int32_t bolts)
    {
        // Fields not set here keep their defaults, which lets a test compare whole records.
        VJointDefects defects;
        defects.frameIndex = frame;
        defects.side = side;
        defects.lostBolts = bolts;
        return defects;
    }

    // A 1 km trip (4000 frames) whose defects block holds the records, written by the list.
    VSyntheticTrip WriteDefects(const std::vector<VJointDefects>& records)
    {
        const VSyntheticTrip trip = WriteTrip("source.t6f", 1000);
        VBaseDataFile file;
        // The trip is written first and then reopened for writing, because the defects block is
        // added to a finished file. The file object goes out of scope on return, before a test
        // opens the trip.
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VJointDefectsList list;
        list.Assign(records, trip.frameCount);
        EXPECT_TRUE(list.Save(file, BlockType()));
        return trip;
    }

    // The stored bytes of the defects block, empty when there is none.
    static std::string StoredBlock(const std::wstring& fileName)
    {
        VBaseDataFile file;
        file.Open(fileName, VMappedFile::MODE_READ);
        VDataBlock block;
        if (!block.Load(file, BlockType(), true))
            return std::string();
        // Built with an explicit length, since the block contains zero bytes that would end a C
        // string early.
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
    }

    static std::vector<VJointDefects> Records(VDataSet& dataSet)
    {
        std::vector<VJointDefects> records;
        for (std::size_t i = 0; i < dataSet.GetJointDefects().GetCount(); ++i)
            records.push_back(dataSet.GetJointDefects().GetItem(i));
        return records;
    }
};

} // namespace

TEST_F(DataSetJointDefectsTest, LoadsSavesUnloadsAndReloads)
{
    // Two records share frame 100 on different sides, and both have to survive as separate items.
    // The third has no frame.
    const VSyntheticTrip trip = WriteDefects({Defects(100, -1, 2), Defects(100, 1, 3), Defects(-1, 0, 1)});
    {
        auto dataSet = Open(trip, 2);
        ASSERT_TRUE(dataSet->Load(JOINT_DEFECTS)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->IsLoaded(JOINT_DEFECTS));
        ASSERT_EQ(dataSet->GetJointDefects().GetCount(), 3u);
        // The frame index is kept in 32 unsigned bits, so -1 comes back as 2^32 - 1 = 4294967295.
        EXPECT_EQ(dataSet->GetJointDefects().GetItem(2).frameIndex, 4294967295);

        EXPECT_EQ(dataSet->Unload(JOINT_DEFECTS), std::set<std::int32_t>{JOINT_DEFECTS});
        EXPECT_FALSE(dataSet->IsLoaded(JOINT_DEFECTS));
        EXPECT_FALSE(dataSet->GetJointDefects().IsLoaded());
        EXPECT_EQ(dataSet->GetJointDefects().GetCount(), 0u);
        // The status returns to the text for a list that was not loaded, so an unloaded list
        // differs from one loaded with no records.
        EXPECT_EQ(dataSet->GetJointDefects().GetStatus(), L"Загрузка не производилась");

        ASSERT_TRUE(dataSet->Load(JOINT_DEFECTS)) << dataSet->GetLastError();
        ASSERT_EQ(dataSet->GetJointDefects().GetCount(), 3u);
        dataSet->GetJointDefects().GetItem(1).lostBond = 4;
        dataSet->GetJointDefects().Add(Defects(2000, -1, 5));
        // The edits went straight into the list, so the code is marked by hand before the save.
        dataSet->MarkChanged(JOINT_DEFECTS);
        ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Unload(VDataSet::ALL_CODES).contains(JOINT_DEFECTS));
        EXPECT_EQ(dataSet->GetJointDefects().GetCount(), 0u);
    }
    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(JOINT_DEFECTS)) << reopened->GetLastError();
    VJointDefects changed = Defects(100, 1, 3);
    changed.lostBond = 4;
    // The order is that of the list, not of the frames: the added record at 2000 stays behind the
    // one without a frame.
    const std::vector<VJointDefects> expected = {Defects(100, -1, 2), changed, Defects(4294967295, 0, 1),
                                                 Defects(2000, -1, 5)};
    EXPECT_EQ(Records(*reopened), expected);
}

TEST_F(DataSetJointDefectsTest, MissingOrDamagedBlockFailsAndTheStoredBlockStays)
{
    {
        // This trip is written without a defects block, so the load has to report it as missing
        // and not give an empty list.
        const VSyntheticTrip plain = WriteTrip("plain.t6f", 100);
        auto dataSet = Open(plain);
        EXPECT_FALSE(dataSet->Load(JOINT_DEFECTS));
        EXPECT_EQ(dataSet->GetLastError(), LoadError(statustext::MISSING_BLOCK));
    }
    // Two records, the second without its signature.
    VSyntheticTripSpec spec;
    std::string bytes(2 * VJointDefectsList::RECORD_SIZE, '\0');
    const std::uint32_t signature = VJointDefectsList::SIGNATURE;
    // Only the first record gets the signature; the second stays all zeros and is the one that
    // makes the block bad.
    std::memcpy(bytes.data(), &signature, sizeof(signature));
    spec.recordBlocks[static_cast<std::uint32_t>(BlockType())] = {VJointDefectsList::RECORD_SIZE, 1, bytes};
    const VSyntheticTrip trip = WriteTrip("damaged.t6f", 1000, spec);

    auto dataSet = Open(trip, 2);
    EXPECT_FALSE(dataSet->Load(JOINT_DEFECTS));
    EXPECT_EQ(dataSet->GetLastError(), LoadError(statustext::BAD_RECORD));
    EXPECT_FALSE(dataSet->IsLoaded(JOINT_DEFECTS));
    // The valid first record is not kept either: a block is taken whole or refused.
    EXPECT_EQ(dataSet->GetJointDefects().GetCount(), 0u);
    // A save of the other changes leaves the block whole.
    SetBridgeMarks(*dataSet, {10});
    // Only the marks are flagged here, so the save has no reason to touch the defects block.
    dataSet->MarkChanged(OP_MARKS);
    ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    EXPECT_EQ(StoredBlock(trip.fileName), bytes);
    // A save that asks for the refused list fails and changes nothing.
    SetBridgeMarks(*dataSet, {10, 20});
    dataSet->MarkChanged(OP_MARKS);
    dataSet->MarkChanged(JOINT_DEFECTS);
    EXPECT_FALSE(dataSet->Save());
    EXPECT_NE(dataSet->GetLastError().find(GetParameterTitle(JOINT_DEFECTS)), std::wstring::npos);
    // Released before the stored bytes are read, so the comparison sees the file as the data set
    // left it.
    dataSet.reset();
    EXPECT_EQ(StoredBlock(trip.fileName), bytes);
    auto reopened = Open(trip);
    ASSERT_TRUE(reopened->Load(OP_MARKS));
    // One mark, from the first save: the failed save did not write the second mark, although the
    // marks themselves were fine.
    EXPECT_EQ(reopened->GetOpMarks().GetCount(), 1u);
}

TEST_F(DataSetJointDefectsTest, BothCopiesTranslateTheDefectsIntoTheSection)
{
    // Frames 100 (before the section), 2000 (1200 frames into it), 2800 (its last frame) and no
    // frame at all.
    const VSyntheticTrip trip =
        WriteDefects({Defects(100, -1, 2), Defects(2000, 1, 3), Defects(2800, -1, 4), Defects(-1, 1, 5)});
    // The section starts at 200 m, which is frame 800 at 0.25 m a frame, so 2000 becomes 1200 and
    // 2800 becomes 2000. The end at 700 m is included; frame 100 and the record without a frame
    // are dropped.
    const std::vector<VJointDefects> expected = {Defects(1200, 1, 3), Defects(2000, -1, 4)};
    // Both ways of copying have to give the same records, so they share the checks below.
    for (bool fromFile : {false, true})
    {
        SCOPED_TRACE(fromFile);
        auto target = boost::make_shared<VDataSet>();
        ASSERT_TRUE(target->CreateFile(VFileName(Path("copy.t6f"))));
        auto source = Open(trip);
        if (fromFile)
            ASSERT_TRUE(target->CopyMeasurementsFromBlocks(*source, Section(200, 700)));
        else
            ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700)));
        // The copied list has to be marked as changed, so that the save below writes it to the new
        // file.
        EXPECT_TRUE(target->IsChanged(JOINT_DEFECTS));
        EXPECT_FALSE(Logged(L"Необработанный параметр: " + GetParameterTitle(JOINT_DEFECTS)));
        // The error text may mention other parameters, so only the absence of this title is
        // checked.
        EXPECT_EQ(target->GetLastError().find(GetParameterTitle(JOINT_DEFECTS)), std::wstring::npos);
        EXPECT_EQ(Records(*target), expected);

        ASSERT_TRUE(target->Save()) << target->GetLastError();
        // The target lets go of the file before it is opened again under the same name.
        target.reset();
        // Just the file name is filled in, to pass the copy to Open, which takes a trip.
        VSyntheticTrip copied;
        copied.fileName = Path("copy.t6f");
        auto copy = Open(copied);
        ASSERT_TRUE(copy->Load(JOINT_DEFECTS)) << copy->GetLastError();
        EXPECT_EQ(Records(*copy), expected);
    }
}
