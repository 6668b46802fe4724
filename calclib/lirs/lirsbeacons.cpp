#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirstelmrows.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"

#include <cmath>

void VLIRS_Processor::WriteBeacons()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"beacons.csv");
    table.WriteHeader({L"Direction", L"Way", L"km", L"m", L"Val", L"Thread", L"Lat", L"Lon", L"Alt"});
    if (dataSet->IsLoaded(BEACONS_LEFT) && dataSet->GetUgonList(BEACONS_LEFT).GetCount() != 0)
        WriteBeaconRows(table, dataSet->GetUgonList(BEACONS_LEFT), -1);
    else
        VLogStream(LOG_LEVEL_WARN) << L"В файле T6F отсутствуют сдвижки маячных меток (левый канал)";
    if (dataSet->IsLoaded(BEACONS_RIGHT) && dataSet->GetUgonList(BEACONS_RIGHT).GetCount() != 0)
        WriteBeaconRows(table, dataSet->GetUgonList(BEACONS_RIGHT), 1);
    else
        VLogStream(LOG_LEVEL_WARN) << L"В файле T6F отсутствуют сдвижки маячных меток (правый канал)";
    table.Close(L"Подвижки рельсовых плетей");
    for (const wchar_t* name : {L"Direction", L"Way", L"km", L"m", L"Val", L"Thread"})
        AddColumnNoDesc(name);
    AddCoordColumns();
}

void VLIRS_Processor::WriteBeaconRows(VLIRS_CSV& table, const VUgonList& shifts, int side)
{
    const std::wstring prefix = DirectionWayCells(*dataSet);
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    std::size_t outside = 0;
    for (std::size_t i = 0; i < shifts.GetCount(); ++i)
    {
        const VUgon& shift = shifts.GetItem(i);
        if (shift.frameIndex >= coordinates.GetCount())
        {
            ++outside;
            continue;
        }
        if (sidewaysLoaded && dataSet->GetSideways().IsOnCrossover(shift.frameIndex))
            continue;
        const std::size_t frame = static_cast<std::size_t>(shift.frameIndex);
        const VWayCoord way = dataSet->GetAprinfo().GetRealCoord(coordinates.GetItem(frame));
        table << prefix << way.km << L";" << std::lround(way.m) << L";" << std::lround(shift.value) << L";"
              << ThreadText(side) << L";" << FormatLatLonAlt(dataSet->GetGpsPointAt(frame), false) << L"\n";
    }
    if (outside != 0)
        VLogStream(LOG_LEVEL_WARN) << L"Пропущено сдвижек маячных меток вне поездки ("
                                   << (side == -1 ? L"левый канал" : L"правый канал") << L"): " << outside << L" из "
                                   << shifts.GetCount();
}
