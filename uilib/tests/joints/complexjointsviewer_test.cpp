/*
 * Checks the joint grid over three joints put into a data set in memory, first through its cell
 * texts and attributes and at the end through painted pixels. Each test creates the viewer as a
 * child of the fixture's frame, which owns and destroys it. The viewer takes texts and looks from
 * the joints when asked, so a changed joint shows in the next query, while UpdateCount brings the
 * number of rows in line with the list. Selections and right clicks reach the frame as list
 * events, which is where the tests listen.
 */
#include "uilib/joints/complexjointsviewer.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tests/joints/jointlistfixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The viewer in a frame over a data set whose joint list is filled in memory: a two-rail joint
// with a restricting gap overstep on the left rail and an insulated right rail, a right-only
// joint and a joint whose left gap is excluded.
class ComplexJointsViewerTest : public VJointListFixture
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VJointListFixture::SetUp();
        // Gives the first row: gaps 6 and 7, with the right rail insulated.
        VComplexJoint first = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7, JOINT_KIND_INSULATED));
        first.AddZazorOverstep(GapOverstep(true), 0, -1);
        // A gap of -1 stands for a rail without one; its gap cell stays empty.
        VComplexJoint rightOnly = Joint(Rail(FAR_FRAME, -1), Rail(FAR_FRAME, 12));
        // The picture belongs to the rail that has no gap, so its mark in column 3 has to appear
        // without a gap beside it.
        rightOnly.SetImage(Picture(2, -1), -1);
        dataSet->GetComplexJoints().Add(first);
        dataSet->GetComplexJoints().Add(rightOnly);
        // The last argument of Rail excludes the gap, which puts the cross in column 5 of the
        // third row.
        dataSet->GetComplexJoints().Add(Joint(Rail(LAST_FRAME, 4, JOINT_KIND_BOLTED, true), Rail(LAST_FRAME, -1)));
        frame = new wxFrame(nullptr, wxID_ANY, L"Стыки", wxDefaultPosition, wxSize(900, 300));
    }
    void TearDown() override
    {
        // Still null when SetUp stopped before creating the frame. Destroying the frame takes the
        // viewer with it, so the tests must not delete the viewer.
        if (frame != nullptr)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::vector<std::wstring> Row(const VComplexJointsViewer& viewer, long item) const
    {
        std::vector<std::wstring> texts;
        for (int column = 0; column < viewer.GetNumberCols(); ++column)
            texts.push_back(viewer.GetCellValue(item, column).ToStdWstring());
        return texts;
    }

    // Made anew for each test, so joints changed or cleared in one do not show up in another.
    boost::shared_ptr<VDataSet> dataSet = MakeDataSet();
    wxFrame* frame = nullptr;
};

TEST_F(ComplexJointsViewerTest, RowsOfTheJointsInTheirColumns)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    EXPECT_EQ(viewer->GetSelectionMode(), wxGrid::wxGridSelectRows);
    EXPECT_FALSE(viewer->IsEditable());
    EXPECT_EQ(viewer->GetRowLabelSize(), 0);
    ASSERT_EQ(viewer->GetNumberCols(), 11);
    EXPECT_EQ(viewer->GetColLabelValue(0), L"Координата");
    EXPECT_EQ(viewer->GetColLabelValue(6), L"Пр заз");
    int horizontal = 0;
    int vertical = 0;
    viewer->GetCellAlignment(0, 0, &horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_CENTRE);
    viewer->GetCellAlignment(0, 6, &horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_RIGHT);
    EXPECT_TRUE(viewer->IsReadOnly(0, 1));
    EXPECT_EQ(viewer->GetNumberRows(), 3);
    EXPECT_EQ(Row(*viewer, 0), (std::vector<std::wstring>{L"12:251", L"6", L"60/40", L"", L"", L"", L"7", L"", L"",
                                                           L"\u2713", L""}));
    EXPECT_EQ(Row(*viewer, 1),
              (std::vector<std::wstring>{L"13:501", L"", L"", L"\u2713", L"", L"", L"12", L"", L"", L"", L""}));
    EXPECT_EQ(Row(*viewer, 2),
              (std::vector<std::wstring>{L"13:800", L"4", L"", L"", L"", L"\u2715", L"", L"", L"", L"", L""}));
    // Nothing is selected at first: no joint, and -1 as the row.
    EXPECT_EQ(viewer->GetSelectedJoint(), nullptr);
    EXPECT_EQ(viewer->GetSelectedRow(), -1);
}

TEST_F(ComplexJointsViewerTest, DeveloperModeAddsTheDpp)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, true);
    // The extra column comes last, so the column numbers used elsewhere hold in both modes.
    ASSERT_EQ(viewer->GetNumberCols(), 12);
    EXPECT_EQ(viewer->GetColLabelValue(11), L"ДПП");
    EXPECT_EQ(viewer->GetCellValue(0, 11), L"700");
    EXPECT_EQ(viewer->GetCellValue(1, 11), L"720");
}

// The looks as the grid draws them: the theme's colours and the bold coordinate.
TEST_F(ComplexJointsViewerTest, CellsTakeTheThemeColours)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    const wxGridCellAttrPtr restricting = viewer->GetCellLook(0, 2);
    ASSERT_NE(restricting, nullptr);
    EXPECT_EQ(restricting->GetBackgroundColour(), wxColour(192, 192, 255));
    // The attribute carries only what differs from the grid's defaults, so text that is not
    // coloured has no colour set at all.
    EXPECT_FALSE(restricting->HasTextColour());
    // The right rail is the insulated one here; a single rail is enough to make the coordinate
    // bold.
    EXPECT_EQ(viewer->GetCellLook(0, 0)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << "an insulated rail";
    EXPECT_FALSE(viewer->GetCellLook(1, 0)->HasFont());
    EXPECT_FALSE(viewer->GetCellLook(1, 3)->HasBackgroundColour()) << "the right-only row's left cells are plain";
    EXPECT_FALSE(viewer->GetCellLook(1, 3)->HasTextColour());
    EXPECT_EQ(viewer->GetCellLook(2, 1)->GetTextColour(), wxColour(192, 0, 0)) << "excluded without overstep";
    EXPECT_FALSE(viewer->GetCellLook(2, 1)->HasBackgroundColour());

    // A deferred exclusion shows at once: the cell turns pink and its speeds disappear, without
    // any refresh of the viewer.
    dataSet->GetComplexJoints().GetItem(0).SetDeferredExclusion(-1, true);
    EXPECT_EQ(viewer->GetCellLook(0, 2)->GetBackgroundColour(), wxColour(255, 192, 192)) << "excluded overstep";
    EXPECT_EQ(viewer->GetCellValue(0, 2), L"");
    dataSet->GetComplexJoints().GetItem(0).SetDeferredExclusion(-1, false);
    // An overstep without restriction on the right rail. Its grey is not confined to the
    // overstep's own cell, which is why column 8 is checked.
    dataSet->GetComplexJoints().GetItem(1).AddZazorOverstep(GapOverstep(false, L"", 1500.6), 0, 1);
    EXPECT_EQ(viewer->GetCellLook(1, 8)->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX), L"#C0C0C0")
        << "overstep: light grey";
}

TEST_F(ComplexJointsViewerTest, SelectionGivesTheJoint)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    std::vector<long> selected;
    // Bound to the frame and not to the viewer, so the event has to travel up to the parent, where
    // the dialog would catch it.
    frame->Bind(wxEVT_LIST_ITEM_SELECTED, [&selected](wxListEvent& event) { selected.push_back(event.GetIndex()); });
    frame->Show();
    viewer->SelectItem(1);
    FlushWindows();
    EXPECT_EQ(selected, std::vector<long>{1}) << "the dialog hears of the row";
    EXPECT_EQ(viewer->GetSelectedRow(), 1);
    // Compares addresses: the viewer hands out the data set's own joint, not a copy, so the
    // pointer is good only while the list stays unchanged.
    EXPECT_EQ(viewer->GetSelectedJoint(), &dataSet->GetComplexJoints().GetItem(1));
    viewer->SelectItem(2);
    EXPECT_EQ(viewer->GetSelectedRow(), 2) << "one row at a time";
    EXPECT_EQ(viewer->GetSelectedRows().size(), 1u);
    // The grid still has row 2 selected while the list is already empty; the viewer has to check
    // the row against the list before it gives a joint.
    dataSet->GetComplexJoints().Clear();
    EXPECT_EQ(viewer->GetSelectedJoint(), nullptr) << "a row beyond the joints";
    viewer->UpdateCount();
    EXPECT_EQ(viewer->GetNumberRows(), 0);
    EXPECT_EQ(viewer->GetSelectedRow(), -1);
}

// A right click on a row selects it and asks for the menu at the pointer, in the viewer's own
// coordinates (the cells start below the column titles); one on a title asks for it too.
TEST_F(ComplexJointsViewerTest, RightClicksAskForTheMenu)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    std::vector<std::pair<long, wxPoint>> rows;
    int titles = 0;
    frame->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK,
                [&rows](wxListEvent& event) { rows.emplace_back(event.GetIndex(), event.GetPoint()); });
    frame->Bind(wxEVT_LIST_COL_RIGHT_CLICK, [&titles](wxListEvent&) { ++titles; });
    frame->Show();
    FlushWindows();
    // A click made by hand on row 2, column 3, at 40, 50 measured from the corner of the cell
    // area.
    wxGridEvent click(viewer->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, viewer, 2, 3, 40, 50);
    viewer->ProcessWindowEvent(click);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, 2);
    // Only the height of the titles is added. The row labels have no width, so the horizontal
    // position stays 40.
    EXPECT_EQ(rows[0].second, wxPoint(40, 50 + viewer->GetColLabelSize()));
    EXPECT_EQ(viewer->GetSelectedRow(), 2);
    // Row -1 marks a column title. This click must count as one for the titles and add nothing to
    // the rows.
    wxGridEvent title(viewer->GetId(), wxEVT_GRID_LABEL_RIGHT_CLICK, viewer, -1, 4, 40, 5);
    viewer->ProcessWindowEvent(title);
    EXPECT_EQ(titles, 1);
}

// The looks on the screen, not only in the attributes: the restricting overstep's blue-grey, the
// overstep's light grey and the excluded overstep's pink behind their cells, the red text of a
// rail excluded without an overstep, plain cells white with black text.
TEST_F(ComplexJointsViewerTest, CellColoursAreOnTheScreen)
{
    dataSet->GetComplexJoints().GetItem(1).AddZazorOverstep(GapOverstep(false, L"", 1500.6), 0, 1);
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    frame->Show();
    const VTestPicture shot = GrabPainted(*viewer);
    // CellToRect measures from the cell area and the picture from the viewer's corner, so this
    // offset has to be added to each pixel looked up.
    const wxPoint cells = viewer->GetGridWindow()->GetPosition();
    // A pixel near the left edge of the cell, away from its text and its grid lines.
    const auto background = [&](const VTestPicture& picture, int row, int col) {
        const wxRect rect = viewer->CellToRect(row, col);
        return picture.At(cells.x + rect.x + 3, cells.y + rect.y + rect.height / 2);
    };
    // Counts the strongly red pixels inside a cell, leaving out its edges. Red must be above 0x80
    // and green and blue below 0x60: the text colour 192, 0, 0 passes, while the pink 0xffc0c0
    // fails on its green part.
    const auto reddish = [&](const VTestPicture& picture, int row, int col) {
        const wxRect rect = viewer->CellToRect(row, col);
        int count = 0;
        for (int y = rect.y + 1; y < rect.GetBottom(); ++y)
            for (int x = rect.x + 1; x < rect.GetRight(); ++x)
            {
                const std::uint32_t rgb = picture.At(cells.x + x, cells.y + y);
                count += (rgb >> 16) > 0x80 && ((rgb >> 8) & 0xff) < 0x60 && (rgb & 0xff) < 0x60;
            }
        return count;
    };
    EXPECT_EQ(background(shot, 0, 2), 0xc0c0ffu) << "restricting overstep";
    EXPECT_EQ(background(shot, 1, 8), 0xc0c0c0u) << "overstep";
    EXPECT_EQ(background(shot, 1, 6), 0xc0c0c0u) << "the overstep's gap";
    EXPECT_EQ(background(shot, 1, 4), 0xffffffu) << "plain";
    EXPECT_EQ(background(shot, 2, 1), 0xffffffu) << "excluded without overstep: only the text is red";
    // A few pixels are enough, since smoothed text has only some in nearly full colour.
    EXPECT_GT(reddish(shot, 2, 1), 3) << "the gap 4 in red";
    EXPECT_EQ(reddish(shot, 0, 6), 0) << "the plain gap 7 in black";

    dataSet->GetComplexJoints().GetItem(0).SetDeferredExclusion(-1, true);
    // The joint changed behind the grid's back, so a repaint has to be asked for; attributes are
    // read on demand, painted cells are not.
    viewer->ForceRefresh();
    // The repaint may reach the screen later, so the picture is awaited until the cell is pink
    // instead of being grabbed once.
    const VTestPicture excluded = WaitForScreen(
        *viewer, [&](const VTestPicture& picture) { return background(picture, 0, 2) == 0xffc0c0u; },
        "the excluded overstep's pink");
    EXPECT_EQ(background(excluded, 0, 2), 0xffc0c0u) << "excluded overstep";
}

} // namespace
