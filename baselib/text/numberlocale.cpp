#include "baselib/text/numberlocale.h"

#include <stdexcept>

namespace
{
std::locale MakeNumberLocale()
{
    std::locale user = std::locale::classic();
    try
    {
        user = std::locale("");
    }
    catch (const std::runtime_error&)
    {
        // An environment naming a locale that is not installed: numbers look the same anyway.
    }
    return std::locale(user, new no_th_sep);
}
}

const std::locale& NumberLocale()
{
    static const std::locale locale = MakeNumberLocale();
    return locale;
}
