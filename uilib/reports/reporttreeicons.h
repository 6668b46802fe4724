#pragma once

// The 13 × 13 XPM pictures of the report template tree, each a box framed in #1C5180 over a
// light grey fill that shades towards white.

// A black plus: a collapsed group.
extern const char* const COLLAPSED_GROUP_XPM[];
// A black minus: an expanded group.
extern const char* const EXPANDED_GROUP_XPM[];
// A light grey plus: keeps the places of the list, the tree shows it nowhere.
extern const char* const INACTIVE_GROUP_XPM[];
// An empty check box: a report not ticked.
extern const char* const UNCHECKED_REPORT_XPM[];
// A green tick: a ticked report.
extern const char* const CHECKED_REPORT_XPM[];
