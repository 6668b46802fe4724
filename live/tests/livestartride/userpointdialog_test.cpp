/*
 * Drives the dialog for typing a start point through its real controls, both directly and inside a
 * modal loop. The dialog receives a node that shares the way and point with the fixture, and it
 * writes into that point while the text is being typed, not when it closes. The tests therefore
 * read results from the shared point, after OK and after Cancel alike. OK is enabled only while
 * both lines hold whole numbers.
 */
#include "live/livestartride/userpointdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class UserPointDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        way->directionCode = L"90001";
        way->wayNumber = L"1";
        point->kind = WAY_POINT_USER;
        // A known value that no test types, so a coordinate part still at 5 was not written.
        point->coord = {5, 5};
    }
    void TearDown() override
    {
        // Windows are flushed only if an application object exists; without one there is nothing
        // to process the pending work.
        if (wxTheApp)
            FlushWindows();
    }

    // Types the text into the line as a user does: the control reports the change.
    static void Type(wxWindow& dialog, int id, const wxString& text)
    {
        auto* line = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        // A fatal check leaves only this helper, not the calling test, which goes on with its next
        // statement.
        ASSERT_NE(line, nullptr) << id;
        // SetValue sends a text event, which the dialog needs in order to parse and store the
        // value; ChangeValue would alter the text silently.
        line->SetValue(text);
    }
    static bool OkEnabled(wxWindow& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

    std::shared_ptr<VDirWay> way = std::make_shared<VDirWay>();
    std::shared_ptr<VWayPoint> point = std::make_shared<VWayPoint>();
};

} // namespace

TEST_F(UserPointDialogTest, EachLineThatParsesIsStoredAndOkWantsBoth)
{
    struct VCase
    {
        const char* km;
        const char* m;
        bool ok;
        VWayCoord stored;
    };
    // The two lines are stored independently: "12a" with "345" gives {5, 345}, so a bad kilometre
    // does not hold back the metres. Negative kilometres and 70000 are accepted, while a leading
    // space, a fraction, trailing letters and a number as long as 99999999999 are refused and
    // leave the old value.
    const std::vector<VCase> cases = {
        {"", "", false, {5, 5}},          {"12", "", false, {12, 5}},       {"12", "345", true, {12, 345}},
        {"12a", "345", false, {5, 345}},  {"-3", "0", true, {-3, 0}},       {"70000", "1", true, {70000, 1}},
        {"99999999999", "1", false, {5, 1}}, {" 12", "1", false, {5, 1}}, {"12", "3.5", false, {12, 5}},
    };
    for (const VCase& c : cases)
    {
        // The previous dialog wrote into this same point, so it is reset before each row.
        point->coord = {5, 5};
        VLiveUserPointDialog dialog(nullptr, VLiveStartRideDialog::TreePointsData(way, point));
        // Both lines start empty, so OK is disabled at first even though the point already has a
        // coordinate.
        EXPECT_FALSE(OkEnabled(dialog));
        Type(dialog, VLiveUserPointDialog::ID_KM, c.km);
        Type(dialog, VLiveUserPointDialog::ID_M, c.m);
        EXPECT_EQ(OkEnabled(dialog), c.ok) << c.km << " " << c.m;
        EXPECT_EQ(point->coord, c.stored) << c.km << " " << c.m;
    }
}

TEST_F(UserPointDialogTest, TheDialogAsItOpensWithItsLinesAndButtons)
{
    VLiveUserPointDialog dialog(nullptr, VLiveStartRideDialog::TreePointsData(way, point));
    EXPECT_EQ(dialog.GetTitle(), L"Точка старта");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    // The line opens empty rather than showing the 5 already held by the point.
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(VLiveUserPointDialog::ID_KM))->GetValue(), L"");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel(), L"OK");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL))->GetLabel(), L"Отмена");
    // Pointer comparisons: the dialog must hand back the very objects it was given, since callers
    // see the typed values through them.
    EXPECT_EQ(dialog.GetData().point, point);
    EXPECT_EQ(dialog.GetData().way, way);
    EXPECT_EQ(dialog.GetData().kind, VLiveStartRideDialog::TreeCommonData::POINT_NODE);
}

TEST_F(UserPointDialogTest, OkAcceptsTheTypedPoint)
{
    VLiveUserPointDialog dialog(nullptr, VLiveStartRideDialog::TreePointsData(way, point));
    // Declared outside the step so that the picture outlives the dialog's modal run and can be
    // compared after it.
    VTestPicture picture;
    const int result = RunModalSteps(dialog, {[&] {
                                         ASSERT_TRUE(WaitForPainted(dialog));
                                         Type(dialog, VLiveUserPointDialog::ID_KM, L"12");
                                         Type(dialog, VLiveUserPointDialog::ID_M, L"345");
                                         // Until both numbers and the enabled OK label show.
                                         picture = WaitForScreen(
                                             dialog,
                                             [&](const VTestPicture& shown) {
                                                 // Dark pixels are counted per control, because the
                                                 // text events update the point before the screen is
                                                 // repainted. A picture taken too early would lack
                                                 // the digits or the enabled label.
                                                 return DarkPixels(shown, dialog, *dialog.FindWindow(VLiveUserPointDialog::ID_KM)) > 20 &&
                                                        DarkPixels(shown, dialog, *dialog.FindWindow(VLiveUserPointDialog::ID_M)) > 30 &&
                                                        DarkPixels(shown, dialog, *dialog.FindWindow(wxID_OK)) > 10;
                                             },
                                             "the typed point and the enabled OK");
                                         // Comes after the picture, as pressing OK ends the modal
                                         // run.
                                         Press(dialog, wxID_OK);
                                     }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(point->coord, (VWayCoord{12, 345}));
    EXPECT_TRUE(MatchesGolden(picture, LiveGolden("userpointdialog.png"), TEXT_PICTURE));
}

TEST_F(UserPointDialogTest, ValuesTypedBeforeCancelStayInTheSharedPoint)
{
    // The dialog gets this node, and both refer to one point object, so reading node.point
    // afterwards shows what the dialog wrote.
    const VLiveStartRideDialog::TreePointsData node(way, point);
    VLiveUserPointDialog dialog(nullptr, node);
    const int result = RunModalSteps(dialog, {[&] {
                                         Type(dialog, VLiveUserPointDialog::ID_KM, L"14");
                                         Type(dialog, VLiveUserPointDialog::ID_M, L"250");
                                         Press(dialog, wxID_CANCEL);
                                     }});
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancel does not roll back: typing 14 and 250 has already replaced {5, 5}. A caller that
    // needs the old coordinate after Cancel has to keep a copy before opening the dialog.
    EXPECT_EQ(node.point->coord, (VWayCoord{14, 250}));
}
