/*
 * Drives a property dialog inside its own modal loop and checks the values it hands back, the
 * order of its rows and its picture. The modal call blocks until a button ends it, so each test
 * queues its user actions with CallAfter first. The queued code runs within that loop and leaves
 * its findings in captured locals, which are compared after the dialog has closed.
 */
#include "uilib/importexport/wxpropertydialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <map>
#include <string>

namespace {

class WxPropertyDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a SetUp that skipped or failed, when there may be no
        // application to flush.
        if (wxTheApp)
            FlushWindows();
    }

    // The map sorts by name, so a becomes row 0 and b row 1 although b is written first.
    const std::map<std::wstring, std::wstring> values = {{L"b", L"2"}, {L"a", L"1"}};
};

} // namespace

// The rows come in the names' order; the user types 5 over the value of b and Enter, which the
// grid takes as the end of the edit and not as the dialog's default button, then "Сохранить".
TEST_F(WxPropertyDialogTest, TheTypedValueIsSaved)
{
    VwxPropertyDialog dialog(nullptr, L"Свойства", values);
    wxGrid* grid = dialog.GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetRowLabelValue(0), L"a");
    EXPECT_EQ(grid->GetRowLabelValue(1), L"b");
    EXPECT_EQ(grid->GetCellValue(0, 0), L"1");
    EXPECT_EQ(grid->GetCellValue(1, 0), L"2");
    EXPECT_EQ(grid->GetColLabelSize(), 0);
    EXPECT_EQ(grid->GetColSize(0), 250);
    VTestPicture picture;
    bool stillOpen = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        grid->SetFocus();
        grid->SetGridCursor(1, 0);
        wxUIActionSimulator keys;
        keys.Char('5');
        // Enter must wait for the editor, otherwise there is no open edit for it to end.
        WaitFor([&] { return grid->IsCellEditControlShown(); }, "the cell editor");
        keys.Char(WXK_RETURN);
        WaitFor([&] { return !grid->IsCellEditControlShown() && grid->GetCellValue(1, 0) == L"5"; },
                "the edit ended with Enter");
        // Read before OK is pressed, as afterwards the dialog is closing for another reason.
        stillOpen = dialog.IsModal();
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.GetValues(), (std::map<std::wstring, std::wstring>{{L"a", L"1"}, {L"b", L"5"}}));
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("wxpropertydialog.png"), TEXT_PICTURE));
}

TEST_F(WxPropertyDialogTest, CancelEndsWith5101)
{
    VwxPropertyDialog dialog(nullptr, L"Свойства", values);
    wxTheApp->CallAfter([&] { Press(dialog, wxID_CANCEL); });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
}
