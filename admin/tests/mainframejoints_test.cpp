#include "admin/tests/mainframewindow.h"

#include "calclib/dataset/dataset.h"
#include "t6flib/files/filename.h"
#include "uilib/joints/complexjointsdialog.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/button.h>
#include <wx/timer.h>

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
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<VComplexJointsDialog*>(window); dialog != nullptr && dialog->IsModal())
                {
                    opened = dialog->GetDataSet()->GetFileName().GetPath();
                    wxCommandEvent click(wxEVT_BUTTON, answer);
                    click.SetEventObject(dialog->FindWindow(answer));
                    dialog->FindWindow(answer)->ProcessWindowEvent(click);
                }
        });
        timer.Start(50);
        Command(120);
        timer.Stop();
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
