#pragma once

// The bases of the database trees: VTree (a root item only) and VDualTree (a root with two fixed
// children), both with the same key, size and focus handlers, and the functions every tree uses
// to tell an item's level and to name the selected item by a path of texts. The trees give
// their way selections through GetWaySelection: GetSelection is wxTreeCtrl's selected item. GUI
// thread only.

#include <wx/treectrl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VIBDataHandlerParameter;
class VIBDatabase;
class VProgressBox;
struct VIBTransaction;

// The road filter of the trees that means every road.
inline const std::wstring ALL_ROADS = L"Все дороги";

// Parent steps from the item up to the root: 0 for the root and for an invalid item.
int GetTreeItemDepth(const wxTreeCtrl& tree, const wxTreeItemId& item);

// The texts of the selected item and of its ancestors below the root, from the item upwards,
// joined by ";"; an empty text is a component like any other. Empty when nothing or the root is
// selected.
std::wstring GetTreeItemPath(const wxTreeCtrl& tree);

// The first child of the item whose text is exactly the text; invalid when none is.
wxTreeItemId FindChildByText(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::wstring& text);

// The item named by a GetTreeItemPath text, searched from the root down with its components
// from the last to the first; before the children of each item are searched, reload refreshes
// them. Invalid when a component is not found; the root for an empty path.
wxTreeItemId FollowTreePath(wxTreeCtrl& tree, const std::wstring& path,
                            const std::function<void(const wxTreeItemId& item, int depth)>& reload);

// Selects the item and makes it visible, and its parent too when it lies below the first level.
void SelectAndShow(wxTreeCtrl& tree, const wxTreeItemId& item);

// The progress of a load of count rows at the row: the format (with %1% for the percentage) and
// the percentage on line and bar 0, whenever the percentage is a multiple of 10. The box may be
// null.
void ShowLoadPercent(VProgressBox* progress, const std::wstring& format, std::size_t row, std::size_t count);

// A kilometre or metre column of the rows a load read (CellInt64 of grlib/providers/queryrows.h).
std::int32_t CellInt32(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);

// How a load ends its transaction.
enum class VTreeLoadEnd
{
    CommitOrRollback, // also after a failure
    CommitOnSuccess   // and a rollback after a failure
};

// Loads children of the item with the control frozen, in a transaction of the database. A
// failure is logged with the item whose children stay incomplete and shown in the error box;
// the items appended before it stay.
void RunTreeLoad(wxTreeCtrl& tree, const wxTreeItemId& item, VIBDatabase& database, VTreeLoadEnd end,
                 const std::function<void(VIBTransaction&)>& load);

class VTree : public wxTreeCtrl
{
public:
    // Without a root text the tree has no root item.
    VTree(wxWindow* parent, wxWindowID id, const std::wstring& rootText, long style);
    ~VTree() override;

protected:
    wxTreeItemId root;
};

class VDualTree : public wxTreeCtrl
{
public:
    VDualTree(wxWindow* parent, wxWindowID id, const std::wstring& rootText, const std::wstring& firstText,
              const std::wstring& secondText, long style);
    ~VDualTree() override;

protected:
    wxTreeItemId root;
    wxTreeItemId first;
    wxTreeItemId second;
};
