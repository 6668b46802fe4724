#include "calclib/dataset/dataset.h"

#include "calclib/dataset/derivedtable.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/dataset/tripwithkms.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jointtrip.h"
#include "t6flib/datafile/datablock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::wstring LOAD_FAILED = L"Не загружен параметр: Комплексная оценка стыка (";
const std::wstring DEFAULTS = L"В файле отсутствует комплексная оценка стыка, загружаются значения по умолчанию";

class DataSetComplexJointsTest : public VTripWithKmsTest
{
protected:
    // A 1 km trip: joints of the left rail at 100, 500 and 690 m and one of both rails at 300 m
    // (the right gap at 300.5 m).
    VSyntheticTrip WriteJoints(const std::string& name = "joints.t6f")
    {
        return WriteTrip(name, 1000, JointTripSpec(1000, {100, 300, 500, 690}, {300.5}));
    }

    static boost::shared_ptr<VDataSet> OpenJoints(const VSyntheticTrip& trip, int mode = 1)
    {
        auto dataSet = Open(trip, mode);
        dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"стандарт");
        dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE").SetValue(L"стандарт");
        return dataSet;
    }

    static VComplexJointRecord Record(std::uint32_t dpp, std::int32_t crosstie)
    {
        VComplexJointRecord record;
        record.dpp = dpp;
        record.crosstieType = crosstie;
        record.leftGapType = 0;
        record.leftBraceType = 3;
        record.leftOverlayType = 2;
        return record;
    }

    static std::vector<std::int32_t> Crossties(const VComplexJointList& joints)
    {
        std::vector<std::int32_t> types;
        for (std::size_t i = 0; i < joints.GetCount(); ++i)
            types.push_back(joints.GetItem(i).GetCrosstieType());
        return types;
    }

    static VJointDefects Defects(std::int64_t frame, std::int32_t side, std::int32_t bolts)
    {
        VJointDefects defects;
        defects.frameIndex = frame;
        defects.side = side;
        defects.lostBolts = bolts;
        return defects;
    }

    static void WriteDefects(const VSyntheticTrip& trip, const std::vector<VJointDefects>& records)
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VJointDefectsList list;
        list.Assign(records, trip.frameCount);
        ASSERT_TRUE(list.Save(file, GetParameterBlockType(JOINT_DEFECTS)));
    }
};

} // namespace

TEST_F(DataSetComplexJointsTest, TheJointsLoadTheirNineteenInputsInTheirOrder)
{
    const std::vector<std::int32_t> order = {DPP,       ABS_COORD,           APRINFO,
                                             OVRS3,     OP_MARKS,            PICTURES,
                                             ZAZOR_LEFT_FROM_CONFIG, TEMP_LEFT,  PIT_LEFT,
                                             WEAR_LEFT, STEP_VERTICAL_LEFT,  STEP_HORIZONTAL_LEFT,
                                             ZAZOR_RIGHT_FROM_CONFIG, TEMP_RIGHT, PIT_RIGHT,
                                             WEAR_RIGHT, STEP_VERTICAL_RIGHT, STEP_HORIZONTAL_RIGHT,
                                             JOINT_DEFECTS};
    std::vector<std::int32_t> inputs;
    for (const VDerivedInput& input : FindDerivedRow(COMPLEX_JOINTS)->inputs)
    {
        EXPECT_FALSE(input.required) << input.code;
        inputs.push_back(input.code);
    }
    EXPECT_EQ(inputs, order);

    auto dataSet = OpenJoints(WriteJoints());
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    EXPECT_TRUE(dataSet->IsLoaded(COMPLEX_JOINTS));
    for (std::int32_t code : {DPP, ZAZOR_LEFT, ZAZOR_RIGHT, TEMP_LEFT, TEMP_RIGHT, PIT_LEFT, PIT_RIGHT})
        EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 4u);
}

TEST_F(DataSetComplexJointsTest, ATripWithoutTheAssessmentLoadsTheDefaultJointsWithTheirDefects)
{
    const VSyntheticTrip trip = WriteJoints();
    // The left rail of the joint at 100 m (frame 400) and the absent right one.
    WriteDefects(trip, {Defects(400, -1, 3), Defects(400, 1, 4)});
    auto dataSet = OpenJoints(trip);
    const VDebugLogCapture log;
    ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    EXPECT_EQ(std::count(info.begin(), info.end(), DEFAULTS), 1);
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 4u);
    EXPECT_TRUE(joints.GetRecords().empty());
    const VComplexJoint& first = joints.GetItem(0);
    EXPECT_EQ(first.GetLeft().gapType, JOINT_KIND_BOLTED);
    EXPECT_EQ(first.GetLeft().overlayType, 2);
    EXPECT_EQ(first.GetLeft().braceType, 3);
    EXPECT_DOUBLE_EQ(first.GetVertStep(-1), -1);
    EXPECT_DOUBLE_EQ(first.GetHorStep(-1), -1);
    EXPECT_EQ(first.GetDefects(-1).lostBolts, 3);
    // The absent rail has no defects record to take the other one.
    EXPECT_NE(first.GetDefects(1).lostBolts, 4);
}

TEST_F(DataSetComplexJointsTest, ADamagedAssessmentFailsTheLoadAndLeavesTheListEmpty)
{
    const VSyntheticTrip trip = WriteJoints();
    {
        // One record whose signature is one off.
        std::vector<std::uint8_t> bytes(128, 0);
        const std::uint32_t signature = VComplexJointRecord::SIGNATURE + 1;
        std::memcpy(bytes.data(), &signature, sizeof(signature));
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VDataBlock block;
        ASSERT_TRUE(block.Create(GetParameterBlockType(COMPLEX_JOINTS), 10, 128, 1, 128, 1, false, false));
        std::uint64_t offset = 0;
        ASSERT_TRUE(block.Write(bytes.data(), bytes.size(), offset));
        ASSERT_TRUE(block.Save(file));
    }
    auto dataSet = OpenJoints(trip);
    const VDebugLogCapture log;
    EXPECT_FALSE(dataSet->Load(COMPLEX_JOINTS));
    EXPECT_EQ(dataSet->GetLastError(), LOAD_FAILED + L"Ошибка чтения записи комплексной оценки стыка)");
    EXPECT_FALSE(dataSet->IsLoaded(COMPLEX_JOINTS));
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 0u);
    EXPECT_TRUE(dataSet->GetComplexJoints().GetRecords().empty());
    EXPECT_FALSE(log.Contains(DEFAULTS));
}

TEST_F(DataSetComplexJointsTest, ASavedAssessmentReopensWithTheSameJointsKindsAndDefects)
{
    const VSyntheticTrip trip = WriteJoints();
    {
        auto dataSet = OpenJoints(trip, 2);
        ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS)) << dataSet->GetLastError();
        VComplexJointList& joints = dataSet->GetComplexJoints();
        ASSERT_EQ(joints.GetCount(), 4u);
        VComplexJoint& pair = joints.GetItem(1);
        pair.GetSide(-1).gapType = JOINT_KIND_INSULATED;
        pair.GetSide(1).braceType = 12;
        pair.GetSide(1).vertStep = 2.5f;
        pair.SetCrosstieType(9);
        pair.GetDefects(1).lostBolts = 4;
        joints.GetItem(3).GetDefects(-1).brokenBootstraps = 2;
        // Loading the loaded joints again keeps the edits.
        ASSERT_TRUE(dataSet->Load(COMPLEX_JOINTS));
        EXPECT_EQ(joints.GetItem(1).GetCrosstieType(), 9);
        dataSet->GetJointDefects().Assign(joints.CollectDefects(), trip.frameCount);
        dataSet->MarkChanged(COMPLEX_JOINTS);
        dataSet->MarkChanged(JOINT_DEFECTS);
        ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    }
    auto reopened = OpenJoints(trip);
    const VDebugLogCapture log;
    ASSERT_TRUE(reopened->Load(COMPLEX_JOINTS)) << reopened->GetLastError();
    EXPECT_FALSE(log.Contains(DEFAULTS));
    const VComplexJointList& joints = reopened->GetComplexJoints();
    ASSERT_EQ(joints.GetCount(), 4u);
    EXPECT_EQ(joints.GetRecords().size(), 4u);
    const VComplexJoint& pair = joints.GetItem(1);
    EXPECT_TRUE(pair.HasSide(-1) && pair.HasSide(1));
    EXPECT_EQ(pair.GetLeft().gapType, JOINT_KIND_INSULATED);
    EXPECT_EQ(pair.GetRight().braceType, 12);
    EXPECT_FLOAT_EQ(pair.GetRight().vertStep, 2.5f);
    EXPECT_EQ(pair.GetCrosstieType(), 9);
    EXPECT_EQ(pair.GetDefects(1).lostBolts, 4);
    EXPECT_EQ(joints.GetItem(3).GetDefects(-1).brokenBootstraps, 2);
    EXPECT_EQ(joints.GetItem(0).GetDefects(-1).brokenBootstraps, 0);
}

TEST_F(DataSetComplexJointsTest, BothCopiesTakeTheJointsOfTheSection)
{
    const VSyntheticTrip trip = WriteJoints("source.t6f");
    // DPP 1000 + 4 frames: the joints at 100, 300 (the left gap's), 500 and 690 m.
    WriteJointRecords(trip.fileName, {Record(2600, 11), Record(5800, 12), Record(9000, 13), Record(12040, 14)});
    for (bool fromFile : {false, true})
    {
        SCOPED_TRACE(fromFile);
        const std::wstring copyName = Path(fromFile ? "fromfile.t6f" : "fromdata.t6f");
        {
            auto target = boost::make_shared<VDataSet>();
            ASSERT_TRUE(target->CreateFile(VFileName(copyName)));
            auto source = OpenJoints(trip);
            // Metres 200 to 700 of the trip.
            if (fromFile)
            {
                ASSERT_TRUE(target->CopyMeasurementsFromBlocks(*source, Section(200, 700)));
                EXPECT_EQ(target->GetComplexJoints().GetRecords().size(), 3u);
            }
            else
            {
                ASSERT_TRUE(target->CopyMeasurements(*source, Section(200, 700)));
                const VComplexJointList& joints = target->GetComplexJoints();
                ASSERT_EQ(joints.GetCount(), 3u);
                // The joint at 300.25 m lies 100.25 m into the section.
                EXPECT_EQ(joints.GetItem(0).GetIndex(), 401);
                EXPECT_EQ(joints.GetItem(0).GetLeft().frameIndex, 401);
                EXPECT_EQ(joints.GetItem(0).GetRight().frameIndex, 401);
                EXPECT_EQ(joints.GetItem(2).GetIndex(), 1960);
                EXPECT_EQ(Crossties(joints), (std::vector<std::int32_t>{12, 13, 14}));
            }
            EXPECT_TRUE(target->IsChanged(COMPLEX_JOINTS));
            ASSERT_TRUE(target->Save()) << target->GetLastError();
        }
        VSyntheticTrip copied;
        copied.fileName = copyName;
        auto copy = OpenJoints(copied);
        ASSERT_TRUE(copy->Load(DPP)) << copy->GetLastError();
        ASSERT_TRUE(copy->Load(COMPLEX_JOINTS)) << copy->GetLastError();
        EXPECT_EQ(Crossties(copy->GetComplexJoints()), (std::vector<std::int32_t>{12, 13, 14}));
    }
}
