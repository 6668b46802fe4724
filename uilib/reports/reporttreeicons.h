#pragma once

// The 13 × 13 pictures of the report template tree, each a box framed in #1C5180 over a light
// grey fill that shades towards white, with a mark in it.

#include <wx/image.h>

enum class VReportTreeIcon
{
    // A black plus: a collapsed group.
    COLLAPSED_GROUP,
    // A black minus: an expanded group.
    EXPANDED_GROUP,
    // A light grey plus: keeps the places of the list, the tree shows it nowhere.
    INACTIVE_GROUP,
    // An empty box: a report not ticked.
    UNCHECKED_REPORT,
    // A green tick: a ticked report.
    CHECKED_REPORT,
};

inline constexpr int REPORT_TREE_ICON_SIZE = 13;

wxImage MakeReportTreeIcon(VReportTreeIcon icon);
