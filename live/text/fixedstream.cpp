/*
 * Builds a wide string stream whose number format is settled before the first write.
 */
#include "live/text/fixedstream.h"

#include <iomanip>

std::wostringstream MakeFixedStream(int precision)
{
    std::wostringstream stream;
    if (precision >= 0)
        stream << std::fixed << std::setprecision(precision);
    return stream;
}
