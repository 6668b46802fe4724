/*
 * Builds a dialog of check boxes from a group table and turns the ticked boxes into a set of
 * kinds. The array of box pointers, indexed by kind number, is the state the methods share: the
 * constructor fills it, then either clears the boxes or loads the stored choice. Update events
 * keep OK in step with the boxes. ChooseDataKinds wraps the whole run and asks for the result only
 * after OK, which is also the moment the choice is stored.
 */
#include "uilib/importexport/dataexportdialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

// The constructor uses the groups by position: 0 fills the left column, 1 and 2 are stacked on the
// right. A kind left out here would get no box, and its null pointer would then be used by SetAll,
// GetChosenKinds and IsAnyKindChosen. A new kind must therefore be added to one of the groups as
// well as to the kind table.
const std::vector<VDataKindGroup>& GetDataKindGroups()
{
    static const std::vector<VDataKindGroup> groups = {
        {L" Данные не требующие обработки проезда ", {0, 3, 16, 4, 5, 6, 7, 8, 21, 12, 14, 15}},
        {L" Данные требующие обработки проезда ", {1, 2, 9, 18, 20}},
        {L" Данные требующие размеченных кривых или профиля ", {10, 11, 17, 13, 19}},
    };
    return groups;
}

VDataExportDialog::VDataExportDialog(wxWindow* parent, const std::wstring& title, bool startEmpty)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      startEmpty(startEmpty)
{
    const auto& kinds = GetTripDataKinds();
    // Creates the boxes of one group as children of its static box and records each under its kind
    // number, so the display order in a group is free and does not affect lookups.
    auto makeGroup = [this, &kinds](const VDataKindGroup& group)
    {
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, group.caption);
        // GTK leaves the caption out of the box's least size and would cut it, or push the box's
        // right edge out of the dialog: the caption, its indent and the frame's borders.
        wxStaticBox* box = sizer->GetStaticBox();
        // A caption 300 pixels wide with characters 8 pixels wide asks for 300 + 4 * 8 = 332
        // pixels. The height of -1 leaves that dimension to the sizer.
        sizer->SetMinSize(wxSize(box->GetTextExtent(group.caption).x + 4 * box->GetCharWidth(), -1));
        for (int kind : group.kinds)
        {
            // The caption is found by position in the kind table, while loading and saving use the
            // entry's own kind number, so entry n of the table has to describe kind n. Both at()
            // calls throw for a number out of range.
            boxes.at(kind) = new wxCheckBox(sizer->GetStaticBox(), wxID_ANY, kinds.at(kind).caption);
            sizer->Add(boxes[kind], 0, wxALL, 1);
        }
        return sizer;
    };
    const auto& groups = GetDataKindGroups();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(makeGroup(groups[1]), 0, wxEXPAND | wxALL, 1);
    right->Add(makeGroup(groups[2]), 0, wxEXPAND | wxALL, 1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(makeGroup(groups[0]), 0, wxEXPAND | wxALL, 1);
    row->Add(right, 0, wxEXPAND | wxALL, 1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxALL, 1);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 1);
    clearAllButton = new wxButton(this, ID_CLEAR_ALL, L"Снять всё");
    buttons->Add(clearAllButton, 0, wxALL, 1);
    selectAllButton = new wxButton(this, ID_SELECT_ALL, L"Выбрать всё");
    buttons->Add(selectAllButton, 0, wxALL, 1);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 0, wxALL, 4);
    outer->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(outer);

    Bind(wxEVT_BUTTON, &VDataExportDialog::OnSelectAll, this, ID_SELECT_ALL);
    Bind(wxEVT_BUTTON, &VDataExportDialog::OnClearAll, this, ID_CLEAR_ALL);
    // OK with no kind ticked would run the command over nothing.
    Bind(wxEVT_UPDATE_UI, &VDataExportDialog::OnUpdateOk, this, wxID_OK);

    // This has to follow the building of the groups, because both branches set values on boxes
    // that must already exist.
    if (startEmpty)
        SetAll(false);
    else
        LoadChoices();
    ApplyWindowTheme(this);
    Centre(wxBOTH);
}

// Collects the indexes of the ticked boxes: with only boxes 0 and 3 ticked the result is {0, 3}.
VTripDataKinds VDataExportDialog::GetChosenKinds()
{
    VTripDataKinds kinds;
    for (int kind = 0; kind < TRIP_DATA_KIND_COUNT; ++kind)
        if (boxes[kind]->GetValue())
            kinds.insert(kind);
    if (!startEmpty)
        SaveChoices();
    return kinds;
}

void VDataExportDialog::SetAll(bool checked)
{
    for (wxCheckBox* box : boxes)
        box->SetValue(checked);
}

void VDataExportDialog::LoadChoices()
{
    const auto settings = OpenSettingsFile(DATA_EXPORT_SETTINGS);
    for (const VTripDataKind& kind : GetTripDataKinds())
        boxes.at(kind.kind)->SetValue(settings->GetConfig().ReadBool(kind.settingsKey, true));
}

void VDataExportDialog::SaveChoices()
{
    // The object must stay alive through the loop, since its destruction is what writes the file.
    const auto settings = OpenSettingsFile(DATA_EXPORT_SETTINGS);
    for (const VTripDataKind& kind : GetTripDataKinds())
        settings->GetConfig().Write(kind.settingsKey, boxes.at(kind.kind)->GetValue());
    // The file is written when the settings object goes; a failure is logged there.
}

bool VDataExportDialog::IsAnyKindChosen() const
{
    return std::any_of(boxes.begin(), boxes.end(), [](const wxCheckBox* box) { return box->GetValue(); });
}

// wxWidgets sends this event repeatedly while the dialog is idle, so the tick handlers and the two
// bulk buttons need not touch OK themselves.
void VDataExportDialog::OnUpdateOk(wxUpdateUIEvent& event)
{
    event.Enable(IsAnyKindChosen());
}

void VDataExportDialog::OnSelectAll(wxCommandEvent&)
{
    SetAll(true);
}

void VDataExportDialog::OnClearAll(wxCommandEvent&)
{
    SetAll(false);
}

// A cancelled dialog returns before GetChosenKinds, so the stored choice stays as it was.
std::optional<VTripDataKinds> ChooseDataKinds(wxWindow* parent, const std::wstring& title, bool startEmpty)
{
    VDataExportDialog dialog(parent, title, startEmpty);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetChosenKinds();
}
