#include "admin/mainframe.h"
#include "admin/tests/mainframewindow.h"
#include "admin/tests/fixtures/trolleytrip.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class AdminFrameXyzTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteTrolleyTrip(Path("trips/a.t6f"), 120, 1000);
        WriteTrolleyTrip(Path("trips/b.t6f"), 120, 2000);
        NameTripFolder(Trips());
        previous = SetFileChooserFunction([this](const VFileChoice& choice) -> std::optional<VChosenFile> {
            asked.push_back(choice.message);
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        SetFileChooserFunction(previous);
        VAdminFrameTest::TearDown();
    }

    std::vector<std::wstring> asked;
    VFileChooserFunction previous;
};

} // namespace

// Without a selected file the command says so and asks for nothing; with one it asks for the
// reference points and computes that trip only.
TEST_F(AdminFrameXyzTest, ComputesTheSelectedTripsOnly)
{
    OpenFrame();
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names, (std::vector<std::wstring>{L"a.t6f", L"b.t6f"}));
    SelectRows(*frame->GetFileList(), {});
    Command(139);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    EXPECT_TRUE(asked.empty());

    boxes.Clear();
    SelectRows(*frame->GetFileList(), {1});
    Command(139);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"Выберите файл с эталонными точками"});
    EXPECT_TRUE(std::filesystem::exists(folder / "trips" / "b.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "trips" / "a.csv"));
}
