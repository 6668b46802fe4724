/*
 * Shows the joint gaps of a ride as rows and opens the camera pictures of a chosen joint. A
 * measured gap goes through the pairing first, and only a finished record, or one still waiting
 * when the ride ends or a separator is added, reaches AddRecord and gets a row. Rows and records
 * are counted apart because separators take up rows, so rowRecords leads from a row to its record.
 * Clear must empty all of these together.
 */
#include "live/windows/livezazorlist.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/imagesource/imagesourcezazorlive.h"
#include "uilib/imageview/dualimageviewdialog.h"
#include "uilib/messages/messagebox.h"

#include <wx/listctrl.h>

#include <exception>
#include <memory>
#include <string>

namespace {

// A camera that cannot be reached leaves its side empty; the other side is still asked for.
std::shared_ptr<VImageSource> OpenGapCamera(const VLiveGapRecord& record, int side)
{
    const wchar_t* failure = side < 0 ? L"Ошибка при получении изображения подвагонной камеры (левая нить)."
                                      : L"Ошибка при получении изображения подвагонной камеры (правая нить).";
    try
    {
        // The source's constructor may throw; the failure is logged and the function ends with
        // null, so one camera's error does not stop the window from opening.
        return std::make_shared<VImageSourceZazorLive>(record.moveDirection, record.carOrientation, side,
                                                       static_cast<std::int32_t>(record.dpp));
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure << L" " << Utf8ToWString(error.what());
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure;
    }
    return nullptr;
}

// The gap of the side's rail (-1 when it has none) and where the joint is.
std::vector<std::wstring> GapCaptions(float gap, const wchar_t* railPattern, const VWayCoord& coord)
{
    return {(ClassicFormat(L"Зазор: %1% мм") % gap).str(),
            (ClassicFormat(railPattern) % WayCoordToString(coord)).str()};
}

} // namespace

VLiveZazorList::VLiveZazorList(wxWindow* parent, wxWindowID id) : VLiveListCtrl(parent, id)
{
    // The columns must stand in the order of the six texts from GapRowTexts, which AddRow writes
    // by index.
    const struct
    {
        const wchar_t* header;
        int width;
    } columns[] = {{L"км", 50},          {L"м", 50},       {L"левый (мм)", 100},
                   {L"правый (мм)", 120}, {L"шаг (м)", 100}, {L"ДПП", 100}};
    for (const auto& column : columns)
        AppendColumn(column.header, wxLIST_FORMAT_RIGHT, column.width);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &VLiveZazorList::OnItemActivated, this);
}

void VLiveZazorList::AddGap(const VLiveZazor& gap)
{
    // Nothing is returned while the gap waits for its partner, so a call may add no row.
    if (const std::optional<VLiveGapRecord> finished = pairing.Add(gap))
        AddRecord(*finished);
}

long VLiveZazorList::AddSeparator()
{
    // Comes before the separator, so that the waiting gap's row stands above the line, with its
    // own ride.
    EndRide();
    return VLiveListCtrl::AddSeparator();
}

void VLiveZazorList::EndRide()
{
    if (const std::optional<VLiveGapRecord> pending = pairing.TakePending())
        AddRecord(*pending);
}

void VLiveZazorList::Clear()
{
    DeleteAllItems();
    records.clear();
    rowRecords.clear();
    // Without this a gap left waiting could be shown among the joints of the new ride.
    pairing.Clear();
}

int VLiveZazorList::GetRecordIndex(long row) const
{
    // The size check also covers a separator in the last row, which has no entry in rowRecords
    // until the next record is added.
    if (row < 0 || static_cast<std::size_t>(row) >= rowRecords.size())
        return -1;
    return rowRecords[static_cast<std::size_t>(row)];
}

void VLiveZazorList::AddRecord(const VLiveGapRecord& record)
{
    // Stored before its row is made, as AddRow reads the record and the one before it by index.
    records.push_back(record);
    AddRow(records.size() - 1);
}

void VLiveZazorList::AddRow(std::size_t index)
{
    const VLiveGapRecord& record = records[index];
    const std::array<std::wstring, 6> texts = GapRowTexts(record, index > 0 ? &records[index - 1] : nullptr);
    const long row = AppendRow(texts[0], static_cast<std::uint32_t>(record.wayCoord.km));
    // Rows appended past the list's own operations (a separator added through the base) have no
    // record.
    rowRecords.resize(static_cast<std::size_t>(row), -1);
    // With records in rows 0 and 1 and a separator in row 2, the next record gets row 3: the
    // resize puts -1 at 2, and this line puts record index 2 at 3.
    rowRecords.push_back(static_cast<int>(index));
    for (int column = 1; column < static_cast<int>(texts.size()); ++column)
        SetItem(row, column, texts[column]);
    ColourRow(row);
    EnsureNewRowVisible(row);
}

void VLiveZazorList::OnItemActivated(wxListEvent&)
{
    // With no row selected GetNextItem gives -1, which GetRecordIndex passes on as -1.
    const int index = GetRecordIndex(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    if (index < 0)
    {
        ShowMessageBox(L"Неверный индекс зазора", L"Отступление", wxOK, this);
        return;
    }
    // A copy, not a reference: ShowModal runs an event loop, in which a new gap or Clear could
    // change the vector under an open dialog.
    const VLiveGapRecord record = records[static_cast<std::size_t>(index)];
    const std::wstring point = Utf8ToWString(ClassicNumberText(record.absCoord));
    // A missing direction or orientation is only logged; the pictures are still asked for.
    if (record.moveDirection == 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Для зазора в точке " << point << L" не указано направление движения";
    if (record.carOrientation == 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Для зазора в точке " << point << L" не указана ориентация вагона";
    const std::shared_ptr<VImageSource> left = OpenGapCamera(record, -1);
    const std::shared_ptr<VImageSource> right = OpenGapCamera(record, 1);
    VDualImageViewDialog view(GetParent()->GetParent(), L"Зазор: " + record.GetTitle(), left, right,
                              GapCaptions(record.left, L"Левая нить. %1%", record.wayCoord),
                              GapCaptions(record.right, L"Правая нить. %1%", record.wayCoord));
    view.ShowFrame();
    view.ShowModal();
}
