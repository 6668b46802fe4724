#include "baselib/text/programlocale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

void SetProgramLocale()
{
    // An environment naming a locale that is not installed falls back to UTF-8 text handling,
    // and so does the plain "C"/"POSIX" environment of services and terminals without a
    // locale, whose ASCII code page would turn every Cyrillic text into "?".
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_ALL, "C.UTF-8");
    else if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
}
