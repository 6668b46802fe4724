#include "keeper/editors/gridtemplates.h"

#include <algorithm>

const VGridTemplates* FindGridTemplates(const std::vector<VGridTemplates>& table, const std::wstring& owner,
                                        int index)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const VGridTemplates& templates) {
        return templates.index == index && owner == templates.owner;
    });
    return found == table.end() ? nullptr : &*found;
}
