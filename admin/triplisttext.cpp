#include "admin/triplisttext.h"

#include "baselib/core/exception.h"

#include <boost/format.hpp>

std::wstring QuoteTripNames(const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
    {
        for (const wchar_t c : name)
            if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                throw VSimpleException(L"Недопустимый символ в имени файла", name, V_SOURCE);
        if (!list.empty())
            list += L", ";
        list += L'\'';
        for (const wchar_t c : name)
        {
            if (c == L'\'')
                list += L'\'';
            list += c;
        }
        list += L'\'';
    }
    return list;
}

std::wstring TripIdsQuery(const std::vector<std::wstring>& names)
{
    return L"select id from msr_trail where filename in (" + QuoteTripNames(names) + L")";
}

std::wstring TripWaysQuery(const std::vector<std::wstring>& names)
{
    return L"select distinct t.adm_way_id as adm_way_id, c.start_km as start_km, c.start_m as start_m, c.end_km as "
           L"end_km, c.end_m as end_m, cast(s.abscoord as integer) as start_abs, cast (e.abscoord as integer) as "
           L"end_abs from msr_trail t left join GET_WAY_COORD_DATES(t.adm_way_id, CURRENT_DATE, CURRENT_DATE) c on "
           L"1=1 left join get_abscoord_fast(t.adm_way_id, c.START_KM, c.START_M, CURRENT_DATE) s on 1=1 left join "
           L"get_abscoord_fast(t.adm_way_id, c.END_KM, c.END_M, CURRENT_DATE) e on 1=1 where filename in (" +
           QuoteTripNames(names) + L")";
}

namespace {

std::string Placeholders(std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i)
        marks += i == 0 ? "?" : ", ?";
    return marks;
}

} // namespace

std::string CoveredKilometresQuery(std::size_t nameCount)
{
    return "select distinct t.adm_way_id, k.km, k.start_abs, k.end_abs from msr_trail t join get_km_abs(t.adm_way_id, "
           "current_date) k on 1=1 where t.filename in (" +
           Placeholders(nameCount) +
           ") and not k.start_abs > maxvalue(t.start_abs, t.end_abs) and not k.end_abs < minvalue(t.start_abs, "
           "t.end_abs) order by 1, 3";
}

std::string TripWayIdsQuery(std::size_t nameCount)
{
    return "select filename, adm_way_id from msr_trail where filename in (" + Placeholders(nameCount) + ")";
}

std::vector<VIBField> TripNameCells(const std::vector<std::wstring>& names)
{
    // The names are checked as the literal ones are, so that the bound and the pasted lists take
    // the same trips.
    QuoteTripNames(names);
    std::vector<VIBField> cells;
    for (const std::wstring& name : names)
        cells.push_back(VIBField::FromText(name));
    return cells;
}

std::wstring KilometreQuery(const std::wstring& km, const std::wstring& startAbs, const std::wstring& endAbs,
                            const std::vector<std::wstring>& names)
{
    return (boost::wformat(L"select distinct msr_trail.adm_way_id as adm_way_id, %1% as start_km, 0 as start_m, "
                           L"%1%+1 as end_km, 0 as end_m, %2% as start_abs, %3% as end_abs  from msr_trail where "
                           L"filename in (%4%)") %
            km % startAbs % endAbs % QuoteTripNames(names))
        .str();
}
