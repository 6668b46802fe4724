#include "uilib/importexport/optionsgrid.h"

#include "baselib/text/strlib.h"
#include "uilib/dialogs/filechooser.h"

#include <wx/colour.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

namespace
{

// A file row whose button asks through the chooser function of the process, as every window
// asks for a file.
class VChosenFileProperty : public wxFileProperty
{
public:
    VChosenFileProperty(const wxString& label, const wxString& name, const wxString& value)
        : wxFileProperty(label, name, value)
    {
    }

protected:
    bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override
    {
        const wxFileName current(value.GetString());
        VFileChoice choice;
        choice.message = GetLabel().ToStdWstring();
        choice.folder = current.GetPath().ToStdWstring();
        choice.fileName = current.GetFullName().ToStdWstring();
        choice.fileTypes = L"Все файлы(*.*)|*.*";
        choice.parent = grid;
        const auto chosen = ChooseFile(choice);
        if (!chosen)
            return false;
        value = wxString(chosen->path);
        return true;
    }
};

wxPGProperty* MakeRow(const VOption& option)
{
    const wxString label = option.GetDescription();
    const wxString name = option.GetKey();
    const wxString value = option.GetValue();
    switch (option.GetKind())
    {
    case OPTION_KIND_TEXT:
        if (option.GetAllowedValueCount() > 0)
        {
            wxPGChoices choices;
            for (std::size_t i = 0; i < option.GetAllowedValueCount(); ++i)
                choices.Add(option.GetAllowedValue(i), static_cast<int>(i));
            auto* row = new wxEnumProperty(label, name, choices);
            const std::size_t index = option.GetValueIndex();
            // A value outside the list shows no item.
            if (index < option.GetAllowedValueCount())
                row->SetValue(static_cast<long>(index));
            else
                row->SetValueToUnspecified();
            return row;
        }
        return new wxStringProperty(label, name, value);
    case OPTION_KIND_FOLDER:
        return new wxDirProperty(label, name, value);
    case OPTION_KIND_FILE:
        return new VChosenFileProperty(label, name, value);
    case OPTION_KIND_COLOUR:
        return new wxColourProperty(label, name, wxColour(value));
    default:
        return nullptr;
    }
}

} // namespace

VOptionsGrid::VOptionsGrid(wxWindow* parent, const VOptions& registry, const wxSize& size)
    : wxPropertyGrid(parent, wxID_ANY, wxDefaultPosition, size, wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER),
      options(registry)
{
}

void VOptionsGrid::Fill()
{
    Freeze();
    Clear();
    for (std::size_t i = 0; i < options.GetCount(); ++i)
    {
        const VOption& option = options.GetAt(i);
        wxPGProperty* row = MakeRow(option);
        if (!row)
            continue;
        const wxString group = option.GetGroup();
        wxPGProperty* category = GetPropertyByName(group);
        if (!category)
            category = Append(new wxPropertyCategory(group, group));
        // Each row goes under its own group, also where a registry names a group a second time.
        AppendIn(category, row);
        // A password shows as stars; the row takes the attribute only once it is in the grid.
        if (option.IsSecret() && option.GetKind() == OPTION_KIND_TEXT && option.GetAllowedValueCount() == 0)
            SetPropertyAttribute(row, wxPG_STRING_PASSWORD, true);
    }
    CollapseAll();
    Thaw();
}

void VOptionsGrid::StoreValues()
{
    // The rows of collapsed groups too, which the visible rows leave out.
    for (wxPropertyGridIterator it = GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); ++it)
    {
        const wxPGProperty* row = *it;
        const std::wstring key = row->GetName().ToStdWstring();
        if (!options.HasOption(key))
            continue;
        VOption& option = options.GetOption(key);
        if (option.GetKind() == OPTION_KIND_COLOUR)
        {
            wxColour colour;
            colour << row->GetValue();
            // A value that gave no colour stays as it is.
            if (colour.IsOk())
                option.SetValue(colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdWstring());
        }
        else
            // The full value: a password row shows only stars.
            option.SetValue(TrimCopy(row->GetValueAsString(wxPG_FULL_VALUE).ToStdWstring()));
    }
}
