#include "uilib/joints/complexjointassessment.h"

#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/filename.h"
#include "uilib/joints/complexjointcommands.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/joints/jointtripfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What a picture list holds, picture by picture: frame, type and first byte.
struct VPictureRow
{
    std::int32_t frame;
    std::int32_t type;
    int byte;
    bool operator==(const VPictureRow&) const = default;
};

std::vector<VPictureRow> Rows(const VPictureList& pictures)
{
    std::vector<VPictureRow> rows;
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        rows.push_back({picture.frameIndex, picture.GetType(), picture.image.empty() ? -1 : int(picture.image[0])});
    }
    return rows;
}

void PrintTo(const VPictureRow& row, std::ostream* out)
{
    *out << "{" << row.frame << ", " << row.type << ", " << row.byte << "}";
}

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The trip opened as the dialog opens it, its joints filled in memory as the assessment builds
// them of the gap lists, the stored oversteps and the pictures at the joint frames.
class JointAssessmentSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VJointTrip::Write(file.wstring());
        dataSet = Open();
        for (std::int32_t code : {DPP, ABS_COORD, ZAZOR_LEFT, ZAZOR_RIGHT, PICTURES, OVRS3})
            ASSERT_TRUE(dataSet->Load(code)) << code << " " << dataSet->GetLastError();
        const VZazorList& left = dataSet->GetZazorList(ZAZOR_LEFT);
        const VZazorList& right = dataSet->GetZazorList(ZAZOR_RIGHT);
        ASSERT_EQ(left.GetCount(), 5u);
        ASSERT_EQ(right.GetCount(), 5u);
        // Joint by joint: the positions of its gaps in the two lists, -1 for none.
        const std::vector<std::pair<int, int>> pairs = {{0, 0}, {1, 1}, {-1, 2}, {2, 3}, {3, -1}, {4, 4}};
        for (const auto& [l, r] : pairs)
        {
            VComplexJoint joint(l < 0 ? VJointObservation::Absent() : Side(left, std::size_t(l)),
                                r < 0 ? VJointObservation::Absent() : Side(right, std::size_t(r)),
                                dataSet->GetAprinfo());
            const VPictureList& pictures = dataSet->GetPictureList(PICTURES);
            for (std::int32_t side : {-1, 1})
            {
                const std::int64_t found = pictures.FindByFrame(std::int32_t(joint.GetIndex()), side == -1 ? 1 : 2);
                if (found >= 0)
                    joint.SetImage(pictures.GetItem(std::size_t(found)), side);
            }
            dataSet->GetComplexJoints().Add(joint);
        }
        const auto& visible = dataSet->GetOverstepAnalysis().GetVisible();
        ASSERT_EQ(visible.size(), 2u);
        Joint(1).AddZazorOverstep(visible[0], 0, -1);
        Joint(2).AddZazorOverstep(visible[1], 1, 1);
        ASSERT_TRUE(Joint(2).IsZazorExcluded(1)) << "removed by its correction";
    }

    boost::shared_ptr<VDataSet> Open() const
    {
        auto opened = boost::make_shared<VDataSet>();
        opened->Open(VFileName(file.wstring()), 1);
        return opened;
    }

    VJointObservation Side(const VZazorList& gaps, std::size_t i) const
    {
        return VJointObservation(gaps.GetItem(i), dataSet->GetUlongParameter(DPP), dataSet->GetAbsCoord(),
                                 dataSet->GetAprinfo(), VParameter(), gaps.IsCorrupt(i), JOINT_KIND_BOLTED, 2, 3);
    }

    VComplexJoint& Joint(std::size_t i) { return dataSet->GetComplexJoints().GetItem(i); }

    // The corrupt flags of a gap list in its order.
    static std::vector<bool> Flags(const VZazorList& gaps)
    {
        std::vector<bool> flags;
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
            flags.push_back(gaps.IsCorrupt(i));
        return flags;
    }

    // What a reopened trip holds of a code, loaded.
    boost::shared_ptr<VDataSet> Reopened(std::initializer_list<std::int32_t> codes) const
    {
        auto reopened = Open();
        for (std::int32_t code : codes)
            EXPECT_TRUE(reopened->Load(code)) << code << " " << reopened->GetLastError();
        return reopened;
    }

    VScratchFolder folder;
    std::filesystem::path file = folder / "joints.t6f";
    boost::shared_ptr<VDataSet> dataSet;
};

// Only the pictures of the gap cameras at a joint's frame are the joints' own: the bound ones
// replace them, and another camera's picture at a joint frame and a gap picture at no joint stay.
TEST_F(JointAssessmentSaveTest, PicturesOfOtherCamerasAndFramesStay)
{
    Joint(0).RemoveImage(1);
    Joint(1).SetImage(VJointTrip::Picture(300, 2, {7}), 1);
    Joint(1).SetImage(VJointTrip::Picture(300, 2, {8}), 1);
    Joint(4).SetImage(VJointTrip::Picture(700, 1, {9}), -1);
    EXPECT_TRUE(StoreComplexJointEdits(*dataSet).empty());
    const std::vector<VPictureRow> expected = {{102, 5, 5}, {400, 1, 4}, {102, 1, 1}, {300, 2, 8}, {700, 1, 9}};
    EXPECT_EQ(Rows(dataSet->GetPictureList(PICTURES)), expected);
    EXPECT_TRUE(dataSet->IsChanged(PICTURES));
    ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    const auto reopened = Reopened({PICTURES});
    EXPECT_EQ(Rows(reopened->GetPictureList(PICTURES)), expected);
}

// The gap lists take the rails' excluded flags; the oversteps' marks become corrections of the
// stored list: an exclusion a removal for the shift supervisor's decision (reason 4) for a
// hardware failure (point 1), an inclusion the end of the correction.
TEST_F(JointAssessmentSaveTest, ExclusionsReachTheGapListsAndTheStoredOversteps)
{
    VDebugLogCapture log;
    ExcludeJointGap(Joint(0), 1);
    ExcludeJointGap(Joint(1), -1);
    IncludeJointGap(Joint(2), 1);
    ExcludeJointGap(Joint(4), -1);
    IncludeJointGap(Joint(4), -1);
    EXPECT_TRUE(StoreComplexJointEdits(*dataSet).empty());
    const std::vector<bool> left = {false, true, false, false, false};
    const std::vector<bool> right = {true, false, false, false, false};
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_LEFT)), left);
    EXPECT_EQ(Flags(dataSet->GetZazorList(ZAZOR_RIGHT)), right);
    EXPECT_TRUE(dataSet->IsChanged(OVRS3));
    const auto check = [](const VOverstepAnalysisList& stored) {
        const auto& visible = stored.GetVisible();
        ASSERT_EQ(visible.size(), 2u);
        EXPECT_EQ(visible[0]->GetCorrectionKind(), 1);
        EXPECT_EQ(visible[0]->GetCorrectionReason(), 4);
        EXPECT_EQ(visible[0]->GetCorrectionPoint(), 1);
        EXPECT_TRUE(visible[0]->IsExcluded());
        EXPECT_EQ(visible[1]->GetCorrectionKind(), 0) << "included again";
        EXPECT_FALSE(visible[1]->IsExcluded());
        EXPECT_EQ(stored.GetEntries().size(), 3u) << "the excluded one's original stays behind its copy";
    };
    check(dataSet->GetOverstepAnalysis());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO).size(), 2u) << "the two corrections are logged";
    ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    const auto reopened = Reopened({ZAZOR_LEFT, ZAZOR_RIGHT, OVRS3});
    EXPECT_EQ(Flags(reopened->GetZazorList(ZAZOR_LEFT)), left);
    EXPECT_EQ(Flags(reopened->GetZazorList(ZAZOR_RIGHT)), right);
    check(reopened->GetOverstepAnalysis());
}

// The defects of the rails with a gap become the trip's joint defects, joint by joint, the left
// rail first.
TEST_F(JointAssessmentSaveTest, DefectsAreTheRailsDefects)
{
    Joint(0).GetDefects(-1).lostBond = 3;
    Joint(2).GetDefects(1).snowJoint = 1;
    Joint(4).GetDefects(-1).ballastSplash = -1;
    EXPECT_TRUE(StoreComplexJointEdits(*dataSet).empty());
    EXPECT_TRUE(dataSet->IsChanged(JOINT_DEFECTS));
    EXPECT_TRUE(dataSet->IsChanged(COMPLEX_JOINTS));
    ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    const auto reopened = Reopened({JOINT_DEFECTS});
    const VJointDefectsList& stored = reopened->GetJointDefects();
    struct Row
    {
        std::int64_t frame;
        std::int32_t side;
    };
    const std::vector<Row> expected = {{100, -1}, {104, 1}, {300, -1}, {300, 1}, {500, 1},
                                       {620, -1}, {621, 1}, {700, -1}, {780, -1}, {782, 1}};
    ASSERT_EQ(stored.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(stored.GetItem(i).frameIndex, expected[i].frame) << i;
        EXPECT_EQ(stored.GetItem(i).side, expected[i].side) << i;
    }
    EXPECT_EQ(stored.GetItem(0).lostBond, 3);
    EXPECT_EQ(stored.GetItem(4).snowJoint, 1);
    EXPECT_EQ(stored.GetItem(7).ballastSplash, -1);
    EXPECT_EQ(stored.GetItem(1).lostBolts, 1) << "a sound rail";
}

// Sources the detection options do not name are reported before anything changes, and their
// kinds stay as the file has them while the others are stored.
TEST_F(JointAssessmentSaveTest, UnnamedSourcesAreReportedAndLeftAlone)
{
    struct Case
    {
        const char* name;
        std::wstring gapSource;
        std::wstring pictureSource;
        std::vector<std::wstring> unsaved;
        bool gapsStored;
        bool picturesStored;
    };
    const std::vector<Case> cases = {
        {"no gap source", L"нет", L"стандарт", {NO_GAP_SOURCE}, false, true},
        {"no picture source", L"стандарт", L"нет", {NO_PICTURE_SOURCE}, true, false},
        {"neither", L"нет", L"нет", {NO_GAP_SOURCE, NO_PICTURE_SOURCE}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE") =
            VOption(1, L"ZAZOR_SOURCE", c.gapSource, L"Источники данных", L"Зазоры");
        dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE") =
            VOption(1, L"PICTURE_SOURCE", c.pictureSource, L"Источники данных", L"Изображения подвагонной камеры");
        ExcludeJointGap(Joint(0), 1);
        Joint(0).RemoveImage(-1);
        VMessageBoxRecorder boxes;
        EXPECT_TRUE(SaveComplexJointAssessment(*dataSet, nullptr));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        std::wstring text;
        for (const std::wstring& line : c.unsaved)
            text += (text.empty() ? L"" : L"\n") + line;
        EXPECT_EQ(boxes.GetBoxes()[0].text, text);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        const auto reopened = Reopened({ZAZOR_RIGHT, PICTURES, JOINT_DEFECTS});
        EXPECT_EQ(reopened->GetZazorList(ZAZOR_RIGHT).IsCorrupt(0), c.gapsStored);
        EXPECT_EQ(reopened->GetPictureList(PICTURES).GetCount(), c.picturesStored ? 4u : 5u);
        EXPECT_EQ(reopened->GetJointDefects().GetCount(), 10u) << "the defects are stored in any case";
    }
}

// A save that fails shows the data set's text under "Ошибка" and the file stays as it was.
TEST_F(JointAssessmentSaveTest, FailedSaveIsShownAndChangesNothing)
{
    const std::string before = Bytes(file);
    ExcludeJointGap(Joint(1), -1);
    Joint(0).GetDefects(-1).lostBond = 3;
    VMessageBoxRecorder boxes;
    {
        VFileSizeLimit full(4096);
        EXPECT_FALSE(SaveComplexJointAssessment(*dataSet, nullptr));
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для записи (" + file.wstring() + L")")
        << "the copy of a full disk";
    EXPECT_EQ(Bytes(file), before);
    boxes.Clear();
    EXPECT_TRUE(SaveComplexJointAssessment(*dataSet, nullptr)) << "once there is room again";
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const auto reopened = Reopened({OVRS3});
    EXPECT_EQ(reopened->GetOverstepAnalysis().GetVisible().at(0)->GetCorrectionKind(), 1);
}

// Without joints nothing of the assessment is stored: the stored defects stay.
TEST_F(JointAssessmentSaveTest, EmptyListStoresNothing)
{
    dataSet->GetComplexJoints().Clear();
    EXPECT_TRUE(StoreComplexJointEdits(*dataSet).empty());
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

} // namespace
