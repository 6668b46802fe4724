/*
 * Checks a panel of two lists, one of objects and one of operator marks, each in a titled box with
 * columns for a name, the km and the metres. The first test calls MakeAprRow with no window; the
 * others put a real panel into a frame and read texts, colours, row keys and widths back from the
 * list controls. The fixture makes the frame in SetUp, Show lays a panel out in it and waits until
 * it is painted, and TearDown destroys the frame together with its panels. Tests of sizes and
 * scrolling need that wait, because both depend on the window as laid out.
 */
#include "live/windows/liveaprinfopanel.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/settings/fileconfig.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/windows/livelistctrl.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

struct VAprRowCase
{
    VWayCoord coord;
    std::uint32_t key;
    std::wstring km;
    std::wstring metres;
};

TEST(AprInfoRowTest, TheKmKeysTheRowAndTheMetresAreRounded)
{
    // The metres are rounded to the nearest whole number with no carry into the km: 3 km 999.7 m
    // gives "3" and "1000", not "4" and "0". Km 0 is an ordinary row whose key is 0.
    const VAprRowCase cases[] = {
        {{715, 512.6f}, 715, L"715", L"513"},
        {{715, 512.4f}, 715, L"715", L"512"},
        {{716, 0}, 716, L"716", L"0"},
        {{3, 999.7f}, 3, L"3", L"1000"},
        {{0, 12}, 0, L"0", L"12"},
    };
    for (const VAprRowCase& c : cases)
    {
        SCOPED_TRACE(c.km + L" " + c.metres);
        const VLiveAprRow row = MakeAprRow(c.coord);
        EXPECT_EQ(row.key, c.key);
        EXPECT_EQ(row.km, c.km);
        EXPECT_EQ(row.metres, c.metres);
    }
}

// The panel alone in a frame as wide as the main frame's page.
class AprInfoPanelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Априорная информация", wxPoint(20, 20), wxSize(1000, 260));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped early, and then the frame is still
        // null.
        if (frame)
            frame->Destroy();
        // wxWidgets does not delete a top-level window inside Destroy but puts it on a list of
        // pending deletions.
        FlushWindows();
    }

    // The frame owns the panel as its child window, so callers must not delete the returned
    // pointer. SetSizer deletes the sizer set before it, which lets a test call this again after
    // removing the earlier panel.
    VLiveAprInfoPanel* Show(bool equalProportions)
    {
        auto* panel = new VLiveAprInfoPanel(frame, equalProportions);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        WaitForPainted(*frame);
        return panel;
    }

    // Takes every column the list has, so comparing the result with a fixed vector also checks the
    // number of columns.
    static std::vector<wxString> Cells(const VLiveListCtrl& list, long row)
    {
        std::vector<wxString> cells;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells.push_back(list.GetItemText(row, column));
        return cells;
    }

    // Null until SetUp creates it; freed through Destroy, never with delete.
    wxFrame* frame = nullptr;
};

TEST_F(AprInfoPanelWindowTest, BothListsHaveTheirColumns)
{
    VLiveAprInfoPanel* panel = Show(true);
    struct Column
    {
        wxString title;
        int width;
        wxListColumnFormat align;
    };
    const struct
    {
        VLiveListCtrl* list;
        wxString box;
        std::vector<Column> columns;
    } lists[] = {
        {panel->GetObjectList(), L"Априорная информация",
         {{L"объект", 250, wxLIST_FORMAT_LEFT}, {L"км", 50, wxLIST_FORMAT_RIGHT}, {L"м", 50, wxLIST_FORMAT_RIGHT}}},
        {panel->GetMarkList(), L"Метки оператора",
         {{L"метка", 250, wxLIST_FORMAT_LEFT}, {L"км", 50, wxLIST_FORMAT_RIGHT}, {L"м", 50, wxLIST_FORMAT_RIGHT}}},
    };
    for (const auto& l : lists)
    {
        SCOPED_TRACE(l.box.ToStdString(wxConvUTF8));
        // The box is the list's parent window, not a neighbour in the sizer, so both the label and
        // the later width checks reach it through GetParent.
        auto* box = dynamic_cast<wxStaticBox*>(l.list->GetParent());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetLabel(), l.box);
        EXPECT_TRUE(l.list->HasFlag(wxLC_REPORT));
        EXPECT_EQ(l.list->GetMinSize().x, 400);
        // Must stop the test on a mismatch: the loop below runs over the list's own column count
        // and indexes the expected columns with it.
        ASSERT_EQ(l.list->GetColumnCount(), int(l.columns.size()));
        for (int n = 0; n < l.list->GetColumnCount(); ++n)
        {
            wxListItem column;
            // GetColumn fills in just the fields named in the mask. The width is not asked for
            // here and is read with GetColumnWidth instead.
            column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
            ASSERT_TRUE(l.list->GetColumn(n, column));
            EXPECT_EQ(column.GetText(), l.columns[n].title);
            EXPECT_EQ(column.GetAlign(), l.columns[n].align);
            EXPECT_EQ(l.list->GetColumnWidth(n), l.columns[n].width);
        }
    }
}

TEST_F(AprInfoPanelWindowTest, RowsAreBandedByKmInEitherList)
{
    VLiveAprInfoPanel* panel = Show(true);
    struct Row
    {
        const wchar_t* text;
        VWayCoord coord;
        // Index of the background in the list's theme colours. It alternates between 5 and 6
        // whenever the km differs from the row above, so kms 715, 716 and 717 give 5, 6 and 5
        // again.
        int band;
        std::vector<wxString> cells;
    };
    // Two rows on km 715 share a band, km 716 switches it, back to 715 switches again.
    const std::vector<Row> rows = {
        {L"Мост", {715, 100.2f}, 5, {L"Мост", L"715", L"100"}},
        {L"Станция Лесная", {715, 512.6f}, 5, {L"Станция Лесная", L"715", L"513"}},
        {L"Кривая", {716, 3}, 6, {L"Кривая", L"716", L"3"}},
        {L"ПЧ-12", {716, 800}, 6, {L"ПЧ-12", L"716", L"800"}},
        {L"Переезд", {717, 40}, 5, {L"Переезд", L"717", L"40"}},
    };
    for (const bool marks : {false, true})
    {
        VLiveListCtrl* list = marks ? panel->GetMarkList() : panel->GetObjectList();
        VLiveListCtrl* other = marks ? panel->GetObjectList() : panel->GetMarkList();
        // In the first pass the other list is empty; in the second it already holds the five
        // objects, so the count has to be compared with this value and not with 0.
        const int before = other->GetItemCount();
        for (const Row& row : rows)
            marks ? panel->AddMark(row.text, row.coord) : panel->AddObject(row.text, row.coord);
        EXPECT_EQ(other->GetItemCount(), before); // each call fills its own list only
        ASSERT_EQ(list->GetItemCount(), int(rows.size()));
        for (long n = 0; n < long(rows.size()); ++n)
        {
            SCOPED_TRACE(n);
            EXPECT_EQ(Cells(*list, n), rows[n].cells);
            // The row key is the km itself, the value by which neighbouring rows are put into one
            // band.
            EXPECT_EQ(list->GetRowKey(n), wxUIntPtr(rows[n].coord.km));
            EXPECT_EQ(list->GetItemBackgroundColour(n), list->GetColours().GetColour(rows[n].band));
            EXPECT_EQ(list->GetItemTextColour(n), list->GetColours().GetColour(3));
        }
    }
}

// The object list is the telling one for the restart of the bands: its km 716 had colour 6 above
// the separator, and would keep 6 below it if the separator did not reset the band.
TEST_F(AprInfoPanelWindowTest, SeparatorsGoToBothListsAndClearEmptiesBoth)
{
    VLiveAprInfoPanel* panel = Show(true);
    panel->AddObject(L"Мост", {715, 100});
    panel->AddObject(L"Тоннель", {716, 100});
    panel->AddMark(L"Пикет", {715, 200});
    panel->AddSeparators();
    // The same km as the row above the separator still starts with colour 5.
    panel->AddObject(L"Станция", {716, 300});
    panel->AddMark(L"Пикет", {715, 300});

    const std::vector<wxString> separator(3, L"-----");
    for (VLiveListCtrl* list : {panel->GetObjectList(), panel->GetMarkList()})
    {
        // One row was added after the separator, so the separator is the last row but one in both
        // lists, though their lengths differ.
        const long last = list->GetItemCount() - 1;
        EXPECT_EQ(Cells(*list, last - 1), separator);
        EXPECT_EQ(list->GetRowKey(last - 1), 0u);
        EXPECT_EQ(list->GetItemBackgroundColour(last), list->GetColours().GetColour(5));
    }
    // Two objects, the separator and one more object make 4; the marks have one row fewer above
    // the separator.
    EXPECT_EQ(panel->GetObjectList()->GetItemCount(), 4);
    EXPECT_EQ(panel->GetMarkList()->GetItemCount(), 3);

    panel->Clear();
    EXPECT_EQ(panel->GetObjectList()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetMarkList()->GetItemCount(), 0);
    // A new ride starts its bands afresh.
    panel->AddMark(L"Стрелка", {800, 1});
    // The last mark before Clear was on km 715 with colour 5. Had that state survived, the change
    // to km 800 would have switched the band to 6.
    EXPECT_EQ(panel->GetMarkList()->GetItemBackgroundColour(0), panel->GetMarkList()->GetColours().GetColour(5));
}

TEST_F(AprInfoPanelWindowTest, TheFlagChoosesTheProportionsOfTheBoxes)
{
    struct Case
    {
        bool equal;
        int objects;
        int marks;
    };
    for (const Case& c : {Case{true, 1, 1}, Case{false, 3, 2}})
    {
        SCOPED_TRACE(c.equal);
        // There is no sizer yet in the first pass. In the second, Clear(true) destroys the earlier
        // panel as well as its sizer item; otherwise two panels would lie in the frame.
        if (frame->GetSizer())
            frame->GetSizer()->Clear(true);
        VLiveAprInfoPanel* panel = Show(c.equal);
        wxSizer* boxes = panel->GetSizer();
        ASSERT_EQ(boxes->GetItemCount(), 2u);
        // The cast picks the overload taking an index: a plain 0 could also be a null window or
        // sizer pointer, and the call would be ambiguous.
        EXPECT_EQ(boxes->GetItem(std::size_t(0))->GetProportion(), c.objects);
        EXPECT_EQ(boxes->GetItem(std::size_t(1))->GetProportion(), c.marks);
        for (std::size_t n = 0; n < 2; ++n)
            EXPECT_TRUE(boxes->GetItem(n)->GetFlag() & wxEXPAND);

        // Wide enough for both minimum widths: the boxes share the width in the proportions.
        frame->SetClientSize(1300, 260);
        frame->Layout();
        FlushWindows();
        const double objects = panel->GetObjectList()->GetParent()->GetSize().x;
        const double marks = panel->GetMarkList()->GetParent()->GetSize().x;
        // The tolerance absorbs whole-pixel rounding: moving one pixel between widths of 780 and
        // 520 changes the ratio by about 0.005.
        EXPECT_NEAR(objects / marks, double(c.objects) / c.marks, 0.02);
    }
}

TEST_F(AprInfoPanelWindowTest, TheWidthsAreSavedAndLoadedUnderBothLayouts)
{
    VScratchFolder folder;
    const std::wstring path = FromFsPath(folder / ".livegeometry");
    VLiveAprInfoPanel* panel = Show(true);
    // These differ from the marks' widths and from the initial 250, 50 and 50, so a swapped list
    // or a load that did nothing would show.
    const int objectWidths[] = {300, 60, 70};
    const int markWidths[] = {200, 45, 10};
    // A stored width below 25 comes back as 25.
    const int loadedMarkWidths[] = {200, 45, 25};
    for (int n = 0; n < 3; ++n)
    {
        panel->GetObjectList()->SetColumnWidth(n, objectWidths[n]);
        panel->GetMarkList()->SetColumnWidth(n, markWidths[n]);
    }
    {
        VFileConfig settings(path);
        panel->SaveColumnWidths(settings);
        ASSERT_TRUE(settings.SaveText());
    }
    // A new object reading the same path, so the values below have gone through the file and not
    // just through memory.
    const VFileConfig stored(path);
    EXPECT_EQ(stored.GetString(L"AprObjs_0", L""), L"300");
    EXPECT_EQ(stored.GetString(L"AprObjs_2", L""), L"70");
    EXPECT_EQ(stored.GetString(L"OpMarks_1", L""), L"45");
    // The narrow width is stored unchanged; the limit of 25 is applied when loading. Keys are a
    // prefix for the list and the column number from 0.
    EXPECT_EQ(stored.GetString(L"OpMarks_2", L""), L"10");
    EXPECT_FALSE(stored.Has(L"AprObjs_3"));

    // The second panel starts with its default widths, so what it shows after loading can come
    // from nothing but the stored settings.
    auto* loaded = new VLiveAprInfoPanel(frame, true);
    frame->GetSizer()->Add(loaded, 1, wxEXPAND);
    frame->Layout();
    loaded->LoadColumnWidths(stored);
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(loaded->GetObjectList()->GetColumnWidth(n), objectWidths[n]);
        EXPECT_EQ(loaded->GetMarkList()->GetColumnWidth(n), loadedMarkWidths[n]);
    }
}

TEST_F(AprInfoPanelWindowTest, AListTheUserWorksInIsNotScrolledAway)
{
    VLiveAprInfoPanel* panel = Show(true);
    for (int n = 0; n < 40; ++n)
    {
        // Integer division puts three rows on each km: rows 0 to 2 on km 700, row 39 on km 713.
        panel->AddObject(L"Объект", {700 + n / 3, float(10 * n)});
        panel->AddMark(L"Метка", {700 + n / 3, float(10 * n)});
    }
    VLiveListCtrl* objects = panel->GetObjectList();
    VLiveListCtrl* marks = panel->GetMarkList();
    // Both show their newest row.
    for (VLiveListCtrl* list : {objects, marks})
        EXPECT_GE(list->GetTopItem() + list->GetCountPerPage(), list->GetItemCount());

    // The user scrolls the objects to the top and clicks the first row.
    objects->EnsureVisible(0);
    FlushWindows();
    wxRect first;
    ASSERT_TRUE(objects->GetItemRect(0, first));
    wxUIActionSimulator user;
    // The item rectangle is in client coordinates while the pointer moves in screen ones. The
    // point lies 20 pixels into the row and at half its height.
    MovePointerTo(objects->ClientToScreen(first.GetPosition() + wxPoint(20, first.GetHeight() / 2)));
    user.MouseClick();
    // The simulated click arrives through the event queue, so adding rows at once could run before
    // the list has its focus and selection.
    WaitFor([&] { return objects->HasFocus() && objects->GetItemState(0, wxLIST_STATE_SELECTED) != 0; },
            "the first row selected by the click");

    for (int n = 0; n < 20; ++n)
    {
        panel->AddObject(L"Новый объект", {720, float(n)});
        panel->AddMark(L"Новая метка", {720, float(n)});
    }
    FlushWindows();
    EXPECT_EQ(objects->GetTopItem(), 0);
    // The marks have neither been clicked nor focused, so they still follow: the first visible row
    // plus the rows per page reaches the row count when the last row is in view.
    EXPECT_GE(marks->GetTopItem() + marks->GetCountPerPage(), marks->GetItemCount());
}

TEST_F(AprInfoPanelWindowTest, ThePanelShowsBothListsInTheirBoxes)
{
    // Set before Show so that the panel is laid out and painted at the size of the reference
    // picture. Each box gets about 450 pixels, enough for the lists' minimum of 400.
    frame->SetClientSize(900, 180);
    VLiveAprInfoPanel* panel = Show(true);
    panel->AddObject(L"Мост", {715, 100});
    panel->AddObject(L"Станция Лесная", {715, 512.6f});
    panel->AddObject(L"Кривая", {716, 3});
    panel->AddSeparators();
    panel->AddObject(L"Переезд", {716, 900});
    panel->AddMark(L"Пикет", {715, 200});
    panel->AddMark(L"Километровый столб", {716, 0});
    EXPECT_TRUE(MatchesGolden(GrabPainted(*frame), LiveGolden("aprinfopanel.png"), TEXT_PICTURE));
}

} // namespace
