#include "uilib/controls/screenbox.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScreenBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Поля", wxPoint(40, 40), wxSize(600, 300));
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        FlushWindows();
    }

    // The panel alone in the frame, fitted and shown.
    void Show(VScreenBox* box)
    {
        box->FitWindowToSizer();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        WaitForPainted(*frame);
    }

    wxFrame* frame = nullptr;
};

TEST_F(ScreenBoxTest, FieldsFillTheRowsAndTheColumnsGrowEqually)
{
    auto* box = new VScreenBox(frame, wxEmptyString, 2);
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(box->AddTextValue(wxString::Format(L"Поле %d", n), 60 + 20 * n, wxID_ANY, false));
    Show(box);

    std::vector<wxRect> rects;
    for (std::size_t n = 0; n < 5; ++n)
        rects.push_back(box->GetField(n)->GetRect());
    // Rows 0-1, 2-3 and the fifth alone on the left.
    EXPECT_EQ(rects[0].y, rects[1].y);
    EXPECT_EQ(rects[2].y, rects[3].y);
    EXPECT_GT(rects[2].y, rects[0].y);
    EXPECT_GT(rects[4].y, rects[2].y);
    EXPECT_EQ(rects[4].x, rects[0].x);
    EXPECT_EQ(rects[2].x, rects[0].x);
    EXPECT_GT(rects[1].x, rects[0].x);

    auto* grid = dynamic_cast<wxFlexGridSizer*>(box->GetSizer());
    ASSERT_NE(grid, nullptr); // no title: the grid is the panel's sizer
    EXPECT_EQ(grid->GetEffectiveRowsCount(), 3);
    box->SetSize(box->GetMinSize());
    box->Layout();
    const wxArrayInt before = grid->GetColWidths();
    box->SetSize(box->GetMinSize().x + 100, box->GetMinSize().y);
    box->Layout();
    const wxArrayInt after = grid->GetColWidths();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0] - before[0], after[1] - before[1]);
    EXPECT_GE(after[0] - before[0], 49);
}

TEST_F(ScreenBoxTest, OnlyATitleMakesAFrame)
{
    struct Case
    {
        wxString title;
        bool framed;
    };
    for (const Case& c : {Case{wxEmptyString, false}, Case{L"Координаты", true}})
    {
        SCOPED_TRACE(c.title.ToStdString(wxConvUTF8));
        auto* box = new VScreenBox(frame, c.title, 1);
        box->AddTextValue(L"Км", 80, wxID_ANY, true);
        box->FitWindowToSizer();
        auto* staticBox = dynamic_cast<wxStaticBox*>(box->GetField(0)->GetParent());
        EXPECT_EQ(staticBox != nullptr, c.framed);
        if (staticBox)
        {
            EXPECT_EQ(staticBox->GetLabel(), L"Координаты");
        }
        EXPECT_EQ(dynamic_cast<wxStaticBoxSizer*>(box->GetSizer()) != nullptr, c.framed);
        box->Destroy();
    }
}

TEST_F(ScreenBoxTest, AFieldWithoutAnIdOnlyDisplays)
{
    auto* box = new VScreenBox(frame, L"Координаты", 2);
    box->AddTextValue(L"Только чтение", 100, wxID_ANY, false);
    box->AddTextValue(L"Ввод", 100, 1007, false);
    Show(box);
    wxTextCtrl* readOnly = box->GetField(0)->GetTextCtrl();
    wxTextCtrl* editable = box->GetField(1)->GetTextCtrl();
    EXPECT_FALSE(readOnly->IsEditable());
    EXPECT_TRUE(editable->IsEditable());
    EXPECT_EQ(editable->GetId(), 1007);

    // Typed as a user types.
    for (wxTextCtrl* text : {readOnly, editable})
    {
        text->SetFocus();
        WaitFor([text] { return text->HasFocus(); }, "the field to take the focus");
        wxUIActionSimulator keys;
        keys.Text("42");
        FlushWindows();
    }
    EXPECT_EQ(box->GetText(0), L"");
    EXPECT_EQ(box->GetText(1), L"42");

    box->SetValue(0, L"12,5");
    EXPECT_EQ(box->GetText(0), L"12,5");
    box->SetEditable(1, false);
    EXPECT_FALSE(editable->IsEditable());
    box->SetAllEditable(true);
    EXPECT_TRUE(readOnly->IsEditable());
    box->EnableValue(1, false);
    EXPECT_FALSE(editable->IsEnabled());
    EXPECT_TRUE(box->GetField(1)->IsThisEnabled()); // the control, not the field's panel
    box->EnableAll(true);
    EXPECT_TRUE(editable->IsEnabled());
}

TEST_F(ScreenBoxTest, ChoicesAccumulateInOrder)
{
    auto* box = new VScreenBox(frame, wxEmptyString, 1);
    box->AddChoiceValue(L"Путь", 120, 1010, false);
    Show(box);
    EXPECT_EQ(box->GetChoice(0), -1);
    wxArrayString first;
    first.Add(L"1");
    first.Add(L"2");
    wxArrayString second;
    second.Add(L"Станционный");
    box->SetChoices(0, first, 1);
    EXPECT_EQ(box->GetChoice(0), 1);
    box->SetChoices(0, second, 2);
    EXPECT_EQ(box->GetChoice(0), 2);
    const wxArrayString items = box->GetField(0)->GetComboBox()->GetStrings();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], L"1");
    EXPECT_EQ(items[1], L"2");
    EXPECT_EQ(items[2], L"Станционный");
}

TEST_F(ScreenBoxTest, WrongKindsAndIndexesThrow)
{
    auto* box = new VScreenBox(frame, wxEmptyString, 3);
    box->AddTextValue(L"Текст", 80, 1001, false);
    box->AddChoiceValue(L"Выбор", 80, 1002, false);
    box->AddTextValue(wxEmptyString, 80, 1003, false);
    box->FitWindowToSizer();

    try
    {
        box->GetText(1);
        ADD_FAILURE() << "GetText of a choice field did not throw";
    }
    catch (const VScreenBox::DataTypeException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"VScreenBox: ожидается тип данных wxTextCtrl");
        EXPECT_EQ(e.GetDetails(), L"Выбранное поле имеет другой тип данных");
        EXPECT_EQ(e.GetLocation(), L"");
    }
    try
    {
        box->GetChoice(0);
        ADD_FAILURE() << "GetChoice of a text field did not throw";
    }
    catch (const VScreenBox::DataTypeException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"VScreenBox: ожидается тип данных wxComboBox");
    }
    EXPECT_THROW(box->SetValue(1, L"x"), VScreenBox::DataTypeException);
    EXPECT_THROW(box->SetChoices(2, wxArrayString(), 0), VScreenBox::DataTypeException);
    EXPECT_THROW(box->SetEditable(3, true), std::out_of_range);
    EXPECT_THROW(box->GetText(3), std::out_of_range);
    EXPECT_THROW(box->EnableValue(7, false), std::out_of_range);
    EXPECT_NO_THROW(box->SetEditable(2, false));
}

// Where the text of a field lies: the leftmost and rightmost columns holding dark pixels, as shares
// of the field's width.
std::pair<double, double> TextExtent(wxTextCtrl& text)
{
    const VTestPicture picture = GrabPainted(text);
    int first = picture.GetWidth();
    int last = -1;
    for (int x = 0; x < picture.GetWidth(); ++x)
        if (DarkPixels(picture, wxRect(x, 0, 1, picture.GetHeight())) > 0)
        {
            first = std::min(first, x);
            last = x;
        }
    return {double(first) / picture.GetWidth(), double(last) / picture.GetWidth()};
}

TEST_F(ScreenBoxTest, AlignmentMovesTheTextOfAShownField)
{
    struct Case
    {
        int side;
        bool startsRight;
        long alignment;
        // The text's extent must lie inside these shares of the field's width.
        double from, to;
    };
    const std::vector<Case> cases = {
        {1, false, wxTE_RIGHT, 0.6, 1.0},  {7, false, wxTE_RIGHT, 0.6, 1.0},  {0, true, wxTE_CENTRE, 0.3, 0.7},
        {0, false, wxTE_CENTRE, 0.3, 0.7}, {-1, true, wxTE_LEFT, 0.0, 0.4}, {-9, false, wxTE_LEFT, 0.0, 0.4},
    };
    auto* box = new VScreenBox(frame, L"Положение", 1);
    for (std::size_t n = 0; n < cases.size(); ++n)
        box->AddTextValue(wxString::Format(L"Поле %zu", n), 300, wxID_ANY, cases[n].startsRight);
    box->AddChoiceValue(L"Выбор", 300, 1020, true);
    frame->SetSize(700, 420);
    Show(box);
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        box->SetValue(n, L"12345");
        box->SetAlignment(n, cases[n].side);
    }
    FlushWindows();
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE(testing::Message() << "side " << c.side << (c.startsRight ? ", right before" : ""));
        wxTextCtrl* text = box->GetField(n)->GetTextCtrl();
        const long style = text->GetWindowStyleFlag();
        EXPECT_EQ(style & (wxTE_CENTRE | wxTE_RIGHT), c.alignment);
        EXPECT_TRUE(style & wxTE_READONLY); // the other style bits stay
        const auto [first, last] = TextExtent(*text);
        EXPECT_GE(first, c.from);
        EXPECT_LE(last, c.to);
        EXPECT_LT(first, last); // the text is there at all
    }
    // A choice field keeps its style; an index past the fields is an error.
    wxComboBox* combo = box->GetField(cases.size())->GetComboBox();
    const long comboStyle = combo->GetWindowStyleFlag();
    box->SetAlignment(cases.size(), -1);
    EXPECT_EQ(combo->GetWindowStyleFlag(), comboStyle);
    EXPECT_THROW(box->SetAlignment(cases.size() + 1, 0), std::out_of_range);
}

// The reset between rides: one field of each kind, filled, then cleared without a change event.
TEST_F(ScreenBoxTest, ClearEmptiesTheTextKeepsTheItemsUnselectedAndUnchecks)
{
    auto* box = new VScreenBox(frame, L"Сброс", 1);
    box->AddTextValue(L"Текст", 100, 1031, false);
    box->AddChoiceValue(L"Выбор", 100, 1032, false);
    box->AddCheckValue(L"Флажок", 1033);
    Show(box);
    int events = 0;
    frame->Bind(wxEVT_TEXT, [&events](wxCommandEvent&) { ++events; });
    frame->Bind(wxEVT_CHECKBOX, [&events](wxCommandEvent&) { ++events; });
    frame->Bind(wxEVT_COMBOBOX, [&events](wxCommandEvent&) { ++events; });

    box->SetValue(0, L"12,5");
    wxArrayString items;
    for (const wchar_t* item : {L"Сеть", L"Файл", L"Имитация"})
        items.Add(item);
    box->SetChoices(1, items, 2);
    box->GetField(2)->SetChecked(true);
    wxCheckBox* check = box->GetField(2)->GetCheckBox();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetLabel(), L"Флажок");
    EXPECT_EQ(check->GetId(), 1033);
    ASSERT_TRUE(check->GetValue());
    ASSERT_EQ(box->GetChoice(1), 2);

    box->Clear();
    FlushWindows();
    EXPECT_EQ(box->GetText(0), L"");
    EXPECT_EQ(box->GetChoice(1), -1);
    const wxArrayString kept = box->GetField(1)->GetComboBox()->GetStrings();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], L"Сеть");
    EXPECT_EQ(kept[2], L"Имитация");
    EXPECT_FALSE(check->GetValue());
    EXPECT_EQ(events, 0);

    // A cleared panel stays usable.
    box->SetValue(0, L"7");
    box->GetField(2)->SetChecked(true);
    EXPECT_EQ(box->GetText(0), L"7");
    EXPECT_TRUE(check->GetValue());
}

TEST_F(ScreenBoxTest, OnlyACheckFieldCanBeChecked)
{
    auto* box = new VScreenBox(frame, wxEmptyString, 3);
    box->AddTextValue(L"Текст", 80, 1041, false);
    box->AddChoiceValue(L"Выбор", 80, 1042, false);
    box->AddCheckValue(L"Флажок", 1043);
    box->FitWindowToSizer();
    const struct
    {
        std::size_t field;
        bool throws;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        try
        {
            box->GetField(c.field)->SetChecked(true);
            EXPECT_FALSE(c.throws);
            EXPECT_TRUE(box->GetField(c.field)->GetCheckBox()->GetValue());
        }
        catch (const VScreenBox::DataTypeException& e)
        {
            EXPECT_TRUE(c.throws);
            EXPECT_EQ(e.GetMessage(), L"VScreenBox: ожидается тип данных wxCheckBox");
        }
    }
    // A check field holds no text and no list.
    EXPECT_THROW(box->GetText(2), VScreenBox::DataTypeException);
    EXPECT_THROW(box->GetChoice(2), VScreenBox::DataTypeException);
    box->EnableValue(2, false);
    EXPECT_FALSE(box->GetField(2)->GetCheckBox()->IsEnabled());
}

TEST_F(ScreenBoxTest, ClearOfAnEmptyPanelDoesNothing)
{
    auto* box = new VScreenBox(frame, L"Пусто", 2);
    box->FitWindowToSizer();
    EXPECT_NO_THROW(box->Clear());
    EXPECT_EQ(box->GetCount(), 0u);
}

} // namespace
