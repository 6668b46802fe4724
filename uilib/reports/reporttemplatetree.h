#pragma once

// The tree in which the user picks report templates: every XML template of a main and a user
// folder, grouped by the template's group under a hidden root. A click on a report's check box
// ticks or unticks it and selects it; a click on its text only selects it; a group row is never
// selected, its icon opens and closes it. The ticked templates are the ones that run, the
// selected one is the one whose parameters are shown. The tree shares its templates with whoever
// asks for them. GUI thread only.

#include "uilib/trees/tree.h"

#include <wx/string.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VXMLReportBuilder;
class wxConfigBase;

using VReportTemplatePtr = std::shared_ptr<VXMLReportBuilder>;

// The order of template lists: by group, then by name, each compared by UTF-16 code units with no
// locale and no case folding, a proper prefix first. Short name, order and path play no part.
struct VReportTemplateLess
{
    bool operator()(const VReportTemplatePtr& a, const VReportTemplatePtr& b) const;
};

// Whether a list of the kind shows the template: the empty kind shows all, any other when the
// template's filter text holds it, case aside.
bool PassesTemplateFilter(const VXMLReportBuilder& report, const std::wstring& filter);

// Every "*.xml" file under the user folder, then under the main (shipped) folder, sub-folders and
// hidden files included, loaded with the flag and sorted by VReportTemplateLess. The user's form
// wins: a shipped form whose name a user's form has is left out (and logged). A missing folder
// adds nothing; a file that does not load is logged as an error and left out.
std::deque<VReportTemplatePtr> LoadReportTemplates(const std::wstring& mainFolder, const std::wstring& userFolder,
                                                   bool protect);

// The data of a report item: its template, shared, and whether it is ticked.
class VTreeItemReport : public wxTreeItemData
{
public:
    explicit VTreeItemReport(VReportTemplatePtr report) : report(std::move(report)) {}
    const VReportTemplatePtr& GetTemplate() const { return report; }
    bool IsChecked() const { return checked; }
    void SetChecked(bool value) { checked = value; }

private:
    VReportTemplatePtr report;
    bool checked = false;
};

class VReportTemplateTree : public VTree
{
public:
    // The places of the pictures in the tree's image list.
    enum VImage
    {
        IMAGE_COLLAPSED = 0,
        IMAGE_EXPANDED = 1,
        IMAGE_INACTIVE = 2,
        IMAGE_UNCHECKED = 3,
        IMAGE_CHECKED = 4,
    };

    VReportTemplateTree(wxWindow* parent, wxWindowID id);

    // Refills the tree from the folders with the templates that pass the filter (the kind text);
    // protect is given to every template (the signature mark of its reports). The ticks and the
    // selection go; the selected template stays until another report is selected.
    void LoadTemplates(const wxString& mainFolder, const wxString& userFolder, const wxString& filter, int protect);
    // Adds the template's report item under its group, making the group when it is new, and logs
    // a name or short name met before as an error (the template is added all the same).
    void AddTemplate(const VReportTemplatePtr& report);

    // Every template of the last load, those the filter keeps out included, in list order.
    const std::deque<VReportTemplatePtr>& GetTemplates() const { return templates; }
    // The template of the report selected last; empty until one is selected.
    VReportTemplatePtr GetSelectedTemplate() const { return selectedTemplate; }
    // Whether an item of any level below the hidden root is selected.
    bool HasSelection() const;
    // Selects the item that a GetTreeItemPath text names, only when every component is found
    // exactly and the item is not the root; nothing else changes, visibility included.
    void SelectPath(const std::wstring& path);
    // The ticked templates, groups top to bottom and reports top to bottom within a group.
    std::vector<VReportTemplatePtr> GetCheckedTemplates() const;
    bool HasCheckedTemplates() const;

    // The saved choice of the ticked templates (savedchoice.h).
    wxString GetCheckedText() const;
    // Collapses every group and unticks every report, then ticks the reports that the text names
    // and expands their groups; what it cannot find is logged as a warning. True when something
    // was ticked.
    bool RestoreChecked(const wxString& text);
    // Every shown template's parameter values from and into their settings groups.
    void LoadParameterValues(wxConfigBase& config);
    void SaveParameterValues(wxConfigBase& config) const;

    // Ticks or unticks a report item, with its picture.
    void SetChecked(const wxTreeItemId& item, bool checked);
    bool IsChecked(const wxTreeItemId& item) const;
    // The group items top to bottom, and the report items of a group top to bottom.
    std::vector<wxTreeItemId> GetGroupItems() const;
    std::vector<wxTreeItemId> GetReportItems(const wxTreeItemId& group) const;

protected:
    // Items without data (groups) compare by their texts; two reports by their templates' order,
    // then by their texts.
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnSelChanging(wxTreeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnItemExpanded(wxTreeEvent& event);
    void OnItemCollapsed(wxTreeEvent& event);
    void SetItemPicture(const wxTreeItemId& item, int image);
    VTreeItemReport* ReportData(const wxTreeItemId& item) const;
    // The templates of all report items in tree order.
    std::vector<VReportTemplatePtr> ShownTemplates() const;

    wxString mainFolder;
    wxString userFolder;
    std::deque<VReportTemplatePtr> templates;
    VReportTemplatePtr selectedTemplate;
    std::set<std::wstring> names;
    std::set<std::wstring> shortNames;
};
