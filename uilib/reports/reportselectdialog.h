#pragma once

// The dialog in which the user ticks report or export templates in a tree, sets the selected
// template's parameters in a grid beside it and starts the ticked ones ("Выполнить", enabled only
// while something is ticked). It forwards the saved choice and the parameter values to the tree;
// the caller restores them before the modal run and saves them after wxID_OK only, so that
// "Закрыть" leaves them as they were. GUI thread only.

#include <wx/dialog.h>

#include <memory>
#include <vector>

class VIBDatabase;
class VReportParametersGrid;
class VReportTemplateTree;
class VXMLReportBuilder;
class wxConfigBase;
class wxSplitterWindow;
class wxTreeEvent;
class wxUpdateUIEvent;

class VReportSelectDialog : public wxDialog
{
public:
    enum VControlId
    {
        ID_TEMPLATE_TREE = 2201,
        ID_PARAMETERS_GRID = 2202,
    };

    // Fills the tree from both folders with the kind text ("main" for reports, "export" for
    // exports) and the signature flag; the database answers the parameters' value lists.
    VReportSelectDialog(wxWindow* parent, const wxString& title, const wxString& mainFolder,
                        const wxString& userFolder, std::shared_ptr<VIBDatabase> database, const wxString& kind,
                        int protect);

    // The ticked templates in tree order.
    std::vector<std::shared_ptr<VXMLReportBuilder>> GetSelection() const;
    wxString GetCheckedText() const;
    bool RestoreChecked(const wxString& text);
    void LoadParameters(wxConfigBase& config);
    void SaveParameters(wxConfigBase& config) const;

    VReportTemplateTree* GetTree() const { return tree; }
    VReportParametersGrid* GetGrid() const { return grid; }
    wxSplitterWindow* GetSplitter() const { return splitter; }

private:
    void OnTemplateSelected(wxTreeEvent& event);
    void OnUpdateRun(wxUpdateUIEvent& event);

    wxSplitterWindow* splitter = nullptr;
    VReportTemplateTree* tree = nullptr;
    VReportParametersGrid* grid = nullptr;
    std::shared_ptr<VIBDatabase> database;
};
