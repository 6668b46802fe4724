/*
 * Shows export records in a list and sends the selected ones on request. The records vector and
 * the list rows run in parallel, so a row number is also the index of its record; AddRecord and
 * Clear change both sides together. An export runs inside the button handler, which writes each
 * record's state into its row before and after sending it. VLiveLimExportUpload does the sending
 * and remembers between records what to skip.
 */
#include "live/limexport/limexportdialog.h"

#include "baselib/text/classicformat.h"
#include "calclib/oversteps/basicoverstep.h"
#include "live/windows/livelistctrl.h"
#include "uilib/dialogs/toolwindow.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace
{

struct VColumn
{
    const wchar_t* header;
    int width;
};

// The order must follow the COLUMN_ values of the class: the constructor inserts by position here,
// while AppendRow and RefreshState write by those values.
constexpr VColumn COLUMNS[] = {
    {L"путь", 100}, {L"описание", 400}, {L"время", 200}, {L"широта", 100}, {L"долгота", 100}, {L"статус", 200},
};

const wxSize LIST_MIN_SIZE(1150, 750);

std::wstring DegreesText(double degrees)
{
    return (ClassicFormat(L"%.6f") % degrees).str();
}

} // namespace

wxBEGIN_EVENT_TABLE(VLiveLimExportDialog, VLiveDialog)
    EVT_BUTTON(VLiveLimExportDialog::ID_EXPORT, VLiveLimExportDialog::OnExport)
wxEND_EVENT_TABLE()

VLiveLimExportDialog::VLiveLimExportDialog(wxWindow* parent)
    : VLiveDialog(parent, wxID_ANY, L"Экспорт ограничений скорости",
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    exportButton = new wxButton(this, ID_EXPORT, L"Экспорт");
    buttons->Add(exportButton, 0, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);

    list = new VLiveListCtrl(this, wxID_ANY);
    list->SetSingleStyle(wxLC_HRULES);
    list->SetSingleStyle(wxLC_VRULES);
    for (int column = 0; column < int(std::size(COLUMNS)); ++column)
        list->InsertColumn(column, COLUMNS[column].header, wxLIST_FORMAT_LEFT, COLUMNS[column].width);
    list->SetMinSize(LIST_MIN_SIZE);
    sizer->Add(list, 1, wxEXPAND);
    AddCloseButton(*this, *this, *sizer);
    FitToSizer(sizer);
    sizer->SetSizeHints(this);
}

VLiveLimExportDialog::~VLiveLimExportDialog() = default;

void VLiveLimExportDialog::AddRecord(const VLiveLimExportRecord& record)
{
    records.push_back(record);
    AppendRow(record);
}

void VLiveLimExportDialog::AppendRow(const VLiveLimExportRecord& record)
{
    const long row = list->AppendRow(record.GetWayText(), std::uint32_t(record.number));
    // Without a row there is no valid index for the cells below.
    if (row < 0)
        return;
    list->SetItem(row, COLUMN_DESCRIPTION, record.overstep->GetDescription());
    list->SetItem(row, COLUMN_TIME, record.created.ToWString(2));
    list->SetItem(row, COLUMN_LATITUDE, DegreesText(record.latitude));
    list->SetItem(row, COLUMN_LONGITUDE, DegreesText(record.longitude));
    list->SetItem(row, COLUMN_STATE, record.GetStateText());
}

void VLiveLimExportDialog::Clear()
{
    records.clear();
    list->DeleteAllItems();
}

void VLiveLimExportDialog::ExportRecord(VLiveLimExportRecord& record)
{
    // The targets are read for each record, so an option changed between two records applies to
    // the later one.
    upload.ExportRecord(record, logFolder, VLimExportTargets::Read());
}

void VLiveLimExportDialog::RefreshState(long row)
{
    list->SetItem(row, COLUMN_STATE, records[std::size_t(row)].GetStateText());
    list->RefreshItem(row);
    // The handler keeps the event loop busy until the batch ends; without this call the repaint
    // would wait until then.
    list->Update();
}

void VLiveLimExportDialog::OnExport(wxCommandEvent&)
{
    // Skip flags left by an earlier press are dropped, so every press tries both receivers again.
    upload.StartBatch();
    std::vector<long> selected;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        // Guards the indexing below against a row that has no record.
        if (std::size_t(row) < records.size())
            selected.push_back(row);
    }
    for (const long row : selected)
    {
        // A reference, so that the new state stays in the vector, where RefreshState reads it.
        VLiveLimExportRecord& record = records[std::size_t(row)];
        record.state = LIM_EXPORT_RUNNING;
        RefreshState(row);
        ExportRecord(record);
        RefreshState(row);
    }
}
