/*
 * Translates sleeper and rail texts into catalogue ids through static maps, whose entries callers
 * may point to.
 */
#include "keeper/rmnk/csv/csvnorms.h"

const std::map<std::wstring, int>& CsvCrosstieTypes()
{
    static const std::map<std::wstring, int> types{{L"до 1996", 1}, {L"после 1996", 2}};
    return types;
}

const std::map<std::wstring, int>& CsvRaisedRails()
{
    // The left rail is 3 in the catalogue.
    static const std::map<std::wstring, int> rails{{L"прав", 1}, {L"лев", 3}};
    return rails;
}
