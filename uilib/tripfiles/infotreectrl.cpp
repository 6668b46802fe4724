#include "uilib/tripfiles/infotreectrl.h"

#include <wx/treectrl.h>

#include <algorithm>
#include <vector>

void FillTreeCtrl(wxTreeCtrl& tree, const VInfoRows& rows)
{
    tree.DeleteAllItems();
    if (rows.empty())
        return;
    // The last item of every level on the way down to the row above.
    std::vector<wxTreeItemId> path{tree.AddRoot(rows.front().text)};
    for (auto row = rows.begin() + 1; row != rows.end(); ++row)
    {
        const int level = std::clamp(row->depth, 1, static_cast<int>(path.size()));
        path.resize(static_cast<std::size_t>(level));
        path.push_back(tree.AppendItem(path.back(), row->text));
    }
    tree.Expand(path.front());
}
