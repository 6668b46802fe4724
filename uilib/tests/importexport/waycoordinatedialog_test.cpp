/*
 * Checks which kilometre and metre ranges a trip's data set offers, and how the coordinate dialog
 * applies them to its two spin controls. The range functions are called directly on hand-made km
 * records and on synthetic trips written to a scratch folder. The dialog tests put their records
 * into the data set before constructing the dialog, which takes its limits from them. Input for a
 * modal run is queued with CallAfter beforehand, and the resulting coordinate is read once the
 * loop has ended.
 */
#include "uilib/importexport/waycoordinatedialog.h"
#include "uilib/importexport/waycoordinaterange.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A km record over [base, base + 1000) of absolute coordinates with the start metre and length.
VAprinfoKmRecord Km(std::int32_t number, double base, float startMetre, float length)
{
    // The absolute span is 1000 m whatever the other two arguments say: Km(102, 101000, 200, 800)
    // covers [101000, 102000) while its metres run from 200 to 1000.
    VAprinfoKmRecord record(number, base, base + 1000);
    record.start_m = startMetre;
    record.len = length;
    return record;
}

// A trip of 2500 m from the absolute coordinate 100000 (descending: from 102500 down) with a stored
// a-priori block whose kms of 1000 m are numbered from km 101 at 100000: it runs over kms 101 to
// 103, or 103 down to 101.
boost::shared_ptr<VDataSet> OpenTrip(const VScratchFolder& folder, bool descending)
{
    VSyntheticTripSpec spec;
    spec.length = 2500;
    spec.descending = descending;
    // Both directions cover the same stretch, 100000 to 102500, so they must give the same kms;
    // the far end lies 500 m into km 103.
    spec.startCoordinate = descending ? 102500 : 100000;
    spec.codes = {ABS_COORD, SPEED};
    spec.aprinfoBlocks = {10};
    const std::wstring path = (folder / (descending ? L"down.t6f" : L"up.t6f")).wstring();
    WriteSyntheticTrip(path, spec);
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(path), 1);
    // An ASSERT needs a void function, so a failed open is only recorded here and the caller still
    // gets the data set.
    EXPECT_TRUE(dataSet->IsOpen());
    return dataSet;
}

} // namespace

TEST(WayCoordinateRangeTest, WithoutADataSetEveryKmAndMetreUpTo10000)
{
    EXPECT_EQ(GetWayKmRange(nullptr), (VSpinRange{0, 10000}));
    EXPECT_EQ(GetWayMetreRange(nullptr, 5), (VSpinRange{0, 10000}));
}

TEST(WayCoordinateRangeTest, TheMetresRunFromTheStartMetreOverTheLength)
{
    VDataSet dataSet;
    dataSet.GetAprinfo().SetKmList({Km(10, 0, 0, -1000), Km(11, 1000, 200, 800), Km(12, 2000, 200.7f, 799.6f),
                                    Km(13, 3000, 0, 1000)});
    struct VCase
    {
        std::int32_t km;
        VSpinRange metres;
    };
    const std::vector<VCase> cases = {
        {10, {0, 1000}},   // a negative length counts by its size
        {11, {200, 1000}}, // a km starting at metre 200
        {12, {200, 1000}}, // both ends truncated: 200.7 and 1000.3
        {13, {0, 1000}},
        {14, {0, 1000}}, // beyond the list: a made-up km of 1000 m
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.km);
        EXPECT_EQ(GetWayMetreRange(&dataSet, c.km), c.metres);
    }
}

TEST(WayCoordinateRangeTest, TheKmsAreThoseOfTheTripsSectionInEitherDirection)
{
    // The two trips have different file names, so one folder holds both. Each temporary data set
    // lives until its full expression ends, which keeps the raw pointer valid during the call.
    const VScratchFolder folder;
    EXPECT_EQ(GetWayKmRange(OpenTrip(folder, false).get()), (VSpinRange{101, 103}));
    EXPECT_EQ(GetWayKmRange(OpenTrip(folder, true).get()), (VSpinRange{101, 103}));
}

class WayCoordinateDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    const VScratchFolder folder;
};

// Over a trip run against the kms whose km 102 starts at metre 200: the km control spans the
// trip's kms; the user steps the km up with the arrow key and the metre range follows the km.
TEST_F(WayCoordinateDialogTest, TheArrowKeyChangesTheKmAndItsMetreRange)
{
    const boost::shared_ptr<VDataSet> dataSet = OpenTrip(folder, true);
    ASSERT_EQ(GetWayKmRange(dataSet.get()), (VSpinRange{101, 103}));
    dataSet->GetAprinfo().SetKmList({Km(101, 100000, 0, 1000), Km(102, 101000, 200, 800), Km(103, 102000, 0, -1000)});

    // The spin controls hold whole metres: 650.8 is shown as 650, and confirming gives back 650.0
    // without the fraction.
    VWayCoordinateDialog dialog(nullptr, VWayCoord(101, 650.8f), dataSet);
    wxSpinCtrl* km = dialog.GetKmControl();
    wxSpinCtrl* metre = dialog.GetMetreControl();
    EXPECT_EQ(dialog.GetTitle(), L"Координата");
    EXPECT_EQ(km->GetMin(), 101);
    EXPECT_EQ(km->GetMax(), 103);
    EXPECT_EQ(km->GetValue(), 101);
    EXPECT_EQ(metre->GetMin(), 0);
    EXPECT_EQ(metre->GetMax(), 1000);
    EXPECT_EQ(metre->GetValue(), 650);

    VTestPicture picture;
    // Stays -1 if the queued steps never get as far as reading the range.
    int metreMin = -1;
    // Queued before the modal loop starts, because ShowModalWithin does not return until the
    // dialog closes. The captured locals outlive that loop.
    wxTheApp->CallAfter([&] {
        // A failed ASSERT leaves only this lambda, so the steps below, including the press of OK,
        // are then skipped.
        ASSERT_TRUE(WaitForPainted(dialog));
        km->SetFocus();
        // FindFocus is static and returns whichever window has the focus, so the wait also ends
        // when that window is not the km control itself.
        WaitFor([&] { return km->HasFocus() || dialog.FindFocus() != nullptr; }, "the km control's focus");
        wxUIActionSimulator().Char(WXK_UP);
        // The simulated key arrives as an ordinary event, so both the new km and the range that
        // follows from it have to be waited for.
        WaitFor([&] { return km->GetValue() == 102 && metre->GetMin() == 200; }, "km 102 and its metres");
        metreMin = metre->GetMin();
        // Taken while the dialog is still on screen; the comparison can wait until the loop has
        // ended.
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    EXPECT_EQ(metreMin, 200);
    EXPECT_EQ(metre->GetMax(), 1000);
    EXPECT_EQ(dialog.GetWayCoord().km, 102);
    // 650 lies within 200 to 1000, so the change of km leaves the metre alone.
    EXPECT_EQ(dialog.GetWayCoord().m, 650.0f);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("waycoordinatedialog.png"), TEXT_PICTURE));
}

// A metre outside the km's record is brought into it; the initial coordinate stays until "ОК".
TEST_F(WayCoordinateDialogTest, CancelKeepsTheInitialCoordinate)
{
    const boost::shared_ptr<VDataSet> dataSet = OpenTrip(folder, false);
    dataSet->GetAprinfo().SetKmList({Km(101, 100000, 200, 800), Km(102, 101000, 0, 1000), Km(103, 102000, 0, 1000)});
    VWayCoordinateDialog dialog(nullptr, VWayCoord(101, 50), dataSet);
    EXPECT_EQ(dialog.GetMetreControl()->GetMin(), 200);
    EXPECT_EQ(dialog.GetMetreControl()->GetValue(), 200);
    wxTheApp->CallAfter([&] {
        // SetValue sends no event in wxWidgets; it just makes the control differ from the initial
        // km, so that a cancel has something to discard.
        dialog.GetKmControl()->SetValue(103);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
    EXPECT_EQ(dialog.GetWayCoord().km, 101);
    // The initial 50 comes back, not the 200 that the metre control was showing.
    EXPECT_EQ(dialog.GetWayCoord().m, 50.0f);
}

TEST_F(WayCoordinateDialogTest, WithoutADataSetAnyKmAndMetreUpTo10000)
{
    VWayCoordinateDialog dialog(nullptr, VWayCoord(7000, 9999), {});
    EXPECT_EQ(dialog.GetKmControl()->GetMin(), 0);
    EXPECT_EQ(dialog.GetKmControl()->GetMax(), 10000);
    EXPECT_EQ(dialog.GetMetreControl()->GetMin(), 0);
    EXPECT_EQ(dialog.GetMetreControl()->GetMax(), 10000);
    wxTheApp->CallAfter([&] {
        // Both controls go to their maximum, which shows that the upper limit is itself a valid
        // value.
        dialog.GetKmControl()->SetValue(10000);
        dialog.GetMetreControl()->SetValue(10000);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    EXPECT_EQ(dialog.GetWayCoord().km, 10000);
    EXPECT_EQ(dialog.GetWayCoord().m, 10000.0f);
}

TEST_F(WayCoordinateDialogTest, TheKmAndTheMetreWithTheirUnitsMakeOneRowAboveTheButtons)
{
    VWayCoordinateDialog dialog(nullptr, VWayCoord(12, 300), {});
    EXPECT_EQ(dialog.GetKmControl()->GetId(), 0);
    EXPECT_EQ(dialog.GetMetreControl()->GetId(), 1);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"ОК");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    EXPECT_EQ(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);

    // Left to right: the km control, "км", the metre control, "м", each centred on one line.
    std::vector<wxWindow*> row;
    // Every direct child except the two buttons counts as part of the row, so an extra label or
    // line in the dialog would break the count of four.
    for (wxWindow* child : dialog.GetChildren())
    {
        if (child->GetId() != wxID_OK && child->GetId() != wxID_CANCEL)
            row.push_back(child);
    }
    // Children are listed in creation order, so they are sorted by position to test what the user
    // sees.
    std::sort(row.begin(), row.end(), [](wxWindow* a, wxWindow* b) { return a->GetPosition().x < b->GetPosition().x; });
    // Must stop the test on failure, since the lines below index the row up to 3.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], dialog.GetKmControl());
    EXPECT_EQ(row[1]->GetLabel(), L"км");
    EXPECT_EQ(row[2], dialog.GetMetreControl());
    EXPECT_EQ(row[3]->GetLabel(), L"м");
    const wxRect km = dialog.GetKmControl()->GetRect();
    for (wxWindow* window : row)
    {
        const wxRect rect = window->GetRect();
        // Halving whole pixels truncates (a height of 23 gives 11), hence the tolerance of one
        // pixel.
        EXPECT_NEAR(rect.y + rect.height / 2, km.y + km.height / 2, 1) << window->GetLabel();
    }
    // GetRight is the last pixel inside the rectangle: a control at x 10 and 50 wide ends at 59,
    // so its neighbour may start at 60.
    for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_GT(row[i]->GetRect().x, row[i - 1]->GetRect().GetRight()) << i;
    EXPECT_GT(dialog.FindWindow(wxID_OK)->GetRect().y, km.GetBottom());
}
