#pragma once

// The list of the chart layouts of the program's and the user's graphics folders that a trip
// chart can be built from, grouped by their groups and restricted to the layouts whose filter
// holds the tree's word (the graph selection dialog shows it, "main" or "station"). Each layout
// item keeps its layout loaded in a trip chart, handed on when the user picks it. A file that
// cannot be read is logged and left out, so one broken layout never hides the others. Items are
// ordered by their texts code unit by code unit. GUI thread only.

#include "t6flib/files/programfolders.h"

#include "uilib/trees/tree.h"

#include <wx/treectrl.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

class VParameterDrawing;

// The layout behind an item of the list: its chart with the layout loaded and its file.
class VTreeItemGraph : public wxTreeItemData
{
public:
    VTreeItemGraph(std::shared_ptr<VParameterDrawing> drawing, std::wstring path)
        : drawing(std::move(drawing)), path(std::move(path))
    {
    }
    const std::shared_ptr<VParameterDrawing>& GetDrawing() const { return drawing; }
    const std::wstring& GetPath() const { return path; }

private:
    std::shared_ptr<VParameterDrawing> drawing;
    std::wstring path;
};

// The images of the items.
enum VGraphTreeImage
{
    GROUP_IMAGE = 0,
    PROGRAM_LAYOUT_IMAGE = 1,
    USER_LAYOUT_IMAGE = 2,
};

class VGraphTreeCtrl : public VTree
{
public:
    // Lists the layouts of the folders' graphics folders whose filter holds the word.
    VGraphTreeCtrl(wxWindow* parent, const std::wstring& filter,
                   const VProgramFolders& folders = VProgramFolders::Instance());
    ~VGraphTreeCtrl() override;

    // The hidden root "Графики", one item per group, under it the layouts of that group: first
    // those of the program's graphics folder (with its sub-folders), then those of the user's
    // graphics folder. Two layouts of one name are both listed and the second is logged.
    void LoadGraphs();
    // Lists the folders' layouts anew.
    void Update() override;
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

    // Selects and shows the layout of that group and name (texts exactly equal), when listed.
    void SelectGraph(const std::wstring& group, const std::wstring& name);

    // The graph setup dialog for a new layout, or for the selected layout's file; after OK the
    // list is read anew and the layout saved selected.
    void NewGraph();
    void EditGraph();

    const std::wstring& GetFilter() const { return filter; }
    const VProgramFolders& GetFolders() const { return folders; }

private:
    void LoadFolder(const VFileName& folder, int image);
    void LoadFile(const std::wstring& path, int image);
    wxTreeItemId FindOrAddGroup(const std::wstring& group);
    void RunSetupDialog(const std::wstring& path);
    void OnSelChanging(wxTreeEvent& event);

    std::wstring filter;
    std::set<std::wstring> namesShown;
    // The names of the user's layouts, which the shipped ones of those names give way to.
    std::set<std::wstring> userNames;
    VProgramFolders folders;

    wxDECLARE_EVENT_TABLE();
};

// Whether a layout item is selected.
bool HasSelectedGraph(const wxTreeCtrl& tree);
// The chart of the selected layout item; null when none is selected.
std::shared_ptr<VParameterDrawing> GetSelectedGraph(const wxTreeCtrl& tree);
// The file of the selected layout item; empty when none is selected.
std::wstring GetSelectedGraphPath(const wxTreeCtrl& tree);
