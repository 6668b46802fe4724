#include "uilib/joints/complexjointsviewer.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "uilib/tests/fixtures/windowwait.h"
#include "uilib/tests/joints/jointlistfixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The list in a frame over a data set whose joint list is filled in memory: a two-rail joint
// with a restricting gap overstep on the left rail and an insulated right rail, a right-only
// joint and a joint whose left gap is excluded.
class ComplexJointsViewerTest : public VJointListFixture
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VJointListFixture::SetUp();
        VComplexJoint first = Joint(Rail(LEFT_FRAME, 6), Rail(RIGHT_FRAME, 7, JOINT_KIND_INSULATED));
        first.AddZazorOverstep(GapOverstep(true), 0, -1);
        VComplexJoint rightOnly = Joint(Rail(FAR_FRAME, -1), Rail(FAR_FRAME, 12));
        rightOnly.SetImage(Picture(2, -1), -1);
        dataSet->GetComplexJoints().Add(first);
        dataSet->GetComplexJoints().Add(rightOnly);
        dataSet->GetComplexJoints().Add(Joint(Rail(LAST_FRAME, 4, JOINT_KIND_BOLTED, true), Rail(LAST_FRAME, -1)));
        frame = new wxFrame(nullptr, wxID_ANY, L"Стыки", wxDefaultPosition, wxSize(900, 300));
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    std::vector<std::wstring> Row(const VComplexJointsViewer& viewer, long item) const
    {
        std::vector<std::wstring> texts;
        for (int column = 0; column < viewer.GetColumnCount(); ++column)
            texts.push_back(viewer.GetItemText(item, column).ToStdWstring());
        return texts;
    }

    boost::shared_ptr<VDataSet> dataSet = MakeDataSet();
    wxFrame* frame = nullptr;
};

TEST_F(ComplexJointsViewerTest, RowsOfTheJointsInTheirColumns)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    EXPECT_TRUE(viewer->HasFlag(wxLC_VIRTUAL));
    EXPECT_TRUE(viewer->HasFlag(wxLC_SINGLE_SEL));
    ASSERT_EQ(viewer->GetColumnCount(), 11);
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    ASSERT_TRUE(viewer->GetColumn(0, header));
    EXPECT_EQ(header.GetText(), L"Координата");
    EXPECT_EQ(header.GetAlign(), wxLIST_FORMAT_CENTRE);
    ASSERT_TRUE(viewer->GetColumn(6, header));
    EXPECT_EQ(header.GetText(), L"Пр заз");
    EXPECT_EQ(header.GetAlign(), wxLIST_FORMAT_RIGHT);
    EXPECT_EQ(viewer->GetItemCount(), 3);
    EXPECT_EQ(Row(*viewer, 0), (std::vector<std::wstring>{L"12:251", L"6", L"60/40", L"", L"", L"", L"7", L"", L"",
                                                           L"\u2713", L""}));
    EXPECT_EQ(Row(*viewer, 1),
              (std::vector<std::wstring>{L"13:501", L"", L"", L"\u2713", L"", L"", L"12", L"", L"", L"", L""}));
    EXPECT_EQ(Row(*viewer, 2),
              (std::vector<std::wstring>{L"13:800", L"4", L"", L"", L"", L"\u2715", L"", L"", L"", L"", L""}));
    EXPECT_EQ(viewer->GetSelectedJoint(), nullptr);
    EXPECT_EQ(viewer->GetSelectedRow(), -1);
}

TEST_F(ComplexJointsViewerTest, DeveloperModeAddsTheDpp)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, true);
    ASSERT_EQ(viewer->GetColumnCount(), 12);
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(viewer->GetColumn(11, header));
    EXPECT_EQ(header.GetText(), L"ДПП");
    EXPECT_EQ(viewer->GetItemText(0, 11), L"700");
    EXPECT_EQ(viewer->GetItemText(1, 11), L"720");
}

// The looks as the list draws them: the theme's colours and the bold coordinate.
TEST_F(ComplexJointsViewerTest, CellsTakeTheThemeColours)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    const wxItemAttr* restricting = viewer->GetCellAttr(0, 2);
    ASSERT_NE(restricting, nullptr);
    EXPECT_EQ(restricting->GetBackgroundColour(), wxColour(192, 192, 255));
    EXPECT_FALSE(restricting->HasTextColour());
    EXPECT_EQ(viewer->GetCellAttr(0, 0)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << "an insulated rail";
    EXPECT_FALSE(viewer->GetCellAttr(1, 0)->HasFont());
    EXPECT_FALSE(viewer->GetCellAttr(1, 3)->HasBackgroundColour()) << "the right-only row's left cells are plain";
    EXPECT_FALSE(viewer->GetCellAttr(1, 3)->HasTextColour());
    EXPECT_EQ(viewer->GetCellAttr(2, 1)->GetTextColour(), wxColour(192, 0, 0)) << "excluded without overstep";
    EXPECT_FALSE(viewer->GetCellAttr(2, 1)->HasBackgroundColour());

    dataSet->GetComplexJoints().GetItem(0).SetDeferredExclusion(-1, true);
    EXPECT_EQ(viewer->GetCellAttr(0, 2)->GetBackgroundColour(), wxColour(255, 192, 192)) << "excluded overstep";
    EXPECT_EQ(viewer->GetItemText(0, 2), L"");
    dataSet->GetComplexJoints().GetItem(0).SetDeferredExclusion(-1, false);
    dataSet->GetComplexJoints().GetItem(1).AddZazorOverstep(GapOverstep(false, L"", 1500.6), 0, 1);
    EXPECT_EQ(viewer->GetCellAttr(1, 8)->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX), L"#C0C0C0")
        << "overstep: light grey";
}

TEST_F(ComplexJointsViewerTest, SelectionGivesTheJoint)
{
    auto* viewer = new VComplexJointsViewer(frame, wxID_ANY, dataSet, false);
    frame->Show();
    viewer->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    FlushWindows();
    EXPECT_EQ(viewer->GetSelectedRow(), 1);
    EXPECT_EQ(viewer->GetSelectedJoint(), &dataSet->GetComplexJoints().GetItem(1));
    dataSet->GetComplexJoints().Clear();
    EXPECT_EQ(viewer->GetSelectedJoint(), nullptr) << "a row beyond the joints";
    viewer->UpdateCount();
    EXPECT_EQ(viewer->GetItemCount(), 0);
}

} // namespace
