#pragma once

// The tree of one chart layout while the graph setup dialog edits it: the layout as the root,
// each area as a child in list order, each graph of an area as a grandchild in list order. Items
// carry the index of their entry, so the dialog finds which area or graph an item stands for.
// GUI thread only.

#include <wx/treectrl.h>

#include <string>

class VChartLayout;

class VGraphicsTree : public wxTreeCtrl
{
public:
    // The index of an area item's area in the layout's area list.
    class VAreaItemData : public wxTreeItemData
    {
    public:
        explicit VAreaItemData(int index) : index(index) {}
        int GetIndex() const { return index; }

    private:
        int index;
    };

    // The index of a graph or tool item's entry in its area's axes, graphs and tools counted
    // apart.
    class VGraphicsItemData : public wxTreeItemData
    {
    public:
        VGraphicsItemData(int index, bool graph) : index(index), graph(graph) {}
        int GetIndex() const { return index; }
        bool IsGraph() const { return graph; }

    private:
        int index;
        bool graph;
    };

    // The root item shows the layout's name; the areas come with Fill. The layout must outlive
    // the tree.
    VGraphicsTree(wxWindow* parent, VChartLayout* layout, wxWindowID id = wxID_ANY);

    // Shows the areas and graphs of the layout as it is now, replacing the items below the root,
    // and expands the root.
    void Fill();

    // Parent steps from the item up to the root: 0 the root, 1 an area, 2 a graph.
    int GetItemDepth(const wxTreeItemId& item) const;
    // An area item's place among the areas; a graph item's place among the siblings of its kind
    // (graphs or tools); -1 for the root and anything deeper.
    int GetItemIndex(const wxTreeItemId& item) const;
    // Whether the selected item of depth 2 stands for a graph (not a tool).
    bool IsGraphSelected() const;
    // The selected item, when there is one, gets the text as its label.
    void RelabelSelected(const std::wstring& text);

private:
    VChartLayout* layout;
    wxTreeItemId root;
};
