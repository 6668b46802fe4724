#include "keeper/rmnk/csv/csvintervals.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"

namespace
{

// Digits that fit an int.
bool IsIntCell(const std::wstring& cell)
{
    int value = 0;
    return IsDigitsOnly(cell) && TryParseInt(cell, value);
}

int CellInt(const std::wstring& cell)
{
    int value = 0;
    TryParseInt(cell, value);
    return value;
}

} // namespace

bool VCsvInterval::ReadCells(const std::wstring& startKmCell, const std::wstring& startMCell,
                             const std::wstring& endKmCell, const std::wstring& endMCell)
{
    if (!IsIntCell(startKmCell) || !IsIntCell(startMCell) || !IsIntCell(endKmCell) || !IsIntCell(endMCell))
        return false;
    *this = {startKmCell, startMCell, endKmCell, endMCell};
    return true;
}

bool VCsvInterval::ReadDotted(const std::wstring& startCell, const std::wstring& endCell)
{
    VCsvInterval read;
    return ParseDottedNumber(startCell, &read.startKm, &read.startM) &&
           ParseDottedNumber(endCell, &read.endKm, &read.endM) &&
           ReadCells(read.startKm, read.startM, read.endKm, read.endM);
}

VWaySection VCsvInterval::Section() const
{
    return {20, VWayCoord(CellInt(startKm), static_cast<float>(CellInt(startM))),
            VWayCoord(CellInt(endKm), static_cast<float>(CellInt(endM)))};
}

VDistWayRecord* FindCsvLineRecord(const std::wstring& wayCell, VCsvLineContext& context)
{
    VCsvWalkState& state = context.state;
    if (!wayCell.empty())
        state.way = wayCell;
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

VDistWayRecord* FindCsvLineRecord(const VCsvLine& line, VCsvWayCell wayCell, VCsvLineContext& context)
{
    const bool taken = line.size() > 1 && (wayCell == VCsvWayCell::Second || line[0].empty());
    return FindCsvLineRecord(taken ? line[1] : std::wstring(), context);
}

VDistWayRecord* FindCsvIntervalRecord(const VCsvLine& line, VCsvWayCell wayCell, const VCsvInterval& interval,
                                      const wchar_t* zeroLengthPhrase, VCsvLineContext& context)
{
    VDistWayRecord* record = FindCsvLineRecord(line, wayCell, context);
    if (!record || !zeroLengthPhrase)
        return record;
    const VWaySection section = interval.Section();
    if (section.start == section.end)
    {
        VLogStream(LOG_LEVEL_ERROR) << record->Describe() << zeroLengthPhrase << WayCoordToShortString(section.start);
        return nullptr;
    }
    return record;
}

VCsvInsertRow& AddCsvIntervalRow(const VDistWayRecord& record, const VCsvInterval& interval, const std::string& table,
                                 const std::string& periodTable, VCsvLineContext& context)
{
    const std::string period = SqlCurrentPeriodId(periodTable, record.wayId, context.date);
    context.collections.deletions.insert("delete from " + table + " where " + table + "_period_id = (" + period +
                                         ") and (" + SqlSectionsCondition("start_km", "start_m", record.sections) +
                                         " or " + SqlSectionsCondition("end_km", "end_m", record.sections) + ");");
    context.collections.periods.insert({periodTable, "", record.wayId});
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    insert.row.Reset(table);
    insert.row.AddExpression(table + "_period_id", period);
    insert.row.AddWString("start_km", interval.startKm);
    insert.row.AddWString("start_m", interval.startM);
    insert.row.AddWString("end_km", interval.endKm);
    insert.row.AddWString("end_m", interval.endM);
    insert.description = record.Describe();
    return insert;
}

void LogUnknownCsvFormat(const VCsvLine& line, const VCsvLineContext& context, const wchar_t* text)
{
    if (line.empty() || (line.size() == 1 && line[0].empty()) || line[0] == L"ПЧ")
        return;
    VLogStream(LOG_LEVEL_ERROR) << context.table.path << text << JoinCsvCells(line);
}
