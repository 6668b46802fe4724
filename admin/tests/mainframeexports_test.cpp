#include "admin/tests/mainframewindow.h"

#include "uilib/dialogs/filechooser.h"
#include "uilib/tripfiles/listctrl.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class AdminFrameExportsTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        previous = SetFileChooserFunction([this](const VFileChoice& choice) {
            asked.push_back(choice);
            return answer;
        });
    }
    void TearDown() override
    {
        SetFileChooserFunction(previous);
        VAdminFrameTest::TearDown();
    }

    std::vector<VFileChoice> asked;
    std::optional<VChosenFile> answer;
    VFileChooserFunction previous;
};

// "Экспорт в GPX" and "Экспорт в КСПД ОРС" export the first selected trip file of the main-way
// list under the name the user chose; without a selection they say so.
TEST_F(AdminFrameExportsTest, TheExportsWriteTheFirstSelectedFile)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    OpenFrame();
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    SelectRows(*frame->GetFileList(), {});
    Command(105);
    Command(115);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Необходимо выделить один файл");
    EXPECT_TRUE(asked.empty());

    SelectRows(*frame->GetFileList(), {1, 0});
    const std::wstring base = VFileName(Path("trips/" + WStringToUtf8(names[0]))).GetBaseName();
    answer = VChosenFile{Path("track.gpx"), 0};
    Command(105);
    answer = VChosenFile{Path("network.xml"), 0};
    Command(115);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].fileName, base + L".gpx");
    EXPECT_EQ(asked[1].fileName, base + L".xml");
    EXPECT_EQ(asked[0].parent, frame);
    EXPECT_THAT(ReadBytes(Path("track.gpx")), ::testing::HasSubstr("<name>APR</name>"));
    // The synthetic trips have no receiver channels: the network document is refused, naming
    // the file, and nothing is written.
    ASSERT_EQ(boxes.GetBoxes().size(), 3u);
    EXPECT_EQ(boxes.GetBoxes()[2].text,
              L"В файле " + Path("trips/" + WStringToUtf8(names[0])) + L" нет координат GNSS для каждого кадра");
    EXPECT_FALSE(std::filesystem::exists(folder / "network.xml"));
    ASSERT_FALSE(windows.GetWindows().empty());
    EXPECT_EQ(windows.GetWindows().back().title, L"Экспорт данных в КСПД ОРС");
    EXPECT_FALSE(windows.GetWindows().back().allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
