#pragma once

// The speed-restriction export dialog of the live program: one row per export record of the ride,
// in the order the oversteps were found, with the record's state; "Экспорт" sends the selected
// records (VLiveLimExportUpload) and shows each one's outcome in its row. The main frame owns the
// one dialog for the whole run, shows it modelessly and empties it when a ride starts; its
// "Закрыть" and Escape hide it.

#include "live/limexport/limexportrecord.h"
#include "live/limexport/limexportupload.h"
#include "live/windows/livedialog.h"

#include <string>
#include <vector>

class VLiveListCtrl;
class wxButton;

class VLiveLimExportDialog : public VLiveDialog
{
public:
    enum
    {
        ID_EXPORT = 501
    };
    enum
    {
        COLUMN_WAY,
        COLUMN_DESCRIPTION,
        COLUMN_TIME,
        COLUMN_LATITUDE,
        COLUMN_LONGITUDE,
        COLUMN_STATE
    };

    explicit VLiveLimExportDialog(wxWindow* parent);
    ~VLiveLimExportDialog() override;

    // Keeps a copy of the record and shows it in a new last row.
    void AddRecord(const VLiveLimExportRecord& record);
    // Forgets every record and row, for a new ride; the files written stay.
    void Clear();
    // The folder of the export log: the route fragment's output folder.
    void SetFolder(const std::wstring& folder) { logFolder = folder; }
    const std::wstring& GetFolder() const { return logFolder; }

    // Exports the record with the targets as the options give them now.
    void ExportRecord(VLiveLimExportRecord& record);

    const std::vector<VLiveLimExportRecord>& GetRecords() const { return records; }
    VLiveListCtrl* GetList() const { return list; }

private:
    void AppendRow(const VLiveLimExportRecord& record);
    // Shows the state of records[row] in its row at once, so that a batch shows its progress.
    void RefreshState(long row);
    void OnExport(wxCommandEvent& event);

    // Element i belongs to row i.
    std::vector<VLiveLimExportRecord> records;
    VLiveListCtrl* list = nullptr;
    wxButton* exportButton = nullptr;
    std::wstring logFolder;
    // The batch flags of the press in progress.
    VLiveLimExportUpload upload;

    wxDECLARE_EVENT_TABLE();
};
