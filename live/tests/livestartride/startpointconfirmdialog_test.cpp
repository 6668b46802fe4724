/*
 * Drives the start point dialog on the screen with simulated keys and button presses. Constructing
 * it fills two panels, an info panel whose fields are disabled and the start panel with the
 * kilometres and metres. The tests read both, type while the dialog is modal and check the start
 * point and the OK button. Values needed after the dialog closes are kept in variables outside the
 * modal step.
 */
#include "live/livestartride/startpointconfirmdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

class StartPointConfirmDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // TearDown runs even when SetUp has skipped or failed, and then there may be no
        // application.
        if (wxTheApp)
            FlushWindows();
    }

    // Replaces the field's text as the operator does: focus, select everything, type.
    static void Type(wxTextCtrl& field, const std::string& text)
    {
        field.SetFocus();
        // Simulated keys go to whichever window has the focus, so typing must wait for the field
        // to get it.
        WaitFor([&field] { return field.HasFocus(); }, "the field to take the focus");
        field.SelectAll();
        wxUIActionSimulator keys;
        // There is nothing to type for an empty text; Backspace deletes the selected one.
        if (text.empty())
            keys.Char(WXK_BACK);
        else
            keys.Text(text.c_str());
        // The keys arrive as events later, so the caller could otherwise check the dialog before
        // the last character is in.
        WaitFor([&] { return field.GetValue() == wxString::FromUTF8(text); }, "the typed text " + text);
        FlushWindows();
    }
};

TEST_F(StartPointConfirmDialogTest, ShowsTheRideStartAndCancelKeepsTheStartPoint)
{
    // The values are shown as whole numbers: 1499.6 as 1500, 1234.6 as 1235 and the 346.4 metres
    // as 346.
    VLiveStartPointConfirmDialog dialog(nullptr, 1499.6f, 1234.6, VWayCoord(12, 346.4f), L"Стрелка 5");
    EXPECT_EQ(dialog.GetTitle(), L"Подтверждение точки старта");
    EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER);
    VScreenBox& info = *dialog.GetInfoPanel();
    VScreenBox& start = *dialog.GetStartPanel();
    ASSERT_EQ(info.GetCount(), 3u);
    const wchar_t* const shown[] = {L"1500", L"1235", L"Стрелка 5"};
    for (std::size_t line = 0; line < info.GetCount(); ++line)
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(info.GetText(line), shown[line]);
        EXPECT_FALSE(info.GetField(line)->GetTextCtrl()->IsEnabled());
    }
    ASSERT_EQ(start.GetCount(), 2u);
    EXPECT_EQ(start.GetText(0), L"12");
    EXPECT_EQ(start.GetText(1), L"346");
    EXPECT_EQ(start.GetField(0)->GetTextCtrl()->GetId(), VLiveStartPointConfirmDialog::ID_KM);
    EXPECT_EQ(start.GetField(1)->GetTextCtrl()->GetId(), VLiveStartPointConfirmDialog::ID_METRES);
    EXPECT_TRUE(start.GetField(0)->GetTextCtrl()->IsEditable());
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"OK");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");

    // Filled inside the step and compared once the dialog has closed.
    VTestPicture picture;
    wxSize minimum;
    const int result = RunModalSteps(dialog, {[&] {
                                          ASSERT_TRUE(WaitForPainted(dialog));
                                          minimum = dialog.GetMinSize();
                                          // Away from the fields, whose blinking caret would vary
                                          // the picture.
                                          wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
                                          cancel->SetFocus();
                                          WaitFor([cancel] { return cancel->HasFocus(); }, "the button's focus");
                                          picture = GrabPainted(dialog);
                                          // Typed after the picture is taken, so the picture still
                                          // shows kilometre 12.
                                          Type(*start.GetField(0)->GetTextCtrl(), "13");
                                          Press(dialog, wxID_CANCEL);
                                      }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(minimum.x, 350);
    EXPECT_GE(dialog.GetSize().x, 350);
    EXPECT_TRUE(MatchesGolden(picture, LiveGolden("startpointconfirmdialog.png"), TEXT_PICTURE));
    // The accessor holds what was typed; the caller reads it only after OK.
    EXPECT_EQ(dialog.GetStartPoint().km, 13);
}

// Each step types one field key by key, as the operator does: every keystroke is a text of its
// own, so the start point keeps the last text of each field that parsed, prefixes included, and
// OK follows the text typed last.
TEST_F(StartPointConfirmDialogTest, TheStartPointKeepsTheLastValidTextsAndOkFollowsTheLastField)
{
    struct Step
    {
        // True types into the kilometres, field 0; false into the metres, field 1.
        bool km;
        std::string text;
        std::int32_t expectedKm;
        float expectedMetres;
        bool ok;
    };
    // The rows build on one another, starting from kilometre 7 and metre 0. For "4294967296" the
    // nine-digit prefix 429496729 still fits below 2147483647 and stays when the tenth digit
    // overflows. In "1e40" the prefix "1e4" leaves 10000. A good text in one field enables OK
    // again after a bad one in the other: "13" in the metres does so while the kilometres still
    // read "12a".
    const std::vector<Step> steps = {
        {false, "12.7", 7, 12.7f, true},
        // "1" and "12" parse, "12a" does not.
        {true, "12a", 12, 12.7f, false},
        {false, "13", 12, 13.0f, true},
        // Beyond 16 bits: kept whole.
        {true, "70000", 70000, 13.0f, true},
        // Beyond 32 bits: the last text that fitted stays.
        {true, "4294967296", 429496729, 13.0f, false},
        {false, "250,5", 429496729, 250.5f, true},
        {true, "", 429496729, 250.5f, false},
        {true, "-3", -3, 250.5f, true},
        // Beyond what a float holds ("1e4" fitted), and no number at all.
        {false, "1e40", -3, 10000.0f, false},
        {false, "nan", -3, 10000.0f, false},
        {true, "70000", 70000, 10000.0f, true},
        {false, "", 70000, 10000.0f, false},
        {false, "501", 70000, 501.0f, true},
    };
    VLiveStartPointConfirmDialog dialog(nullptr, 0, 0, VWayCoord(7, 0), L"");
    VScreenBox& start = *dialog.GetStartPanel();
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    // Shows after the dialog has closed whether the loop got through every row.
    std::size_t done = 0;
    const int result = RunModalSteps(dialog, {[&] {
                                          ASSERT_TRUE(WaitForPainted(dialog));
                                          for (const Step& step : steps)
                                          {
                                              SCOPED_TRACE(step.text);
                                              Type(*start.GetField(step.km ? 0 : 1)->GetTextCtrl(), step.text);
                                              EXPECT_EQ(dialog.GetStartPoint().km, step.expectedKm);
                                              EXPECT_FLOAT_EQ(dialog.GetStartPoint().m, step.expectedMetres);
                                              EXPECT_EQ(ok->IsEnabled(), step.ok);
                                              ++done;
                                          }
                                          // The last row leaves OK enabled, so this press can
                                          // close the dialog.
                                          Press(dialog, wxID_OK);
                                      }});
    EXPECT_EQ(done, steps.size());
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetStartPoint(), VWayCoord(70000, 501));
}

} // namespace
