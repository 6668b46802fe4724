/*
 * Turns the frame's state into updates for six menu items.
 */
#include "report/updaterule.h"

std::map<int, VReportItemUpdate> ApplyReportUpdateRule(const VReportFrameState& s)
{
    std::map<int, VReportItemUpdate> items;
    items[33].checked = s.notebookShown;
    // Exactly one of 33 and 34 is checked.
    items[34].checked = !s.notebookShown;
    items[16].checked = s.logShown;
    items[17].checked = s.showNoTrails;
    items[14].enabled = s.templateSelected;
    items[15].enabled = s.templateChecked;
    return items;
}
