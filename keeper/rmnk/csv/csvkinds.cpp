#include "keeper/rmnk/csv/csvkinds.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"

const std::map<int, VCsvKindCode>& CsvKindCodes()
{
    static const std::map<int, VCsvKindCode> codes{
        {1, &AddNonStandardKm},
        {2, &AddNonexistentKm},
    };
    return codes;
}

namespace
{

// The record of a data line that fits its kind: the way code of its second cell, when there is
// one, stays for the lines after it. Null, with the line logged when the structure lacks it.
VDistWayRecord* FindLineRecord(const VCsvLine& line, VCsvLineContext& context)
{
    VCsvWalkState& state = context.state;
    if (!line[1].empty())
        state.way = line[1];
    if (state.way.empty())
        return nullptr;
    const auto record = FindDistWay(context.records, {state.direction, state.way, state.distance});
    if (record == context.records.end())
    {
        VLogStream(LOG_LEVEL_ERROR) << MissingDistWayMessage(state.direction, state.way, state.distance);
        return nullptr;
    }
    return &*record;
}

} // namespace

void AddNonStandardKm(const VCsvLine& line, VCsvLineContext& context)
{
    int km = 0;
    int length = 0;
    if (context.state.distance.empty() || line.size() != 5 || !IsDigitsOnly(line[2]) || !IsDigitsOnly(line[3]) ||
        !TryParseInt(line[2], km) || !TryParseInt(line[3], length) || length == 2147483647)
        return;
    VDistWayRecord* record = FindLineRecord(line, context);
    if (!record)
        return;
    if (KmTableContains(record->kmLengths, km))
        record->kmLengths[km] = length;
    const std::string period = SqlCurrentPeriodId("tpl_nst_km_period", record->wayId, context.date);
    context.collections.deletions.insert("delete from tpl_nst_km where tpl_nst_km_period_id = (" + period + ") and " +
                                         SqlKmSectionsCondition("km", record->sections) + ";");
    context.collections.periods.insert({"tpl_nst_km_period", "", record->wayId});
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    insert.row.Reset("tpl_nst_km");
    insert.row.AddExpression("tpl_nst_km_period_id", period);
    insert.row.AddWString("km", line[2]);
    insert.row.AddWString("len", line[3]);
    insert.row.AddString("start_m", "1");
    insert.row.AddString("end_m", std::to_string(length + 1));
    insert.description = record->Describe() + L" нст.км " + line[2] + L"=" + line[3] + L"м";
}

void AddNonexistentKm(const VCsvLine& line, VCsvLineContext& context)
{
    int km = 0;
    if (context.state.distance.empty() || line.size() != 4 || !IsDigitsOnly(line[2]) || !TryParseInt(line[2], km))
        return;
    VDistWayRecord* record = FindLineRecord(line, context);
    if (!record)
        return;
    if (KmTableContains(record->kmLengths, km))
        record->kmLengths[km] = 0;
    VLogStream(LOG_LEVEL_ERROR) << L"Несуществующий километр " << line[2]
                                << L" не загружен: длина 0 не допускается схемой БД";
}
