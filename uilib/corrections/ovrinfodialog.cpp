/*
 * Shows the form of one overstep and passes what is typed to a VOverstepEditor, which checks the
 * texts and holds the overstep being edited. Edits reach OnValueChanged, which turns the control
 * id into the editor's change mark. On OK, ShowModal gathers the fields into a
 * VOverstepEditorInput, lets the editor apply it and shows the form again after an input error.
 * The ids, the field positions and the editor's field enum are tied together by their order, so a
 * new field has to be added to all of them consistently.
 */
#include "uilib/corrections/ovrinfodialog.h"

#include "baselib/theme/windowtheme.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "uilib/controls/screenbox.h"
#include "uilib/corrections/overstepeditor.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace
{
// Positions of the fields in their panels.
enum : std::size_t
{
    // Numbering starts again in each panel, and a position is the place of the field's Add call in
    // CreateControls. Reordering those calls without these constants would read and write the
    // wrong fields.
    KM_FIELD = 0,
    METRES_FIELD = 1,
    TYPE_FIELD = 2,
    DEGREE_FIELD = 3,
    VALUE_FIELD = 0,
    NORM_FIELD = 1,
    LENGTH_FIELD = 2,
    PENALTY_FIELD = 3,
    ORDER_FIELD = 0,
    RESTRICTION_FIELD = 1,
    COMMENT_FIELD = 2
};

// Codes run from 1 to 4 and go in ascending order, so the item at position p shows the text of
// code p + 1; position 2 shows code 3.
wxArrayString CodeTexts(std::wstring (*text)(int))
{
    wxArrayString texts;
    for (int code = 1; code <= 4; ++code)
        texts.Add(text(code));
    return texts;
}
}

VOverstepCorrectionControl::OvrInfoDialog::OvrInfoDialog(
    wxWindow* parent, const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
    const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& latitude,
    const VTemplateParameter<double>& longitude, const VTemplateParameter<double>& altitude, int kind)
    : wxDialog(parent, wxID_ANY, L"Корректировка отступлений :: " + CorrectionKindText(kind)),
      editor(std::make_unique<VOverstepEditor>(aprinfo, absCoord, dpp, latitude, longitude, altitude,
                                               boost::shared_ptr<VOverstepAnalysis>(), kind))
{
    // The null overstep given to the editor makes it start with all fields marked, so nothing is
    // filled in here and the texts stay empty.
    CreateControls();
}

VOverstepCorrectionControl::OvrInfoDialog::OvrInfoDialog(
    wxWindow* parent, const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
    const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& latitude,
    const VTemplateParameter<double>& longitude, const VTemplateParameter<double>& altitude,
    const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind)
    : wxDialog(parent, wxID_ANY, L"Корректировка отступлений :: " + CorrectionKindText(kind)),
      editor(std::make_unique<VOverstepEditor>(aprinfo, absCoord, dpp, latitude, longitude, altitude, overstep,
                                               kind))
{
    // The controls have to exist before FillFromOverstep writes into them.
    CreateControls();
    FillFromOverstep();
}

// Defined here, where VOverstepEditor is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete the editor.
VOverstepCorrectionControl::OvrInfoDialog::~OvrInfoDialog() = default;

void VOverstepCorrectionControl::OvrInfoDialog::CreateControls()
{
    placePanel = new VScreenBox(this, wxEmptyString, 4);
    placePanel->AddTextValue(L"км", 60, ID_KM, true);
    placePanel->AddTextValue(L"м", 60, ID_METRES, true);
    placePanel->AddChoiceValue(L"тип", 100, ID_TYPE, false);
    placePanel->AddChoiceValue(L"степень", 60, ID_DEGREE, false);
    placePanel->FitWindowToSizer();
    // The list keeps the order of GetTypes, so the selected position is also the index of the
    // entry in the editor's list.
    wxArrayString typeTexts;
    for (const VOverstepTypeEntry& entry : editor->GetTypes())
        typeTexts.Add(entry.text);
    placePanel->SetChoices(TYPE_FIELD, typeTexts, wxNOT_FOUND);
    wxArrayString degreeTexts;
    for (const std::wstring& text : VOverstepEditor::GetDegreeTexts())
        degreeTexts.Add(text);
    // Starts with no degree selected. Position 0 is the "-" entry, which is a choice of its own
    // and differs from no selection.
    placePanel->SetChoices(DEGREE_FIELD, degreeTexts, wxNOT_FOUND);

    valuePanel = new VScreenBox(this, wxEmptyString, 4);
    valuePanel->AddTextValue(L"величина", 60, ID_VALUE, true);
    valuePanel->AddTextValue(L"норма", 60, ID_NORM, true);
    valuePanel->AddTextValue(L"длина", 60, ID_LENGTH, true);
    valuePanel->AddTextValue(L"баллы", 60, ID_PENALTY, true);
    valuePanel->FitWindowToSizer();

    speedPanel = new VScreenBox(this, wxEmptyString, 2);
    // This field has no id of its own in the range bound below, so a text written into it marks no
    // field as changed. It displays the speeds found when the overstep is placed.
    speedPanel->AddTextValue(L"приказ", 200, wxID_ANY, true);
    speedPanel->AddTextValue(L"ограничение", 200, ID_RESTRICTION, true);
    speedPanel->AddTextValue(L"примечание", 200, ID_COMMENT, false);
    speedPanel->FitWindowToSizer();

    reasonBox = new wxRadioBox(this, ID_REASON, L"Причина корректировки", wxDefaultPosition, wxDefaultSize,
                               CodeTexts(ExclusionCodeText), 1, wxRA_SPECIFY_COLS);
    pointBox = new wxRadioBox(this, ID_POINT, L"Причина корректировки по 1378/p", wxDefaultPosition,
                              wxDefaultSize, CodeTexts(CorrectionPointText), 1, wxRA_SPECIFY_COLS);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(reasonBox, 0, wxALL, 5);
    boxes->Add(pointBox, 0, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_UPDATE_SPEEDS, L"Обновить ск.прк"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_OK, L"OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 5);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(placePanel, 0, wxALL, 5);
    sizer->Add(valuePanel, 0, wxALL, 5);
    sizer->Add(speedPanel, 0, wxALL, 5);
    sizer->Add(boxes, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALL, 5);
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);
    Centre(wxBOTH);
    // Makes Esc and the close button of the window act as the form's own cancel button, since its
    // id is not the standard wxID_CANCEL.
    SetEscapeId(ID_CANCEL);

    // Bound after the lists are filled, so building the controls marks nothing. The handler is
    // bound by id range, which relies on the ids from ID_KM to ID_COMMENT being consecutive. A
    // combo box may report one choice through both events; setting the same mark twice changes
    // nothing.
    Bind(wxEVT_TEXT, &OvrInfoDialog::OnValueChanged, this, ID_KM, ID_COMMENT);
    Bind(wxEVT_COMBOBOX, &OvrInfoDialog::OnValueChanged, this, ID_KM, ID_COMMENT);
    Bind(wxEVT_RADIOBOX, &OvrInfoDialog::OnValueChanged, this, ID_REASON, ID_POINT);
    Bind(wxEVT_BUTTON, &OvrInfoDialog::OnUpdateOrderSpeeds, this, ID_UPDATE_SPEEDS);
    // Ends the modal loop without checking the input; ShowModal does the check after the loop
    // returns and can open the form again.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(ID_OK); }, ID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(ID_CANCEL); }, ID_CANCEL);
}

void VOverstepCorrectionControl::OvrInfoDialog::FillFromOverstep()
{
    const VOverstepEditorInput input = editor->GetInput();
    // Writing a text field can raise the same event as typing. Without this flag, filling the form
    // would mark untouched fields, and Apply would then treat them as edited.
    filling = true;
    placePanel->SetValue(KM_FIELD, input.km);
    placePanel->SetValue(METRES_FIELD, input.metres);
    // The position may be -1, for a type that is not in the list; the combo box then shows no
    // selection.
    placePanel->GetField(TYPE_FIELD)->GetComboBox()->SetSelection(input.type);
    placePanel->GetField(DEGREE_FIELD)->GetComboBox()->SetSelection(input.degree);
    valuePanel->SetValue(VALUE_FIELD, input.value);
    valuePanel->SetValue(NORM_FIELD, input.norm);
    valuePanel->SetValue(LENGTH_FIELD, input.length);
    valuePanel->SetValue(PENALTY_FIELD, input.penalty);
    speedPanel->SetValue(ORDER_FIELD, input.orderSpeeds);
    speedPanel->SetValue(RESTRICTION_FIELD, input.restriction);
    speedPanel->SetValue(COMMENT_FIELD, input.comment);
    reasonBox->SetSelection(input.reason);
    pointBox->SetSelection(input.point);
    filling = false;
}

void VOverstepCorrectionControl::OvrInfoDialog::OnValueChanged(wxCommandEvent& event)
{
    // Lets the event go on to other handlers, also while the form is being filled.
    event.Skip();
    if (filling)
        return;
    const int id = event.GetId();
    // The offset from ID_KM is the editor's field number: ID_NORM gives 205 - 200 = 5, which is
    // EDITOR_NORM, and ID_POINT gives 11, which is EDITOR_POINT. Both enums must therefore keep
    // the same order without gaps.
    if (id >= ID_KM && id <= ID_POINT)
        editor->MarkChanged(static_cast<VOverstepEditorField>(EDITOR_KM + (id - ID_KM)));
}

// Moves the editor's copy to the typed place at once, before OK. After an error the order speeds
// on the form stay as they were.
void VOverstepCorrectionControl::OvrInfoDialog::OnUpdateOrderSpeeds(wxCommandEvent&)
{
    const std::wstring error = editor->UpdateOrderSpeeds(placePanel->GetText(KM_FIELD).ToStdWstring(),
                                                         placePanel->GetText(METRES_FIELD).ToStdWstring());
    if (!error.empty())
    {
        ShowInputError(error);
        return;
    }
    speedPanel->SetValue(ORDER_FIELD, editor->GetOverstep()->GetSpeedsText());
}

void VOverstepCorrectionControl::OvrInfoDialog::ShowInputError(const std::wstring& message)
{
    ShowMessageBox(message, L"Ошибка", wxOK | wxICON_ERROR, this);
}

int VOverstepCorrectionControl::OvrInfoDialog::ShowModal()
{
    // Each pass is one showing of the form. The controls live as long as the dialog, so after an
    // input error the operator finds the typed texts still there.
    for (;;)
    {
        const int result = wxDialog::ShowModal();
        if (result != ID_OK)
            return result;
        // All editable fields are read, changed or not; the editor's marks decide which of them
        // are applied. The order speeds are not read and stay empty in the input.
        VOverstepEditorInput input;
        input.km = placePanel->GetText(KM_FIELD).ToStdWstring();
        input.metres = placePanel->GetText(METRES_FIELD).ToStdWstring();
        input.type = placePanel->GetChoice(TYPE_FIELD);
        input.degree = placePanel->GetChoice(DEGREE_FIELD);
        input.value = valuePanel->GetText(VALUE_FIELD).ToStdWstring();
        input.norm = valuePanel->GetText(NORM_FIELD).ToStdWstring();
        input.length = valuePanel->GetText(LENGTH_FIELD).ToStdWstring();
        input.penalty = valuePanel->GetText(PENALTY_FIELD).ToStdWstring();
        input.restriction = speedPanel->GetText(RESTRICTION_FIELD).ToStdWstring();
        input.comment = speedPanel->GetText(COMMENT_FIELD).ToStdWstring();
        input.reason = reasonBox->GetSelection();
        input.point = pointBox->GetSelection();
        const VOverstepEditor::Result applied = editor->Apply(input);
        if (applied.outcome == VOverstepEditor::NO_CHANGES)
        {
            ShowMessageBox(applied.message, MESSAGE_CAPTION, wxOK, this);
            // Reported as a cancel, so the caller has no edited overstep to put in place.
            return ID_CANCEL;
        }
        if (applied.outcome == VOverstepEditor::INPUT_ERROR)
        {
            ShowInputError(applied.message);
            // Steps that passed before the error remain written in the copy, and the change marks
            // are not cleared here, so the next OK goes through the marked fields again.
            continue;
        }
        // Shows the values as the copy now holds them. The radio boxes are set too, so the two
        // selection getters return what GetInput gives after the write.
        FillFromOverstep();
        return ID_OK;
    }
}

// Shares the editor's own object. After a cancel it may already carry a new place or part of the
// input, so it is meant to be taken after ID_OK.
boost::shared_ptr<VOverstepAnalysis> VOverstepCorrectionControl::OvrInfoDialog::GetOverstep() const
{
    return editor->GetOverstep();
}

int VOverstepCorrectionControl::OvrInfoDialog::GetReasonSelection() const
{
    return reasonBox->GetSelection();
}

int VOverstepCorrectionControl::OvrInfoDialog::GetPointSelection() const
{
    return pointBox->GetSelection();
}
