#include "live/windows/livelistctrl.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/settings/fileconfig.h"
#include "live/tests/fixtures/livelisttest.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ROW_KEY_SEPARATOR = -1;
constexpr int NOT_COLOURED = -1;

// A list of three columns of the constructed widths 60, 70 and 80.
class LiveListCtrlWindowTest : public VLiveListWindowTest
{
protected:
    VLiveListCtrl* MakeList(int columns = 3)
    {
        auto* list = new VLiveListCtrl(frame, wxID_ANY);
        for (int column = 0; column < columns; ++column)
            list->InsertColumn(column, wxString::Format(L"Столбец %d", column), wxLIST_FORMAT_LEFT, 60 + 10 * column);
        Place(list);
        return list;
    }

    // Appends a data row of the key as a list does: key, colour, scroll; a separator for -1.
    static void Append(VLiveListCtrl& list, int key)
    {
        if (key == ROW_KEY_SEPARATOR)
        {
            list.AddSeparator();
            return;
        }
        const long row = list.InsertItem(list.GetItemCount(), std::to_wstring(key));
        list.SetItemData(row, key);
        list.ColourRow(row);
        list.EnsureNewRowVisible(row);
    }

    // The theme colour index of each row's background: 5, 6, or NOT_COLOURED for the default.
    static std::vector<int> Bands(const VLiveListCtrl& list)
    {
        std::vector<int> bands;
        for (long row = 0; row < list.GetItemCount(); ++row)
        {
            const wxColour colour = list.GetItemBackgroundColour(row);
            bands.push_back(colour == list.GetColours().GetColour(5)   ? 5
                            : colour == list.GetColours().GetColour(6) ? 6
                                                                       : NOT_COLOURED);
        }
        return bands;
    }

    static bool IsRowVisible(const VLiveListCtrl& list, long row)
    {
        return row >= list.GetTopItem() && row < list.GetTopItem() + list.GetCountPerPage();
    }

    std::wstring Path() const { return FromFsPath(folder / ".livegeometry"); }

    VScratchFolder folder;
};

struct VBandCase
{
    const char* name;
    std::vector<int> keys; // ROW_KEY_SEPARATOR for a separator row
    std::vector<int> bands;
};

} // namespace

// Equal keys keep the band, a new key switches between colours 5 and 6, and the first data row
// after a separator starts with colour 5 whatever band came before it.
TEST_F(LiveListCtrlWindowTest, RowsAreBandedByKey)
{
    const std::vector<VBandCase> cases = {
        {"equal keys share a band", {12, 12, 12}, {5, 5, 5}},
        {"each new key switches", {12, 13, 14, 14, 15}, {5, 6, 5, 5, 6}},
        {"a band of 6 before a separator", {12, 13, ROW_KEY_SEPARATOR, 14, 14, 15}, {5, 6, NOT_COLOURED, 5, 5, 6}},
        {"the key above the separator again", {12, 13, ROW_KEY_SEPARATOR, 13}, {5, 6, NOT_COLOURED, 5}},
        {"a separator first", {ROW_KEY_SEPARATOR, 20, 21}, {NOT_COLOURED, 5, 6}},
    };
    VLiveListCtrl* list = MakeList();
    Show();
    for (const VBandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        list->DeleteAllItems();
        for (int key : c.keys)
            Append(*list, key);
        EXPECT_EQ(Bands(*list), c.bands);
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            if (c.keys[row] != ROW_KEY_SEPARATOR)
            {
                EXPECT_EQ(list->GetItemTextColour(row), list->GetColours().GetColour(3)) << "row " << row;
            }
        }
    }
}

// Colours 5 and 6 of the palette, and the separator's texts and key.
TEST_F(LiveListCtrlWindowTest, SeparatorRowReadsFiveHyphensInEveryColumn)
{
    VLiveListCtrl* list = MakeList();
    Show();
    EXPECT_NE(list->GetColours().GetColour(5), list->GetColours().GetColour(6));
    Append(*list, 12);
    const long row = list->AddSeparator();
    ASSERT_EQ(row, 1);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(ColumnTexts(*list, column), (std::vector<std::wstring>{column == 0 ? L"12" : L"", L"-----"}));
    EXPECT_EQ(list->GetRowKey(row), 0u);
    EXPECT_FALSE(list->GetItemBackgroundColour(row).IsOk());
}

// A user who has clicked a row keeps it in sight while rows come; without a selection, or with
// the focus in another control, each new row is scrolled into view.
TEST_F(LiveListCtrlWindowTest, NewRowsScrollUnlessTheUserWorksInTheList)
{
    VLiveListCtrl* list = MakeList();
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    Place(other, 0);
    Show();
    for (int key = 0; key < 5; ++key)
        Append(*list, key + 1);
    FlushWindows();

    // The user clicks the first row: the list has the focus and a selection.
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(0, rect));
    wxUIActionSimulator user;
    ASSERT_TRUE(MovePointerTo(list->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2))));
    user.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return list->GetItemState(0, wxLIST_STATE_SELECTED) != 0; }, "the first row selected"));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() != nullptr && wxWindow::FindFocus() != other; },
                        "the focus in the list"));
    for (int key = 5; key < 60; ++key)
        Append(*list, key + 1);
    FlushWindows();
    EXPECT_TRUE(IsRowVisible(*list, 0));
    EXPECT_FALSE(IsRowVisible(*list, list->GetItemCount() - 1));

    // The focus moves to the text field: the selection no longer holds the list still.
    other->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == other; }, "the focus in the text field"));
    Append(*list, 100);
    FlushWindows();
    EXPECT_TRUE(IsRowVisible(*list, list->GetItemCount() - 1));

    // Back in the list without a selection, each new row is scrolled to as well.
    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    list->EnsureVisible(0);
    list->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() != nullptr && wxWindow::FindFocus() != other; },
                        "the focus back in the list"));
    FlushWindows();
    ASSERT_FALSE(IsRowVisible(*list, list->GetItemCount() - 1));
    Append(*list, 101);
    FlushWindows();
    EXPECT_TRUE(IsRowVisible(*list, list->GetItemCount() - 1));
}

// Rows that come one by one, as the main frame's ticks hand them, are drawn where the list
// scrolls to, both before the list is full and once every new row scrolls it: the last row shows
// its band (colour 6 for an odd row of alternating keys) and its label.
TEST_F(LiveListCtrlWindowTest, RowsScrolledToAreDrawn)
{
    VLiveListCtrl* list = MakeList();
    Show();
    const std::uint32_t band = list->GetColours().GetColour(6).GetRGB();
    // wxColour keeps 0x00BBGGRR, the picture 0x00RRGGBB.
    const std::uint32_t shownBand = (band & 0xff) << 16 | (band & 0xff00) | band >> 16;
    for (const int rows : {4, 40})
    {
        SCOPED_TRACE(rows);
        while (list->GetItemCount() < rows)
        {
            Append(*list, list->GetItemCount() + 1);
            FlushWindows();
        }
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(rows - 1, rect));
        ASSERT_TRUE(IsRowVisible(*list, rows - 1));
        const wxRect label(list->ClientToScreen(rect.GetPosition()), wxSize(60, rect.height));
        WaitForScreen(
            label,
            [&](const VTestPicture& shown) {
                return shown.At(55, shown.GetHeight() / 2) == shownBand &&
                       DarkPixels(shown, wxRect(0, 0, 55, shown.GetHeight())) > 10;
            },
            "the last row drawn");
    }
}

struct VWidthCase
{
    const char* name;
    std::string file;
    std::vector<int> widths;
};

// Stored widths as the file gives them: raised to 25, lowered to 10000, and applied only up to
// the first missing key.
TEST_F(LiveListCtrlWindowTest, StoredWidthsAreAppliedWithinTheirBounds)
{
    const std::vector<VWidthCase> cases = {
        {"all three", "KmList_0=90\nKmList_1=100\nKmList_2=110\n", {90, 100, 110}},
        {"ten is raised to 25", "KmList_0=10\nKmList_1=25\n", {25, 25, 80}},
        {"a text that is no number counts as 0", "KmList_0=x\n", {25, 70, 80}},
        {"a gap stops the loading", "KmList_0=90\nKmList_2=110\n", {90, 70, 80}},
        {"no key of the layout", "OvrMain_0=90\n", {60, 70, 80}},
        {"a damaged huge width", "KmList_0=2000000000\n", {10000, 70, 80}},
        {"a key beyond the columns is not looked at", "KmList_0=90\nKmList_1=91\nKmList_2=92\nKmList_3=93\n",
         {90, 91, 92}},
    };
    for (const VWidthCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / ".livegeometry", c.file);
        VLiveListCtrl* list = MakeList();
        list->LoadColumnWidths(VFileConfig(Path()), L"KmList");
        std::vector<int> widths;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            widths.push_back(list->GetColumnWidth(column));
        EXPECT_EQ(widths, c.widths);
        list->Destroy();
    }
}

// The widths saved under one layout come back in a list of the same columns, through the file.
TEST_F(LiveListCtrlWindowTest, SavedWidthsLoadBackThroughTheFile)
{
    VLiveListCtrl* saved = MakeList();
    saved->SetColumnWidth(0, 40);
    saved->SetColumnWidth(1, 177);
    saved->SetColumnWidth(2, 30);
    VLiveListCtrl* empty = new VLiveListCtrl(frame, wxID_ANY);
    VFileConfig settings(Path());
    saved->SaveColumnWidths(settings, L"ZazorList");
    empty->SaveColumnWidths(settings, L"OvrAdd");
    EXPECT_EQ(settings.GetSortedKeys(), (std::set<std::wstring>{FORMAT_IMPORTED_KEY, L"ZazorList_0", L"ZazorList_1",
                                                                L"ZazorList_2"}));
    ASSERT_TRUE(settings.SaveText());

    VLiveListCtrl* loaded = MakeList();
    loaded->LoadColumnWidths(VFileConfig(Path()), L"ZazorList");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(loaded->GetColumnWidth(column), saved->GetColumnWidth(column)) << "column " << column;
    EXPECT_EQ(loaded->GetColumnWidth(1), 177);
}

// A list without columns writes no key at all, and leaves the keys of the others as they were.
TEST_F(LiveListCtrlWindowTest, ListWithoutColumnsSavesNoKey)
{
    WriteBytes(folder / ".livegeometry", "AprObjs_0=90\nKmList_0=100\n");
    VLiveListCtrl* list = MakeList(0);
    VFileConfig settings(Path());
    const std::set<std::wstring> before = settings.GetSortedKeys();
    list->SaveColumnWidths(settings, L"AprObjs");
    list->SaveColumnWidths(settings, L"OpMarks");
    EXPECT_EQ(settings.GetSortedKeys(), before);
    EXPECT_EQ(settings.GetString(L"AprObjs_0", L""), L"90");
}
