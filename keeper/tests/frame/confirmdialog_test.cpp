#include "keeper/frame/confirmdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

namespace {

const std::wstring TITLE = L"Импорт из XML";
const std::wstring QUESTION = L"Удалить все кривые направления 90001 пути 1?";

class KeeperConfirmDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
};

} // namespace

// The question of a command file as the user sees it: the box of the process, titled as the
// command, with its text, Yes and No and the warning icon; Yes goes on, No and a box closed
// otherwise do not.
TEST_F(KeeperConfirmDialogTest, TheBoxShowsTheCommandsQuestionAndOnlyYesGoesOn)
{
    struct Case
    {
        const char* name;
        int button;
        bool expected;
    };
    for (const Case& c : {Case{"yes", wxID_YES, true}, Case{"no", wxID_NO, false},
                          Case{"closed", wxID_CANCEL, false}})
    {
        SCOPED_TRACE(c.name);
        VTestPicture picture;
        bool answer = !c.expected;
        RunShownModalSteps({{TITLE,
                             [&](wxDialog& dialog) {
                                 if (c.button == wxID_YES)
                                     picture = GrabPainted(dialog);
                                 if (c.button == wxID_CANCEL)
                                     dialog.EndModal(wxID_CANCEL);
                                 else
                                     Press(dialog, c.button);
                             }}},
                           [&] { answer = VConfirmDialog().Confirm(TITLE, QUESTION); });
        EXPECT_EQ(answer, c.expected);
        if (c.button == wxID_YES)
        {
            EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("confirm_dialog.png"), TEXT_PICTURE));
        }
    }
}

// What the box is asked for: over no window, Yes and No with the warning icon.
TEST(KeeperConfirmTest, TheQuestionIsAYesNoWarningOverNoWindow)
{
    for (const int button : {wxYES, wxNO})
    {
        const VMessageBoxRecorder boxes(button);
        EXPECT_EQ(VConfirmDialog().Confirm(TITLE, QUESTION), button == wxYES);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        const VMessageBox& box = boxes.GetBoxes()[0];
        EXPECT_EQ(box.caption, TITLE);
        EXPECT_EQ(box.text, QUESTION);
        EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
        EXPECT_EQ(box.parent, nullptr);
    }
}
