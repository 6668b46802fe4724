/*
 * Tests and resets a range by absolute width, so one dragged leftwards counts too.
 */
#include "grlib/elements/selectioninfo.h"

#include <cmath>

VSelectionInfo::VSelectionInfo()
{
    SetActive(false);
}

bool VSelectionInfo::HasSelection() const
{
    return std::fabs(start - end) >= 1;
}

void VSelectionInfo::ClearSelection()
{
    start = 0;
    end = 0;
}
