#include "calclib/lirs/lirsprocessor.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirstelmrows.h"

#include <utility>
#include <vector>

namespace {

// The columns of nullline.csv before the coordinates: header, registered name, description.
struct VNullLineColumn
{
    const wchar_t* header;
    const wchar_t* name;
    const wchar_t* description;
};

const VNullLineColumn NULL_LINE_COLUMNS[] = {
    {L"Direction", L"Direction", L"Направление/Станция"},
    {L"Way", L"Way", L"Номер пути"},
    {L"Km_beg", L"Km_beg", L"Километр начала участка"},
    {L"M_beg", L"M_beg", L"Метр начала участка"},
    {L"Km_end", L"Km_end", L"Километр конца участка"},
    {L"M_end", L"M_end", L"Метр конца участка"},
    {L"Val_beg", L"Val_beg", L"Значение нулевой линии в начале участка"},
    {L"Val_end", L"Val_end", L"Значение нулевой линии в конце участка"},
    // The receiver knows the column by this name whatever the header says.
    {L"Ntype", L"NType", L"Тип параметра"},
};

// Before or after the way coordinate km:m, comparing kilometre, then metre.
bool IsBefore(const VWayCoord& coord, std::int32_t km, float m)
{
    return coord.km < km || (coord.km == km && coord.m < m);
}

bool IsAfter(const VWayCoord& coord, std::int32_t km, float m)
{
    return coord.km > km || (coord.km == km && coord.m > m);
}

} // namespace

void VLIRS_Processor::WriteNullLine()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"nullline.csv");
    std::vector<std::wstring> names;
    for (const VNullLineColumn& column : NULL_LINE_COLUMNS)
        names.emplace_back(column.header);
    for (const wchar_t* name : {L"Lat", L"Lon", L"Alt"})
        names.emplace_back(name);
    table.WriteHeader(names);

    // The zero lines the trip was judged against are those stored with it, whatever a later
    // load of the a-priori information gives.
    const VAprinfo& aprinfo = dataSet->GetStoredAprinfo();
    const std::pair<std::vector<VAprinfoZLRecord>, const wchar_t*> kinds[] = {
        {aprinfo.GetSectionPassportLevelZeroLineList(), L"Уровень"},
        {aprinfo.GetSectionPassportPlanZeroLineList(), L"Шаблон"},
        {aprinfo.GetSectionPassportRichZeroLineList(), L"Рихтовка"},
    };
    const std::wstring direction = VLIRS_CSV::Cell(dataSet->GetDirCode());
    const std::wstring way = VLIRS_CSV::Cell(dataSet->GetWayCode());
    const bool downwards = aprinfo.GetKmDirection() < 0;
    for (const auto& [records, typeName] : kinds)
    {
        for (const VAprinfoZLRecord& record : records)
        {
            if (IsOnSideway(record.base, record.end))
                continue;
            const VWayCoord start = aprinfo.GetRealCoord(record.base);
            const VWayCoord end = aprinfo.GetRealCoord(record.end);
            if (HasRepairSection())
            {
                // The records lie in coordinate order, so the rest of the kind lies beyond the
                // first one past the repair section, which on a way counted downwards is the
                // first one below its start: that ends the kind, those on the other side are
                // skipped.
                const VLIRS_Section& repair = GetRepairSection();
                const VWayCoord& lower = downwards ? end : start;
                const VWayCoord& upper = downwards ? start : end;
                if (IsBefore(upper, repair.startKm, repair.startM))
                {
                    if (downwards)
                        break;
                    continue;
                }
                if (IsAfter(lower, repair.endKm, repair.endM))
                {
                    if (!downwards)
                        break;
                    continue;
                }
            }
            table << direction << L';' << way << L';' << start.km << L';' << WholeMetre(start.m) << L';' << end.km
                  << L';' << WholeMetre(end.m) << L';' << FixedText(record.value_base, 2) << L';'
                  << FixedText(record.value_end, 2) << L';' << typeName << L';'
                  << FormatLatLonAlt(dataSet->GetGpsPoint(aprinfo.GetAbsCoord(start)), false) << L'\n';
        }
    }

    table.Close(L"Нулевая линия");
    for (const VNullLineColumn& column : NULL_LINE_COLUMNS)
        AddColumn(column.name, column.description);
    AddCoordColumns();
}
