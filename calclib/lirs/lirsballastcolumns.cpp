/*
 * Holds the column names of each table as one list, which serves both as the header line and as
 * the source for registering columns, so the two cannot drift apart. Each list is a function-local
 * static: it is built on the first call, and the returned reference stays valid until the
 * program's statics are destroyed.
 */
#include "calclib/lirs/lirsballastcolumns.h"

// BalastWsbpCSV fills these 23 columns by position, 20 of them before "Lat"; adding, removing or
// moving a name here needs the same change there.
const std::vector<std::wstring>& BalastWsbpColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction", L"Way",    L"km_beg",      L"m_beg",  L"km_end",   L"m_end", L"km_min", L"m_min",
        L"km_avg",    L"m_avg",  L"Side",        L"LenWSBP", L"value",   L"norma", L"nominal_nas",
        L"degree",    L"count_pr", L"Vogr",      L"Radius", L"SideOutR", L"Lat",   L"Lon",    L"Alt"};
    return columns;
}

// Differs from the shoulder tables in giving the place of the maximum (km_max, m_max) instead of
// the minimum, and in having "H" before the degree.
const std::vector<std::wstring>& BalastHgColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction", L"Way",   L"km_beg", L"m_beg", L"km_end",      L"m_end", L"km_max", L"m_max",
        L"km_avg",    L"m_avg", L"Side",   L"LenHGL", L"value",      L"norma", L"nominal_nas", L"H",
        L"degree",    L"count_pr", L"Vogr", L"Lat",  L"Lon",         L"Alt"};
    return columns;
}

// Unlike BalastWsbpColumns it has no "Radius" and "SideOutR", so the coordinates follow "Vogr"
// directly.
const std::vector<std::wstring>& BalastWbpColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction", L"Way",   L"km_beg", L"m_beg",  L"km_end", L"m_end", L"km_min",      L"m_min",
        L"km_avg",    L"m_avg", L"Side",   L"LenWBP", L"value",  L"norma", L"nominal_nas", L"degree",
        L"count_pr",  L"Vogr",  L"Lat",    L"Lon",    L"Alt"};
    return columns;
}

// The same as BalastWbpColumns but for the length column, "LenWS".
const std::vector<std::wstring>& BalastWsColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction", L"Way",   L"km_beg", L"m_beg", L"km_end", L"m_end", L"km_min",      L"m_min",
        L"km_avg",    L"m_avg", L"Side",   L"LenWS", L"value",  L"norma", L"nominal_nas", L"degree",
        L"count_pr",  L"Vogr",  L"Lat",    L"Lon",   L"Alt"};
    return columns;
}

// Here "value" comes before the length, and "Degree" has a capital letter unlike in the ballast
// tables; do not copy positions or spelling between them.
const std::vector<std::wstring>& NotGbrPlColumns()
{
    static const std::vector<std::wstring> columns{
        L"Direction",  L"Way",        L"km_beg",      L"m_beg",       L"km_end",     L"m_end",
        L"km_max",     L"m_max",      L"km_avg",      L"m_avg",       L"value",      L"LenNGb",
        L"NameNGb",    L"TypNGb",     L"Side",        L"GrzDist",     L"VertDist",   L"OsDist",
        L"NGrzDistPr", L"NVertDistPr", L"NOsDistPr",  L"NGrzDistKr",  L"NVertDistKr", L"NOsDistKr",
        L"FHKP",       L"NHKP",       L"ImpGBR",      L"Degree",      L"count_pr",   L"Vogr",
        L"NeigWay",    L"Radius",     L"OutIn",       L"Height",      L"Leng1",      L"Leng2",
        L"Leng3",      L"Leng4",      L"Depart",      L"ZoneNG",      L"Lat",        L"Lon",
        L"Alt"};
    return columns;
}

// Describes a single place with one km/m pair, not a stretch with a beginning and an end.
const std::vector<std::wstring>& PereezdColumns()
{
    static const std::vector<std::wstring> columns{L"Direction", L"Way",  L"km",   L"m",    L"MinWN",
                                                   L"MinHN",     L"WCarWay", L"AngCarWay", L"HNRL", L"HNRR",
                                                   L"HNRC",      L"RUrGR", L"Lat", L"Lon",  L"Alt"};
    return columns;
}
