#include "uilib/tripfiles/infotreectrl.h"

#include <wx/treectrl.h>

#include <vector>

void FillTreeCtrl(wxTreeCtrl& tree, const VInfoRows& rows)
{
    tree.DeleteAllItems();
    if (rows.empty())
        return;
    const std::vector<int> levels = TreeLevels(rows);
    // The last item of every level on the way down to the row above.
    std::vector<wxTreeItemId> path{tree.AddRoot(rows.front().text)};
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        path.resize(static_cast<std::size_t>(levels[i]));
        path.push_back(tree.AppendItem(path.back(), rows[i].text));
    }
    tree.Expand(path.front());
}
