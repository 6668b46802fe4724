#include "admin/tests/mainframewindow.h"

#include "calclib/dataset/dataset.h"
#include "t6flib/files/filename.h"
#include "uilib/joints/complexjointsdialog.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tripfiles/listctrl.h"

#include <string>
#include <vector>

namespace {

using AdminFrameJointsTest = VAdminFrameTest;

// "Комплексная оценка стыка" opens the assessment of the first selected trip file; its answer
// ends the dialog: "Отмена" keeps the file as it was, "ОК" saves it and the frame reads it again.
TEST_F(AdminFrameJointsTest, ComplexJointsOpensTheFirstSelectedFile)
{
    WriteTrips(2, 0);
    NameTripFolder(Trips());
    OpenFrame();
    const std::vector<std::wstring> names = ShownNames(*frame->GetFileList());
    ASSERT_EQ(names.size(), 2u);
    SelectRows(*frame->GetFileList(), {1, 0});
    const std::string before = ReadBytes(Path("trips/" + WStringToUtf8(names[0])));

    for (const int answer : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(answer);
        std::wstring opened;
        RunShownModalSteps({{L"Комплексная оценка стыка",
                             [&opened, answer](wxDialog& dialog) {
                                 const auto& joints = dynamic_cast<VComplexJointsDialog&>(dialog);
                                 opened = joints.GetDataSet()->GetFileName().GetPath();
                                 Press(dialog, answer);
                             }}},
                           [this] { Command(120); });
        EXPECT_EQ(opened, Path("trips/" + WStringToUtf8(names[0])));
        EXPECT_TRUE(boxes.GetBoxes().empty());
        EXPECT_EQ(ShownNames(*frame->GetFileList()), names);
        if (answer == wxID_CANCEL)
        {
            EXPECT_EQ(ReadBytes(Path("trips/" + WStringToUtf8(names[0]))), before);
        }
    }
}

} // namespace
