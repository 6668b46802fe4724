#pragma once

#include "uilib/tripfiles/tripfilters.h"

#include <wx/datetime.h>

// The date filter of a frame's filter bar: whether its check box is on, and the calendar dates
// of its two date pickers (an invalid date is an empty one).
VDateFilter ReadDateFilter(bool use, const wxDateTime& from, const wxDateTime& to);
