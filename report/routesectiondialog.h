#pragma once

// The dialog that creates or edits one way section of a route. It offers the directions and ways
// of the database, proposes the chosen way's limits and closes with OK only for a section inside
// them whose start lies before its end. Every query runs in a short transaction of its own, its
// values bound. GUI thread only.

#include "grlib/paramdrawing/waysectionentry.h"

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VIBDatabase;
class wxComboBox;
class wxTextCtrl;
struct VIBTransaction;

// Whole kilometres and metres of a section's ends, as the checks compare them.
struct VSectionLimits
{
    std::int32_t startKm = 0;
    std::int32_t startM = 0;
    std::int32_t endKm = 0;
    std::int32_t endM = 0;

    bool operator==(const VSectionLimits&) const = default;
};

// A coordinate field as the checks read it: leading blanks skipped, then an optional sign and
// decimal digits up to the first other character ("250.7" reads 250). No digits throws
// std::invalid_argument, a value beyond 32 bits std::out_of_range, each with the field's text.
std::int32_t ReadLeadingInteger(const std::wstring& text);

// The refusal of the typed section on the way, or empty when it is accepted: outside the way
// first, then a start not before the end. The way's own limits are inside.
std::wstring SectionLimitsError(const VSectionLimits& way, const VSectionLimits& typed);

// The typed coordinates converted strictly: the whole text of a field must be a number, kilometres
// whole, metres with their fraction. Throws std::invalid_argument naming the field's text.
VWaySection ConvertSectionFields(const std::wstring& startKm, const std::wstring& startM, const std::wstring& endKm,
                                 const std::wstring& endM);

class VRouteSectionDialog : public wxDialog
{
public:
    // "Создание участка" in create mode, "Редактирование участка" otherwise. The lists show the
    // first direction, its first way and that way's limits; a database failure is shown and the
    // dialog keeps what was filled before it.
    VRouteSectionDialog(wxWindow* parent, VIBDatabase& database, bool create);

    // Shows the section to edit: its direction and way when they still exist (else the first of
    // each list), its coordinates in whole metres. Fields the dialog does not edit keep theirs.
    void SetSection(const VWaySectionEntry& value);
    // The section, once the dialog ended with OK.
    const VWaySectionEntry& GetSection() const { return section; }

private:
    void OnDirectionChanged(wxCommandEvent& event);
    void OnWayChanged(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    // Runs the work in a transaction and commits; a failure is shown, the transaction rolled back
    // and false returned.
    bool Transact(const std::function<void(VIBTransaction&)>& work);
    void LoadDirections(VIBTransaction& transaction);
    void LoadWays(VIBTransaction& transaction);
    void LoadLimits(VIBTransaction& transaction);
    void FillWays();
    // The code of the direction the list shows, empty when it shows none.
    std::wstring ShownDirectionCode() const;
    VSectionLimits QueryLimits(VIBTransaction& transaction) const;

    std::wstring dirCode;
    std::wstring wayCode;
    VIBDatabase& database;
    wxComboBox* directions = nullptr;
    wxComboBox* ways = nullptr;
    wxTextCtrl* startKm = nullptr;
    wxTextCtrl* startM = nullptr;
    wxTextCtrl* endKm = nullptr;
    wxTextCtrl* endM = nullptr;
    // The codes of the direction entries, by position: a code may itself hold a blank or hyphen.
    std::vector<std::wstring> directionCodes;
    VWaySectionEntry section;

    wxDECLARE_EVENT_TABLE();
};
