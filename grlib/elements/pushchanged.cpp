/*
 * Shifts a two-value window and compares: pushing true, true, false returns false, false, true.
 */
#include "grlib/elements/pushchanged.h"

bool PushChanged(VBoolHistory& history, bool value)
{
    if (history.count < history.values.size())
        ++history.count;
    history.values[0] = history.values[1];
    history.values[1] = value;
    return history.count == history.values.size() && history.values[0] != history.values[1];
}
