/*
 * Lets the user choose how trips are decoded again and carries the choice between the controls and
 * the shared option INSTRUCTION. The constructor builds one radio button per allowed value,
 * ShowModal selects the current one and, after OK, writes the chosen index back.
 */
#include "uilib/importexport/redetectform.h"

#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {

// Returns a reference into the process-wide options, so the form changes the shared option and not
// a copy of its own.
VOption& LoadedInstruction()
{
    VDetectOptions& options = VSingleton<VDetectOptions>::Instance();
    return VSingleton<VDetectOptions>::CheckInitialized(options).GetOption(L"INSTRUCTION");
}

const int BORDER = wxALL | wxEXPAND;

} // namespace

// The option is checked before the window is created, so a failure leaves no window behind.
VRedetectForm::VRedetectForm(wxWindow* parent) : instruction(LoadedInstruction())
{
    Create(parent, wxID_ANY, L"Оценка ГРК", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    wxArrayString sources;
    // The order must follow VPassportSource, because ShowModal stores the selected index as the
    // source: the third line has index 2, which is SOURCE_FILE.
    sources.Add(L"База данных на дату проезда");
    sources.Add(L"База данных на текущую дату");
    sources.Add(L"Файл данных");
    sourceBox = new wxRadioBox(this, wxID_ANY, L"Источник паспортной информации", wxDefaultPosition, wxDefaultSize,
                               sources, 1, wxRA_SPECIFY_COLS);
    sourceBox->SetSelection(SOURCE_DATABASE_RIDE_DATE);

    wxArrayString values;
    // Button i stands for allowed value i, with none left out, so ShowModal can use the same index
    // in both directions.
    for (std::size_t i = 0; i < instruction.GetAllowedValueCount(); ++i)
        values.Add(instruction.GetAllowedValue(i));
    instructionBox = new wxRadioBox(this, wxID_ANY, instruction.GetDescription(), wxDefaultPosition, wxDefaultSize,
                                    values, 1, wxRA_SPECIFY_COLS);

    turnRoundBox = new wxCheckBox(this, wxID_ANY, L"Перевернуть относительно направления поездки");

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(sourceBox, 1, BORDER, 5);
    boxes->Add(instructionBox, 1, BORDER, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 1, BORDER, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 1, BORDER, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(boxes, 0, BORDER, 5);
    sizer->Add(turnRoundBox, 0, BORDER, 5);
    sizer->Add(buttons, 0, BORDER, 5);
    SetSizerAndFit(sizer);
    Centre();
}

int VRedetectForm::ShowModal()
{
    const std::size_t current = instruction.GetValueIndex();
    // A current value outside the allowed ones has no button, so the radio box keeps the selection
    // it has.
    if (current < instruction.GetAllowedValueCount())
        instructionBox->SetSelection(static_cast<int>(current));
    const int result = wxDialog::ShowModal();
    if (result != wxID_OK)
        return result;
    const int chosen = instructionBox->GetSelection();
    // wxNOT_FOUND is negative and would become a huge index in the cast; without a selection the
    // option keeps its value.
    if (chosen != wxNOT_FOUND)
        instruction.SelectValue(static_cast<std::size_t>(chosen));
    passportSource = sourceBox->GetSelection();
    turnRound = turnRoundBox->GetValue();
    return result;
}
