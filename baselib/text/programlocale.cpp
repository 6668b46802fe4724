#include "baselib/text/programlocale.h"

#include <clocale>

void SetProgramLocale()
{
    // An environment naming a locale that is not installed falls back to UTF-8 text handling.
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_ALL, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
}
