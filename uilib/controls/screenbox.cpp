/*
 * Builds a grid of labelled fields and reaches them by index. The Add methods go through AddValue,
 * which makes a Value panel around one control, puts it in the grid and appends it to values; the
 * index is thus the order of adding, counted across all kinds. FitWindowToSizer attaches the
 * finished layout to the panel, so it belongs after the fields are added. Access to text or
 * choices throws DataTypeException for a field of another kind, while SetEditable and SetAlignment
 * pass over fields they do not fit.
 */
#include "uilib/controls/screenbox.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>

VScreenBox::DataTypeException::DataTypeException(const std::wstring& typeName)
    : VSimpleException(L"VScreenBox: ожидается тип данных " + typeName, L"Выбранное поле имеет другой тип данных")
{
}

// Creates just one of text, check and combo, according to kind; the other methods tell the kinds
// apart by which pointer is set. For a check box size and alignRight have no effect.
VScreenBox::Value::Value(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size, ValueKind kind,
                         bool alignRight)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // A check box shows its label itself. For the other kinds the label takes the spare width,
    // which pushes the control to the right edge.
    if (!label.empty() && kind != CHECK_VALUE)
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 1, wxEXPAND | wxRIGHT, 5);
    wxWindow* control = nullptr;
    if (kind == TEXT_VALUE)
    {
        long style = alignRight ? wxTE_RIGHT : 0;
        // A field without an id only displays.
        if (id == wxID_ANY)
            style |= wxTE_READONLY;
        control = text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, size, style);
    }
    else if (kind == CHECK_VALUE)
        control = check = new wxCheckBox(this, id, label);
    else
    {
        // The user picks from the list.
        const long style = wxCB_READONLY | (alignRight ? wxTE_RIGHT : 0);
        control = combo = new wxComboBox(this, id, wxEmptyString, wxDefaultPosition, size, 0, nullptr, style);
    }
    sizer->Add(control, 0, 0, 0);
    SetSizerAndFit(sizer);
}

// Switches the control inside and not the panel, so the label keeps its look.
bool VScreenBox::Value::Enable(bool enable)
{
    if (text)
        return text->Enable(enable);
    if (combo)
        return combo->Enable(enable);
    if (check)
        return check->Enable(enable);
    return false;
}

void VScreenBox::Value::SetChecked(bool checked)
{
    if (!check)
        throw DataTypeException(L"wxCheckBox");
    check->SetValue(checked);
}

VScreenBox::VScreenBox(wxWindow* parent, const wxString& title, int columns)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    // Only the number of columns is fixed and rows come as needed: with 2 columns, 5 fields take 3
    // rows.
    grid = new wxFlexGridSizer(columns, 1, 5);
    for (int column = 0; column < columns; ++column)
        grid->AddGrowableCol(column, 0);
    if (title.empty())
    {
        // Without a title the grid itself is the top sizer; AddValue tells the two cases apart by
        // the type of topSizer.
        topSizer = grid;
        return;
    }
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    box->Add(grid, 1, wxEXPAND);
    topSizer = box;
}

bool VScreenBox::AddTextValue(const wxString& label, int width, wxWindowID id, bool alignRight)
{
    return AddValue(label, width, id, alignRight, TEXT_VALUE);
}

bool VScreenBox::AddChoiceValue(const wxString& label, int width, wxWindowID id, bool alignRight)
{
    return AddValue(label, width, id, alignRight, CHOICE_VALUE);
}

bool VScreenBox::AddCheckValue(const wxString& label, wxWindowID id)
{
    return AddValue(label, -1, id, false, CHECK_VALUE);
}

bool VScreenBox::AddValue(const wxString& label, int width, wxWindowID id, bool alignRight, ValueKind kind)
{
    // Inside the titled frame the fields are children of its box, as wxStaticBoxSizer wants.
    wxWindow* owner = this;
    if (auto* box = dynamic_cast<wxStaticBoxSizer*>(topSizer))
        owner = box->GetStaticBox();
    auto* value = new Value(owner, id, label, wxSize(width, -1), kind, alignRight);
    const bool placed = grid->Add(value, 1, wxALL | wxEXPAND, 1) != nullptr;
    // The owner window deletes the field, so values holds plain pointers and must not free them.
    values.push_back(value);
    return placed;
}

void VScreenBox::FitWindowToSizer()
{
    SetMinSize(topSizer->GetMinSize());
    SetSizer(topSizer);
    topSizer->SetSizeHints(this);
}

VScreenBox::Value* VScreenBox::GetField(std::size_t index) const
{
    if (index >= values.size())
        throw std::out_of_range("VScreenBox: field index out of range");
    return values[index];
}

// GetField checks the index first and throws std::out_of_range; the kind is checked after that, so
// callers can use the result without a null test.
wxTextCtrl* VScreenBox::TextOf(std::size_t index) const
{
    wxTextCtrl* text = GetField(index)->GetTextCtrl();
    if (!text)
        throw DataTypeException(L"wxTextCtrl");
    return text;
}

wxComboBox* VScreenBox::ComboOf(std::size_t index) const
{
    wxComboBox* combo = GetField(index)->GetComboBox();
    if (!combo)
        throw DataTypeException(L"wxComboBox");
    return combo;
}

void VScreenBox::SetValue(std::size_t index, const wxString& text)
{
    TextOf(index)->ChangeValue(text);
}

wxString VScreenBox::GetText(std::size_t index) const
{
    return TextOf(index)->GetValue();
}

int VScreenBox::GetChoice(std::size_t index) const
{
    // Gives wxNOT_FOUND when nothing is picked.
    return ComboOf(index)->GetSelection();
}

void VScreenBox::SetChoices(std::size_t index, const wxArrayString& choices, int selection)
{
    wxComboBox* combo = ComboOf(index);
    // Append keeps the entries already there, and selection counts from the start of the whole
    // list: with A and B present, adding C with selection 0 selects A.
    combo->Append(choices);
    combo->SetSelection(selection);
}

void VScreenBox::SetEditable(std::size_t index, bool editable)
{
    Value* field = GetField(index);
    if (wxTextCtrl* text = field->GetTextCtrl())
        text->SetEditable(editable);
    else if (wxComboBox* combo = field->GetComboBox())
        combo->SetEditable(editable);
}

void VScreenBox::SetAllEditable(bool editable)
{
    for (std::size_t index = 0; index < values.size(); ++index)
        SetEditable(index, editable);
}

void VScreenBox::EnableValue(std::size_t index, bool enable)
{
    GetField(index)->Enable(enable);
}

void VScreenBox::EnableAll(bool enable)
{
    for (Value* value : values)
        value->Enable(enable);
}

void VScreenBox::SetAlignment(std::size_t index, int side)
{
    wxTextCtrl* text = GetField(index)->GetTextCtrl();
    if (!text)
        return;
    // The old bits are cleared first, as the styles would otherwise combine. wxTE_LEFT is 0, so a
    // negative side needs no branch: 1 gives right, 0 centre, -1 left.
    long style = text->GetWindowStyleFlag() & ~(wxTE_LEFT | wxTE_CENTRE | wxTE_RIGHT);
    if (side > 0)
        style |= wxTE_RIGHT;
    else if (side == 0)
        style |= wxTE_CENTRE;
    // The toolkit moves the text of a shown field at once.
    text->SetWindowStyleFlag(style);
}

// A choice field loses its selection but keeps its entries, so it can be used again without
// another SetChoices.
void VScreenBox::Clear()
{
    for (Value* value : values)
    {
        if (wxTextCtrl* text = value->GetTextCtrl())
            text->ChangeValue(wxEmptyString);
        if (wxComboBox* combo = value->GetComboBox())
            combo->SetSelection(wxNOT_FOUND);
        if (value->GetCheckBox())
            value->SetChecked(false);
    }
}
