// The control-section list: the cells of a section's row without a window, then the list on the
// screen with its columns, colours, bands, the rows it does not scroll to and its clearing.

#include "live/windows/livectrlarealist.h"

#include "baselib/signal/excess.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/tests/fixtures/livelisttest.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Gauge control areas of norm 1520 (deviation norm 2) at the start of kms 12 and 13 of the test
// way.
VSituation GaugeAreas()
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    aprinfo.checkSections[1].Add(MakeControlArea(100, 200, 1520, 2));
    aprinfo.checkSections[1].Add(MakeControlArea(1100, 1200, 1520, 2));
    return VSituation(aprinfo);
}

// The options the control sections are judged under, their values shown in the comments.
class CtrlAreaSections
{
protected:
    // A gauge section measured at the value over the 20 m from the start.
    boost::shared_ptr<VBasicOverstep> Section(double value, double start) const
    {
        std::deque<VPoint> points;
        for (int i = 0; i < 20; ++i)
            points.emplace_back(start + i, value);
        return boost::make_shared<VControlSectionOverstep>(VExcess(points, {}), situation, 29, WIDTH);
    }

    VNormOptions options{L"УТН-436/р"};
    VScopedDetectOption values{L"SHOW_CONTROL_SECTION_VALUES", L"Да"};
    VSituation situation = GaugeAreas();
};

class LiveCtrlAreaRows : public ::testing::Test, public CtrlAreaSections
{
};

} // namespace

// Value minus norm with two decimals, negative below the norm; metres without decimals.
TEST_F(LiveCtrlAreaRows, CellsOfASection)
{
    using Cells = std::array<std::wstring, 7>;
    const struct
    {
        double value;
        double start;
        Cells cells;
    } cases[] = {
        {1521.34, 120, {L"12", L"129", L"МО шаблон", L"1521.30", L"1520.00", L"1.30", L"не в норме! (1521.3/1520)"}},
        {1518.66, 120, {L"12", L"129", L"МО шаблон", L"1518.70", L"1520.00", L"-1.30", L"не в норме! (1518.7/1520)"}},
        {1520.44, 1130, {L"13", L"139", L"МО шаблон", L"1520.40", L"1520.00", L"0.40", L"в норме! (1520.4/1520)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CtrlAreaRowTexts(*Section(c.value, c.start)), c.cells) << c.value;
}

namespace {

class LiveCtrlAreaListWindowTest : public VLiveListWindowTest, public CtrlAreaSections
{
protected:
    void SetUp() override
    {
        VLiveListWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frame->SetTitle(L"Контрольные участки");
        frame->SetSize(wxRect(0, 0, 820, 170));
        list = new VLiveCtrlAreaList(frame, 133);
        other = new wxTextCtrl(frame, wxID_ANY);
        Place(list);
        Place(other, 0);
        Show();
        WaitForPainted(*list);
    }

    VLiveCtrlAreaList* list = nullptr;
    wxTextCtrl* other = nullptr;
};

} // namespace

TEST_F(LiveCtrlAreaListWindowTest, ColumnsAndMinimumWidth)
{
    const struct
    {
        const wchar_t* header;
        wxListColumnFormat alignment;
        int width;
    } columns[] = {{L"км", wxLIST_FORMAT_RIGHT, 50},    {L"м", wxLIST_FORMAT_RIGHT, 50},
                   {L"тип", wxLIST_FORMAT_LEFT, 200},   {L"разм", wxLIST_FORMAT_RIGHT, 90},
                   {L"норма", wxLIST_FORMAT_RIGHT, 90}, {L"дельта", wxLIST_FORMAT_RIGHT, 90},
                   {L"статус", wxLIST_FORMAT_LEFT, 200}};
    ASSERT_EQ(list->GetColumnCount(), 7);
    for (int i = 0; i < 7; ++i)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list->GetColumn(i, column));
        EXPECT_EQ(column.GetText().ToStdWstring(), columns[i].header) << i;
        EXPECT_EQ(column.GetWidth(), columns[i].width) << i;
        EXPECT_EQ(column.GetAlign(), columns[i].alignment) << i;
    }
    EXPECT_EQ(list->GetMinSize().GetWidth(), 800);
    EXPECT_EQ(list->GetId(), 133);
}

// Out of norm is red, in norm the text colour; the bands follow the km; the picture shows both.
TEST_F(LiveCtrlAreaListWindowTest, OutOfNormIsRedAndKmsBand)
{
    const double values[] = {1521.34, 1520.44, 1518.66, 1520.44};
    const double starts[] = {120, 150, 1120, 1150};
    for (int i = 0; i < 4; ++i)
        list->AddOverstep(Section(values[i], starts[i]));
    list->AddOverstep(nullptr);

    const VThemeColours& colours = list->GetColours();
    ASSERT_EQ(list->GetItemCount(), 4);
    ASSERT_EQ(list->GetRecords().size(), 4u);
    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"12", L"12", L"13", L"13"}));
    EXPECT_EQ(ColumnTexts(*list, 5), (std::vector<std::wstring>{L"1.30", L"0.40", L"-1.30", L"0.40"}));
    const struct
    {
        int severity;
        int text;
        int background;
    } rows[] = {{4, 0, 5}, {3, 3, 5}, {4, 0, 6}, {3, 3, 6}};
    for (long row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->GetRecords()[row]->GetSeverity(), rows[row].severity);
        EXPECT_EQ(list->GetItemTextColour(row), colours.GetColour(rows[row].text));
        EXPECT_EQ(list->GetItemBackgroundColour(row), colours.GetColour(rows[row].background));
        EXPECT_EQ(list->GetRowKey(row), row < 2 ? 12u : 13u);
    }
    EXPECT_TRUE(MatchesGolden(GrabPainted(*list), LiveGolden("ctrlarealist.png"), TEXT_PICTURE));
}

// Neither with the focus elsewhere nor without a selection does a new row scroll the list, where
// the other lists would follow it.
TEST_F(LiveCtrlAreaListWindowTest, NewRowsDoNotScroll)
{
    other->SetFocus();
    for (int i = 0; i < 40; ++i)
        list->AddOverstep(Section(1521.34, 120));
    FlushWindows();
    ASSERT_LT(list->GetCountPerPage(), 40);
    EXPECT_EQ(list->GetTopItem(), 0);
    const wxRect last = [this] {
        wxRect rect;
        list->GetItemRect(39, rect);
        return rect;
    }();
    EXPECT_GT(last.GetBottom(), list->GetClientSize().GetHeight());
}

// A new ride starts an empty list: rows and records go, and the first new row is the first band.
TEST_F(LiveCtrlAreaListWindowTest, ClearEmptiesRowsAndRecords)
{
    list->AddOverstep(Section(1521.34, 120));
    list->AddOverstep(Section(1520.44, 1130));
    list->AddSeparator();
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->GetRecords().empty());
    EXPECT_EQ(list->GetColumnCount(), 7);

    list->AddOverstep(Section(1520.44, 1130));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), L"13");
    EXPECT_EQ(list->GetItemBackgroundColour(0), list->GetColours().GetColour(5));
    ASSERT_EQ(list->GetRecords().size(), 1u);
    EXPECT_EQ(list->GetRecords()[0]->GetWayCoord().km, 13);
}
