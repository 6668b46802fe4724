#pragma once

// The re-decoding form "Оценка ГРК": before trip files are decoded again it asks which norm
// document the evaluation follows (the detection option INSTRUCTION), where each trip's a-priori
// information comes from, and whether the trip is fed turned round against its ride direction.
// Made anew for every run; GUI thread only.

#include <wx/dialog.h>

#include <cstdint>

class VOption;
class wxCheckBox;
class wxRadioBox;

class VRedetectForm : public wxDialog
{
public:
    // Where the a-priori information of a trip comes from.
    enum VPassportSource : std::int32_t
    {
        // The database, on the trip's own date.
        SOURCE_DATABASE_RIDE_DATE = 0,
        // The database, on the current date and time.
        SOURCE_DATABASE_NOW = 1,
        // The information the trip file stores; the database is not asked.
        SOURCE_FILE = 2,
    };

    // Fails with the error of the process-wide detection options ("Object VDetectOptions is not
    // initialaized.") before any window exists when they were never loaded.
    explicit VRedetectForm(wxWindow* parent);

    // Shows the option's current value, then runs the modal loop: wxID_OK (5100) after "OK",
    // wxID_CANCEL (5101) after "Отмена" or closing. Only OK changes anything: the chosen value
    // becomes the option's value in memory (its file is not written) and the source and the flag
    // are kept.
    int ShowModal() override;

    // Valid after OK: the chosen source, and whether the trip is turned round.
    std::int32_t GetPassportSource() const { return passportSource; }
    bool GetTurnRound() const { return turnRound; }

    wxRadioBox* GetSourceBox() const { return sourceBox; }
    wxRadioBox* GetInstructionBox() const { return instructionBox; }
    wxCheckBox* GetTurnRoundBox() const { return turnRoundBox; }

private:
    VOption& instruction;
    std::int32_t passportSource = SOURCE_DATABASE_RIDE_DATE;
    bool turnRound = false;
    wxRadioBox* sourceBox = nullptr;
    wxRadioBox* instructionBox = nullptr;
    wxCheckBox* turnRoundBox = nullptr;
};
