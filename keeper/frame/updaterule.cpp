/*
 * Computes the items' states afresh from the passed frame state alone, keeping nothing between
 * calls; an item without an entry in the map has no rule here.
 */
#include "keeper/frame/updaterule.h"

std::map<int, VKeeperItemUpdate> ApplyKeeperUpdateRule(const VKeeperFrameState& s)
{
    std::map<int, VKeeperItemUpdate> items;
    const bool pending = s.transactionStarted && s.changed;
    items[6].enabled = pending;
    items[7].enabled = pending;
    items[8].checked = s.shownPanes.count(L"Главные пути") > 0;
    items[9].checked = s.shownPanes.count(L"Станционные пути") > 0;
    items[54].checked = s.shownPanes.count(L"Журнал") > 0;
    for (int page = 14; page <= 53; ++page)
        items[page].checked = s.openPages.count(page) > 0;
    // The initial perspective of -1 disables both items too, just as 1 does.
    items[57].enabled = s.perspective == 0;
    items[82].enabled = s.perspective == 0;
    return items;
}
