#pragma once

// The output of one statement of a trip file: the file it goes to, the separator and the options.
// Kinds 1 (measurement table) and 2 (mean and deviation table) are written by the dialog itself
// when the user saves; the other kinds are written by the caller afterwards, through the writer
// operations here or code of its own, and every caller then passes its error text (empty when it
// wrote nothing itself or succeeded) to CheckBuildError. The range and step texts are checked
// before the dialog closes; a statement that cannot be written leaves the old file as it was.

#include "uilib/importexport/statementtables.h"

#include "calclib/trips/tripprogress.h"

#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxRadioBox;
class wxRadioButton;
class wxTextCtrl;

class VSaveTableDialog : public wxDialog
{
public:
    enum
    {
        ID_THINNING_NONE = 101,
        ID_THINNING_BY_FRAMES = 102,
        ID_THINNING_BY_LENGTH = 103,
        ID_SELECT_ALL = 104,
        ID_SYSTEM_FORMAT = 105,
        ID_OPEN_AFTER = 106,
        ID_CORRUPT_AS_NUMBERS = 108,
    };
    enum
    {
        KIND_MEASUREMENTS = 1,
        KIND_MEAN_SD = 2,
        KIND_CSV = 5,
        KIND_FILE = 6,
    };

    // The dialog opens the trip into a data set of its own, which goes with it.
    VSaveTableDialog(wxWindow* parent, int kind, const VFileName& trip, const std::wstring& defaultName,
                     const std::shared_ptr<VIBDatabase>& database);
    // The dialog works on the caller's data set, which stays with its owner.
    VSaveTableDialog(wxWindow* parent, int kind, const VFileName& trip, const boost::shared_ptr<VDataSet>& dataSet,
                     const std::wstring& defaultName, const std::shared_ptr<VIBDatabase>& database);

    // The maker of the dialog's progress windows (the trip's preparation, its own tables):
    // NewProgressWindow, which the programs keep; an empty factory puts it back.
    static void SetProgressFactory(VTripProgressFactory factory);

    const std::wstring& GetOutputPath() const { return outputPath; }
    // The locale's list separator, or "," when the user cleared the system format (kinds 1, 2, 5).
    const std::wstring& GetSeparator() const { return separator; }
    // A non-empty text is shown under "Ошибка при построении отчета", logged, and gives false. An
    // empty one opens the written file with the program's open command when "Открыть после
    // записи" was ticked, and gives true; after the dialog's own table failed it gives false and
    // opens nothing.
    bool CheckBuildError(const std::wstring& error);

    // The writer operations of VStatementWriter over the dialog's data set, output path and
    // separator.
    std::wstring WriteAprinfoDump(const VFileName& trip);
    std::wstring WriteAprinfoReport(const VFileName& trip);
    std::wstring WriteCurveMarks(const VFileName& trip);
    std::wstring WriteWayMarkers(const VFileName& trip);
    std::wstring WriteMeanSdStatement(const VFileName& trip, int mode);
    std::wstring WriteCoordinates(const VFileName& trip);
    std::wstring WriteProfileMarks(const VFileName& trip);
    std::wstring WriteStatistics(const VFileName& trip);
    std::wstring WriteZeroLine(const VFileName& trip, std::int32_t code);

    // The controls, for the window tests; those of other kinds are null.
    wxCheckBox* GetSystemFormatBox() const { return systemFormat; }
    wxCheckBox* GetCorruptAsNumbersBox() const { return corruptAsNumbers; }
    wxCheckBox* GetOpenAfterBox() const { return openAfter; }
    wxCheckBox* GetSelectAllBox() const { return selectAll; }
    wxCheckListBox* GetParameterList() const { return parameters; }
    wxTextCtrl* GetOutputText() const { return output; }
    wxButton* GetBrowseButton() const { return browse; }
    wxTextCtrl* GetRangeText(int i) const { return range[i]; }
    wxTextCtrl* GetFrameStepText() const { return frameStep; }
    wxTextCtrl* GetLengthStepText() const { return lengthStep; }
    wxRadioBox* GetSidewayBox() const { return sideways; }
    wxRadioBox* GetUnitBox() const { return unit; }

private:
    void BuildWindow();
    void PrepareTrip();
    void FillParameterList();

    void OnThinningNone(wxCommandEvent& event);
    void OnThinningByFrames(wxCommandEvent& event);
    void OnThinningByLength(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnListCheck(wxCommandEvent& event);
    void OnChooseFile(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);

    // The kind's own table, after the choices were read; empty on success.
    std::wstring WriteOwnTable(const VWaySection& section, const VThinning& thinning);

    const int kind;
    VFileName trip;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
    std::wstring defaultName;
    std::wstring outputPath;
    std::wstring separator;
    bool openAfterWriting = true;
    // Set when the dialog's own table could not be written.
    bool ownTableFailed = false;
    // The parameter code of each item of a measurement table's list, by position: titles need
    // not be unique.
    std::vector<std::int32_t> codes;

    wxCheckBox* systemFormat = nullptr;
    wxCheckBox* corruptAsNumbers = nullptr;
    wxCheckBox* openAfter = nullptr;
    wxCheckBox* selectAll = nullptr;
    wxCheckListBox* parameters = nullptr;
    wxTextCtrl* output = nullptr;
    wxButton* browse = nullptr;
    wxTextCtrl* range[4] = {};
    wxRadioButton* thinningNone = nullptr;
    wxRadioButton* thinningByFrames = nullptr;
    wxRadioButton* thinningByLength = nullptr;
    wxTextCtrl* frameStep = nullptr;
    wxTextCtrl* lengthStep = nullptr;
    wxRadioBox* sideways = nullptr;
    wxRadioBox* unit = nullptr;
};
