#pragma once

// The commands of the report program's main frame in one table: the menu bar and the trip
// menu are built from it, and an item appears only when its row has a handler.

#include <string>
#include <vector>

class ReportMainFrame;
class wxCommandEvent;

using VReportCommand = void (ReportMainFrame::*)(wxCommandEvent& event);

// Where a row stands: a menu of the bar, the trip menu over the main trip list or the route menu
// over the route tree.
enum class VReportMenu
{
    FILE,
    VIEW,
    REPORTS,
    SETTINGS,
    HELP,
    TRIP,
    // The route menu over the route tree.
    ROUTE,
};

// One row in menu order; id 0 is a separator. No item has an accelerator: "(Alt+A)" and
// "(Alt+S)" are part of the texts and the keys are the frame's.
struct VReportCommandRow
{
    VReportMenu menu;
    int id;
    const wchar_t* text;
    bool check = false;
    VReportCommand handler = nullptr;
};

const std::vector<VReportCommandRow>& ReportCommandRows();

// The titles of the bar's menus in bar order, with the menu each stands for.
struct VReportMenuTitle
{
    VReportMenu menu;
    const wchar_t* title;
};
const std::vector<VReportMenuTitle>& ReportMenuTitles();

// The rows of a menu that are shown: those with a handler, and the separators between them
// (none first, last or doubled).
std::vector<VReportCommandRow> ShownRows(VReportMenu menu);
