#pragma once

// The tree of one chart layout while the graph setup dialog edits it: the layout as the root,
// each area as a child in list order, each graph of an area as a grandchild in list order. Items
// carry the index of their entry, so the dialog finds which area or graph an item stands for.
// The context menu and the Delete and Insert keys add and delete areas and graphs in the layout
// and in the tree together: after every command each area item carries its area's position in
// the layout and each graph item its graph's position in its area. The deletions ask first; the
// questions, messages and the number entry go through the replaceable box functions.
// GUI thread only.

#include <wx/treectrl.h>

#include <memory>
#include <string>

class VChartLayout;
class wxMenu;

// The entries of the context menu.
enum VGraphicsTreeCommand
{
    ID_ADD_AREA = 1,
    ID_ADD_EMPTY_AREAS = 2,
    ID_DELETE_AREA = 4,
    ID_DELETE_ALL_AREAS = 5,
    ID_ADD_GRAPH = 6,
    ID_DELETE_GRAPH = 8,
};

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
    ~VGraphicsTree() override;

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

    // An area "Область" after the selected area, or at the end with the root or nothing
    // selected; it starts where the area before it ends and has the whole height. The selection
    // stays.
    void AddArea();
    // Asks for a number of areas and adds them at the end, sharing the height left below the last
    // area. True when areas were added or the number was 0; false after a message (no height
    // left, not a whole non-negative number) or Cancel.
    bool AddEmptyAreas();
    // A graph "График" at the end of the selected area, or of the selected graph's area.
    void AddGraph();
    // Ask, then delete; the item before the deleted one is selected, else its parent.
    void DeleteArea();
    void DeleteAllAreas();
    void DeleteGraph();

    // Selects the item at the point (client pixels), when there is one, and sets the context menu
    // for it: an area offers the area commands and "Добавить график", a graph the graph
    // commands, the root or empty space adding areas and, with areas, deleting them all. False
    // for an item below a graph, which keeps the menu as it was.
    bool PrepareContextMenu(const wxPoint& point);
    wxMenu* GetContextMenu() const { return contextMenu.get(); }

private:
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);

    // The area items carry their positions among the root's children.
    void RenumberAreas();
    // The graph (or tool) items of the area item carry their positions among their kind.
    void RenumberEntries(const wxTreeItemId& areaItem, bool graph);
    int GetAreaIndex(const wxTreeItemId& areaItem) const;
    bool AskDelete(const std::wstring& question);

    wxTreeItemId root;
    std::unique_ptr<wxMenu> contextMenu;
    VChartLayout* layout;

    wxDECLARE_EVENT_TABLE();
};
