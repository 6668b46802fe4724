#include "admin/userdatadialog.h"

#include "admin/tests/mainframewindow.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// A trip of 500 m with a small block of each type given: 22 straight marks, 131 side tracks,
// 237 complex joint assessment, 238 joint defects, 17 profile marks.
void WriteTripWithBlocks(const std::wstring& path, const std::vector<std::uint32_t>& types)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    for (const std::uint32_t type : types)
        spec.recordBlocks[type] = VSyntheticRecordBlock{8, 1, std::string(16, '\x01')};
    WriteSyntheticTrip(path, spec);
}

// The block types of the file in its order.
std::vector<std::uint32_t> BlockTypes(const std::wstring& path)
{
    VBaseDataFile file;
    file.Open(path, 1);
    std::vector<std::uint32_t> types;
    for (std::uint64_t i = 0; i < file.GetBlockCount(); ++i)
        types.push_back(file.GetBlockInfo(i)->headerCopy.blockType);
    return types;
}

std::vector<std::uint32_t> Without(std::vector<std::uint32_t> types, std::uint32_t type)
{
    types.erase(std::remove(types.begin(), types.end(), type), types.end());
    return types;
}

class UserDataTest : public VTestFolder
{
protected:
    std::wstring Trip() const { return Path("trip.t6f"); }
    std::filesystem::file_time_type WriteTime() const { return std::filesystem::last_write_time(ToFsPath(Trip())); }
    // Nothing of a copy is left beside the trip.
    std::size_t FilesInFolder() const
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }
};

// Each kind is held when the file has a block of one of its codes: of the complex joints, the
// defects alone are enough.
TEST_F(UserDataTest, KindsFollowTheBlocksOfTheFile)
{
    struct Case
    {
        std::vector<std::uint32_t> types;
        std::array<bool, USER_DATA_KIND_COUNT> held;
    };
    for (const Case& c : {Case{{}, {}},
                          Case{{238}, {false, false, false, false, false, false, false, false, false, true}},
                          Case{{22, 131, 237}, {false, false, false, true, false, true, false, false, false, true}},
                          Case{{17}, {false, false, false, false, true, false, false, false, false, false}}})
    {
        WriteTripWithBlocks(Trip(), c.types);
        const auto held = FindUserData(VFileName(Trip()));
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(*held, c.held) << c.types.size();
    }
    EXPECT_FALSE(FindUserData(VFileName(Path("missing.t6f"))).has_value());
}

TEST_F(UserDataTest, ChosenKindsGoAndTheRestStays)
{
    WriteTripWithBlocks(Trip(), {22, 131, 238});
    const std::vector<std::uint32_t> before = BlockTypes(Trip());
    // "Разметка прямых" and "Комплексная оценка стыка", of which only the defects are there.
    EXPECT_TRUE(DeleteUserData(VFileName(Trip()), {3, 9}).empty());
    EXPECT_EQ(BlockTypes(Trip()), Without(Without(before, 22), 238));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(UserDataTest, NothingChosenLeavesTheFileAsItWas)
{
    WriteTripWithBlocks(Trip(), {22});
    const std::string bytes = ReadBytes(Trip());
    const auto time = WriteTime();
    EXPECT_TRUE(DeleteUserData(VFileName(Trip()), {}).empty());
    EXPECT_EQ(ReadBytes(Trip()), bytes);
    EXPECT_EQ(WriteTime(), time);
}

// Kinds chosen whose blocks the file lacks remove nothing, and the file keeps its time: the copy is
// dropped rather than put in its place.
TEST_F(UserDataTest, KindsWithoutBlocksLeaveTheFileAsItWas)
{
    WriteTripWithBlocks(Trip(), {22});
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ToFsPath(Trip()), old);
    const std::string bytes = ReadBytes(Trip());
    // "Разметка кривых" and "Боковые пути".
    EXPECT_TRUE(DeleteUserData(VFileName(Trip()), {1, 5}).empty());
    EXPECT_EQ(ReadBytes(Trip()), bytes);
    EXPECT_EQ(WriteTime(), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A copy that cannot be written whole (a full disk) names every chosen kind and leaves the file,
// a trip or not, with nothing beside it.
TEST_F(UserDataTest, ACopyThatCannotBeWrittenLeavesTheFile)
{
    for (const bool trip : {true, false})
    {
        if (trip)
            WriteTripWithBlocks(Trip(), {22, 131});
        else
            WriteBytes(Trip(), std::string(4096, 'x'));
        const std::string bytes = ReadBytes(Trip());
        const auto time = WriteTime();
        std::vector<std::wstring> failed;
        {
            const VFileSizeLimit limit(1024);
            failed = DeleteUserData(VFileName(Trip()), {3, 5});
        }
        EXPECT_EQ(failed, (std::vector<std::wstring>{L"Разметка прямых", L"Боковые пути"})) << trip;
        EXPECT_EQ(ReadBytes(Trip()), bytes) << trip;
        EXPECT_EQ(WriteTime(), time) << trip;
        EXPECT_EQ(FilesInFolder(), 1u) << trip;
    }
}

// A block that cannot be removed keeps every other chosen block in the file too: the removal
// ran on a copy, which is dropped.
TEST_F(UserDataTest, AFailedBlockLeavesTheWholeFileUnchanged)
{
    WriteTripWithBlocks(Trip(), {22, 131, 238});
    DamageTripBlock(Trip(), 238, VBlockDamage::Checksum);
    const std::string bytes = ReadBytes(Trip());
    const auto time = WriteTime();
    EXPECT_EQ(DeleteUserData(VFileName(Trip()), {3, 5, 9}), (std::vector<std::wstring>{L"Комплексная оценка стыка"}));
    EXPECT_EQ(ReadBytes(Trip()), bytes);
    EXPECT_EQ(WriteTime(), time);
    EXPECT_EQ(FilesInFolder(), 1u);
}

class UserDataDialogTest : public UserDataTest
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    static void Click(wxDialog& dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->ProcessWindowEvent(click);
    }
};

// The boxes of the kinds the file holds are enabled and unchecked; the picture of the dialog over
// a file of three kinds.
TEST_F(UserDataDialogTest, BoxesOfTheKindsHeldAreEnabled)
{
    WriteTripWithBlocks(Trip(), {22, 131, 238});
    const auto held = FindUserData(VFileName(Trip()));
    ASSERT_TRUE(held.has_value());
    VUserDataDialog dialog(nullptr, VFileName(Trip()), *held);
    EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Данные пользователя");
    const std::array<bool, USER_DATA_KIND_COUNT> enabled = {false, false, false, true,  false,
                                                            true,  false, false, false, true};
    for (std::size_t i = 0; i < USER_DATA_KIND_COUNT; ++i)
    {
        EXPECT_EQ(dialog.GetBox(i)->IsEnabled(), enabled[i]) << i;
        EXPECT_FALSE(dialog.GetBox(i)->GetValue()) << i;
    }
    EXPECT_EQ(dialog.GetBox(9)->GetLabel().ToStdWstring(), L"Комплексная оценка стыка");
    dialog.Show();
    const VTestPicture picture = GrabPainted(dialog);
    EXPECT_TRUE(MatchesGolden(picture, AdminGolden("userdata_dialog.png"), TEXT_PICTURE));
    dialog.Hide();
}

TEST_F(UserDataDialogTest, OkRemovesTheCheckedKindsAndSaysSo)
{
    WriteTripWithBlocks(Trip(), {238});
    const std::vector<std::uint32_t> before = BlockTypes(Trip());
    VMessageBoxRecorder boxes;
    VUserDataDialog dialog(nullptr, VFileName(Trip()), *FindUserData(VFileName(Trip())));
    const int result = RunModalSteps(dialog, {[&] { dialog.GetBox(9)->SetValue(true); },
                                              [&] { Click(dialog, VUserDataDialog::ID_OK); }});
    EXPECT_EQ(result, VUserDataDialog::ID_OK);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Операция завершена");
    EXPECT_EQ(BlockTypes(Trip()), Without(before, 238));
}

TEST_F(UserDataDialogTest, CancelLeavesTheFile)
{
    WriteTripWithBlocks(Trip(), {238});
    const std::string bytes = ReadBytes(Trip());
    VMessageBoxRecorder boxes;
    VUserDataDialog dialog(nullptr, VFileName(Trip()), *FindUserData(VFileName(Trip())));
    const int result = RunModalSteps(dialog, {[&] { dialog.GetBox(9)->SetValue(true); },
                                              [&] { Click(dialog, VUserDataDialog::ID_CANCEL); }});
    EXPECT_EQ(result, VUserDataDialog::ID_CANCEL);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(ReadBytes(Trip()), bytes);
}

// A kind left in the file is named with the file, which stays as it was; no "Операция завершена".
TEST_F(UserDataDialogTest, AFailedRemovalIsShownAndNothingGoes)
{
    WriteTripWithBlocks(Trip(), {22, 238});
    DamageTripBlock(Trip(), 238, VBlockDamage::Checksum);
    const std::string bytes = ReadBytes(Trip());
    VMessageBoxRecorder boxes;
    VUserDataDialog dialog(nullptr, VFileName(Trip()), *FindUserData(VFileName(Trip())));
    const int result = RunModalSteps(dialog, {[&] {
                                                  dialog.GetBox(3)->SetValue(true);
                                                  dialog.GetBox(9)->SetValue(true);
                                              },
                                              [&] { Click(dialog, VUserDataDialog::ID_OK); }});
    EXPECT_EQ(result, VUserDataDialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось удалить из файла " + Trip() +
                                            L":\nКомплексная оценка стыка\nФайл оставлен без изменений.");
    EXPECT_EQ(ReadBytes(Trip()), bytes);
}

// The command over the frame: the entry of the file is read again after OK.
using AdminFrameUserDataTest = VAdminFrameTest;

TEST_F(AdminFrameUserDataTest, CommandOpensTheDialogOfTheOneSelectedFile)
{
    NameTripFolder(Trips());
    WriteTripWithBlocks(Path("trips/main1.t6f"), {22, 238});
    OpenFrame();
    SelectRows(*frame->GetFileList(), {0});
    bool shown = false;
    RunShownModalSteps({{L"Данные пользователя",
                         [&](wxDialog& dialog) {
                             auto& userData = dynamic_cast<VUserDataDialog&>(dialog);
                             shown = userData.GetBox(3)->IsEnabled() && userData.GetBox(9)->IsEnabled() &&
                                     !userData.GetBox(0)->IsEnabled();
                             userData.GetBox(3)->SetValue(true);
                             wxCommandEvent click(wxEVT_BUTTON, VUserDataDialog::ID_OK);
                             dialog.FindWindow(VUserDataDialog::ID_OK)->ProcessWindowEvent(click);
                         }}},
                       [&] { Command(98); });
    EXPECT_TRUE(shown);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Операция завершена");
    const std::vector<std::uint32_t> types = BlockTypes(Path("trips/main1.t6f"));
    EXPECT_EQ(std::count(types.begin(), types.end(), 22u), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), 238u), 1);
}

} // namespace
