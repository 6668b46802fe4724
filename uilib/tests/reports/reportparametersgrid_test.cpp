/*
 * Exercises the report parameters grid and the button cell renderer in real windows. Both fixtures
 * derive from one base that owns a top-level frame; their own set-ups put a grid into that frame,
 * show it and wait for the paint, so a test body starts with a visible control. The grid tests
 * build templates from XML text, hand them over with SetTemplate and then compare the cells with
 * the values the template itself holds. The renderer tests draw a cell into a bitmap and judge the
 * result by its pixels.
 */
#include "uilib/reports/reportparametersgrid.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/reports/gridcellbuttonrenderer.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds a template from XML held in memory, so a test needs no file on disk.
std::shared_ptr<VXMLReportBuilder> Template(const std::string& text, const std::wstring& path = L"/t/t.xml")
{
    auto report = std::make_shared<VXMLReportBuilder>(true);
    report->LoadText(text, path);
    return report;
}

// The three parameters cover the three forms of a row: a description used as the label, a list of
// allowed values, and a plain value. The spaces around the second list entry are deliberate: '
// Главные ' has to arrive as "Главные", both as an entry and as a match for the current value.
const char* const THREE_PARAMETERS = "<report name='Ведомость'>"
                                     "<parameter name='FROM' value='1' description='Начало, км'/>"
                                     "<parameter name='KIND' value='Главные' avail_list='Все; Главные ;Станционные'/>"
                                     "<parameter name='NOTE' value='без'/></report>";

// Keeps the frame for the fixtures below. A derived SetUp must call this one first, since the
// frame is the parent of whatever it creates.
class GridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This can end the set-up early by a skip or a fatal failure. The frame is then still
        // null, which is why TearDown tests both the frame and wxTheApp before using them.
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Параметры", wxPoint(0, 0), wxSize(400, 300));
    }
    void TearDown() override
    {
        // wxWidgets puts off the deletion of a top-level window until idle time, so the events are
        // flushed afterwards and no window is carried into the next test.
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // The weak reference turns null by itself when the window is deleted, so TearDown cannot
    // destroy a frame that is already gone.
    wxWeakRef<wxFrame> frame;
};

class ReportParametersGridTest : public GridWindowTest
{
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function. Without
        // this check the grid would be created on a null parent.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The frame owns its child windows and deletes the grid with itself; the raw pointer is
        // only for access.
        grid = new VReportParametersGrid(frame, wxID_ANY);
        frame->Show();
        WaitForPainted(*grid);
    }
    // Types the text into the cell as a user does: the cursor there, the text, Enter.
    void Type(int row, const std::string& text)
    {
        grid->SetFocus();
        grid->SetGridCursor(row, 0);
        // Simulated keys go to whichever window has the focus, so typing must not begin earlier.
        // The focus may rest on the grid or on its inner cell window, and either will do.
        WaitFor([this] { return grid->HasFocus() || grid->GetGridWindow()->HasFocus(); }, "the grid to take the focus");
        wxUIActionSimulator keyboard;
        keyboard.Text(text.c_str());
        keyboard.Char(WXK_RETURN);
        FlushWindows();
    }

    VReportParametersGrid* grid = nullptr;
};

// Checks the rows, labels and editors made from THREE_PARAMETERS, then opens the one list among
// them.
TEST_F(ReportParametersGridTest, ARowPerParameterAndAListOnlyWhereTheTemplateGivesOne)
{
    const auto report = Template(THREE_PARAMETERS);
    grid->SetTemplate(report, nullptr);
    FlushWindows();
    EXPECT_EQ(grid->GetTemplate(), report);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetNumberCols(), 1);
    EXPECT_EQ(grid->GetColLabelSize(), 0);
    EXPECT_EQ(grid->GetColSize(0), 150);
    // Only the first parameter has a description; the other two fall back to their names as
    // labels.
    const std::wstring labels[] = {L"Начало, км", L"KIND", L"NOTE"};
    const std::wstring values[] = {L"1", L"Главные", L"без"};
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid->GetRowLabelValue(row), labels[row]);
        EXPECT_EQ(grid->GetCellValue(row, 0), values[row]);
        wxGridCellEditor* editor = grid->GetCellEditor(row, 0);
        // Comparing with row == 1 checks both directions: the list row must have a choice editor,
        // and rows 0 and 2 must not.
        EXPECT_EQ(dynamic_cast<wxGridCellChoiceEditor*>(editor) != nullptr, row == 1);
        // GetCellEditor hands out a counted reference, which the caller has to give back.
        editor->DecRef();
    }
    // The labels fit their texts.
    wxClientDC dc(grid);
    // The width must be measured in the font the labels are drawn with, not in the default font of
    // the device context.
    dc.SetFont(grid->GetLabelFont());
    EXPECT_GE(grid->GetRowLabelSize(), dc.GetTextExtent(L"Начало, км").GetWidth());

    // The list opens as a read-only drop-down of the template's values in their order.
    grid->SetGridCursor(1, 0);
    // The editor's control exists only once editing has begun, so the cell is opened before
    // GetControl is asked for the combo box.
    grid->EnableCellEditControl();
    FlushWindows();
    wxGridCellEditor* editor = grid->GetCellEditor(1, 0);
    auto* box = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
    ASSERT_EQ(box->GetCount(), 3u);
    EXPECT_EQ(box->GetString(0), L"Все");
    EXPECT_EQ(box->GetString(1), L"Главные");
    EXPECT_EQ(box->GetString(2), L"Станционные");
    grid->DisableCellEditControl();
    // Opening and closing the list without a choice must leave the template's value as it was.
    EXPECT_EQ(report->GetParameterValue(1), L"Главные");
}

// Switches from one template to another and back. The 42 typed into the first must survive in that
// template, and the second must stay at x. Typing replaces the old value 1 and does not append to
// it, otherwise 142 would come back.
TEST_F(ReportParametersGridTest, AnEditReachesTheTemplateAtOnceAndComesBackWithIt)
{
    const auto first = Template(THREE_PARAMETERS);
    const auto second = Template("<report name='Другая'><parameter name='X' value='x'/></report>");
    grid->SetTemplate(first, nullptr);
    Type(0, "42");
    EXPECT_EQ(first->GetParameterValue(0), L"42");
    grid->SetTemplate(second, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 0), L"x");
    grid->SetTemplate(first, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetCellValue(0, 0), L"42");
    EXPECT_EQ(second->GetParameterValue(0), L"x");
}

// The text is put into the open editor without Enter, so SetTemplate itself has to close the
// editor and store the value while the first template is still the current one. Stored after the
// switch, the text of row 2 would meet a template that has a single row.
TEST_F(ReportParametersGridTest, AValueStillBeingTypedGoesIntoTheTemplateShownBefore)
{
    const auto first = Template(THREE_PARAMETERS);
    const auto second = Template("<report name='Другая'><parameter name='X' value='x'/></report>");
    grid->SetTemplate(first, nullptr);
    grid->SetGridCursor(2, 0);
    grid->EnableCellEditControl();
    FlushWindows();
    wxGridCellEditor* editor = grid->GetCellEditor(2, 0);
    auto* field = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(field, nullptr);
    field->SetValue(L"с пометкой");
    grid->SetTemplate(second, nullptr);
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(first->GetParameterValue(2), L"с пометкой");
    EXPECT_EQ(second->GetParameterValue(0), L"x");
    EXPECT_EQ(grid->GetCellValue(0, 0), L"x");
}

// In Firebird rdb$database holds exactly one row, so the two selects give Б and then А. The list
// must show them in that order, which is not the alphabetical one.
TEST_F(ReportParametersGridTest, AListQueryRunsOnTheGivenDatabase)
{
    const auto report = Template("<report name='Запрос'><parameter name='ROAD' value='Б' avail_query="
                                 "\"select 'Б' from rdb$database union all select 'А' from rdb$database\"/></report>");
    const VTestDatabase database;
    grid->SetTemplate(report, database.Connect());
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    EXPECT_NE(dynamic_cast<wxGridCellChoiceEditor*>(editor), nullptr);
    editor->DecRef();
    grid->SetGridCursor(0, 0);
    grid->EnableCellEditControl();
    FlushWindows();
    editor = grid->GetCellEditor(0, 0);
    auto* box = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(0), L"Б");
    EXPECT_EQ(box->GetString(1), L"А");
    grid->DisableCellEditControl();
}

// A null template is refused before anything changes: the former template and its three rows are
// still there after the exception. A template without parameters is valid, however, and empties
// the grid.
TEST_F(ReportParametersGridTest, WithoutATemplateItThrowsAndKeepsWhatItShows)
{
    const auto report = Template(THREE_PARAMETERS);
    grid->SetTemplate(report, nullptr);
    try
    {
        grid->SetTemplate(nullptr, nullptr);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // rfind with position 0 can match only at the start, so this is a test of the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find("reportparametersgrid.cpp:"), std::string::npos) << error.what();
    }
    EXPECT_EQ(grid->GetTemplate(), report);
    EXPECT_EQ(grid->GetNumberRows(), 3);
    grid->SetTemplate(Template("<report name='Пустая'/>"), nullptr);
    EXPECT_EQ(grid->GetNumberRows(), 0);
}

// The label's pixels of a button cell drawn into a memory bitmap, and the button around them.
class GridCellButtonRendererTest : public GridWindowTest
{
protected:
    // The cell and the bitmap share these sizes, and LabelBox counts from their halves; a change
    // here moves all three together.
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 30;

    void SetUp() override
    {
        GridWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        grid = new wxGrid(frame, wxID_ANY);
        grid->CreateGrid(1, 1);
        grid->SetColSize(0, WIDTH);
        grid->SetRowSize(0, HEIGHT);
        grid->SetCellValue(0, 0, L"значение ячейки");
        frame->Show();
        WaitForPainted(*grid);
    }
    wxImage Draw(wxGridCellRenderer& renderer)
    {
        wxBitmap bitmap(WIDTH, HEIGHT, 24);
        {
            // The inner scope ends the device context first, because a bitmap should not be
            // converted while it is still selected into one.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
            renderer.Draw(*grid, *attr, dc, wxRect(0, 0, WIDTH, HEIGHT), 0, 0, false);
            attr->DecRef();
        }
        return bitmap.ConvertToImage();
    }
    // The label "Коррекция" starts at 60 - 3 × 9 and 15 - 5; its box as the grid's font gives it.
    wxRect LabelBox()
    {
        wxMemoryDC dc;
        dc.SetFont(grid->GetFont());
        const wxSize extent = dc.GetTextExtent(LABEL);
        // With 120 × 30 the box starts at (33, 10). It is cut to the bitmap because LabelPixels
        // reads each pixel of the box, and reading outside the image is not allowed.
        return wxRect(WIDTH / 2 - 3 * 9, HEIGHT / 2 - 5, extent.GetWidth(), extent.GetHeight())
            .Intersect(wxRect(0, 0, WIDTH, HEIGHT));
    }

    // The 9 in LabelBox is the number of letters in this text, so the two have to change together.
    const wxString LABEL = L"Коррекция";
    wxGrid* grid = nullptr;
};

// The starting values stand for an empty box: nothing darker than white, and no dark pixel
// counted.
struct VLabelPixels
{
    int darkest = 255;
    int dark = 0;
};

VLabelPixels LabelPixels(const wxImage& image, const wxRect& box)
{
    VLabelPixels pixels;
    for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
        for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
        {
            // The brightest channel decides, so a pixel counts as dark only when all three are
            // low: (200, 0, 0) gives 200 and is not dark.
            const int value = std::max({int(image.GetRed(x, y)), int(image.GetGreen(x, y)), int(image.GetBlue(x, y))});
            pixels.darkest = std::min(pixels.darkest, value);
            pixels.dark += value < 80;
        }
    return pixels;
}

// Black must reach below 40 and fill more than 20 pixels, so that a stray dark dot is not taken
// for a label. The disabled label is held to a narrow band around 192, which fails both for black
// text and for text that is missing.
TEST_F(GridCellButtonRendererTest, AnEnabledLabelIsBlackADisabledOneLightGrey)
{
    wxGridCellButtonRenderer enabled(LABEL, true);
    wxGridCellButtonRenderer disabled(LABEL, false);
    const VLabelPixels black = LabelPixels(Draw(enabled), LabelBox());
    const VLabelPixels grey = LabelPixels(Draw(disabled), LabelBox());
    EXPECT_LT(black.darkest, 40);
    EXPECT_GT(black.dark, 20);
    // The light grey text (192) and its smoothing over the greyed button, nothing darker.
    EXPECT_GE(grey.darkest, 185);
    EXPECT_LE(grey.darkest, 200);
    EXPECT_EQ(grey.dark, 0);
}

TEST_F(GridCellButtonRendererTest, ACloneKeepsLabelAndStateAndTheBestSizeIsTheCellText)
{
    const wxGridCellButtonRenderer renderer(L"Пуск", false);
    // Clone returns a reference owned by the caller, released by the DecRef at the end.
    wxGridCellRenderer* clone = renderer.Clone();
    auto* copy = dynamic_cast<wxGridCellButtonRenderer*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLabel(), L"Пуск");
    EXPECT_FALSE(copy->IsEnabled());
    wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
    // The larger font is set on the cell attribute only, and dc gets it after GetBestSize has run.
    // The sizes can therefore agree only if the renderer takes the font from the attribute, and
    // the text from the cell instead of its own label "Пуск".
    attr->SetFont(wxFont(wxFontInfo(20)));
    wxMemoryDC dc;
    const wxSize best = copy->GetBestSize(*grid, *attr, dc, 0, 0);
    dc.SetFont(wxFont(wxFontInfo(20)));
    EXPECT_EQ(best, dc.GetTextExtent(L"значение ячейки"));
    attr->DecRef();
    clone->DecRef();
}

} // namespace
