#pragma once

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/tripfiles/filetree.h"

#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <array>
#include <memory>
#include <string>

class VDataSet;
class VDrawingFrame;
class VIBDatabase;
class wxButton;
class wxWindowDestroyEvent;
class wxTreeCtrl;

// The window of one trip file: its description as a tree, and the commands that work on the
// file beside it. Shown modally; afterwards the opener reads whether the file or the database
// changed.
class VFileInfoDialog : public wxDialog
{
public:
    enum
    {
        ID_SAVE_REPORT = 0,
        ID_REREAD,
        ID_CORRECT_TRAIL,
        ID_RECOUNT,
        ID_COPY_PARAMETERS,
        ID_CORRECT_OVERSTEPS,
        ID_CORRECT_GAPS,
        ID_CORRECT_MARKS,
        ID_IMPORT_MEASUREMENTS,
        ID_AVIKON,
        ID_CAMERAS,
        ID_CHARTS,
        ID_COMPLEX_JOINTS,
        ID_DATABASE,
        ID_MEASUREMENT_STATEMENTS,
        ID_OVERSTEP_STATEMENTS,
        ID_CURVE_STATEMENTS,
        ID_JOINT_STATEMENTS,
        ID_OTHER_STATEMENTS,
        BUTTON_COUNT
    };

    // Reads the file at once; a file that cannot be read leaves the constructor. The folders give
    // the reports' folder and the chart layouts.
    VFileInfoDialog(wxWindow* parent, const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                    const VTripProgressFactory& newProgress = NewProgressWindow,
                    const VProgramFolders& folders = VProgramFolders::Instance());

    // Rebuilds the description and the command states from the file.
    void ReadFile(const VFileName& file);

    bool IsFileChanged() const { return fileChanged; }
    bool IsDatabaseChanged() const { return databaseChanged; }
    bool IsStationTrail() const { return description.isStationTrail; }
    const VFileName& GetFileName() const { return fileName; }
    const VFileTree& GetDescription() const { return description; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    wxTreeCtrl* GetTree() const { return tree; }
    // The button of an id above, or "ОК" for wxID_OK.
    wxButton* GetButton(int id) const;
    VDrawingFrame* GetChartWindow() const { return chartWindow; }
    const std::wstring& GetLastChartName() const { return lastChartName; }
    const std::wstring& GetLastChartGroup() const { return lastChartGroup; }

private:
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void RunCommand(int id);
    void OpenDataSet();
    // The chart window closed: the file is read again, since the chart may have saved changes.
    void OnChartClose(wxWindowDestroyEvent& event);

    void Reread();
    void SetFileTitle();
    void CorrectTrail();
    void SaveReport();
    void ImportMeasurements();
    void ShowAvikon();
    void ShowCameras();
    void ShowCharts();
    void EnterIntoDatabase();
    void ShowStatementMenu(int id);

    bool fileChanged = false;
    bool databaseChanged = false;
    VFileTree description;
    std::wstring lastChartGroup = L"Обработка файла";
    std::wstring lastChartName = L"Разметка кривых";
    VDrawingFrame* chartWindow = nullptr;
    boost::shared_ptr<VDataSet> dataSet;
    wxTreeCtrl* tree = nullptr;
    wxButton* okButton = nullptr;
    std::array<wxButton*, BUTTON_COUNT> buttons{};
    VFileName fileName;
    std::shared_ptr<VIBDatabase> database;
    VTripProgressFactory newProgress;
    const VProgramFolders& folders;
};
