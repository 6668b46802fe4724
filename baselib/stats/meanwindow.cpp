/*
 * Keeps the total in step with the stored values, so the mean takes one division instead of a
 * scan.
 */
#include "baselib/stats/meanwindow.h"

double VMeanWindow::Put(double value)
{
    values.push_back(value);
    total += value;
    return total;
}

double VMeanWindow::GetMean() const
{
    return values.empty() ? 0.0 : total / static_cast<double>(values.size());
}

void VMeanWindow::Clear()
{
    total = 0.0;
    values.clear();
}
