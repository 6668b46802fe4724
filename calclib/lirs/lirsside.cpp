/*
 * Maps a side code to fixed wording; an unknown code still yields text, so the table row keeps its
 * cell.
 */
#include "calclib/lirs/lirsside.h"

#include "baselib/log/log.h"

const wchar_t* LirsSideText(std::int64_t side)
{
    switch (side)
    {
    case -1:
        return L"Левая";
    case 0:
        return L"Обе";
    case 1:
        return L"Правая";
    default:
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибочная сторона отступления!";
        return L"ERROR";
    }
}
