/*
 * Fills the two lists and four coordinate fields from the database and turns what they show back
 * into a section. The choice flows downward: the shown direction decides the ways, the chosen way
 * decides the limits, and dirCode and wayCode carry both into the queries. Database work goes
 * through Transact, which shows a failure and returns false. On OK the coordinates are read twice,
 * loosely for the check against the way and strictly for the value to store, and the section is
 * replaced once the transaction is committed.
 */
#include "report/routesectiondialog.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"
#include "uilib/trees/tree.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {

enum
{
    ID_DIRECTIONS = 20,
    ID_WAYS = 21
};

const char DIRECTIONS_SQL[] = "select code, name from ADM_DIRECTION order by code";
const char WAYS_SQL[] = "select ADM_WAY.code from ADM_WAY inner join ADM_DIRECTION on "
                        "ADM_WAY.ADM_DIRECTION_ID=ADM_DIRECTION.ID where ADM_DIRECTION.code=? order by ADM_WAY.code";
// The parameters are the direction's code, then the way's. The columns stand in the order of the
// members of VSectionLimits, which QueryLimits fills by position.
const char LIMITS_SQL[] = "select start_km, start_m, end_km, end_m from get_coordinates_by_way(?, ?)";

std::invalid_argument NotANumber(const std::wstring& text)
{
    return std::invalid_argument(WStringToUtf8(L"Координата должна быть числом: \"" + text + L"\""));
}

// lexical_cast takes the whole text or fails: "250.7" converts as float but not as std::int32_t,
// and "", " 250" or "250m" convert as neither. Its exception is replaced by one that quotes the
// field.
template <class T>
T ConvertField(const std::wstring& text)
{
    try
    {
        return boost::lexical_cast<T>(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw NotANumber(text);
    }
}

// Kilometres decide and metres break a tie; equal positions are not before each other. Metres are
// not carried over, so 5 km 1200 m is before 6 km 100 m.
bool Before(std::int32_t km, std::int32_t m, std::int32_t otherKm, std::int32_t otherM)
{
    return km < otherKm || (km == otherKm && m < otherM);
}

} // namespace

std::int32_t ReadLeadingInteger(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<std::wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    const std::size_t digits = i;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        value = value * 10 + (text[i] - L'0');
        // The bound is 2147483648, one more than the largest result, because "-2147483648" is
        // valid. Stopping at the first value above it keeps the 64-bit number from overflowing
        // however many digits follow; the range check below then refuses it.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            break;
    }
    if (i == digits)
        throw NotANumber(text);
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range(WStringToUtf8(L"Координата вне допустимых пределов: \"" + text + L"\""));
    return static_cast<std::int32_t>(value);
}

// Comparing start with start and end with end is enough, as the second check then keeps the start
// below the way's end too. On a way from 10 km 0 m to 20 km 500 m, an end at 20 km 501 m is
// outside, while a start at 25 km with an end at 15 km gets the second refusal.
std::wstring SectionLimitsError(const VSectionLimits& way, const VSectionLimits& typed)
{
    if (Before(typed.startKm, typed.startM, way.startKm, way.startM) ||
        Before(way.endKm, way.endM, typed.endKm, typed.endM))
        return L"Введённые координаты выходят за границы пути";
    if (!Before(typed.startKm, typed.startM, typed.endKm, typed.endM))
        return L"Координаты начала должны быть меньше координат конца";
    return std::wstring();
}

VWaySection ConvertSectionFields(const std::wstring& startKm, const std::wstring& startM, const std::wstring& endKm,
                                 const std::wstring& endM)
{
    VWaySection section;
    section.start.km = ConvertField<std::int32_t>(startKm);
    section.start.m = ConvertField<float>(startM);
    section.end.km = ConvertField<std::int32_t>(endKm);
    section.end.m = ConvertField<float>(endM);
    return section;
}

// The button handlers do not skip their events, so wxDialog's own handling does not run: OK leaves
// the dialog open unless OnOK calls EndModal.
wxBEGIN_EVENT_TABLE(VRouteSectionDialog, wxDialog)
    EVT_COMBOBOX(ID_DIRECTIONS, VRouteSectionDialog::OnDirectionChanged)
    EVT_COMBOBOX(ID_WAYS, VRouteSectionDialog::OnWayChanged)
    EVT_BUTTON(wxID_OK, VRouteSectionDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, VRouteSectionDialog::OnCancel)
wxEND_EVENT_TABLE()

VRouteSectionDialog::VRouteSectionDialog(wxWindow* parent, VIBDatabase& database, bool create) :
    wxDialog(parent, wxID_ANY, create ? L"Создание участка" : L"Редактирование участка"),
    database(database)
{
    directions = new wxComboBox(this, ID_DIRECTIONS, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY);
    ways = new wxComboBox(this, ID_WAYS, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    startKm = new wxTextCtrl(this, wxID_ANY);
    startM = new wxTextCtrl(this, wxID_ANY);
    endKm = new wxTextCtrl(this, wxID_ANY);
    endM = new wxTextCtrl(this, wxID_ANY);

    auto* grid = new wxGridBagSizer(10, 10);
    const auto label = [this](const wchar_t* text) { return new wxStaticText(this, wxID_ANY, text); };
    grid->Add(label(L"Направление:"), wxGBPosition(0, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(directions, wxGBPosition(0, 1), wxGBSpan(1, 4), wxEXPAND);
    grid->Add(label(L"Путь:"), wxGBPosition(1, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(ways, wxGBPosition(1, 1), wxGBSpan(1, 4), wxEXPAND);
    grid->Add(label(L"Начало:"), wxGBPosition(2, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(startKm, wxGBPosition(2, 1));
    grid->Add(label(L"км"), wxGBPosition(2, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(startM, wxGBPosition(2, 3));
    grid->Add(label(L"м"), wxGBPosition(2, 4), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(label(L"Конец:"), wxGBPosition(3, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(endKm, wxGBPosition(3, 1));
    grid->Add(label(L"км"), wxGBPosition(3, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(endM, wxGBPosition(3, 3));
    grid->Add(label(L"м"), wxGBPosition(3, 4), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxALL | wxEXPAND, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(top);
    Centre();

    section.section.start = VWayCoord(0, 0.0f);
    section.section.end = VWayCoord(0, 0.0f);
    // One transaction serves the three steps, and their order matters: the ways are queried for
    // the direction just selected, the limits for the way just selected. A throw skips the steps
    // after it.
    Transact(
        [this](VIBTransaction& transaction)
        {
            LoadDirections(transaction);
            LoadWays(transaction);
            LoadLimits(transaction);
        });
}

bool VRouteSectionDialog::Transact(const std::function<void(VIBTransaction&)>& work)
{
    VIBTransaction transaction;
    // True only while the work runs, so Rollback follows a failure of the work and is not called
    // for a transaction that did not start.
    bool started = false;
    try
    {
        database.StartTransaction(transaction);
        started = true;
        work(transaction);
        started = false;
        database.Commit(transaction);
        return true;
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
    if (started)
    {
        // The rollback has handlers of its own: its failure gets a second box instead of leaving
        // the method.
        try
        {
            database.Rollback(transaction);
        }
        catch (const VException& error)
        {
            ShowVExceptionMessage(error, this);
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, this);
        }
    }
    return false;
}

void VRouteSectionDialog::LoadDirections(VIBTransaction& transaction)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, DIRECTIONS_SQL, {}, rows);
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        // Both grow together, so an entry's position in the list is its index in directionCodes.
        // Nothing is cleared first: a second call would double the entries.
        directionCodes.push_back(CellText(rows, i, 0));
        directions->Append(directionCodes.back() + L" - " + CellText(rows, i, 1));
    }
    if (!directionCodes.empty())
        directions->SetSelection(0);
    dirCode = ShownDirectionCode();
}

void VRouteSectionDialog::LoadWays(VIBTransaction& transaction)
{
    // Emptied before the query, so that when it throws the ways of the former direction do not
    // remain.
    ways->Clear();
    wayCode.clear();
    dirCode = ShownDirectionCode();
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, WAYS_SQL, {VIBField::FromText(dirCode)}, rows);
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        ways->Append(CellText(rows, i, 0));
    if (!ways->IsListEmpty())
    {
        ways->SetSelection(0);
        wayCode = ways->GetString(0).ToStdWstring();
    }
}

// Binds dirCode and wayCode as they stand, so callers set them first. A way without limits is an
// error, not a zero range; the throw reaches the user through Transact.
VSectionLimits VRouteSectionDialog::QueryLimits(VIBTransaction& transaction) const
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, LIMITS_SQL,
                                    {VIBField::FromText(dirCode), VIBField::FromText(wayCode)}, rows);
    if (rows.GetRowCount() == 0)
        throw std::runtime_error(
            WStringToUtf8((boost::wformat(L"Не найдены границы пути \"%1%\" направления \"%2%\"") % wayCode % dirCode)
                              .str()));
    return {CellInt32(rows, 0, 0), CellInt32(rows, 0, 1), CellInt32(rows, 0, 2), CellInt32(rows, 0, 3)};
}

void VRouteSectionDialog::LoadLimits(VIBTransaction& transaction)
{
    // Queried before the first field changes, so a failed query leaves the fields as they were.
    // ChangeValue, unlike SetValue, sends no text event.
    const VSectionLimits limits = QueryLimits(transaction);
    startKm->ChangeValue(std::to_wstring(limits.startKm));
    startM->ChangeValue(std::to_wstring(limits.startM));
    endKm->ChangeValue(std::to_wstring(limits.endKm));
    endM->ChangeValue(std::to_wstring(limits.endM));
}

std::wstring VRouteSectionDialog::ShownDirectionCode() const
{
    const int shown = directions->GetSelection();
    return shown >= 0 && static_cast<std::size_t>(shown) < directionCodes.size() ? directionCodes[shown]
                                                                                  : std::wstring();
}

void VRouteSectionDialog::FillWays()
{
    Transact([this](VIBTransaction& transaction) { LoadWays(transaction); });
}

void VRouteSectionDialog::OnDirectionChanged(wxCommandEvent& event)
{
    FillWays();
    // Selecting an entry from code sends no event, so the new direction's first way needs this
    // call; without it the fields would keep the limits of the former way.
    OnWayChanged(event);
}

void VRouteSectionDialog::OnWayChanged(wxCommandEvent&)
{
    wayCode = ways->GetValue().ToStdWstring();
    Transact([this](VIBTransaction& transaction) { LoadLimits(transaction); });
}

void VRouteSectionDialog::SetSection(const VWaySectionEntry& value)
{
    // The whole entry is kept because OnOK starts from a copy of it, which is how the fields the
    // dialog does not edit survive.
    section = value;
    for (std::size_t i = 0; i < directionCodes.size(); ++i)
        if (directionCodes[i] == value.dirCode)
        {
            directions->SetSelection(static_cast<int>(i));
            break;
        }
    // Queries the ways of the direction selected above, so it has to follow the loop. A code that
    // was not found leaves the selection as it was.
    FillWays();
    const int way = ways->FindString(value.wayCode, true);
    if (way != wxNOT_FOUND)
        ways->SetSelection(way);
    wayCode = ways->GetValue().ToStdWstring();
    wchar_t metres[64];
    startKm->ChangeValue(std::to_wstring(value.section.start.km));
    // Rounded to whole metres: 250.7 shows as 251, and an OK without edits then stores 251.
    std::swprintf(metres, std::size(metres), L"%.0f", static_cast<double>(value.section.start.m));
    startM->ChangeValue(metres);
    endKm->ChangeValue(std::to_wstring(value.section.end.km));
    std::swprintf(metres, std::size(metres), L"%.0f", static_cast<double>(value.section.end.m));
    endM->ChangeValue(metres);
}

void VRouteSectionDialog::OnOK(wxCommandEvent&)
{
    // The work fills a copy, so a refusal or a failed commit leaves section untouched and the
    // dialog open with the fields as typed.
    VWaySectionEntry result = section;
    const bool done = Transact(
        [&](VIBTransaction& transaction)
        {
            dirCode = ShownDirectionCode();
            wayCode = ways->GetValue().ToStdWstring();
            const VSectionLimits way = QueryLimits(transaction);
            // "250.7" is compared as 250 here and stored as 250.7 below.
            const VSectionLimits typed{ReadLeadingInteger(startKm->GetValue().ToStdWstring()),
                                       ReadLeadingInteger(startM->GetValue().ToStdWstring()),
                                       ReadLeadingInteger(endKm->GetValue().ToStdWstring()),
                                       ReadLeadingInteger(endM->GetValue().ToStdWstring())};
            // A refusal is shown as any failure of the handler: in the error box, rolled back.
            const std::wstring refusal = SectionLimitsError(way, typed);
            if (!refusal.empty())
                throw std::runtime_error(WStringToUtf8(refusal));
            result.dirCode = dirCode;
            result.wayCode = wayCode;
            // The strict conversion can still refuse what the check accepted: "250m" reads as 250
            // above but throws here.
            const VWaySection typedSection =
                ConvertSectionFields(startKm->GetValue().ToStdWstring(), startM->GetValue().ToStdWstring(),
                                     endKm->GetValue().ToStdWstring(), endM->GetValue().ToStdWstring());
            result.section.start = typedSection.start;
            result.section.end = typedSection.end;
        });
    if (done)
    {
        section = result;
        EndModal(wxID_OK);
    }
}

void VRouteSectionDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
