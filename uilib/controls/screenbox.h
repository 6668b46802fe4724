#pragma once

// A panel of labelled input fields in a grid, optionally inside a titled frame, for the dialogs
// that edit a handful of values. Fields are added one by one, then the panel is fitted once, and
// afterwards they are read and written by their position (0 for the first added).

#include "baselib/core/exception.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <cstddef>
#include <vector>

class wxCheckBox;
class wxComboBox;
class wxFlexGridSizer;
class wxSizer;
class wxTextCtrl;

class VScreenBox : public wxPanel
{
public:
    // Asking a field for a kind of value it does not hold.
    class DataTypeException : public VSimpleException
    {
    public:
        // typeName: the control type the call expected ("wxTextCtrl", "wxComboBox", "wxCheckBox").
        explicit DataTypeException(const std::wstring& typeName);
    };

    enum ValueKind
    {
        TEXT_VALUE = 0,
        CHOICE_VALUE = 1,
        CHECK_VALUE = 2
    };

    // One field: an optional label and its control.
    class Value : public wxPanel
    {
    public:
        // A text field with id -1 only displays (read-only); a choice field always picks from
        // its list; a check field carries the label on its box.
        Value(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size, ValueKind kind,
              bool alignRight);

        // Enables the field's control, not its panel.
        bool Enable(bool enable = true) override;

        wxTextCtrl* GetTextCtrl() const { return text; }
        wxComboBox* GetComboBox() const { return combo; }
        wxCheckBox* GetCheckBox() const { return check; }

        // Sets the box without a click event; throws DataTypeException "wxCheckBox" for a field
        // without one.
        void SetChecked(bool checked);

    private:
        wxTextCtrl* text = nullptr;
        wxComboBox* combo = nullptr;
        wxCheckBox* check = nullptr;
    };

    // No frame when the title is empty.
    VScreenBox(wxWindow* parent, const wxString& title, int columns);

    // True when the field was placed in the grid.
    bool AddTextValue(const wxString& label, int width, wxWindowID id, bool alignRight);
    bool AddChoiceValue(const wxString& label, int width, wxWindowID id, bool alignRight);
    bool AddCheckValue(const wxString& label, wxWindowID id);
    // Once, after the last field.
    void FitWindowToSizer();

    std::size_t GetCount() const { return values.size(); }
    Value* GetField(std::size_t index) const;

    // Sets a text field without a text-changed event.
    void SetValue(std::size_t index, const wxString& text);
    wxString GetText(std::size_t index) const;
    // The selected position of a choice field, -1 when none.
    int GetChoice(std::size_t index) const;
    // Appends the texts after the items there already, then selects the position.
    void SetChoices(std::size_t index, const wxArrayString& choices, int selection);
    // A field without a text entry is left alone.
    void SetEditable(std::size_t index, bool editable);
    void SetAllEditable(bool editable);
    void EnableValue(std::size_t index, bool enable);
    void EnableAll(bool enable);
    // Aligns the text of a text field: right for a positive side, centred for 0, left for a
    // negative one. A field without a text entry is left alone.
    void SetAlignment(std::size_t index, int side);
    // Empties every text field, leaves every choice field's items with none selected and
    // unchecks every check field, all without change events: the panels are reset between rides.
    void Clear();

    // Every index access throws std::out_of_range for an index past the fields.

private:
    bool AddValue(const wxString& label, int width, wxWindowID id, bool alignRight, ValueKind kind);
    wxTextCtrl* TextOf(std::size_t index) const;
    wxComboBox* ComboOf(std::size_t index) const;

    std::vector<Value*> values;
    wxFlexGridSizer* grid = nullptr;
    wxSizer* topSizer = nullptr;
};
