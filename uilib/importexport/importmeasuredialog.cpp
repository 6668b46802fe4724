/*
 * Offers two groups of import check boxes and presets them from what the trip file contains. The
 * constructor builds the boxes, looks the file up once and applies one flag to each group as a
 * whole. The callers' questions go through Wants, which reads the boxes as they stand at that
 * moment, so the dialog object has to exist until they are answered.
 */
#include "uilib/importexport/importmeasuredialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/importexport/measureimports.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <initializer_list>

VImportMeasureDialog::VImportMeasureDialog(wxWindow* parent, const std::wstring& fileName)
    : wxDialog(parent, wxID_ANY, L"Импорт измерений", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* ppr = new wxStaticBoxSizer(wxVERTICAL, this, L" ППР ");
    // The outer sizer expands both groups, so this minimum also sets the least width of the second
    // group and of the dialog.
    ppr->SetMinSize(wxSize(600, -1));
    pprMeasurements = new wxCheckBox(ppr->GetStaticBox(), wxID_ANY, L"Измерения");
    pprPictures = new wxCheckBox(ppr->GetStaticBox(), wxID_ANY, L"Диаграммы поперечных сечений");
    ppr->Add(pprMeasurements, 0, wxEXPAND | wxALL, 2);
    ppr->Add(pprPictures, 0, wxEXPAND | wxALL, 2);

    auto* ra = new wxStaticBoxSizer(wxVERTICAL, this, L" Радиоавионика ");
    raGaps = new wxCheckBox(ra->GetStaticBox(), wxID_ANY, L"Зазоры ");
    raSleepers = new wxCheckBox(ra->GetStaticBox(), wxID_ANY, L"Шпалы");
    raBeaconShifts = new wxCheckBox(ra->GetStaticBox(), wxID_ANY, L"Сдвижки маячных меток");
    for (wxCheckBox* box : {raGaps, raSleepers, raBeaconShifts})
        ra->Add(box, 0, wxEXPAND | wxALL, 2);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"Ok");
    // Makes Enter accept the choice as preset.
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 4);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(ppr, 0, wxEXPAND | wxALL, 4);
    outer->Add(ra, 0, wxEXPAND | wxALL, 4);
    outer->Add(buttons, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(outer);

    // The lookup happens only here, so later changes to the file do not alter the boxes.
    const VMeasureImports imports = FindMeasureImports(fileName);
    // One flag drives both states: a group that is available starts ticked, one that is not starts
    // cleared and greyed.
    for (wxCheckBox* box : {pprMeasurements, pprPictures})
    {
        box->Enable(imports.ppr);
        box->SetValue(imports.ppr);
    }
    for (wxCheckBox* box : {raGaps, raSleepers, raBeaconShifts})
    {
        box->Enable(imports.radioavionika);
        box->SetValue(imports.radioavionika);
    }
    ApplyWindowTheme(this);
    Centre(wxBOTH);
}

// Testing the enabled state as well keeps an unavailable import off even if its box was ticked
// from code through one of the box getters.
bool VImportMeasureDialog::Wants(const wxCheckBox* box)
{
    return box->IsEnabled() && box->GetValue();
}
