/*
 * Filters incoming oversteps by importance, shows each accepted one as a coloured table row and
 * opens its camera pictures on request. An accepted overstep goes into a record vector, and a
 * parallel vector maps each row to its record index, because separator rows have no record. A row
 * is first turned into a record index by SelectRecord or GetRowRecord, and that index, not the
 * row, is what ShowOverstepImages takes. The dialog at the end places two such independent lists
 * side by side.
 */
#include "live/windows/liveovrlist.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/imagesource/imagesourceppr.h"
#include "calclib/imagesource/imagesourcezazorlive.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/options/detectoptions.h"
#include "live/settings/liveconfig.h"
#include "uilib/imageview/dualimageviewdialog.h"
#include "uilib/imageview/imageviewdialog.h"
#include "uilib/dialogs/toolwindow.h"
#include "uilib/messages/messagebox.h"

#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace
{

// The checkpoint codes that always matter: "МО шаблон", "МО уровень", "СКО шаблон", "СКО уровень".
constexpr std::uint32_t CHECKPOINT_CODES[] = {29, 30, 44, 45};
// "Заз.лв", "Заз.пр".
constexpr std::uint32_t GAP_CODES[] = {21, 22};
// "Уш", "Суж", "У": their length is followed by the extra text.
constexpr std::uint32_t EXTRA_TEXT_CODES[] = {1, 2, 9};

// Indexes into the theme colours, used for the text of a row in place of the normal colour.
constexpr int RESTRICTION_COLOUR = 0;
constexpr int HIGH_DEGREE_COLOUR = 1;
constexpr int PPR_PICTURE = 0;
constexpr int INITIAL_HEIGHT = 1000;

// N is deduced from the array, so a code table can grow without a count to keep in step.
template <std::size_t N>
bool IsAmong(std::uint32_t code, const std::uint32_t (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

struct VColumn
{
    const wchar_t* header;
    wxListColumnFormat format;
    int width;
};

// The order here fixes the column numbers: AddOverstep fills columns 1 to 9 by index and column 0
// through the row label, so moving an entry means renumbering those calls.
constexpr VColumn COLUMNS[] = {
    {L"км", wxLIST_FORMAT_RIGHT, 50},     {L"м", wxLIST_FORMAT_RIGHT, 50},
    {L"тип", wxLIST_FORMAT_LEFT, 80},     {L"разм", wxLIST_FORMAT_RIGHT, 50},
    {L"длина", wxLIST_FORMAT_RIGHT, 65},  {L"ст", wxLIST_FORMAT_RIGHT, 35},
    {L"баллы", wxLIST_FORMAT_RIGHT, 50},  {L"приказ", wxLIST_FORMAT_RIGHT, 105},
    {L"огр", wxLIST_FORMAT_RIGHT, 105},   {L"примечания", wxLIST_FORMAT_LEFT, 150},
};

// Must be called from inside a catch block: the bare throw raises the exception being handled
// again to sort it by type, and with none in flight it would end the program.
void LogSourceFailure()
{
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR)
            << (ClassicFormat(L"Ошибка при получении изображения подвагонной камеры. %1%") % error.what()).str();
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при получении изображения подвагонной камеры";
    }
}

} // namespace

// The tests run from most to least important and the first match wins, so a gap code of degree 1
// gives 1, and degree 2 with a restriction gives 0 rather than 3 or 4.
int GetOverstepImportance(const VBasicOverstep& overstep)
{
    const std::uint64_t degree = overstep.GetDegree();
    const std::uint32_t code = overstep.GetCode();
    if (degree == 4 || overstep.HasRestriction() || IsAmong(code, CHECKPOINT_CODES))
        return 0;
    if ((degree == 3 && overstep.IsCloseToUpper()) || IsAmong(code, GAP_CODES))
        return 1;
    if (degree == 3)
        return 2;
    if (degree == 2)
        return overstep.IsCloseToUpper() ? 3 : 4;
    return 5;
}

// Arguments fill the numbered placeholders in the order they are chained, so a changed text needs
// its arguments reordered too.
std::vector<std::wstring> MakeOverstepCameraLines(const VBasicOverstep& overstep)
{
    return {(ClassicFormat(L"Дата: %1% Направление: %2% Путь: %3% %4% км %5% м") % overstep.GetTimeText() %
             overstep.GetDirectionCode() % overstep.GetWayName() % overstep.GetKmText() % overstep.GetMText())
                .str(),
            (ClassicFormat(L"%1% %2% мм %3% Уст: %4% Огр: %5%") % overstep.GetFullTypeText() %
             overstep.GetValueText() % overstep.GetCommentText() % overstep.GetSpeedsText() %
             overstep.GetRestrictionText())
                .str()};
}

VLiveOvrList::VLiveOvrList(wxWindow* parent, wxWindowID id) : VLiveListCtrl(parent, id)
{
    for (const VColumn& column : COLUMNS)
        InsertColumn(GetColumnCount(), column.header, column.format, column.width);
    // The columns start at 740 pixels in total, so this minimum leaves 50 beyond them; -1 sets no
    // minimum height. The dialog's width follows from it.
    SetMinSize(wxSize(790, -1));
}

void VLiveOvrList::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // A limit of 2 lets importances 0, 1 and 2 through. The setting is read on every call, so a
    // change affects later oversteps and leaves existing rows alone.
    if (GetOverstepImportance(*overstep) > VSingleton<VLiveConfig>::Instance().IndicateOvrs.value)
        return;
    records.push_back(overstep);

    const std::int32_t km = overstep->GetWayCoord().km;
    // The kilometre is the band key, so neighbouring rows of one km share a background.
    const long row = AppendRow(std::to_wstring(km), static_cast<std::uint32_t>(km));
    // Fills the places of separators added since the last overstep. With oversteps in rows 0 and 1
    // and a separator in row 2, a new row 3 grows the vector to three entries, the last -1, and
    // its own record index 2 then lands at position 3.
    rowRecords.resize(static_cast<std::size_t>(row), -1);
    rowRecords.push_back(static_cast<long>(records.size()) - 1);
    // Comes before the colours below, since it sets the normal text colour and would overwrite
    // them. A restriction takes precedence over the degree.
    ColourRow(row);
    if (overstep->HasRestriction())
        SetItemTextColour(row, GetColours().GetColour(RESTRICTION_COLOUR));
    else if (overstep->GetDegree() == 4 || overstep->GetDegree() == 3)
        SetItemTextColour(row, GetColours().GetColour(HIGH_DEGREE_COLOUR));

    std::wstring length = overstep->GetLengthText();
    if (IsAmong(overstep->GetCode(), EXTRA_TEXT_CODES))
        length += L" (" + overstep->GetExtraText() + L")";
    SetItem(row, 1, overstep->GetMetreText());
    SetItem(row, 2, overstep->GetFullTypeText());
    SetItem(row, 3, overstep->GetValueText());
    SetItem(row, 4, length);
    SetItem(row, 5, overstep->GetDegreeText());
    SetItem(row, 6, DetectOptions().IsInstruction617() ? std::wstring(L"-") : overstep->GetPenaltyText());
    SetItem(row, 7, overstep->GetSpeeds().ToString());
    SetItem(row, 8, overstep->IsExcluded() ? std::wstring() : overstep->GetRestrictionText());
    SetItem(row, 9, overstep->WriteComments());
    // Last, so that the row is scrolled to and refreshed with its texts in place.
    EnsureNewRowVisible(row);
}

// Rows, records and the map between them go together: an index left behind would name a record
// that is gone, or later a different one.
void VLiveOvrList::Clear()
{
    DeleteAllItems();
    records.clear();
    rowRecords.clear();
    currentRecord = -1;
}

long VLiveOvrList::GetRowRecord(long row) const
{
    // The map may be shorter than the list when separators come last, so both sizes are checked.
    if (row < 0 || static_cast<std::size_t>(row) >= rowRecords.size() || row >= GetItemCount())
        return -1;
    return rowRecords[static_cast<std::size_t>(row)];
}

bool VLiveOvrList::SelectRecord(long row)
{
    // A row without a record also drops the earlier selection, as -1 is stored before the answer
    // is given.
    currentRecord = GetRowRecord(row);
    return currentRecord >= 0;
}

bool VLiveOvrList::ShowOverstepImages(int mode, long record)
{
    if (record < 0 || static_cast<std::size_t>(record) >= records.size())
    {
        ShowMessageBox(L"Неверный индекс отступления", L"Отступление", wxOK, this);
        return false;
    }
    // Held here: a Clear while the viewer is open must not free the overstep it shows.
    const boost::shared_ptr<VBasicOverstep> overstep = records[static_cast<std::size_t>(record)];
    const std::wstring description = overstep->GetDescription();
    // Zero counts as not set here and for the orientation below; it is only logged, and the viewer
    // still opens.
    if (overstep->GetMoveDirection() == 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Для отступления " << description << L" не указано направление движения";
    if (overstep->GetCarOrientation() == 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Для отступления " << description << L" не указана ориентация вагона";

    const std::wstring title = L"Отступление: " + description;
    if (mode == UNDER_CAR_CAMERA)
        ShowUnderCarImage(overstep, title);
    else
        ShowGapImages(overstep, title);
    return true;
}

void VLiveOvrList::ShowUnderCarImage(const boost::shared_ptr<VBasicOverstep>& overstep, const std::wstring& title)
{
    // Stays null if the constructor throws, and the dialog is then opened with that null source.
    std::shared_ptr<VImageSource> source;
    try
    {
        source = std::make_shared<VImageSourcePPR>(overstep, PPR_PICTURE);
    }
    catch (...)
    {
        LogSourceFailure();
    }
    VImageViewDialog dialog(this, source, true, true, title);
    dialog.ShowModal();
}

void VLiveOvrList::ShowGapImages(const boost::shared_ptr<VBasicOverstep>& overstep, const std::wstring& title)
{
    const auto dpp = static_cast<std::int32_t>(overstep->GetDpp());
    std::shared_ptr<VImageSource> left;
    std::shared_ptr<VImageSource> right;
    try
    {
        // Both sources differ only in the side, -1 for left and 1 for right. If the left one
        // throws, the right one is not tried; if only the right one throws, the left picture is
        // kept.
        left = std::make_shared<VImageSourceZazorLive>(overstep->GetMoveDirection(), overstep->GetCarOrientation(),
                                                       -1, dpp);
        right = std::make_shared<VImageSourceZazorLive>(overstep->GetMoveDirection(),
                                                        overstep->GetCarOrientation(), 1, dpp);
    }
    catch (...)
    {
        LogSourceFailure();
    }
    const std::vector<std::wstring> lines = MakeOverstepCameraLines(*overstep);
    VDualImageViewDialog dialog(this, title, left, right, lines, lines);
    dialog.ShowModal();
}

VLiveOvrsDialog::VLiveOvrsDialog(wxWindow* parent, const std::wstring& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(600, INITIAL_HEIGHT),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER)
{
    // The dialog is the parent and destroys both lists, so the member pointers do not own them.
    firstList = new VLiveOvrList(this, wxID_ANY);
    secondList = new VLiveOvrList(this, wxID_ANY);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Equal proportions split the width evenly between the lists when the dialog is resized.
    lists->Add(firstList, 1, wxEXPAND | wxALL, 1);
    lists->Add(secondList, 1, wxEXPAND | wxALL, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(lists, 1, wxEXPAND);
    AddCloseButton(*this, *this, *sizer);
    SetSizer(sizer);
    // The lists' widths decide the width; fitted in height too, the lists would be a few rows tall.
    SetSize(sizer->ComputeFittingWindowSize(this).GetWidth(), INITIAL_HEIGHT);
}
