/*
 * Scans all rows for the first and last that touch the X window, with no early exit because the
 * rows need not be ordered by X.
 */
#include "grlib/providers/windowrows.h"

#include "grlib/providers/dataprovider.h"

std::vector<std::size_t> FindRowsInWindow(const VDataProvider& provider, double xMin, double xMax, bool withExtent)
{
    const auto inside = [&](double x) { return xMin <= x && x <= xMax; };
    std::size_t first = VDataProvider::noIndex;
    std::size_t last = VDataProvider::noIndex;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
    {
        const double x = provider.GetX(i);
        // With withExtent a bar from 90 to 130 counts for the window 100 to 200 by its end. The
        // two ends are what is tested, not the stretch between them.
        if (inside(x) || (withExtent && inside(x + provider.GetSizeX(i))))
        {
            if (first == VDataProvider::noIndex)
                first = i;
            // Moves on with every hit: rows 2 and 7 inside give {2, 7}, even if row 4 is outside.
            last = i;
        }
    }
    if (first == VDataProvider::noIndex)
        return {};
    return {first, last};
}
